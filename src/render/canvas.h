#pragma once
// A picture box's persistent backing image, independent of any toolkit.
// Renderers write pixels and then refresh once; whoever shows the canvas
// listens for the refresh.

#include <cstdint>
#include <functional>
#include <vector>

#include "screen_data/colour.h"

class Canvas {
 public:
  Canvas(int width, int height, Colour back = 0);

  int width() const { return static_cast<int>(width_); }
  int height() const { return static_cast<int>(height_); }

  // Points outside the canvas are ignored.
  void SetPixel(int x, int y, Colour colour) {
    if (static_cast<unsigned>(x) < width_ && static_cast<unsigned>(y) < height_) {
      pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
  }
  // Outside the canvas reads as black.
  Colour GetPixel(int x, int y) const {
    if (static_cast<unsigned>(x) < width_ && static_cast<unsigned>(y) < height_) {
      return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }
    return 0;
  }

  // Sets every pixel of the w x h rectangle at (x, y), one at a time and row by
  // row, to colourAt(i, j) for its offset (i, j); points off the canvas are
  // ignored as SetPixel ignores them. The renderers paint through this: a
  // rectangle wholly on the canvas is bounds-checked once instead of per pixel.
  template <typename ColourAt>
  void SetPixels(int x, int y, int w, int h, ColourAt colourAt) {
    if (x >= 0 && y >= 0 && w >= 0 && h >= 0 &&
        static_cast<std::size_t>(x) + static_cast<std::size_t>(w) <= width_ &&
        static_cast<std::size_t>(y) + static_cast<std::size_t>(h) <= height_) {
      Colour* const image = pixels_.data();
      for (int j = 0; j < h; ++j) {
        Colour* const row = image + (static_cast<std::size_t>(y) + j) * width_ + x;
        for (int i = 0; i < w; ++i) row[i] = colourAt(i, j);
      }
      return;
    }
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) SetPixel(x + i, y + j, colourAt(i, j));
    }
  }

  // Shows the backing image: tells the listener and counts the call.
  void Refresh();
  // Shows the w x h rectangle at (x, y) of the backing image, which is all
  // that changed since the last refresh: whoever shows the canvas need
  // convert and repaint no more than that. Counted as a refresh.
  void Refresh(int x, int y, int w, int h);
  int refreshCount() const { return refreshes_; }
  void resetRefreshCount() { refreshes_ = 0; }
  // Told the rectangle each refresh shows (the whole canvas for Refresh()).
  using RegionListener = std::function<void(int x, int y, int w, int h)>;
  void setRefreshListener(RegionListener listener) { regionListener_ = std::move(listener); }
  void setRefreshListener(std::function<void()> listener) {
    regionListener_ = [listener = std::move(listener)](int, int, int, int) { listener(); };
  }

  Colour BackColor() const { return back_; }
  // Changing the background colour clears the image to it, as a picture box does.
  void setBackColor(Colour back);

  const std::vector<Colour>& pixels() const { return pixels_; }

 private:
  // Not int: a Colour store may alias an int or unsigned member, which would
  // make every SetPixel in a loop reload the size; size_t it can't alias.
  std::size_t width_;
  std::size_t height_;
  Colour back_;
  std::vector<Colour> pixels_;
  int refreshes_ = 0;
  RegionListener regionListener_;
};

inline void SetPixel(Canvas& canvas, int x, int y, Colour colour) { canvas.SetPixel(x, y, colour); }
inline void Refresh(Canvas& canvas) { canvas.Refresh(); }

// Copies the source rectangle into the destination rectangle, enlarging by
// pixel replication. Source pixels outside the source canvas read as black,
// destination pixels outside the destination are ignored.
void StretchBlt(Canvas& dest, int dx, int dy, int dw, int dh, const Canvas& src, int sx, int sy,
                int sw, int sh);
