// The four screen shifts: whole-screen moves by one cell with wrap-around.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "screen_data/name_table.h"

namespace {

using CellMap = std::map<std::pair<int, int>, std::uint8_t>;  // (column, row) -> tile

// Four marked cells: two corners, the start of the last row and one inside.
const CellMap kMarked = {{{0, 0}, 0x11}, {{31, 0}, 0x22}, {{0, 29}, 0x33}, {{5, 7}, 0x44}};

// One row of the parameter table. The member pointer lets the same test bodies run over all four
// shifts.
struct Shift {
  const char* name;
  void (clsNameTable::*apply)();
  CellMap expected;  // where the marks stand afterwards, worked out by hand
  int callsToRestore;
};

// Up takes row r to (r + 29) % 30, so the mark at (0, 0) lands in row 29 and (5, 7) in row 6.
// Vertical shifts need 30 calls to come round, one per row, and horizontal ones 32, one per
// column.
const Shift kShifts[] = {
    {"ShiftScreenUp", &clsNameTable::ShiftScreenUp,
     {{{0, 29}, 0x11}, {{31, 29}, 0x22}, {{0, 28}, 0x33}, {{5, 6}, 0x44}}, 30},
    {"ShiftScreenDown", &clsNameTable::ShiftScreenDown,
     {{{0, 1}, 0x11}, {{31, 1}, 0x22}, {{0, 0}, 0x33}, {{5, 8}, 0x44}}, 30},
    {"ShiftScreenLeft", &clsNameTable::ShiftScreenLeft,
     {{{31, 0}, 0x11}, {{30, 0}, 0x22}, {{31, 29}, 0x33}, {{4, 7}, 0x44}}, 32},
    {"ShiftScreenRight", &clsNameTable::ShiftScreenRight,
     {{{1, 0}, 0x11}, {{0, 0}, 0x22}, {{1, 29}, 0x33}, {{6, 7}, 0x44}}, 32},
};

// Counts on a new table being all zero: any other non-zero cell would turn up in NonZeroCells and
// break the comparisons.
clsNameTable Marked() {
  clsNameTable table;
  for (const auto& [cell, tile] : kMarked) {
    table.setTile(static_cast<std::int16_t>(cell.first), static_cast<std::int16_t>(cell.second), tile);
  }
  return table;
}

// Reads by linear index, row * 32 + column, while Marked writes by column and row. Leaving out
// zero cells still covers all 960, since a stray or lost mark changes the map.
CellMap NonZeroCells(const clsNameTable& table) {
  CellMap cells;
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 32; ++c) {
      const std::uint8_t tile = table.getByte(static_cast<std::int16_t>(r * 32 + c));
      if (tile != 0) cells[{c, r}] = tile;
    }
  }
  return cells;
}

class ScreenShiftTest : public ::testing::TestWithParam<Shift> {};

TEST_P(ScreenShiftTest, EveryTileMovesOneCellAndWrapsAround) {
  clsNameTable table = Marked();
  (table.*GetParam().apply)();
  EXPECT_EQ(NonZeroCells(table), GetParam().expected);
}

TEST_P(ScreenShiftTest, ShiftingAllTheWayRoundRestoresTheTable) {
  const Shift& s = GetParam();
  clsNameTable table = Marked();
  for (int i = 1; i <= s.callsToRestore; ++i) {
    (table.*s.apply)();
    if (i < s.callsToRestore) {
      // Coming back early would mean steps of more than one cell: moving two rows at a time
      // restores the table after 15 calls.
      ASSERT_NE(NonZeroCells(table), kMarked) << "after " << i;
    }
  }
  EXPECT_EQ(NonZeroCells(table), kMarked);
}

INSTANTIATE_TEST_SUITE_P(AllShifts, ScreenShiftTest, ::testing::ValuesIn(kShifts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenShift, OppositeShiftsUndoEachOther) {
  clsNameTable table = Marked();
  table.ShiftScreenUp();
  table.ShiftScreenDown();
  EXPECT_EQ(NonZeroCells(table), kMarked);
  // Starts from the table the first pair left, which the check above has shown to equal the marks.
  table.ShiftScreenLeft();
  table.ShiftScreenRight();
  EXPECT_EQ(NonZeroCells(table), kMarked);
}

}  // namespace
