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

// Merges tiles until at most maxTiles remain and returns, for each tile, the
// tile that now stands for it. Each step makes the merge that changes the
// fewest screen pixels, then the one with the least OKLab error; the blank
// tile never goes, as programs clear the screen with it.
std::vector<int> MergeTiles(const std::vector<DistinctTile>& tiles, int maxTiles,
                            const std::array<std::uint8_t, 16>& palette, const ColourSpace& space) {
  const int n = static_cast<int>(tiles.size());
  std::vector<int> owner(n);
  for (int i = 0; i < n; ++i) owner[i] = i;
  if (n <= maxTiles) return owner;

  // cost[x][y]: what showing the members of group x as tile y would change,
  // in pixels and in error. Grouping adds rows, so a merge stays O(n).
  std::vector<int> pixelCost(static_cast<std::size_t>(n) * n);
  std::vector<float> errorCost(static_cast<std::size_t>(n) * n);
  for (int m = 0; m < n; ++m) {
    // Error of showing value u where m has value v, over m's uses in every set.
    float weight[4][4] = {};
    for (int k = 0; k < 4; ++k) {
      if (tiles[m].uses[k] == 0) continue;
      for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 4; ++v) {
          weight[u][v] += static_cast<float>(tiles[m].uses[k]) *
                          space.Distance(palette[4 * k + u], palette[4 * k + v]);
        }
      }
    }
    std::uint64_t own[4];
    for (int v = 0; v < 4; ++v) own[v] = tiles[m].pattern.Pixels(v);
    for (int r = 0; r < n; ++r) {
      const Pattern& p = tiles[r].pattern;
      const std::uint64_t differ =
          (p.plane0 ^ tiles[m].pattern.plane0) | (p.plane1 ^ tiles[m].pattern.plane1);
      pixelCost[static_cast<std::size_t>(m) * n + r] = tiles[m].total * __builtin_popcountll(differ);
      float error = 0;
      if (differ != 0) {
        for (int v = 0; v < 4; ++v) {
          if (own[v] == 0) continue;
          for (int u = 0; u < 4; ++u) {
            if (u != v) error += weight[v][u] * static_cast<float>(__builtin_popcountll(own[v] & p.Pixels(u)));
          }
        }
      }
      errorCost[static_cast<std::size_t>(m) * n + r] = error;
    }
  }

  int blank = -1;
  for (int i = 0; i < n; ++i) {
    if (tiles[i].pattern.Blank()) blank = i;
  }
  std::vector<char> alive(n, 1);
  std::vector<std::vector<int>> members(n);
  for (int i = 0; i < n; ++i) members[i] = {i};

  struct Choice {
    int pixels = 0;
    float error = 0;
    int target = -1;
    bool Better(const Choice& o) const {
      if (o.target < 0) return target >= 0;
      if (pixels != o.pixels) return pixels < o.pixels;
      return error < o.error;
    }
  };
  std::vector<Choice> best(n);
  auto choose = [&](int x) {
    const int* pixels = &pixelCost[static_cast<std::size_t>(x) * n];
    const float* errors = &errorCost[static_cast<std::size_t>(x) * n];
    Choice c;
    for (int y = 0; y < n; ++y) {
      if (!alive[y] || y == x) continue;
      const Choice trial{pixels[y] - pixels[x], errors[y] - errors[x], y};
      if (trial.Better(c)) c = trial;
    }
    best[x] = c;
  };
  for (int x = 0; x < n; ++x) {
    if (x != blank) choose(x);
  }

  for (int left = n; left > maxTiles; --left) {
    int from = -1;
    for (int x = 0; x < n; ++x) {
      if (alive[x] && x != blank && (from < 0 || best[x].Better(best[from]))) from = x;
    }
    const int into = best[from].target;
    alive[from] = 0;
    for (const int m : members[from]) owner[m] = into;
    members[into].insert(members[into].end(), members[from].begin(), members[from].end());
    members[from].clear();
    int* intoPixels = &pixelCost[static_cast<std::size_t>(into) * n];
    float* intoErrors = &errorCost[static_cast<std::size_t>(into) * n];
    const int* fromPixels = &pixelCost[static_cast<std::size_t>(from) * n];
    const float* fromErrors = &errorCost[static_cast<std::size_t>(from) * n];
    for (int y = 0; y < n; ++y) {
      intoPixels[y] += fromPixels[y];
      intoErrors[y] += fromErrors[y];
    }
    if (into != blank) choose(into);
    for (int x = 0; x < n; ++x) {
      if (alive[x] && x != blank && best[x].target == from) choose(x);
    }
  }
  return owner;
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
