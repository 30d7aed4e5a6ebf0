/*
 * Draws the 256 tiles as 16 rows of 16, each 8 by 8 pixels, filling 128 by 128 pixels of the
 * canvas.
 */
#include "screen_data/pat_table.h"

void clsPatTable::DrawPatternTable(Canvas& dest, Colour Color0, Colour Color1, Colour Color2,
                                   Colour Color3) const {
  const Colour colours[4] = {Color0, Color1, Color2, Color3};
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      // The mask keeps the index within the four colours.
      dest.SetPixels(8 * c, 8 * r, 8, 8,
                     [&](int x, int y) { return colours[getPixelValue(c, r, x, y) & 3]; });
    }
  }
  dest.Refresh();
}
