// Stamps and tile clean-ups: a pasted 32 x 30 stamp laid down on the screen
// view of the shown main window, its repaint included (under 1 ms), and
// Remove Duplicates and Pack Tiles on a 16 x 16 map of varied screens through
// the document (under 10 ms each).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "bench_support.h"
#include "bench_windows.h"
#include "display/canvas_widget.h"
#include "document/screen_document.h"
#include "main_window/frm_main.h"
#include "scene/cells.h"

namespace {

// A whole screen's cells with their quadrants, as a copy of the screen gives
// them, and the same with every tile one further, so that every paste of the
// other one changes every cell.
void BM_PasteScreenStamp(benchmark::State& state) {
  ScreenDocument doc;
  FillDocument(doc);
  frmMain window(doc);
  ShowAndSettle(&window);
  auto* screen = window.findChild<CanvasWidget*>(QStringLiteral("picNameTable"));
  if (!screen) qFatal("no screen view");
  CellBlock stamps[2] = {CopyBlock(doc.scene(), ScreenCells(doc.scene(), 0)), {}};
  stamps[1] = stamps[0];
  for (auto& tile : stamps[1].tiles) tile = static_cast<std::uint8_t>(tile + 1);
  doc.PasteBlock(0, 0, stamps[1]);
  Settle();
  PaintCounter paints(screen);
  const int before = doc.history().count();
  int i = 0;
  for (auto _ : state) {
    doc.PasteBlock(0, 0, stamps[i % 2]);
    ++i;
    Settle();
  }
  state.counters["screen_paints"] = benchmark::Counter(paints.paints, benchmark::Counter::kAvgIterations);
  state.counters["steps"] = benchmark::Counter(doc.history().count() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PasteScreenStamp)->UseRealTime()->ComputeStatistics("min", Fastest);

// 16 x 16 screens of random cells over a pattern table whose last 96 tiles
// repeat its first 96, so there are duplicates to merge and every tile is in
// use somewhere.
void FillMap(ScreenDocument& doc) {
  doc.ResizeMap(16, 16);
  ScreenBytes tables = VariedTables();
  std::copy_n(tables.chr.begin(), 96 * 16, tables.chr.begin() + 160 * 16);
  for (int s = 0; s < 256; ++s) {
    std::mt19937 gen(static_cast<unsigned>(1000 + s));
    std::uniform_int_distribution<int> tile(0, 255);
    for (auto& cell : tables.names) cell = static_cast<std::uint8_t>(tile(gen));
    doc.setCurrentScreen(s);
    doc.ReplaceTables(tables, s == 0 ? kAllTables : kScreenTables, QStringLiteral("Fill"));
  }
  doc.setCurrentScreen(0);
  doc.StartHistoryHere();
}

// Each iteration on the map as filled: the clean-up's undo, outside the
// clock, puts it back.
void CleanUp(benchmark::State& state, ScreenDocument::TileCleanup what) {
  ScreenDocument doc;
  FillMap(doc);
  CleanupResult result;
  for (auto _ : state) {
    result = doc.CleanUpTiles(what);
    state.PauseTiming();
    if (!result.changed) {
      state.SkipWithError("the clean-up changed nothing");
      break;
    }
    doc.Undo();
    state.ResumeTiming();
  }
  state.counters["removed"] = result.removed;
  state.counters["kept"] = result.kept;
}

void BM_RemoveDuplicatesOnAMap(benchmark::State& state) { CleanUp(state, ScreenDocument::TileCleanup::RemoveDuplicates); }
BENCHMARK(BM_RemoveDuplicatesOnAMap)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_PackTilesOnAMap(benchmark::State& state) { CleanUp(state, ScreenDocument::TileCleanup::Pack); }
BENCHMARK(BM_PackTilesOnAMap)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
