// Choosing the background colour, the four palette sets, which set each area
// uses, and the order of each set's colours.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/import_detail.h"

namespace tq_import {
namespace detail {

namespace {

ColourMask Bit(int colour) { return ColourMask{1} << colour; }

PaletteSet SetOfMask(ColourMask mask) {
  PaletteSet set;
  for (int c = 0; c < 64 && set.size < 3; ++c) {
    if (mask & Bit(c)) set.colours[set.size++] = static_cast<std::uint8_t>(c);
  }
  return set;
}

// ---------------------------------------------------------------------------
// Tiles as colour classes: which pixels share a colour, and which colours.

struct TileClasses {
  int shape = 0;  // the same for tiles whose pixels group the same way
  int classes = 0;
  std::array<std::uint8_t, 3> colours{};  // the colour of each class, first seen first
};

struct PlanesHash {
  std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
    return static_cast<std::size_t>((p.first * 0x9E3779B97F4A7C15ull) ^
                                    (p.second + 0x632BE59BD9B4E019ull + (p.first << 6)));
  }
};

// shown holds the colour each screen pixel shows, kClear for the background.
// Returns the number of shapes; ids follow reading order.
int ClassifyTiles(const std::vector<std::uint8_t>& shown, std::vector<TileClasses>& tiles) {
  const int cells = CellsOf(shown);
  tiles.assign(cells, TileClasses{});
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, int, PlanesHash> shapes;
  shapes.reserve(2 * cells);
  for (int cell = 0; cell < cells; ++cell) {
    TileClasses& tile = tiles[cell];
    std::uint64_t labels[2] = {0, 0};
    const std::uint8_t* origin = shown.data() + (cell / kCellsX) * 8 * kScreenWidth + (cell % kCellsX) * 8;
    for (int i = 0; i < 64; ++i) {
      const std::uint8_t c = origin[(i / 8) * kScreenWidth + i % 8];
      if (c == kClear) continue;
      int label = 0;
      while (label < tile.classes && tile.colours[label] != c) ++label;
      if (label == tile.classes) {
        // An area never shows more than three colours besides the background,
        // so a fourth can't happen; it would share the last class.
        if (tile.classes < 3) tile.colours[tile.classes++] = c;
        else label = 2;
      }
      labels[i / 32] |= static_cast<std::uint64_t>(label + 1) << (2 * (i % 32));
    }
    const auto inserted =
        shapes.emplace(std::make_pair(labels[0], labels[1]), static_cast<int>(shapes.size()));
    tile.shape = inserted.first->second;
  }
  return static_cast<int>(shapes.size());
}

// ---------------------------------------------------------------------------
// Colour order. A tile that an NES screen shows through several sets has one
// pattern; the picture shows it in different colours. The importer gets that
// one pattern back only when each set gives the colours at those pixels the
// same values, so it searches the orders for the fewest distinct patterns.

// The ways to give a set's colours (ascending) distinct values 1..3.
const std::vector<std::array<std::uint8_t, 3>>& OrderOptions(int size) {
  static const std::array<std::vector<std::array<std::uint8_t, 3>>, 4> options = {{
      {{0, 0, 0}},
      {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
      {{1, 2, 0}, {1, 3, 0}, {2, 1, 0}, {2, 3, 0}, {3, 1, 0}, {3, 2, 0}},
      {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}},
  }};
  return options[std::clamp(size, 0, 3)];
}

struct Orders {
  int tiles = INT_MAX;
  std::array<int, 4> option{};
  AreaSets areaSet{};
};

// A tile seen through one set: its shape and the slot of each class's colour.
struct Entry {
  int shape = 0;
  int set = 0;
  int classes = 0;
  std::array<std::uint8_t, 3> slot{};
};

Entry EntryOf(const TileClasses& tile, const PaletteSet& set, int setIndex) {
  Entry e;
  e.shape = tile.shape;
  e.set = setIndex;
  e.classes = tile.classes;
  for (int i = 0; i < tile.classes; ++i) {
    int s = 0;
    while (s < set.size && set.colours[s] != tile.colours[i]) ++s;
    e.slot[i] = static_cast<std::uint8_t>(s < set.size ? s : 0);
  }
  return e;
}

class OrderSearch {
 public:
  OrderSearch(const std::array<PaletteSet, 4>& sets, int setCount,
              const std::vector<TileClasses>& tiles, int shapeCount,
              const AreaSets& candidates, bool thorough)
      : sets_(sets), setCount_(setCount), thorough_(thorough), mark_(static_cast<std::size_t>(shapeCount) * 64, 0),
        count_(mark_.size(), 0), fixedArea_(candidates.size(), 0) {
    const int areas = static_cast<int>(candidates.size());
    std::vector<std::uint64_t> fixedCodes;
    std::vector<int> shapeFixed(shapeCount, 0);
    std::vector<char> shapeOpen(shapeCount, 0);
    for (int area = 0; area < areas; ++area) {
      const int mask = candidates[area];
      const int ax = area % kAreasX, ay = area / kAreasX;
      const int cells[4] = {(2 * ay) * kCellsX + 2 * ax, (2 * ay) * kCellsX + 2 * ax + 1,
                            (2 * ay + 1) * kCellsX + 2 * ax, (2 * ay + 1) * kCellsX + 2 * ax + 1};
      if ((mask & (mask - 1)) == 0) {
        const int set = mask == 0 ? 0 : __builtin_ctz(mask);
        fixedArea_[area] = static_cast<std::uint8_t>(set);
        for (const int cell : cells) {
          const Entry e = EntryOf(tiles[cell], sets[set], set);
          fixedCodes.push_back(Code(e));
        }
        continue;
      }
      fixedArea_[area] = kOpen;
      Open open;
      open.area = area;
      for (int set = 0; set < setCount; ++set) {
        if (!(mask & (1 << set))) continue;
        open.sets.push_back(set);
        for (const int cell : cells) open.entries.push_back(EntryOf(tiles[cell], sets[set], set));
      }
      for (const int cell : cells) shapeOpen[tiles[cell].shape] = 1;
      open_.push_back(std::move(open));
    }
    std::sort(fixedCodes.begin(), fixedCodes.end());
    fixedCodes.erase(std::unique(fixedCodes.begin(), fixedCodes.end()), fixedCodes.end());
    for (const std::uint64_t code : fixedCodes) ++shapeFixed[Decode(code).shape];
    // A shape met once, in one set, is one tile whatever the orders are.
    for (const std::uint64_t code : fixedCodes) {
      const Entry e = Decode(code);
      if (shapeFixed[e.shape] == 1 && !shapeOpen[e.shape]) ++constant_;
      else fixed_.push_back(e);
    }
    OrderOpenAreas(shapeFixed);
  }

  // Roughly the patterns Search works out: what the exact search budgets.
  long Work() const {
    long combos = 1;
    bool pinned = false;
    for (int k = 0; k < setCount_; ++k) {
      if (!pinned && sets_[k].size > 0) {
        pinned = true;
        continue;
      }
      combos *= static_cast<long>(OrderOptions(sets_[k].size).size());
    }
    long perCombo = static_cast<long>(fixed_.size());
    for (const Open& open : open_) perCombo += static_cast<long>(open.entries.size());
    return combos * perCombo;
  }

  // Better area choices for orders found before, by single and pair moves.
  Orders Refine(Orders orders) {
    Improve(orders);
    return orders;
  }

  Orders Search() {
    std::array<int, 4> option{};
    std::array<int, 4> limit{};
    int pinned = -1;
    for (int k = 0; k < 4; ++k) {
      limit[k] = k < setCount_ ? static_cast<int>(OrderOptions(sets_[k].size).size()) : 1;
      // Renaming the values 1..3 everywhere at once changes no tile count, so
      // the first set with colours keeps its first order.
      if (pinned < 0 && k < setCount_ && sets_[k].size > 0) {
        pinned = k;
        limit[k] = 1;
      }
    }
    Orders best;
    AreaSets choice(fixedArea_.size(), 0);
    for (;;) {
      const int tiles = Evaluate(option, choice);
      if (tiles < best.tiles) {
        best.tiles = tiles;
        best.option = option;
        best.areaSet = choice;
      }
      int k = 0;
      while (k < 4 && ++option[k] == limit[k]) option[k++] = 0;
      if (k == 4) break;
    }
    Improve(best);
    return best;
  }

 private:
  static constexpr std::uint8_t kOpen = 0xFF;
  static constexpr std::size_t kMaxNeighbours = 24;

  struct Open {
    int area = 0;
    std::vector<int> sets;
    std::vector<Entry> entries;  // four per candidate set
  };

  // Open areas choose one after another, each seeing the patterns before it.
  // Taken in reading order, an area meets tiles nobody has placed yet and
  // chooses blind; taken breadth first over shared tiles, starting next to
  // the fixed areas, nearly every area follows one whose choice it depends on.
  void OrderOpenAreas(const std::vector<int>& shapeFixed) {
    std::vector<std::vector<int>> byShape(shapeFixed.size());
    for (std::size_t o = 0; o < open_.size(); ++o) {
      for (int i = 0; i < 4; ++i) byShape[open_[o].entries[i].shape].push_back(static_cast<int>(o));
    }
    std::vector<int> roots;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t o = 0; o < open_.size(); ++o) {
        bool nearFixed = false;
        for (int i = 0; i < 4; ++i) nearFixed |= shapeFixed[open_[o].entries[i].shape] > 0;
        if (nearFixed == (pass == 0)) roots.push_back(static_cast<int>(o));
      }
    }
    std::vector<char> seen(open_.size(), 0);
    std::vector<int> order;
    for (const int root : roots) {
      if (seen[root]) continue;
      seen[root] = 1;
      order.push_back(root);
      for (std::size_t head = order.size() - 1; head < order.size(); ++head) {
        for (int i = 0; i < 4; ++i) {
          for (const int next : byShape[open_[order[head]].entries[i].shape]) {
            if (!seen[next]) {
              seen[next] = 1;
              order.push_back(next);
            }
          }
        }
      }
    }
    std::vector<Open> sorted;
    sorted.reserve(open_.size());
    for (const int o : order) sorted.push_back(std::move(open_[o]));
    open_ = std::move(sorted);
    if (!thorough_) return;

    for (auto& list : byShape) list.clear();
    for (std::size_t o = 0; o < open_.size(); ++o) {
      for (int i = 0; i < 4; ++i) byShape[open_[o].entries[i].shape].push_back(static_cast<int>(o));
    }
    neighbours_.assign(open_.size(), {});
    for (std::size_t o = 0; o < open_.size(); ++o) {
      std::vector<int>& near = neighbours_[o];
      for (int i = 0; i < 4; ++i) {
        for (const int other : byShape[open_[o].entries[i].shape]) {
          if (other != static_cast<int>(o)) near.push_back(other);
        }
      }
      std::sort(near.begin(), near.end());
      near.erase(std::unique(near.begin(), near.end()), near.end());
      if (near.size() > kMaxNeighbours) near.resize(kMaxNeighbours);
    }
  }

  static std::uint64_t Code(const Entry& e) {
    return (static_cast<std::uint64_t>(e.shape) << 16) | (static_cast<std::uint64_t>(e.set) << 12) |
           (static_cast<std::uint64_t>(e.classes) << 8) | (e.slot[0] << 4) | (e.slot[1] << 2) |
           e.slot[2];
  }
  static Entry Decode(std::uint64_t code) {
    Entry e;
    e.shape = static_cast<int>(code >> 16);
    e.set = static_cast<int>((code >> 12) & 15);
    e.classes = static_cast<int>((code >> 8) & 15);
    e.slot = {static_cast<std::uint8_t>((code >> 4) & 3), static_cast<std::uint8_t>((code >> 2) & 3),
              static_cast<std::uint8_t>(code & 3)};
    return e;
  }

  void SetValues(const std::array<int, 4>& option) {
    for (int k = 0; k < setCount_; ++k) values_[k] = OrderOptions(sets_[k].size)[option[k]];
  }
  int Key(const Entry& e) const {
    int key = e.shape * 64;
    const std::array<std::uint8_t, 3>& v = values_[e.set];
    for (int i = 0; i < e.classes; ++i) key |= v[e.slot[i]] << (4 - 2 * i);
    return key;
  }

  // Distinct patterns when the sets take these orders and each open area the
  // set that adds the fewest new patterns at its turn.
  int Evaluate(const std::array<int, 4>& option, AreaSets& choice) {
    SetValues(option);
    if (++stamp_ == INT_MAX) {
      std::fill(mark_.begin(), mark_.end(), 0);
      stamp_ = 1;
    }
    int distinct = 0;
    for (const Entry& e : fixed_) {
      const int key = Key(e);
      if (mark_[key] != stamp_) {
        mark_[key] = stamp_;
        ++distinct;
      }
    }
    for (std::size_t area = 0; area < fixedArea_.size(); ++area) {
      if (fixedArea_[area] != kOpen) choice[area] = fixedArea_[area];
    }
    for (const Open& open : open_) {
      int bestNew = INT_MAX, bestIndex = 0;
      for (std::size_t s = 0; s < open.sets.size(); ++s) {
        const int fresh = NewKeys(&open.entries[4 * s], [&](int key) { return mark_[key] == stamp_; });
        if (fresh < bestNew) {
          bestNew = fresh;
          bestIndex = static_cast<int>(s);
        }
      }
      for (int i = 0; i < 4; ++i) {
        const int key = Key(open.entries[4 * bestIndex + i]);
        if (mark_[key] != stamp_) {
          mark_[key] = stamp_;
          ++distinct;
        }
      }
      choice[open.area] = static_cast<std::uint8_t>(open.sets[bestIndex]);
    }
    return constant_ + distinct;
  }

  template <typename Seen>
  int NewKeys(const Entry* four, Seen seen) const {
    int keys[4];
    int fresh = 0;
    for (int i = 0; i < 4; ++i) {
      keys[i] = Key(four[i]);
      bool repeat = seen(keys[i]);
      for (int j = 0; j < i && !repeat; ++j) repeat = keys[j] == keys[i];
      if (!repeat) ++fresh;
    }
    return fresh;
  }

  // With the orders fixed, moves single open areas to another set while that
  // removes patterns.
  void Improve(Orders& orders) {
    if (open_.empty()) return;
    SetValues(orders.option);
    std::fill(count_.begin(), count_.end(), 0);
    int distinct = 0;
    auto add = [&](int key) { distinct += count_[key]++ == 0; };
    auto remove = [&](int key) { distinct -= --count_[key] == 0; };
    for (const Entry& e : fixed_) add(Key(e));
    std::vector<int> current(open_.size());
    for (std::size_t o = 0; o < open_.size(); ++o) {
      const Open& open = open_[o];
      current[o] = static_cast<int>(std::find(open.sets.begin(), open.sets.end(),
                                              orders.areaSet[open.area]) - open.sets.begin());
      for (int i = 0; i < 4; ++i) add(Key(open.entries[4 * current[o] + i]));
    }
    for (int pass = 0; pass < 8; ++pass) {
      bool moved = false;
      for (std::size_t o = 0; o < open_.size(); ++o) {
        const Open& open = open_[o];
        for (int i = 0; i < 4; ++i) remove(Key(open.entries[4 * current[o] + i]));
        int best = current[o];
        int bestNew = NewKeys(&open.entries[4 * best], [&](int key) { return count_[key] > 0; });
        for (std::size_t s = 0; s < open.sets.size(); ++s) {
          const int fresh = NewKeys(&open.entries[4 * s], [&](int key) { return count_[key] > 0; });
          if (fresh < bestNew) {
            bestNew = fresh;
            best = static_cast<int>(s);
          }
        }
        moved |= best != current[o];
        current[o] = best;
        for (int i = 0; i < 4; ++i) add(Key(open.entries[4 * best + i]));
      }
      if (!moved) break;
    }
    // Two areas that took the wrong set together keep each other's wrong
    // patterns alive, so neither gains by moving alone: try pairs of areas
    // that share tiles, the first moving even at the cost of one pattern.
    for (int pass = 0; thorough_ && pass < 4; ++pass) {
      if (!PairMoves(current, add, remove, distinct)) break;
    }
    for (std::size_t o = 0; o < open_.size(); ++o) {
      orders.areaSet[open_[o].area] = static_cast<std::uint8_t>(open_[o].sets[current[o]]);
    }
    orders.tiles = constant_ + distinct;
  }

  template <typename Add, typename Remove>
  bool PairMoves(std::vector<int>& current, Add& add, Remove& remove, int& distinct) {
    auto place = [&](std::size_t o, int s, bool on) {
      for (int i = 0; i < 4; ++i) {
        const int key = Key(open_[o].entries[4 * s + i]);
        if (on) add(key);
        else remove(key);
      }
    };
    auto move = [&](std::size_t o, int s) {
      place(o, current[o], false);
      place(o, s, true);
      current[o] = s;
    };
    bool moved = false;
    {
      for (std::size_t o = 0; o < open_.size(); ++o) {
        const int home = current[o];
        for (int s = 0; s < static_cast<int>(open_[o].sets.size()) && current[o] == home; ++s) {
          if (s == home) continue;
          const int before = distinct;
          move(o, s);
          if (distinct < before) break;
          bool paired = false;
          for (int b = 0; distinct <= before + 1 && b < static_cast<int>(neighbours_[o].size()) && !paired; ++b) {
            const std::size_t other = neighbours_[o][b];
            const int otherHome = current[other];
            for (int t = 0; t < static_cast<int>(open_[other].sets.size()) && !paired; ++t) {
              if (t == otherHome) continue;
              move(other, t);
              paired = distinct < before;
              if (!paired) move(other, otherHome);
            }
          }
          if (!paired) move(o, home);
        }
        moved |= current[o] != home;
      }
    }
    return moved;
  }

  const std::array<PaletteSet, 4>& sets_;
  int setCount_;
  bool thorough_;
  std::vector<int> mark_;
  std::vector<int> count_;
  int stamp_ = 0;
  int constant_ = 0;
  std::vector<Entry> fixed_;
  std::vector<Open> open_;
  std::vector<std::vector<int>> neighbours_;  // open areas sharing a tile shape, by index into open_
  AreaSets fixedArea_;
  std::array<std::array<std::uint8_t, 3>, 4> values_{};
};

// work, when given, is charged with the search's cost; once it exceeds its
// limit the search isn't made and tiles stays INT_MAX.
Orders ChooseOrders(const std::array<PaletteSet, 4>& sets, int setCount,
                    const std::vector<TileClasses>& tiles, int shapeCount,
                    const AreaSets& candidates, bool thorough,
                    long* work = nullptr, long limit = 0) {
  OrderSearch search(sets, setCount, tiles, shapeCount, candidates, thorough);
  if (work != nullptr) {
    *work += search.Work();
    if (*work > limit) return Orders{};
  }
  return search.Search();
}

void ApplyOrders(const Orders& orders, Layout& layout) {
  for (int k = 0; k < layout.setCount; ++k) {
    layout.sets[k].values = OrderOptions(layout.sets[k].size)[orders.option[k]];
  }
  layout.areaSet = orders.areaSet;
}

// ---------------------------------------------------------------------------
// Exact layouts: every area's colours inside one of at most four sets.

struct Picture {
  std::vector<ColourMask> areaColours{};
  std::array<long, 64> frequency{};
  ColourMask colours = 0;
  std::vector<std::uint8_t> byFrequency;  // the colours that occur, most frequent first
};

Picture Survey(const std::vector<std::uint8_t>& screen) {
  Picture p;
  p.areaColours.assign(AreasOf(screen), 0);
  const int rows = static_cast<int>(screen.size() / kScreenWidth);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t c = screen[y * kScreenWidth + x];
      if (c == kClear) continue;
      p.areaColours[AreaOfPixel(x, y)] |= Bit(c);
      ++p.frequency[c];
    }
  }
  for (int c = 0; c < 64; ++c) {
    if (p.frequency[c] > 0) {
      p.colours |= Bit(c);
      p.byFrequency.push_back(static_cast<std::uint8_t>(c));
    }
  }
  std::stable_sort(p.byFrequency.begin(), p.byFrequency.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return p.frequency[a] > p.frequency[b]; });
  return p;
}

constexpr std::size_t kCoversEachWay = 8;

// Every way (up to a cap) of putting the colour groups into at most four sets
// of three. The groups are few, so this is a small exhaustive search rather
// than a first-fit guess, which misses covers that exist.
class CoverSearch {
 public:
  // spread: try a set of its own for each group before sharing one.
  CoverSearch(std::vector<ColourMask> groups, std::size_t cap, bool spread)
      : groups_(std::move(groups)), cap_(cap), spread_(spread) {
    std::sort(groups_.begin(), groups_.end(), [](ColourMask a, ColourMask b) {
      const int ca = CountColours(a), cb = CountColours(b);
      return ca != cb ? ca > cb : a < b;
    });
    Place(0);
  }
  const std::vector<std::vector<ColourMask>>& covers() const { return covers_; }

 private:
  void Place(std::size_t i) {
    if (covers_.size() >= cap_ || ++nodes_ > kNodeBudget) return;
    if (i == groups_.size()) {
      if (std::find(covers_.begin(), covers_.end(), bins_) == covers_.end()) covers_.push_back(bins_);
      return;
    }
    if (spread_) Open(i);
    for (std::size_t j = 0; j < bins_.size(); ++j) {
      const ColourMask before = bins_[j];
      if (CountColours(before | groups_[i]) > 3) continue;
      bins_[j] |= groups_[i];
      Place(i + 1);
      bins_[j] = before;
    }
    if (!spread_) Open(i);
  }
  void Open(std::size_t i) {
    if (bins_.size() == 4) return;
    bins_.push_back(groups_[i]);
    Place(i + 1);
    bins_.pop_back();
  }

  static constexpr long kNodeBudget = 100000;
  std::vector<ColourMask> groups_;
  std::size_t cap_;
  bool spread_;
  long nodes_ = 0;
  std::vector<ColourMask> bins_;
  std::vector<std::vector<ColourMask>> covers_;
};

// Covers from both ends of the search, fewest sets first: the colour orders
// have more freedom the more sets there are, but a tie in tiles goes to the
// cover with fewer sets.
std::vector<std::vector<ColourMask>> Covers(const std::vector<ColourMask>& groups) {
  const CoverSearch packed(groups, kCoversEachWay, false);
  const CoverSearch spread(groups, kCoversEachWay, true);
  std::vector<std::vector<ColourMask>> covers = packed.covers();
  for (const auto& cover : spread.covers()) {
    if (std::find(covers.begin(), covers.end(), cover) == covers.end()) covers.push_back(cover);
  }
  std::stable_sort(covers.begin(), covers.end(),
                   [](const auto& a, const auto& b) { return a.size() < b.size(); });
  return covers;
}

// The cover, then the cover with its spare sets repeating its sets: NES
// screens show one tile in swapped colours with the same colours in another
// order, which only a second set of those colours can give back.
std::vector<std::vector<ColourMask>> WithRepeats(const std::vector<ColourMask>& cover) {
  std::vector<std::vector<ColourMask>> variants = {cover};
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const std::vector<ColourMask> base = variants[v];
    if (base.size() == 4) continue;
    // Repeats in ascending order of the set they repeat, so each multiset once.
    std::size_t from = 0;
    for (std::size_t j = cover.size(); j < base.size(); ++j) {
      from = static_cast<std::size_t>(std::find(cover.begin(), cover.end(), base[j]) - cover.begin());
    }
    for (std::size_t j = from; j < cover.size(); ++j) {
      variants.push_back(base);
      variants.back().push_back(cover[j]);
    }
  }
  return variants;
}

// The colour groups no other group contains.
std::vector<ColourMask> MaximalGroups(const std::vector<ColourMask>& areas) {
  std::vector<ColourMask> groups;
  for (const ColourMask m : areas) {
    if (m != 0) groups.push_back(m);
  }
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  std::vector<ColourMask> maximal;
  for (const ColourMask m : groups) {
    bool inside = false;
    for (const ColourMask other : groups) inside |= other != m && (m & ~other) == 0;
    if (!inside) maximal.push_back(m);
  }
  return maximal;
}

constexpr long kWorkLimit = 1000000;

}  // namespace

Layout ExactLayout(const std::vector<std::uint8_t>& screen, const ColourSpace& space, int fixedBackground) {
  (void)space;
  const Picture picture = Survey(screen);
  Layout best;
  if (picture.colours == 0) {
    best.found = true;
    best.exactFit = true;
    if (fixedBackground >= 0) best.background = static_cast<std::uint8_t>(fixedBackground);
    best.areaSet.assign(AreasOf(screen), 0);
    return best;
  }
  if (CountColours(picture.colours) > 13) return best;

  int bestTiles = INT_MAX;
  long work = 0;
  struct {
    std::vector<TileClasses> tiles;
    int shapes = 0;
    AreaSets candidates;
    Orders orders;
  } bestInputs;
  std::vector<std::uint8_t> shown(screen.size());
  std::vector<TileClasses> tiles;
  std::vector<std::uint8_t> backgrounds = picture.byFrequency;
  if (fixedBackground >= 0) backgrounds = {static_cast<std::uint8_t>(fixedBackground)};
  for (const std::uint8_t background : backgrounds) {
    const int areas = AreasOf(screen);
    std::vector<ColourMask> own(areas, 0);
    bool fits = true;
    for (int a = 0; a < areas && fits; ++a) {
      own[a] = picture.areaColours[a] & ~Bit(background);
      fits = CountColours(own[a]) <= 3;
    }
    if (!fits) continue;
    const std::vector<ColourMask> groups = MaximalGroups(own);
    if (groups.size() > 12) continue;  // four sets of three hold at most twelve groups
    const std::vector<std::vector<ColourMask>> covers = Covers(groups);
    if (covers.empty()) continue;

    for (std::size_t i = 0; i < screen.size(); ++i) {
      shown[i] = screen[i] == background ? kClear : screen[i];
    }
    // Tiles that group their pixels differently never become one tile.
    const int shapes = ClassifyTiles(shown, tiles);
    if (shapes >= bestTiles) continue;

    for (const std::vector<ColourMask>& cover : covers) {
      const std::vector<std::vector<ColourMask>> variants = WithRepeats(cover);
      for (const std::vector<ColourMask>& bins : variants) {
        Layout layout;
        layout.found = true;
        layout.background = background;
        layout.setCount = static_cast<int>(bins.size());
        for (int k = 0; k < layout.setCount; ++k) layout.sets[k] = SetOfMask(bins[k]);
        AreaSets candidates(areas, 0);
        for (int a = 0; a < areas; ++a) {
          for (int k = 0; k < layout.setCount; ++k) {
            if ((own[a] & ~bins[k]) == 0) candidates[a] |= static_cast<std::uint8_t>(1 << k);
          }
          if (own[a] == 0) candidates[a] = 1;
        }
        // The first layout is always searched, so an exact cover always gives
        // an exact result; the rest share a budget of about 10 ms.
        const Orders orders = ChooseOrders(layout.sets, layout.setCount, tiles, shapes, candidates,
                                           false, best.found ? &work : nullptr, kWorkLimit);
        if (orders.tiles < bestTiles) {
          bestTiles = orders.tiles;
          ApplyOrders(orders, layout);
          best = layout;
          bestInputs = {tiles, shapes, candidates, orders};
        }
        if (bestTiles == shapes || work > kWorkLimit) break;
      }
      if (bestTiles == shapes || work > kWorkLimit) break;
    }
    if (work > kWorkLimit) break;
  }
  // The pair moves cost too much to make for every candidate layout; the
  // winner gets them.
  if (best.found && bestTiles > bestInputs.shapes) {
    OrderSearch refine(best.sets, best.setCount, bestInputs.tiles, bestInputs.shapes,
                       bestInputs.candidates, true);
    const Orders orders = refine.Refine(bestInputs.orders);
    if (orders.tiles < bestTiles) ApplyOrders(orders, best);
  }
  if (best.found) {
    best.exactFit = true;
    if (best.areaSet.empty()) best.areaSet.assign(AreasOf(screen), 0);
  }
  return best;
}

// ---------------------------------------------------------------------------
// Closest layouts: when no four sets show every area, the sets and the areas'
// choice among them minimise the total OKLab error, k-means style: areas take
// their best set, each set takes the best colours for its areas, repeat.

namespace {

using Histogram = std::vector<std::pair<std::uint8_t, int>>;

constexpr std::size_t kMaxSeedCandidates = 128;

class ClosestSearch {
 public:
  ClosestSearch(const Source& source, const ColourSpace& space)
      : space_(space), source_(source), areas_(source.areas()), histograms_(areas_), own_(areas_) {
    source.NeedColours();
    // Each colour's bin: the first colour met of those alike in their top
    // five bits a channel.
    coarse_.resize(source.distance.size());
    {
      std::unordered_map<std::uint32_t, std::uint32_t> bins;
      for (std::size_t c = 0; c < coarse_.size(); ++c) {
        coarse_[c] = bins.emplace(source.rgb[c] & 0xF8F8F8u, static_cast<std::uint32_t>(c)).first->second;
      }
    }
    std::vector<std::array<int, 64>> counts(areas_);
    for (auto& c : counts) c.fill(0);
    std::vector<int> seen(source.distance.size(), -1);
    for (int a = 0; a < areas_; ++a) {
      const int ax = a % kAreasX, ay = a / kAreasX;
      for (int y = 16 * ay; y < 16 * ay + 16; ++y) {
        for (int x = 16 * ax; x < 16 * ax + 16; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
          const std::uint8_t c = source.screen[i];
          if (c == kClear) continue;
          ++counts[a][c];
          const std::uint16_t id = source.colour[i];
          if (seen[id] < 0) {
            seen[id] = static_cast<int>(own_[a].size());
            own_[a].emplace_back(id, 0);
          }
          ++own_[a][static_cast<std::size_t>(seen[id])].second;
        }
      }
      for (const auto& [id, n] : own_[a]) seen[id] = -1;
      for (int c = 0; c < 64; ++c) {
        if (counts[a][c] > 0) {
          histograms_[a].emplace_back(static_cast<std::uint8_t>(c), counts[a][c]);
          frequency_[c] += counts[a][c];
        }
      }
    }
  }

  // The best layout for this background, and its error.
  double Run(std::uint8_t background, Layout& layout) {
    background_ = background;
    std::vector<PaletteSet> sets = Seeds();
    AreaSets assignment(areas_, 0);
    double bestError = 1e300;
    std::vector<PaletteSet> bestSets;
    AreaSets bestAssignment(areas_, 0);
    for (int round = 0; round < 16; ++round) {
      const double total = AssignAreas(sets, assignment, [this](int a, const PaletteSet& set) {
        return Error(histograms_[a], set);
      });
      if (total >= bestError) break;
      bestError = total;
      bestSets = sets;
      bestAssignment = assignment;
      if (total == 0) break;
      for (std::size_t k = 0; k < sets.size(); ++k) {
        std::array<int, 64> combined{};
        bool any = false;
        for (int a = 0; a < areas_; ++a) {
          if (assignment[a] != static_cast<std::uint8_t>(k)) continue;
          for (const auto& [c, n] : histograms_[a]) combined[c] += n;
          any = true;
        }
        if (any) sets[k] = BestColours(combined);
      }
    }

    layout = Layout{};
    layout.found = true;
    layout.background = background;
    layout.setCount = static_cast<int>(bestSets.size());
    for (int k = 0; k < layout.setCount; ++k) layout.sets[k] = bestSets[k];
    layout.areaSet = bestAssignment;
    return bestError;
  }

  const std::array<long, 64>& frequency() const { return frequency_; }

  // The k-means above measures the error of the picture's colours once
  // snapped to the master palette, which is quick but blind to what the
  // snapping loses. These rounds measure against the picture's own colours:
  // areas take their best set, then each slot of each set takes the master
  // colour that lowers its areas' error most, empty slots included. Returns
  // the error.
  double Refine(Layout& layout, int rounds = 4) {
    background_ = layout.background;
    std::vector<PaletteSet> sets(layout.sets.begin(), layout.sets.begin() + std::max(1, layout.setCount));
    AreaSets assignment = layout.areaSet;
    double bestError = 1e300;
    std::vector<PaletteSet> bestSets = sets;
    AreaSets bestAssignment = assignment;
    std::vector<std::uint8_t> colours;
    for (int c = 0; c < 64; ++c) {
      if (space_.Canonical(c) == c && c != background_) colours.push_back(static_cast<std::uint8_t>(c));
    }
    std::vector<std::pair<std::uint32_t, int>> combined;
    std::vector<float> rest;
    std::vector<int> at(source_.distance.size(), -1);
    for (int round = 0; round <= rounds; ++round) {
      const double total = AssignAreas(sets, assignment, [this](int a, const PaletteSet& set) {
        return OwnError(own_[a], set);
      });
      if (total >= bestError) break;
      bestError = total;
      bestSets = sets;
      bestAssignment = assignment;
      if (total == 0 || round == rounds) break;
      for (std::size_t k = 0; k < sets.size(); ++k) {
        for (const auto& [c, n] : combined) at[c] = -1;
        combined.clear();
        // A slot's candidates: the master colours nearest to some pixel of
        // the set's areas (any colour only for an empty slot, below).
        ColourMask present = 0;
        for (int a = 0; a < areas_; ++a) {
          if (assignment[a] != static_cast<std::uint8_t>(k)) continue;
          for (const auto& [c, n] : histograms_[a]) present |= Bit(c);
          // Colours of a set's many areas, in bins of five bits a channel:
          // the slots need their spread, not every shade.
          for (const auto& [c, n] : own_[a]) {
            const std::uint32_t bin = coarse_[c];
            if (at[bin] < 0) {
              at[bin] = static_cast<int>(combined.size());
              combined.emplace_back(bin, 0);
            }
            combined[static_cast<std::size_t>(at[bin])].second += n;
          }
        }
        if (combined.empty()) continue;
        PaletteSet& set = sets[k];
        rest.resize(combined.size());
        for (bool improved = true, first = true; improved || first; first = false) {
          improved = false;
          for (int slot = 0; slot < 3 && slot <= set.size; ++slot) {
            // The error of every colour without this slot.
            double current = 0;
            for (std::size_t i = 0; i < combined.size(); ++i) {
              const std::array<float, 64>& d = source_.distance[combined[i].first];
              float m = d[background_];
              for (int j = 0; j < set.size; ++j) {
                if (j != slot) m = std::min(m, d[set.colours[j]]);
              }
              rest[i] = m;
              const float withSlot = slot < set.size ? std::min(m, d[set.colours[slot]]) : m;
              current += static_cast<double>(withSlot) * combined[i].second;
            }
            int pick = -1;
            for (const std::uint8_t c : colours) {
              if (!(present & Bit(c))) continue;
              bool inSet = false;
              for (int j = 0; j < set.size; ++j) inSet |= set.colours[j] == c;
              if (inSet) continue;
              double e = 0;
              for (std::size_t i = 0; i < combined.size() && e < current; ++i) {
                e += static_cast<double>(std::min(rest[i], source_.distance[combined[i].first][c])) *
                     combined[i].second;
              }
              if (e < current) {
                current = e;
                pick = c;
              }
            }
            if (pick < 0) continue;
            set.colours[slot] = static_cast<std::uint8_t>(pick);
            if (slot == set.size) ++set.size;
            improved = true;
          }
        }
        std::sort(set.colours.begin(), set.colours.begin() + set.size);
      }
    }
    bestError = FillEmptySlots(bestSets, bestAssignment, colours, bestError);
    layout.setCount = static_cast<int>(bestSets.size());
    for (int k = 0; k < layout.setCount; ++k) {
      layout.sets[k] = bestSets[k];
      layout.sets[k].values = {};
    }
    layout.areaSet = bestAssignment;
    return bestError;
  }

  // A slot no colour holds (a set of fewer than three colours, or a set
  // fewer than four) shows nothing; it takes the colour that lowers the error
  // of the whole picture most, areas of other sets moving to it where that
  // helps them, until no such colour is left. A set's own areas may not need
  // the colour at all: it is the others that gain.
  double FillEmptySlots(std::vector<PaletteSet>& sets, AreaSets& assignment, const std::vector<std::uint8_t>& colours,
                        double total) {
    while (sets.size() < 4) sets.push_back(PaletteSet{});
    std::vector<double> current(areas_);
    for (int a = 0; a < areas_; ++a) current[a] = OwnError(own_[a], sets[assignment[a]]);
    for (;;) {
      double bestGain = 0;
      int bestSet = -1, bestColour = -1;
      for (std::size_t k = 0; k < sets.size(); ++k) {
        if (sets[k].size >= 3) continue;
        for (const std::uint8_t c : colours) {
          bool inSet = false;
          for (int j = 0; j < sets[k].size; ++j) inSet |= sets[k].colours[j] == c;
          if (inSet) continue;
          PaletteSet trial = sets[k];
          trial.colours[trial.size++] = c;
          double gain = 0;
          for (int a = 0; a < areas_; ++a) {
            if (current[a] <= 0) continue;
            // An area of this set keeps it; another moves only if it gains.
            const double e = OwnError(own_[a], trial);
            if (e < current[a]) gain += current[a] - e;
          }
          if (gain > bestGain) {
            bestGain = gain;
            bestSet = static_cast<int>(k);
            bestColour = c;
          }
        }
      }
      if (bestSet < 0) break;
      PaletteSet& set = sets[bestSet];
      set.colours[set.size++] = static_cast<std::uint8_t>(bestColour);
      std::sort(set.colours.begin(), set.colours.begin() + set.size);
      for (int a = 0; a < areas_; ++a) {
        const double e = OwnError(own_[a], set);
        if (e < current[a] || assignment[a] == bestSet) {
          total -= current[a] - e;
          current[a] = e;
          assignment[a] = static_cast<std::uint8_t>(bestSet);
        }
      }
    }
    // Sets still empty that no area uses go again.
    while (sets.size() > 1 && sets.back().size == 0 &&
           std::find(assignment.begin(), assignment.end(), static_cast<std::uint8_t>(sets.size() - 1)) ==
               assignment.end()) {
      sets.pop_back();
    }
    return total;
  }

 private:
  // Starting sets: among the sets that would suit single areas best, the few
  // that together leave the least error, picked one at a time.
  std::vector<PaletteSet> Seeds() const {
    std::vector<PaletteSet> candidates;
    std::vector<int> wanted;
    for (int a = 0; a < areas_; ++a) {
      if (histograms_[a].empty()) continue;
      std::array<int, 64> own{};
      for (const auto& [c, n] : histograms_[a]) own[c] = n;
      const PaletteSet set = BestColours(own);
      if (set.size == 0) continue;
      const auto known = std::find_if(candidates.begin(), candidates.end(), [&](const PaletteSet& s) {
        return s.size == set.size && s.colours == set.colours;
      });
      if (known == candidates.end()) {
        candidates.push_back(set);
        wanted.push_back(1);
      } else {
        ++wanted[static_cast<std::size_t>(known - candidates.begin())];
      }
    }
    // A map of many screens wants thousands of sets; the commonest stand for the rest.
    if (candidates.size() > kMaxSeedCandidates) {
      std::vector<std::size_t> order(candidates.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] > wanted[b]; });
      std::vector<PaletteSet> kept;
      for (std::size_t i = 0; i < kMaxSeedCandidates; ++i) kept.push_back(candidates[order[i]]);
      candidates = std::move(kept);
    }
    const std::size_t n = candidates.size();
    std::vector<double> error(n * areas_);
    std::vector<double> current(areas_);
    for (int a = 0; a < areas_; ++a) {
      current[a] = Error(histograms_[a], PaletteSet{});
      for (std::size_t c = 0; c < n; ++c) error[c * areas_ + a] = Error(histograms_[a], candidates[c]);
    }
    std::vector<PaletteSet> seeds;
    while (seeds.size() < 4) {
      double best = 0;
      for (int a = 0; a < areas_; ++a) best += current[a];
      std::size_t pick = n;
      for (std::size_t c = 0; c < n; ++c) {
        double total = 0;
        for (int a = 0; a < areas_; ++a) total += std::min(current[a], error[c * areas_ + a]);
        if (total < best) {
          best = total;
          pick = c;
        }
      }
      if (pick == n) break;
      seeds.push_back(candidates[pick]);
      for (int a = 0; a < areas_; ++a) current[a] = std::min(current[a], error[pick * areas_ + a]);
    }
    if (seeds.empty()) seeds.push_back(PaletteSet{});
    return seeds;
  }

  // Gives each area the set that shows it with the least error; the sum of
  // those errors.
  template <typename ErrorOf>
  double AssignAreas(const std::vector<PaletteSet>& sets, AreaSets& assignment, ErrorOf errorOf) const {
    double total = 0;
    for (int a = 0; a < areas_; ++a) {
      double e = 1e30;
      for (std::size_t k = 0; k < sets.size(); ++k) {
        const double ek = errorOf(a, sets[k]);
        if (ek < e) {
          e = ek;
          assignment[a] = static_cast<std::uint8_t>(k);
        }
      }
      total += e;
    }
    return total;
  }

  double OwnError(const std::vector<std::pair<std::uint32_t, int>>& h, const PaletteSet& s) const {
    double total = 0;
    for (const auto& [c, n] : h) {
      const std::array<float, 64>& d = source_.distance[c];
      float e = d[background_];
      for (int i = 0; i < s.size; ++i) e = std::min(e, d[s.colours[i]]);
      total += static_cast<double>(e) * n;
    }
    return total;
  }

  double Error(const Histogram& h, const PaletteSet& s) const {
    double total = 0;
    for (const auto& [c, n] : h) {
      const std::array<float, 64>& d = space_.DistancesFrom(c);
      float e = d[background_];
      for (int i = 0; i < s.size; ++i) e = std::min(e, d[s.colours[i]]);
      total += static_cast<double>(e) * n;
    }
    return total;
  }

  // The (at most) three colours besides the background that show these
  // colour counts with the least error.
  PaletteSet BestColours(const std::array<int, 64>& counts) const {
    std::vector<std::uint8_t> present;
    for (int c = 0; c < 64; ++c) {
      if (counts[c] > 0 && c != background_) present.push_back(static_cast<std::uint8_t>(c));
    }
    PaletteSet set;
    if (present.size() <= 3) {
      for (const std::uint8_t c : present) set.colours[set.size++] = c;
      return set;
    }
    const int n = static_cast<int>(present.size());
    // Rows: each present colour's distance to the background and to each candidate.
    std::vector<float> base(n), dist(static_cast<std::size_t>(n) * n);
    std::vector<float> weight(n);
    for (int i = 0; i < n; ++i) {
      const std::array<float, 64>& d = space_.DistancesFrom(present[i]);
      base[i] = d[background_];
      weight[i] = static_cast<float>(counts[present[i]]);
      for (int j = 0; j < n; ++j) dist[static_cast<std::size_t>(j) * n + i] = d[present[j]];
    }
    auto error = [&](int p, int q, int r) {
      const float* dp = &dist[static_cast<std::size_t>(p) * n];
      const float* dq = &dist[static_cast<std::size_t>(q) * n];
      const float* dr = &dist[static_cast<std::size_t>(r) * n];
      double total = 0;
      for (int i = 0; i < n; ++i) {
        total += weight[i] * std::min(std::min(base[i], dp[i]), std::min(dq[i], dr[i]));
      }
      return total;
    };
    std::array<int, 3> pick{0, 1, 2};
    double bestError = 1e300;
    if (n <= 16) {
      for (int p = 0; p < n; ++p) {
        for (int q = p + 1; q < n; ++q) {
          for (int r = q + 1; r < n; ++r) {
            const double e = error(p, q, r);
            if (e < bestError) {
              bestError = e;
              pick = {p, q, r};
            }
          }
        }
      }
    } else {
      // Greedy, one colour at a time, then swap single colours while that helps.
      pick = {-1, -1, -1};
      for (int slot = 0; slot < 3; ++slot) {
        double slotBest = 1e300;
        for (int c = 0; c < n; ++c) {
          if (c == pick[0] || c == pick[1]) continue;
          const int p = slot > 0 ? pick[0] : c, q = slot > 1 ? pick[1] : c;
          const double e = error(p, q, c);
          if (e < slotBest) {
            slotBest = e;
            pick[slot] = c;
          }
        }
        bestError = slotBest;
      }
      for (bool improved = true; improved;) {
        improved = false;
        for (int slot = 0; slot < 3; ++slot) {
          for (int c = 0; c < n; ++c) {
            if (c == pick[0] || c == pick[1] || c == pick[2]) continue;
            std::array<int, 3> trial = pick;
            trial[slot] = c;
            const double e = error(trial[0], trial[1], trial[2]);
            if (e < bestError) {
              bestError = e;
              pick = trial;
              improved = true;
            }
          }
        }
      }
    }
    std::array<std::uint8_t, 3> colours = {present[pick[0]], present[pick[1]], present[pick[2]]};
    std::sort(colours.begin(), colours.end());
    set.size = 3;
    set.colours = colours;
    return set;
  }

  const ColourSpace& space_;
  const Source& source_;
  int areas_;
  std::vector<Histogram> histograms_;
  // Each area's pixels by the picture's own colours: what the result is
  // measured against.
  std::vector<std::vector<std::pair<std::uint32_t, int>>> own_;
  std::vector<std::uint32_t> coarse_;  // each picture colour's bin, as a colour of the bin
  std::array<long, 64> frequency_{};
  std::uint8_t background_ = 0x0F;
};

constexpr int kBackgroundsTried = 6;

}  // namespace

Layout ClosestLayout(const Source& source, const ColourSpace& space, int fixedBackground) {
  ClosestSearch search(source, space);
  std::vector<std::uint8_t> byFrequency;
  if (fixedBackground >= 0) {
    byFrequency.push_back(static_cast<std::uint8_t>(fixedBackground));
  } else {
    for (int c = 0; c < 64; ++c) {
      if (search.frequency()[c] > 0) byFrequency.push_back(static_cast<std::uint8_t>(c));
    }
    std::stable_sort(byFrequency.begin(), byFrequency.end(), [&](std::uint8_t a, std::uint8_t b) {
      return search.frequency()[a] > search.frequency()[b];
    });
    if (byFrequency.size() > kBackgroundsTried) byFrequency.resize(kBackgroundsTried);
    if (byFrequency.empty()) byFrequency.push_back(0x0F);
  }

  // Every background's k-means is a start of its own; the refinement
  // against the picture's colours decides between them, as the snapped
  // error alone can pick the wrong one.
  std::vector<std::pair<double, Layout>> starts;
  for (const std::uint8_t background : byFrequency) {
    Layout layout;
    const double e = search.Run(background, layout);
    starts.emplace_back(e, std::move(layout));
  }
  // One round of each start, then the rest of the rounds for the best.
  Layout best;
  double bestError = 1e300;
  for (auto& [snapped, layout] : starts) {
    const double e = search.Refine(layout, 0);
    if (e < bestError) {
      bestError = e;
      best = std::move(layout);
    }
  }
  search.Refine(best, 4);
  ChooseClosestOrders(source, space, best);
  return best;
}

void ChooseClosestOrders(const Source& source, const ColourSpace& space, Layout& best) {
  (void)space;
  source.NeedColours();
  // Orders for the chosen sets, over the colours the pixels end up showing.
  std::vector<std::uint8_t> shown(source.screen.size());
  const int rows = source.rows();
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
      const PaletteSet& set = best.sets[best.areaSet[AreaOfPixel(x, y)]];
      const int slot = source.screen[i] == kClear ? -1 : TrueSlot(source, i, set, best.background);
      shown[i] = slot < 0 ? kClear : set.colours[slot];
    }
  }
  std::vector<TileClasses> tiles;
  const int shapes = ClassifyTiles(shown, tiles);
  AreaSets candidates(best.areaSet.size(), 0);
  for (std::size_t a = 0; a < candidates.size(); ++a) candidates[a] = static_cast<std::uint8_t>(1 << best.areaSet[a]);
  ApplyOrders(ChooseOrders(best.sets, best.setCount, tiles, shapes, candidates, source.screens == 1), best);
}

Layout FixedLayout(const Source& source, const std::array<std::uint8_t, 16>& palette, const ColourSpace& space) {
  (void)space;
  source.NeedColours();
  Layout layout;
  layout.found = true;
  layout.background = palette[0];
  layout.setCount = 4;
  for (int k = 0; k < 4; ++k) {
    PaletteSet& set = layout.sets[k];
    set.size = 3;
    for (int s = 0; s < 3; ++s) {
      set.colours[s] = palette[4 * k + 1 + s];
      set.values[s] = static_cast<std::uint8_t>(s + 1);
    }
  }
  const int areas = source.areas();
  layout.areaSet.assign(areas, 0);
  for (int a = 0; a < areas; ++a) {
    const int ax = a % kAreasX, ay = a / kAreasX;
    double best = 1e300;
    for (int k = 0; k < 4; ++k) {
      double e = 0;
      for (int y = 16 * ay; y < 16 * ay + 16; ++y) {
        for (int x = 16 * ax; x < 16 * ax + 16; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
          if (source.screen[i] == kClear) continue;
          const std::array<float, 64>& d = source.distance[source.colour[i]];
          float m = d[layout.background];
          for (int s = 0; s < 3; ++s) m = std::min(m, d[layout.sets[k].colours[s]]);
          e += m;
        }
      }
      if (e < best) {
        best = e;
        layout.areaSet[a] = static_cast<std::uint8_t>(k);
      }
    }
  }
  return layout;
}

}  // namespace detail
}  // namespace tq_import
