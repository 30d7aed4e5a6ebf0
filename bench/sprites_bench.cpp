// Sprites: 64 of them composed over a rendered screen, beside the screen's
// own draw; and a sprite moved by one pixel with the arrow key in the
// Sprites window, its step and the repaint of the canvas, the screen view
// and the map window all in the clock.
#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "bench_windows.h"
#include "display/canvas_widget.h"
#include "editors/frm_map.h"
#include "editors/frm_sprites.h"
#include "main_window/frm_main.h"
#include "render/render.h"
#include "render/sprite_render.h"

namespace {

// 64 sprites spread over the screen, eight to a band of rows, so every one
// is drawn; a few behind the background, some flipped, all four sets.
Metasprite SpreadSprites() {
  Metasprite m{"Crowd", {}};
  for (int i = 0; i < kMaxSprites; ++i) {
    Sprite s;
    s.x = -120 + 30 * (i % 8);
    s.y = -110 + 27 * (i / 8);
    s.tile = static_cast<std::uint8_t>(i * 3);
    s.palette = kFirstSpriteSet + i % 4;
    s.hflip = i % 3 == 0;
    s.vflip = i % 5 == 0;
    s.behind = i % 7 == 0;
    m.sprites.push_back(s);
  }
  return m;
}

Scene SpriteScene() {
  ScreenDocument doc;
  doc.ReplaceTables(VariedTables(), kAllTables, QStringLiteral("Fill"));
  Scene scene = doc.scene();
  scene.spritePatterns = scene.patterns;
  scene.sprites.metasprites = {SpreadSprites()};
  scene.sprites.stageX = 128;
  scene.sprites.stageY = 120;
  return scene;
}

// The screen alone (0) or with the 64 sprites over it (64).
void BM_ScreenWithSprites(benchmark::State& state) {
  const Scene scene = SpriteScene();
  const bool sprites = state.range(0) > 0;
  const SceneScreen& s = scene.screens[0];
  const ScreenTables tables{s.names, s.attributes, scene.patterns, scene.palette};
  const ColourLook look;
  Canvas canvas(256, 240);
  for (auto _ : state) {
    RenderScreen(tables, look, canvas, NesView{});
    if (sprites) ComposeSceneSprites(scene, 0, look, SpriteOptions{}, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
}
BENCHMARK(BM_ScreenWithSprites)->Arg(0)->Arg(64)->ComputeStatistics("min", Fastest);

// The 64 sprites alone, over a background drawn once.
void BM_Compose64Sprites(benchmark::State& state) {
  const Scene scene = SpriteScene();
  const ColourLook look;
  Canvas canvas(256, 240);
  const SceneScreen& s = scene.screens[0];
  RenderScreen({s.names, s.attributes, scene.patterns, scene.palette}, look, canvas, NesView{});
  for (auto _ : state) {
    ComposeSceneSprites(scene, 0, look, SpriteOptions{}, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
}
BENCHMARK(BM_Compose64Sprites)->ComputeStatistics("min", Fastest);

// The main window with Show Sprites on, the map window and the Sprites
// window shown; the selected sprite of an 8-sprite metasprite moves right
// and left by one pixel, a key press each.
void BM_MoveSpriteByOnePixel(benchmark::State& state) {
  ScreenDocument doc;
  FillDocument(doc);
  doc.NewMetasprite();
  for (int i = 0; i < 8; ++i) {
    Sprite s;
    s.x = -32 + 8 * i;
    s.y = -8 + (i % 2) * 8;
    s.tile = static_cast<std::uint8_t>(i + 1);
    s.palette = kFirstSpriteSet + i % 4;
    doc.AddSprite(s);
  }
  frmMain window(doc);
  // Show Sprites as the menu item sets it, without remembering it.
  doc.setShowSprites(true);
  ShowAndSettle(&window);
  frmMap map(doc, nullptr);
  map.resize(600, 500);
  ShowAndSettle(&map);
  frmSprites sprites(doc, nullptr);
  ShowAndSettle(&sprites);
  sprites.setSelectedSprite(3);
  auto* screen = window.findChild<CanvasWidget*>(QStringLiteral("picNameTable"));
  PaintCounter screenPaints(screen);
  PaintCounter canvasPaints(sprites.spriteCanvas());
  PaintCounter mapPaints(map.view());
  QWidget* target = sprites.spriteCanvas();
  target->setFocus();
  Settle();
  const int before = doc.history().count();
  bool right = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    right = !right;
    Settle();
  }
  state.counters["steps"] = benchmark::Counter(doc.history().count() - before, benchmark::Counter::kAvgIterations);
  state.counters["screen_paints"] = benchmark::Counter(screenPaints.paints, benchmark::Counter::kAvgIterations);
  state.counters["canvas_paints"] = benchmark::Counter(canvasPaints.paints, benchmark::Counter::kAvgIterations);
  state.counters["map_paints"] = benchmark::Counter(mapPaints.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoveSpriteByOnePixel)->UseRealTime()->ComputeStatistics("min", Fastest);

}  // namespace
