#include "display/colour_qt.h"

#include <QApplication>
#include <QPalette>

Colour SystemWindowColour() { return FromQColor(QApplication::palette().color(QPalette::Base)); }

Colour SystemWindowTextColour() {
  return FromQColor(QApplication::palette().color(QPalette::Text));
}

Colour SystemMenuColour() { return FromQColor(QApplication::palette().color(QPalette::Window)); }
