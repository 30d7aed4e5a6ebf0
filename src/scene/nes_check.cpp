#include "scene/nes_check.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Hex(std::uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "$%02X", value);
  return text;
}

std::string Entry(int entry, std::uint8_t value) { return "palette entry " + std::to_string(entry) + " (" + Hex(value) + ")"; }

}  // namespace

std::vector<NesProblem> CheckForNesProblems(const clsPalette& palette, const std::vector<int>& crowdedScanlines,
                                            std::size_t paletteBytes) {
  std::vector<NesProblem> problems;
  const auto at = [&palette](int entry) { return palette.getPalette(static_cast<std::int16_t>(entry)); };
  const auto add = [&problems](int entry, std::string text) {
    problems.push_back({NesProblem::Where::Palette, entry, std::move(text)});
  };
  const int held = static_cast<int>(std::min(paletteBytes, kPaletteBytes));
  for (int entry = 0; entry < held; ++entry) {
    const std::uint8_t value = at(entry);
    if (entry == 4 || entry == 8 || entry == 12) {
      if (value != at(0)) {
        add(entry, Entry(entry, value) + " differs from entry 0 (" + Hex(at(0)) + "): the NES shows entry 0 there");
      }
    } else if (entry % 4 == 0 && entry >= 16) {
      // One line for all four mirrors, worded alike: entry 16's byte is the
      // one that shows, and 20, 24 and 28 land on entries that don't.
      const int mirror = entry - 16;
      if (value != at(mirror)) {
        add(entry, Entry(entry, value) + " differs from entry " + std::to_string(mirror) + " (" + Hex(at(mirror)) +
                       "): writing all 32 bytes makes it the backdrop");
      }
    }
    if (value == 0x0D) {
      add(entry, "palette entry " + std::to_string(entry) +
                     " is $0D: blacker than black, which upsets some televisions; use $0F");
    } else if (value >= 0x40) {
      add(entry, "palette entry " + std::to_string(entry) + " is " + Hex(value) + ", past the 64 master colours");
    }
  }
  for (std::size_t i = 0; i < crowdedScanlines.size();) {
    std::size_t last = i;
    while (last + 1 < crowdedScanlines.size() && crowdedScanlines[last + 1] == crowdedScanlines[last] + 1) ++last;
    const std::string lines = last == i ? "scanline " + std::to_string(crowdedScanlines[i])
                                        : "scanlines " + std::to_string(crowdedScanlines[i]) + "\u2013" +
                                              std::to_string(crowdedScanlines[last]);
    problems.push_back({NesProblem::Where::Sprites, -1, "more than 8 sprites on " + lines + ": the NES drops the rest"});
    i = last + 1;
  }
  return problems;
}
