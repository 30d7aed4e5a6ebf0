#include "document/screen_document.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/screen_files.h"

DocumentChange DocumentChange::Everything(int screen) {
  DocumentChange change;
  change.tables = kAllTables | TableBit(TableKind::SpritePatternTable);
  change.bindings = change.tables;
  change.screen = screen;
  change.cells = CellRect::Whole();
  change.firstTile = 0;
  change.lastTile = 255;
  change.look = true;
  change.mapSize = true;
  change.currentScreen = true;
  change.selectedTile = true;
  change.paletteSet = true;
  change.project = true;
  change.metatiles = true;
  change.sprites = true;
  return change;
}

CellRect CellRect::united(const CellRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  const int left = std::min(x, o.x);
  const int top = std::min(y, o.y);
  const int right = std::max(x + w, o.x + o.w);
  const int bottom = std::max(y + h, o.y + o.h);
  return {left, top, right - left, bottom - top};
}

namespace {

constexpr std::size_t kPixelBytes = 16 * 16 * 8 * 8;

// The tile a decoded pixel belongs to; the pixel grid runs tile row fastest,
// then tile column, pixel row, pixel column.
int TileOfPixel(std::size_t index) {
  const int tiley = static_cast<int>(index % 16);
  const int tilex = static_cast<int>((index / 16) % 16);
  return 16 * tiley + tilex;
}

std::size_t PixelOffset(int tile, int x, int y) {
  const int tilex = tile & 15;
  const int tiley = (tile & 255) / 16;
  return static_cast<std::size_t>(tiley + 16 * tilex + 256 * y + 2048 * x);
}

// The cells a run of name-table bytes covers.
CellRect CellsOfNames(std::size_t first, std::size_t last) {
  const int row0 = static_cast<int>(first / kScreenColumns);
  const int row1 = static_cast<int>(last / kScreenColumns);
  if (row0 == row1) {
    const int col0 = static_cast<int>(first % kScreenColumns);
    return {col0, row0, static_cast<int>(last - first) + 1, 1};
  }
  return {0, row0, kScreenColumns, row1 - row0 + 1};
}

// The cells whose colours a run of attribute bytes sets.
CellRect CellsOfBlocks(std::size_t first, std::size_t last) {
  CellRect cells;
  for (std::size_t b = first; b <= last; ++b) {
    const int x = static_cast<int>(b % 8) * 4;
    const int y = static_cast<int>(b / 8) * 4;
    cells = cells.united({x, y, 4, std::min(4, kScreenRows - y)});
  }
  return cells;
}

// Adds a run of changed bytes of a table to a change.
void Describe(TableKind kind, int screen, std::size_t offset, std::size_t length,
              DocumentChange& change) {
  if (length == 0) return;
  change.tables |= TableBit(kind);
  const std::size_t last = offset + length - 1;
  switch (kind) {
    case TableKind::NameTable:
      change.screen = screen;
      change.cells = change.cells.united(CellsOfNames(offset, last));
      break;
    case TableKind::AttributeTable:
      change.screen = screen;
      change.cells = change.cells.united(CellsOfBlocks(offset, last));
      break;
    case TableKind::PatternTable: {
      int lo = change.hasTiles() ? change.firstTile : 255;
      int hi = change.hasTiles() ? change.lastTile : 0;
      if (length >= 256) {
        lo = 0;
        hi = 255;
      } else {
        for (std::size_t i = offset; i <= last; ++i) {
          lo = std::min(lo, TileOfPixel(i));
          hi = std::max(hi, TileOfPixel(i));
        }
      }
      change.firstTile = lo;
      change.lastTile = hi;
      break;
    }
    case TableKind::Palette:
    case TableKind::SpritePatternTable:
      break;
  }
}

// The changed bytes of a step, packed: for each run of changed bytes, its
// table kind (1 byte), screen (1), offset (2), length (2), the old bytes,
// then the new ones.
using Diff = std::vector<std::uint8_t>;
constexpr std::size_t kRunHeader = 6;

void AppendDiff(Diff& diff, TableKind kind, int screen, const std::vector<std::uint8_t>& a,
                const std::vector<std::uint8_t>& b) {
  const std::size_t size = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), size) == 0) return;
  std::size_t i = 0;
  while (i < size) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    // Short equal stretches inside a run cost less than a new run header.
    std::size_t end = i + 1;
    std::size_t lastDiff = i;
    while (end < size && end - lastDiff <= kRunHeader) {
      if (a[end] != b[end]) lastDiff = end;
      ++end;
    }
    end = lastDiff + 1;
    const std::size_t length = end - i;
    diff.push_back(static_cast<std::uint8_t>(kind));
    diff.push_back(static_cast<std::uint8_t>(screen));
    diff.push_back(static_cast<std::uint8_t>(i & 0xFF));
    diff.push_back(static_cast<std::uint8_t>(i >> 8));
    diff.push_back(static_cast<std::uint8_t>(length & 0xFF));
    diff.push_back(static_cast<std::uint8_t>(length >> 8));
    diff.insert(diff.end(), a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(end));
    diff.insert(diff.end(), b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
}

struct Run {
  TableKind kind;
  int screen;
  std::size_t offset;
  std::size_t length;
  const std::uint8_t* before;
  const std::uint8_t* after;
};

template <typename Visit>
void ForEachRun(const Diff& diff, Visit visit) {
  std::size_t p = 0;
  while (p + kRunHeader <= diff.size()) {
    Run run;
    run.kind = static_cast<TableKind>(diff[p]);
    run.screen = diff[p + 1];
    run.offset = diff[p + 2] | (static_cast<std::size_t>(diff[p + 3]) << 8);
    run.length = diff[p + 4] | (static_cast<std::size_t>(diff[p + 5]) << 8);
    run.before = diff.data() + p + kRunHeader;
    run.after = run.before + run.length;
    visit(run);
    p += kRunHeader + 2 * run.length;
  }
}

// Adds c to the list of changes, one change for each screen.
void Merge(std::vector<DocumentChange>& changes, const DocumentChange& c) {
  for (DocumentChange& d : changes) {
    if (d.screen == c.screen || c.screen < 0 || d.screen < 0) {
      d.tables |= c.tables;
      d.bindings |= c.bindings;
      if (d.screen < 0) d.screen = c.screen;
      d.cells = d.cells.united(c.cells);
      if (c.hasTiles()) {
        d.firstTile = d.hasTiles() ? std::min(d.firstTile, c.firstTile) : c.firstTile;
        d.lastTile = std::max(d.lastTile, c.lastTile);
      }
      return;
    }
  }
  changes.push_back(c);
}

const std::vector<std::uint8_t>& Zeros() {
  static const std::vector<std::uint8_t> zeros(kPixelBytes, 0);
  return zeros;
}

}  // namespace

bool ScreenDocument::DiskKey::operator<(const DiskKey& o) const {
  if (path != o.path) return path < o.path;
  if (offset != o.offset) return offset < o.offset;
  return kind < o.kind;
}

// One step of the history: the bytes it changed and, for a load, the
// bindings before and after it.
class TableStep : public HistoryStep {
 public:
  using Region = ScreenDocument::Region;
  using BindingChange = ScreenDocument::BindingChange;

  // The commonest step: one byte of one table.
  TableStep(ScreenDocument& doc, const QString& name, const Region& r, std::size_t offset,
            std::uint8_t before, std::uint8_t after)
      : HistoryStep(name), doc_(&doc) {
    inline_[0] = static_cast<std::uint8_t>(r.kind);
    inline_[1] = static_cast<std::uint8_t>(r.screen);
    inline_[2] = static_cast<std::uint8_t>(offset & 0xFF);
    inline_[3] = static_cast<std::uint8_t>(offset >> 8);
    inline_[4] = before;
    inline_[5] = after;
    state_ = kInline;
  }

  using MapSide = ScreenDocument::MapSide;
  // A new map, and with it (when diff isn't empty) changes of the shared tables.
  TableStep(ScreenDocument& doc, const QString& name, MapSide before, MapSide after, Diff diff = {})
      : HistoryStep(name), doc_(&doc), heavy_(std::make_unique<Heavy>()) {
    heavy_->map = std::make_unique<std::pair<MapSide, MapSide>>(std::move(before), std::move(after));
    diff.shrink_to_fit();
    heavy_->diff = std::move(diff);
  }

  TableStep(ScreenDocument& doc, const QString& name, Diff diff, std::vector<BindingChange> bindings)
      : HistoryStep(name), doc_(&doc), heavy_(std::make_unique<Heavy>()) {
    diff.shrink_to_fit();
    heavy_->diff = std::move(diff);
    heavy_->bindings = std::move(bindings);
  }

  void undo() override { Apply(false); }
  void redo() override { Apply(true); }

  // What the step holds, with a heap block's usual overhead for each block.
  std::size_t bytes() const override {
    constexpr std::size_t kBlock = 16;
    std::size_t total = sizeof(TableStep) + kBlock;
    if (!heavy_) return total;
    total += sizeof(Heavy) + kBlock + heavy_->diff.capacity() + kBlock;
    for (const BindingChange& b : heavy_->bindings) {
      total += sizeof(BindingChange) + b.before.path.capacity() + b.after.path.capacity() +
               b.before.label.capacity() + b.after.label.capacity();
    }
    if (heavy_->map) {
      total += sizeof(*heavy_->map) + kBlock;
      for (const MapSide* side : {&heavy_->map->first, &heavy_->map->second}) {
        total += (side->tables.capacity() * sizeof(side->tables[0]) + kBlock) +
                 (side->files.capacity() * sizeof(side->files[0]) + kBlock);
        for (const auto& t : side->tables) total += t.bytes.capacity() + kBlock;
        for (const auto& f : side->files) total += f.binding.path.capacity() + f.binding.label.capacity();
      }
    }
    return total;
  }

  // Points what the step binds to `from` at `to`, for the table that `at`
  // names on the side of the step nearer to the present (the after side when
  // walking back from it), and moves `at` to the far side. False when the
  // step made that table: steps further on knew another table at its place.
  bool Retarget(Region& at, const FileBinding& from, const FileBinding& to, bool backward) {
    if (!heavy_) return true;
    for (BindingChange& b : heavy_->bindings) {
      if (!(b.region == at)) continue;
      if (b.before == from) b.before = to;
      if (b.after == from) b.after = to;
    }
    if (!heavy_->map) return true;
    MapSide& near = backward ? heavy_->map->second : heavy_->map->first;
    MapSide& far = backward ? heavy_->map->first : heavy_->map->second;
    const auto rewrite = [&](MapSide& side) {
      for (auto& f : side.files) {
        if (f.region == at && f.binding == from) f.binding = to;
      }
    };
    rewrite(near);
    if (!IsPerScreen(at.kind)) return true;
    const int x = at.screen % near.width, y = at.screen / near.width;
    if (x >= far.width || y >= far.height) return false;
    at.screen = y * far.width + x;
    rewrite(far);
    return true;
  }

 private:
  void Apply(bool newSide) {
    ScreenDocument& doc = *doc_;
    std::vector<DocumentChange> changes;
    std::vector<Region> touched;
    if (heavy_ && heavy_->map) {
      doc.PutMap(newSide ? heavy_->map->second : heavy_->map->first);
      if (heavy_->diff.empty()) return;
    }
    if (state_ & kInline) {
      const Region r{static_cast<TableKind>(inline_[0]), inline_[1]};
      const std::size_t offset = inline_[2] | (static_cast<std::size_t>(inline_[3]) << 8);
      doc.PokeRegion(r, offset, newSide ? inline_[5] : inline_[4]);
      DocumentChange c;
      Describe(r.kind, r.screen, offset, 1, c);
      changes.push_back(c);
      touched.push_back(r);
    } else {
      std::map<Region, std::vector<std::uint8_t>> bytes;
      ForEachRun(heavy_->diff, [&](const Run& run) {
        const Region r{run.kind, run.screen};
        auto it = bytes.find(r);
        if (it == bytes.end()) it = bytes.emplace(r, doc.RegionBytes(r)).first;
        std::memcpy(it->second.data() + run.offset, newSide ? run.after : run.before, run.length);
        DocumentChange c;
        Describe(run.kind, run.screen, run.offset, run.length, c);
        Merge(changes, c);
      });
      for (const auto& [r, b] : bytes) {
        doc.SetRegionBytes(r, b);
        touched.push_back(r);
      }
      for (const BindingChange& b : heavy_->bindings) {
        doc.BindingOf(b.region) = newSide ? b.after : b.before;
        DocumentChange c;
        c.bindings = TableBit(b.region.kind);
        if (IsPerScreen(b.region.kind)) c.screen = b.region.screen;
        Merge(changes, c);
        touched.push_back(b.region);
      }
    }
    doc.UpdateModified(touched);
    if (heavy_ && !heavy_->bindings.empty()) doc.UpdateProjectModified();
    for (const DocumentChange& c : changes) doc.Emit(c);
  }

  // A history of many small steps (100,000 placed tiles) must stay small.
  // The edits name their steps with one shared text each, so no step holds
  // a copy of its name, and a one-byte change lives in the step itself,
  // which then takes 40 bytes beside what the history keeps for every step.
  static constexpr std::uint8_t kInline = 0x01;
  struct Heavy {
    Diff diff;
    std::vector<BindingChange> bindings;
    std::unique_ptr<std::pair<MapSide, MapSide>> map;  // a resize: the map before and after
  };
  ScreenDocument* doc_;
  std::unique_ptr<Heavy> heavy_;
  std::uint8_t inline_[6] = {};
  std::uint8_t state_ = 0;  // inline or not
};

// A shift of a screen's name table is a rotation: its undo is the opposite
// shift, so the step holds no bytes at all.
class ShiftStep : public HistoryStep {
 public:
  using Direction = ScreenDocument::Direction;
  ShiftStep(ScreenDocument& doc, const QString& name, int screen, Direction direction)
      : HistoryStep(name), doc_(&doc), screen_(screen), direction_(direction) {}
  void undo() override { doc_->ShiftNames(screen_, Opposite(direction_)); }
  void redo() override { doc_->ShiftNames(screen_, direction_); }
  std::size_t bytes() const override { return sizeof(ShiftStep) + 16; }

 private:
  static Direction Opposite(Direction d) {
    switch (d) {
      case Direction::Up:
        return Direction::Down;
      case Direction::Down:
        return Direction::Up;
      case Direction::Left:
        return Direction::Right;
      case Direction::Right:
        break;
    }
    return Direction::Left;
  }
  ScreenDocument* doc_;
  int screen_;
  Direction direction_;
};

ScreenDocument::ScreenDocument(QObject* parent) : QObject(parent) {
  qRegisterMetaType<DocumentChange>();
}

ScreenDocument::~ScreenDocument() = default;

// --- Regions: the tables as edits and steps see them.

std::pair<const std::uint8_t*, std::size_t> ScreenDocument::RegionData(const Region& r) const {
  const auto view = [](const auto& array) { return std::make_pair(array.data(), array.size()); };
  switch (r.kind) {
    case TableKind::NameTable:
      return view(scene_.screens[static_cast<std::size_t>(r.screen)].names.bytes());
    case TableKind::AttributeTable:
      return view(scene_.screens[static_cast<std::size_t>(r.screen)].attributes.bytes());
    case TableKind::PatternTable:
      return view(scene_.patterns.pixels());
    case TableKind::SpritePatternTable:
      return view(scene_.spritePatterns.pixels());
    case TableKind::Palette:
      break;
  }
  return view(scene_.palette.bytes());
}

std::vector<std::uint8_t> ScreenDocument::RegionBytes(const Region& r) const {
  const auto [bytes, size] = RegionData(r);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

void ScreenDocument::SetRegionBytes(const Region& r, const std::vector<std::uint8_t>& bytes) {
  const auto fill = [&bytes](auto array) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), array.size()), array.begin());
    return array;
  };
  switch (r.kind) {
    case TableKind::NameTable: {
      clsNameTable& t = scene_.screens[static_cast<std::size_t>(r.screen)].names;
      t.setBytes(fill(t.bytes()));
      return;
    }
    case TableKind::AttributeTable: {
      clsAttTable& t = scene_.screens[static_cast<std::size_t>(r.screen)].attributes;
      t.setBytes(fill(t.bytes()));
      return;
    }
    case TableKind::PatternTable:
      scene_.patterns.setPixels(fill(scene_.patterns.pixels()));
      return;
    case TableKind::SpritePatternTable:
      scene_.spritePatterns.setPixels(fill(scene_.spritePatterns.pixels()));
      return;
    case TableKind::Palette:
      scene_.palette.setBytes(fill(scene_.palette.bytes()));
      return;
  }
}

std::uint8_t ScreenDocument::PeekRegion(const Region& r, std::size_t offset) const {
  const auto i = static_cast<std::int16_t>(offset);
  switch (r.kind) {
    case TableKind::NameTable:
      return scene_.screens[static_cast<std::size_t>(r.screen)].names.getByte(i);
    case TableKind::AttributeTable:
      return scene_.screens[static_cast<std::size_t>(r.screen)].attributes.getAttByte(i);
    case TableKind::Palette:
      return scene_.palette.getPalette(i);
    case TableKind::PatternTable:
      return scene_.patterns.pixels()[offset];
    case TableKind::SpritePatternTable:
      break;
  }
  return scene_.spritePatterns.pixels()[offset];
}

// Runs of the bytes a gesture changed one by one: their first values, then
// what they hold now. Bytes set back to where they were are left out.
void ScreenDocument::AppendBytes(std::vector<std::uint8_t>& diff, const Region& r,
                                 const std::map<std::size_t, std::uint8_t>& old) const {
  std::vector<std::pair<std::size_t, std::uint8_t>> changed;
  for (const auto& [offset, value] : old) {
    if (PeekRegion(r, offset) != value) changed.emplace_back(offset, value);
  }
  std::size_t i = 0;
  while (i < changed.size()) {
    std::size_t end = i + 1;
    while (end < changed.size() && changed[end].first == changed[end - 1].first + 1) ++end;
    const std::size_t offset = changed[i].first;
    const std::size_t length = end - i;
    diff.push_back(static_cast<std::uint8_t>(r.kind));
    diff.push_back(static_cast<std::uint8_t>(r.screen));
    diff.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    diff.push_back(static_cast<std::uint8_t>(offset >> 8));
    diff.push_back(static_cast<std::uint8_t>(length & 0xFF));
    diff.push_back(static_cast<std::uint8_t>(length >> 8));
    for (std::size_t k = i; k < end; ++k) diff.push_back(changed[k].second);
    for (std::size_t k = i; k < end; ++k) diff.push_back(PeekRegion(r, changed[k].first));
    i = end;
  }
}

void ScreenDocument::PokeRegion(const Region& r, std::size_t offset, std::uint8_t value) {
  const auto i = static_cast<std::int16_t>(offset);
  switch (r.kind) {
    case TableKind::NameTable:
      scene_.screens[static_cast<std::size_t>(r.screen)].names.setByte(i, value);
      return;
    case TableKind::AttributeTable:
      scene_.screens[static_cast<std::size_t>(r.screen)].attributes.setAttByte(i, value);
      return;
    case TableKind::Palette:
      scene_.palette.setPalette(i, value);
      return;
    case TableKind::PatternTable:
    case TableKind::SpritePatternTable: {
      clsPatTable& t = r.kind == TableKind::PatternTable ? scene_.patterns : scene_.spritePatterns;
      const auto tiley = static_cast<std::int16_t>(offset % 16);
      const auto tilex = static_cast<std::int16_t>((offset / 16) % 16);
      const auto y = static_cast<std::int16_t>((offset / 256) % 8);
      const auto x = static_cast<std::int16_t>(offset / 2048);
      t.setPixelValue(tilex, tiley, x, y, value);
      return;
    }
  }
}

std::vector<std::uint8_t> ScreenDocument::FileBytes(const Region& r) const {
  return TableBytes(scene_, r.kind, r.screen);
}

std::vector<ScreenDocument::Region> ScreenDocument::AllRegions() const {
  std::vector<Region> all;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    all.push_back({TableKind::NameTable, s});
    all.push_back({TableKind::AttributeTable, s});
  }
  all.push_back({TableKind::PatternTable, 0});
  all.push_back({TableKind::Palette, 0});
  all.push_back({TableKind::SpritePatternTable, 0});
  return all;
}

// --- Unsaved state.

bool& ScreenDocument::ModifiedFlag(const Region& r) {
  switch (r.kind) {
    case TableKind::NameTable:
      return screenModified_[static_cast<std::size_t>(r.screen)][0];
    case TableKind::AttributeTable:
      return screenModified_[static_cast<std::size_t>(r.screen)][1];
    case TableKind::PatternTable:
      return sharedModified_[0];
    case TableKind::Palette:
      return sharedModified_[1];
    case TableKind::SpritePatternTable:
      break;
  }
  return sharedModified_[2];
}

bool ScreenDocument::ModifiedFlag(const Region& r) const {
  return const_cast<ScreenDocument*>(this)->ModifiedFlag(r);
}

void ScreenDocument::Remember(const Region& r) {
  const FileBinding& b = BindingOf(r);
  if (b.path.empty()) return;
  disk_[KeyOf(b, r.kind)] = RegionBytes(r);
  if (!unread_.empty()) unread_.erase({b.path, b.offset, r.kind});
}

void ScreenDocument::UpdateModified(const std::vector<Region>& regions) {
  for (const Region& r : regions) {
    const FileBinding& b = BindingOf(r);
    const std::vector<std::uint8_t>* expected = &Zeros();
    // A file that could not be read holds nothing this program knows of.
    bool unknown = false;
    if (!b.path.empty()) {
      const auto it = disk_.find(KeyOf(b, r.kind));
      if (it != disk_.end()) {
        expected = &it->second;
      } else {
        unknown = unread_.count({b.path, b.offset, r.kind}) != 0;
      }
    } else if (const std::vector<std::uint8_t>* kept = ProjectBytes(r.kind, r.screen)) {
      expected = kept;
    }
    const auto [now, size] = RegionData(r);
    const bool modified = unknown || std::memcmp(now, expected->data(), size) != 0;
    bool& flag = ModifiedFlag(r);
    if (flag != modified) {
      flag = modified;
      modifiedCount_ += modified ? 1 : -1;
    }
  }
  NoteModifiedCount();
}

void ScreenDocument::UpdateModifiedOf(const std::string& path) {
  std::vector<Region> bound;
  for (const Region& r : AllRegions()) {
    if (BindingOf(r).path == path) bound.push_back(r);
  }
  UpdateModified(bound);
}

void ScreenDocument::UpdateAllModified() { UpdateModified(AllRegions()); }

void ScreenDocument::NoteModifiedCount() {
  const bool any = isModified();
  if (any != anyModified_) {
    anyModified_ = any;
    emit ModifiedChanged(any);
  }
}

bool ScreenDocument::isModified(TableKind kind) const { return ModifiedFlag(RegionOf(kind)); }

QString ScreenDocument::label(TableKind kind) const {
  const FileBinding& b = binding(kind);
  return b.path.empty() ? QString::fromUtf8(TableCaption(kind)) : QString::fromStdString(b.label);
}

std::string ScreenDocument::screenFile() const {
  const FileBinding& n = binding(TableKind::NameTable);
  const FileBinding& a = binding(TableKind::AttributeTable);
  if (n.screenFile && a.screenFile && n.path == a.path && !n.path.empty()) return n.path;
  return {};
}

// --- Selections and looks.

void ScreenDocument::setCurrentScreen(int screen) {
  if (!scene_.hasScreen(screen) || screen == current_) return;
  if (gestureOpen_) EndGesture();
  current_ = screen;
  DocumentChange change;
  change.currentScreen = true;
  change.tables = kScreenTables;
  change.bindings = kScreenTables;
  change.screen = screen;
  change.cells = CellRect::Whole();
  Emit(change);
}

void ScreenDocument::setSelectedTile(int tile) {
  tile &= 255;
  if (tile == selectedTile_ && !metatileBrush_) return;
  selectedTile_ = tile;
  DocumentChange change;
  change.selectedTile = true;
  // Choosing a tile makes it the brush again.
  change.metatiles = metatileBrush_;
  metatileBrush_ = false;
  Emit(change);
}

void ScreenDocument::setPaletteSet(int set) {
  set &= 7;
  if (set == paletteSet_) return;
  paletteSet_ = set;
  DocumentChange change;
  change.paletteSet = true;
  Emit(change);
}

void ScreenDocument::setGreyscale(bool on) {
  if (look_.greyscale == on) return;
  look_.greyscale = on;
  scene_.nes.ppumask = static_cast<std::uint8_t>(on ? scene_.nes.ppumask | ppu_mask::kGreyscale
                                                    : scene_.nes.ppumask & ~ppu_mask::kGreyscale);
  DocumentChange change;
  change.look = true;
  Emit(change);
}

void ScreenDocument::setMasterColours(const MasterColours& colours) {
  if (scene_.master == colours) return;
  scene_.master = colours;
  DocumentChange change;
  change.look = true;
  Emit(change);
}

// --- Edits.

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
  history_.push(new TableStep(*this, stepName, std::move(diff), {}));
  UpdateModified(regions);
  Emit(what);
  return true;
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

ScreenDocument::MapSide ScreenDocument::SideOf(int w, int h, const std::vector<bool>& overwritten) const {
  MapSide side;
  side.width = scene_.width;
  side.height = scene_.height;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    const bool only = s % scene_.width >= w || s / scene_.width >= h;
    const bool over = static_cast<std::size_t>(s) < overwritten.size() && overwritten[static_cast<std::size_t>(s)];
    for (TableKind kind : {TableKind::NameTable, TableKind::AttributeTable}) {
      const Region r{kind, s};
      if (only) side.files.push_back({r, BindingOf(r)});
      if (!only && !over) continue;
      std::vector<std::uint8_t> bytes = RegionBytes(r);
      // A screen that comes with a resize is zero already.
      if (!over && std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) continue;
      side.tables.push_back({r, std::move(bytes)});
    }
  }
  return side;
}

void ScreenDocument::PutMap(const MapSide& side) {
  scene_.Resize(side.width, side.height);
  for (const PlacedTable& t : side.tables) SetRegionBytes(t.region, t.bytes);
  for (const PlacedFile& f : side.files) BindingOf(f.region) = f.binding;
  screenModified_.assign(scene_.screens.size(), {false, false});
  modifiedCount_ = 0;
  for (bool m : sharedModified_) modifiedCount_ += m ? 1 : 0;
  std::vector<Region> perScreen;
  for (int s = 0; s < scene_.screenCount(); ++s) {
    perScreen.push_back({TableKind::NameTable, s});
    perScreen.push_back({TableKind::AttributeTable, s});
  }
  UpdateModified(perScreen);
  UpdateProjectModified();
  const bool moved = current_ >= scene_.screenCount();
  if (moved) current_ = 0;
  DocumentChange change;
  change.mapSize = true;
  change.currentScreen = moved;
  Emit(change);
}

void ScreenDocument::ResizeMap(int w, int h, const QString& stepName) {
  w = std::clamp(w, 1, kMaxMapSide);
  h = std::clamp(h, 1, kMaxMapSide);
  if (w == scene_.width && h == scene_.height) return;
  if (gestureOpen_) EndGesture();
  const int w0 = scene_.width, h0 = scene_.height;
  MapSide before = SideOf(w, h, {});
  MapSide resized;
  resized.width = w;
  resized.height = h;
  PutMap(resized);
  history_.push(new TableStep(*this, stepName, std::move(before), SideOf(w0, h0, {})));
}

void ScreenDocument::ImportMap(int w, int h, const std::vector<ScreenBytes>& screens, const ScreenBytes& shared,
                               const QString& stepName) {
  w = std::clamp(w, 1, kMaxMapSide);
  h = std::clamp(h, 1, kMaxMapSide);
  if (gestureOpen_) EndGesture();
  const int w0 = scene_.width, h0 = scene_.height;
  // The screens the import gives bytes, in the map before it and after it.
  const auto imported = [&](int s, int width) {
    const int x = s % width, y = s / width;
    return x < w && y < h && static_cast<std::size_t>(y * w + x) < screens.size();
  };
  std::vector<bool> overwritten(static_cast<std::size_t>(scene_.screenCount()));
  for (int s = 0; s < scene_.screenCount(); ++s) overwritten[static_cast<std::size_t>(s)] = imported(s, w0);
  MapSide before = SideOf(w, h, overwritten);
  const Region patterns{TableKind::PatternTable, 0}, palette{TableKind::Palette, 0};
  const std::vector<std::uint8_t> patternsBefore = RegionBytes(patterns), paletteBefore = RegionBytes(palette);
  MapSide next;
  next.width = w;
  next.height = h;
  PutMap(next);
  overwritten.assign(static_cast<std::size_t>(scene_.screenCount()), false);
  for (std::size_t s = 0; s < scene_.screens.size() && s < screens.size(); ++s) {
    scene_.screens[s].names.setBytes(screens[s].names);
    scene_.screens[s].attributes.setBytes(screens[s].attributes);
    overwritten[s] = true;
  }
  MapSide after = SideOf(w0, h0, overwritten);
  scene_.patterns.setChrBytes(shared.chr);
  scene_.palette.setBytes(shared.palette);
  Diff diff;
  AppendDiff(diff, patterns.kind, 0, patternsBefore, RegionBytes(patterns));
  AppendDiff(diff, palette.kind, 0, paletteBefore, RegionBytes(palette));
  history_.push(new TableStep(*this, stepName, std::move(before), std::move(after), std::move(diff)));
  UpdateAllModified();
  Emit(DocumentChange::Everything(current_));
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
  what.cells = CellRect::Whole();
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

void ScreenDocument::SetAttributeByte(int block, std::uint8_t value) {
  if (static_cast<unsigned>(block) >= kAttributeTableBytes) return;
  static const QString kStepName = tr("Set Attribute");
  DocumentChange what;
  what.tables = TableBit(TableKind::AttributeTable);
  what.screen = current_;
  what.cells = CellsOfBlocks(static_cast<std::size_t>(block), static_cast<std::size_t>(block));
  EditByte(kStepName, {TableKind::AttributeTable, current_}, static_cast<std::size_t>(block), value, what);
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
  change.cells = CellRect::Whole();
  change.metatiles = setChanged;
  Emit(change);
  // Other screens' cells followed too: each is told.
  for (int s = 0; s < scene_.screenCount(); ++s) {
    if (s == current_) continue;
    DocumentChange other;
    other.tables = TableBit(TableKind::NameTable);
    other.screen = s;
    other.cells = CellRect::Whole();
    Emit(other);
  }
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
  what.cells = CellRect::Whole();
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
  what.cells = CellRect::Whole();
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

// The stroke's step holds the bytes it changed, found once at its end.
void ScreenDocument::EndGesture() {
  if (!gestureOpen_) return;
  gestureOpen_ = false;
  Diff diff;
  for (const auto& [r, before] : gestureBefore_) AppendDiff(diff, r.kind, r.screen, before, RegionBytes(r));
  for (const auto& [r, bytes] : gestureBytes_) AppendBytes(diff, r, bytes);
  gestureBefore_.clear();
  gestureBytes_.clear();
  if (!diff.empty()) history_.push(new TableStep(*this, gestureName_, std::move(diff), {}));
}

void ScreenDocument::Undo() {
  if (gestureOpen_) return;
  if (spriteGesture_) EndSpriteGesture();
  history_.undo();
}

void ScreenDocument::Redo() {
  if (gestureOpen_) return;
  if (spriteGesture_) EndSpriteGesture();
  history_.redo();
}

void ScreenDocument::StartHistoryHere() {
  if (gestureOpen_) EndGesture();
  history_.clear();
}

void ScreenDocument::Clear() {
  gestureOpen_ = false;
  gestureBefore_.clear();
  gestureBytes_.clear();
  history_.clear();
  const bool nesView = scene_.nes.on;  // a choice of the user's, not of the scene's tables
  scene_ = Scene{};
  scene_.nes.on = nesView;
  projectPath_.clear();
  look_ = ColourLook{&scene_.master, false};
  current_ = 0;
  selectedTile_ = 0;
  paletteSet_ = 0;
  selectedMetatile_ = 0;
  metatileBrush_ = false;
  disk_.clear();
  ResetProject();
  screenModified_.assign(1, {false, false});
  sharedModified_ = {};
  modifiedCount_ = 0;
  spriteGesture_ = false;
  UpdateSpritesModified();
  NoteModifiedCount();
  Emit(DocumentChange::Everything(0));
}

// --- Files.

void ScreenDocument::LoadStep(const QString& stepName,
                              const std::map<Region, std::vector<std::uint8_t>>& next,
                              const std::map<Region, FileBinding>& bindings) {
  if (gestureOpen_) EndGesture();
  Diff diff;
  std::vector<BindingChange> bindingChanges;
  std::vector<Region> touched;
  DocumentChange change;
  for (const auto& [r, bytes] : next) {
    AppendDiff(diff, r.kind, r.screen, RegionBytes(r), bytes);
    SetRegionBytes(r, bytes);
    touched.push_back(r);
    change.tables |= TableBit(r.kind);
    if (IsPerScreen(r.kind)) {
      change.screen = r.screen;
      change.cells = CellRect::Whole();
    }
    if (r.kind == TableKind::PatternTable) {
      change.firstTile = 0;
      change.lastTile = 255;
    }
  }
  for (const auto& [r, b] : bindings) {
    FileBinding& current = BindingOf(r);
    if (current != b) {
      bindingChanges.push_back({r, current, b});
      current = b;
      change.bindings |= TableBit(r.kind);
    }
    if (std::find(touched.begin(), touched.end(), r) == touched.end()) touched.push_back(r);
  }
  // What the files hold now is known: the bytes just read.
  for (const auto& [r, bytes] : next) Remember(r);
  if (!diff.empty() || !bindingChanges.empty()) {
    history_.push(new TableStep(*this, stepName, std::move(diff), std::move(bindingChanges)));
  }
  for (const auto& [r, b] : bindings) {
    if (!b.path.empty()) UpdateModifiedOf(b.path);
  }
  UpdateModified(touched);
  if (change.bindings) UpdateProjectModified();
  Emit(change);
}

namespace {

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
    case TableKind::SpritePatternTable:
      return ScreenDocument::tr("Load Sprite Pattern Table");
  }
  return {};
}

// One table's bytes from its place in a file, through the readers the
// command line uses, in the form the document keeps (pixels for patterns).
raw_file::Result ReadRegion(TableKind kind, const std::string& path, std::uint64_t offset,
                            std::vector<std::uint8_t>& out) {
  if (kind == TableKind::PatternTable || kind == TableKind::SpritePatternTable) {
    clsPatTable patterns;
    raw_file::Result r = ReadChrBank(path, static_cast<int>(offset / kChrBankBytes), patterns);
    if (!r) return r;
    out.assign(patterns.pixels().begin(), patterns.pixels().end());
    return r;
  }
  std::vector<std::uint8_t> bytes(KindInfo(kind).bytes, 0);
  raw_file::Result r = raw_file::ReadAt(path, offset, bytes.data(), bytes.size());
  if (r) out = std::move(bytes);
  return r;
}

}  // namespace

raw_file::Result ScreenDocument::Load(TableKind kind, const std::string& path, const QString& label) {
  if (kind == TableKind::PatternTable || kind == TableKind::SpritePatternTable) return LoadChrBank(path, 0, label, kind);
  const Region r = RegionOf(kind);
  std::vector<std::uint8_t> bytes;
  raw_file::Result result = ReadRegion(kind, path, 0, bytes);
  if (!result) return result;
  LoadStep(LoadStepName(kind), {{r, bytes}}, {{r, FileBinding{path, 0, label.toStdString(), false}}});
  return result;
}

raw_file::Result ScreenDocument::LoadScreen(const std::string& path, const QString& label) {
  clsNameTable names;
  clsAttTable attributes;
  raw_file::Result result = ReadScreenFile(path, names, attributes);
  if (!result) return result;
  const Region n{TableKind::NameTable, current_};
  const Region a{TableKind::AttributeTable, current_};
  const std::string text = label.toStdString();
  LoadStep(tr("Load Screen"),
           {{n, {names.bytes().begin(), names.bytes().end()}},
            {a, {attributes.bytes().begin(), attributes.bytes().end()}}},
           {{n, FileBinding{path, 0, text, true}}, {a, FileBinding{path, kNameTableBytes, text, true}}});
  return result;
}

raw_file::Result ScreenDocument::LoadChrBank(const std::string& path, int bank, const QString& label,
                                             TableKind kind) {
  if (bank < 0) {
    clsPatTable unused;
    return ReadChrBank(path, bank, unused);  // the reader's own words for a bank that can't be
  }
  const std::uint64_t offset = static_cast<std::uint64_t>(bank) * kChrBankBytes;
  std::vector<std::uint8_t> pixels;
  if (kind != TableKind::SpritePatternTable) kind = TableKind::PatternTable;
  raw_file::Result result = ReadRegion(kind, path, offset, pixels);
  if (!result) return result;
  const Region r{kind, 0};
  LoadStep(LoadStepName(kind), {{r, pixels}},
           {{r, FileBinding{path, offset, label.toStdString(), false}}});
  return result;
}

raw_file::Result ScreenDocument::ReloadFromDisk(unsigned which) {
  std::vector<Region> regions;
  for (int k = 0; k < kTableKinds; ++k) {
    if (which & (1u << k)) regions.push_back(RegionOf(static_cast<TableKind>(k)));
  }
  return Reload(regions);
}

// Reads the regions that have a file again, as one step; a failure changes nothing.
raw_file::Result ScreenDocument::Reload(const std::vector<Region>& regions) {
  std::map<Region, std::vector<std::uint8_t>> next;
  std::map<Region, FileBinding> bindings;
  for (const Region& r : regions) {
    const FileBinding& b = BindingOf(r);
    if (b.path.empty()) continue;
    std::vector<std::uint8_t> bytes;
    raw_file::Result result = ReadRegion(r.kind, b.path, b.offset, bytes);
    if (!result) return result;
    next.emplace(r, std::move(bytes));
    bindings.emplace(r, b);
  }
  if (next.empty()) return {};
  LoadStep(tr("Reload from Disk"), next, bindings);
  return {};
}

std::vector<std::string> ScreenDocument::boundFiles() const {
  std::vector<std::string> files;
  for (const Region& r : AllRegions()) {
    const std::string& path = BindingOf(r).path;
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  }
  return files;
}

bool ScreenDocument::isFileModified(const std::string& path) const {
  for (const Region& r : AllRegions()) {
    if (BindingOf(r).path == path && ModifiedFlag(r)) return true;
  }
  return false;
}

raw_file::Result ScreenDocument::ReloadFile(const std::string& path) {
  std::vector<Region> bound;
  for (const Region& r : AllRegions()) {
    if (BindingOf(r).path == path) bound.push_back(r);
  }
  return Reload(bound);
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
    what.cells = CellRect::Whole();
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

raw_file::Result ScreenDocument::Write(const std::string& path, const std::vector<Region>& regions) {
  std::vector<std::vector<std::uint8_t>> bytes;
  bytes.reserve(regions.size());
  std::vector<raw_file::Piece> pieces;
  for (const Region& r : regions) {
    const FileBinding& b = BindingOf(r);
    bytes.push_back(FileBytes(r));
    pieces.push_back({b.path == path ? b.offset : 0, bytes.back().data(), bytes.back().size()});
  }
  raw_file::Result result = raw_file::WritePieces(path, pieces);
  if (result) emit Wrote(QString::fromStdString(path));
  return result;
}

raw_file::Result ScreenDocument::Save(TableKind kind) { return SaveOn(current_, kind); }

raw_file::Result ScreenDocument::SaveOn(int screen, TableKind kind) {
  if (!scene_.hasScreen(screen)) return {false, "no such screen"};
  const Region r{kind, IsPerScreen(kind) ? screen : 0};
  const std::string path = BindingOf(r).path;
  if (path.empty()) return {false, "no file"};
  raw_file::Result result = Write(path, {r});
  if (result) {
    Remember(r);
    UpdateModifiedOf(path);
  }
  return result;
}

raw_file::Result ScreenDocument::SaveScreen() {
  const std::string path = screenFile();
  if (path.empty()) return {false, "no screen file"};
  const std::vector<Region> regions = {RegionOf(TableKind::NameTable), RegionOf(TableKind::AttributeTable)};
  raw_file::Result result = Write(path, regions);
  if (result) {
    for (const Region& r : regions) Remember(r);
    UpdateModifiedOf(path);
  }
  return result;
}

// A table is known by its place in the map, and a step that changes the
// map's size moves places; the walk follows the table through those steps
// from the present outwards, and stops where the table was made. Steps of
// other types bind no files and change no size.
void ScreenDocument::Retarget(const Region& r, const FileBinding& from, const FileBinding& to) {
  Region at = r;
  for (int i = history_.index() - 1; i >= 0; --i) {
    auto* step = dynamic_cast<TableStep*>(history_.step(i));
    if (step && !step->Retarget(at, from, to, true)) break;
  }
  at = r;
  for (int i = history_.index(); i < history_.count(); ++i) {
    auto* step = dynamic_cast<TableStep*>(history_.step(i));
    if (step && !step->Retarget(at, from, to, false)) break;
  }
}

raw_file::Result ScreenDocument::SaveAsRegions(const std::vector<Region>& regions, const std::string& path,
                                               const QString& label, bool screenFile) {
  std::vector<FileBinding> previous;
  for (const Region& r : regions) {
    previous.push_back(BindingOf(r));
    const std::uint64_t offset = screenFile && r.kind == TableKind::AttributeTable ? kNameTableBytes : 0;
    BindingOf(r) = FileBinding{path, offset, label.toStdString(), screenFile};
  }
  raw_file::Result result = Write(path, regions);
  if (!result) {
    for (std::size_t i = 0; i < regions.size(); ++i) BindingOf(regions[i]) = previous[i];
    return result;
  }
  DocumentChange change;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    Remember(regions[i]);
    Retarget(regions[i], previous[i], BindingOf(regions[i]));
    change.bindings |= TableBit(regions[i].kind);
  }
  for (const FileBinding& b : previous) {
    if (!b.path.empty()) UpdateModifiedOf(b.path);
  }
  UpdateModifiedOf(path);
  UpdateModified(regions);
  UpdateProjectModified();
  change.screen = current_;
  Emit(change);
  return result;
}

raw_file::Result ScreenDocument::SaveAs(TableKind kind, const std::string& path, const QString& label) {
  return SaveAsRegions({RegionOf(kind)}, path, label, false);
}

raw_file::Result ScreenDocument::SaveScreenAs(const std::string& path, const QString& label) {
  return SaveAsRegions({RegionOf(TableKind::NameTable), RegionOf(TableKind::AttributeTable)}, path, label,
                       true);
}
