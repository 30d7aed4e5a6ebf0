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

// Bits' and Pixels' one use: the values of a pattern, pixel by pixel.
inline int ValueAt(const Pattern& p, int pixel) {
  const int bit = 8 * (pixel / 8) + 7 - pixel % 8;
  return static_cast<int>(((p.plane0 >> bit) & 1) | (((p.plane1 >> bit) & 1) << 1));
}
inline void SetValue(Pattern& p, int pixel, int v) {
  const int bit = 8 * (pixel / 8) + 7 - pixel % 8;
  p.plane0 = (p.plane0 & ~(std::uint64_t{1} << bit)) | (static_cast<std::uint64_t>(v & 1) << bit);
  p.plane1 = (p.plane1 & ~(std::uint64_t{1} << bit)) | (static_cast<std::uint64_t>(v >> 1) << bit);
}

// What showing each value at each pixel costs a group of cells: the summed
// OKLab error of the cells' own colours against the colour the value gives in
// each cell's own palette set.
using CostTable = std::array<std::array<float, 4>, 64>;

template <typename Table>
double CostOf(const Table& cost, const Pattern& p) {
  double total = 0;
  for (int pixel = 0; pixel < 64; ++pixel) total += cost[pixel][ValueAt(p, pixel)];
  return total;
}

// The pattern that shows a group's cells best: each pixel its cheapest value.
template <typename Table>
Pattern Centre(const Table& cost) {
  Pattern p;
  for (int pixel = 0; pixel < 64; ++pixel) {
    int best = 0;
    for (int v = 1; v < 4; ++v) {
      if (cost[pixel][v] < cost[pixel][best]) best = v;
    }
    SetValue(p, pixel, best);
  }
  return p;
}

using Values = std::array<std::uint8_t, 64>;

inline Values ValuesOf(const Pattern& p) {
  Values v{};
  for (int pixel = 0; pixel < 64; ++pixel) v[pixel] = static_cast<std::uint8_t>(ValueAt(p, pixel));
  return v;
}

template <typename Table>
double CostOf(const Table& cost, const Values& values) {
  float total = 0;
  for (int pixel = 0; pixel < 64; ++pixel) total += cost[pixel][values[pixel]];
  return total;
}

struct DistinctTile {
  Pattern pattern;
  int total = 0;  // cells showing it
  // Made only when tiles merge: a CostTable's 64 rows, the sum over its cells.
  std::vector<std::array<float, 4>> cost;
};

// Without the CPU's popcount instruction (not in the baseline instruction set)
// the library call is the dearest part of merging; this inlines.
inline int Bits(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

inline int PixelsApart(const Pattern& p, const Pattern& q) {
  return Bits((p.plane0 ^ q.plane0) | (p.plane1 ^ q.plane1));
}

// Merges tiles until at most maxTiles remain and returns, for each tile, the
// tile that now stands for it. Each step makes the merge that adds the least
// colour error to the cells it changes, every cell measured in its own
// palette set against the picture's own colours. The targets weighed for a
// tile are the few whose patterns differ from it in the fewest screen
// pixels: the error of a pair costs 64 look-ups, the pixel count one
// popcount, and the best target by error is nearly always among them. The
// blank tile never goes, as programs clear the screen with it.
class TileMerger {
 public:
  explicit TileMerger(std::vector<DistinctTile>& tiles)
      : tiles_(tiles), n_(static_cast<int>(tiles.size())), owner_(n_), alive_(n_, 1), members_(n_),
        best_(n_), values_(n_) {
    for (int i = 0; i < n_; ++i) {
      values_[i] = ValuesOf(tiles[i].pattern);
      owner_[i] = i;
      members_[i] = {i};
      if (tiles[i].pattern.Blank()) blank_ = i;
    }
    // pixels_[x][y]: screen pixels that change when the tiles of group x are
    // shown as tile y. Merging adds rows, so each step stays linear.
    pixels_.resize(static_cast<std::size_t>(n_) * n_);
    for (int m = 0; m < n_; ++m) {
      const Pattern& p = tiles[m].pattern;
      int* row = &pixels_[static_cast<std::size_t>(m) * n_];
      for (int r = 0; r < n_; ++r) row[r] = tiles[m].total * PixelsApart(p, tiles[r].pattern);
    }
  }

  std::vector<int> Merge(int maxTiles) {
    for (int x = 0; x < n_; ++x) {
      if (x != blank_) Choose(x);
    }
    for (int left = n_; left > maxTiles; --left) {
      int from = -1;
      for (int x = 0; x < n_; ++x) {
        if (alive_[x] && x != blank_ && best_[x].target >= 0 && (from < 0 || best_[x].error < best_[from].error)) from = x;
      }
      if (from < 0) break;
      const int into = best_[from].target;
      alive_[from] = 0;
      for (const int m : members_[from]) owner_[m] = into;
      members_[into].insert(members_[into].end(), members_[from].begin(), members_[from].end());
      members_[from].clear();
      for (int p = 0; p < 64; ++p) {
        for (int v = 0; v < 4; ++v) tiles_[into].cost[p][v] += tiles_[from].cost[p][v];
      }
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
  static constexpr int kShortlist = 8;

  struct Choice {
    double error = 0;
    int target = -1;
  };

  // The best target for group x among its shortlist.
  void Choose(int x) {
    const int* row = &pixels_[static_cast<std::size_t>(x) * n_];
    std::array<std::pair<int, int>, kShortlist> near;
    int count = 0;
    for (int y = 0; y < n_; ++y) {
      if (!alive_[y] || y == x) continue;
      const std::pair<int, int> candidate(row[y], y);
      if (count < kShortlist) {
        near[count++] = candidate;
        std::push_heap(near.begin(), near.begin() + count);
      } else if (candidate < near[0]) {
        std::pop_heap(near.begin(), near.begin() + count);
        near[count - 1] = candidate;
        std::push_heap(near.begin(), near.begin() + count);
      }
    }
    Choice c;
    const double own = CostOf(tiles_[x].cost, values_[x]);
    for (int i = 0; i < count; ++i) {
      const int y = near[i].second;
      const double error = CostOf(tiles_[x].cost, values_[y]) - own;
      if (c.target < 0 || error < c.error || (error == c.error && y < c.target)) {
        c.error = error;
        c.target = y;
      }
    }
    best_[x] = c;
  }

  std::vector<DistinctTile>& tiles_;
  int n_;
  int blank_ = -1;
  std::vector<int> owner_;
  std::vector<char> alive_;
  std::vector<std::vector<int>> members_;
  std::vector<Choice> best_;
  std::vector<Values> values_;
  std::vector<int> pixels_;
};

// Past this many cells (16 screens) the cells' costs are not kept.
constexpr int kKeptCostCells = 16 * kScreenCells;

// The pairwise merge holds a table of n x n pixel counts; past this many
// tiles (a map of many screens) the tiles first join the nearest of this
// many of the commonest ones.
constexpr int kMaxPairwiseTiles = 1024;

// Groups tiles into at most `groups` by the nearest (in pixels) of the most
// used tiles; returns each tile's group leader, whose total takes the
// group's. Without more tiles than groups, every tile leads its own.
std::vector<int> Precluster(std::vector<DistinctTile>& tiles, int groups) {
  const int n = static_cast<int>(tiles.size());
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (n <= groups) return order;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (tiles[a].pattern.Blank() != tiles[b].pattern.Blank()) return tiles[a].pattern.Blank();
    return tiles[a].total > tiles[b].total;
  });
  std::vector<int> leaders(order.begin(), order.begin() + groups);
  std::vector<int> owner(n, -1);
  for (const int l : leaders) owner[l] = l;
  for (int i = 0; i < n; ++i) {
    if (owner[i] >= 0) continue;
    int best = leaders[0], bestApart = 65;
    for (const int l : leaders) {
      const int apart = PixelsApart(tiles[i].pattern, tiles[l].pattern);
      if (apart < bestApart) {
        bestApart = apart;
        best = l;
      }
    }
    owner[i] = best;
    tiles[best].total += tiles[i].total;
  }
  return owner;
}

// Each tile's stand-in once the group leaders (Precluster) have merged
// down to maxTiles; the leaders' costs (the sums over their groups' cells)
// become the sums over their stand-ins' cells.
std::vector<int> MergeLeaders(std::vector<DistinctTile>& tiles, const std::vector<int>& leaderOf, int maxTiles) {
  const int n = static_cast<int>(tiles.size());
  std::vector<int> leaders;
  std::vector<int> index(n, -1);
  for (int i = 0; i < n; ++i) {
    if (leaderOf[i] == i) {
      index[i] = static_cast<int>(leaders.size());
      leaders.push_back(i);
    }
  }
  std::vector<DistinctTile> sub;
  sub.reserve(leaders.size());
  for (const int l : leaders) sub.push_back(std::move(tiles[l]));
  const std::vector<int> subOwner = TileMerger(sub).Merge(maxTiles);
  for (std::size_t k = 0; k < leaders.size(); ++k) tiles[leaders[k]] = std::move(sub[k]);
  std::vector<int> owner(n);
  for (int i = 0; i < n; ++i) owner[i] = leaders[subOwner[index[leaderOf[i]]]];
  return owner;
}

}  // namespace

void WriteTables(const Source& source, const Layout& layout, const ColourSpace& space, int maxTiles,
                 ImportResult& result, const std::array<std::uint8_t, 16>* fixedPalette) {
  const std::uint8_t background = layout.background;
  if (fixedPalette) {
    result.background = *fixedPalette;
  } else {
    // Unused entries show the background: harmless wherever an edit later uses them.
    result.background.fill(background);
    for (int k = 0; k < layout.setCount; ++k) {
      const PaletteSet& set = layout.sets[k];
      for (int s = 0; s < set.size; ++s) result.background[4 * k + set.values[s]] = set.colours[s];
    }
  }
  // What each value shows: the PPU shows entry 0 for value 0 in every set,
  // whatever entries 4, 8 and 12 hold.
  std::array<std::uint8_t, 16> palette = result.background;
  for (int i = 0; i < 16; ++i) palette[i] = static_cast<std::uint8_t>(palette[i & 3 ? i : 0] & 63);
  const int cells = source.cells();

  // Each cell's pattern: each pixel the value that shows it best in the
  // cell's set. Exact layouts go by the master colours, which they show
  // exactly; the others by the picture's own colours.
  std::vector<Pattern> cellPattern(cells);
  // Each cell's costs are 1 KB: kept for a few screens, worked out again
  // when needed for a map of many.
  const bool keepCosts = cells <= kKeptCostCells;
  std::vector<CostTable> cellCost;
  CostTable costScratch{};
  if (!layout.exactFit) source.NeedColours();
  auto costsOf = [&](int cell, CostTable& cost) {
    const int set = layout.areaSet[AreaOfCell(cell)];
    const std::size_t origin = static_cast<std::size_t>(cell / kCellsX) * 8 * kScreenWidth + (cell % kCellsX) * 8;
    const std::uint8_t* shown = &palette[4 * set];
    for (int pixel = 0; pixel < 64; ++pixel) {
      const std::size_t i = origin + static_cast<std::size_t>(pixel / 8) * kScreenWidth + pixel % 8;
      if (source.screen[i] == kClear) {
        for (int v = 0; v < 4; ++v) cost[pixel][v] = space.Distance(background, shown[v]);
      } else {
        const std::array<float, 64>& d = source.distance[source.colour[i]];
        for (int v = 0; v < 4; ++v) cost[pixel][v] = d[shown[v]];
      }
    }
  };
  if (layout.exactFit) {
    for (int cell = 0; cell < cells; ++cell) {
      const PaletteSet& colours = layout.sets[layout.areaSet[AreaOfCell(cell)]];
      const std::uint8_t* origin =
          source.screen.data() + static_cast<std::size_t>(cell / kCellsX) * 8 * kScreenWidth + (cell % kCellsX) * 8;
      Pattern& p = cellPattern[cell];
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const int slot = ShowingSlot(origin[y * kScreenWidth + x], colours, background, space);
          const int v = slot < 0 ? 0 : colours.values[slot];
          const int bit = 8 * y + 7 - x;
          p.plane0 |= static_cast<std::uint64_t>(v & 1) << bit;
          p.plane1 |= static_cast<std::uint64_t>(v >> 1) << bit;
        }
      }
    }
  } else {
    if (keepCosts) cellCost.resize(cells);
    CostTable scratch{};
    for (int cell = 0; cell < cells; ++cell) {
      CostTable& cost = keepCosts ? cellCost[cell] : scratch;
      costsOf(cell, cost);
      const std::size_t origin = static_cast<std::size_t>(cell / kCellsX) * 8 * kScreenWidth + (cell % kCellsX) * 8;
      for (int pixel = 0; pixel < 64; ++pixel) {
        if (source.screen[origin + static_cast<std::size_t>(pixel / 8) * kScreenWidth + pixel % 8] == kClear) continue;
        int v = 0;
        for (int u = 1; u < 4; ++u) {
          if (cost[pixel][u] < cost[pixel][v]) v = u;
        }
        SetValue(cellPattern[cell], pixel, v);
      }
    }
  }

  std::unordered_map<Pattern, int, PatternHash> ids;
  ids.reserve(2 * static_cast<std::size_t>(cells));
  std::vector<DistinctTile> distinct;
  std::vector<int> cellTile(cells);
  for (int cell = 0; cell < cells; ++cell) {
    const auto inserted = ids.emplace(cellPattern[cell], static_cast<int>(distinct.size()));
    if (inserted.second) distinct.push_back(DistinctTile{cellPattern[cell], 0, {}});

    ++distinct[inserted.first->second].total;
    cellTile[cell] = inserted.first->second;
  }
  const int distinctCount = static_cast<int>(distinct.size());
  // The colour costs matter only when tiles must merge.
  if (distinctCount > maxTiles) {
    source.NeedColours();
    if (keepCosts && cellCost.empty()) {
      cellCost.resize(cells);
      for (int cell = 0; cell < cells; ++cell) costsOf(cell, cellCost[cell]);
    }
  }
  std::vector<int> owner(distinctCount);
  for (int i = 0; i < distinctCount; ++i) owner[i] = i;
  if (distinctCount > maxTiles) {
    // Only group leaders carry costs: a map of many screens has far more
    // tiles than the pairwise merge can hold.
    const std::vector<int> leaderOf = Precluster(distinct, kMaxPairwiseTiles);
    for (int i = 0; i < distinctCount; ++i) {
      if (leaderOf[i] == i) distinct[i].cost.assign(64, {});
    }
    for (int cell = 0; cell < cells; ++cell) {
      std::vector<std::array<float, 4>>& sum = distinct[leaderOf[cellTile[cell]]].cost;
      const CostTable& cost = keepCosts ? cellCost[cell] : (costsOf(cell, costScratch), costScratch);
      for (int p = 0; p < 64; ++p) {
        for (int v = 0; v < 4; ++v) sum[p][v] += cost[p][v];
      }
    }
    owner = MergeLeaders(distinct, leaderOf, maxTiles);
  }
  if (distinctCount > maxTiles) {
    // The kept patterns were the picture's own; each now shows many cells,
    // so each takes the values that show all of its cells best, and the
    // cells then go to whichever kept pattern shows them best, a few times
    // over. The blank tile stays blank.
    std::vector<int> kept;
    for (int i = 0; i < distinctCount; ++i) {
      if (owner[i] == i) kept.push_back(i);
    }
    std::vector<int> cellOwner(cells);
    for (int cell = 0; cell < cells; ++cell) cellOwner[cell] = owner[cellTile[cell]];
    for (int round = 0; round < 3; ++round) {
      for (const int k : kept) {
        if (!distinct[k].pattern.Blank()) distinct[k].pattern = Centre(distinct[k].cost);
      }
      if (round == 2) break;
      // Each cell to its best kept pattern among those nearest its own.
      bool moved = false;
      for (const int k : kept) distinct[k].cost.assign(64, {});
      for (int cell = 0; cell < cells; ++cell) {
        const Pattern& own = cellPattern[cell];
        int best = cellOwner[cell];
        const CostTable& cost = keepCosts ? cellCost[cell] : (costsOf(cell, costScratch), costScratch);
        double bestCost = CostOf(cost, distinct[best].pattern);
        const int apart = PixelsApart(own, distinct[best].pattern);
        if (apart > 0) {
          for (const int k : kept) {
            if (k == best || PixelsApart(own, distinct[k].pattern) > apart + 4) continue;
            const double c = CostOf(cost, distinct[k].pattern);
            if (c < bestCost) {
              bestCost = c;
              best = k;
            }
          }
        }
        moved |= best != cellOwner[cell];
        cellOwner[cell] = best;
        for (int p = 0; p < 64; ++p) {
          for (int v = 0; v < 4; ++v) distinct[best].cost[p][v] += cost[p][v];
        }
      }
      if (!moved) break;
    }
    // Cells now name their kept pattern directly; patterns made equal by
    // re-centring become one.
    std::unordered_map<Pattern, int, PatternHash> keptIds;
    for (const int k : kept) {
      const auto inserted = keptIds.emplace(distinct[k].pattern, k);
      owner[k] = inserted.first->second;
    }
    for (int cell = 0; cell < cells; ++cell) cellTile[cell] = cellOwner[cell];
  }

  // Tile 0 is the blank tile when there is one, the rest follow in reading order.
  std::vector<int> number(distinct.size(), -1);
  int next = 0;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    if (distinct[i].pattern.Blank() && owner[i] == static_cast<int>(i)) number[i] = next++;
  }
  std::vector<int> cellNumber(cells);
  for (int cell = 0; cell < cells; ++cell) {
    const int tile = owner[cellTile[cell]];
    if (number[tile] < 0) number[tile] = next++;
    cellNumber[cell] = number[tile];
    cellTile[cell] = tile;
  }
  result.chr.fill(0);
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    if (owner[i] != static_cast<int>(i) || number[i] < 0) continue;
    std::uint8_t* out = result.chr.data() + 16 * number[i];
    for (int y = 0; y < 8; ++y) {
      out[y] = static_cast<std::uint8_t>(distinct[i].pattern.plane0 >> (8 * y));
      out[8 + y] = static_cast<std::uint8_t>(distinct[i].pattern.plane1 >> (8 * y));
    }
  }
  result.tiles = next;
  result.mergedTiles = distinctCount - next;

  result.screens.assign(static_cast<std::size_t>(source.screens), ImportedScreen{});
  for (int cell = 0; cell < cells; ++cell) {
    result.screens[static_cast<std::size_t>(cell / kScreenCells)].names[cell % kScreenCells] =
        static_cast<std::uint8_t>(cellNumber[cell]);
  }
  // Blocks below a screen's last row of areas keep set 0.
  const int areas = source.areas();
  for (int a = 0; a < areas; ++a) {
    const int local = a % kScreenAreas;
    const int ax = local % kAreasX, ay = local / kAreasX;
    const int set = layout.areaSet[a];
    result.screens[static_cast<std::size_t>(a / kScreenAreas)].attributes[(ay / 2) * 8 + ax / 2] |=
        static_cast<std::uint8_t>(set << (4 * (ay % 2) + 2 * (ax % 2)));
  }
  result.names = result.screens.front().names;
  result.attributes = result.screens.front().attributes;

  std::array<bool, 4> used{};
  long differing = 0;
  const int rows = source.rows();
  // A fixed palette may name a colour by another of its entries.
  std::array<std::uint8_t, 16> canonical{};
  for (int i = 0; i < 16; ++i) canonical[i] = space.Canonical(palette[i]);
  const std::uint8_t clear = space.Canonical(background);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int cell = (y / 8) * kCellsX + x / 8;
      const Pattern& p = distinct[cellTile[cell]].pattern;
      const int v = ValueAt(p, (y % 8) * 8 + x % 8);
      const int set = layout.areaSet[AreaOfPixel(x, y)];
      const std::uint8_t shown = canonical[4 * set + v];
      const std::uint8_t wanted = source.screen[static_cast<std::size_t>(y) * kScreenWidth + x];
      if (wanted != kClear && wanted != clear) used[set] = true;
      differing += shown != (wanted == kClear ? clear : wanted);
    }
  }
  result.differingPixels = differing;
  result.exact = differing == 0;
  result.sets = static_cast<int>(std::count(used.begin(), used.end(), true));
}

}  // namespace detail
}  // namespace tq_import
