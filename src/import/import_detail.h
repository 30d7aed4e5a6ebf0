#pragma once
// The importer's stages, shared between its files: choosing the palette sets
// and their colour order (import_palette.cpp), then cutting and merging tiles
// and writing the tables (import_tiles.cpp).

#include <array>
#include <cstdint>
#include <vector>

#include "import/import_colours.h"
#include "import/import_picture.h"

namespace tq_import {
namespace detail {

constexpr int kCellsX = 32;
constexpr int kCellsY = 30;
constexpr int kCells = kCellsX * kCellsY;
constexpr int kAreasX = 16;  // an area is one attribute quadrant, 16 x 16 pixels
constexpr int kAreasY = 15;
constexpr int kAreas = kAreasX * kAreasY;
constexpr int kPixels = kScreenWidth * kScreenHeight;
// A screen pixel the picture leaves transparent or doesn't reach: it shows
// whatever the background colour turns out to be.
constexpr std::uint8_t kClear = 64;

inline int AreaOfCell(int cell) { return (cell / kCellsX / 2) * kAreasX + (cell % kCellsX) / 2; }
inline int AreaOfPixel(int x, int y) { return (y / 16) * kAreasX + x / 16; }

using ColourMask = std::uint64_t;  // bit i: master index i
inline int CountColours(ColourMask m) { return __builtin_popcountll(m); }

struct PaletteSet {
  int size = 0;                             // 0..3 colours
  std::array<std::uint8_t, 3> colours{};    // ascending master indices
  std::array<std::uint8_t, 3> values{};     // the pixel value (1..3) that shows each colour
};

struct Layout {
  bool found = false;
  std::uint8_t background = 0x0F;
  int setCount = 0;
  std::array<PaletteSet, 4> sets{};
  std::array<std::uint8_t, kAreas> areaSet{};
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

// The sets that show every area exactly, with the fewest tiles the search
// finds; found is false when no four sets can.
Layout ExactLayout(const std::vector<std::uint8_t>& screen, const ColourSpace& space);
// The sets with the least perceptual error the search finds.
Layout ClosestLayout(const std::vector<std::uint8_t>& screen, const ColourSpace& space);
// Tiles, merging and the four tables, plus the counts of the result.
void WriteTables(const std::vector<std::uint8_t>& screen, const Layout& layout,
                 const ColourSpace& space, int maxTiles, ImportResult& result);

}  // namespace detail
}  // namespace tq_import
