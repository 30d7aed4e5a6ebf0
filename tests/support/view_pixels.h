#pragma once
// What a canvas widget shows on screen against the pixels of its canvas:
// lines and frames are painted over the canvas, never into it.

#include <QImage>
#include <QRect>
#include <set>
#include <utility>

#include "display/canvas_widget.h"
#include "display/colour_qt.h"

using PixelSet = std::set<std::pair<int, int>>;  // (x, y)

// Every pixel where the widget, as grabbed, shows something other than its canvas.
inline PixelSet ShownOverCanvas(CanvasWidget* view) {
  const QImage shot = view->grab().toImage();
  const Canvas& canvas = view->canvas();
  PixelSet differ;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (QColor(shot.pixel(x, y)) != ToQColor(canvas.GetPixel(x, y))) differ.insert({x, y});
    }
  }
  return differ;
}

// The pixels along the inside of rect.
inline PixelSet Outline(const QRect& rect) {
  PixelSet pixels;
  for (int x = rect.left(); x <= rect.right(); ++x) {
    pixels.insert({x, rect.top()});
    pixels.insert({x, rect.bottom()});
  }
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    pixels.insert({rect.left(), y});
    pixels.insert({rect.right(), y});
  }
  return pixels;
}

// True when every pixel of the set shows black or white on the grabbed widget.
inline bool BlackOrWhite(CanvasWidget* view, const PixelSet& pixels) {
  const QImage shot = view->grab().toImage();
  for (const auto& [x, y] : pixels) {
    const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
    if (p != 0 && p != 0xFFFFFF) return false;
  }
  return true;
}
