// What the windows do for one user action, each to be well inside one frame:
// a tenth of a 60 Hz frame (1.7 ms) at most. Each iteration runs what the
// action runs and then processes the pending events inside the clock: that is
// where the toolkit paints, and the paint is most of the cost. On X11 the
// clock also waits for the server to have taken every request, the flushed
// pictures included, so a real window system's share is in the figure too.
// The clock is the wall clock: the server's work is another process's time.
//
// BM_QtFloorRepaint is Qt's own floor for a gesture: a bare widget that
// repaints a region from a picture, as the canvas widget does, and nothing
// else. Divide a gesture's figure by the floor of the same size and run.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "bench_support.h"
#include "bench_windows.h"
#include "display/canvas_widget.h"
#include "display/swatch.h"
#include "document/screen_document.h"
#include "editors/frm_att_edit.h"
#include "editors/frm_hex_viewer.h"
#include "editors/frm_pat_edit.h"
#include "main_window/frm_main.h"

namespace {

template <typename T>
T* Find(QWidget* window, const QString& name) {
  T* child = window->findChild<T*>(name);
  if (!child) qFatal("no control %s", qPrintable(name));
  return child;
}

// A press, move or release as the toolkit delivers it to the widget under
// the mouse.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
  SendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Every benchmark here on the wall clock, with the fastest repetition beside
// the mean and median.
#define WINDOW_BENCHMARK(fn) BENCHMARK(fn)->UseRealTime()->ComputeStatistics("min", Fastest)

// The steps an action added per iteration: 1 when every iteration changed
// something, as each of these benchmarks means to.
void ReportSteps(benchmark::State& state, ScreenDocument& doc, int before) {
  state.counters["steps"] =
      benchmark::Counter(doc.history().count() - before, benchmark::Counter::kAvgIterations);
}

void ReportPaints(benchmark::State& state, const char* name, const PaintCounter& counter) {
  state.counters[name] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}

// A bare widget that keeps a picture and paints the region asked of it from
// that picture, as the canvas widget does, with nothing else to do. It is a
// screen's size, or larger for a region that doesn't fit in one.
class FloorWidget : public QWidget {
 public:
  FloorWidget(int w, int h) : image_(std::max(w, 256), std::max(h, 240), QImage::Format_RGB32) {
    setObjectName(QStringLiteral("floor"));
    setFixedSize(image_.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int y = 0; y < image_.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      for (int x = 0; x < image_.width(); ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), image_, area);
  }

 private:
  QImage image_;
};

// Qt's floor: update() of a W x H region of the bare widget, then the
// events processed, as a gesture's repaint is. A region smaller than the
// widget walks over it in steps of its own size, as placed tiles walk over
// the cells. Each gesture is divided by the floor of the region it repaints:
// a cell, a tile as the pattern table editor shows it, a screen, the main
// window's client area.
void BM_QtFloorRepaint(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  FloorWidget widget(w, h);
  ShowAndSettle(&widget);
  PaintCounter paints(&widget);
  const int across = widget.width() / w;
  const int down = widget.height() / h;
  int step = 0;
  for (auto _ : state) {
    widget.update(QRect(w * (step % across), h * ((step / across) % down), w, h));
    ++step;
    Settle();
  }
  ReportPaints(state, "paints", paints);
}
WINDOW_BENCHMARK(BM_QtFloorRepaint)->Args({8, 8})->Args({32, 32})->Args({64, 64})->Args({256, 240})->Args({709, 397});

// The main window, with or without the hex viewer shown beside it (edits
// of the name table refresh it as well).
struct MainWindow {
  explicit MainWindow(bool withViewer) {
    FillDocument(doc);
    window = std::make_unique<frmMain>(doc);
    ShowAndSettle(window.get());
    screen = Find<CanvasWidget>(window.get(), QStringLiteral("picNameTable"));
    if (!withViewer) return;
    Find<QPushButton>(window.get(), QStringLiteral("cmdViewHex"))->click();
    viewer = window->findChild<frmHexViewer*>();
    if (!viewer || !viewer->isVisible()) qFatal("the hex viewer did not show");
    ShowAndSettle(viewer);
    hex = Find<QWidget>(viewer, QStringLiteral("txtHex"));
  }
  ScreenDocument doc;
  std::unique_ptr<frmMain> window;
  frmHexViewer* viewer = nullptr;
  CanvasWidget* screen = nullptr;
  QWidget* hex = nullptr;
};

struct MainWindowWithViewer : MainWindow {
  MainWindowWithViewer() : MainWindow(true) {}
};

// A click on the screen view, sent as the toolkit delivers a user's press
// and release, places the selected tile through the document: its step, its
// signal, the cell redrawn on the screen and in the hex viewer. Each pass
// over the 960 cells places the other of two tiles, so that every press is a
// change; the selection changes outside the clock.
void BM_PlaceTile(benchmark::State& state) {
  MainWindowWithViewer main;
  PaintCounter screenPaints(main.screen);
  PaintCounter hexPaints(main.hex);
  const int before = main.doc.history().count();
  int cell = 0;
  for (auto _ : state) {
    if (cell % 960 == 0) {
      state.PauseTiming();
      main.doc.setSelectedTile(0x5A + (cell / 960) % 2);
      Settle();
      state.ResumeTiming();
    }
    const double x = 8 * (cell % 32) + 3.5;
    const double y = 8 * ((cell / 32) % 30) + 4.25;
    Click(main.screen, QPointF(x, y));
    ++cell;
    Settle();
  }
  ReportPaints(state, "screen_paints", screenPaints);
  ReportPaints(state, "hex_paints", hexPaints);
  ReportSteps(state, main.doc, before);
}
WINDOW_BENCHMARK(BM_PlaceTile);

// One of the four shift buttons: every cell changes and the screen repaints;
// with the hex viewer shown, its whole grid repaints as well.
void ShiftScreen(benchmark::State& state, MainWindow& main) {
  auto* shiftLeft = Find<QPushButton>(main.window.get(), QStringLiteral("cmdShiftLeft"));
  PaintCounter screenPaints(main.screen);
  const int before = main.doc.history().count();
  for (auto _ : state) {
    shiftLeft->click();
    Settle();
  }
  ReportPaints(state, "screen_paints", screenPaints);
  ReportSteps(state, main.doc, before);
}

void BM_ShiftScreen(benchmark::State& state) {
  MainWindowWithViewer main;
  PaintCounter hexPaints(main.hex);
  ShiftScreen(state, main);
  ReportPaints(state, "hex_paints", hexPaints);
}
WINDOW_BENCHMARK(BM_ShiftScreen);

void BM_ShiftScreenAlone(benchmark::State& state) {
  MainWindow main(false);
  ShiftScreen(state, main);
}
WINDOW_BENCHMARK(BM_ShiftScreenAlone);

// The whole main window painted again, as when it is uncovered: every
// widget in it asked to update, then the events processed.
void BM_MainWindowRepaint(benchmark::State& state) {
  MainWindow main(false);
  const QList<QWidget*> children = main.window->findChildren<QWidget*>();
  PaintCounter screenPaints(main.screen);
  for (auto _ : state) {
    main.window->update();
    for (QWidget* child : children) child->update();
    Settle();
  }
  ReportPaints(state, "screen_paints", screenPaints);
  state.counters["widgets"] = static_cast<double>(children.size() + 1);
}
WINDOW_BENCHMARK(BM_MainWindowRepaint);

// The hex viewer's rebuild from the name table with nothing changed: the
// comparison of every cell, the text and no repaint.
void BM_SetupViewer(benchmark::State& state) {
  MainWindowWithViewer main;
  for (auto _ : state) {
    main.viewer->SetupViewer();
    Settle();
  }
}
WINDOW_BENCHMARK(BM_SetupViewer);

void BM_UpdateEditor(benchmark::State& state) {
  MainWindowWithViewer main;
  for (auto _ : state) {
    main.window->UpdateEditor();
    Settle();
  }
}
WINDOW_BENCHMARK(BM_UpdateEditor);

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
WINDOW_BENCHMARK(BM_UndoRedoPlaceTile)->Arg(0)->Arg(1);

// The moves of a stroke over the tile canvas of the pattern table editor: it
// goes back and forth row by row over the tile's 64 pixels and then onto the
// first one again, 64 moves after the press.
constexpr int kStrokeMoves = 64;

QPointF StrokePoint(int i) {
  const int p = i % 64;
  const int y = p / 8;
  const int x = (y % 2 == 0) ? p % 8 : 7 - p % 8;
  return QPointF(8 * x + 3.5, 8 * y + 3.5);
}

// One whole stroke as the toolkit delivers it: the press, every move and the
// release, each followed by the events it causes, so every repaint of the
// editor's tile and table happens in turn, as it does under a user's mouse.
void Stroke(QWidget* tile, Qt::MouseButton button) {
  SendMouse(tile, QEvent::MouseButtonPress, StrokePoint(0), button, button);
  Settle();
  for (int i = 1; i <= kStrokeMoves; ++i) {
    SendMouse(tile, QEvent::MouseMove, StrokePoint(i), Qt::NoButton, button);
    Settle();
  }
  SendMouse(tile, QEvent::MouseButtonRelease, StrokePoint(kStrokeMoves), button, Qt::NoButton);
  Settle();
}

ScreenDocument& Filled(ScreenDocument& doc) {
  FillDocument(doc);
  return doc;
}

// The pattern table editor of a document whose main window exists, hidden,
// as it is while an editor is open.
struct PatternEditor {
  PatternEditor() : window(Filled(doc)), editor(doc) {
    // Shown, then hidden as the program hides it while an editor is open.
    ShowAndSettle(&window);
    window.hide();
    ShowAndSettle(&editor);
    tile = Find<CanvasWidget>(&editor, QStringLiteral("picTileEditor"));
  }
  ~PatternEditor() { editor.close(); }
  ScreenDocument doc;
  frmMain window;
  frmPatEdit editor;
  CanvasWidget* tile = nullptr;
};

// A stroke of 64 moves, one step. The strokes take turns with the left and
// the right button, whose colours differ, so every stroke changes the tile's
// pixels. s_per_move is the time of one move, the stroke's time / 64.
void BM_Stroke(benchmark::State& state) {
  PatternEditor e;
  PaintCounter tilePaints(e.tile);
  const int before = e.doc.history().count();
  int stroke = 0;
  for (auto _ : state) {
    Stroke(e.tile, stroke % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
    ++stroke;
  }
  state.counters["s_per_move"] = benchmark::Counter(
      kStrokeMoves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  ReportPaints(state, "tile_paints", tilePaints);
  ReportSteps(state, e.doc, before);
}
WINDOW_BENCHMARK(BM_Stroke);

// The undo and redo of such a stroke, one step over all 64 pixels of the
// selected tile; they redraw the editor's tile, its table and the (hidden)
// main window's views.
void BM_UndoRedoStroke(benchmark::State& state) {
  const bool undo = state.range(0) == 0;
  state.SetLabel(undo ? "undo" : "redo");
  PatternEditor e;
  PaintCounter tilePaints(e.tile);
  Stroke(e.tile, Qt::RightButton);
  if (e.doc.history().count() != 1) qFatal("the stroke is not one step");
  e.doc.Undo();
  Settle();
  tilePaints.paints = 0;
  UndoRedo(state, e.doc, undo);
  state.counters["tile_paints"] = benchmark::Counter(tilePaints.paints / 2.0, benchmark::Counter::kAvgIterations);
}
WINDOW_BENCHMARK(BM_UndoRedoStroke)->Arg(0)->Arg(1);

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

// The memory of the history: 100,000 steps of one kind, each a real change,
// in a document with no window (its tables all zeros, or varied). mallinfo2
// counts what the heap holds before and after.
template <typename Edit>
void HistoryOf(benchmark::State& state, bool varied, Edit edit) {
  constexpr int kSteps = 100000;
  for (auto _ : state) {
    ScreenDocument doc;
    if (varied) FillDocument(doc);
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < kSteps; ++i) edit(doc, i);
    const struct mallinfo2 after = mallinfo2();
    if (doc.history().count() != kSteps) qFatal("not every edit was a step");
    const double bytes = static_cast<double>((after.uordblks + after.hblkhd) -
                                             (before.uordblks + before.hblkhd));
    state.counters["bytes_per_step"] = bytes / kSteps;
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
  }
}

void BM_HistoryOfPlacedTiles(benchmark::State& state) {
  HistoryOf(state, false, [](ScreenDocument& doc, int i) {
    doc.PlaceTile(i % 32, (i / 32) % 30, static_cast<std::uint8_t>(1 + (i / 960) % 2));
  });
}
BENCHMARK(BM_HistoryOfPlacedTiles)->Iterations(1)->Unit(benchmark::kMillisecond);

// Shifts are stored as their direction, not as the table they replace.
void BM_HistoryOfShifts(benchmark::State& state) {
  HistoryOf(state, true, [](ScreenDocument& doc, int) { doc.ShiftScreen(ScreenDocument::Direction::Left); });
}
BENCHMARK(BM_HistoryOfShifts)->Iterations(1)->Unit(benchmark::kMillisecond);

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
WINDOW_BENCHMARK(BM_PatEditDrawPixel);

// A click on a quadrant swatch of the attribute editor: one attribute byte
// set and the whole map repainted. Before each pass over the four quadrants
// the chosen palette set goes from 1 to 2 or back, outside the clock, so
// every click gives its quadrant a set it does not have.
void BM_AttEditSetQuadrant(benchmark::State& state) {
  ScreenDocument doc;
  FillDocument(doc);
  frmAttEdit editor(doc);
  ShowAndSettle(&editor);
  Swatch* quadrants[4];
  QRadioButton* sets[2];
  for (int q = 0; q < 4; ++q) {
    quadrants[q] = Find<Swatch>(&editor, QStringLiteral("lblmapeditor(%1)").arg(q));
  }
  for (int k = 0; k < 2; ++k) sets[k] = Find<QRadioButton>(&editor, QStringLiteral("optpalette(%1)").arg(k + 1));
  // The first block's quadrants start on a set of neither pass.
  doc.SetAttributeByte(0, 0x00);
  doc.StartHistoryHere();
  const int before = doc.history().count();
  int q = 0;
  for (auto _ : state) {
    if (q % 4 == 0) {
      state.PauseTiming();
      sets[(q / 4) % 2]->setChecked(true);
      Settle();
      state.ResumeTiming();
    }
    Click(quadrants[q % 4], QPointF(10, 10));
    ++q;
    Settle();
  }
  ReportSteps(state, doc, before);
  editor.close();
}
WINDOW_BENCHMARK(BM_AttEditSetQuadrant);

}  // namespace
