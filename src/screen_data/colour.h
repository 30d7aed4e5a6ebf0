#pragma once
// Colours as every table, renderer and canvas holds them.

#include <cstdint>

// 0x00BBGGRR: red in the low byte.
using Colour = std::uint32_t;

constexpr Colour RGBColour(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
