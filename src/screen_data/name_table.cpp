#include "screen_data/name_table.h"

template <typename Source>
void clsNameTable::Shift(Source source) {
  // Sources are read from this copy, because tiles is overwritten as the loop runs.
  std::int16_t grid[kScreenRows][kScreenColumns];
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) grid[r][c] = tiles[r * kScreenColumns + c];
  }
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const auto [fromC, fromR] = source(c, r);
      tiles[r * kScreenColumns + c] = static_cast<std::uint8_t>(grid[fromR][fromC]);
    }
  }
}

namespace {
struct Cell {
  int c;
  int r;
};
}  // namespace

void clsNameTable::ShiftScreenUp() {
  Shift([](int c, int r) { return Cell{c, (r + 1) % kScreenRows}; });
}
void clsNameTable::ShiftScreenDown() {
  // Adding 29 rather than subtracting 1 keeps the remainder non-negative: row 0 takes row 29.
  Shift([](int c, int r) { return Cell{c, (r + kScreenRows - 1) % kScreenRows}; });
}
void clsNameTable::ShiftScreenLeft() {
  Shift([](int c, int r) { return Cell{(c + 1) % kScreenColumns, r}; });
}
void clsNameTable::ShiftScreenRight() {
  Shift([](int c, int r) { return Cell{(c + kScreenColumns - 1) % kScreenColumns, r}; });
}
