// The NES view against the editor's own drawing of the same screen (it
// should stay within 10 %), and the export of a test ROM (under 5 ms).

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "render/render.h"
#include "rom/nes_rom.h"

namespace {

Scene VariedScene() {
  const ScreenBytes s = VariedTables();
  Scene scene;
  scene.Resize(2, 1);
  for (SceneScreen& screen : scene.screens) {
    screen.names.setBytes(s.names);
    screen.attributes.setBytes(s.attributes);
  }
  scene.patterns.setChrBytes(s.chr);
  scene.spritePatterns.setChrBytes(s.chr);
  scene.palette.setBytes(s.palette);
  return scene;
}

// range(0): 0 the editor's view; 1 the NES view with the start's PPUMASK;
// 2 the NES view with greyscale, the left column hidden and red emphasis.
void BM_RenderScreenNesView(benchmark::State& state) {
  const Scene scene = VariedScene();
  const SceneScreen& s = scene.screens[0];
  const ColourLook look{&scene.master, false};
  NesView view;
  view.on = state.range(0) > 0;
  if (state.range(0) == 2) view.ppumask = 0x3D;
  Canvas canvas(256, 240);
  for (auto _ : state) {
    RenderScreen({s.names, s.attributes, scene.patterns, scene.palette}, look, canvas, view);
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_RenderScreenNesView)->Arg(0)->Arg(1)->Arg(2)->ComputeStatistics("min", Fastest);

void BM_ExportNesRom(benchmark::State& state) {
  const Scene scene = VariedScene();
  for (auto _ : state) {
    std::vector<std::uint8_t> rom = BuildNesRom(scene, 0, Mirroring::Vertical);
    benchmark::DoNotOptimize(rom.data());
  }
}
BENCHMARK(BM_ExportNesRom)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

}  // namespace
