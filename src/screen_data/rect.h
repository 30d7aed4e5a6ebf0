#pragma once
// One rectangle of whole units for every layer: the cells of a screen, the
// cells of the map, pixels. The name a place gives it (CellRect, MapRect,
// PixelRect) says which units it counts in.

#include <algorithm>

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  bool contains(int column, int row) const { return column >= x && column < x + w && row >= y && row < y + h; }
  // The smallest rectangle holding both.
  Rect united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int left = std::min(x, o.x);
    const int top = std::min(y, o.y);
    return {left, top, std::max(x + w, o.x + o.w) - left, std::max(y + h, o.y + o.h) - top};
  }
  // What both cover; empty when they don't meet.
  Rect intersected(const Rect& o) const {
    const int left = std::max(x, o.x);
    const int top = std::max(y, o.y);
    const int right = std::min(x + w, o.x + o.w);
    const int bottom = std::min(y + h, o.y + o.h);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
  }
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};
