#pragma once
// What the NES shows differently from the tables as the editor draws them:
// one line per problem, each naming the place to fix it. Plain C++.

#include <string>
#include <vector>

#include "screen_data/palette.h"

struct NesProblem {
  enum class Where { Palette, Sprites };
  Where where = Where::Palette;
  int entry = -1;    // the palette entry the line is about
  std::string text;  // "palette entry 4 ($16) differs from entry 0 ($0F): the NES shows entry 0 there"
};

// The palette's problems, entry by entry, then one line for each run of
// scanlines with more than 8 sprites on them (crowdedScanlines, ascending,
// from the sprites' own check). paletteBytes is how many of the entries the
// palette's file holds: a 16-byte file never writes 16-31, so they are no trap.
std::vector<NesProblem> CheckForNesProblems(const clsPalette& palette, const std::vector<int>& crowdedScanlines = {},
                                            std::size_t paletteBytes = kPaletteBytes);
