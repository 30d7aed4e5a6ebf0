#pragma once
// What the benchmark files share.

#include <algorithm>
#include <random>
#include <vector>

#include "app/shared_tables.h"

// On a shared machine the fastest repetition is the fairest figure; run with
// --benchmark_repetitions=N to get it beside the mean and median.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Varied content in every shared table, so that no benchmark meets only zeros.
inline void FillSharedTables() {
  ResetSharedTables();
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> byte(0, 255);
  clsPatTable& pat = PatTable();
  for (int t = 0; t < 256; ++t) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) pat.setPixelValue(t % 16, t / 16, x, y, byte(gen) & 3);
    }
  }
  for (int i = 0; i < 32; ++i) Palette().setPalette(i, static_cast<std::uint8_t>(byte(gen) & 63));
  for (int i = 0; i < 64; ++i) AttTable().setAttByte(i, static_cast<std::uint8_t>(byte(gen)));
  Canvas scratch(256, 240);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 32; ++x) {
      NameTable().UpdateUserChange(scratch, x, y, static_cast<std::uint8_t>(byte(gen)), AttTable());
    }
  }
}
