/*
 * Draws four tiles through RenderTile in reading order, all in one background palette set.
 */
#include "render/metatile_render.h"

#include "render/render.h"

void RenderMetatile(const clsPatTable& patterns, const clsPalette& palette, const Metatile& metatile,
                    const ColourLook& look, int scale, int x, int y, Canvas& dest) {
  const std::array<Colour, 4> colours = SetColours(palette, metatile.palette & 3, look);
  for (int i = 0; i < 4; ++i) {
    // At scale 2, tile 3 lands at (x + 16, y + 16).
    RenderTile(patterns, metatile.tiles[static_cast<std::size_t>(i)], colours, scale, x + 8 * scale * (i % 2),
               y + 8 * scale * (i / 2), dest);
  }
}
