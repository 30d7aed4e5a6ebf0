#pragma once
// Conversions between Colour (0x00BBGGRR) and Qt, and the system colours
// the windows start from.

#include <QColor>
#include <QImage>
#include <QRect>

#include "render/canvas.h"

inline QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline Colour FromQColor(const QColor& c) { return RGBColour(c.red(), c.green(), c.blue()); }

// A rectangle of a canvas as a picture (the whole canvas when none is given).
QImage CanvasImage(const Canvas& canvas, QRect area = QRect());

// The colour scheme's window background (light text), window text (dark
// text) and menu colour.
Colour SystemWindowColour();
Colour SystemWindowTextColour();
Colour SystemMenuColour();
