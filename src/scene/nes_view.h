#pragma once
// The screen as the NES shows it: whether the views draw it so, and the
// PPUMASK ($2001) value the PPU would be given. Part of the scene, so a
// project keeps it and the command line can be given it.

#include <array>
#include <cstdint>
#include <memory>

#include "screen_data/palette.h"

// PPUMASK's bits.
namespace ppu_mask {
constexpr std::uint8_t kGreyscale = 0x01;
constexpr std::uint8_t kBackgroundLeft = 0x02;  // the background in the leftmost 8 pixels
constexpr std::uint8_t kSpritesLeft = 0x04;     // sprites in the leftmost 8 pixels
constexpr std::uint8_t kBackground = 0x08;
constexpr std::uint8_t kSprites = 0x10;
constexpr std::uint8_t kEmphasisRed = 0x20;
constexpr std::uint8_t kEmphasisGreen = 0x40;
constexpr std::uint8_t kEmphasisBlue = 0x80;
// Background and sprites shown everywhere, no greyscale, no emphasis.
constexpr std::uint8_t kAtStart = 0x1E;
// The emphasis bits as a set number 0-7: red in bit 0, green in bit 1, blue in bit 2.
constexpr int EmphasisOf(std::uint8_t mask) { return mask >> 5; }
}  // namespace ppu_mask

// The eight colour sets of a 1,536-byte master palette, set e for emphasis
// bits e (set 0 has no emphasis).
using EmphasisSets = std::array<MasterColours, 8>;

struct NesView {
  bool on = false;
  std::uint8_t ppumask = ppu_mask::kAtStart;
  // The master palette's emphasis sets, when it has them; shared, never
  // changed, so a scene stays cheap to copy.
  std::shared_ptr<const EmphasisSets> emphasis;

  bool shows(std::uint8_t bit) const { return (ppumask & bit) != 0; }
};
