#pragma once
// What the benchmark files share.

#include <algorithm>
#include <random>
#include <vector>

#include "document/screen_document.h"

// On a shared machine the fastest repetition is the fairest figure; run with
// --benchmark_repetitions=N to get it beside the mean and median.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Varied content in every table, so that no benchmark meets only zeros.
inline ScreenBytes VariedTables() {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> byte(0, 255);
  ScreenBytes s;
  for (auto& b : s.chr) b = static_cast<std::uint8_t>(byte(gen));
  for (auto& entry : s.palette) entry = static_cast<std::uint8_t>(byte(gen) & 63);
  for (auto& block : s.attributes) block = static_cast<std::uint8_t>(byte(gen));
  for (auto& tile : s.names) tile = static_cast<std::uint8_t>(byte(gen));
  return s;
}

// Gives the document varied tables and no history, as if they had been loaded.
inline void FillDocument(ScreenDocument& doc) {
  doc.ReplaceTables(VariedTables(), kAllTables, QStringLiteral("Fill"));
  doc.StartHistoryHere();
}
