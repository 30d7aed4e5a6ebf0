/*
 * Draws each screen of the scene into one reused 256 x 240 canvas and copies it to its place in
 * the map, then refreshes dest once.
 */
#include "render/map_render.h"

#include "render/render.h"

void RenderMap(const Scene& scene, const ColourLook& look, Canvas& dest) {
  // Has no listener, so RenderScreen's refreshes go unseen.
  Canvas screen(256, 240);
  for (int y = 0; y < scene.height; ++y) {
    for (int x = 0; x < scene.width; ++x) {
      const SceneScreen& s = scene.screens[static_cast<std::size_t>(y * scene.width + x)];
      RenderScreen({s.names, s.attributes, scene.patterns, scene.palette}, look, screen, scene.nes);
      const Colour* pixels = screen.pixels().data();
      dest.SetPixels(256 * x, 240 * y, 256, 240, [pixels](int i, int j) { return pixels[j * 256 + i]; });
    }
  }
  dest.Refresh();
}
