// The CHR layout of the pattern table: decoding on Load, encoding on Save,
// and the selected tile it carries for the main window.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen_data/pat_table.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

// Takes a pattern table through both directions of its format: 4096 file bytes become 256 tiles of
// 8 by 8 pixels with values 0 to 3, and edits become bytes again. Bytes enter through a file in
// the fixture's temporary folder or through setChrBytes, and leave through Save or chrBytes.
// AllPixels and ChrVector take snapshots of the whole table, so a test that changes one pixel also
// notices a stray change in another tile. The fixture makes a fresh table and folder for each
// test.
std::vector<std::uint8_t> ChrVector(const clsPatTable& t) {
  const auto chr = t.chrBytes();
  return {chr.begin(), chr.end()};
}

class PatTableTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<clsPatTable> table = std::make_unique<clsPatTable>();
};

// Every pixel of the table, in tile number order.
std::vector<int> AllPixels(const clsPatTable& t) {
  std::vector<int> out;
  // Pixel x,y of tile t lands at index 64 * t + 8 * y + x. The tests that build an expected grid
  // by hand rely on this order.
  for (int tile = 0; tile < 256; ++tile) {
    for (int y = 0; y < 8; ++y) {
      // The table is addressed by column and row, 16 tiles to a row, so tile 47 is column 15, row
      // 2.
      for (int x = 0; x < 8; ++x) out.push_back(t.getPixelValue(tile % 16, tile / 16, x, y));
    }
  }
  return out;
}

TEST_F(PatTableTest, SingleBytesDecodeToTheirPixel) {
  struct Byte {
    int offset;
    std::uint8_t value;
  };
  struct Case {
    const char* what;
    std::vector<Byte> bytes;
    int tilex, tiley, pixelx, pixely, value;
  };
  // A tile takes 16 bytes: eight rows of plane 0, then eight rows of plane 1, with bit 7 as the
  // leftmost pixel. Offset 16 * 17 + 11 is therefore tile 17 (column 1, row 1), plane 1, row 3,
  // and bit 0 there is x 7 with value 2. Offset 4095 is byte 15 of tile 255, where 0x10 is bit 4,
  // so x is 3.
  const Case cases[] = {
      {"both planes, leftmost bit", {{0, 0x80}, {8, 0x80}}, 0, 0, 0, 0, 3},
      {"plane 0, rightmost bit", {{16 * 17 + 3, 0x01}}, 1, 1, 7, 3, 1},
      {"plane 1, rightmost bit", {{16 * 17 + 11, 0x01}}, 1, 1, 7, 3, 2},
      {"last tile, last row", {{4095, 0x10}}, 15, 15, 3, 7, 2},
      {"tile 0x2F sits at column 15, row 2", {{16 * 0x2F + 4, 0x40}}, 15, 2, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All other bytes are zero, so every pixel but the named one must decode to 0.
    std::vector<std::uint8_t> chr(kPatternTableBytes, 0);
    for (const Byte& b : c.bytes) chr[b.offset] = b.value;
    LoadBytes(*table, dir, "one.chr", chr);

    std::vector<int> expected(256 * 64, 0);
    expected[(16 * c.tiley + c.tilex) * 64 + 8 * c.pixely + c.pixelx] = c.value;
    EXPECT_EQ(AllPixels(*table), expected);
    EXPECT_EQ(ChrVector(*table), chr);
  }
}

TEST_F(PatTableTest, EveryPixelOfAFullFileDecodes) {
  const auto chr = RandomBytes(kPatternTableBytes, 21);
  LoadBytes(*table, dir, "random.chr", chr);
  for (int t = 0; t < 256; ++t) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(table->getPixelValue(t % 16, t / 16, x, y), ChrPixel(chr, t, x, y))
            << "tile " << t << " pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(PatTableTest, LoadReplacesTheWholeGrid) {
  // This makes every pixel 3 first, so a pixel the second Load failed to overwrite would show up
  // as nonzero.
  LoadBytes(*table, dir, "ones.chr", std::vector<std::uint8_t>(kPatternTableBytes, 0xFF));
  LoadBytes(*table, dir, "zeros.chr", std::vector<std::uint8_t>(kPatternTableBytes, 0x00));
  EXPECT_EQ(AllPixels(*table), std::vector<int>(256 * 64, 0));
}

TEST_F(PatTableTest, OnePixelChangedSavesAtMostItsTwoPlaneBytes) {
  struct Case {
    int tilex, tiley, pixelx, pixely;
  };
  const Case cases[] = {{0, 0, 0, 0}, {15, 15, 7, 7}, {3, 9, 4, 6}, {12, 1, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tile " << c.tilex << "," << c.tiley << " pixel "
                                      << c.pixelx << "," << c.pixely);
    const auto original = RandomBytes(kPatternTableBytes, 22);
    const std::string path = dir.write("edit.chr", original);
    ASSERT_TRUE(ReadTable(path, *table));

    table->setPixelValue(c.tilex, c.tiley, c.pixelx, c.pixely, 2);
    ASSERT_TRUE(WriteTable(path, *table));
    const auto saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), original.size());

    const int tile = 16 * c.tiley + c.tilex;
    const int plane0 = 16 * tile + c.pixely;
    const int plane1 = plane0 + 8;
    for (int i = 0; i < static_cast<int>(saved.size()); ++i) {
      if (i != plane0 && i != plane1) {
        ASSERT_EQ(saved[i], original[i]) << "byte " << i;
      }
    }
    const int mask = 1 << (7 - c.pixelx);
    EXPECT_EQ(saved[plane0], original[plane0] & ~mask);
    EXPECT_EQ(saved[plane1], original[plane1] | mask);
    EXPECT_EQ(ChrPixel(saved, tile, c.pixelx, c.pixely), 2);
  }
}

TEST_F(PatTableTest, SaveReencodesOnlyTheBytes) {
  LoadBytes(*table, dir, "before.chr", RandomBytes(kPatternTableBytes, 23));
  table->setSelectedTile(77);
  table->setPixelValue(4, 5, 6, 7, 3);
  const auto pixels = AllPixels(*table);
  const std::string path = dir.file("after.chr");

  ASSERT_TRUE(WriteTable(path, *table));
  EXPECT_EQ(AllPixels(*table), pixels);
  EXPECT_EQ(table->getSelectedTile(), 77);
  const auto saved = ReadFileBytes(path);
  EXPECT_EQ(ChrVector(*table), saved);
  EXPECT_EQ(saved, EncodeChr(*table));
}

TEST_F(PatTableTest, ChrBytesFollowEveryEditAndSetChrBytesDecodes) {
  LoadBytes(*table, dir, "start.chr", RandomBytes(kPatternTableBytes, 24));
  // Adding 1 modulo 4 always gives a different value, with 3 going to 0, so the edit is real
  // whatever the random bytes held.
  table->setPixelValue(0, 0, 0, 0, (table->getPixelValue(0, 0, 0, 0) + 1) & 3);
  table->ShiftTileUp(1, 0);
  const auto chr = table->chrBytes();
  // No Save comes between the edits and this check: chrBytes must already reflect them.
  EXPECT_EQ(std::vector<std::uint8_t>(chr.begin(), chr.end()), EncodeChr(*table));

  clsPatTable other;
  other.setChrBytes(chr);
  EXPECT_EQ(AllPixels(other), AllPixels(*table));
}

TEST_F(PatTableTest, SelectedTileKeepsAnyValue) {
  LoadBytes(*table, dir, "tiles.chr", RandomBytes(kPatternTableBytes, 25));
  const auto pixels = AllPixels(*table);
  EXPECT_EQ(table->getSelectedTile(), 0);
  // The values go past the 256 tiles and to both ends of the 16-bit range, and each must come back
  // unclamped.
  for (std::int16_t value : {std::int16_t{255}, std::int16_t{256}, std::int16_t{-1},
                             std::int16_t{32767}, std::int16_t{-32768}, std::int16_t{0}}) {
    table->setSelectedTile(value);
    EXPECT_EQ(table->getSelectedTile(), value);
  }
  EXPECT_EQ(AllPixels(*table), pixels);
}

TEST_F(PatTableTest, SetPixelValueTouchesOnlyThatPixel) {
  // Nothing has been loaded here, so this also checks that a new table starts with all pixels 0.
  // The edited pixel is index 55 * 64 + 21 = 3541.
  table->setPixelValue(7, 3, 5, 2, 3);
  std::vector<int> expected(256 * 64, 0);
  expected[(16 * 3 + 7) * 64 + 8 * 2 + 5] = 3;
  EXPECT_EQ(AllPixels(*table), expected);
}

}  // namespace
