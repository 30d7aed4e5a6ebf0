#pragma once
// Hardware sprites and the metasprites built from them: a character, an
// enemy or a cursor made of up to 64 sprites placed around an origin. The
// scene keeps a list of metasprites, the sprite size the PPU is set to
// (PPUCTRL bit 5) and where the selected one stands on the screen. Plain
// data with value semantics, no toolkit.

#include <cstdint>
#include <string>
#include <vector>

// The PPU's sprite memory holds 64 sprites; a metasprite is at most that.
constexpr int kMaxSprites = 64;
// The PPU fetches at most this many sprites for a scanline.
constexpr int kSpritesPerLine = 8;
constexpr int kMinSpriteOffset = -128;
constexpr int kMaxSpriteOffset = 127;
constexpr int kFirstSpriteSet = 4;  // sprites take palette sets 4-7
constexpr int kLastSpriteSet = 7;

struct Sprite {
  int x = 0;  // from the metasprite's origin, -128..127 pixels
  int y = 0;
  std::uint8_t tile = 0;
  int palette = kFirstSpriteSet;  // 4..7
  bool hflip = false;
  bool vflip = false;
  bool behind = false;  // behind the background's opaque pixels

  bool operator==(const Sprite& o) const {
    return x == o.x && y == o.y && tile == o.tile && palette == o.palette && hflip == o.hflip &&
           vflip == o.vflip && behind == o.behind;
  }
  bool operator!=(const Sprite& o) const { return !(*this == o); }
};

struct Metasprite {
  std::string name;  // unique in the scene, UTF-8
  std::vector<Sprite> sprites;  // in OAM order: earlier ones are drawn on top

  bool operator==(const Metasprite& o) const { return name == o.name && sprites == o.sprites; }
  bool operator!=(const Metasprite& o) const { return !(*this == o); }
};

struct SceneSprites {
  bool tall = false;  // 8 x 16 sprites
  int selected = 0;   // the metasprite the views show; none when past the list
  int stageX = 120;   // where the origin stands on the current screen
  int stageY = 112;
  std::vector<Metasprite> metasprites;

  bool hasSelected() const { return static_cast<unsigned>(selected) < metasprites.size(); }
  const Metasprite* selectedMetasprite() const { return hasSelected() ? &metasprites[static_cast<std::size_t>(selected)] : nullptr; }
  bool operator==(const SceneSprites& o) const {
    return tall == o.tall && selected == o.selected && stageX == o.stageX && stageY == o.stageY &&
           metasprites == o.metasprites;
  }
  bool operator!=(const SceneSprites& o) const { return !(*this == o); }
};

// The stage can be anywhere a sprite of a metasprite could still show from.
constexpr int kMinStage = -128;
constexpr int kMaxStage = 383;

// Keeps values in their ranges: offsets -128..127, palette sets 4-7.
Sprite ClampedSprite(Sprite s);

// "Metasprite N" with the smallest N no metasprite is named yet.
std::string NewMetaspriteName(const SceneSprites& sprites);
// Whether some metasprite other than `except` has that name.
bool MetaspriteNameTaken(const SceneSprites& sprites, const std::string& name, int except = -1);
// "Hero copy", "Hero copy 2": a name for a duplicate.
std::string CopyName(const SceneSprites& sprites, const std::string& name);

// --- The PPU's view of a sprite.

// The attribute byte of OAM and neslib: bit 7 vertical flip, bit 6
// horizontal flip, bit 5 behind the background, bits 1-0 palette set - 4.
std::uint8_t SpriteAttribute(const Sprite& s);
// One sprite's pattern pixel (0..3) at (px, py) inside it, flips applied;
// 8 x 16 sprites take their pair of tiles from the table bit 0 of the tile
// number names. `tables` are the background and the sprite pattern tables,
// given as functions of (tile, x, y).
template <typename PixelOf>
int SpritePixel(const Sprite& s, bool tall, int px, int py, PixelOf pixelOf) {
  const int height = tall ? 16 : 8;
  if (s.hflip) px = 7 - px;
  if (s.vflip) py = height - 1 - py;
  if (!tall) return pixelOf(1, s.tile, px, py);
  const int table = s.tile & 1;
  const int tile = (s.tile & 0xFE) + (py >= 8 ? 1 : 0);
  return pixelOf(table, tile, px, py & 7);
}
