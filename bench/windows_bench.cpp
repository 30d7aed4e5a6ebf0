// What the windows do for one user action, each to be well inside one frame:
// a tenth of a 60 Hz frame (1.7 ms) at most. Each iteration runs what the
// action runs and then processes the pending events inside the clock: that is
// where the toolkit paints, and the paint is most of the cost.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench_support.h"
#include "display/canvas_widget.h"
#include "display/swatch.h"
#include "document/screen_document.h"
#include "editors/frm_att_edit.h"
#include "editors/frm_hex_viewer.h"
#include "editors/frm_pat_edit.h"
#include "main_window/frm_main.h"

namespace {

void Settle() { QApplication::processEvents(); }

void ShowAndSettle(QWidget* window) {
  window->show();
  window->activateWindow();
  for (int i = 0; i < 5; ++i) Settle();
}

template <typename T>
T* Find(QWidget* window, const QString& name) {
  T* child = window->findChild<T*>(name);
  if (!child) qFatal("no control %s", qPrintable(name));
  return child;
}

// A press or release as the toolkit delivers it to the widget under the mouse.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
  SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Counts the paints a widget gets, so each benchmark shows that the repaint
// it asked for did happen inside the clock.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void ReportPaints(benchmark::State& state, const char* name, const PaintCounter& counter) {
  state.counters[name] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}

// The main window with the hex viewer shown beside it, as the edits of the
// name table refresh it.
struct MainWindowWithViewer {
  MainWindowWithViewer() {
    FillDocument(doc);
    window = std::make_unique<frmMain>(doc);
    ShowAndSettle(window.get());
    Find<QPushButton>(window.get(), QStringLiteral("cmdViewHex"))->click();
    for (int i = 0; i < 5; ++i) Settle();
    viewer = window->findChild<frmHexViewer*>();
    if (!viewer || !viewer->isVisible()) qFatal("the hex viewer did not show");
    screen = Find<CanvasWidget>(window.get(), QStringLiteral("picNameTable"));
    hex = Find<QWidget>(viewer, QStringLiteral("txtHex"));
  }
  ScreenDocument doc;
  std::unique_ptr<frmMain> window;
  frmHexViewer* viewer = nullptr;
  CanvasWidget* screen = nullptr;
  QWidget* hex = nullptr;
};

// A press on the screen view places the selected tile through the document:
// its step, its signal, the cell redrawn on the screen and in the hex viewer.
void BM_PlaceTile(benchmark::State& state) {
  MainWindowWithViewer main;
  PaintCounter screenPaints(main.screen);
  PaintCounter hexPaints(main.hex);
  int cell = 0;
  // The selection stays as it is while a user places tiles; a tile the varied
  // cells almost never hold already, so nearly every press is a change.
  main.doc.setSelectedTile(0x5A);
  Settle();
  for (auto _ : state) {
    const double x = 8 * (cell % 32) + 3.5;
    const double y = 8 * ((cell / 32) % 30) + 4.25;
    emit main.screen->MouseDown(kLeftButton, 0, x, y);
    ++cell;
    Settle();
  }
  ReportPaints(state, "screen_paints", screenPaints);
  ReportPaints(state, "hex_paints", hexPaints);
}
BENCHMARK(BM_PlaceTile)->ComputeStatistics("min", Fastest);

// One of the four shift buttons: every cell changes, the screen and the
// whole hex grid repaint.
void BM_ShiftScreen(benchmark::State& state) {
  MainWindowWithViewer main;
  PaintCounter hexPaints(main.hex);
  auto* shiftLeft = Find<QPushButton>(main.window.get(), QStringLiteral("cmdShiftLeft"));
  for (auto _ : state) {
    shiftLeft->click();
    Settle();
  }
  ReportPaints(state, "hex_paints", hexPaints);
}
BENCHMARK(BM_ShiftScreen)->ComputeStatistics("min", Fastest);

// The hex viewer's rebuild from the name table with nothing changed: the
// comparison of every cell, the text and no repaint.
void BM_SetupViewer(benchmark::State& state) {
  MainWindowWithViewer main;
  for (auto _ : state) {
    main.viewer->SetupViewer();
    Settle();
  }
}
BENCHMARK(BM_SetupViewer)->ComputeStatistics("min", Fastest);

void BM_UpdateEditor(benchmark::State& state) {
  MainWindowWithViewer main;
  for (auto _ : state) {
    main.window->UpdateEditor();
    Settle();
  }
}
BENCHMARK(BM_UpdateEditor)->ComputeStatistics("min", Fastest);

// Undo (or redo) of one step, with every redraw it causes; the other half
// of the pair runs outside the clock so each iteration starts alike.
void UndoRedo(benchmark::State& state, ScreenDocument& doc, bool undo) {
  if (undo) {
    doc.Redo();
    Settle();
  }
  for (auto _ : state) {
    if (undo) {
      doc.Undo();
    } else {
      doc.Redo();
    }
    Settle();
    state.PauseTiming();
    if (undo) {
      doc.Redo();
    } else {
      doc.Undo();
    }
    Settle();
    state.ResumeTiming();
  }
}

void BM_UndoRedoPlaceTile(benchmark::State& state) {
  const bool undo = state.range(0) == 0;
  state.SetLabel(undo ? "undo" : "redo");
  MainWindowWithViewer main;
  PaintCounter hexPaints(main.hex);
  // A tile the cell does not have yet, placed as a press would place it.
  const int tile = (main.doc.names().getByte(3 * 32 + 5) + 1) & 255;
  main.doc.PlaceTile(5, 3, static_cast<std::uint8_t>(tile));
  main.doc.Undo();
  Settle();
  hexPaints.paints = 0;
  UndoRedo(state, main.doc, undo);
  state.counters["hex_paints"] = benchmark::Counter(hexPaints.paints / 2.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UndoRedoPlaceTile)->Arg(0)->Arg(1)->ComputeStatistics("min", Fastest);

// A stroke over all 64 pixels of the selected tile in the pattern table
// editor, one step; its undo and redo redraw the editor's tile, its table and
// the (hidden) main window's views.
void BM_UndoRedoStroke(benchmark::State& state) {
  const bool undo = state.range(0) == 0;
  state.SetLabel(undo ? "undo" : "redo");
  ScreenDocument doc;
  FillDocument(doc);
  frmMain window(doc);
  frmPatEdit editor(doc);
  ShowAndSettle(&editor);
  auto* tile = Find<CanvasWidget>(&editor, QStringLiteral("picTileEditor"));
  PaintCounter tilePaints(tile);
  emit tile->MouseDown(kLeftButton, 0, 3.5, 3.5);
  for (int p = 1; p < 64; ++p) {
    const int y = p / 8;
    const int x = (y % 2 == 0) ? p % 8 : 7 - p % 8;  // back and forth, row by row
    emit tile->MouseMove(kLeftButton, 0, 8 * x + 3.5, 8 * y + 3.5);
  }
  emit tile->MouseUp(kLeftButton, 0, 3.5, 60.5);
  if (doc.history().count() != 1) qFatal("the stroke is not one step");
  doc.Undo();
  Settle();
  tilePaints.paints = 0;
  UndoRedo(state, doc, undo);
  state.counters["tile_paints"] = benchmark::Counter(tilePaints.paints / 2.0, benchmark::Counter::kAvgIterations);
  editor.close();
}
BENCHMARK(BM_UndoRedoStroke)->Arg(0)->Arg(1)->ComputeStatistics("min", Fastest);

// A placed tile in a map of N x N screens, each screen varied, through the
// document alone: its step and its signal, to a listener that looks at which
// screen changed as every view does. The cost must not grow with the map.
void BM_PlaceTileInMap(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  ScreenDocument doc;
  doc.ResizeMap(side, side);
  for (int s = 0; s < side * side; ++s) {
    doc.setCurrentScreen(s);
    doc.ReplaceTables(VariedTables(), kScreenTables, QStringLiteral("Fill"));
  }
  doc.setCurrentScreen(0);
  doc.StartHistoryHere();
  int seen = 0;
  QObject::connect(&doc, &ScreenDocument::Changed, [&seen](const DocumentChange& c) { seen += c.screen; });
  int i = 0;
  for (auto _ : state) {
    const int screen = (i * 7) % (side * side);
    const int column = i % 32;
    const int row = (i / 32) % 30;
    // Always a change: the next tile number after the one the cell holds.
    const auto now = doc.scene().screens[static_cast<std::size_t>(screen)].names.getByte(
        static_cast<std::int16_t>(row * 32 + column));
    doc.PlaceTileOn(screen, column, row, static_cast<std::uint8_t>(now + 1));
    ++i;
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_PlaceTileInMap)->Arg(1)->Arg(16)->ComputeStatistics("min", Fastest);

// The memory of the history: 100,000 placed tiles, each a real change, in a
// document with no window. mallinfo2 counts what the heap holds before and
// after.
void BM_HistoryOfPlacedTiles(benchmark::State& state) {
  constexpr int kSteps = 100000;
  for (auto _ : state) {
    ScreenDocument doc;
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < kSteps; ++i) {
      doc.PlaceTile(i % 32, (i / 32) % 30, static_cast<std::uint8_t>(1 + (i / 960) % 2));
    }
    const struct mallinfo2 after = mallinfo2();
    if (doc.history().count() != kSteps) qFatal("not every placement was a step");
    const double bytes = static_cast<double>((after.uordblks + after.hblkhd) -
                                             (before.uordblks + before.hblkhd));
    state.counters["bytes_per_step"] = bytes / kSteps;
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
  }
}
BENCHMARK(BM_HistoryOfPlacedTiles)->Iterations(1)->Unit(benchmark::kMillisecond);

// A press and release on the tile canvas of the pattern table editor: one
// pixel set, as a step, its 8 x 8 block and the tile's square of the table
// repainted. The buttons take turns by passes over the tile, so that every
// click after the first pass changes its pixel too.
void BM_PatEditDrawPixel(benchmark::State& state) {
  ScreenDocument doc;
  FillDocument(doc);
  frmPatEdit editor(doc);
  ShowAndSettle(&editor);
  auto* tile = Find<CanvasWidget>(&editor, QStringLiteral("picTileEditor"));
  int pixel = 0;
  for (auto _ : state) {
    Click(tile, QPointF(8 * (pixel % 8) + 3.5, 8 * ((pixel / 8) % 8) + 2.5),
          (pixel / 64) % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
    ++pixel;
    Settle();
  }
  editor.close();
}
BENCHMARK(BM_PatEditDrawPixel)->ComputeStatistics("min", Fastest);

// A click on a quadrant swatch of the attribute editor: one attribute byte
// set and the whole map repainted.
void BM_AttEditSetQuadrant(benchmark::State& state) {
  ScreenDocument doc;
  FillDocument(doc);
  frmAttEdit editor(doc);
  ShowAndSettle(&editor);
  Swatch* quadrants[4];
  for (int q = 0; q < 4; ++q) {
    quadrants[q] = Find<Swatch>(&editor, QStringLiteral("lblmapeditor(%1)").arg(q));
  }
  int q = 0;
  for (auto _ : state) {
    Click(quadrants[q % 4], QPointF(10, 10));
    ++q;
    Settle();
  }
  editor.close();
}
BENCHMARK(BM_AttEditSetQuadrant)->ComputeStatistics("min", Fastest);

}  // namespace
