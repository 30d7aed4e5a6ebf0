#pragma once
// What the window benchmarks share: running the pending events with the X
// server's share in the clock, and waiting for a window to be shown.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>

// The X server's connection when the windows are on X11, else none.
inline xcb_connection_t* XConnection() {
  static xcb_connection_t* const connection = []() -> xcb_connection_t* {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
  }();
  return connection;
}

// Runs the pending events, the paints and their flushes among them; on X11
// a round trip then makes sure the server has handled all that was sent.
inline void Settle() {
  QApplication::processEvents();
  if (xcb_connection_t* c = XConnection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A window system maps a window when it is ready, not when show() returns:
// wait until the window can be painted, then let the first paints happen.
inline void ShowAndSettle(QWidget* window) {
  window->show();
  window->activateWindow();
  QElapsedTimer clock;
  clock.start();
  while (!window->windowHandle() || !window->windowHandle()->isExposed()) {
    if (clock.elapsed() > 5000) qFatal("%s was never exposed", qPrintable(window->objectName()));
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  for (int i = 0; i < 5; ++i) Settle();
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

// Every paint any widget of the program gets, for gestures whose regions lie
// in several widgets or windows. With
// TILEQUILL_BENCH_PAINTS set it names each widget painted, for a look.
class AllPaints : public QObject {
 public:
  AllPaints() { qApp->installEventFilter(this); }
  ~AllPaints() override { qApp->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* obj, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      static const bool named = qEnvironmentVariableIsSet("TILEQUILL_BENCH_PAINTS");
      if (named) {
        qInfo("paint %s %s", obj->metaObject()->className(), qPrintable(obj->objectName()));
      }
    }
    return false;
  }
};
