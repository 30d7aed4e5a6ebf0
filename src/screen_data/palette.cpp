#include "screen_data/palette.h"

#include "screen_data/raw_file.h"

namespace {

// Columns are the high nibble 0x0_ .. 0x3_, rows the low nibble.
constexpr std::array<Colour, 64> kMaster = {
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

std::uint8_t greyscaleFlag = 0;
std::function<void()> greyscaleListener;

}  // namespace

const std::array<Colour, 64>& MasterPalette() { return kMaster; }

bool clsPalette::Load(const std::string& newfilename) {
  filename = newfilename;
  return raw_file::ReadPrefix(filename, paletteData);
}

bool clsPalette::Save() { return raw_file::WritePrefix(filename, paletteData); }

Colour clsPalette::Hex2Color(std::uint8_t HexVal) const {
  std::uint8_t v = HexVal;
  if (PPU::getGreyscale() == 1) v = HexVal & 0x30;
  return v < 64 ? kMaster[v] : 0;
}

namespace PPU {

std::uint8_t getGreyscale() { return greyscaleFlag; }

void setGreyscale(std::uint8_t value) {
  const std::uint8_t old = greyscaleFlag;
  greyscaleFlag = value;
  if (old != value && greyscaleListener) greyscaleListener();
}

void setGreyscaleListener(std::function<void()> listener) {
  greyscaleListener = std::move(listener);
}

}  // namespace PPU
