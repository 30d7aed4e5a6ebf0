#pragma once
// Turning a fractional pointer coordinate into the cell under it.

#include <cmath>

// The cell (0-based, cellSize pixels each) under a pointer coordinate of a
// canvas extent pixels long, or -1 when the pointer is off the canvas, as a
// release after a drag off the edge can be. The coordinate is rounded to the
// nearest pixel, halves to even; a position in the right half of the last
// pixel still names the last pixel rather than one past the edge.
inline int CellUnderPointer(double pos, int extent, int cellSize) {
  if (!(pos >= 0.0) || pos >= extent) return -1;
  long pixel = std::lrint(pos);
  if (pixel > extent - 1) pixel = extent - 1;
  return static_cast<int>(pixel) / cellSize;
}
