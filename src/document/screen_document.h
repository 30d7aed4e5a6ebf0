#pragma once
// The scene the editor works on, the screen of it that the windows show, and
// one history of every change. Nothing else changes table bytes or bindings;
// after every change the document says once what changed, by screen and
// region, and the views redraw from that.
//
// Whether a table has unsaved changes is a fact about bytes, not about the
// history: a table is unsaved exactly when its bytes differ from what its
// file held when this program last read or wrote it (a table with no file:
// when it isn't all zeros). No undo or redo can make that wrong.
//
// One class, written by what it does: document_steps.cpp (the steps and
// their packed bytes), document_edits.cpp, document_map.cpp (the map's
// size), document_files.cpp (files and bindings), document_modified.cpp (the
// unsaved record), document_project.cpp, document_metatiles.cpp,
// document_sprites.cpp, document_nes.cpp.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/history.h"
#include "formats/project_file.h"
#include "scene/cells.h"
#include "scene/metatiles4.h"
#include "scene/scene.h"
#include "scene/tile_cleanup.h"
#include "screen_data/raw_file.h"
#include "screen_data/rect.h"
#include "screen_data/tile_block.h"

// A rectangle of name-table cells of one screen.
using CellRect = Rect;
inline CellRect ScreenCellRect() { return {0, 0, kScreenColumns, kScreenRows}; }

// What one change touched: "the tile at (3, 4) of screen 2", "tiles 5-9",
// "the palette", "the current screen".
struct DocumentChange {
  unsigned tables = 0;    // TableBit()s whose bytes changed
  unsigned bindings = 0;  // TableBit()s whose file binding or label changed
  int screen = -1;        // the screen whose name or attribute table this names; -1: none
  CellRect cells;         // the name-table cells of that screen that changed
  int firstTile = 0;      // the background pattern tiles that changed, first to last;
  int lastTile = -1;      //   none when last < first
  bool look = false;      // greyscale or the master colours
  bool mapSize = false;
  bool currentScreen = false;  // another screen is now the one the windows show
  bool selectedTile = false;
  bool paletteSet = false;
  bool project = false;  // the project file the scene belongs to, or its unsaved state
  bool metatiles = false;  // the metatile set, the selected metatile or which brush is in use
  int metatile = -1;       // with metatiles: the one 2 x 2 metatile whose properties alone changed, or -1
  bool sprites = false;  // the metasprites, the sprite size, the selected one, the stage or Show Sprites
  bool objects = false;  // the object types, the objects, or which type or object is selected

  bool touches(TableKind kind) const { return (tables & TableBit(kind)) != 0; }
  // True when the change shows on that screen: its own tables, or shared ones.
  bool touches(TableKind kind, int onScreen) const {
    return touches(kind) && (!IsPerScreen(kind) || screen == onScreen);
  }
  bool hasTiles() const { return lastTile >= firstTile; }
  // A whole new scene: every table, binding, selection and look, shown on `screen`.
  static DocumentChange Everything(int screen);
  bool touchesTile(int tile) const { return tile >= firstTile && tile <= lastTile; }
};

class ScreenDocument : public QObject {
  Q_OBJECT

 public:
  explicit ScreenDocument(QObject* parent = nullptr);
  ~ScreenDocument() override;

  const Scene& scene() const { return scene_; }
  // The screen every window shows and edits; 0 at start.
  int currentScreen() const { return current_; }
  void setCurrentScreen(int screen);

  // The current screen's tables and the shared ones.
  const clsNameTable& names() const { return scene_.screens[static_cast<std::size_t>(current_)].names; }
  const clsAttTable& attributes() const {
    return scene_.screens[static_cast<std::size_t>(current_)].attributes;
  }
  const clsPatTable& patterns() const { return scene_.patterns; }
  const clsPalette& palette() const { return scene_.palette; }

  // How master colour indices are shown. Not part of the history.
  const ColourLook& look() const { return look_; }
  bool greyscale() const { return look_.greyscale; }
  void setGreyscale(bool on);
  const MasterColours& masterColours() const { return scene_.master; }
  void setMasterColours(const MasterColours& colours);
  // The screen as the NES shows it (scene/nes_view.h): the view on or off
  // and the PPUMASK value, whose bit 0 is the greyscale switch; a change of
  // either is a change of look. Not part of the history; a project keeps both.
  const NesView& nesView() const { return scene_.nes; }
  void setNesView(bool on);
  void setPpuMask(std::uint8_t mask);
  // The tile the map's text tool types for a space (Edit > Text Tiles), kept
  // by the project as the NES view is; a setting, not a step.
  int textSpaceTile() const { return scene_.textSpaceTile; }
  void setTextSpaceTile(int tile);
  // Sets a palette entry and, for entries 0, 4, 8, 12 and 16, 20, 24, 28,
  // its mirror (the NES keeps each pair in one byte), as one step.
  void SetPaletteEntryMirrored(int index, std::uint8_t value);

  // The tile the windows place and the palette set (0-7) the pattern views
  // show; selections, not edits.
  int selectedTile() const { return selectedTile_; }
  void setSelectedTile(int tile);
  int paletteSet() const { return paletteSet_; }
  void setPaletteSet(int set);
  // The colour (0-3) the map draws pixels in; told as a change of the palette
  // set, since whoever shows one shows the other.
  int selectedColour() const { return selectedColour_; }
  void setSelectedColour(int colour);

  // Makes the map w x h screens (1-16 each), as one step: screens keep their
  // place, new ones are empty, screens outside the new size go (and come back
  // with an undo).
  void ResizeMap(int w, int h, const QString& stepName = tr("Resize Map"));

  // The project file the scene was opened from or saved to; empty when none.
  const std::string& projectPath() const { return projectPath_; }

  // --- Edits of the current screen: each is one step of the history, and
  // none when it changes no byte.
  void PlaceTile(int column, int row, std::uint8_t tile);
  void PlaceTileOn(int screen, int column, int row, std::uint8_t tile);
  enum class Direction { Up, Down, Left, Right };
  void ShiftScreen(Direction direction);
  void TransformTile(int tile, void (clsPatTable::*transform)(std::int16_t, std::int16_t),
                     const QString& stepName);
  void CopyTile(int fromTile, int toTile);
  // Lays patterns, rows of `columns` tiles, with the first at firstTile and
  // each row one table row further down, clipped at the table's right and
  // bottom edges. One step ("Paste Tiles").
  void PasteTilePatterns(int firstTile, int columns, const std::vector<TilePattern>& patterns);
  void SetAttributeByte(int block, std::uint8_t value);
  void SetAttributeByteOn(int screen, int block, std::uint8_t value);  // inside a gesture, or a step of its own
  void SetPaletteEntry(int index, std::uint8_t value);

  // Cleans up the background pattern table across the whole map, as one
  // step; every cell of every screen follows (tile_cleanup.h).
  enum class TileCleanup { RemoveDuplicates, RemoveUnused, Pack };
  CleanupResult CleanUpTiles(TileCleanup what);
  // The tiles clean-up leaves alone (Edit > Tiles > Keep Tiles), kept in the
  // project file; no step of the history, as the project's other settings.
  const TileRange& keepTiles() const { return scene_.keep; }
  void setKeepTiles(const TileRange& range);

  // Lays a block of cells with its top left at map cell (x, y), as one step
  // ("Paste"); its quadrants too when it carries them (cells.h).
  void PasteBlock(int x, int y, const CellBlock& block);
  // Gives every cell of the map rectangle one tile, as one step (Cut, Delete).
  void FillCellRect(const MapRect& rect, std::uint8_t tile, const QString& stepName);

  // Fills the 4-connected cells holding the same tile as the one at (column,
  // row) of the screen with `tile`: within that screen, or across the whole
  // map. One step ("Fill").
  void FillCellsOn(int screen, int column, int row, std::uint8_t tile, bool acrossMap);
  // Fills the 4-connected pixels of the pressed pixel's value inside the tile. One step.
  void FillTile(int tile, int x, int y, int value);

  // --- Edits of either pattern table, for the tile editor (table:
  // PatternTable or SpritePatternTable; document_tile_edits.cpp).
  void SetTablePixel(TableKind table, int tile, int x, int y, int value);  // inside a gesture, or a step of its own
  // Lays the block with its top left at firstTile, clipped at the table's
  // edges, as one step (or part of the open gesture).
  void PutTileBlock(TableKind table, int firstTile, const TileBlock& block, const QString& stepName);
  // Swaps tiles a and b; every cell, metatile and sprite that shows one
  // follows it (SwapTiles, tile_cleanup.h). One step ("Swap Tiles").
  void SwapTilesOf(TableKind table, int a, int b);

  // A gesture made of many changes (a stroke of the pen) is one step: the
  // changes show at once, the step is taken at EndGesture.
  void BeginGesture(const QString& stepName);
  void SetPixel(int tile, int x, int y, int value);  // inside a gesture, or a step of its own
  // Pixels (x, y) of one tile, told as one change: a stroke's every pixel
  // in a tile costs the views one look for the cells showing it.
  void SetPixels(int tile, const std::vector<std::pair<int, int>>& pixels, int value);
  void EndGesture();
  // Puts back every byte the open gesture changed, and takes no step: Escape.
  void CancelGesture();
  bool inGesture() const { return gestureOpen_; }

  // --- Files. Each successful load is one step: undo gives back the bytes and
  // the binding as they were. A failed load changes nothing.
  raw_file::Result Load(TableKind kind, const std::string& path, const QString& label);
  raw_file::Result LoadScreen(const std::string& path, const QString& label);
  // A bank the file doesn't have is an error, as on the command line. Into
  // the background pattern table, or the sprite one.
  raw_file::Result LoadChrBank(const std::string& path, int bank, const QString& label,
                               TableKind kind = TableKind::PatternTable);
  // A bank of a ROM's CHR-ROM: the table is read but bound to no file (the
  // binding keeps only the label), so nothing is ever written into the ROM.
  raw_file::Result LoadRomChrBank(const std::string& path, int bank, const QString& label,
                                  TableKind kind = TableKind::PatternTable);
  // Reads the current screen's tables that `which` names again from their
  // files, as one step; the bindings stay, tables without a file are left
  // alone. Another program changed the files.
  raw_file::Result ReloadFromDisk(unsigned which);
  // Replaces the current screen's tables that `which` names, as one step
  // ("Import Image"); bindings stay.
  void ReplaceTables(const ScreenBytes& tables, unsigned which, const QString& stepName);
  // Makes the map w x h screens and gives its screens (row by row) the name
  // and attribute tables of `screens`, and the scene the pattern table and
  // palette of `shared`, as one step ("Import Image"). Screens keep their
  // place and files as ResizeMap keeps them.
  void ImportMap(int w, int h, const std::vector<ScreenBytes>& screens, const ScreenBytes& shared,
                 const QString& stepName);

  // Saves write only the table's bytes at its offset and keep every other byte.
  raw_file::Result Save(TableKind kind);
  raw_file::Result SaveScreen();  // both tables of a screen file, in one write
  // Binds the table to a new file (offset 0) and saves it; on failure the old
  // binding stays. From then on the table saves there, whatever is undone or
  // redone later.
  raw_file::Result SaveAs(TableKind kind, const std::string& path, const QString& label);
  raw_file::Result SaveScreenAs(const std::string& path, const QString& label);
  // The same for the tables of any screen that `which` (TableBit()s of the
  // name and attribute tables) names, each at its place in a screen file.
  raw_file::Result SaveScreenAsOn(int screen, unsigned which, const std::string& path, const QString& label);

  const FileBinding& binding(TableKind kind) const { return scene_.binding(kind, current_); }
  // Every file some table of the scene, on any screen, is bound to.
  std::vector<std::string> boundFiles() const;
  // Whether a table bound to path has unsaved changes.
  bool isFileModified(const std::string& path) const;
  // Whether a table bound to path holds changes of the user's: a table whose
  // file couldn't be read and that still holds only its zero fill has none,
  // though it counts as unsaved.
  bool isFileEdited(const std::string& path) const;
  // Reads every table bound to path again, on every screen, as one step.
  raw_file::Result ReloadFile(const std::string& path);
  // A palette file shorter than a whole palette (a 16-byte .pal, as many
  // programs .incbin) is saved at its own size, so a save never changes what
  // it pulls in. paletteFileBytes is that size (kPaletteBytes for a whole file
  // or none); paletteEditedPastFile says entries it doesn't hold were changed,
  // which a save at its size would lose; letPaletteFileGrow makes the next
  // save write the whole palette.
  std::size_t paletteFileBytes() const;
  bool paletteEditedPastFile() const;
  void letPaletteFileGrow();
  // Of a table of any screen: unsaved state, binding and Save.
  bool isModifiedOn(int screen, TableKind kind) const { return ModifiedFlag({kind, IsPerScreen(kind) ? screen : 0}); }
  const FileBinding& bindingOn(int screen, TableKind kind) const { return scene_.binding(kind, screen); }
  raw_file::Result SaveOn(int screen, TableKind kind);
  // What the window shows for the table: its file's label, or its caption.
  QString label(TableKind kind) const;
  // The screen file both the name table and the attribute table are bound to, if any.
  std::string screenFile() const;
  // Of the current screen's tables (and the shared ones).
  bool isModified(TableKind kind) const;
  // Of any table of the scene, or of the project (isProjectModified).
  bool isModified() const {
    return modifiedCount_ > 0 || projectModified_ || spritesModified_ || isMetatilesModified() ||
           isObjectsModified();
  }

  // --- History.
  History& history() { return history_; }
  void Undo();
  void Redo();
  // What has been done so far is where the history begins: nothing before it
  // can be undone. Files opened with the program are no steps.
  void StartHistoryHere();
  // Back to a fresh start: a 1 x 1 map of zero tables with no files, the
  // built-in colours, no history.
  void Clear();

  // --- Projects. A project file (.tilequill, formats/project_file.h) names
  // the file of every table of the scene, and keeps the tables that have
  // none. While one is open, a table without a file is unsaved when its bytes
  // differ from those the project keeps.
  //
  // Replaces the whole scene with the project's, as a fresh start: a new
  // history, the tables as their files hold them, the project's current
  // screen. A project file that can't be read, isn't one, or asks for what its
  // files don't have (a bank or an offset past a file's end) changes nothing.
  // A referenced file that is missing or unreadable doesn't stop it: its
  // table is zero, stays bound to the file and is unsaved, so that a save
  // writes it; each such file is one line of *unreadable, with its reason.
  // Another program's map (a .map, a .tmx) opens the same way, as a scene
  // with no project file: its tables are unsaved once they differ from what
  // it held, and *warnings gets what its reader said of it.
  raw_file::Result OpenProject(const std::string& path, std::vector<std::string>* unreadable = nullptr,
                               std::vector<std::string>* warnings = nullptr);
  // Writes the whole map's name tables and attributes as a map file
  // (formats/map_file.h). Without a project file the name and attribute
  // tables that have no file of their own count as saved there.
  raw_file::Result SaveMapAs(const std::string& path);
  struct ProjectSaveResult {
    std::vector<std::string> saved;    // the files written, as the project names them; the project last
    std::vector<std::string> failed;   // those that could not be written, named so too,
    std::vector<std::string> reasons;  //   and why, one for each
    std::vector<std::string> skipped;  // changed files outside the folder left unwritten, named so too
    bool ok() const { return failed.empty(); }
  };
  // Writes every changed table that has a file (each file once, through a
  // temporary file and a rename), then the project file. Without
  // writeOutside, the files outside the project's folder are left as they are
  // and their tables stay unsaved.
  ProjectSaveResult SaveProject(bool writeOutside = true);
  // The files of the open project that lie outside its folder (absolute
  // names, or names through ".."), each once and as the project names them:
  // all it reads, tables and master palette, or only those SaveProject would
  // write now. A project file can come from anyone, and these are the user's
  // to allow.
  std::vector<std::string> projectFilesOutside() const;
  std::vector<std::string> projectWritesOutside() const;
  // Writes the project file under a new name and makes it the project's; the
  // tables keep their files and are not written. On failure nothing changes.
  raw_file::Result SaveProjectAs(const std::string& path);
  // Whether the map's size, a table's file or the master palette's file
  // differs from what the project file holds; the current screen is no change.
  bool isProjectModified() const { return projectModified_; }
  // The file the master colours came from; empty for the built-in ones.
  const std::string& masterPaletteFile() const { return masterFile_; }
  void setMasterPalette(const MasterColours& colours, const std::string& file);
  // The project's build: the exports File > Build writes, kept in the
  // project file. Adding one makes the project unsaved; it is no step of
  // the history, as the project's file names are none. An export of a file
  // the list writes already takes that one's place (true), since one build
  // can't write a file twice.
  const std::vector<BuildExport>& buildExports() const { return exports_; }
  bool AddBuildExport(const BuildExport& e);

  // --- Metatiles (document_metatiles.cpp). The set is part of the scene and
  // of its project file; every change of it is one step of the history.
  const MetatileSet& metatiles() const { return scene_.metatiles; }
  // A set that only a project file can keep, and there is none yet (with a
  // project, a changed set makes the project unsaved).
  bool isMetatilesModified() const { return projectPath_.empty() && !scene_.metatiles.isDefault(); }
  // Replaces the whole set (and the flags' names), as one step; none when
  // nothing differs, and none for a set of more than kMaxMetatiles.
  void SetMetatiles(const MetatileSet& set, const QString& stepName);
  // The set made from the map (MetatilesFromMap), as one step ("Metatiles
  // from Map"); nothing changes when the map has too many different areas.
  MetatilesFromMapResult MakeMetatilesFromMap();
  // The metatile the brush places; a selection, not an edit. While
  // metatileBrush() the windows place it instead of the selected tile.
  int selectedMetatile() const { return selectedMetatile_; }
  bool metatileBrush() const { return metatileBrush_ && !blockBrush_ && scene_.metatiles.has(selectedMetatile_); }
  // Selects a metatile of the set and makes it the brush; setSelectedTile
  // makes the tile the brush again.
  void setSelectedMetatile(int index);
  // Places the metatile on the area holding cell (column, row) of the
  // screen: its four cells and its attribute quadrant. Inside a gesture, or
  // a step of its own ("Paint Metatiles").
  void PaintMetatileOn(int screen, int column, int row, int index);

  // The 4 x 4 set (document_metatiles4.cpp): both sets made from the map
  // (Metatiles4FromMap) as one step ("Metatiles from Map"), nothing changed
  // when either doesn't fit; the selected 4 x 4 metatile, which
  // setSelectedMetatile4 makes the brush in place of tiles and 2 x 2
  // metatiles; and painting it on the 32 x 32 block holding a cell.
  Metatiles4FromMapResult MakeMetatiles4FromMap();

  // Properties (document_metatiles.cpp): the bit the Properties mode
  // paints, a selection; whether the map is in that mode (its right press
  // clears); and the bit set or cleared on the metatile of the area holding
  // a cell. Setting it on an area no metatile of the set looks like makes
  // the area one first, as From Map would, in the same step; false when the
  // set is full. A stroke of them is one step ("Paint Properties").
  int selectedProperty() const { return selectedProperty_; }
  void setSelectedProperty(int bit);
  bool propertyMode() const { return propertyMode_; }
  void setPropertyMode(bool on) { propertyMode_ = on; }
  bool PaintPropertyOn(int screen, int column, int row, int bit, bool on);
  // View > Show Properties: the areas' property bits drawn over the screen
  // view and the map; told as a change of the metatiles.
  bool showProperties() const { return showProperties_; }
  void setShowProperties(bool on);
  void BeginPropertyStroke();
  void EndPropertyStroke();
  int selectedMetatile4() const { return selectedMetatile4_; }
  bool metatile4Brush() const { return metatileBrush_ && blockBrush_ && scene_.metatiles.hasBlock(selectedMetatile4_); }
  void setSelectedMetatile4(int index);
  void PaintMetatile4On(int screen, int column, int row, int index);

 private:
  friend class MetatileStep;
  // The steps of a change of the set or of the sprites from `before` to
  // what they are now, and steps joined into one; for edits that change
  // tables and these together.
  std::unique_ptr<HistoryStep> MetatileStepFrom(const QString& stepName, MetatileSet before);
  std::unique_ptr<HistoryStep> SpritesStepFrom(const QString& stepName, SceneSprites before);
  static std::unique_ptr<HistoryStep> JoinSteps(const QString& stepName, std::vector<std::unique_ptr<HistoryStep>> steps);
  // Puts a set in place (a change or its undo) and tells the views.
  void PutMetatileSet(const MetatileSet& set);
  // Pushes the step of an edit of tables (none when no byte changed) and of
  // the set's change from `before` to what it is now, as one step.
  void PushWithMetatiles(const QString& stepName, std::unique_ptr<HistoryStep> tables, MetatileSet before);
  int selectedMetatile_ = 0;
  bool metatileBrush_ = false;
  int selectedMetatile4_ = 0;
  bool blockBrush_ = false;  // while metatileBrush_: the brush is the 4 x 4 metatile
  int selectedProperty_ = 0;
  bool propertyMode_ = false;
  bool showProperties_ = false;
  // What a property stroke found: the set's size, and the first property
  // byte of each metatile it changed that was there before it.
  struct PropertyStroke {
    int firstMade = 0;
    std::map<int, std::uint8_t> before;
  };
  std::optional<PropertyStroke> propertyStroke_;
  friend class PropertyStep;

 public:
  // --- Sprites (document_sprites.cpp). The metasprites live in the project
  // file: they are unsaved when they differ from what it holds (from a new
  // scene's none, without a project); the selected one is no change.
  const SceneSprites& sprites() const { return scene_.sprites; }
  bool isSpritesModified() const { return spritesModified_; }
  // Replaces the metasprites, the sprite size and the stage as one step
  // (none when nothing changes), or as part of a sprite gesture.
  void SetSprites(const SceneSprites& next, const QString& stepName);
  // The metasprite the views show; not a step.
  void SelectMetasprite(int index);
  // The edits the Sprites window makes, each one step. Indexes out of range do nothing.
  void NewMetasprite();
  void DuplicateMetasprite(int index);
  // False, changing nothing, for an empty name or one another metasprite has.
  bool RenameMetasprite(int index, const std::string& name);
  void DeleteMetasprite(int index);
  // The sprite's index in the selected metasprite, or -1 when it has 64 already.
  int AddSprite(const Sprite& sprite);
  void SetSprite(int index, const Sprite& sprite, const QString& stepName);
  void RemoveSprite(int index);
  // Moves the sprite one place earlier (-1) or later (+1) in the list; its new index.
  int MoveSpriteInList(int index, int step);
  void SetSpriteSize(bool tall);
  void SetStage(int x, int y);
  // A drag of sprites or of the stage: every change shows at once, and
  // EndSpriteGesture makes them one step.
  void BeginSpriteGesture(const QString& stepName);
  void EndSpriteGesture();
  bool inSpriteGesture() const { return spriteGesture_; }
  // Whether the screen view and the map draw the selected metasprite; a view setting.
  bool showSprites() const { return showSprites_; }
  void setShowSprites(bool on);

 private:
  friend class SpritesStep;
  void PutSprites(const SceneSprites& sprites);  // in place, told, unsaved state updated
  void UpdateSpritesModified();
  SceneSprites spritesKept_;  // as the project file holds them
  bool spritesModified_ = false;
  bool spriteGesture_ = false;
  QString spriteGestureName_;
  SceneSprites spriteGestureBefore_;
  bool showSprites_ = false;

 public:
  // --- Objects (document_objects.cpp): the level's object types and the
  // objects on the map, kept in the project file. Every edit is one step of
  // the history that holds only the part it changes; indexes out of range
  // do nothing.
  const SceneObjects& objects() const { return scene_.objects; }
  // Objects that only a project file can keep, and there is none yet.
  bool isObjectsModified() const { return projectPath_.empty() && !scene_.objects.empty(); }
  // The type a press places and the object the windows show framed (-1:
  // none); selections, not edits.
  int selectedObjectType() const { return selectedObjectType_; }
  void setSelectedObjectType(int type);
  int selectedObject() const { return selectedObject_; }
  void setSelectedObject(int index);
  // Whether the map's presses place objects (its Objects mode); a view setting.
  bool placingObjects() const { return placingObjects_; }
  void setPlacingObjects(bool on) { placingObjects_ = on; }
  // An object of the type at scene pixel (x, y) with its fields' defaults,
  // selected ("Place Object"); its index, or -1 for a type that isn't one.
  int PlaceObject(int type, int x, int y);
  void MoveObject(int index, int x, int y);  // "Move Object"
  // A drag: the object follows at once, and EndObjectDrag makes the whole
  // way one "Move Object" step (none when it ends where it began).
  void DragObject(int index, int x, int y);
  void EndObjectDrag();
  void CancelObjectDrag();  // back where the drag began, no step
  void DeleteObject(int index);  // "Delete Object"
  // Sets one field's value ("Edit Object"); why the value can't be (the
  // field's own words, FieldValueProblem), or "" when it is set.
  std::string SetObjectField(int index, int field, const std::string& value);
  // The list of types ("Edit Object Types"). A changed type keeps its
  // objects' values by field name (by place for a renamed field); a removed
  // type takes its objects with it in the same step. Why the type can't be
  // (TypeProblem, an empty or taken name), or "" when it is set.
  int AddObjectType();  // "Type 1", "Type 2", ...; its index, or -1 when there are 255
  std::string SetObjectType(int index, const ObjectType& type);
  void RemoveObjectType(int index);

 private:
  friend class ObjectStep;
  friend class ObjectTypesStep;
  // Put in place (an edit, its undo or redo), told, unsaved state updated.
  void PutObject(int index, const LevelObject& object);
  void InsertObject(int index, const LevelObject& object);
  void EraseObject(int index);
  void PutObjectTypes(const std::vector<ObjectType>& types, const std::vector<LevelObject>* objects);
  void ObjectsChanged();
  int selectedObjectType_ = 0;
  int selectedObject_ = -1;
  bool placingObjects_ = false;
  int dragObject_ = -1;
  LevelObject dragFrom_;

 private:
  // A table's place in the map, which a resize keeps: kind, column, row.
  using MapPlace = std::tuple<int, int, int>;
  MapPlace PlaceOf(TableKind kind, int screen, int width) const;
  // The bytes the project keeps for a table with no file; null when none.
  const std::vector<std::uint8_t>* ProjectBytes(TableKind kind, int screen) const;
  // What the project file holds from now on.
  void KeepProject(const ProjectFile& project);
  // Finds whether the project is unsaved; says so when it changed, or always when told.
  void UpdateProjectModified(bool announce = false);
  void ResetProject();

  ProjectFile projectKept_;                                // as last read or written, without bytes
  std::map<MapPlace, std::vector<std::uint8_t>> projectBytes_;  // the tables it keeps, as RegionBytes has them
  std::set<std::tuple<std::string, std::uint64_t, TableKind>> unread_;  // bound places whose file couldn't be read
  std::string masterFile_;
  std::vector<BuildExport> exports_;
  bool projectModified_ = false;

 signals:
  void Changed(const DocumentChange& change);
  // The user asked to edit an object's fields (a double-click on the map).
  void ObjectFieldsWanted(int index);
  // Some table went from saved to unsaved or back.
  void ModifiedChanged(bool anyModified);
  // The document wrote path itself (a file watcher must not take it for
  // someone else's change).
  void Wrote(const QString& path);

 private:
  friend class TableStep;
  friend class ShiftStep;

  // A table of the scene: its kind and, for the per-screen kinds, its screen.
  struct Region {
    TableKind kind;
    int screen;
    bool operator<(const Region& o) const {
      return kind != o.kind ? kind < o.kind : screen < o.screen;
    }
    bool operator==(const Region& o) const { return kind == o.kind && screen == o.screen; }
  };
  Region RegionOf(TableKind kind) const { return {kind, IsPerScreen(kind) ? current_ : 0}; }
  // A table's bytes as edits change them (the pattern tables as decoded pixels).
  std::vector<std::uint8_t> RegionBytes(const Region& r) const;
  // The same bytes where they are, without a copy.
  std::pair<const std::uint8_t*, std::size_t> RegionData(const Region& r) const;
  void SetRegionBytes(const Region& r, const std::vector<std::uint8_t>& bytes);
  // The table's bytes as its file holds them.
  std::vector<std::uint8_t> FileBytes(const Region& r) const;
  FileBinding& BindingOf(const Region& r) { return scene_.binding(r.kind, r.screen); }
  const FileBinding& BindingOf(const Region& r) const { return scene_.binding(r.kind, r.screen); }
  std::vector<Region> AllRegions() const;

  // The step of one edit of regions, after change() made it; the change is
  // told to the views. Inside a gesture the step waits for EndGesture.
  // Whether anything was told: false when no byte changed.
  template <typename Change>
  bool Edit(const QString& stepName, const std::vector<Region>& regions, Change change,
            DocumentChange what);
  // Edit, for the files that can't see its template.
  bool EditRegions(const QString& stepName, const std::vector<Region>& regions, const std::function<void()>& change,
                   const DocumentChange& what);
  // Remembers a region's bytes before a gesture first changes it.
  void TouchInGesture(const Region& r);
  // Closes the open gesture: the bytes it changed, before and after.
  std::vector<std::uint8_t> TakeGestureDiff();
  void ShiftNames(int screen, Direction direction);
  std::vector<Region> RegionsUnder(const MapRect& rect) const;
  raw_file::Result Reload(const std::vector<Region>& regions);
  void EditCells(const QString& stepName, const MapRect& rect, const std::function<void()>& change);
  // A one-byte change, the commonest step: kept inside the step itself.
  void EditByte(const QString& stepName, const Region& r, std::size_t offset, std::uint8_t value,
                DocumentChange what);
  void PokeRegion(const Region& r, std::size_t offset, std::uint8_t value);
  std::uint8_t PeekRegion(const Region& r, std::size_t offset) const;
  void AppendBytes(std::vector<std::uint8_t>& diff, const Region& r,
                   const std::map<std::size_t, std::uint8_t>& old) const;
  struct BindingChange {
    Region region;
    FileBinding before, after;
  };
  // One side of a step that changes the map's size: the size, and what a
  // resize by place from the other side doesn't give back. That is table
  // bytes (of the screens only this side has, or that the step overwrote) and
  // the files of the screens only this side has, which a Save As rewrites
  // like any binding change. The screens both sides have keep their files.
  struct PlacedTable {
    Region region;
    std::vector<std::uint8_t> bytes;
  };
  struct PlacedFile {
    Region region;
    FileBinding binding;
  };
  struct MapSide {
    int width = 1, height = 1;
    std::vector<PlacedTable> tables;
    std::vector<PlacedFile> files;
  };
  // The side of a change from the map as it is to a w x h one that this map has.
  MapSide SideOf(int w, int h, const std::vector<bool>& overwritten) const;
  // Makes the map that side's (a resize, an import, or the undo of one).
  void PutMap(const MapSide& side);
  // Puts the regions' new bytes (as read from their files) in place, with
  // their bindings, as one step; what the files hold is then known.
  void LoadStep(const QString& stepName, const std::map<Region, std::vector<std::uint8_t>>& next,
                const std::map<Region, FileBinding>& bindings);
  // Points every step of the history that binds r to `from` at `to` instead.
  void Retarget(const Region& r, const FileBinding& from, const FileBinding& to);
  raw_file::Result Write(const std::string& path, const std::vector<Region>& regions);
  raw_file::Result SaveAsRegions(const std::vector<Region>& regions, const std::string& path,
                                 const QString& label, bool screenFile);

  // What this program last read from or wrote to each place in a file, in
  // the form RegionBytes has; keyed by file, offset and kind.
  struct DiskKey {
    std::string path;
    std::uint64_t offset;
    TableKind kind;
    bool operator<(const DiskKey& o) const;
  };
  static DiskKey KeyOf(const FileBinding& b, TableKind kind) { return {b.path, b.offset, kind}; }
  void Remember(const Region& r);
  void UpdateModified(const std::vector<Region>& regions);
  void UpdateModifiedOf(const std::string& path);
  void UpdateAllModified();
  bool& ModifiedFlag(const Region& r);
  bool ModifiedFlag(const Region& r) const;
  void NoteModifiedCount();

  void Emit(const DocumentChange& change) { emit Changed(change); }
  void EmitOtherScreensNames();

  Scene scene_;
  int current_ = 0;
  std::string projectPath_;
  ColourLook look_{&scene_.master, false};
  int selectedTile_ = 0;
  int paletteSet_ = 0;
  int selectedColour_ = 1;

  std::map<DiskKey, std::vector<std::uint8_t>> disk_;
  // The bytes each palette file held when last read or written, for those
  // shorter than a whole palette.
  std::map<DiskKey, std::size_t> shortFiles_;
  std::vector<std::array<bool, 2>> screenModified_ = std::vector<std::array<bool, 2>>(1);  // names, attributes
  std::array<bool, 3> sharedModified_{};  // patterns, palette, sprite patterns
  int modifiedCount_ = 0;
  bool anyModified_ = false;

  bool gestureOpen_ = false;
  QString gestureName_;
  DocumentChange gestureChange_;
  std::map<Region, std::vector<std::uint8_t>> gestureBefore_;    // whole tables, for edits of many bytes
  std::map<Region, std::map<std::size_t, std::uint8_t>> gestureBytes_;  // each byte's old value, as it goes

  History history_;
};

Q_DECLARE_METATYPE(DocumentChange)
