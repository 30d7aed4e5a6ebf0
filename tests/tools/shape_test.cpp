// The shapes every drawing view lays down, pixels of a picture or cells
// and areas of the map alike: each point once, in runs along the rows.
#include <gtest/gtest.h>

#include "tools/shape_tool.h"

namespace {

TEST(ShapeSpans, EachShapeAsRunsOfItsRows) {
  const struct {
    const char* what;
    Shape shape;
    QPoint from, to;
    std::vector<UnitSpan> spans;
  } cases[] = {
      {"a rectangle's outline", Shape::Rectangle, {0, 0}, {3, 2}, {{0, 0, 3}, {1, 0, 0}, {1, 3, 3}, {2, 0, 3}}},
      {"the same from the other corner", Shape::Rectangle, {3, 2}, {0, 0}, {{0, 0, 3}, {1, 0, 0}, {1, 3, 3}, {2, 0, 3}}},
      {"an outline two wide is solid", Shape::Rectangle, {5, 1}, {6, 3}, {{1, 5, 6}, {2, 5, 6}, {3, 5, 6}}},
      {"a filled rectangle", Shape::FilledRectangle, {1, 1}, {2, 2}, {{1, 1, 2}, {2, 1, 2}}},
      {"a shallow line", Shape::Line, {0, 0}, {5, 2}, {{0, 0, 1}, {1, 2, 3}, {2, 4, 5}}},
      {"the same line drawn back", Shape::Line, {5, 2}, {0, 0}, {{2, 4, 5}, {1, 2, 3}, {0, 0, 1}}},
      {"a steep line", Shape::Line, {0, 0}, {1, 3}, {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 1, 1}}},
      {"one point", Shape::Line, {4, 4}, {4, 4}, {{4, 4, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShapeSpans(c.shape, c.from, c.to), c.spans);
    // The same points the pictures take one by one.
    std::size_t points = 0;
    for (const UnitSpan& s : c.spans) points += static_cast<std::size_t>(s.x1 - s.x0 + 1);
    EXPECT_EQ(ShapePixels(c.shape, {c.from.x(), c.from.y()}, {c.to.x(), c.to.y()}).size(), points);
  }
}

}  // namespace
