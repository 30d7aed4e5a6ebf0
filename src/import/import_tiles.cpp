// Cutting the screen into tiles, merging tiles down to the limit, and writing
// the four tables with the counts of the result.

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/import_detail.h"

namespace tq_import {
namespace detail {

namespace {

// Two bit planes, bit 8 * y + 7 - x for pixel (x, y): each row is one CHR byte.
struct Pattern {
  std::uint64_t plane0 = 0;
  std::uint64_t plane1 = 0;
  bool operator==(const Pattern& o) const { return plane0 == o.plane0 && plane1 == o.plane1; }
  bool Blank() const { return plane0 == 0 && plane1 == 0; }
  // The pixels of value v.
  std::uint64_t Pixels(int v) const {
    return (v & 1 ? plane0 : ~plane0) & (v & 2 ? plane1 : ~plane1);
  }
};

struct PatternHash {
  std::size_t operator()(const Pattern& p) const {
    return static_cast<std::size_t>((p.plane0 * 0x9E3779B97F4A7C15ull) ^
                                    (p.plane1 + 0x632BE59BD9B4E019ull + (p.plane0 << 6)));
  }
};

struct DistinctTile {
  Pattern pattern;
  std::array<int, 4> uses{};  // cells showing it, per palette set
  int total = 0;
};

// Without the CPU's popcount instruction (not in the baseline instruction set)
// the library call is the dearest part of merging; this inlines.
inline int Bits(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// Merges tiles until at most maxTiles remain and returns, for each tile, the
// tile that now stands for it. Each step makes the merge that changes the
// fewest screen pixels, then the one with the least OKLab error; the blank
// tile never goes, as programs clear the screen with it.
class TileMerger {
 public:
  TileMerger(const std::vector<DistinctTile>& tiles, const std::array<std::uint8_t, 16>& palette,
             const ColourSpace& space)
      : tiles_(tiles), n_(static_cast<int>(tiles.size())), owner_(n_), alive_(n_, 1), members_(n_),
        best_(n_), weight_(n_) {
    for (int i = 0; i < n_; ++i) {
      owner_[i] = i;
      members_[i] = {i};
      if (tiles[i].pattern.Blank()) blank_ = i;
      // The error of showing value u where tile i has v, over its uses in every set.
      for (int k = 0; k < 4; ++k) {
        if (tiles[i].uses[k] == 0) continue;
        for (int v = 0; v < 4; ++v) {
          for (int u = 0; u < 4; ++u) {
            weight_[i][v][u] += static_cast<float>(tiles[i].uses[k]) *
                                space.Distance(palette[4 * k + v], palette[4 * k + u]);
          }
        }
      }
    }
    // pixels_[x][y]: screen pixels that change when the tiles of group x are
    // shown as tile y. Merging adds rows, so each step stays linear.
    pixels_.resize(static_cast<std::size_t>(n_) * n_);
    for (int m = 0; m < n_; ++m) {
      const Pattern& p = tiles[m].pattern;
      int* row = &pixels_[static_cast<std::size_t>(m) * n_];
      for (int r = 0; r < n_; ++r) {
        const Pattern& q = tiles[r].pattern;
        row[r] = tiles[m].total * Bits((p.plane0 ^ q.plane0) | (p.plane1 ^ q.plane1));
      }
    }
  }

  std::vector<int> Merge(int maxTiles) {
    for (int x = 0; x < n_; ++x) {
      if (x != blank_) Choose(x);
    }
    for (int left = n_; left > maxTiles; --left) {
      int from = -1;
      for (int x = 0; x < n_; ++x) {
        if (alive_[x] && x != blank_ && (from < 0 || Better(best_[x], best_[from]))) from = x;
      }
      const int into = best_[from].target;
      alive_[from] = 0;
      for (const int m : members_[from]) owner_[m] = into;
      members_[into].insert(members_[into].end(), members_[from].begin(), members_[from].end());
      members_[from].clear();
      int* intoRow = &pixels_[static_cast<std::size_t>(into) * n_];
      const int* fromRow = &pixels_[static_cast<std::size_t>(from) * n_];
      for (int y = 0; y < n_; ++y) intoRow[y] += fromRow[y];
      if (into != blank_) Choose(into);
      for (int x = 0; x < n_; ++x) {
        if (alive_[x] && x != blank_ && best_[x].target == from) Choose(x);
      }
    }
    return owner_;
  }

 private:
  struct Choice {
    int pixels = 0;
    double error = 0;
    int target = -1;
  };
  static bool Better(const Choice& a, const Choice& b) {
    if (b.target < 0) return a.target >= 0;
    if (a.pixels != b.pixels) return a.pixels < b.pixels;
    return a.error < b.error;
  }

  // The error of showing tile m as tile r.
  double Error(int m, int r) const {
    const Pattern& p = tiles_[m].pattern;
    const Pattern& q = tiles_[r].pattern;
    if (p == q) return 0;
    double error = 0;
    for (int v = 0; v < 4; ++v) {
      const std::uint64_t own = p.Pixels(v);
      if (own == 0) continue;
      for (int u = 0; u < 4; ++u) {
        if (u != v) error += weight_[m][v][u] * Bits(own & q.Pixels(u));
      }
    }
    return error;
  }

  // The best target for group x. Pixel counts come from the table; the error
  // only breaks ties, so it is worked out for the tied targets alone.
  void Choose(int x) {
    const int* row = &pixels_[static_cast<std::size_t>(x) * n_];
    int fewest = 0;
    bool any = false;
    for (int y = 0; y < n_; ++y) {
      if (!alive_[y] || y == x) continue;
      if (!any || row[y] < fewest) fewest = row[y];
      any = true;
    }
    Choice c;
    if (any) {
      c.pixels = fewest - row[x];
      for (int y = 0; y < n_; ++y) {
        if (!alive_[y] || y == x || row[y] != fewest) continue;
        double error = 0;
        for (const int m : members_[x]) error += Error(m, y) - Error(m, x);
        if (c.target < 0 || error < c.error) {
          c.error = error;
          c.target = y;
        }
      }
    }
    best_[x] = c;
  }

  const std::vector<DistinctTile>& tiles_;
  int n_;
  int blank_ = -1;
  std::vector<int> owner_;
  std::vector<char> alive_;
  std::vector<std::vector<int>> members_;
  std::vector<Choice> best_;
  std::vector<std::array<std::array<float, 4>, 4>> weight_;
  std::vector<int> pixels_;
};

std::vector<int> MergeTiles(const std::vector<DistinctTile>& tiles, int maxTiles,
                            const std::array<std::uint8_t, 16>& palette, const ColourSpace& space) {
  if (static_cast<int>(tiles.size()) <= maxTiles) {
    std::vector<int> owner(tiles.size());
    for (std::size_t i = 0; i < owner.size(); ++i) owner[i] = static_cast<int>(i);
    return owner;
  }
  return TileMerger(tiles, palette, space).Merge(maxTiles);
}

}  // namespace

void WriteTables(const std::vector<std::uint8_t>& screen, const Layout& layout,
                 const ColourSpace& space, int maxTiles, ImportResult& result) {
  const std::uint8_t background = layout.background;
  // Unused entries show the background: harmless wherever an edit later uses them.
  result.background.fill(background);
  for (int k = 0; k < layout.setCount; ++k) {
    const PaletteSet& set = layout.sets[k];
    for (int s = 0; s < set.size; ++s) result.background[4 * k + set.values[s]] = set.colours[s];
  }

  std::vector<Pattern> cellPattern(kCells);
  for (int cell = 0; cell < kCells; ++cell) {
    const PaletteSet& set = layout.sets[layout.areaSet[AreaOfCell(cell)]];
    const std::uint8_t* origin =
        screen.data() + (cell / kCellsX) * 8 * kScreenWidth + (cell % kCellsX) * 8;
    Pattern& p = cellPattern[cell];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int slot = ShowingSlot(origin[y * kScreenWidth + x], set, background, space);
        const int v = slot < 0 ? 0 : set.values[slot];
        const int bit = 8 * y + 7 - x;
        p.plane0 |= static_cast<std::uint64_t>(v & 1) << bit;
        p.plane1 |= static_cast<std::uint64_t>(v >> 1) << bit;
      }
    }
  }

  std::unordered_map<Pattern, int, PatternHash> ids;
  ids.reserve(2 * kCells);
  std::vector<DistinctTile> distinct;
  std::vector<int> cellTile(kCells);
  for (int cell = 0; cell < kCells; ++cell) {
    const auto inserted = ids.emplace(cellPattern[cell], static_cast<int>(distinct.size()));
    if (inserted.second) distinct.push_back(DistinctTile{cellPattern[cell], {}, 0});
    DistinctTile& tile = distinct[inserted.first->second];
    ++tile.uses[layout.areaSet[AreaOfCell(cell)]];
    ++tile.total;
    cellTile[cell] = inserted.first->second;
  }

  const std::vector<int> owner = MergeTiles(distinct, maxTiles, result.background, space);

  // Tile 0 is the blank tile when there is one, the rest follow in reading order.
  std::vector<int> number(distinct.size(), -1);
  int next = 0;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    if (distinct[i].pattern.Blank() && owner[i] == static_cast<int>(i)) number[i] = next++;
  }
  for (int cell = 0; cell < kCells; ++cell) {
    const int tile = owner[cellTile[cell]];
    if (number[tile] < 0) number[tile] = next++;
    result.names[cell] = static_cast<std::uint8_t>(number[tile]);
  }
  result.chr.fill(0);
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    if (owner[i] != static_cast<int>(i)) continue;
    std::uint8_t* out = result.chr.data() + 16 * number[i];
    for (int y = 0; y < 8; ++y) {
      out[y] = static_cast<std::uint8_t>(distinct[i].pattern.plane0 >> (8 * y));
      out[8 + y] = static_cast<std::uint8_t>(distinct[i].pattern.plane1 >> (8 * y));
    }
  }
  result.tiles = next;
  result.mergedTiles = static_cast<int>(distinct.size()) - next;

  // Blocks below the screen's last row of areas keep set 0.
  result.attributes.fill(0);
  std::array<bool, 4> used{};
  for (int a = 0; a < kAreas; ++a) {
    const int ax = a % kAreasX, ay = a / kAreasX;
    const int set = layout.areaSet[a];
    result.attributes[(ay / 2) * 8 + ax / 2] |=
        static_cast<std::uint8_t>(set << (4 * (ay % 2) + 2 * (ax % 2)));
  }
  long differing = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int cell = (y / 8) * kCellsX + x / 8;
      const Pattern& p = distinct[owner[cellTile[cell]]].pattern;
      const int bit = 8 * (y % 8) + 7 - x % 8;
      const int v = static_cast<int>(((p.plane0 >> bit) & 1) | (((p.plane1 >> bit) & 1) << 1));
      const int set = layout.areaSet[AreaOfPixel(x, y)];
      const std::uint8_t shown = result.background[4 * set + v];
      const std::uint8_t wanted = screen[y * kScreenWidth + x];
      if (wanted != kClear && wanted != background) used[set] = true;
      differing += shown != (wanted == kClear ? background : wanted);
    }
  }
  result.differingPixels = differing;
  result.exact = differing == 0;
  result.sets = static_cast<int>(std::count(used.begin(), used.end(), true));
}

}  // namespace detail
}  // namespace tq_import
