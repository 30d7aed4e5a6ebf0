// The selected metasprite on the map, over the current screen, as the
// screen view shows it.
#include "editors/frm_map.h"
#include "render/render.h"

// Clears all three members before the early return, so hidden sprites or no selected metasprite
// leave empty rectangles, which later drawing skips.
void MapView::NoteSpriteAreas() {
  spriteArea_ = markArea_ = {};
  spriteScreen_ = -1;
  const SceneSprites& s = doc_.sprites();
  const Metasprite* m = s.selectedMetasprite();
  if (!doc_.showSprites() || !m) return;
  spriteScreen_ = doc_.currentScreen();
  spriteArea_ = MetaspriteBounds(*m, s.tall, s.stageX, s.stageY);
  const std::vector<int> rows = CrowdedRows(*m, s.tall, s.stageX, s.stageY);
  // The mark is one pixel-wide strip at the left edge, from the first crowded row to the last:
  // rows 120 to 122 give y 120 and height 3.
  if (!rows.empty()) markArea_ = {0, rows.front(), 1, rows.back() - rows.front() + 1};
}

void MapView::ComposeSprites(int screen, const PixelRect& area) {
  if (area == ScreenPixelRect() && screen == doc_.currentScreen()) NoteSpriteAreas();
  if (screen != spriteScreen_ || !doc_.showSprites()) return;
  if (area.intersected(spriteArea_).empty() && area.intersected(markArea_).empty()) return;
  SpriteOptions options;
  options.markCrowdedRows = true;
  ComposeSceneSprites(doc_.scene(), screen, doc_.look(), options, scratch_, 0, 0, area);
}

void MapView::RedrawSprites() {
  const int oldScreen = spriteScreen_;
  const PixelRect before[] = {spriteArea_, markArea_};
  NoteSpriteAreas();
  const Scene& scene = doc_.scene();
  // The cells under r drawn again in the scratch canvas, then copied to the
  // map and repainted as one rectangle.
  const auto redraw = [&](int screen, const PixelRect& r) {
    if (r.empty() || !scene.hasScreen(screen)) return;
    const int c0 = r.x / 8, c1 = (r.x + r.w - 1) / 8;
    const int r0 = r.y / 8, r1 = (r.y + r.h - 1) / 8;
    const SceneScreen& s = scene.screens[static_cast<std::size_t>(screen)];
    const ScreenTables tables{s.names, s.attributes, scene.patterns, scene.palette};
    for (int row = r0; row <= r1; ++row) {
      for (int column = c0; column <= c1; ++column) RenderScreenCell(tables, doc_.look(), column, row, scratch_, doc_.nesView());
    }
    const PixelRect cells{8 * c0, 8 * r0, 8 * (c1 - c0 + 1), 8 * (r1 - r0 + 1)};
    ComposeSprites(screen, cells);
    const int x0 = 1 + (screen % scene.width) * kStrideX;
    const int y0 = 1 + (screen / scene.width) * kStrideY;
    const std::vector<Colour>& pixels = scratch_.pixels();
    for (int y = cells.y; y < cells.y + cells.h; ++y) {
      uchar* line = image_.scanLine(y0 + y) + 3 * (x0 + cells.x);
      const Colour* src = pixels.data() + static_cast<std::size_t>(y) * kScreenWidth + cells.x;
      for (int x = 0; x < cells.w; ++x) {
        *line++ = static_cast<uchar>(RedOf(src[x]));
        *line++ = static_cast<uchar>(GreenOf(src[x]));
        *line++ = static_cast<uchar>(BlueOf(src[x]));
      }
    }
    UpdateMapRect(QRect(x0 + cells.x, y0 + cells.y, cells.w, cells.h));
  };
  if (oldScreen != spriteScreen_) {
    redraw(oldScreen, before[0]);
    redraw(oldScreen, before[1]);
    redraw(spriteScreen_, spriteArea_);
    redraw(spriteScreen_, markArea_);
    return;
  }
  redraw(spriteScreen_, before[0].united(spriteArea_));
  redraw(spriteScreen_, before[1].united(markArea_));
}
