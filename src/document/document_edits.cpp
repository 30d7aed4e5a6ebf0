// The edits of tables: each one step of the history (none when it changes
// no byte), or part of the open gesture; and undo and redo.
#include <algorithm>
#include <array>

#include "document/document_steps.h"

using document_diff::AppendDiff;
using document_diff::CellsOfQuadrants;
using document_diff::PixelOffset;

// The cells of every screen but the current one followed their tiles: each
// screen is told on its own, as its views redraw it.
void ScreenDocument::EmitOtherScreensNames() {
  for (int s = 0; s < scene_.screenCount(); ++s) {
    if (s == current_) continue;
    DocumentChange other;
    other.tables = TableBit(TableKind::NameTable);
    other.screen = s;
    other.cells = ScreenCellRect();
    Emit(other);
  }
}

void ScreenDocument::TouchInGesture(const Region& r) {
  if (gestureBefore_.find(r) != gestureBefore_.end()) return;
  std::vector<std::uint8_t> before = RegionBytes(r);
  // Bytes the gesture changed one by one before this are put back as they were.
  if (const auto it = gestureBytes_.find(r); it != gestureBytes_.end()) {
    for (const auto& [offset, old] : it->second) before[offset] = old;
    gestureBytes_.erase(it);
  }
  gestureBefore_.emplace(r, std::move(before));
}

template <typename Change>
bool ScreenDocument::Edit(const QString& stepName, const std::vector<Region>& regions, Change change,
                          DocumentChange what) {
  if (gestureOpen_) {
    for (const Region& r : regions) TouchInGesture(r);
    change();
    UpdateModified(regions);
    Emit(what);
    return true;
  }
  std::vector<std::vector<std::uint8_t>> before;
  before.reserve(regions.size());
  for (const Region& r : regions) before.push_back(RegionBytes(r));
  change();
  Diff diff;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    AppendDiff(diff, regions[i].kind, regions[i].screen, before[i], RegionBytes(regions[i]));
  }
  if (diff.empty()) return false;
  const History::Pushed pushed = history_.push(new TableStep(*this, stepName, std::move(diff), {}));
  UpdateModified(regions);
  Emit(what);
  return pushed.pushed;
}

bool ScreenDocument::EditRegions(const QString& stepName, const std::vector<Region>& regions,
                                 const std::function<void()>& change, const DocumentChange& what) {
  return Edit(stepName, regions, change, what);
}

void ScreenDocument::EditByte(const QString& stepName, const Region& r, std::size_t offset,
                              std::uint8_t value, DocumentChange what) {
  const std::uint8_t old = PeekRegion(r, offset);
  if (old == value) return;
  if (gestureOpen_) {
    // A stroke keeps each changed byte's first value, not a copy of the table.
    if (gestureBefore_.find(r) == gestureBefore_.end()) gestureBytes_[r].emplace(offset, old);
  } else {
    history_.push(new TableStep(*this, stepName, r, offset, old, value));
  }
  PokeRegion(r, offset, value);
  UpdateModified({r});
  Emit(what);
}

void ScreenDocument::PlaceTile(int column, int row, std::uint8_t tile) {
  PlaceTileOn(current_, column, row, tile);
}

void ScreenDocument::PlaceTileOn(int screen, int column, int row, std::uint8_t tile) {
  if (!scene_.hasScreen(screen) || static_cast<unsigned>(column) >= kScreenColumns ||
      static_cast<unsigned>(row) >= kScreenRows) {
    return;
  }
  static const QString kStepName = tr("Place Tile");
  DocumentChange what;
  what.tables = TableBit(TableKind::NameTable);
  what.screen = screen;
  what.cells = {column, row, 1, 1};
  EditByte(kStepName, {TableKind::NameTable, screen},
           static_cast<std::size_t>(row * kScreenColumns + column), tile, what);
}

// Shifts the screen's names and tells the views; the history's part is the caller's.
void ScreenDocument::ShiftNames(int screen, Direction direction) {
  clsNameTable& names = scene_.screens[static_cast<std::size_t>(screen)].names;
  switch (direction) {
    case Direction::Up:
      names.ShiftScreenUp();
      break;
    case Direction::Down:
      names.ShiftScreenDown();
      break;
    case Direction::Left:
      names.ShiftScreenLeft();
      break;
    case Direction::Right:
      names.ShiftScreenRight();
      break;
  }
  const Region r{TableKind::NameTable, screen};
  UpdateModified({r});
  DocumentChange what;
  what.tables = TableBit(TableKind::NameTable);
  what.screen = screen;
  what.cells = ScreenCellRect();
  Emit(what);
}

void ScreenDocument::ShiftScreen(Direction direction) {
  static const QString kStepName = tr("Shift Screen");
  const Region r{TableKind::NameTable, current_};
  const std::array<std::uint8_t, kNameTableBytes> before = names().bytes();
  if (gestureOpen_) TouchInGesture(r);
  ShiftNames(current_, direction);
  // A screen that looks the same shifted (all one tile) changed nothing.
  if (names().bytes() == before || gestureOpen_) return;
  history_.push(new ShiftStep(*this, kStepName, current_, direction));
}

namespace {
DocumentChange TileChange(int tile) {
  DocumentChange what;
  what.tables = TableBit(TableKind::PatternTable);
  what.firstTile = what.lastTile = tile & 255;
  return what;
}
}  // namespace

void ScreenDocument::TransformTile(int tile,
                                   void (clsPatTable::*transform)(std::int16_t, std::int16_t),
                                   const QString& stepName) {
  Edit(stepName, {{TableKind::PatternTable, 0}}, [&] {
    (scene_.patterns.*transform)(static_cast<std::int16_t>(tile & 15),
                                 static_cast<std::int16_t>((tile & 255) / 16));
  }, TileChange(tile));
}

void ScreenDocument::CopyTile(int fromTile, int toTile) {
  static const QString kStepName = tr("Copy Tile");
  Edit(kStepName, {{TableKind::PatternTable, 0}}, [&] {
    scene_.patterns.CopyTile(static_cast<std::int16_t>(fromTile & 15),
                             static_cast<std::int16_t>((fromTile & 255) / 16),
                             static_cast<std::int16_t>(toTile & 15),
                             static_cast<std::int16_t>((toTile & 255) / 16));
  }, TileChange(toTile));
}

void ScreenDocument::PasteTilePatterns(int firstTile, int columns,
                                       const std::vector<TilePattern>& patterns) {
  if (static_cast<unsigned>(firstTile) > 255 || columns <= 0 || patterns.empty()) return;
  static const QString kStepName = tr("Paste Tiles");
  const int left = firstTile % 16;
  const int top = firstTile / 16;
  DocumentChange what;
  what.tables = TableBit(TableKind::PatternTable);
  what.firstTile = 256;
  what.lastTile = -1;
  auto chr = scene_.patterns.chrBytes();
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const int c = left + static_cast<int>(i) % columns;
    const int r = top + static_cast<int>(i) / columns;
    if (c > 15 || r > 15) continue;
    const int tile = 16 * r + c;
    std::copy(patterns[i].begin(), patterns[i].end(), chr.begin() + 16 * tile);
    what.firstTile = std::min(what.firstTile, tile);
    what.lastTile = std::max(what.lastTile, tile);
  }
  Edit(kStepName, {{TableKind::PatternTable, 0}}, [&] { scene_.patterns.setChrBytes(chr); }, what);
}

void ScreenDocument::SetAttributeByte(int block, std::uint8_t value) { SetAttributeByteOn(current_, block, value); }

void ScreenDocument::SetAttributeByteOn(int screen, int block, std::uint8_t value) {
  if (!scene_.hasScreen(screen) || static_cast<unsigned>(block) >= kAttributeTableBytes) return;
  static const QString kStepName = tr("Set Attribute");
  DocumentChange what;
  what.tables = TableBit(TableKind::AttributeTable);
  what.screen = screen;
  const Region region{TableKind::AttributeTable, screen};
  what.cells = CellsOfQuadrants(static_cast<std::size_t>(block), PeekRegion(region, static_cast<std::size_t>(block)), value);
  EditByte(kStepName, region, static_cast<std::size_t>(block), value, what);
}

void ScreenDocument::SetPaletteEntry(int index, std::uint8_t value) {
  if (static_cast<unsigned>(index) >= kPaletteBytes) return;
  static const QString kStepName = tr("Set Palette Entry");
  DocumentChange what;
  what.tables = TableBit(TableKind::Palette);
  EditByte(kStepName, {TableKind::Palette, 0}, static_cast<std::size_t>(index), value, what);
}

// The metatiles follow their tiles in the same step: undoing a clean-up
// must not leave the set pointing at tiles that moved back.
CleanupResult ScreenDocument::CleanUpTiles(TileCleanup what) {
  if (gestureOpen_) EndGesture();
  std::vector<Region> regions = {{TableKind::PatternTable, 0}};
  for (int s = 0; s < scene_.screenCount(); ++s) regions.push_back({TableKind::NameTable, s});
  static const QString kNames[] = {tr("Remove Duplicates"), tr("Remove Unused"), tr("Pack Tiles")};
  const QString& stepName = kNames[static_cast<int>(what)];
  std::vector<std::vector<std::uint8_t>> before;
  before.reserve(regions.size());
  for (const Region& r : regions) before.push_back(RegionBytes(r));
  const MetatileSet metatilesBefore = scene_.metatiles;
  CleanupResult result;
  switch (what) {
    case TileCleanup::RemoveDuplicates:
      result = RemoveDuplicateTiles(scene_);
      break;
    case TileCleanup::RemoveUnused:
      result = RemoveUnusedTiles(scene_);
      break;
    case TileCleanup::Pack:
      result = PackTiles(scene_);
      break;
  }
  Diff diff;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    AppendDiff(diff, regions[i].kind, regions[i].screen, before[i], RegionBytes(regions[i]));
  }
  const bool setChanged = scene_.metatiles != metatilesBefore;
  if (diff.empty() && !setChanged) return result;
  std::unique_ptr<HistoryStep> tables;
  if (!diff.empty()) tables = std::make_unique<TableStep>(*this, stepName, std::move(diff), std::vector<BindingChange>{});
  if (setChanged) {
    PushWithMetatiles(stepName, std::move(tables), metatilesBefore);
  } else {
    history_.push(tables.release());
  }
  UpdateModified(regions);
  if (setChanged) UpdateProjectModified();
  DocumentChange change;
  change.tables = TableBit(TableKind::PatternTable) | TableBit(TableKind::NameTable);
  change.firstTile = 0;
  change.lastTile = 255;
  change.screen = current_;
  change.cells = ScreenCellRect();
  change.metatiles = setChanged;
  Emit(change);
  EmitOtherScreensNames();
  return result;
}

// Every screen a map rectangle touches, as the regions of its names and attributes.
std::vector<ScreenDocument::Region> ScreenDocument::RegionsUnder(const MapRect& rect) const {
  std::vector<Region> regions;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    const MapRect cells = ScreenCells(scene_, s);
    if (rect.x >= cells.x + cells.w || rect.y >= cells.y + cells.h || rect.x + rect.w <= cells.x ||
        rect.y + rect.h <= cells.y) {
      continue;
    }
    regions.push_back({TableKind::NameTable, s});
    regions.push_back({TableKind::AttributeTable, s});
  }
  return regions;
}

void ScreenDocument::EditCells(const QString& stepName, const MapRect& rect,
                               const std::function<void()>& change) {
  const std::vector<Region> regions = RegionsUnder(rect);
  if (regions.empty()) return;
  // Each screen the rectangle touches is told, the current one first.
  DocumentChange what;
  what.tables = kScreenTables;
  what.screen = current_;
  what.cells = ScreenCellRect();
  if (!Edit(stepName, regions, change, what)) return;
  for (std::size_t i = 0; i < regions.size(); i += 2) {
    if (regions[i].screen == current_) continue;
    DocumentChange other = what;
    other.screen = regions[i].screen;
    Emit(other);
  }
}

void ScreenDocument::PasteBlock(int x, int y, const CellBlock& block) {
  static const QString kStepName = tr("Paste");
  EditCells(kStepName, {x, y, block.w, block.h}, [&] { PutBlock(scene_, x, y, block); });
}

void ScreenDocument::FillCellRect(const MapRect& rect, std::uint8_t tile, const QString& stepName) {
  EditCells(stepName, rect, [&] { FillRect(scene_, rect, tile); });
}

void ScreenDocument::FillCellsOn(int screen, int column, int row, std::uint8_t tile, bool acrossMap) {
  if (!scene_.hasScreen(screen)) return;
  static const QString kStepName = tr("Fill");
  std::vector<Region> regions;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    if (acrossMap || s == screen) regions.push_back({TableKind::NameTable, s});
  }
  std::vector<std::array<std::uint8_t, kNameTableBytes>> before;
  for (const Region& r : regions) before.push_back(scene_.screens[static_cast<std::size_t>(r.screen)].names.bytes());
  DocumentChange what;
  what.tables = TableBit(TableKind::NameTable);
  what.screen = screen;
  what.cells = ScreenCellRect();
  Edit(kStepName, regions, [&] { FillCells(scene_, screen, column, row, tile, acrossMap); }, what);
  // The other screens the fill reached are told too.
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const int s = regions[i].screen;
    if (s == screen || scene_.screens[static_cast<std::size_t>(s)].names.bytes() == before[i]) continue;
    DocumentChange other = what;
    other.screen = s;
    Emit(other);
  }
}

void ScreenDocument::FillTile(int tile, int x, int y, int value) {
  static const QString kStepName = tr("Fill");
  Edit(kStepName, {{TableKind::PatternTable, 0}}, [&] { FillTilePixels(scene_.patterns, tile, x, y, value); },
       TileChange(tile));
}

void ScreenDocument::BeginGesture(const QString& stepName) {
  if (gestureOpen_) EndGesture();
  gestureOpen_ = true;
  gestureName_ = stepName;
  gestureBefore_.clear();
  gestureBytes_.clear();
}

void ScreenDocument::SetPixel(int tile, int x, int y, int value) {
  if (static_cast<unsigned>(x) >= 8 || static_cast<unsigned>(y) >= 8) return;
  static const QString kStepName = tr("Draw Pixels");
  EditByte(kStepName, {TableKind::PatternTable, 0}, PixelOffset(tile, x, y),
           static_cast<std::uint8_t>(value & 3), TileChange(tile));
}

void ScreenDocument::SetPixels(int tile, const std::vector<std::pair<int, int>>& pixels, int value) {
  static const QString kStepName = tr("Draw Pixels");
  const bool own = !gestureOpen_;
  if (own) BeginGesture(kStepName);
  const Region r{TableKind::PatternTable, 0};
  const auto v = static_cast<std::uint8_t>(value & 3);
  bool changed = false;
  for (const auto& [x, y] : pixels) {
    if (static_cast<unsigned>(x) >= 8 || static_cast<unsigned>(y) >= 8) continue;
    const std::size_t offset = PixelOffset(tile, x, y);
    const std::uint8_t old = PeekRegion(r, offset);
    if (old == v) continue;
    if (gestureBefore_.find(r) == gestureBefore_.end()) gestureBytes_[r].emplace(offset, old);
    PokeRegion(r, offset, v);
    changed = true;
  }
  if (changed) {
    UpdateModified({r});
    Emit(TileChange(tile));
  }
  if (own) EndGesture();
}

// The stroke's step holds the bytes it changed, found once at its end.
std::vector<std::uint8_t> ScreenDocument::TakeGestureDiff() {
  gestureOpen_ = false;
  Diff diff;
  for (const auto& [r, before] : gestureBefore_) AppendDiff(diff, r.kind, r.screen, before, RegionBytes(r));
  for (const auto& [r, bytes] : gestureBytes_) AppendBytes(diff, r, bytes);
  gestureBefore_.clear();
  gestureBytes_.clear();
  return diff;
}

void ScreenDocument::EndGesture() {
  if (!gestureOpen_) return;
  Diff diff = TakeGestureDiff();
  if (!diff.empty()) history_.push(new TableStep(*this, gestureName_, std::move(diff), {}));
}

// The step the gesture would have been, undone before it is ever pushed: the
// views hear of exactly the bytes that go back.
void ScreenDocument::CancelGesture() {
  if (!gestureOpen_) return;
  Diff diff = TakeGestureDiff();
  if (!diff.empty()) TableStep(*this, gestureName_, std::move(diff), {}).undo();
}

void ScreenDocument::Undo() {
  if (gestureOpen_) return;
  if (spriteGesture_) EndSpriteGesture();
  EndObjectDrag();
  history_.undo();
}

void ScreenDocument::Redo() {
  if (gestureOpen_) return;
  if (spriteGesture_) EndSpriteGesture();
  EndObjectDrag();
  history_.redo();
}

void ScreenDocument::ReplaceTables(const ScreenBytes& tables, unsigned which, const QString& stepName) {
  std::vector<Region> regions;
  DocumentChange what;
  what.tables = which & kAllTables;
  for (int k = 0; k < kTableKinds; ++k) {
    if (which & (1u << k)) regions.push_back(RegionOf(static_cast<TableKind>(k)));
  }
  if (which & kScreenTables) {
    what.screen = current_;
    what.cells = ScreenCellRect();
  }
  if (which & TableBit(TableKind::PatternTable)) {
    what.firstTile = 0;
    what.lastTile = 255;
  }
  Edit(stepName, regions, [&] {
    SceneScreen& screen = scene_.screens[static_cast<std::size_t>(current_)];
    if (which & TableBit(TableKind::NameTable)) screen.names.setBytes(tables.names);
    if (which & TableBit(TableKind::AttributeTable)) screen.attributes.setBytes(tables.attributes);
    if (which & TableBit(TableKind::PatternTable)) scene_.patterns.setChrBytes(tables.chr);
    if (which & TableBit(TableKind::Palette)) scene_.palette.setBytes(tables.palette);
  }, what);
}

