#pragma once
// The one screen the editor works on: the four tables, the file each is
// bound to, whether each has unsaved changes, and one history of every change.
// Nothing else changes table bytes or bindings; after every change the
// document says once what changed, and the views redraw from that.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen_data/att_table.h"
#include "screen_data/name_table.h"
#include "screen_data/palette.h"
#include "screen_data/pat_table.h"
#include "screen_data/raw_file.h"

// In the order of the File menu.
enum class TableKind { NameTable = 0, PatternTable = 1, AttributeTable = 2, Palette = 3 };
constexpr int kTableKinds = 4;
constexpr unsigned TableBit(TableKind kind) { return 1u << static_cast<int>(kind); }
constexpr unsigned kAllTables = 0xF;

// Where a table's bytes live on disk. A table loaded from a screen file or
// from one bank of a CHR file lies at an offset inside it.
struct FileBinding {
  std::string path;          // empty: no file yet
  std::uint64_t offset = 0;  // where the table's bytes start in the file
  QString label;             // what the window shows for it: "game.chr : 1"
  bool screenFile = false;   // bound to a screen file (name table + attributes)
  bool operator==(const FileBinding& o) const {
    return path == o.path && offset == o.offset && label == o.label && screenFile == o.screenFile;
  }
  bool operator!=(const FileBinding& o) const { return !(*this == o); }
};

// What one change touched. cells: name-table cells (index 0..959) and tiles:
// pattern tiles (0..255) when only a few changed; empty means "any".
struct DocumentChange {
  unsigned tables = 0;      // TableBit()s whose bytes changed
  unsigned bindings = 0;    // TableBit()s whose file binding or label changed
  bool look = false;        // greyscale or the master palette
  std::vector<int> cells;
  std::vector<int> tiles;
  bool touches(TableKind kind) const { return (tables & TableBit(kind)) != 0; }
};

// Every byte of the four tables, as an undo step compares them. The pattern
// table is kept as its decoded pixels, which is what its edits change.
struct TableSnapshot {
  std::array<std::uint8_t, kNameTableBytes> names{};
  std::array<std::uint8_t, 16 * 16 * 8 * 8> pixels{};
  std::array<std::uint8_t, kAttributeTableBytes> attributes{};
  std::array<std::uint8_t, kPaletteBytes> palette{};
};

class ScreenDocument : public QObject {
  Q_OBJECT

 public:
  explicit ScreenDocument(QObject* parent = nullptr);
  ~ScreenDocument() override;

  const clsNameTable& names() const { return names_; }
  const clsAttTable& attributes() const { return attributes_; }
  const clsPatTable& patterns() const { return patterns_; }
  const clsPalette& palette() const { return palette_; }

  // How master colour indices are shown. Not part of the history.
  const ColourLook& look() const { return look_; }
  bool greyscale() const { return look_.greyscale; }
  void setGreyscale(bool on);
  const MasterColours& masterColours() const { return master_; }
  void setMasterColours(const MasterColours& colours);

  // The tile the main window places; a selection, not an edit.
  int selectedTile() const { return patterns_.getSelectedTile(); }
  void setSelectedTile(int tile) { patterns_.setSelectedTile(static_cast<std::int16_t>(tile)); }

  // --- Edits: each is one step of the history, and none when it changes no byte.
  void PlaceTile(int column, int row, std::uint8_t tile);
  enum class Direction { Up, Down, Left, Right };
  void ShiftScreen(Direction direction);
  void TransformTile(int tile, void (clsPatTable::*transform)(std::int16_t, std::int16_t),
                     const QString& stepName);
  void CopyTile(int fromTile, int toTile);
  void SetAttributeByte(int block, std::uint8_t value);
  void SetPaletteEntry(int index, std::uint8_t value);

  // A gesture made of many changes (a stroke of the pen) is one step: the
  // changes show at once, the step is taken at EndGesture.
  void BeginGesture(const QString& stepName);
  void SetPixel(int tile, int x, int y, int value);  // inside a gesture, or a step of its own
  void EndGesture();
  bool inGesture() const { return gestureOpen_; }

  // --- Files. Each successful load is one step: undo gives back the bytes and
  // the binding as they were. A failed load changes nothing.
  raw_file::Result Load(TableKind kind, const std::string& path, const QString& label);
  raw_file::Result LoadScreen(const std::string& path, const QString& label);
  raw_file::Result LoadChrBank(const std::string& path, int bank, const QString& label);
  // Reads the tables that `which` names again from their files, as one step;
  // the bindings stay. Another program changed the files.
  raw_file::Result ReloadFromDisk(unsigned which);
  // Replaces the four tables' bytes as one step ("Import Image"); bindings stay.
  void ReplaceTables(const TableSnapshot& tables, unsigned which, const QString& stepName);

  // Saves write only the table's bytes at its offset and keep every other byte.
  raw_file::Result Save(TableKind kind);
  raw_file::Result SaveScreen();  // both tables of a screen file, in one write
  // Binds the table to a new file (offset 0) and saves it; on failure the old
  // binding stays.
  raw_file::Result SaveAs(TableKind kind, const std::string& path, const QString& label);
  raw_file::Result SaveScreenAs(const std::string& path, const QString& label);

  const FileBinding& binding(TableKind kind) const { return bindings_[static_cast<int>(kind)]; }
  // The screen file both the name table and the attribute table are bound to, if any.
  std::string screenFile() const;
  bool isModified(TableKind kind) const { return modified_[static_cast<int>(kind)]; }
  bool isModified() const;

  // --- History.
  QUndoStack& history() { return history_; }
  void Undo();
  void Redo();

  TableSnapshot Snapshot() const;

 signals:
  void Changed(const DocumentChange& change);
  // Some table went from saved to unsaved or back.
  void ModifiedChanged(bool anyModified);
  // The document wrote path itself (a file watcher must not take it for
  // someone else's change).
  void Wrote(const QString& path);

 private:
  friend class TableStep;
  friend struct DocumentTestAccess;  // tests set tables up directly

  void Restore(const TableSnapshot& s, unsigned which);
  // Runs change, then takes one step of the bytes it changed.
  void Edit(const QString& stepName, unsigned which, const std::function<void()>& change);
  // The step for everything that changed since before; false when nothing did.
  bool PushStep(const QString& stepName, const TableSnapshot& before, unsigned which,
                const std::array<FileBinding, kTableKinds>* bindingsBefore,
                const TableSnapshot* savedBefore);
  void LoadStep(const QString& stepName, const TableSnapshot& next, unsigned which,
                const std::array<FileBinding, kTableKinds>& bindings);
  void ApplyBindings(const std::array<FileBinding, kTableKinds>& bindings);
  void SetSavedState(unsigned which);
  void UpdateModified();
  void Emit(DocumentChange change);
  raw_file::Result Write(const std::string& path, unsigned which);

  clsNameTable names_;
  clsAttTable attributes_;
  clsPatTable patterns_;
  clsPalette palette_;
  MasterColours master_ = BuiltInMasterColours();
  ColourLook look_{&master_, false};

  std::array<FileBinding, kTableKinds> bindings_{};
  TableSnapshot saved_{};  // each table as last loaded or saved
  std::array<bool, kTableKinds> modified_{};
  bool anyModified_ = false;

  bool gestureOpen_ = false;
  QString gestureName_;
  TableSnapshot gestureStart_{};

  QUndoStack history_;
};

Q_DECLARE_METATYPE(DocumentChange)
