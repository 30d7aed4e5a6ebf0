// The Tile Editor beside the main window: a pixel drawn on its canvas at 8x,
// one step, repainted in the editor's canvas and table and in every cell of
// the main window that shows the tile.
#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "bench_windows.h"
#include "display/canvas_widget.h"
#include "editors/frm_tile_editor.h"
#include "main_window/frm_main.h"

namespace {

void BM_TileEditorDrawPixel(benchmark::State& state) {
  ScreenDocument doc;
  FillDocument(doc);
  frmMain window(doc);
  ShowAndSettle(&window);
  frmTileEditor editor(doc, nullptr);
  ShowAndSettle(&editor);
  // The tile of the screen's first cell: the main window shows it somewhere.
  const int tile = doc.names().getByte(0);
  int cells = 0;
  for (std::uint8_t t : doc.names().bytes()) cells += t == tile ? 1 : 0;
  editor.SelectBlock(tile, 1, 1);
  editor.setZoom(8);
  editor.Clear();
  doc.setSelectedColour(1);
  Settle();
  const int before = doc.history().count();
  CanvasWidget* canvas = editor.pictureCanvas();
  PaintCounter paints(canvas);
  AllPaints widgetPaints;
  int pixel = 0;
  for (auto _ : state) {
    // Passes over the tile take turns with colours 1 and 2, so every press changes its pixel.
    if (pixel % 64 == 0 && pixel > 0) {
      state.PauseTiming();
      doc.setSelectedColour(doc.selectedColour() == 1 ? 2 : 1);
      Settle();
      state.ResumeTiming();
    }
    const QPointF at(8 * (pixel % 8) + 3.5, 8 * ((pixel / 8) % 8) + 2.5);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
    ++pixel;
    Settle();
  }
  state.counters["steps"] = benchmark::Counter(doc.history().count() - before, benchmark::Counter::kAvgIterations);
  state.counters["canvas_paints"] = benchmark::Counter(paints.paints, benchmark::Counter::kAvgIterations);
  state.counters["widget_paints"] = benchmark::Counter(widgetPaints.paints, benchmark::Counter::kAvgIterations);
  state.counters["cells_of_tile"] = cells;
  editor.close();
}
BENCHMARK(BM_TileEditorDrawPixel)->UseRealTime()->ComputeStatistics("min", Fastest);

}  // namespace
