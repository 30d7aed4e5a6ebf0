#pragma once
// The 32-entry palette of master colour indices, and the master palette
// itself: Hex2Color is the one place where the program's colours are defined.

#include <array>
#include <cstdint>
#include <string>

#include "screen_data/colour.h"

constexpr std::size_t kPaletteBytes = 32;

// In the header so that Hex2Color, called four times for every cell the
// screen renderer paints, inlines.
namespace palette_detail {
// Columns are the high nibble 0x0_ .. 0x3_, rows the low nibble.
inline constexpr std::array<Colour, 64> kMasterColours = {
    RGBColour(128, 128, 128), RGBColour(0, 61, 166),   RGBColour(0, 18, 176),
    RGBColour(68, 0, 150),    RGBColour(161, 0, 94),   RGBColour(199, 0, 40),
    RGBColour(186, 6, 0),     RGBColour(140, 23, 0),   RGBColour(92, 47, 0),
    RGBColour(16, 69, 0),     RGBColour(5, 74, 0),     RGBColour(0, 71, 46),
    RGBColour(0, 65, 102),    RGBColour(0, 0, 0),      RGBColour(5, 5, 5),
    RGBColour(5, 5, 5),

    RGBColour(199, 199, 199), RGBColour(0, 119, 255),  RGBColour(33, 85, 255),
    RGBColour(130, 55, 250),  RGBColour(235, 47, 181), RGBColour(255, 41, 80),
    RGBColour(255, 34, 0),    RGBColour(214, 50, 0),   RGBColour(196, 98, 0),
    RGBColour(53, 128, 0),    RGBColour(5, 143, 0),    RGBColour(0, 138, 85),
    RGBColour(0, 153, 204),   RGBColour(33, 33, 33),   RGBColour(9, 9, 9),
    RGBColour(9, 9, 9),

    RGBColour(255, 255, 255), RGBColour(15, 215, 255), RGBColour(105, 162, 255),
    RGBColour(212, 128, 255), RGBColour(255, 69, 243), RGBColour(255, 97, 139),
    RGBColour(255, 136, 51),  RGBColour(255, 156, 18), RGBColour(250, 188, 32),
    RGBColour(159, 227, 14),  RGBColour(43, 240, 53),  RGBColour(12, 240, 164),
    RGBColour(5, 251, 255),   RGBColour(94, 94, 94),   RGBColour(13, 13, 13),
    RGBColour(13, 13, 13),

    RGBColour(255, 255, 255), RGBColour(166, 252, 255), RGBColour(179, 236, 255),
    RGBColour(218, 171, 235), RGBColour(255, 168, 249), RGBColour(255, 171, 179),
    RGBColour(255, 210, 176), RGBColour(255, 239, 166), RGBColour(255, 247, 156),
    RGBColour(215, 232, 149), RGBColour(166, 237, 175), RGBColour(162, 242, 218),
    RGBColour(153, 255, 252), RGBColour(221, 221, 221), RGBColour(17, 17, 17),
    RGBColour(17, 17, 17),
};
}  // namespace palette_detail

// A master palette: the colour of each of the 64 master colour indices.
using MasterColours = std::array<Colour, 64>;

// The program's own master palette.
inline const MasterColours& BuiltInMasterColours() { return palette_detail::kMasterColours; }
inline const MasterColours& MasterPalette() { return palette_detail::kMasterColours; }

// How master colour indices become colours: which master palette, and whether
// the PPU's greyscale bit is on (it keeps only the column of the index).
// Indexes past the master palette show black.
struct ColourLook {
  const MasterColours* master = &BuiltInMasterColours();
  bool greyscale = false;

  Colour Of(std::uint8_t index) const {
    const std::uint8_t v = greyscale ? static_cast<std::uint8_t>(index & 0x30) : index;
    return v < 64 ? (*master)[v] : 0;
  }
};

class clsPalette {
 public:
  // Indexes outside 0..31 read as 0 and are ignored on write.
  std::uint8_t getPalette(std::int16_t Index) const {
    return static_cast<unsigned>(Index) < kPaletteBytes ? paletteData[Index] : 0;
  }
  void setPalette(std::int16_t Index, std::uint8_t newval) {
    if (static_cast<unsigned>(Index) < kPaletteBytes) paletteData[Index] = newval;
  }
  Colour Hex2Color(std::uint8_t HexVal, const ColourLook& look = {}) const { return look.Of(HexVal); }
  const std::array<std::uint8_t, kPaletteBytes>& bytes() const { return paletteData; }
  void setBytes(const std::array<std::uint8_t, kPaletteBytes>& newBytes) { paletteData = newBytes; }

 private:
  std::array<std::uint8_t, kPaletteBytes> paletteData{};
};
