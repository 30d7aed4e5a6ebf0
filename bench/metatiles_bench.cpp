// Metatiles: placing one with its step, its signals and the repaints of the
// main window and the map window; a set made from a 16 x 16 map; the
// metamap of a 16 x 16 map.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "bench_windows.h"
#include "editors/frm_map.h"
#include "main_window/frm_main.h"
#include "scene/metatiles.h"

namespace {

// 200 different metatiles, of varied tiles in every palette set.
MetatileSet VariedSet() {
  MetatileSet set;
  for (int i = 0; i < 200; ++i) {
    Metatile m;
    m.tiles = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + 1), static_cast<std::uint8_t>(i * 13 + 2),
               static_cast<std::uint8_t>(255 - i)};
    m.palette = static_cast<std::uint8_t>(i & 3);
    set.set.push_back(m);
  }
  return set;
}

// A map of side x side screens painted with the set, area by area.
Scene MetatileMap(int side, const MetatileSet& set) {
  Scene scene;
  scene.Resize(side, side);
  scene.metatiles = set;
  for (int s = 0; s < scene.screenCount(); ++s) {
    for (int a = 0; a < kScreenAreas; ++a) {
      PutMetatile(scene, s, a % kAreaColumns, a / kAreaColumns,
                  set.set[static_cast<std::size_t>((a * 31 + s * 17) % set.size())]);
    }
  }
  return scene;
}

// The main window and the map window of a 2 x 2 map shown side by side,
// with the set and a metatile brush.
void BM_PlaceMetatile(benchmark::State& state) {
  ScreenDocument doc;
  doc.ResizeMap(2, 2);
  for (int s = 0; s < 4; ++s) {
    doc.setCurrentScreen(s);
    doc.ReplaceTables(VariedTables(), s == 0 ? kAllTables : kScreenTables, QStringLiteral("Fill"));
  }
  doc.setCurrentScreen(0);
  doc.SetMetatiles(VariedSet(), QStringLiteral("Set"));
  doc.setSelectedMetatile(1);
  doc.StartHistoryHere();
  frmMain window(doc);
  ShowAndSettle(&window);
  frmMap map(doc, nullptr);
  map.resize(800, 600);
  ShowAndSettle(&map);
  PaintCounter screenPaints(window.findChild<QWidget*>(QStringLiteral("picNameTable")));
  PaintCounter mapPaints(map.view());
  int i = 0;
  for (auto _ : state) {
    // Always a change: two metatiles in turn on each area of the shown screen.
    const int area = (i / 2) % kScreenAreas;
    doc.PaintMetatileOn(0, 2 * (area % kAreaColumns), 2 * (area / kAreaColumns), i % 2 ? 1 : 2);
    ++i;
    Settle();
  }
  state.counters["steps"] = benchmark::Counter(doc.history().count(), benchmark::Counter::kAvgIterations);
  state.counters["screen_paints"] = benchmark::Counter(screenPaints.paints, benchmark::Counter::kAvgIterations);
  state.counters["map_paints"] = benchmark::Counter(mapPaints.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlaceMetatile)->UseRealTime()->ComputeStatistics("min", Fastest);

// Arg 0: a map drawn with 200 metatiles, made into a set of them; arg 1:
// varied tables, with far more different areas than a set holds (refused).
void BM_MetatilesFromMap(benchmark::State& state) {
  Scene scene = MetatileMap(16, VariedSet());
  if (state.range(0) == 1) {
    const ScreenBytes varied = VariedTables();
    for (std::size_t s = 0; s < scene.screens.size(); ++s) {
      // Each screen its own tiles, so that hardly any area comes twice.
      std::array<std::uint8_t, kNameTableBytes> names = varied.names;
      for (std::uint8_t& tile : names) tile = static_cast<std::uint8_t>(tile + s);
      scene.screens[s].names.setBytes(names);
      scene.screens[s].attributes.setBytes(varied.attributes);
    }
  }
  int distinct = 0;
  for (auto _ : state) {
    const MetatilesFromMapResult made = MetatilesFromMap(scene, scene.metatiles.set);
    distinct = made.distinct;
    benchmark::DoNotOptimize(made.metatiles.data());
  }
  state.counters["distinct"] = distinct;
}
BENCHMARK(BM_MetatilesFromMap)->Arg(0)->Arg(1)->ComputeStatistics("min", Fastest);

// The document's From Map on the same map, the step and the signals in the
// clock (every other iteration gives the set back, so each one is a change).
void BM_DocumentFromMap(benchmark::State& state) {
  ScreenDocument doc;
  const Scene scene = MetatileMap(16, VariedSet());
  doc.ResizeMap(16, 16);
  for (int s = 0; s < 256; ++s) {
    doc.setCurrentScreen(s);
    ScreenBytes tables;
    tables.names = scene.screens[static_cast<std::size_t>(s)].names.bytes();
    tables.attributes = scene.screens[static_cast<std::size_t>(s)].attributes.bytes();
    doc.ReplaceTables(tables, kScreenTables, QStringLiteral("Fill"));
  }
  doc.StartHistoryHere();
  for (auto _ : state) {
    doc.MakeMetatilesFromMap();
    state.PauseTiming();
    doc.SetMetatiles(MetatileSet{}, QStringLiteral("Clear"));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DocumentFromMap)->ComputeStatistics("min", Fastest);

void BM_MetamapExport(benchmark::State& state) {
  const Scene scene = MetatileMap(16, VariedSet());
  std::string error;
  for (auto _ : state) {
    const auto bytes = MetamapBytes(scene, scene.metatiles, -1, &error);
    if (!bytes) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(bytes->data());
  }
}
BENCHMARK(BM_MetamapExport)->ComputeStatistics("min", Fastest);

}  // namespace
