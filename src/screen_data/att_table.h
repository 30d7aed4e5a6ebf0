#pragma once
// The attribute table: one byte per 32 x 32-pixel block of an 8 x 8 grid,
// two bits of palette set for each of the block's four quadrants.

#include <array>
#include <cstdint>
#include <string>

#include "screen_data/colour.h"

constexpr std::size_t kAttributeTableBytes = 64;

class clsAttTable {
 public:
  // Indexes outside 0..63 read as 0 and are ignored on write.
  std::uint8_t getAttByte(std::int16_t Index) const {
    return static_cast<unsigned>(Index) < kAttributeTableBytes ? bytes_[Index] : 0;
  }
  void setAttByte(std::int16_t Index, std::uint8_t newval) {
    if (static_cast<unsigned>(Index) < kAttributeTableBytes) bytes_[Index] = newval;
  }
  const std::array<std::uint8_t, kAttributeTableBytes>& bytes() const { return bytes_; }
  void setBytes(const std::array<std::uint8_t, kAttributeTableBytes>& newBytes) { bytes_ = newBytes; }

 private:
  std::array<std::uint8_t, kAttributeTableBytes> bytes_{};
};

// Block index and bit shift of the quadrant that holds the name-table cell in
// column x (0..31), row y (0..29).
constexpr int CellBlockIndex(int x, int y) { return (y / 4) * 8 + (x / 4); }
constexpr int CellQuadrantShift(int x, int y) { return 4 * ((y / 2) % 2) + 2 * ((x / 2) % 2); }
// The palette set (0..3) that colours that cell.
inline int CellPaletteSet(const clsAttTable& table, int x, int y) {
  const std::uint8_t byte = table.getAttByte(static_cast<std::int16_t>(CellBlockIndex(x, y)));
  return (byte >> CellQuadrantShift(x, y)) & 3;
}

// The attribute map: one fixed colour per palette set, whatever the palette.
constexpr std::array<Colour, 4> kMapColours = {0x8080FF, 0x80FFFF, 0xFF8080, 0xFF80FF};
