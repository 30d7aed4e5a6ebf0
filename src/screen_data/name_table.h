#pragma once
// The name table: one tile number for each of the 32 x 30 cells of the screen.

#include <array>
#include <cstdint>
#include <string>


constexpr std::size_t kNameTableBytes = 960;
constexpr int kScreenColumns = 32;
constexpr int kScreenRows = 30;

class clsAttTable;

class clsNameTable {
 public:
  // Offsets outside 0..959 read as 0.
  std::uint8_t getByte(std::int16_t offset) const {
    return static_cast<unsigned>(offset) < kNameTableBytes ? tiles[offset] : 0;
  }
  // Offsets outside 0..959 are ignored.
  void setByte(std::int16_t offset, std::uint8_t value) {
    if (static_cast<unsigned>(offset) < kNameTableBytes) tiles[offset] = value;
  }
  // Cells outside the 32 x 30 screen are ignored.
  void setTile(std::int16_t xpos, std::int16_t ypos, std::uint8_t tile) {
    if (static_cast<unsigned>(xpos) < kScreenColumns && static_cast<unsigned>(ypos) < kScreenRows) {
      tiles[ypos * kScreenColumns + xpos] = tile;
    }
  }
  const std::array<std::uint8_t, kNameTableBytes>& bytes() const { return tiles; }
  void setBytes(const std::array<std::uint8_t, kNameTableBytes>& newBytes) { tiles = newBytes; }
  // The whole screen moves one cell, the cells pushed off one edge coming
  // back in at the other.
  void ShiftScreenUp();
  void ShiftScreenDown();
  void ShiftScreenLeft();
  void ShiftScreenRight();

 private:
  // Every cell (c, r) takes the old tile number at the cell that source(c, r) names.
  template <typename Source>
  void Shift(Source source);

  std::array<std::uint8_t, kNameTableBytes> tiles{};
};
