#pragma once
// A metatile in one line, for the tests' small sets.

#include <cstdint>

#include "scene/metatiles.h"

inline Metatile MakeMetatile(std::uint8_t tl, std::uint8_t tr, std::uint8_t bl, std::uint8_t br, int palette,
                             int properties = 0) {
  Metatile m;
  m.tiles = {tl, tr, bl, br};
  m.palette = static_cast<std::uint8_t>(palette);
  m.properties = static_cast<std::uint8_t>(properties);
  return m;
}
