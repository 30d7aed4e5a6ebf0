/*
 * Draws the screen's cells in the four colours of the palette set their attributes choose.
 * DrawNameTable paints all cells, UpdateUserChange stores one tile and paints only its cell; both
 * refresh the canvas once, after DrawCell.
 */
#include "app/shared_tables.h"

void clsNameTable::DrawCell(int x, int y, std::uint8_t tile, int set, Canvas& dest) const {
  const clsPalette& palette = Palette();
  const clsPatTable& patterns = PatTable();
  Colour colours[4];
  for (int k = 0; k < 4; ++k) {
    // Set 2 takes palette entries 8 to 11.
    colours[k] = palette.Hex2Color(palette.getPalette(static_cast<std::int16_t>(set * 4 + k)));
  }
  // Tile 0x3A is in column 10, row 3.
  const int tileColumn = tile & 15;
  const int tileRow = tile / 16;
  dest.SetPixels(8 * x, 8 * y, 8, 8, [&](int px, int py) {
    return colours[patterns.getPixelValue(tileColumn, tileRow, px, py) & 3];
  });
}

void clsNameTable::DrawNameTable(Canvas& dest) const {
  const clsAttTable& attributes = AttTable();
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) {
      DrawCell(x, y, tiles[y * kScreenColumns + x], CellPaletteSet(attributes, x, y), dest);
    }
  }
  dest.Refresh();
}

void clsNameTable::UpdateUserChange(Canvas& dest, std::int16_t xpos, std::int16_t ypos,
                                    std::uint8_t curpatval, const clsAttTable& atttable) {
  // As unsigned, a negative position becomes a huge number, so one comparison rejects both ends.
  if (static_cast<unsigned>(xpos) >= kScreenColumns || static_cast<unsigned>(ypos) >= kScreenRows) {
    return;
  }
  tiles[ypos * kScreenColumns + xpos] = curpatval;
  DrawCell(xpos, ypos, curpatval, CellPaletteSet(atttable, xpos, ypos), dest);
  dest.Refresh();
}
