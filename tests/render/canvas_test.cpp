// The canvas's backing image, its refresh, and StretchBlt.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "render/canvas.h"

namespace {

constexpr Colour kMarker = 0x00ABCDEF;

TEST(Canvas, StartsInItsBackgroundColour) {
  Canvas canvas(5, 3, kMarker);
  EXPECT_EQ(canvas.width(), 5);
  EXPECT_EQ(canvas.height(), 3);
  EXPECT_EQ(canvas.BackColor(), kMarker);
  EXPECT_EQ(canvas.pixels(), std::vector<Colour>(15, kMarker));
}

TEST(Canvas, SetPixelStoresAtThatPointOnly) {
  Canvas canvas(5, 3, kMarker);
  SetPixel(canvas, 4, 0, 0x010203);
  SetPixel(canvas, 0, 2, 0x040506);
  std::vector<Colour> expected(15, kMarker);
  expected[4] = 0x010203;
  expected[10] = 0x040506;
  EXPECT_EQ(canvas.pixels(), expected);
  EXPECT_EQ(canvas.GetPixel(4, 0), 0x010203u);
  EXPECT_EQ(canvas.GetPixel(0, 2), 0x040506u);
}

TEST(Canvas, PointsOutsideAreIgnored) {
  Canvas canvas(5, 3, kMarker);
  struct Point {
    int x, y;
  };
  // (5, 0) and (-1, 1) would wrap into a neighbouring row of a flat buffer.
  const Point outside[] = {{5, 0},  {-1, 1},      {0, 3},       {0, -1},     {5, 3},
                           {-1, -1}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 0}, {INT_MIN, INT_MIN}};
  for (const Point& p : outside) {
    canvas.SetPixel(p.x, p.y, 0x112233);
    EXPECT_EQ(canvas.GetPixel(p.x, p.y), 0u) << p.x << "," << p.y;
  }
  EXPECT_EQ(canvas.pixels(), std::vector<Colour>(15, kMarker));
}

TEST(Canvas, NegativeSizeIsEmpty) {
  Canvas canvas(-4, 7, kMarker);
  EXPECT_EQ(canvas.width(), 0);
  canvas.SetPixel(0, 0, 1);
  EXPECT_TRUE(canvas.pixels().empty());
}

TEST(Canvas, RefreshIsCountedAndTold) {
  Canvas canvas(2, 2);
  int told = 0;
  canvas.setRefreshListener([&] { ++told; });
  EXPECT_EQ(canvas.refreshCount(), 0);
  Refresh(canvas);
  canvas.Refresh();
  EXPECT_EQ(canvas.refreshCount(), 2);
  EXPECT_EQ(told, 2);
  canvas.resetRefreshCount();
  EXPECT_EQ(canvas.refreshCount(), 0);
  EXPECT_EQ(told, 2);
}

TEST(Canvas, SetPixelDoesNotRefresh) {
  Canvas canvas(2, 2);
  canvas.SetPixel(1, 1, 5);
  EXPECT_EQ(canvas.refreshCount(), 0);
}

TEST(Canvas, NewBackgroundClearsTheImage) {
  Canvas canvas(3, 3, 0);
  canvas.SetPixel(1, 1, 0x444444);
  canvas.setBackColor(kMarker);
  EXPECT_EQ(canvas.BackColor(), kMarker);
  EXPECT_EQ(canvas.pixels(), std::vector<Colour>(9, kMarker));
}

TEST(Canvas, SetPixelsPaintsTheRectangleAndClipsLikeSetPixel) {
  struct Case {
    const char* what;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"inside", 2, 1, 5, 3},          {"whole canvas", 0, 0, 10, 6},  {"past the right", 7, 1, 5, 2},
      {"past the bottom", 1, 4, 3, 4}, {"left of it", -2, 0, 4, 2},    {"above it", 3, -3, 2, 5},
      {"all outside", 11, 7, 3, 3},    {"empty", 4, 4, 0, 3},          {"negative size", 4, 4, -2, -2},
      {"one past the corner", 10, 6, 1, 1},
  };
  auto colourAt = [](int i, int j) { return static_cast<Colour>(0x100 * j + i + 1); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas painted(10, 6, kMarker);
    painted.SetPixels(c.x, c.y, c.w, c.h, colourAt);
    Canvas expected(10, 6, kMarker);
    for (int j = 0; j < c.h; ++j) {
      for (int i = 0; i < c.w; ++i) expected.SetPixel(c.x + i, c.y + j, colourAt(i, j));
    }
    EXPECT_EQ(painted.pixels(), expected.pixels());
    EXPECT_EQ(painted.refreshCount(), 0);
  }
}

// A source whose every pixel has its own colour.
Canvas NumberedCanvas(int w, int h) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) c.SetPixel(x, y, static_cast<Colour>(0x10000 + y * 256 + x));
  }
  return c;
}

TEST(StretchBlt, ReplicatesEachSourcePixel) {
  struct Case {
    const char* what;
    int factor;
    int sx, sy, sw, sh;  // source rectangle in a 128 x 128 source
    int dx, dy;
  };
  const Case cases[] = {
      {"whole pattern table twice", 2, 0, 0, 128, 128, 0, 0},
      {"one tile eight times", 8, 40, 16, 8, 8, 0, 0},
      {"corner tile eight times, offset", 8, 120, 120, 8, 8, 3, 5},
      {"sixteen-pixel square four times", 4, 0, 0, 16, 16, 0, 0},
  };
  const Canvas src = NumberedCanvas(128, 128);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int dw = c.sw * c.factor;
    const int dh = c.sh * c.factor;
    Canvas dest(dw + c.dx + 7, dh + c.dy + 7, kMarker);
    StretchBlt(dest, c.dx, c.dy, dw, dh, src, c.sx, c.sy, c.sw, c.sh);
    for (int y = 0; y < dest.height(); ++y) {
      for (int x = 0; x < dest.width(); ++x) {
        const bool inside = x >= c.dx && x < c.dx + dw && y >= c.dy && y < c.dy + dh;
        const Colour expected =
            inside ? src.GetPixel(c.sx + (x - c.dx) / c.factor, c.sy + (y - c.dy) / c.factor) : kMarker;
        ASSERT_EQ(dest.GetPixel(x, y), expected) << "pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(dest.refreshCount(), 0) << "the caller refreshes";
  }
}

TEST(StretchBlt, ClipsAtTheDestinationEdge) {
  const Canvas src = NumberedCanvas(4, 4);
  Canvas dest(6, 6, kMarker);
  StretchBlt(dest, 2, 2, 8, 8, src, 0, 0, 4, 4);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const Colour expected = (x >= 2 && y >= 2) ? src.GetPixel((x - 2) / 2, (y - 2) / 2) : kMarker;
      ASSERT_EQ(dest.GetPixel(x, y), expected) << "pixel " << x << "," << y;
    }
  }
}

TEST(StretchBlt, EmptyRectanglesCopyNothing) {
  const Canvas src = NumberedCanvas(4, 4);
  Canvas dest(8, 8, kMarker);
  StretchBlt(dest, 0, 0, 0, 8, src, 0, 0, 4, 4);
  StretchBlt(dest, 0, 0, 8, 8, src, 0, 0, 0, 4);
  StretchBlt(dest, 0, 0, -8, 8, src, 0, 0, 4, 4);
  EXPECT_EQ(dest.pixels(), std::vector<Colour>(64, kMarker));
}

}  // namespace
