#pragma once
// The 32-entry palette of master colour indices, and the master palette
// itself: Hex2Color is the one place where the program's colours are defined.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/canvas.h"

constexpr std::size_t kPaletteBytes = 32;

class clsPalette {
 public:
  bool Load(const std::string& newfilename);
  bool Save();
  std::string getFilename() const { return filename; }
  void setFilename(const std::string& newfile) { filename = newfile; }
  // Indexes outside 0..31 read as 0 and are ignored on write.
  std::uint8_t getPalette(std::int16_t Index) const {
    return static_cast<unsigned>(Index) < kPaletteBytes ? paletteData[Index] : 0;
  }
  void setPalette(std::int16_t Index, std::uint8_t newval) {
    if (static_cast<unsigned>(Index) < kPaletteBytes) paletteData[Index] = newval;
  }
  Colour Hex2Color(std::uint8_t HexVal) const;

 private:
  std::array<std::uint8_t, kPaletteBytes> paletteData{};
  std::string filename;
};

// The 64 colours of the master palette, unaffected by greyscale.
const std::array<Colour, 64>& MasterPalette();

// The PPU's greyscale flag; only the value 1 switches greyscale on.
namespace PPU {
std::uint8_t getGreyscale();
// Stores the flag and, when it changed, tells the listener (the main window
// redraws every view from it).
void setGreyscale(std::uint8_t value);
void setGreyscaleListener(std::function<void()> listener);
}  // namespace PPU
