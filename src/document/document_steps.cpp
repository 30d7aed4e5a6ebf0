// The steps of tables: the packed bytes they changed, the bindings and map
// sizes they change, putting either side back, and the tables' bytes as
// steps and edits see them.
#include <algorithm>
#include <cstring>
#include <map>

#include "document/document_steps.h"

namespace document_diff {

namespace {

// The tile a decoded pixel belongs to; the pixel grid runs tile row fastest,
// then tile column, pixel row, pixel column.
int TileOfPixel(std::size_t index) {
  const int tiley = static_cast<int>(index % 16);
  const int tilex = static_cast<int>((index / 16) % 16);
  return 16 * tiley + tilex;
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

}  // namespace

std::size_t PixelOffset(int tile, int x, int y) {
  const int tilex = tile & 15;
  const int tiley = (tile & 255) / 16;
  return static_cast<std::size_t>(tiley + 16 * tilex + 256 * y + 2048 * x);
}

CellRect CellsOfBlocks(std::size_t first, std::size_t last) {
  CellRect cells;
  for (std::size_t b = first; b <= last; ++b) {
    const int x = static_cast<int>(b % 8) * 4;
    const int y = static_cast<int>(b / 8) * 4;
    cells = cells.united({x, y, 4, std::min(4, kScreenRows - y)});
  }
  return cells;
}

CellRect CellsOfQuadrants(std::size_t block, std::uint8_t before, std::uint8_t after) {
  CellRect cells;
  const int x = static_cast<int>(block % 8) * 4;
  const int y = static_cast<int>(block / 8) * 4;
  for (int q = 0; q < 4; ++q) {
    if (((before ^ after) >> (2 * q) & 3) == 0) continue;
    const int qy = y + 2 * (q / 2);
    if (qy >= kScreenRows) continue;
    cells = cells.united({x + 2 * (q % 2), qy, 2, 2});
  }
  return cells;
}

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

}  // namespace document_diff

using namespace document_diff;

// What the step holds, with a heap block's usual overhead for each block.
std::size_t TableStep::bytes() const {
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
bool TableStep::Retarget(Region& at, const FileBinding& from, const FileBinding& to, bool backward) {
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


void TableStep::Apply(bool newSide) {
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

