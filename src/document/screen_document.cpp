#include "document/screen_document.h"

#include <QUndoCommand>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The four tables' bytes as one row of regions, so a step can name any byte
// by one number: region, then offset inside it.
enum Region : std::uint8_t { kNames = 0, kPixels = 1, kAttributes = 2, kPalette = 3 };
constexpr TableKind kRegionKind[4] = {TableKind::NameTable, TableKind::PatternTable,
                                      TableKind::AttributeTable, TableKind::Palette};

struct RegionView {
  std::uint8_t* data;
  std::size_t size;
};

RegionView View(TableSnapshot& s, int region) {
  switch (region) {
    case kNames:
      return {s.names.data(), s.names.size()};
    case kPixels:
      return {s.pixels.data(), s.pixels.size()};
    case kAttributes:
      return {s.attributes.data(), s.attributes.size()};
    default:
      return {s.palette.data(), s.palette.size()};
  }
}
const std::uint8_t* ConstView(const TableSnapshot& s, int region) {
  return View(const_cast<TableSnapshot&>(s), region).data;
}

// The tile a decoded pixel belongs to; the pixel grid runs tile row fastest,
// then tile column, pixel row, pixel column.
int TileOfPixel(std::size_t index) {
  const int tiley = static_cast<int>(index % 16);
  const int tilex = static_cast<int>((index / 16) % 16);
  return 16 * tiley + tilex;
}

// A list that says "any" once it would be longer than a redraw of everything.
constexpr std::size_t kFewCells = 64;
constexpr std::size_t kFewTiles = 32;

void Note(std::vector<int>& list, int value, std::size_t few, bool& overflow) {
  if (overflow) return;
  if (std::find(list.begin(), list.end(), value) != list.end()) return;
  if (list.size() >= few) {
    overflow = true;
    list.clear();
    return;
  }
  list.push_back(value);
}

// The changed bytes of a step, packed: for each run of changed bytes, its
// region (1 byte), offset (2), length (2), the old bytes, then the new ones.
// A placed tile costs 7 bytes.
using Diff = std::vector<std::uint8_t>;

Diff MakeDiff(const TableSnapshot& before, const TableSnapshot& after, unsigned which) {
  Diff diff;
  for (int region = 0; region < 4; ++region) {
    if (!(which & TableBit(kRegionKind[region]))) continue;
    const std::uint8_t* a = ConstView(before, region);
    const std::uint8_t* b = ConstView(after, region);
    const std::size_t size = View(const_cast<TableSnapshot&>(before), region).size;
    if (std::memcmp(a, b, size) == 0) continue;
    std::size_t i = 0;
    while (i < size) {
      if (a[i] == b[i]) {
        ++i;
        continue;
      }
      // Short equal stretches inside a run cost less than a new run header.
      std::size_t end = i + 1;
      std::size_t lastDiff = i;
      while (end < size && end - lastDiff <= 5) {
        if (a[end] != b[end]) lastDiff = end;
        ++end;
      }
      end = lastDiff + 1;
      const std::size_t length = end - i;
      diff.push_back(static_cast<std::uint8_t>(region));
      diff.push_back(static_cast<std::uint8_t>(i & 0xFF));
      diff.push_back(static_cast<std::uint8_t>(i >> 8));
      diff.push_back(static_cast<std::uint8_t>(length & 0xFF));
      diff.push_back(static_cast<std::uint8_t>(length >> 8));
      diff.insert(diff.end(), a + i, a + end);
      diff.insert(diff.end(), b + i, b + end);
      i = end;
    }
  }
  diff.shrink_to_fit();
  return diff;
}

// Says what a diff changes and, when s is given, writes its old (undo) or new
// (redo) side into s.
DocumentChange ApplyDiff(const std::uint8_t* diff, std::size_t size, bool newSide, TableSnapshot* s) {
  DocumentChange change;
  bool manyCells = false;
  bool manyTiles = false;
  std::size_t p = 0;
  while (p + 5 <= size) {
    const int region = diff[p];
    const std::size_t offset = diff[p + 1] | (static_cast<std::size_t>(diff[p + 2]) << 8);
    const std::size_t length = diff[p + 3] | (static_cast<std::size_t>(diff[p + 4]) << 8);
    const std::uint8_t* from = diff + p + 5 + (newSide ? length : 0);
    if (s) std::memcpy(View(*s, region).data + offset, from, length);
    change.tables |= TableBit(kRegionKind[region]);
    for (std::size_t i = offset; i < offset + length; ++i) {
      if (region == kNames) Note(change.cells, static_cast<int>(i), kFewCells, manyCells);
      if (region == kPixels) Note(change.tiles, TileOfPixel(i), kFewTiles, manyTiles);
    }
    p += 5 + 2 * length;
  }
  return change;
}

}  // namespace

// One step of the history: the bytes it changed and, for a load, the
// bindings and saved states before and after it.
class TableStep : public QUndoCommand {
 public:
  TableStep(ScreenDocument& doc, const QString& name, Diff diff) : doc_(&doc) {
    setText(name);
    if (diff.size() <= kInline) {
      std::copy(diff.begin(), diff.end(), inline_);
      state_ = static_cast<std::uint8_t>(diff.size());
    } else {
      heavy_ = std::make_unique<Heavy>();
      heavy_->diff = std::move(diff);
    }
    state_ |= kFirst;
  }

  struct Files {
    std::array<FileBinding, kTableKinds> bindingsBefore, bindingsAfter;
    TableSnapshot savedBefore, savedAfter;
  };
  void setFiles(std::unique_ptr<Files> files) {
    if (!heavy_) {
      heavy_ = std::make_unique<Heavy>();
      heavy_->diff.assign(inline_, inline_ + (state_ & kSizeMask));
    }
    heavy_->files = std::move(files);
  }

  void undo() override { Apply(false); }
  void redo() override {
    // The change is already in the tables when the step is pushed.
    if (state_ & kFirst) {
      state_ = static_cast<std::uint8_t>(state_ & ~kFirst);
      return;
    }
    Apply(true);
  }

 private:
  void Apply(bool newSide) {
    ScreenDocument& doc = *doc_;
    TableSnapshot s = doc.Snapshot();
    DocumentChange change = heavy_ ? ApplyDiff(heavy_->diff.data(), heavy_->diff.size(), newSide, &s)
                                   : ApplyDiff(inline_, state_ & kSizeMask, newSide, &s);
    doc.Restore(s, change.tables);
    if (heavy_ && heavy_->files) {
      const Files& files = *heavy_->files;
      doc.saved_ = newSide ? files.savedAfter : files.savedBefore;
      const auto& bindings = newSide ? files.bindingsAfter : files.bindingsBefore;
      const auto& other = newSide ? files.bindingsBefore : files.bindingsAfter;
      for (int k = 0; k < kTableKinds; ++k) {
        if (bindings[k] != other[k]) change.bindings |= 1u << k;
      }
      doc.ApplyBindings(bindings);
    }
    doc.UpdateModified();
    doc.Emit(std::move(change));
  }

  // A history of many small steps (100,000 placed tiles) must stay small.
  // The edits name their steps with one shared text each, so no step holds
  // a copy of its name, and a one-byte change lives in the step itself,
  // which then takes 40 bytes beside what the history keeps for every step.
  // Anything bigger, or a load with its files, goes in a block of its own.
  static constexpr std::size_t kInline = 7;
  static constexpr std::uint8_t kSizeMask = 0x0F;
  static constexpr std::uint8_t kFirst = 0x80;
  struct Heavy {
    Diff diff;
    std::unique_ptr<Files> files;
  };
  ScreenDocument* doc_;
  std::unique_ptr<Heavy> heavy_;
  std::uint8_t inline_[kInline] = {};
  std::uint8_t state_ = 0;  // inline size, and whether the step is still to skip its first redo
};

ScreenDocument::ScreenDocument(QObject* parent) : QObject(parent) {
  qRegisterMetaType<DocumentChange>();
}

ScreenDocument::~ScreenDocument() = default;

TableSnapshot ScreenDocument::Snapshot() const {
  TableSnapshot s;
  s.names = names_.bytes();
  s.pixels = patterns_.pixels();
  s.attributes = attributes_.bytes();
  s.palette = palette_.bytes();
  return s;
}

void ScreenDocument::Restore(const TableSnapshot& s, unsigned which) {
  if (which & TableBit(TableKind::NameTable)) names_.setBytes(s.names);
  if (which & TableBit(TableKind::PatternTable)) patterns_.setPixels(s.pixels);
  if (which & TableBit(TableKind::AttributeTable)) attributes_.setBytes(s.attributes);
  if (which & TableBit(TableKind::Palette)) palette_.setBytes(s.palette);
}

void ScreenDocument::Emit(DocumentChange change) { emit Changed(change); }

void ScreenDocument::setGreyscale(bool on) {
  if (look_.greyscale == on) return;
  look_.greyscale = on;
  DocumentChange change;
  change.look = true;
  Emit(change);
}

void ScreenDocument::setMasterColours(const MasterColours& colours) {
  if (master_ == colours) return;
  master_ = colours;
  DocumentChange change;
  change.look = true;
  Emit(change);
}

bool ScreenDocument::PushStep(const QString& stepName, const TableSnapshot& before, unsigned which,
                              const std::array<FileBinding, kTableKinds>* bindingsBefore,
                              const TableSnapshot* savedBefore) {
  const TableSnapshot after = Snapshot();
  Diff diff = MakeDiff(before, after, which);
  if (diff.empty() && !bindingsBefore) return false;
  auto* step = new TableStep(*this, stepName, std::move(diff));
  if (bindingsBefore) {
    auto files = std::make_unique<TableStep::Files>();
    files->bindingsBefore = *bindingsBefore;
    files->bindingsAfter = bindings_;
    files->savedAfter = saved_;
    files->savedBefore = savedBefore ? *savedBefore : saved_;
    step->setFiles(std::move(files));
  }
  history_.push(step);
  return true;
}

void ScreenDocument::Edit(const QString& stepName, unsigned which,
                          const std::function<void()>& change) {
  const TableSnapshot before = Snapshot();
  change();
  const TableSnapshot after = Snapshot();
  Diff diff = MakeDiff(before, after, which);
  if (diff.empty()) return;
  DocumentChange what = ApplyDiff(diff.data(), diff.size(), true, nullptr);
  // A gesture in progress takes this change into its own step.
  if (!gestureOpen_) history_.push(new TableStep(*this, stepName, std::move(diff)));
  UpdateModified();
  Emit(std::move(what));
}

void ScreenDocument::PlaceTile(int column, int row, std::uint8_t tile) {
  if (static_cast<unsigned>(column) >= kScreenColumns || static_cast<unsigned>(row) >= kScreenRows) {
    return;
  }
  const auto offset = static_cast<std::int16_t>(row * kScreenColumns + column);
  if (names_.getByte(offset) == tile) return;
  static const QString kStepName = tr("Place Tile");
  Edit(kStepName, TableBit(TableKind::NameTable), [&] {
    names_.setTile(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), tile);
  });
}

void ScreenDocument::ShiftScreen(Direction direction) {
  static const QString kStepName = tr("Shift Screen");
  Edit(kStepName, TableBit(TableKind::NameTable), [&] {
    switch (direction) {
      case Direction::Up:
        names_.ShiftScreenUp();
        break;
      case Direction::Down:
        names_.ShiftScreenDown();
        break;
      case Direction::Left:
        names_.ShiftScreenLeft();
        break;
      case Direction::Right:
        names_.ShiftScreenRight();
        break;
    }
  });
}

void ScreenDocument::TransformTile(int tile,
                                   void (clsPatTable::*transform)(std::int16_t, std::int16_t),
                                   const QString& stepName) {
  Edit(stepName, TableBit(TableKind::PatternTable), [&] {
    (patterns_.*transform)(static_cast<std::int16_t>(tile & 15),
                           static_cast<std::int16_t>((tile & 255) / 16));
  });
}

void ScreenDocument::CopyTile(int fromTile, int toTile) {
  static const QString kStepName = tr("Copy Tile");
  Edit(kStepName, TableBit(TableKind::PatternTable), [&] {
    patterns_.CopyTile(static_cast<std::int16_t>(fromTile & 15),
                       static_cast<std::int16_t>((fromTile & 255) / 16),
                       static_cast<std::int16_t>(toTile & 15),
                       static_cast<std::int16_t>((toTile & 255) / 16));
  });
}

void ScreenDocument::SetAttributeByte(int block, std::uint8_t value) {
  if (static_cast<unsigned>(block) >= kAttributeTableBytes) return;
  if (attributes_.getAttByte(static_cast<std::int16_t>(block)) == value) return;
  static const QString kStepName = tr("Set Attribute");
  Edit(kStepName, TableBit(TableKind::AttributeTable),
       [&] { attributes_.setAttByte(static_cast<std::int16_t>(block), value); });
}

void ScreenDocument::SetPaletteEntry(int index, std::uint8_t value) {
  if (static_cast<unsigned>(index) >= kPaletteBytes) return;
  if (palette_.getPalette(static_cast<std::int16_t>(index)) == value) return;
  static const QString kStepName = tr("Set Palette Entry");
  Edit(kStepName, TableBit(TableKind::Palette),
       [&] { palette_.setPalette(static_cast<std::int16_t>(index), value); });
}

void ScreenDocument::BeginGesture(const QString& stepName) {
  if (gestureOpen_) EndGesture();
  gestureOpen_ = true;
  gestureName_ = stepName;
  gestureStart_ = Snapshot();
}

void ScreenDocument::SetPixel(int tile, int x, int y, int value) {
  const auto c = static_cast<std::int16_t>(tile & 15);
  const auto r = static_cast<std::int16_t>((tile & 255) / 16);
  if (patterns_.getPixelValue(c, r, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) ==
      (value & 3)) {
    return;
  }
  static const QString kStepName = tr("Draw Pixels");
  Edit(kStepName, TableBit(TableKind::PatternTable), [&] {
    patterns_.setPixelValue(c, r, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                            static_cast<std::int16_t>(value & 3));
  });
}

void ScreenDocument::EndGesture() {
  if (!gestureOpen_) return;
  gestureOpen_ = false;
  PushStep(gestureName_, gestureStart_, kAllTables, nullptr, nullptr);
}

void ScreenDocument::Undo() {
  if (gestureOpen_) return;
  history_.undo();
}

void ScreenDocument::Redo() {
  if (gestureOpen_) return;
  history_.redo();
}

void ScreenDocument::ApplyBindings(const std::array<FileBinding, kTableKinds>& bindings) {
  bindings_ = bindings;
  names_.setFilename(bindings_[0].path);
  patterns_.setFilename(bindings_[1].path);
  attributes_.setFilename(bindings_[2].path);
  palette_.setFilename(bindings_[3].path);
}

void ScreenDocument::SetSavedState(unsigned which) {
  const TableSnapshot now = Snapshot();
  if (which & TableBit(TableKind::NameTable)) saved_.names = now.names;
  if (which & TableBit(TableKind::PatternTable)) saved_.pixels = now.pixels;
  if (which & TableBit(TableKind::AttributeTable)) saved_.attributes = now.attributes;
  if (which & TableBit(TableKind::Palette)) saved_.palette = now.palette;
}

void ScreenDocument::UpdateModified() {
  modified_[0] = names_.bytes() != saved_.names;
  modified_[1] = patterns_.pixels() != saved_.pixels;
  modified_[2] = attributes_.bytes() != saved_.attributes;
  modified_[3] = palette_.bytes() != saved_.palette;
  const bool any = isModified();
  if (any != anyModified_) {
    anyModified_ = any;
    emit ModifiedChanged(any);
  }
}

bool ScreenDocument::isModified() const {
  return std::any_of(modified_.begin(), modified_.end(), [](bool m) { return m; });
}

std::string ScreenDocument::screenFile() const {
  const FileBinding& n = bindings_[0];
  const FileBinding& a = bindings_[2];
  if (n.screenFile && a.screenFile && n.path == a.path && !n.path.empty()) return n.path;
  return {};
}

namespace {

// Reads one table's bytes from a file into a copy of the tables.
raw_file::Result ReadTable(TableKind kind, const std::string& path, std::uint64_t offset,
                           TableSnapshot& s) {
  switch (kind) {
    case TableKind::NameTable:
      return raw_file::ReadAt(path, offset, s.names.data(), s.names.size());
    case TableKind::AttributeTable:
      return raw_file::ReadAt(path, offset, s.attributes.data(), s.attributes.size());
    case TableKind::Palette:
      return raw_file::ReadAt(path, offset, s.palette.data(), s.palette.size());
    case TableKind::PatternTable: {
      std::array<std::uint8_t, kPatternTableBytes> chr{};
      raw_file::Result r = raw_file::ReadAt(path, offset, chr.data(), chr.size());
      if (!r) return r;
      clsPatTable decoded;
      decoded.setChrBytes(chr);
      s.pixels = decoded.pixels();
      return r;
    }
  }
  return {};
}

QString LoadStepName(TableKind kind) {
  switch (kind) {
    case TableKind::NameTable:
      return ScreenDocument::tr("Load Name Table");
    case TableKind::PatternTable:
      return ScreenDocument::tr("Load Pattern Table");
    case TableKind::AttributeTable:
      return ScreenDocument::tr("Load Attribute Table");
    case TableKind::Palette:
      return ScreenDocument::tr("Load Palette");
  }
  return {};
}

}  // namespace

// Puts the bytes that `which` names from next into the tables and binds them
// as bindings say, as one step; the tables then count as saved.
void ScreenDocument::LoadStep(const QString& stepName, const TableSnapshot& next, unsigned which,
                              const std::array<FileBinding, kTableKinds>& bindings) {
  const TableSnapshot before = Snapshot();
  const TableSnapshot savedBefore = saved_;
  const auto bindingsBefore = bindings_;
  Restore(next, which);
  ApplyBindings(bindings);
  SetSavedState(which);
  PushStep(stepName, before, which, &bindingsBefore, &savedBefore);
  UpdateModified();
  DocumentChange change;
  change.tables = which;
  for (int k = 0; k < kTableKinds; ++k) {
    if (bindings_[k] != bindingsBefore[k]) change.bindings |= 1u << k;
  }
  Emit(std::move(change));
}

raw_file::Result ScreenDocument::Load(TableKind kind, const std::string& path, const QString& label) {
  TableSnapshot next = Snapshot();
  raw_file::Result r = ReadTable(kind, path, 0, next);
  if (!r) return r;
  auto bindings = bindings_;
  bindings[static_cast<int>(kind)] = FileBinding{path, 0, label, false};
  LoadStep(LoadStepName(kind), next, TableBit(kind), bindings);
  return r;
}

raw_file::Result ScreenDocument::LoadScreen(const std::string& path, const QString& label) {
  std::array<std::uint8_t, kNameTableBytes + kAttributeTableBytes> bytes{};
  raw_file::Result r = raw_file::ReadAt(path, 0, bytes.data(), bytes.size());
  if (!r) return r;
  TableSnapshot next = Snapshot();
  std::copy(bytes.begin(), bytes.begin() + kNameTableBytes, next.names.begin());
  std::copy(bytes.begin() + kNameTableBytes, bytes.end(), next.attributes.begin());
  auto bindings = bindings_;
  bindings[0] = FileBinding{path, 0, label, true};
  bindings[2] = FileBinding{path, kNameTableBytes, label, true};
  LoadStep(tr("Load Screen"), next,
           TableBit(TableKind::NameTable) | TableBit(TableKind::AttributeTable), bindings);
  return r;
}

raw_file::Result ScreenDocument::LoadChrBank(const std::string& path, int bank,
                                             const QString& label) {
  TableSnapshot next = Snapshot();
  const std::uint64_t offset = static_cast<std::uint64_t>(bank) * kPatternTableBytes;
  raw_file::Result r = ReadTable(TableKind::PatternTable, path, offset, next);
  if (!r) return r;
  auto bindings = bindings_;
  bindings[1] = FileBinding{path, offset, label, false};
  LoadStep(LoadStepName(TableKind::PatternTable), next, TableBit(TableKind::PatternTable), bindings);
  return r;
}

raw_file::Result ScreenDocument::ReloadFromDisk(unsigned which) {
  TableSnapshot next = Snapshot();
  for (int k = 0; k < kTableKinds; ++k) {
    if (!(which & (1u << k))) continue;
    const FileBinding& b = bindings_[k];
    if (b.path.empty()) continue;
    raw_file::Result r = ReadTable(static_cast<TableKind>(k), b.path, b.offset, next);
    if (!r) return r;
  }
  LoadStep(tr("Reload from Disk"), next, which, bindings_);
  return {};
}

void ScreenDocument::ReplaceTables(const TableSnapshot& tables, unsigned which,
                                   const QString& stepName) {
  Edit(stepName, which, [&] { Restore(tables, which); });
}

raw_file::Result ScreenDocument::Write(const std::string& path, unsigned which) {
  std::vector<raw_file::Piece> pieces;
  const auto chr = patterns_.chrBytes();
  for (int k = 0; k < kTableKinds; ++k) {
    if (!(which & (1u << k))) continue;
    const std::uint64_t offset = bindings_[k].path == path ? bindings_[k].offset : 0;
    switch (static_cast<TableKind>(k)) {
      case TableKind::NameTable:
        pieces.push_back({offset, names_.bytes().data(), kNameTableBytes});
        break;
      case TableKind::PatternTable:
        pieces.push_back({offset, chr.data(), kPatternTableBytes});
        break;
      case TableKind::AttributeTable:
        pieces.push_back({offset, attributes_.bytes().data(), kAttributeTableBytes});
        break;
      case TableKind::Palette:
        pieces.push_back({offset, palette_.bytes().data(), kPaletteBytes});
        break;
    }
  }
  raw_file::Result r = raw_file::WritePieces(path, pieces);
  if (r) emit Wrote(QString::fromStdString(path));
  return r;
}

raw_file::Result ScreenDocument::Save(TableKind kind) {
  const FileBinding& b = binding(kind);
  if (b.path.empty()) return {false, "no file"};
  raw_file::Result r = Write(b.path, TableBit(kind));
  if (r) {
    SetSavedState(TableBit(kind));
    UpdateModified();
  }
  return r;
}

raw_file::Result ScreenDocument::SaveScreen() {
  const std::string path = screenFile();
  if (path.empty()) return {false, "no screen file"};
  const unsigned which = TableBit(TableKind::NameTable) | TableBit(TableKind::AttributeTable);
  raw_file::Result r = Write(path, which);
  if (r) {
    SetSavedState(which);
    UpdateModified();
  }
  return r;
}

raw_file::Result ScreenDocument::SaveAs(TableKind kind, const std::string& path, const QString& label) {
  const auto previous = bindings_;
  auto bindings = bindings_;
  bindings[static_cast<int>(kind)] = FileBinding{path, 0, label, false};
  ApplyBindings(bindings);
  raw_file::Result r = Write(path, TableBit(kind));
  if (!r) {
    ApplyBindings(previous);
    return r;
  }
  SetSavedState(TableBit(kind));
  UpdateModified();
  DocumentChange change;
  change.bindings = TableBit(kind);
  Emit(std::move(change));
  return r;
}

raw_file::Result ScreenDocument::SaveScreenAs(const std::string& path, const QString& label) {
  const auto previous = bindings_;
  auto bindings = bindings_;
  bindings[0] = FileBinding{path, 0, label, true};
  bindings[2] = FileBinding{path, kNameTableBytes, label, true};
  ApplyBindings(bindings);
  const unsigned which = TableBit(TableKind::NameTable) | TableBit(TableKind::AttributeTable);
  raw_file::Result r = Write(path, which);
  if (!r) {
    ApplyBindings(previous);
    return r;
  }
  SetSavedState(which);
  UpdateModified();
  DocumentChange change;
  change.bindings = which;
  Emit(std::move(change));
  return r;
}
