#pragma once
// A picture box's persistent backing image, independent of any toolkit.
// Renderers write pixels and then refresh once; whoever shows the canvas
// listens for the refresh.

#include <cstdint>
#include <functional>
#include <vector>

// 0x00BBGGRR: red in the low byte.
using Colour = std::uint32_t;

constexpr Colour RGBColour(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

class Canvas {
 public:
  Canvas(int width, int height, Colour back = 0);

  int width() const { return width_; }
  int height() const { return height_; }

  // Points outside the canvas are ignored.
  void SetPixel(int x, int y, Colour colour) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
      pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
  }
  // Outside the canvas reads as black.
  Colour GetPixel(int x, int y) const {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_)) {
      return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }
    return 0;
  }

  // Shows the backing image: tells the listener and counts the call.
  void Refresh();
  int refreshCount() const { return refreshes_; }
  void resetRefreshCount() { refreshes_ = 0; }
  void setRefreshListener(std::function<void()> listener) { listener_ = std::move(listener); }

  Colour BackColor() const { return back_; }
  // Changing the background colour clears the image to it, as a picture box does.
  void setBackColor(Colour back);

  const std::vector<Colour>& pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  Colour back_;
  std::vector<Colour> pixels_;
  int refreshes_ = 0;
  std::function<void()> listener_;
};

inline void SetPixel(Canvas& canvas, int x, int y, Colour colour) { canvas.SetPixel(x, y, colour); }
inline void Refresh(Canvas& canvas) { canvas.Refresh(); }

// Copies the source rectangle into the destination rectangle, enlarging by
// pixel replication. Source pixels outside the source canvas read as black,
// destination pixels outside the destination are ignored.
void StretchBlt(Canvas& dest, int dx, int dy, int dw, int dh, const Canvas& src, int sx, int sy,
                int sw, int sh);
