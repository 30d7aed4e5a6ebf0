#pragma once
// Sprites over a rendered background, composed as the PPU composes them:
// colour 0 of a sprite is transparent; at each pixel the first sprite in
// OAM order with an opaque pixel there wins, and if that sprite is behind
// the background, the background shows wherever its own pixel is not
// colour 0 (so an earlier sprite behind the background can hide a later
// one in front). Only the first eight sprites of a scanline are drawn on
// it. Sprites are clipped to the 256 x 240 screen. No toolkit.

#include <cstdint>
#include <functional>
#include <vector>

#include "render/canvas.h"
#include "render/render.h"
#include "scene/nes_view.h"
#include "scene/sprites.h"
#include "screen_data/rect.h"

struct SpriteOptions {
  bool showSprites = true;  // PPUMASK bit 4
  bool showLeft8 = true;    // PPUMASK bit 2: sprites in the leftmost 8 pixels
  NesView view;             // the colours as the NES shows them, when on
  bool markCrowdedRows = false;  // a red pixel at the left end of a row with more than 8 sprites
};

// A rectangle of screen pixels.
using PixelRect = Rect;
inline PixelRect ScreenPixelRect() { return {0, 0, 256, 240}; }

// What the sprites are drawn from.
struct SpriteTables {
  const clsPatTable& background;  // 8 x 16 sprites of an even tile number use it
  const clsPatTable& sprites;
  const clsPalette& palette;
};

// The colour of the mark on a crowded row.
constexpr Colour kCrowdedRowColour = RGBColour(255, 0, 0);

// Whether the background pixel at screen (x, y) is opaque (not colour 0).
using BackgroundOpaque = std::function<bool(int x, int y)>;
// The background pixels of a screen composed from these tables.
BackgroundOpaque OpaqueBackground(const ScreenTables& tables);

// A sprite's place on the screen: its top left, its size.
PixelRect SpriteRect(const Sprite& s, bool tall, int stageX, int stageY);
// The screen pixels the metasprite covers at the stage, clipped to the screen.
PixelRect MetaspriteBounds(const Metasprite& m, bool tall, int stageX, int stageY);
// The scanlines on which more than 8 of the metasprite's sprites lie, top to bottom.
std::vector<int> CrowdedRows(const Metasprite& m, bool tall, int stageX, int stageY);

// Draws the metasprite with its origin at screen (stageX, stageY) over the
// background that dest already shows, the screen's pixel (x, y) at dest's
// (dx + x, dy + y); only pixels inside clip (screen pixels) are written.
// With options.markCrowdedRows, a crowded row's pixel 0 is marked.
// No refresh.
void ComposeSprites(const Metasprite& m, bool tall, int stageX, int stageY, const SpriteTables& tables,
                    const BackgroundOpaque& opaque, const ColourLook& look, const SpriteOptions& options,
                    Canvas& dest, int dx = 0, int dy = 0, PixelRect clip = ScreenPixelRect());

// The scene's selected metasprite at its stage over screen `screen`, drawn
// into dest as ComposeSprites draws it; nothing when there is none. With the
// scene's NES view on, its PPUMASK hides the sprites (bits 4 and 2), lets
// sprites behind a hidden background show (bits 3 and 1), and colours them.
// The scanlines of the scene's selected metasprite at its stage with more
// than 8 sprites, top to bottom; none without one.
std::vector<int> SceneCrowdedRows(const struct Scene& scene);

void ComposeSceneSprites(const struct Scene& scene, int screen, const ColourLook& look,
                         const SpriteOptions& options, Canvas& dest, int dx = 0, int dy = 0,
                         PixelRect clip = ScreenPixelRect());
