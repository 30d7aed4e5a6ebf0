#pragma once
// The name table: one tile number for each of the 32 x 30 cells of the screen.

#include <array>
#include <cstdint>
#include <string>

#include "display/canvas.h"

constexpr std::size_t kNameTableBytes = 960;
constexpr int kScreenColumns = 32;
constexpr int kScreenRows = 30;

class clsAttTable;

class clsNameTable {
 public:
  bool Load(const std::string& newfilename);
  bool Save();
  std::string getFilename() const { return filename; }
  void setFilename(const std::string& newfile) { filename = newfile; }
  // Offsets outside 0..959 read as 0.
  std::uint8_t getByte(std::int16_t offset) const {
    return static_cast<unsigned>(offset) < kNameTableBytes ? tiles[offset] : 0;
  }
  void DrawNameTable(Canvas& dest) const;
  // Cells outside the screen are neither stored nor drawn.
  void UpdateUserChange(Canvas& dest, std::int16_t xpos, std::int16_t ypos,
                        std::uint8_t curpatval, const clsAttTable& atttable);
  void ShiftScreenUp(Canvas& dest);
  void ShiftScreenDown(Canvas& dest);
  void ShiftScreenLeft(Canvas& dest);
  void ShiftScreenRight(Canvas& dest);

 private:
  void DrawCell(int x, int y, std::uint8_t tile, int set, Canvas& dest) const;
  // Every cell (c, r) takes the old tile number at the cell that source(c, r) names.
  template <typename Source>
  void Shift(Canvas& dest, Source source);

  std::array<std::uint8_t, kNameTableBytes> tiles{};
  std::string filename;
};
