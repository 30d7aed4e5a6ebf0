#pragma once
// What the benchmark files share.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "document/screen_document.h"

// On a shared machine the fastest repetition is the fairest figure; run with
// --benchmark_repetitions=N to get it beside the mean and median.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Varied content in every table, so that no benchmark meets only zeros.
inline ScreenBytes VariedTables() {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> byte(0, 255);
  ScreenBytes s;
  for (auto& b : s.chr) b = static_cast<std::uint8_t>(byte(gen));
  for (auto& entry : s.palette) entry = static_cast<std::uint8_t>(byte(gen) & 63);
  for (auto& block : s.attributes) block = static_cast<std::uint8_t>(byte(gen));
  for (auto& tile : s.names) tile = static_cast<std::uint8_t>(byte(gen));
  return s;
}

// A screen as a game would have one: a few drawn tiles, sky, clouds, a row
// of blocks, grass and bricks laid out in rows inside a border, and a
// palette of plausible colours. Its runs of equal pixels are what a PNG of
// a real screen compresses, as random bytes never are.
inline ScreenBytes RealLookingTables() {
  ScreenBytes s;
  // Each tile as 8 rows of 8 colour numbers, 0 to 3.
  const char* const tiles[][8] = {
      {"00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000"},
      {"22222222", "11121111", "11121111", "11121111", "22222222", "21111111", "21111111", "21111111"},
      {"33333332", "32222221", "32222221", "32211221", "32211221", "32222221", "32222221", "21111111"},
      {"33333333", "33133313", "11111111", "11211121", "11111111", "12111211", "11111111", "11111111"},
      {"00011000", "00111100", "01111110", "11111111", "11111111", "01111110", "00000000", "00000000"},
      {"13333331", "32222223", "32211223", "32222123", "32221223", "32222223", "32221223", "13333331"},
  };
  constexpr int kTiles = static_cast<int>(sizeof tiles / sizeof tiles[0]);
  for (int t = 0; t < kTiles; ++t) {
    for (int row = 0; row < 8; ++row) {
      std::uint8_t plane0 = 0, plane1 = 0;
      for (int x = 0; x < 8; ++x) {
        const int c = tiles[t][row][x] - '0';
        plane0 = static_cast<std::uint8_t>(plane0 | ((c & 1) << (7 - x)));
        plane1 = static_cast<std::uint8_t>(plane1 | (((c >> 1) & 1) << (7 - x)));
      }
      s.chr[static_cast<std::size_t>(16 * t + row)] = plane0;
      s.chr[static_cast<std::size_t>(16 * t + 8 + row)] = plane1;
    }
  }
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 32; ++column) {
      int tile = 0;  // sky
      if (row == 0 || row == 29 || column == 0 || column == 31) {
        tile = 2;  // the border
      } else if (row >= 22) {
        tile = 1;  // bricks
      } else if (row >= 20) {
        tile = 3;  // grass
      } else if (row == 14 && column >= 10 && column < 22 && column % 3 != 0) {
        tile = 5;  // a row of blocks
      } else if ((row == 4 || row == 5) && (column % 9 == 3 || column % 9 == 4)) {
        tile = 4;  // clouds
      }
      s.names[static_cast<std::size_t>(32 * row + column)] = static_cast<std::uint8_t>(tile);
    }
  }
  // Palette sets by 16-pixel row of quadrants: sky and clouds, the blocks'
  // rows, the grass (tile rows 20 and 21), then the bricks.
  auto setOfQuadrantRow = [](int q) { return q < 6 ? 0 : q < 10 ? 1 : q == 10 ? 2 : 3; };
  for (int block = 0; block < 64; ++block) {
    const int top = setOfQuadrantRow(2 * (block / 8));
    const int bottom = setOfQuadrantRow(2 * (block / 8) + 1);
    s.attributes[static_cast<std::size_t>(block)] =
        static_cast<std::uint8_t>(top | top << 2 | bottom << 4 | bottom << 6);
  }
  constexpr std::uint8_t kPalette[32] = {
      0x22, 0x30, 0x21, 0x0F, 0x22, 0x16, 0x27, 0x18, 0x22, 0x1A, 0x29, 0x09, 0x22, 0x17, 0x27, 0x0F,
      0x22, 0x16, 0x27, 0x18, 0x22, 0x1A, 0x30, 0x27, 0x22, 0x16, 0x30, 0x27, 0x22, 0x0F, 0x36, 0x17};
  std::copy(std::begin(kPalette), std::end(kPalette), s.palette.begin());
  return s;
}

// Gives the document varied tables and no history, as if they had been loaded.
inline void FillDocument(ScreenDocument& doc) {
  doc.ReplaceTables(VariedTables(), kAllTables, QStringLiteral("Fill"));
  doc.StartHistoryHere();
}
