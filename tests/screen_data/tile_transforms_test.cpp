// Shifts, flips, the diagonal mirror and CopyTile on the decoded pixel grid.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "screen_data/pat_table.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

using Tile = std::array<std::array<int, 8>, 8>;  // [y][x]

// The array is indexed row first while getPixelValue takes x before y; mixing them up would mirror
// the tile along its diagonal.
Tile ReadTile(const clsPatTable& t, int tilex, int tiley) {
  Tile tile{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) tile[y][x] = t.getPixelValue(tilex, tiley, x, y);
  }
  return tile;
}

// Tile n stands at column n % 16 and row n / 16, so the tile at (x, y) is found at 16 * y + x, the
// index the tests below use.
std::vector<Tile> ReadAll(const clsPatTable& t) {
  std::vector<Tile> all;
  for (int n = 0; n < 256; ++n) all.push_back(ReadTile(t, n % 16, n / 16));
  return all;
}

void Clear(clsPatTable& t, int tilex, int tiley) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) t.setPixelValue(tilex, tiley, x, y, 0);
  }
}

struct Pixel {
  int x;
  int y;
};

// A tile as eight rows of pixel values, top row first.
using Rows = std::array<const char*, 8>;

// Each string must have at least eight digits, since the loop reads eight without looking for the
// end; '2' - '0' gives pixel value 2.
Tile FromRows(const Rows& rows) {
  Tile tile{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) tile[y][x] = rows[y][x] - '0';
  }
  return tile;
}

// No two rows or columns alike, so every transform shows where each pixel went.
const Rows kInput = {"12300000", "00000001", "00000000", "00000000",
                     "00000000", "00000000", "00000000", "20000003"};

struct Transform {
  const char* name;
  void (clsPatTable::*apply)(std::int16_t, std::int16_t);
  Rows expected;  // kInput after one call, worked out by hand
  int callsToRestore;
};

// FlipTileHAxis reverses the order of the rows, FlipTileVAxis reverses each row, and
// Rotate45Degrees swaps x and y: the top row 123 becomes the left column, and the 2 at (0, 7)
// moves to (7, 0). A shift comes round after 8 calls, a flip or swap after 2.
const Transform kTransforms[] = {
    {"ShiftTileUp", &clsPatTable::ShiftTileUp,
     {"00000001", "00000000", "00000000", "00000000", "00000000", "00000000", "20000003", "12300000"}, 8},
    {"ShiftTileDown", &clsPatTable::ShiftTileDown,
     {"20000003", "12300000", "00000001", "00000000", "00000000", "00000000", "00000000", "00000000"}, 8},
    {"ShiftTileLeft", &clsPatTable::ShiftTileLeft,
     {"23000001", "00000010", "00000000", "00000000", "00000000", "00000000", "00000000", "00000032"}, 8},
    {"ShiftTileRight", &clsPatTable::ShiftTileRight,
     {"01230000", "10000000", "00000000", "00000000", "00000000", "00000000", "00000000", "32000000"}, 8},
    {"FlipTileHAxis", &clsPatTable::FlipTileHAxis,
     {"20000003", "00000000", "00000000", "00000000", "00000000", "00000000", "00000001", "12300000"}, 2},
    {"FlipTileVAxis", &clsPatTable::FlipTileVAxis,
     {"00000321", "10000000", "00000000", "00000000", "00000000", "00000000", "00000000", "30000002"}, 2},
    {"Rotate45Degrees", &clsPatTable::Rotate45Degrees,
     {"10000002", "20000000", "30000000", "00000000", "00000000", "00000000", "00000000", "01000003"}, 2},
};

void PutTile(clsPatTable& t, int tilex, int tiley, const Tile& tile) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) t.setPixelValue(tilex, tiley, x, y, tile[y][x]);
  }
}

class TileTransformTest : public ::testing::TestWithParam<Transform> {
 protected:
  void SetUp() override {
    // Random content all over the table makes a write into a neighbouring tile likely to show,
    // which an empty table could hide.
    chr = RandomBytes(kPatternTableBytes, 31);
    LoadBytes(*table, dir, "tiles.chr", chr);
  }
  TempDir dir;
  std::vector<std::uint8_t> chr;
  std::unique_ptr<clsPatTable> table = std::make_unique<clsPatTable>();
};

TEST_P(TileTransformTest, MovesEveryPixelOfTheNamedTileOnly) {
  const Transform& t = GetParam();
  // The first tile, one inside and the last, so wrong index arithmetic at either end is noticed.
  for (Pixel tile : {Pixel{0, 0}, Pixel{9, 4}, Pixel{15, 15}}) {
    SCOPED_TRACE(::testing::Message() << "tile " << tile.x << "," << tile.y);
    PutTile(*table, tile.x, tile.y, FromRows(kInput));
    // Taken after PutTile, so the transform is the only thing between the two snapshots.
    auto before = ReadAll(*table);
    (table.get()->*t.apply)(tile.x, tile.y);
    auto after = ReadAll(*table);

    // For tile (9, 4) this is 73.
    const int n = 16 * tile.y + tile.x;
    EXPECT_EQ(after[n], FromRows(t.expected));
    // With the named tile put back, one comparison covers the other 255.
    after[n] = before[n];
    EXPECT_EQ(after, before) << "another tile changed";
  }
}

TEST_P(TileTransformTest, RepeatedCallsRestoreTheTile) {
  const Transform& t = GetParam();
  const Tile original = ReadTile(*table, 6, 11);
  for (int i = 1; i <= t.callsToRestore; ++i) {
    (table.get()->*t.apply)(6, 11);
    // Needs a tile that no smaller number of calls restores. The fixed seed keeps the random tile
    // the same from run to run, so this doesn't pass one time and fail the next.
    if (i < t.callsToRestore) {
      EXPECT_NE(ReadTile(*table, 6, 11), original) << "after " << i;
    }
  }
  EXPECT_EQ(ReadTile(*table, 6, 11), original);
}

INSTANTIATE_TEST_SUITE_P(AllTransforms, TileTransformTest, ::testing::ValuesIn(kTransforms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TileTransformExamples, SinglePixelLandsWhereExpected) {
  struct Case {
    void (clsPatTable::*apply)(std::int16_t, std::int16_t);
    Pixel from;
    Pixel to;
  };
  // Pairs a plain move with the wrapping one: ShiftTileDown takes y from 0 to 1 and from 7 to 0,
  // ShiftTileRight does the same for x.
  const Case cases[] = {
      {&clsPatTable::ShiftTileUp, {3, 0}, {3, 7}},     {&clsPatTable::ShiftTileDown, {3, 0}, {3, 1}},
      {&clsPatTable::FlipTileHAxis, {3, 0}, {3, 7}},   {&clsPatTable::FlipTileVAxis, {3, 0}, {4, 0}},
      {&clsPatTable::Rotate45Degrees, {3, 0}, {0, 3}}, {&clsPatTable::ShiftTileLeft, {0, 5}, {7, 5}},
      {&clsPatTable::ShiftTileRight, {0, 5}, {1, 5}},  {&clsPatTable::Rotate45Degrees, {7, 0}, {0, 7}},
      {&clsPatTable::ShiftTileDown, {2, 7}, {2, 0}},   {&clsPatTable::ShiftTileRight, {7, 2}, {0, 2}},
  };
  auto table = std::make_unique<clsPatTable>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from.x << "," << c.from.y);
    // The table is shared by all cases, so the pixel left by the previous one has to go first.
    Clear(*table, 2, 3);
    table->setPixelValue(2, 3, c.from.x, c.from.y, 3);
    (table.get()->*c.apply)(2, 3);
    Tile expected{};
    // Row first again, so y comes before x.
    expected[c.to.y][c.to.x] = 3;
    EXPECT_EQ(ReadTile(*table, 2, 3), expected);
  }
}

TEST(TileTransformExamples, DiagonalStaysUnderRotate45Degrees) {
  auto table = std::make_unique<clsPatTable>();
  // Pixels with x equal to y map onto themselves when the two are swapped. The values run 1, 2, 3,
  // 1 and so on, never 0, so a lost or reordered pixel would show.
  for (int k = 0; k < 8; ++k) table->setPixelValue(1, 1, k, k, 1 + k % 3);
  const Tile before = ReadTile(*table, 1, 1);
  table->Rotate45Degrees(1, 1);
  EXPECT_EQ(ReadTile(*table, 1, 1), before);
}

TEST(TileTransformExamples, OppositeShiftsUndoEachOther) {
  TempDir dir;
  auto table = std::make_unique<clsPatTable>();
  LoadBytes(*table, dir, "tiles.chr", RandomBytes(kPatternTableBytes, 32));
  const Tile original = ReadTile(*table, 8, 8);
  table->ShiftTileUp(8, 8);
  table->ShiftTileDown(8, 8);
  EXPECT_EQ(ReadTile(*table, 8, 8), original);
  // Works on the tile the vertical pair has just restored, so original is still the right
  // reference.
  table->ShiftTileLeft(8, 8);
  table->ShiftTileRight(8, 8);
  EXPECT_EQ(ReadTile(*table, 8, 8), original);
}

TEST(CopyTile, CopiesOntoTheDestinationOnly) {
  TempDir dir;
  auto table = std::make_unique<clsPatTable>();
  LoadBytes(*table, dir, "tiles.chr", RandomBytes(kPatternTableBytes, 33));
  auto before = ReadAll(*table);
  // If the two tiles were alike, a copy that did nothing would pass. Index 2 is tile (2, 0) and 53
  // is tile (5, 3), since 3 * 16 + 5 = 53.
  ASSERT_NE(before[2], before[53]);

  table->CopyTile(2, 0, 5, 3);
  auto after = ReadAll(*table);
  EXPECT_EQ(after[53], before[2]);
  // Undoes the one expected change in the snapshot; whatever still differs, the source tile
  // included, is an error.
  after[53] = before[53];
  EXPECT_EQ(after, before);
}

TEST(CopyTile, OntoItselfChangesNothing) {
  TempDir dir;
  auto table = std::make_unique<clsPatTable>();
  LoadBytes(*table, dir, "tiles.chr", RandomBytes(kPatternTableBytes, 34));
  const auto before = ReadAll(*table);
  // Source and destination are the same pixels here, so a copy that cleared the destination first
  // would lose the tile.
  table->CopyTile(7, 9, 7, 9);
  EXPECT_EQ(ReadAll(*table), before);
}

}  // namespace
