#include "scene/sprites.h"

#include <algorithm>

Sprite ClampedSprite(Sprite s) {
  s.x = std::clamp(s.x, kMinSpriteOffset, kMaxSpriteOffset);
  s.y = std::clamp(s.y, kMinSpriteOffset, kMaxSpriteOffset);
  s.palette = std::clamp(s.palette, kFirstSpriteSet, kLastSpriteSet);
  return s;
}

bool MetaspriteNameTaken(const SceneSprites& sprites, const std::string& name, int except) {
  for (std::size_t i = 0; i < sprites.metasprites.size(); ++i) {
    if (static_cast<int>(i) != except && sprites.metasprites[i].name == name) return true;
  }
  return false;
}

std::string NewMetaspriteName(const SceneSprites& sprites) {
  for (int n = 1;; ++n) {
    const std::string name = "Metasprite " + std::to_string(n);
    if (!MetaspriteNameTaken(sprites, name)) return name;
  }
}

std::string CopyName(const SceneSprites& sprites, const std::string& name) {
  std::string copy = name + " copy";
  for (int n = 2; MetaspriteNameTaken(sprites, copy); ++n) copy = name + " copy " + std::to_string(n);
  return copy;
}

std::uint8_t SpriteAttribute(const Sprite& s) {
  return static_cast<std::uint8_t>((s.vflip ? 0x80 : 0) | (s.hflip ? 0x40 : 0) | (s.behind ? 0x20 : 0) |
                                   ((s.palette - kFirstSpriteSet) & 3));
}
