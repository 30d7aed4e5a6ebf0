#pragma once
// A metatile in one line, for the tests' small sets, and every screen's
// table bytes, which painting metatiles changes.

#include <cstdint>
#include <vector>

#include "scene/metatiles.h"
#include "scene/scene.h"

inline Metatile MakeMetatile(std::uint8_t tl, std::uint8_t tr, std::uint8_t bl, std::uint8_t br, int palette,
                             int properties = 0) {
  Metatile m;
  m.tiles = {tl, tr, bl, br};
  m.palette = static_cast<std::uint8_t>(palette);
  m.properties = static_cast<std::uint8_t>(properties);
  return m;
}

// Each screen's name table, then its attribute table, screen after screen.
inline std::vector<std::uint8_t> ScreenTableBytes(const Scene& scene) {
  std::vector<std::uint8_t> all;
  for (const SceneScreen& s : scene.screens) {
    all.insert(all.end(), s.names.bytes().begin(), s.names.bytes().end());
    all.insert(all.end(), s.attributes.bytes().begin(), s.attributes.bytes().end());
  }
  return all;
}
