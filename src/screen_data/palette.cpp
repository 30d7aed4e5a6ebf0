#include "screen_data/palette.h"

#include "screen_data/raw_file.h"

namespace {
std::function<void()> greyscaleListener;
}  // namespace

bool clsPalette::Load(const std::string& newfilename) {
  filename = newfilename;
  return raw_file::ReadPrefix(filename, paletteData);
}

bool clsPalette::Save() { return raw_file::WritePrefix(filename, paletteData); }

namespace PPU {

void setGreyscale(std::uint8_t value) {
  const std::uint8_t old = detail::greyscaleFlag;
  detail::greyscaleFlag = value;
  if (old != value && greyscaleListener) greyscaleListener();
}

void setGreyscaleListener(std::function<void()> listener) {
  greyscaleListener = std::move(listener);
}

}  // namespace PPU
