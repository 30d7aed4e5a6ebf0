// The four screen shifts: whole-screen moves with wrap-around, then a repaint.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/shared_tables.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

struct Cell {
  int c;
  int r;
};

struct Shift {
  const char* name;
  void (clsNameTable::*apply)(Canvas&);
  // The old cell whose tile number cell (c, r) receives.
  std::function<Cell(int, int)> source;
  int callsToRestore;
};

const Shift kShifts[] = {
    {"ShiftScreenUp", &clsNameTable::ShiftScreenUp, [](int c, int r) { return Cell{c, (r + 1) % 30}; }, 30},
    {"ShiftScreenDown", &clsNameTable::ShiftScreenDown, [](int c, int r) { return Cell{c, (r + 29) % 30}; }, 30},
    {"ShiftScreenLeft", &clsNameTable::ShiftScreenLeft, [](int c, int r) { return Cell{(c + 1) % 32, r}; }, 32},
    {"ShiftScreenRight", &clsNameTable::ShiftScreenRight, [](int c, int r) { return Cell{(c + 31) % 32, r}; }, 32},
};

std::vector<std::uint8_t> Tiles() {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < 960; ++i) out.push_back(NameTable().getByte(i));
  return out;
}

std::vector<std::uint8_t> Attributes() {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < 64; ++i) out.push_back(AttTable().getAttByte(i));
  return out;
}

class ScreenShiftTest : public ::testing::TestWithParam<Shift> {
 protected:
  void SetUp() override {
    ResetSharedTables();
    LoadBytes(NameTable(), dir, "screen.nam", RandomBytes(960, 41));
    LoadBytes(AttTable(), dir, "screen.atr", RandomBytes(64, 42));
    LoadBytes(PatTable(), dir, "tiles.chr", RandomBytes(4096, 43));
    LoadBytes(Palette(), dir, "colours.pal", RandomBytes(32, 44));
  }
  void TearDown() override { ResetSharedTables(); }
  TempDir dir;
};

TEST_P(ScreenShiftTest, EveryCellTakesItsNeighbourAndTheScreenIsRepainted) {
  const Shift& s = GetParam();
  const auto before = Tiles();
  const auto attributes = Attributes();
  const std::string filename = NameTable().getFilename();
  Canvas shown(256, 240, 0x123456);

  (NameTable().*s.apply)(shown);

  const auto after = Tiles();
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 32; ++c) {
      const Cell from = s.source(c, r);
      ASSERT_EQ(after[r * 32 + c], before[from.r * 32 + from.c]) << "cell " << c << "," << r;
    }
  }
  EXPECT_EQ(Attributes(), attributes);
  EXPECT_EQ(NameTable().getFilename(), filename);

  EXPECT_EQ(shown.refreshCount(), 1);
  Canvas fresh(256, 240);
  NameTable().DrawNameTable(fresh);
  EXPECT_EQ(shown.pixels(), fresh.pixels()) << "the shift must repaint the whole screen";
}

TEST_P(ScreenShiftTest, ShiftingAllTheWayRoundRestoresTheTable) {
  const Shift& s = GetParam();
  const auto original = Tiles();
  Canvas shown(256, 240);
  for (int i = 1; i <= s.callsToRestore; ++i) {
    (NameTable().*s.apply)(shown);
    if (i < s.callsToRestore) {
      ASSERT_NE(Tiles(), original) << "after " << i;
    }
  }
  EXPECT_EQ(Tiles(), original);
}

INSTANTIATE_TEST_SUITE_P(AllShifts, ScreenShiftTest, ::testing::ValuesIn(kShifts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenShift, OppositeShiftsUndoEachOther) {
  ResetSharedTables();
  TempDir dir;
  LoadBytes(NameTable(), dir, "screen.nam", RandomBytes(960, 45));
  const auto original = Tiles();
  Canvas shown(256, 240);
  NameTable().ShiftScreenUp(shown);
  NameTable().ShiftScreenDown(shown);
  EXPECT_EQ(Tiles(), original);
  NameTable().ShiftScreenLeft(shown);
  NameTable().ShiftScreenRight(shown);
  EXPECT_EQ(Tiles(), original);
  ResetSharedTables();
}

}  // namespace
