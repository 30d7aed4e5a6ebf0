#pragma once
// A sprite in one line, for the tests' small metasprites.

#include "scene/sprites.h"

inline Sprite MakeSprite(int x, int y, int tile, int palette, bool h = false, bool v = false, bool behind = false) {
  Sprite s;
  s.x = x;
  s.y = y;
  s.tile = static_cast<std::uint8_t>(tile);
  s.palette = palette;
  s.hflip = h;
  s.vflip = v;
  s.behind = behind;
  return s;
}
