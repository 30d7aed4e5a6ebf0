// RenderPatternTable: the 256 tiles as one 128 x 128 image in four given colours.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/render.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

constexpr Colour kMarker = 0x00ABCDEF;
constexpr Colour kColours[4] = {0x000011, 0x002200, 0x330000, 0x444444};

// A canvas larger than the image, so any pixel drawn outside the square shows.
Canvas MarkedCanvas() { return Canvas(150, 140, kMarker); }

void ExpectOutsideUntouched(const Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (x >= 128 || y >= 128) {
        ASSERT_EQ(canvas.GetPixel(x, y), kMarker) << x << "," << y;
      }
    }
  }
}

TEST(RenderPatternTable, EmptyTableIsAllColourZero) {
  auto table = std::make_unique<clsPatTable>();
  Canvas canvas = MarkedCanvas();
  RenderPatternTable(*table, {kColours[0], kColours[1], kColours[2], kColours[3]}, canvas);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) ASSERT_EQ(canvas.GetPixel(x, y), kColours[0]) << x << "," << y;
  }
  ExpectOutsideUntouched(canvas);
  EXPECT_EQ(canvas.refreshCount(), 1);
}

TEST(RenderPatternTable, OnePixelOfTile17) {
  auto table = std::make_unique<clsPatTable>();
  table->setPixelValue(1, 1, 7, 3, 3);
  Canvas canvas = MarkedCanvas();
  RenderPatternTable(*table, {kColours[0], kColours[1], kColours[2], kColours[3]}, canvas);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      ASSERT_EQ(canvas.GetPixel(x, y), (x == 15 && y == 11) ? kColours[3] : kColours[0]) << x << "," << y;
    }
  }
}

TEST(RenderPatternTable, EveryTileAtItsPlaceInItsColours) {
  TempDir dir;
  const auto chr = RandomBytes(kPatternTableBytes, 61);
  auto table = std::make_unique<clsPatTable>();
  LoadBytes(*table, dir, "tiles.chr", chr);

  Canvas canvas = MarkedCanvas();
  // Drawn once in other colours first: the second draw must repaint every pixel.
  RenderPatternTable(*table, {1, 1, 1, 1}, canvas);
  canvas.resetRefreshCount();
  RenderPatternTable(*table, {kColours[0], kColours[1], kColours[2], kColours[3]}, canvas);

  for (int t = 0; t < 256; ++t) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(canvas.GetPixel(8 * (t % 16) + x, 8 * (t / 16) + y), kColours[ChrPixel(chr, t, x, y)])
            << "tile " << t << " pixel " << x << "," << y;
      }
    }
  }
  ExpectOutsideUntouched(canvas);
  EXPECT_EQ(canvas.refreshCount(), 1);
  EXPECT_EQ(EncodeChr(*table), chr) << "drawing changes no table";
}

TEST(RenderPatternTable, SmallCanvasShowsTheTopLeftPart) {
  auto table = std::make_unique<clsPatTable>();
  table->setPixelValue(0, 0, 2, 1, 2);
  Canvas canvas(8, 8, kMarker);
  RenderPatternTable(*table, {kColours[0], kColours[1], kColours[2], kColours[3]}, canvas);
  EXPECT_EQ(canvas.GetPixel(2, 1), kColours[2]);
  EXPECT_EQ(canvas.GetPixel(7, 7), kColours[0]);
}

}  // namespace
