#pragma once
// The importer's stages, shared between its files: choosing the palette sets
// and their colour order (import_palette.cpp), then cutting and merging tiles
// and writing the tables (import_tiles.cpp).

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "import/import_colours.h"
#include "import/import_picture.h"

namespace tq_import {
namespace detail {

// The screens of an import lie one below the other, a strip 256 pixels wide:
// cells and areas keep their grid across the seams (240 is a multiple of 16),
// so every stage sees one tall screen and needs no notion of a map.
constexpr int kCellsX = 32;
constexpr int kCellsY = 30;
constexpr int kScreenCells = kCellsX * kCellsY;
constexpr int kAreasX = 16;  // an area is one attribute quadrant, 16 x 16 pixels
constexpr int kAreasY = 15;
constexpr int kScreenAreas = kAreasX * kAreasY;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
// A screen pixel the picture leaves transparent or doesn't reach: it shows
// whatever the background colour turns out to be.
constexpr std::uint8_t kClear = 64;

// Of a strip of screens, pixel per pixel.
inline int CellsOf(const std::vector<std::uint8_t>& strip) { return static_cast<int>(strip.size() / 64); }
inline int AreasOf(const std::vector<std::uint8_t>& strip) { return static_cast<int>(strip.size() / 256); }

inline int AreaOfCell(int cell) { return (cell / kCellsX / 2) * kAreasX + (cell % kCellsX) / 2; }
inline int AreaOfPixel(int x, int y) { return (y / 16) * kAreasX + x / 16; }

using ColourMask = std::uint64_t;  // bit i: master index i
inline int CountColours(ColourMask m) { return __builtin_popcountll(m); }

struct PaletteSet {
  int size = 0;                             // 0..3 colours
  std::array<std::uint8_t, 3> colours{};    // ascending master indices
  std::array<std::uint8_t, 3> values{};     // the pixel value (1..3) that shows each colour
};

using AreaSets = std::vector<std::uint8_t>;  // one palette set (or a mask of them) per area

struct Layout {
  bool found = false;
  bool exactFit = false;  // every area's colours lie in its set: pixels go by master colour
  std::uint8_t background = 0x0F;
  int setCount = 0;
  std::array<PaletteSet, 4> sets{};
  AreaSets areaSet;
};

// The pictures as the stages see them: the strip of screens, each pixel as
// its nearest master colour and as the picture's own colour.
struct Source {
  int screens = 1;
  std::vector<std::uint8_t> screen;    // canonical master index per pixel, kClear where nothing shows
  // Per pixel, an index into distance (meaningless where kClear). Made on
  // first need (NeedColours): a picture shown exactly never needs them.
  mutable std::vector<std::uint16_t> colour;
  std::function<void(std::vector<std::uint16_t>&)> fillColours;
  std::vector<std::array<float, 64>> distance;  // per picture colour: OKLab distance to each master entry
  std::vector<std::uint32_t> rgb;               // per picture colour: 0xRRGGBB

  int pixels() const { return static_cast<int>(screen.size()); }
  int rows() const { return pixels() / kScreenWidth; }
  int cells() const { return screens * kScreenCells; }
  int areas() const { return screens * kScreenAreas; }
  void NeedColours() const {
    if (colour.empty() && fillColours) fillColours(colour);
  }
};

// Which colour of the set (index into colours) shows c best, or -1 for the
// background. c is a canonical index or kClear.
inline int ShowingSlot(std::uint8_t c, const PaletteSet& set, std::uint8_t background,
                       const ColourSpace& space) {
  if (c == kClear || c == background) return -1;
  const std::array<float, 64>& d = space.DistancesFrom(c);
  int best = -1;
  float bestDistance = d[background];
  for (int i = 0; i < set.size; ++i) {
    if (d[set.colours[i]] < bestDistance) {
      bestDistance = d[set.colours[i]];
      best = i;
    }
  }
  return best;
}

// Which colour of the set shows pixel i of the source best, by the picture's
// own colour, or -1 for the background.
inline int TrueSlot(const Source& source, std::size_t i, const PaletteSet& set, std::uint8_t background) {
  const std::array<float, 64>& d = source.distance[source.colour[i]];
  int best = -1;
  float bestDistance = d[background];
  for (int s = 0; s < set.size; ++s) {
    if (d[set.colours[s]] < bestDistance) {
      bestDistance = d[set.colours[s]];
      best = s;
    }
  }
  return best;
}

// The sets that show every area exactly, with the fewest tiles the search
// finds; found is false when no four sets can.
Layout ExactLayout(const std::vector<std::uint8_t>& screen, const ColourSpace& space, int background = -1);
// The sets with the least perceptual error the search finds. A background of
// 0..63 is kept as given; -1 leaves it to the search.
Layout ClosestLayout(const Source& source, const ColourSpace& space, int background = -1);
// The colour orders of a closest layout's sets: the fewest distinct tiles.
void ChooseClosestOrders(const Source& source, const ColourSpace& space, Layout& layout);
// The best set for each area when the sets are given (a fixed palette).
Layout FixedLayout(const Source& source, const std::array<std::uint8_t, 16>& palette, const ColourSpace& space);
// Tiles, merging and the tables, plus the counts of the result. A fixed
// palette's entries stay where they are.
void WriteTables(const Source& source, const Layout& layout, const ColourSpace& space, int maxTiles,
                 ImportResult& result, const std::array<std::uint8_t, 16>* fixedPalette = nullptr);

}  // namespace detail
}  // namespace tq_import
