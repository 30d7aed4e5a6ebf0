// The renderers against a plain SetPixel fill of a canvas of the same size:
// each full draw should stay within twice the cost of that fill.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "render/render.h"

namespace {

// The four tables of a document, without the document.
struct Tables {
  Tables() {
    const ScreenBytes s = VariedTables();
    names.setBytes(s.names);
    patterns.setChrBytes(s.chr);
    attributes.setBytes(s.attributes);
    palette.setBytes(s.palette);
  }
  ScreenTables screen() const { return {names, attributes, patterns, palette}; }
  clsNameTable names;
  clsPatTable patterns;
  clsAttTable attributes;
  clsPalette palette;
  MasterColours master = BuiltInMasterColours();
  ColourLook look{&master, false};
};

void BM_FillCanvas(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  Canvas canvas(w, h);
  Colour colour = 0x123456;
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) canvas.SetPixel(x, y, colour);
    }
    canvas.Refresh();
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
    ++colour;
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_FillCanvas)->Args({128, 128})->Args({256, 240})->ComputeStatistics("min", Fastest);

void BM_RenderPatternTable(benchmark::State& state) {
  Tables t;
  Canvas canvas(128, 128);
  const auto colours = SetColours(t.palette, 0, t.look);
  for (auto _ : state) {
    RenderPatternTable(t.patterns, colours, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_RenderPatternTable)->ComputeStatistics("min", Fastest);

void BM_RenderScreen(benchmark::State& state) {
  Tables t;
  Canvas canvas(256, 240);
  for (auto _ : state) {
    RenderScreen(t.screen(), t.look, canvas, NesView{});
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_RenderScreen)->ComputeStatistics("min", Fastest);

// What a placed tile redraws of the screen: one cell.
void BM_RenderScreenCell(benchmark::State& state) {
  Tables t;
  Canvas canvas(256, 240);
  int cell = 0;
  for (auto _ : state) {
    RenderScreenCell(t.screen(), t.look, cell % 32, (cell / 32) % 30, canvas, NesView{});
    ++cell;
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 8 * 8);
}
BENCHMARK(BM_RenderScreenCell)->ComputeStatistics("min", Fastest);

void BM_RenderAttributeMap(benchmark::State& state) {
  Tables t;
  Canvas canvas(256, 240);
  for (auto _ : state) {
    RenderAttributeMap(t.attributes, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_RenderAttributeMap)->ComputeStatistics("min", Fastest);

}  // namespace
