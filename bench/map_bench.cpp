// The map window on a 16 x 16 map (4096 x 3840 pixels at 1x): a placed tile
// with its repaint, a press that places one, a scroll by the window's own
// height, and the memory of the program with the window open. A 1 x 1 map
// beside it for the placed tile and the press: the larger map should cost no
// more.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>
#include <vector>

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

// A cell of the map and where the view shows it.
struct ShownCell {
  int screen, column, row;
  QPointF at;  // inside the cell, in the view's coordinates
};

// The cells the view shows whole, screen by screen, row by row, of every
// screen or of one: a placement anywhere else repaints nothing.
std::vector<ShownCell> ShownCells(const MapFixture& f, int onlyScreen = -1) {
  const MapView* view = f.map->view();
  const QRect shown = view->visibleRegion().boundingRect();
  std::vector<ShownCell> cells;
  for (int s = 0; s < f.doc.scene().screenCount(); ++s) {
    if (onlyScreen >= 0 && s != onlyScreen) continue;
    const QRect screen = view->ScreenRect(s);
    if (!screen.intersects(shown)) continue;
    const double cell = screen.width() / 32.0;
    for (int row = 0; row < 30; ++row) {
      for (int column = 0; column < 32; ++column) {
        const QRectF r(screen.x() + cell * column, screen.y() + cell * row, cell, cell);
        if (shown.contains(r.toAlignedRect())) cells.push_back({s, column, row, r.topLeft() + QPointF(3.5, 4.25)});
      }
    }
  }
  if (cells.empty()) qFatal("the map view shows no cell");
  return cells;
}

// The paints the view got per iteration: 1 when every placement showed.
void ReportViewPaints(benchmark::State& state, const PaintCounter& paints) {
  state.counters["view_paints"] = benchmark::Counter(paints.paints, benchmark::Counter::kAvgIterations);
}

// A placed tile through the document, on a cell the view shows, and its
// repaint: the screens in view take turns, so on the large map most
// placements are on screens other than the current one.
void BM_MapPlaceTile(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  MapFixture f(side);
  const std::vector<ShownCell> cells = ShownCells(f);
  PaintCounter paints(f.map->view());
  std::size_t i = 0;
  for (auto _ : state) {
    // Every 7th shown cell, so that neighbouring placements fall on other screens.
    const ShownCell& c = cells[(i * 7) % cells.size()];
    // Always a change: the next tile number after the one the cell holds.
    const auto now = f.doc.scene().screens[static_cast<std::size_t>(c.screen)].names.getByte(
        static_cast<std::int16_t>(c.row * 32 + c.column));
    f.doc.PlaceTileOn(c.screen, c.column, c.row, static_cast<std::uint8_t>(now + 1));
    ++i;
    Settle();
  }
  ReportViewPaints(state, paints);
  state.counters["resident_MiB"] = ResidentMiB();
}
BENCHMARK(BM_MapPlaceTile)->Arg(1)->Arg(16)->UseRealTime()->ComputeStatistics("min", Fastest);

void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// A left press and release in the map window, as the toolkit delivers them,
// on the current screen's cells in turn: the selected tile placed as a step,
// the cell repainted. Each pass over the cells places the other of two
// tiles, so that every press is a change; the selection changes outside
// the clock.
void BM_MapPress(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  MapFixture f(side);
  const std::vector<ShownCell> cells = ShownCells(f, f.doc.currentScreen());
  MapView* view = f.map->view();
  PaintCounter paints(view);
  const int before = f.doc.history().count();
  std::size_t i = 0;
  for (auto _ : state) {
    if (i % cells.size() == 0) {
      state.PauseTiming();
      f.doc.setSelectedTile(0x5A + static_cast<int>(i / cells.size()) % 2);
      Settle();
      state.ResumeTiming();
    }
    const QPointF at = cells[i % cells.size()].at;
    SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ++i;
    Settle();
  }
  ReportViewPaints(state, paints);
  state.counters["steps"] =
      benchmark::Counter(f.doc.history().count() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MapPress)->Arg(1)->Arg(16)->UseRealTime()->ComputeStatistics("min", Fastest);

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
