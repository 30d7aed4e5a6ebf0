// Drawing in the Map window. Pixels at its largest zoom: one move of a pixel
// stroke that passes 64 pixels along a row of the current screen, across 8
// tiles, as the toolkit delivers it, with the repaint of every cell whose
// tile changed. A map of 1 x 1 and of 16 x 16 varied screens; each tile of
// a varied screen is shown by a few cells, which repaint too. Attributes and
// properties at 2x: a press and release of the Pencil on one 16 x 16 area,
// its repaint included, each to be set beside Qt's floor for a 32 x 32
// region.
#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "bench_support.h"
#include "bench_windows.h"
#include "editors/frm_map.h"
#include "editors/map_workspace.h"

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The move goes there and back in turns, each in the other colour, so that
// every move changes all 64 pixels. The stroke is one gesture throughout.
// A map of side x side varied screens, the first one current and the history
// empty. The screens are one screen, or with `distinct` each its names
// turned by a few cells, so that its areas are its own.
void FillMap(ScreenDocument& doc, int side, bool distinct = false) {
  doc.ResizeMap(side, side);
  for (int s = 0; s < side * side; ++s) {
    doc.setCurrentScreen(s);
    ScreenBytes tables = VariedTables();
    if (distinct) std::rotate(tables.names.begin(), tables.names.begin() + 3 * s % 960, tables.names.end());
    doc.ReplaceTables(tables, s == 0 ? kAllTables : kScreenTables, QStringLiteral("Fill"));
  }
  doc.setCurrentScreen(0);
  doc.StartHistoryHere();
}

// The Map window shown at a zoom step, in a mode with its Pencil.
std::unique_ptr<frmMap> ShowMap(ScreenDocument& doc, int zoomStep, MapMode mode) {
  auto map = std::make_unique<frmMap>(doc, nullptr);
  map->resize(800, 600);
  ShowAndSettle(map.get());
  map->view()->setZoomStep(zoomStep);
  map->workspace().setMode(mode);
  map->workspace().setTool(MapTool::Pencil);
  Settle();
  return map;
}

void BM_MapPixelStrokeMove(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  ScreenDocument doc;
  FillMap(doc, side);
  auto map = ShowMap(doc, static_cast<int>(std::size(MapView::kZooms)) - 1, MapMode::Pixels);
  MapView* view = map->view();
  // Scene pixel (x, 4) of screen 0 in the view: 1 for the line round the map.
  const auto at = [view](int x) { return QPointF((1 + x + 0.5) * view->zoom(), (1 + 4 + 0.5) * view->zoom()); };
  constexpr int kFrom = 0, kTo = 63;
  PaintCounter paints(view);
  doc.setSelectedColour(1);
  SendMouse(view, QEvent::MouseButtonPress, at(kFrom), Qt::LeftButton, Qt::LeftButton);
  Settle();
  bool there = true;
  int colour = 1;
  for (auto _ : state) {
    state.PauseTiming();
    colour = colour == 1 ? 3 : 1;
    doc.setSelectedColour(colour);
    Settle();
    state.ResumeTiming();
    SendMouse(view, QEvent::MouseMove, at(there ? kTo : kFrom), Qt::NoButton, Qt::LeftButton);
    there = !there;
    Settle();
  }
  SendMouse(view, QEvent::MouseButtonRelease, at(there ? kFrom : kTo), Qt::LeftButton, Qt::NoButton);
  Settle();
  state.counters["view_paints"] = benchmark::Counter(paints.paints, benchmark::Counter::kAvgIterations);
  state.counters["zoom"] = view->zoom();
  if (doc.history().count() != 1) qFatal("the stroke is not one step");
}
BENCHMARK(BM_MapPixelStrokeMove)->Arg(1)->Arg(16)->UseRealTime()->ComputeStatistics("min", Fastest);

constexpr int kZoom2x = 2;
static_assert(MapView::kZooms[kZoom2x] == 2);

// The middle of area (ax, ay) of screen 0 in the view at 2x.
QPointF AreaPoint(int ax, int ay) { return QPointF((1 + 16 * ax + 8) * 2.0, (1 + 16 * ay + 8) * 2.0); }

// The areas a press walks over, in turns: the 8 x 7 of screen 0 that an
// 800 x 600 window shows at 2x.
constexpr int kAreasAcross = 8, kAreasDown = 7;

// A press and release of the attribute Pencil on one area: the area's set
// becomes the selected one, one step, and the area repaints with its set
// number over it, as the Attributes mode shows them. The presses pass over
// the areas of screen 0, whose sets start at 0, each pass with the next of
// sets 1-3, so every press changes its area.
void BM_MapPaintAttributeArea(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  ScreenDocument doc;
  FillMap(doc, side);
  ScreenBytes zeroSets = VariedTables();
  zeroSets.attributes.fill(0);
  doc.ReplaceTables(zeroSets, TableBit(TableKind::AttributeTable), QStringLiteral("Fill"));
  doc.StartHistoryHere();
  auto map = ShowMap(doc, kZoom2x, MapMode::Attributes);
  MapView* view = map->view();
  PaintCounter paints(view);
  const int before = doc.history().count();
  constexpr int kAreas = kAreasAcross * kAreasDown;
  int press = 0;
  for (auto _ : state) {
    const int area = press % kAreas;
    if (area == 0) {
      state.PauseTiming();
      doc.setPaletteSet(1 + press / kAreas % 3);
      Settle();
      state.ResumeTiming();
    }
    ++press;
    const QPointF at = AreaPoint(area % kAreasAcross, area / kAreasAcross);
    SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Settle();
  }
  state.counters["steps"] = benchmark::Counter(doc.history().count() - before, benchmark::Counter::kAvgIterations);
  state.counters["view_paints"] = benchmark::Counter(paints.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MapPaintAttributeArea)->Arg(1)->Arg(16)->UseRealTime()->ComputeStatistics("min", Fastest);

// Show Properties on, a press of the property Pencil on one area: a pass
// over the areas with the left button sets the selected bit, the next with
// the right one clears it, so every press changes the area's metatile (the
// first press on an area makes it one). Its marks repaint, and those of
// every other area of that metatile, which on these screens is no other.
// Each press is on another area than the last, as the floor's regions walk:
// the toolkit waits for the window system before it paints a region again
// that it has just sent.
void BM_MapPaintProperty(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  ScreenDocument doc;
  FillMap(doc, side, true);
  doc.setSelectedProperty(0);
  doc.setShowProperties(true);
  auto map = ShowMap(doc, kZoom2x, MapMode::Properties);
  MapView* view = map->view();
  PaintCounter paints(view);
  const int before = doc.history().count();
  int press = 0;
  for (auto _ : state) {
    constexpr int kAreas = kAreasAcross * kAreasDown;
    const int area = press % kAreas;
    const QPointF at = AreaPoint(area % kAreasAcross, area / kAreasAcross);
    const Qt::MouseButton button = press / kAreas % 2 == 0 ? Qt::LeftButton : Qt::RightButton;
    ++press;
    SendMouse(view, QEvent::MouseButtonPress, at, button, button);
    SendMouse(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    Settle();
  }
  state.counters["steps"] = benchmark::Counter(doc.history().count() - before, benchmark::Counter::kAvgIterations);
  state.counters["view_paints"] = benchmark::Counter(paints.paints, benchmark::Counter::kAvgIterations);
  doc.setShowProperties(false);
}
BENCHMARK(BM_MapPaintProperty)->Arg(1)->Arg(16)->UseRealTime()->ComputeStatistics("min", Fastest);

}  // namespace
