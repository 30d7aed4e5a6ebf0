// The selected metasprite on the map, over the current screen, as the
// screen view shows it.
#include "editors/frm_map.h"
#include "render/render.h"

void MapView::NoteSpriteAreas() {
  spriteArea_ = markArea_ = {};
  spriteScreen_ = -1;
  const SceneSprites& s = doc_.sprites();
  const Metasprite* m = s.selectedMetasprite();
  if (!doc_.showSprites() || !m) return;
  spriteScreen_ = doc_.currentScreen();
  spriteArea_ = MetaspriteBounds(*m, s.tall, s.stageX, s.stageY);
  const std::vector<int> rows = CrowdedRows(*m, s.tall, s.stageX, s.stageY);
  if (!rows.empty()) markArea_ = {0, rows.front(), 1, rows.back() - rows.front() + 1};
}

void MapView::ComposeSprites(int screen, const PixelRect& area) {
  if (area == PixelRect::Screen() && screen == doc_.currentScreen()) NoteSpriteAreas();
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
  const auto redraw = [&](int screen, const PixelRect& r) {
    if (r.empty() || !scene.hasScreen(screen)) return;
    for (int row = r.y / 8; row <= (r.y + r.h - 1) / 8; ++row) {
      for (int column = r.x / 8; column <= (r.x + r.w - 1) / 8; ++column) CopyCell(screen, column, row);
    }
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
