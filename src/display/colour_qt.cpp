/*
 * Reads the application palette for the starting colours and copies canvas pixels one by one into
 * a Qt picture.
 */
#include "display/colour_qt.h"

#include <QApplication>
#include <QPalette>

Colour SystemWindowColour() { return FromQColor(QApplication::palette().color(QPalette::Base)); }

Colour SystemWindowTextColour() {
  return FromQColor(QApplication::palette().color(QPalette::Text));
}

Colour SystemMenuColour() { return FromQColor(QApplication::palette().color(QPalette::Window)); }

QImage CanvasImage(const Canvas& canvas, QRect area) {
  // A null rectangle, the default argument, stands for the whole canvas; an area that is given is
  // not clipped here.
  if (area.isNull()) area = QRect(0, 0, canvas.width(), canvas.height());
  QImage picture(area.size(), QImage::Format_RGB32);
  for (int y = 0; y < area.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < area.width(); ++x) {
      const Colour c = canvas.GetPixel(area.x() + x, area.y() + y);
      row[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
  return picture;
}
