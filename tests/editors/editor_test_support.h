#pragma once
// Helpers shared by the editor window tests.

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "support/document_tables.h"

// Gives palette entry i a master colour of its own, so every entry shows a
// different colour: 0x01..0x0C, 0x11..0x1C, 0x21..0x28.
inline std::uint8_t DistinctMasterColour(int entry) {
  return static_cast<std::uint8_t>(0x01 + entry % 12 + 16 * (entry / 12));
}
inline void FillDistinctPalette() { SetPaletteBytes(DistinctMasterColour); }

// Shows a window and lets its first activation arrive, so that no
// activation is still pending when a test starts clicking.
inline void ShowAndSettle(QWidget* window) {
  window->show();
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window, 1000);
  QApplication::processEvents();
}

// A mouse event at a fractional position, with any set of buttons held, as
// the toolkit delivers it to the widget that has the mouse.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

inline void SendActivate(QWidget* window) {
  QEvent event(QEvent::WindowActivate);
  QApplication::sendEvent(window, &event);
}

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The regions a widget is asked to paint, added up, and how many paints.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
      ++paints;
    }
    return false;
  }
};

// Every byte a map tool may change: each screen's names and attributes, and
// the pattern table.
struct MapBytes {
  std::vector<std::array<std::uint8_t, kNameTableBytes>> names;
  std::vector<std::array<std::uint8_t, kAttributeTableBytes>> attributes;
  std::array<std::uint8_t, kPatternTableBytes> chr{};
  bool operator==(const MapBytes& o) const { return names == o.names && attributes == o.attributes && chr == o.chr; }
};

inline MapBytes BytesNow() {
  const Scene& scene = TestDocument().scene();
  MapBytes bytes;
  for (const SceneScreen& s : scene.screens) {
    bytes.names.push_back(s.names.bytes());
    bytes.attributes.push_back(s.attributes.bytes());
  }
  bytes.chr = scene.patterns.chrBytes();
  return bytes;
}
