#include "scene/scene.h"

#include <algorithm>

namespace {

constexpr TableKindInfo kKinds[kSceneTableKinds] = {
    {"Name Table", kNameTableBytes, true},
    {"Pattern Table", kPatternTableBytes, false},
    {"Attribute Table", kAttributeTableBytes, true},
    {"Palette", kPaletteBytes, false},
    {"Sprite Pattern Table", kPatternTableBytes, false},
};

template <std::size_t N>
std::array<std::uint8_t, N> Padded(const std::uint8_t* bytes, std::size_t size) {
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes, std::min(size, N), out.begin());
  return out;
}

}  // namespace

const TableKindInfo& KindInfo(TableKind kind) { return kKinds[static_cast<int>(kind)]; }

const FileBinding& Scene::binding(TableKind kind, int screen) const {
  switch (kind) {
    case TableKind::NameTable:
      return screens[static_cast<std::size_t>(screen)].namesFile;
    case TableKind::AttributeTable:
      return screens[static_cast<std::size_t>(screen)].attributesFile;
    case TableKind::PatternTable:
      return patternsFile;
    case TableKind::SpritePatternTable:
      return spritePatternsFile;
    case TableKind::Palette:
      break;
  }
  return paletteFile;
}

FileBinding& Scene::binding(TableKind kind, int screen) {
  return const_cast<FileBinding&>(static_cast<const Scene&>(*this).binding(kind, screen));
}

void Scene::Resize(int w, int h) {
  w = std::clamp(w, 1, kMaxMapSide);
  h = std::clamp(h, 1, kMaxMapSide);
  if (w == width && h == height) return;
  std::vector<SceneScreen> next(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < std::min(h, height); ++y) {
    for (int x = 0; x < std::min(w, width); ++x) {
      next[static_cast<std::size_t>(y) * w + x] = std::move(screens[static_cast<std::size_t>(y) * width + x]);
    }
  }
  screens = std::move(next);
  width = w;
  height = h;
}

std::vector<std::uint8_t> TableBytes(const Scene& scene, TableKind kind, int screen) {
  const auto copy = [](const auto& array) { return std::vector<std::uint8_t>(array.begin(), array.end()); };
  switch (kind) {
    case TableKind::NameTable:
      return copy(scene.screens[static_cast<std::size_t>(screen)].names.bytes());
    case TableKind::AttributeTable:
      return copy(scene.screens[static_cast<std::size_t>(screen)].attributes.bytes());
    case TableKind::PatternTable:
      return copy(scene.patterns.chrBytes());
    case TableKind::SpritePatternTable:
      return copy(scene.spritePatterns.chrBytes());
    case TableKind::Palette:
      break;
  }
  return copy(scene.palette.bytes());
}

void SetTableBytes(Scene& scene, TableKind kind, int screen, const std::uint8_t* bytes, std::size_t size) {
  switch (kind) {
    case TableKind::NameTable:
      scene.screens[static_cast<std::size_t>(screen)].names.setBytes(Padded<kNameTableBytes>(bytes, size));
      return;
    case TableKind::AttributeTable:
      scene.screens[static_cast<std::size_t>(screen)].attributes.setBytes(
          Padded<kAttributeTableBytes>(bytes, size));
      return;
    case TableKind::PatternTable:
      scene.patterns.setChrBytes(Padded<kPatternTableBytes>(bytes, size));
      return;
    case TableKind::SpritePatternTable:
      scene.spritePatterns.setChrBytes(Padded<kPatternTableBytes>(bytes, size));
      return;
    case TableKind::Palette:
      scene.palette.setBytes(Padded<kPaletteBytes>(bytes, size));
      return;
  }
}
