/*
 * Holds the pixel image that renderers paint into and passes each refresh, clipped, to the
 * listener; StretchBlt copies between two such images without refreshing.
 */
#include "render/canvas.h"

#include <algorithm>

// Negative sizes become 0, giving an empty canvas.
Canvas::Canvas(int width, int height, Colour back)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      back_(back),
      pixels_(static_cast<std::size_t>(width_) * height_, back) {}

void Canvas::Refresh() { Refresh(0, 0, width(), height()); }

void Canvas::Refresh(int x, int y, int w, int h) {
  // Counted even when clipping leaves nothing to tell the listener.
  ++refreshes_;
  // Clipped to the canvas, so a listener can copy the rectangle as it is.
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(width(), x + w);
  const int bottom = std::min(height(), y + h);
  if (regionListener_ && right > left && bottom > top) regionListener_(left, top, right - left, bottom - top);
}

void Canvas::setBackColor(Colour back) {
  back_ = back;
  std::fill(pixels_.begin(), pixels_.end(), back);
}

void StretchBlt(Canvas& dest, int dx, int dy, int dw, int dh, const Canvas& src, int sx, int sy,
                int sw, int sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  for (int j = 0; j < dh; ++j) {
    // Rounds down, so each source pixel repeats: from 8 rows to 16, rows 4 and 5 both read source
    // row 2.
    int srcY = sy + static_cast<int>(static_cast<long>(j) * sh / dh);
    for (int i = 0; i < dw; ++i) {
      int srcX = sx + static_cast<int>(static_cast<long>(i) * sw / dw);
      dest.SetPixel(dx + i, dy + j, src.GetPixel(srcX, srcY));
    }
  }
}
