// The handlers of the windows that redraw on every user action, each to be
// well inside one frame: a tenth of a 60 Hz frame (1.7 ms) at most. Each
// iteration runs what one user action runs; pending events (the repaints the
// action asked for) are processed between iterations, outside the timing.

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "app/shared_tables.h"
#include "bench_support.h"
#include "display/canvas_widget.h"
#include "display/swatch.h"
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
void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPointF pos) {
  SendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

void BetweenIterations(benchmark::State& state) {
  state.PauseTiming();
  Settle();
  state.ResumeTiming();
}

// The main window with the hex viewer shown beside it, as the handlers that
// change the name table refresh it.
struct MainWindowWithViewer {
  MainWindowWithViewer() {
    FillSharedTables();
    ShowAndSettle(&window);
    Find<QPushButton>(&window, QStringLiteral("cmdViewHex"))->click();
    for (int i = 0; i < 5; ++i) Settle();
    if (!window.findChild<frmHexViewer*>() || !window.findChild<frmHexViewer*>()->isVisible()) {
      qFatal("the hex viewer did not show");
    }
  }
  ~MainWindowWithViewer() { ResetSharedTables(); }
  frmMain window;
};

void BM_UpdateEditor(benchmark::State& state) {
  MainWindowWithViewer main;
  for (auto _ : state) {
    main.window.UpdateEditor();
    BetweenIterations(state);
  }
}
BENCHMARK(BM_UpdateEditor)->ComputeStatistics("min", Fastest);

// A press on the screen view: UpdateUserChange of one cell, then SetupViewer.
void BM_PlaceTile(benchmark::State& state) {
  MainWindowWithViewer main;
  auto* screen = Find<CanvasWidget>(&main.window, QStringLiteral("picNameTable"));
  int cell = 0;
  for (auto _ : state) {
    const double x = 8 * (cell % 32) + 3.5;
    const double y = 8 * ((cell / 32) % 30) + 4.25;
    PatTable().setSelectedTile(static_cast<std::int16_t>(cell & 255));
    emit screen->MouseDown(kLeftButton, 0, x, y);
    ++cell;
    BetweenIterations(state);
  }
}
BENCHMARK(BM_PlaceTile)->ComputeStatistics("min", Fastest);

// The hex viewer's refresh alone, the part of the two handlers above and
// below that the name table change itself doesn't account for.
void BM_SetupViewer(benchmark::State& state) {
  MainWindowWithViewer main;
  frmHexViewer* viewer = main.window.findChild<frmHexViewer*>();
  for (auto _ : state) {
    viewer->SetupViewer();
    BetweenIterations(state);
  }
}
BENCHMARK(BM_SetupViewer)->ComputeStatistics("min", Fastest);

// One of the four shift buttons: the shift with its full repaint, then SetupViewer.
void BM_ShiftScreen(benchmark::State& state) {
  MainWindowWithViewer main;
  auto* shiftLeft = Find<QPushButton>(&main.window, QStringLiteral("cmdShiftLeft"));
  for (auto _ : state) {
    shiftLeft->click();
    BetweenIterations(state);
  }
}
BENCHMARK(BM_ShiftScreen)->ComputeStatistics("min", Fastest);

// A press and release on the tile canvas of the pattern table editor: one
// pixel set, its 8 x 8 block and the tile's square of the table repainted.
void BM_PatEditDrawPixel(benchmark::State& state) {
  FillSharedTables();
  frmPatEdit editor;
  ShowAndSettle(&editor);
  auto* tile = Find<CanvasWidget>(&editor, QStringLiteral("picTileEditor"));
  int pixel = 0;
  for (auto _ : state) {
    Click(tile, QPointF(8 * (pixel % 8) + 3.5, 8 * ((pixel / 8) % 8) + 2.5));
    ++pixel;
    BetweenIterations(state);
  }
  editor.close();
  ResetSharedTables();
}
BENCHMARK(BM_PatEditDrawPixel)->ComputeStatistics("min", Fastest);

// A click on a quadrant swatch of the attribute editor: one attribute byte
// set and the whole map repainted.
void BM_AttEditSetQuadrant(benchmark::State& state) {
  FillSharedTables();
  frmAttEdit editor;
  ShowAndSettle(&editor);
  Swatch* quadrants[4];
  for (int q = 0; q < 4; ++q) {
    quadrants[q] = Find<Swatch>(&editor, QStringLiteral("lblmapeditor(%1)").arg(q));
  }
  int q = 0;
  for (auto _ : state) {
    Click(quadrants[q % 4], QPointF(10, 10));
    ++q;
    BetweenIterations(state);
  }
  editor.close();
  ResetSharedTables();
}
BENCHMARK(BM_AttEditSetQuadrant)->ComputeStatistics("min", Fastest);

}  // namespace
