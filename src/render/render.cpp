#include "render/render.h"

#include <algorithm>

#include "render/nes_colours.h"

// Set 5, for example, reads palette entries 20-23. The NES view plays no part here, so pixel value
// 0 keeps the set's own first colour.
std::array<Colour, 4> SetColours(const clsPalette& palette, int set, const ColourLook& look) {
  std::array<Colour, 4> colours{};
  for (int k = 0; k < 4; ++k) {
    colours[k] = look.Of(palette.getPalette(static_cast<std::int16_t>((set & 7) * 4 + k)));
  }
  return colours;
}

namespace {

// The background sets as the screen shows them, and the backdrop for the
// cells PPUMASK hides.
struct ScreenColours {
  std::array<std::array<Colour, 4>, 4> sets;
  Colour backdrop;
  bool background;  // shown at all
  bool left8;       // shown in the leftmost 8 pixels, the first column of cells
};

// RenderScreen calls this once for all its cells, while RenderScreenCell pays for it on every
// call.
ScreenColours ColoursOf(const clsPalette& palette, const ColourLook& look, const NesView& nes) {
  ScreenColours c{{ScreenSetColours(palette, 0, look, nes), ScreenSetColours(palette, 1, look, nes),
                   ScreenSetColours(palette, 2, look, nes), ScreenSetColours(palette, 3, look, nes)},
                  BackdropColour(palette, look, nes),
                  !nes.on || nes.shows(ppu_mask::kBackground),
                  !nes.on || nes.shows(ppu_mask::kBackgroundLeft)};
  return c;
}

void PaintCell(const ScreenTables& t, const ScreenColours& c, int x, int y, Canvas& dest) {
  // Hiding the left 8 pixels comes down to skipping column 0, because cells are 8 pixels wide.
  if (!c.background || (x == 0 && !c.left8)) {
    const Colour backdrop = c.backdrop;
    dest.SetPixels(8 * x, 8 * y, 8, 8, [backdrop](int, int) { return backdrop; });
    return;
  }
  const std::uint8_t tile = t.names.getByte(static_cast<std::int16_t>(y * kScreenColumns + x));
  const std::array<Colour, 4>& colours = c.sets[CellPaletteSet(t.attributes, x, y)];
  // The pattern table is 16 tiles wide, so tile 74 is at column 10, row 4.
  const int tileColumn = tile & 15;
  const int tileRow = tile / 16;
  dest.SetPixels(8 * x, 8 * y, 8, 8, [&](int px, int py) {
    return colours[t.patterns.getPixelValue(tileColumn, tileRow, px, py) & 3];
  });
}

}  // namespace

void RenderScreen(const ScreenTables& tables, const ColourLook& look, Canvas& dest, const NesView& nes) {
  const ScreenColours colours = ColoursOf(tables.palette, look, nes);
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) PaintCell(tables, colours, x, y, dest);
  }
  dest.Refresh();
}

void RenderScreenCell(const ScreenTables& tables, const ColourLook& look, int column, int row,
                      Canvas& dest, const NesView& nes) {
  // The casts turn negative values into huge ones, so one comparison covers both ends of the
  // range.
  if (static_cast<unsigned>(column) >= kScreenColumns || static_cast<unsigned>(row) >= kScreenRows) {
    return;
  }
  PaintCell(tables, ColoursOf(tables.palette, look, nes), column, row, dest);
}

void RenderScreenCells(const ScreenTables& tables, const ColourLook& look, const Rect& cells, Canvas& dest,
                       const NesView& nes) {
  const Rect clipped = cells.intersected({0, 0, kScreenColumns, kScreenRows});
  if (clipped.empty()) return;
  const ScreenColours colours = ColoursOf(tables.palette, look, nes);
  for (int row = clipped.y; row < clipped.y + clipped.h; ++row) {
    for (int column = clipped.x; column < clipped.x + clipped.w; ++column) PaintCell(tables, colours, column, row, dest);
  }
}

void RenderPatternTable(const clsPatTable& patterns, const std::array<Colour, 4>& colours,
                        Canvas& dest) {
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      dest.SetPixels(8 * c, 8 * r, 8, 8,
                     [&](int x, int y) { return colours[patterns.getPixelValue(c, r, x, y) & 3]; });
    }
  }
  dest.Refresh();
}

void RenderTile(const clsPatTable& patterns, int tile, const std::array<Colour, 4>& colours,
                int scale, int x, int y, Canvas& dest) {
  const int c = tile & 15;
  const int r = (tile & 255) / 16;
  // Dividing by scale repeats each tile pixel in a square: at scale 3, offsets 3-5 all read tile
  // pixel 1. A scale of 0 gives an empty rectangle, so the division isn't reached.
  dest.SetPixels(x, y, 8 * scale, 8 * scale, [&](int i, int j) {
    return colours[patterns.getPixelValue(c, r, i / scale, j / scale) & 3];
  });
}

void RenderAttributeBlock(const clsAttTable& attributes, int block, Canvas& dest) {
  static constexpr int kQuadrantX[4] = {0, 16, 0, 16};
  static constexpr int kQuadrantY[4] = {0, 0, 16, 16};
  if (static_cast<unsigned>(block) >= kAttributeTableBytes) return;
  const int bx = block % 8;
  const int by = block / 8;
  const std::uint8_t byte = attributes.getAttByte(static_cast<std::int16_t>(block));
  // Byte 0xE4 gives quadrants 0-3 the values 0, 1, 2 and 3. In the last row of blocks the lower
  // quadrants start at y = 240, below a 240-pixel map, and SetPixels drops them.
  for (int j = 0; j < 4; ++j) {
    // Quadrant j's two bits: the same pair as characters 7 - 2j and 8 - 2j of
    // Dec2Bin(byte), without building the text for every block.
    const Colour colour = kMapColours[(byte >> (2 * j)) & 3];
    dest.SetPixels(32 * bx + kQuadrantX[j], 32 * by + kQuadrantY[j], 16, 16,
                   [colour](int, int) { return colour; });
  }
}

void RenderAttributeMap(const clsAttTable& attributes, Canvas& dest) {
  for (int bx = 0; bx < 8; ++bx) {
    for (int by = 0; by < 8; ++by) RenderAttributeBlock(attributes, by * 8 + bx, dest);
  }
  dest.Refresh();
}

std::array<Colour, 4> BlockCellColours(const Scene& scene, const CellBlock& block, int x, int y, int i, int j,
                                       const ColourLook& look) {
  int set = 0;
  if (block.quadrants) {
    // One set per 2 x 2 cells, row by row: in a block 4 cells wide, cell (3, 2) reads sets[3].
    set = block.sets[static_cast<std::size_t>((j / 2) * (block.w / 2) + i / 2)];
  } else {
    // Clamped at the right and bottom only, so x + i and y + j must not be negative.
    const int mx = std::min(x + i, MapColumns(scene) - 1);
    const int my = std::min(y + j, MapRows(scene) - 1);
    // Map cells are split into a screen and a cell within it: with 32 columns to a screen, map
    // column 40 is column 8 of the second screen.
    const SceneScreen& s = scene.screens[static_cast<std::size_t>((my / kScreenRows) * scene.width + mx / kScreenColumns)];
    set = CellPaletteSet(s.attributes, mx % kScreenColumns, my % kScreenRows);
  }
  return SetColours(scene.palette, set, look);
}
