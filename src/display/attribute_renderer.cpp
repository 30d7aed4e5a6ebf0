#include "screen_data/att_table.h"
#include "screen_data/bin_text.h"

void clsAttTable::DrawScreen(Canvas& dest) const {
  static constexpr int kQuadrantX[4] = {0, 16, 0, 16};
  static constexpr int kQuadrantY[4] = {0, 0, 16, 16};
  for (int bx = 0; bx < 8; ++bx) {
    for (int by = 0; by < 8; ++by) {
      const std::string s = Dec2Bin(bytes[by * 8 + bx]);
      for (int j = 0; j < 4; ++j) {
        // Two characters of the binary text, most significant first: j = 0 is bits 1-0.
        const int set = Bin2Dec(s.substr(6 - 2 * j, 2));
        const Colour colour = kMapColours[set];
        for (int lx = 0; lx < 16; ++lx) {
          for (int ly = 0; ly < 16; ++ly) {
            dest.SetPixel(32 * bx + kQuadrantX[j] + lx, 32 * by + kQuadrantY[j] + ly, colour);
          }
        }
      }
    }
  }
  dest.Refresh();
}
