#include "render/sprite_render.h"

#include <algorithm>
#include <array>

#include "render/nes_colours.h"
#include "scene/scene.h"

// The returned function keeps a reference to tables, so the ScreenTables must outlive it.
BackgroundOpaque OpaqueBackground(const ScreenTables& tables) {
  return [&tables](int x, int y) {
    if (static_cast<unsigned>(x) >= 256 || static_cast<unsigned>(y) >= 240) return false;
    const std::uint8_t tile = tables.names.getByte(static_cast<std::int16_t>((y / 8) * kScreenColumns + x / 8));
    return tables.patterns.getPixelValue(tile & 15, tile / 16, x & 7, y & 7) != 0;
  };
}

PixelRect SpriteRect(const Sprite& s, bool tall, int stageX, int stageY) {
  return {stageX + s.x, stageY + s.y, 8, tall ? 16 : 8};
}

namespace {

// The sprites the PPU takes for each scanline: the first eight in OAM order
// that lie on it. A sprite wholly off the screen is on no scanline: sprite
// memory can't hold one there, so it is hidden.
struct LineSprites {
  std::array<std::uint8_t, kSpritesPerLine> index{};
  int count = 0;  // how many lie on the line, eight or more
};

std::vector<PixelRect> OnScreenRects(const Metasprite& m, bool tall, int stageX, int stageY) {
  std::vector<PixelRect> rects;
  const std::size_t n = std::min<std::size_t>(m.sprites.size(), kMaxSprites);
  rects.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    rects.push_back(SpriteRect(m.sprites[i], tall, stageX, stageY).intersected(ScreenPixelRect()));
  }
  return rects;
}

}  // namespace

PixelRect MetaspriteBounds(const Metasprite& m, bool tall, int stageX, int stageY) {
  PixelRect bounds;
  for (const PixelRect& r : OnScreenRects(m, tall, stageX, stageY)) bounds = bounds.united(r);
  return bounds;
}

// Counts rows, not overlaps: nine sprites side by side at one height crowd all their rows.
// Clipping to the screen keeps y within the 240 counters.
std::vector<int> CrowdedRows(const Metasprite& m, bool tall, int stageX, int stageY) {
  std::array<int, 240> count{};
  for (const PixelRect& r : OnScreenRects(m, tall, stageX, stageY)) {
    for (int y = r.y; y < r.y + r.h; ++y) ++count[static_cast<std::size_t>(y)];
  }
  std::vector<int> rows;
  for (int y = 0; y < 240; ++y) {
    if (count[static_cast<std::size_t>(y)] > kSpritesPerLine) rows.push_back(y);
  }
  return rows;
}

void ComposeSprites(const Metasprite& m, bool tall, int stageX, int stageY, const SpriteTables& tables,
                    const BackgroundOpaque& opaque, const ColourLook& look, const SpriteOptions& options,
                    Canvas& dest, int dx, int dy, PixelRect clip) {
  clip = clip.intersected(ScreenPixelRect());
  if (clip.empty()) return;
  const std::vector<PixelRect> rects = OnScreenRects(m, tall, stageX, stageY);
  std::array<Colour, 16> colours{};
  for (int entry = 0; entry < 16; ++entry) {
    colours[static_cast<std::size_t>(entry)] =
        NesColour(tables.palette.getPalette(static_cast<std::int16_t>(16 + entry)), look, options.view);
  }
  const auto pixelOf = [&tables](int table, int tile, int x, int y) {
    const clsPatTable& t = table == 0 ? tables.background : tables.sprites;
    return static_cast<int>(t.getPixelValue(tile & 15, (tile & 255) / 16, x, y));
  };
  const int firstX = options.showLeft8 ? clip.x : std::max(clip.x, 8);
  const int endX = clip.x + clip.w;
  for (int y = clip.y; y < clip.y + clip.h; ++y) {
    LineSprites line;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const PixelRect& r = rects[i];
      if (r.empty() || y < r.y || y >= r.y + r.h) continue;
      if (line.count < kSpritesPerLine) line.index[static_cast<std::size_t>(line.count)] = static_cast<std::uint8_t>(i);
      ++line.count;
    }
    if (options.markCrowdedRows && line.count > kSpritesPerLine && clip.x == 0) {
      dest.SetPixel(dx, dy + y, kCrowdedRowColour);
    }
    if (!options.showSprites || line.count == 0) continue;
    const int drawn = std::min(line.count, kSpritesPerLine);
    // The first opaque sprite pixel of each column, and whose it is.
    std::array<std::uint8_t, 256> value{};
    std::array<std::uint8_t, 256> owner{};
    int left = 256, right = -1;
    for (int k = 0; k < drawn; ++k) {
      const std::size_t i = line.index[static_cast<std::size_t>(k)];
      const Sprite& s = m.sprites[i];
      const int top = stageY + s.y;
      const int sx = stageX + s.x;
      const int from = std::max(sx, firstX);
      const int to = std::min(sx + 8, endX);
      for (int x = from; x < to; ++x) {
        if (value[static_cast<std::size_t>(x)] != 0) continue;
        const int v = SpritePixel(s, tall, x - sx, y - top, pixelOf);
        if (v == 0) continue;
        value[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
        owner[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(i);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    for (int x = left; x <= right; ++x) {
      const int v = value[static_cast<std::size_t>(x)];
      if (v == 0) continue;
      const Sprite& s = m.sprites[owner[static_cast<std::size_t>(x)]];
      if (s.behind && opaque && opaque(x, y)) continue;
      const int set = std::clamp(s.palette, kFirstSpriteSet, kLastSpriteSet) - kFirstSpriteSet;
      dest.SetPixel(dx + x, dy + y, colours[static_cast<std::size_t>(4 * set + v)]);
    }
  }
}

std::vector<int> SceneCrowdedRows(const Scene& scene) {
  const Metasprite* m = scene.sprites.selectedMetasprite();
  if (!m) return {};
  return CrowdedRows(*m, scene.sprites.tall, scene.sprites.stageX, scene.sprites.stageY);
}

void ComposeSceneSprites(const Scene& scene, int screen, const ColourLook& look, const SpriteOptions& options,
                         Canvas& dest, int dx, int dy, PixelRect clip) {
  const Metasprite* m = scene.sprites.selectedMetasprite();
  if (!m || !scene.hasScreen(screen)) return;
  const SceneScreen& s = scene.screens[static_cast<std::size_t>(screen)];
  const ScreenTables background{s.names, s.attributes, scene.patterns, scene.palette};
  BackgroundOpaque opaque = OpaqueBackground(background);
  SpriteOptions shown = options;
  const NesView& view = scene.nes;
  // Declared outside the block because m may point to it until the final call.
  Metasprite placed;
  if (view.on) {
    // Sprite memory can't place a sprite left of the screen or above its
    // second scanline: the NES shows none of it.
    placed.name = m->name;
    for (const Sprite& sprite : m->sprites) {
      const int left = scene.sprites.stageX + sprite.x;
      const int top = scene.sprites.stageY + sprite.y;
      // Dropped sprites also stop counting towards the eight per line. With the stage at (0, 0), a
      // sprite at x = -1 goes although 7 of its columns would show, while one at x = 255 stays.
      if (left >= 0 && left <= 255 && top >= 1 && top <= 239) placed.sprites.push_back(sprite);
    }
    m = &placed;
    shown.view = view;
    shown.showSprites = shown.showSprites && view.shows(ppu_mask::kSprites);
    shown.showLeft8 = shown.showLeft8 && view.shows(ppu_mask::kSpritesLeft);
    // A background the PPU doesn't draw there is colour 0 to the sprites.
    const bool all = view.shows(ppu_mask::kBackground);
    const bool left = all && view.shows(ppu_mask::kBackgroundLeft);
    if (!all || !left) {
      // The wrapper takes over the old test and answers false where the background is hidden, so
      // behind sprites show there.
      opaque = [inner = std::move(opaque), all, left](int x, int y) {
        return all && (left || x >= 8) && inner(x, y);
      };
    }
  }
  ComposeSprites(*m, scene.sprites.tall, scene.sprites.stageX, scene.sprites.stageY,
                 {scene.patterns, scene.spritePatterns, scene.palette}, opaque, look, shown, dest, dx, dy, clip);
}
