#pragma once
// The importer's view of a master colour table: which index stands for each
// colour, and how far apart colours look (OKLab).

#include <array>
#include <cstdint>
#include <vector>

#include "render/canvas.h"

namespace tq_import {
namespace detail {

struct Lab {
  float L = 0, a = 0, b = 0;
};

Lab ToOklab(Colour rgb);

inline float Distance2(const Lab& p, const Lab& q) {
  const float dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return dL * dL + da * da + db * db;
}

class ColourSpace {
 public:
  // Without distances the space only maps colours: what a single look-up needs.
  explicit ColourSpace(const std::array<Colour, 64>& master, bool withDistances = true);

  // The canonical index of the colour nearest to rgb.
  std::uint8_t Nearest(Colour rgb) const { return NearestLab(ToOklab(rgb)); }
  std::uint8_t NearestLab(const Lab& lab) const;
  std::uint8_t Canonical(int index) const { return canonical_[index & 63]; }
  // Squared OKLab distance between two master entries.
  float Distance(int i, int j) const { return distance_[i][j]; }
  const std::array<float, 64>& DistancesFrom(int i) const { return distance_[i]; }

 private:
  std::array<Lab, 64> lab_{};
  std::array<std::uint8_t, 64> canonical_{};
  std::vector<std::uint8_t> candidates_;  // the canonical indices, ascending
  std::array<std::array<float, 64>, 64> distance_{};
};

}  // namespace detail
}  // namespace tq_import
