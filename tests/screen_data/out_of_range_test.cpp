// Index arguments outside their ranges: reads give 0 and writes are dropped,
// never reaching past a table (the sanitizer build catches any stray access,
// the content checks catch a write that lands on a neighbouring field).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/test_tables.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

// Values outside every range, plus the first value past each range.
const std::int16_t kWild[] = {-1, -32768, 32767, 16, 256};

class OutOfRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedTables();
    LoadBytes(*pat, dir, "tiles.chr", RandomBytes(4096, 51));
    LoadBytes(*pal, dir, "colours.pal", RandomBytes(32, 52));
    LoadBytes(*att, dir, "screen.atr", RandomBytes(64, 53));
    LoadBytes(*nam, dir, "screen.nam", RandomBytes(960, 54));
    // A recognisable value in a field beside the pixel data, so a write that leaves the pixels and
    // lands there is noticed.
    pat->setSelectedTile(0x1234);
    // Taken after loading and before any bad call; this is the state the pattern table is compared
    // with later.
    chr = EncodeChr(*pat);
  }
  void TearDown() override { ResetSharedTables(); }

  void ExpectUnchanged() {
    EXPECT_EQ(EncodeChr(*pat), chr);
    EXPECT_EQ(pat->getSelectedTile(), 0x1234);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(pal->getPalette(i), palBytes[i]) << "entry " << i;
    for (int i = 0; i < 64; ++i) ASSERT_EQ(att->getAttByte(i), attBytes[i]) << "byte " << i;
    for (int i = 0; i < 960; ++i) ASSERT_EQ(nam->getByte(i), namBytes[i]) << "cell " << i;
  }

  TempDir dir;
  std::unique_ptr<clsPatTable> pat = std::make_unique<clsPatTable>();
  std::unique_ptr<clsPalette> pal = std::make_unique<clsPalette>();
  std::unique_ptr<clsAttTable> att = std::make_unique<clsAttTable>();
  std::unique_ptr<clsNameTable> nam = std::make_unique<clsNameTable>();
  std::vector<std::uint8_t> chr;
  // These repeat the sizes and seeds used in SetUp, and the comparison relies on equal seeds
  // giving equal bytes. Change a seed in both places or in neither.
  const std::vector<std::uint8_t> palBytes = RandomBytes(32, 52);
  const std::vector<std::uint8_t> attBytes = RandomBytes(64, 53);
  const std::vector<std::uint8_t> namBytes = RandomBytes(960, 54);
};

TEST_F(OutOfRangeTest, PixelCoordinates) {
  std::vector<std::int16_t> values(std::begin(kWild), std::end(kWild));
  // Pixel coordinates end at 7, so 8 is the first bad one, and kWild does not contain it.
  values.push_back(8);
  for (std::int16_t bad : values) {
    SCOPED_TRACE(::testing::Message() << "value " << bad);
    // 8 is bad for a pixel but is a real tile column or row, so it must not be used as a tile
    // coordinate here: that write would be valid and would change the table.
    const bool badTile = bad < 0 || bad > 15;
    // One argument out of range at a time, the others valid.
    struct Args {
      std::int16_t tx, ty, px, py;
    };
    // The pair with tile (15, 15) starts from the last tile, where an unchecked offset would run
    // past the end of the table.
    std::vector<Args> calls = {{0, 0, bad, 0}, {0, 0, 0, bad}, {15, 15, bad, bad}};
    if (badTile) {
      calls.push_back({bad, 0, 0, 0});
      calls.push_back({0, bad, 7, 7});
      calls.push_back({bad, bad, bad, bad});
    }
    for (const Args& a : calls) {
      EXPECT_EQ(pat->getPixelValue(a.tx, a.ty, a.px, a.py), 0);
      pat->setPixelValue(a.tx, a.ty, a.px, a.py, 3);
    }
  }
  ExpectUnchanged();
}

TEST_F(OutOfRangeTest, PaletteAttributeAndNameIndexes) {
  for (std::int16_t bad : kWild) {
    SCOPED_TRACE(::testing::Message() << "index " << bad);
    // The first index past the palette, the attributes and the names, each tried along with the
    // wild value.
    for (std::int16_t index : {bad, std::int16_t{32}, std::int16_t{64}, std::int16_t{960}}) {
      // Skips indexes that are valid for all three tables, such as 16. The others are checked
      // table by table below: 32 is bad only for the palette, 64 is bad for the attributes too,
      // and 960 for all three.
      if (index >= 0 && index < 32) continue;
      EXPECT_EQ(pal->getPalette(index), 0);
      pal->setPalette(index, 0xAA);
      if (index < 0 || index >= 64) {
        EXPECT_EQ(att->getAttByte(index), 0);
        att->setAttByte(index, 0xAA);
      }
      if (index < 0 || index >= 960) {
        EXPECT_EQ(nam->getByte(index), 0);
      }
    }
  }
  ExpectUnchanged();
}

TEST_F(OutOfRangeTest, TileTransformsAndCopies) {
  for (std::int16_t bad : kWild) {
    SCOPED_TRACE(::testing::Message() << "tile coordinate " << bad);
    // Every transform takes a tile column and row, so one loop over member pointers tries the bad
    // value in each position.
    for (auto apply : {&clsPatTable::ShiftTileUp, &clsPatTable::ShiftTileDown,
                       &clsPatTable::ShiftTileLeft, &clsPatTable::ShiftTileRight,
                       &clsPatTable::FlipTileHAxis, &clsPatTable::FlipTileVAxis,
                       &clsPatTable::Rotate45Degrees}) {
      (pat.get()->*apply)(bad, 0);
      (pat.get()->*apply)(0, bad);
    }
    // The four calls put the bad value in each of the four arguments in turn, with the other three
    // valid.
    pat->CopyTile(bad, 0, 1, 1);
    pat->CopyTile(1, 1, bad, 0);
    pat->CopyTile(1, 1, 0, bad);
    pat->CopyTile(0, bad, 1, 1);
  }
  ExpectUnchanged();
}

TEST_F(OutOfRangeTest, CellsOutsideTheScreenAreNeitherStoredNorDrawn) {
  // Larger than the screen, so a cell just past the edge would land on it.
  constexpr Colour kMarker = 0xABCDEF;
  Canvas canvas(300, 300, kMarker);
  const ScreenTables tables{*nam, *att, *pat, *pal};
  struct Cell {
    std::int16_t x, y;
  };
  const Cell cells[] = {{32, 0},  {0, 30},     {-1, 0},    {0, -1},     {32, 29},
                        {31, 30}, {32767, 0}, {0, 32767}, {-32768, -32768}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.x << "," << c.y);
    nam->setTile(c.x, c.y, 0x77);
    RenderScreenCell(tables, ColourLook{}, c.x, c.y, canvas, NesView{});
    for (Colour p : canvas.pixels()) ASSERT_EQ(p, kMarker);
  }
  ExpectUnchanged();
}

}  // namespace
