#include "screen_data/att_table.h"

void clsAttTable::DrawScreen(Canvas& dest) const {
  static constexpr int kQuadrantX[4] = {0, 16, 0, 16};
  static constexpr int kQuadrantY[4] = {0, 0, 16, 16};
  for (int bx = 0; bx < 8; ++bx) {
    for (int by = 0; by < 8; ++by) {
      const std::uint8_t byte = bytes[by * 8 + bx];
      for (int j = 0; j < 4; ++j) {
        // Quadrant j's two bits: the same pair as characters 7 - 2j and 8 - 2j of
        // Dec2Bin(byte), without building the text for every block.
        const Colour colour = kMapColours[(byte >> (2 * j)) & 3];
        dest.SetPixels(32 * bx + kQuadrantX[j], 32 * by + kQuadrantY[j], 16, 16,
                       [colour](int, int) { return colour; });
      }
    }
  }
  dest.Refresh();
}
