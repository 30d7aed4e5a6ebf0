// The map window on a 16 x 16 map (4096 x 3840 pixels at 1x): a placed tile
// with its repaint, a scroll by the window's own height, and the memory of the
// program with the window open. A 1 x 1 map beside it for the placed tile.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "bench_support.h"
#include "bench_windows.h"
#include "editors/frm_map.h"

namespace {

// A document of side x side varied screens and its map window, shown.
struct MapFixture {
  explicit MapFixture(int side) {
    doc.ResizeMap(side, side);
    for (int s = 0; s < side * side; ++s) {
      doc.setCurrentScreen(s);
      doc.ReplaceTables(VariedTables(), s == 0 ? kAllTables : kScreenTables, QStringLiteral("Fill"));
    }
    doc.setCurrentScreen(0);
    doc.StartHistoryHere();
    map = std::make_unique<frmMap>(doc, nullptr);
    map->resize(800, 600);
    ShowAndSettle(map.get());
  }
  ScreenDocument doc;
  std::unique_ptr<frmMap> map;
};

// The resident memory of the process, from the kernel's own count.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void BM_MapPlaceTile(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  MapFixture f(side);
  int i = 0;
  for (auto _ : state) {
    const int screen = (i * 7) % (side * side);
    const int column = i % 32;
    const int row = (i / 32) % 30;
    // Always a change: the next tile number after the one the cell holds.
    const auto now = f.doc.scene().screens[static_cast<std::size_t>(screen)].names.getByte(
        static_cast<std::int16_t>(row * 32 + column));
    f.doc.PlaceTileOn(screen, column, row, static_cast<std::uint8_t>(now + 1));
    ++i;
    Settle();
  }
  state.counters["resident_MiB"] = ResidentMiB();
}
BENCHMARK(BM_MapPlaceTile)->Arg(1)->Arg(16)->ComputeStatistics("min", Fastest);

// Down by one window height and back up, every repaint in the clock; each
// iteration is one scroll.
void BM_MapScrollByAPage(benchmark::State& state) {
  MapFixture f(16);
  auto* scroll = f.map->findChild<QScrollArea*>(QStringLiteral("scrMap"));
  QScrollBar* bar = scroll->verticalScrollBar();
  const int page = scroll->viewport()->height();
  bool down = true;
  for (auto _ : state) {
    bar->setValue(down ? bar->value() + page : bar->value() - page);
    down = !down;
    Settle();
  }
}
BENCHMARK(BM_MapScrollByAPage)->ComputeStatistics("min", Fastest);

}  // namespace
