#include "screen_data/pat_table.h"

void clsPatTable::ConvertPatternTable() {
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      for (int y = 0; y < 8; ++y) {
        const std::uint8_t b0 = chrData[256 * r + 16 * c + y];
        const std::uint8_t b1 = chrData[256 * r + 16 * c + 8 + y];
        for (int k = 0; k < 8; ++k) {
          // The low bit comes from the first plane, the high bit from the plane 8 bytes on. Bit 7
          // is the leftmost pixel: with b0 = 0x80 and b1 = 0x80, pixel 0 becomes 3 and the rest 0.
          const int value = ((b0 >> k) & 1) + 2 * ((b1 >> k) & 1);
          pixelData[PixelIndex(c, r, 7 - k, y)] = static_cast<std::uint8_t>(value);
        }
      }
    }
  }
}

void clsPatTable::setChrBytes(const std::array<std::uint8_t, kPatternTableBytes>& bytes) {
  chrData = bytes;
  ConvertPatternTable();
}

std::array<std::uint8_t, kPatternTableBytes> clsPatTable::chrBytes() const {
  // Every save, every check of unsaved state and every step of a pattern edit
  // takes the CHR bytes: built with shifts, not through text.
  std::array<std::uint8_t, kPatternTableBytes> chr{};
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const int t = 16 * r + c;
      for (int y = 0; y < 8; ++y) {
        unsigned plane0 = 0;
        unsigned plane1 = 0;
        for (int x = 0; x < 8; ++x) {
          const std::uint8_t v = pixelData[PixelIndex(c, r, x, y)];
          // Pixel 0 is shifted in first and ends in bit 7, matching the decoder. A stored value
          // above 3 sets neither plane and encodes as 0.
          plane0 = (plane0 << 1) | ((v == 1 || v == 3) ? 1u : 0u);
          plane1 = (plane1 << 1) | ((v == 2 || v == 3) ? 1u : 0u);
        }
        chr[16 * t + y] = static_cast<std::uint8_t>(plane0);
        chr[16 * t + 8 + y] = static_cast<std::uint8_t>(plane1);
      }
    }
  }
  return chr;
}

template <typename Source>
void clsPatTable::RemapTile(std::int16_t tilex, std::int16_t tiley, Source source) {
  if (!InRange(tilex, tiley, 0, 0)) return;
  // Holds the old pixels, since a source may already have been overwritten.
  std::uint8_t copy[8][8];
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) copy[x][y] = getPixelValue(tilex, tiley, x, y);
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const auto [fromX, fromY] = source(x, y);
      setPixelValue(tilex, tiley, x, y, copy[fromX][fromY]);
    }
  }
}

struct Point {
  int x;
  int y;
};

void clsPatTable::ShiftTileUp(std::int16_t tilex, std::int16_t tiley) {
  RemapTile(tilex, tiley, [](int x, int y) { return Point{x, (y + 1) & 7}; });
}
void clsPatTable::ShiftTileDown(std::int16_t tilex, std::int16_t tiley) {
  // For y = 0, -1 & 7 is 7, so the top row takes the bottom one.
  RemapTile(tilex, tiley, [](int x, int y) { return Point{x, (y - 1) & 7}; });
}
void clsPatTable::ShiftTileLeft(std::int16_t tilex, std::int16_t tiley) {
  RemapTile(tilex, tiley, [](int x, int y) { return Point{(x + 1) & 7, y}; });
}
void clsPatTable::ShiftTileRight(std::int16_t tilex, std::int16_t tiley) {
  RemapTile(tilex, tiley, [](int x, int y) { return Point{(x - 1) & 7, y}; });
}
void clsPatTable::FlipTileHAxis(std::int16_t tilex, std::int16_t tiley) {
  RemapTile(tilex, tiley, [](int x, int y) { return Point{x, 7 - y}; });
}
void clsPatTable::FlipTileVAxis(std::int16_t tilex, std::int16_t tiley) {
  RemapTile(tilex, tiley, [](int x, int y) { return Point{7 - x, y}; });
}
void clsPatTable::Rotate45Degrees(std::int16_t tilex, std::int16_t tiley) {
  // Swaps x and y: pixel (7, 0) takes (0, 7), the diagonal stays put, and a second call restores
  // the tile.
  RemapTile(tilex, tiley, [](int x, int y) { return Point{y, x}; });
}

void clsPatTable::CopyTile(std::int16_t srcx, std::int16_t srcy, std::int16_t destx,
                           std::int16_t desty) {
  // Without this check an out-of-range source would read as 0 and blank the destination.
  if (!InRange(srcx, srcy, 0, 0) || !InRange(destx, desty, 0, 0)) return;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) setPixelValue(destx, desty, x, y, getPixelValue(srcx, srcy, x, y));
  }
}
