#pragma once
// The window the program starts with: the composed screen, the pattern
// table, the attribute map, the palette strip, the selected-tile preview,
// the grids and the File and Help menus.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <optional>
#include <cstdint>
#include <vector>

#include "render/canvas.h"
#include "render/sprite_render.h"
#include "display/dialogs.h"
#include "document/screen_document.h"
#include "program.h"

class CanvasWidget;
class Swatch;
class QAction;
class QCheckBox;
class QMenu;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QPushButton;
class QScrollBar;
class frmHexViewer;
class frmMap;
class frmMetatiles;
class frmObjects;
class frmSizes;
class frmSprites;
class frmTileEditor;
class FileWatcher;
class ScreenViewTools;
struct Reader;


// The master palette remembered from the last run, when it is still there and good.
void RestoreMasterPalette(ScreenDocument& doc);
// What Save All of a map without a project will write and ask for, as the
// import's report ends (save_all_map.cpp).
QString MapSaveAllLine(const ScreenDocument& doc);

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(ScreenDocument& document, QWidget* parent = nullptr);
  ~frmMain() override;

  // Redraws every view and resets the tile selection.
  void UpdateEditor();

  // Loads each file by its extension, as the File menu would but without a
  // message for each; returns one line per file that failed.
  QStringList OpenFiles(const QStringList& paths);
  // The files the program was started with: opened as OpenFiles does, and
  // the history begins after them, so an undo can't unload them.
  QStringList OpenAtStart(const QStringList& paths);
  // Shows one warning naming the files that failed, if any, and one naming
  // the files of an opened project that could not be read.
  void ReportFailedFiles(const QStringList& failures);

  // How a file was chosen, and what its load reports back.
  struct OpenHow {
    bool byMenu = false;        // a Load item: a CHR file of several banks asks which; the item asked about a project
    const ImportChoices* import = nullptr;  // a picture's options (Import Image…); none: the defaults
    QString* report = nullptr;  // a picture's import report
    bool* cancelled = nullptr;  // set when the user answered a question with Cancel
  };
  // Loads path with the row's reader into the document, as one step: what
  // every Load item, drop, Open Recent and file given at start comes to
  // (open_with_reader.cpp, the one place the rows' kinds meet the document).
  raw_file::Result OpenWith(const Reader& row, const QString& path, const QString& title, const OpenHow& how);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  using FileKind = TableKind;

  void BuildControls();
  void BuildMenus();
  void BuildFileMenu(QMenu* menuFile);  // the four submenus, from the table of kinds
  void BuildScreenMenu(QMenu* menuFile);
  void BuildProjectMenu(QMenu* menuFile);
  void BuildExtraFileMenus(QMenu* menuFile);  // import, export, master palette
  // File > Open Recent (defined with the list it shows).
  void BuildRecentMenu(QMenu* menuFile);
  void ShowRecentFiles();
  void NoteOpened(const QString& path);  // a file loaded by a menu, a drop or the command line
  void OpenRecent(const QString& path);
  void Form_Load();
  void DrawPalette();
  void DrawSelectedTile();
  void ShowSelectedTile();  // the "#NN" caption
  void DrawPatternTable();  // picPatternTable in the current palette set
  void DrawScreen();        // the whole composed screen
  void DrawScreenCells(const CellRect& cells, int firstTile, int lastTile);
  // The areas of the current screen that look like 2 x 2 metatile `index`,
  // where a property painted changes the marks.
  void DrawAreasLike(int index);
  static void Present(QWidget& window);  // shown and brought to the front
  void DrawPatternTiles(int firstTile, int lastTile);
  void DrawAttributeBlocks(const CellRect& cells);
  // Up to this many changed tiles are drawn one by one; more, and the views redraw whole.
  static constexpr int kFewTiles = 16;
  void RedrawAll();
  void ReadPaletteSetColours();  // palColor0..3 of the current set, from the document
  void OnDocumentChanged(const DocumentChange& change);
  void ShowBindings();
  void ShowModified(bool modified);
  void UpdateTitle();
  // True when the program may end (or the scene be replaced, with another
  // question): nothing unsaved, or the user chose so.
  bool MayClose(const QString& question = QStringLiteral("Save your changes before closing?"));
  bool editorOpen = false;
  // Something changed while an editor was open and the window hidden.
  bool stale = false;
  // Draws what changed while the window was hidden, before it shows again.
  void RedrawIfStale();
  // Set while a Save As shows its message: the label names the new file only
  // once the user has seen that it was saved.
  bool holdBindings = false;
  // Set while a handler resets the selection just before redrawing everything.
  bool quietSelection = false;

  // Grids, greyscale, About and Exit.
  void chkGridNAT_Click();
  void chkGridATT_Click();
  void hscrollNAT_Change();
  void hscrollATT_Change();
  void chkGreyscale_Click();
  void menuHelpAbout_Click();
  void CleanUpTiles(ScreenDocument::TileCleanup what);
  void KeepTiles();  // Edit > Tiles > Keep Tiles… (editing.cpp)
  // Edit > Preferences…, and what it says of loads and saves (preferences.cpp).
  void BuildPreferencesItem(QMenu* menuEdit);
  // A load or a save done: a message box, or the status bar for five seconds
  // when the preference says so.
  void ConfirmDone(const QString& text);
  void menuFileExit_Click();
  void EndProgram();

  // The twelve file commands.
  bool ChooseFileToOpen(const QString& filter);
  void FileLoad(FileKind kind);
  void FileSave(FileKind kind);
  // Before a save that would cut off palette entries its short file doesn't
  // hold: whether to write them all. False when the save is cancelled.
  bool AskToGrowPaletteFile();
  void FileSaveAs(FileKind kind);
  void ScreenLoad();
  void ScreenSave();
  void ScreenSaveAs();
  void ImportImage();
  // Import Image…'s options dialog, from the choices remembered (Shift held:
  // the loaded palette kept); false when cancelled (import_choices.cpp).
  bool AskImportChoices(bool keepPalette, ImportChoices* choices);
  void ExportPng(bool screen);
  void MasterPaletteLoad();
  void MasterPaletteBuiltIn();
  void SaveAll();
  // Save All of a map of several screens without a project (save_all_map.cpp).
  void SaveAllOfMap();
  // The project commands.
  void ProjectOpen();
  void ProjectSave();
  void ProjectSaveAs();
  // Opens a project in place of the scene; its unreadable files wait in
  // unreadProjectFiles for their warning.
  raw_file::Result OpenProject(const QString& path);
  void ReportProjectSave(const ScreenDocument::ProjectSaveResult& result);
  // Project > Save and Save All with a project: asks once before writing
  // files outside the project's folder.
  void SaveProjectAsking();
  void ReportUnreadProjectFiles();
  QString unreadProject;          // the project whose files these are
  QStringList unreadProjectFiles;  // "room2.nam: no such file"
  QStringList outsideProjectFiles;  // "/home/me/other/room.nam", named as the project names it
  // The path Save As writes for an answer; empty when the answer counts as
  // none or the user would not replace an existing file.
  std::string SaveAsPath(const QString& answer);
  // Loads one file by its extension; the reason when it failed.
  raw_file::Result OpenFile(const QString& path);
  // The bank of a CHR file of `banks` banks to load, or -1 when none was chosen.
  int AskBank(int banks);
  // A bank of a ROM's CHR-ROM, asked for as a CHR file's, loaded bound to no file.
  raw_file::Result OpenRomChr(const Reader& row, const std::string& local, const OpenHow& how);
  // The question before a project replaces the scene; false: keep the scene.
  bool MayOpenProject();

  // Editing on the window itself; the screen view's presses go to its tools.
  void BuildScreenTools();
  void picPatternTable_MouseDown(int button, int shift, double x, double y);
  void cmdShiftUp_Click();
  void cmdShiftDown_Click();
  void cmdShiftLeft_Click();
  void cmdShiftRight_Click();
  void cmdPrevPal_Click();
  void cmdNextPal_Click();
  void StepPaletteSet(int step);
  void cmdViewHex_Click();
  frmHexViewer& HexViewer();  // created on first use
  void menuViewMap_Click();
  void StepScreen(int step);
  frmMap& MapWindow();  // created on first use
  void menuViewMetatiles_Click();
  void menuViewSizes_Click();
  frmMetatiles& MetatilesWindow();  // created on first use
  frmMetatiles* metatilesWindow = nullptr;
  // View > Objects and its window (objects_view.cpp).
  void BuildObjectItems(QMenu* menuView);
  frmObjects& ObjectsWindow();  // created on first use
  frmObjects* objectsWindow = nullptr;
  // Gives a window of its own (not a tool window) the main window's Save All
  // and View keys; each such window has its own Undo and Redo.
  void ShareKeys(QWidget& window);
  std::vector<QAction*> sharedItems;
  frmSizes* sizesWindow = nullptr;
  void menuViewTileEditor_Click();
  frmTileEditor& TileEditorWindow();  // created on first use
  frmTileEditor* tileEditorWindow = nullptr;
  ScreenViewTools* screenTools = nullptr;

  // Sprites over the screen view and the Sprites window (defined with the sprite view).
  void BuildSpriteItems(QMenu* menuView);
  frmSprites& SpritesWindow();  // created on first use
  // Draws the sprites over what the screen view shows inside area (screen
  // pixels); no refresh.
  void ComposeSpritesOver(const PixelRect& area);
  // The sprites moved or changed: the background where they were and are
  // now is drawn again, and the sprites over it.
  void RedrawSprites();
  // The screen pixels the sprites and the crowded rows' marks cover now.
  void SpriteAreas(PixelRect* sprites, PixelRect* marks) const;
  frmSprites* spritesWindow = nullptr;
  QAction* showSpritesItem = nullptr;
  PixelRect spriteArea;  // where the screen view shows sprites, and marks
  PixelRect markArea;
  bool propertiesDrawn = false;  // the screen view shows Show Properties' marks

  // Selection and clipboard on the screen view (defined with the editing).
  void BuildClipboardItems(QMenu* menuEdit);
  void Select(const MapRect& cells);
  void UpdateSelectionItems();  // Cut, Copy and Delete
  void UpdateClipboardItems();  // those and Paste
  void CopySelection();
  void CutSelection();
  void DeleteSelection();
  void StartPaste();
  void DropStamp();
  // The map cell of a cell of the current screen.
  MapRect ScreenCellsInMap() const;
  MapRect selection;            // in map cells, inside the current screen; empty: none
  QAction* cutItem = nullptr;
  QAction* copyItem = nullptr;
  QAction* pasteItem = nullptr;
  QAction* deleteItem = nullptr;
  QAction* dropStampItem = nullptr;

  // Opening the editor windows (defined with the editors' opening code).
  void ConnectEditorOpeners();
  void cmdEditPatTable_Click();
  void picAttributeTable_DblClick();
  void lblPal_DblClick(int index);

  Colour palColor0 = 0;
  Colour palColor1 = 0;
  Colour palColor2 = 0;
  Colour palColor3 = 0;

  CanvasWidget* picNameTable = nullptr;
  CanvasWidget* picPatternTable = nullptr;
  CanvasWidget* picAttributeTable = nullptr;
  CanvasWidget* picSelectedTile = nullptr;
  std::array<Swatch*, 32> lblPal{};
  std::array<QLabel*, 5> lblPicLabels{};
  QPushButton* cmdShiftUp = nullptr;
  QPushButton* cmdShiftDown = nullptr;
  QPushButton* cmdShiftLeft = nullptr;
  QPushButton* cmdShiftRight = nullptr;
  QPushButton* cmdPrevPal = nullptr;
  QPushButton* cmdEditPatTable = nullptr;
  QPushButton* cmdNextPal = nullptr;
  QPushButton* cmdViewHex = nullptr;
  QCheckBox* chkGridNAT = nullptr;
  QCheckBox* chkGridATT = nullptr;
  QScrollBar* hscrollNAT = nullptr;
  QScrollBar* hscrollATT = nullptr;
  QCheckBox* chkGreyscale = nullptr;
  std::array<QAction*, kSceneTableKinds> saveItems{};  // "Save" of each FileKind
  QAction* screenSaveItem = nullptr;
  QMenu* recentMenu = nullptr;
  ScreenDocument& doc;
  FileWatcher* watcher = nullptr;  // follows the bound files on disk
  FileOpenDialog dlgmain;
  frmHexViewer* hexViewer = nullptr;
  frmMap* mapWindow = nullptr;

  // The NES view, its PPUMASK boxes, the check and the test ROM (defined in
  // nes_view_ui.cpp).
  void BuildNesViewItem(QMenu* menuView);
  void BuildNesCheckItem(QMenu* menuEdit);
  void ConnectPpuMaskBoxes();
  void ShowNesView();  // the menu item and the boxes as the document has them
  void menuViewNesView_Click(bool on);
  void PpuMaskBox_Click(std::uint8_t bit, bool on);
  void CheckForNesProblems();
  void ExportNesRom();
  // File > Export...: any table in any format, through the export table (export_dialog.cpp).
  void ExportWithDialog();
  // File > Build: every export of the project's build list (build_menu.cpp).
  void BuildProject();
  QAction* nesViewItem = nullptr;
  std::array<QCheckBox*, 8> ppuMaskBoxes{};  // by PPUMASK bit; bit 0 is chkGreyscale

  QString workingFolder;  // where the program was started: open dialog and Save As
  std::vector<int> natGridLines;  // picNameTable line indexes: lineVertNAT, then lineHorizNAT
  std::vector<int> attGridLines;  // lineVertATT, then lineHorizATT
};
