// The three renderers against a plain SetPixel fill of a canvas of the same
// size: each full draw should stay within twice the cost of that fill.

#include <benchmark/benchmark.h>

#include "app/shared_tables.h"
#include "bench_support.h"

namespace {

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

void BM_DrawPatternTable(benchmark::State& state) {
  FillSharedTables();
  Canvas canvas(128, 128);
  for (auto _ : state) {
    PatTable().DrawPatternTable(canvas, 0x111111, 0x222222, 0x333333, 0x444444);
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_DrawPatternTable)->ComputeStatistics("min", Fastest);

void BM_DrawNameTable(benchmark::State& state) {
  FillSharedTables();
  Canvas canvas(256, 240);
  for (auto _ : state) {
    NameTable().DrawNameTable(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_DrawNameTable)->ComputeStatistics("min", Fastest);

void BM_DrawScreen(benchmark::State& state) {
  FillSharedTables();
  Canvas canvas(256, 240);
  for (auto _ : state) {
    AttTable().DrawScreen(canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_DrawScreen)->ComputeStatistics("min", Fastest);

}  // namespace
