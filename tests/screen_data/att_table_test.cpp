// The attribute bytes and the rule that maps a name-table cell to its palette set.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen_data/att_table.h"

namespace {

// Reads the whole table back, so a write that strays to another index fails the comparison as
// well.
std::vector<std::uint8_t> AllBytes(const clsAttTable& t) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < 64; ++i) out.push_back(t.getAttByte(i));
  return out;
}

TEST(AttTable, SetAttByteChangesOnlyThatIndex) {
  auto table = std::make_unique<clsAttTable>();
  std::vector<std::uint8_t> expected(64, 0);
  struct Case {
    int index;
    std::uint8_t value;
  };
  // Covers both ends of the table, then sets index 42 a second time to 0, so an old value must be
  // replaced and not merged with. The expected bytes build up from case to case.
  for (const Case& c : {Case{0, 0xE4}, Case{63, 0x0F}, Case{42, 0x0C}, Case{1, 0xFF}, Case{42, 0}}) {
    table->setAttByte(c.index, c.value);
    expected[c.index] = c.value;
    EXPECT_EQ(AllBytes(*table), expected) << "after setting index " << c.index;
  }
}

TEST(CellRule, QuadrantsOfByteE4) {
  auto table = std::make_unique<clsAttTable>();
  // 0xE4 is 11 10 01 00 in binary, so from the low bits up the four quadrants hold sets 0, 1, 2
  // and 3, and each quadrant's set equals its own number.
  table->setAttByte(0, 0xE4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int expected = (y < 2 ? 0 : 2) + (x < 2 ? 0 : 1);
      EXPECT_EQ(CellPaletteSet(*table, x, y), expected) << "cell " << x << "," << y;
    }
  }
}

TEST(CellRule, NamedCellsReadTheirBits) {
  struct Case {
    const char* what;
    int x, y;
    int index;
    int shift;
  };
  // A block is 4 x 4 cells, with 8 blocks to a row. Cell (17, 14) is in block column 4, row 3,
  // index 28; inside the block it is at (1, 2), the lower left quadrant, so the shift is 4. Cell
  // (31, 29) is at (3, 1) in its block, upper right, so the shift is 2.
  const Case cases[] = {
      {"bottom-right cell of the screen", 31, 29, 63, 2},
      {"first cell of block row 7", 0, 28, 56, 0},
      {"column 6, row 3", 6, 3, 1, 6},
      {"column 17, row 14", 17, 14, 8 * 3 + 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CellBlockIndex(c.x, c.y), c.index);
    EXPECT_EQ(CellQuadrantShift(c.x, c.y), c.shift);
    for (int set = 0; set < 4; ++set) {
      auto table = std::make_unique<clsAttTable>();
      // The other fields of the byte hold a different set, so a wrong shift shows.
      const int other = (set + 1) & 3;
      // Multiplying by 0x55 copies the two-bit set into all four fields: 2 becomes 0xAA.
      std::uint8_t byte = static_cast<std::uint8_t>(other * 0x55);
      // Clears the field under test, then puts the set in. For set 1 at shift 2, 0xAA becomes 0xA2
      // and then 0xA6.
      byte = static_cast<std::uint8_t>((byte & ~(3 << c.shift)) | (set << c.shift));
      table->setAttByte(c.index, byte);
      EXPECT_EQ(CellPaletteSet(*table, c.x, c.y), set);
    }
  }
}

// Every quadrant of every block, one at a time: exactly its own cells see it.
TEST(CellRule, EachQuadrantColoursExactlyItsCells) {
  for (int index = 0; index < 64; ++index) {
    for (int j = 0; j < 4; ++j) {
      auto table = std::make_unique<clsAttTable>();
      table->setAttByte(index, static_cast<std::uint8_t>(3 << (2 * j)));
      const int bx = index % 8;
      const int by = index / 8;
      // The upper left cell of the quadrant. Byte 9 with j = 3 has bx = 1 and by = 1, so left and
      // top are both 6 and the quadrant covers cells 6 and 7 each way.
      const int left = 4 * bx + 2 * (j % 2);
      const int top = 4 * by + 2 * (j / 2);
      // The screen has only 30 rows, so the lower quadrants of bytes 56 to 63 start at row 30 and
      // must colour no cell at all.
      for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 32; ++x) {
          const bool inside = x >= left && x < left + 2 && y >= top && y < top + 2;
          ASSERT_EQ(CellPaletteSet(*table, x, y), inside ? 3 : 0)
              << "byte " << index << " quadrant " << j << " cell " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
