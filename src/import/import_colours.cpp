#include "import/import_colours.h"

#include <cmath>

namespace tq_import {
namespace detail {

namespace {

constexpr int kBlackerThanBlack = 0x0D;
constexpr int kBlack = 0x0F;
constexpr int kWhite = 0x30;

float Linear(int channel) {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table[channel & 0xFF];
}

}  // namespace

Lab ToOklab(Colour rgb) {
  const float r = Linear(RedOf(rgb)), g = Linear(GreenOf(rgb)), b = Linear(BlueOf(rgb));
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

ColourSpace::ColourSpace(const std::array<Colour, 64>& master, bool withDistances) {
  for (int i = 0; i < 64; ++i) lab_[i] = ToOklab(master[i]);
  // Entries with one RGB value are one colour to the picture, so they get one
  // index; 0x0F and 0x30 are the names everyone uses for black and white.
  for (int i = 0; i < 64; ++i) {
    if (i == kBlackerThanBlack) continue;
    int chosen = -1;
    bool hasBlack = false, hasWhite = false;
    for (int j = 0; j < 64; ++j) {
      if (j == kBlackerThanBlack || master[j] != master[i]) continue;
      chosen = j;  // ends as the highest
      hasBlack |= j == kBlack;
      hasWhite |= j == kWhite;
    }
    if (hasBlack) chosen = kBlack;
    else if (hasWhite) chosen = kWhite;
    canonical_[i] = static_cast<std::uint8_t>(chosen);
    if (chosen == i) candidates_.push_back(static_cast<std::uint8_t>(i));
  }
  canonical_[kBlackerThanBlack] = NearestLab(lab_[kBlackerThanBlack]);
  if (!withDistances) return;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 64; ++j) distance_[i][j] = Distance2(lab_[i], lab_[j]);
  }
}

std::uint8_t ColourSpace::NearestLab(const Lab& lab) const {
  std::uint8_t best = candidates_.front();
  float bestDistance = Distance2(lab, lab_[best]);
  for (const std::uint8_t c : candidates_) {
    const float d = Distance2(lab, lab_[c]);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

}  // namespace detail
}  // namespace tq_import
