// Flood fills: 4-connected cells of one tile on a screen or across the map,
// and 4-connected pixels of one value in a tile.
#include <gtest/gtest.h>

#include "scene/tile_cleanup.h"

namespace {

// A screen drawn as text, one letter a cell ('.' tile 0, 'a' tile 1, 'b' tile 2).
void Lay(Scene& scene, int screen, const std::vector<std::string>& rows) {
  auto bytes = scene.screens[static_cast<std::size_t>(screen)].names.bytes();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      bytes[r * 32 + c] = static_cast<std::uint8_t>(rows[r][c] == '.' ? 0 : rows[r][c] - 'a' + 1);
    }
  }
  scene.screens[static_cast<std::size_t>(screen)].names.setBytes(bytes);
}

int Count(const Scene& scene, int screen, std::uint8_t tile) {
  const auto& bytes = scene.screens[static_cast<std::size_t>(screen)].names.bytes();
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), tile));
}

TEST(FillCells, FillsTheRegionOfThePressedTile) {
  struct Case {
    const char* name;
    int column, row;
    int changed;
  };
  // A ring of 'a' around 'b' cells, in the top left corner.
  const Case cases[] = {
      {"enclosed: the two cells inside the ring", 1, 1, 2},
      {"the ring itself, which touches the edge", 0, 0, 10},
      {"everything outside the ring: the rest of the screen", 10, 10, 960 - 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    Lay(scene, 0, {"aaaa", "abba", "aaaa"});
    EXPECT_EQ(FillCells(scene, 0, c.column, c.row, 9, false), c.changed);
    EXPECT_EQ(Count(scene, 0, 9), c.changed);
    EXPECT_EQ(FillCells(scene, 0, c.column, c.row, 9, false), 0) << "filled already";
  }
}

TEST(FillCells, StaysInItsScreenOrCrossesTheMap) {
  Scene scene;
  scene.Resize(2, 2);
  EXPECT_EQ(FillCells(scene, 3, 0, 0, 5, false), 960) << "screen 3 alone";
  EXPECT_EQ(Count(scene, 2, 5), 0);
  EXPECT_EQ(FillCells(scene, 0, 31, 29, 7, true), 3 * 960) << "the three zero screens, across their edges";
  EXPECT_EQ(Count(scene, 1, 7), 960);
  EXPECT_EQ(Count(scene, 3, 5), 960) << "a region of another tile is a border";
}

TEST(FillTilePixels, FillsThePixelsOfOneValueThatTouch) {
  clsPatTable patterns;
  // A vertical line of value 1 at x = 3 splits tile 4 in two.
  for (int y = 0; y < 8; ++y) patterns.setPixelValue(4, 0, 3, static_cast<std::int16_t>(y), 1);
  EXPECT_EQ(FillTilePixels(patterns, 4, 0, 0, 2), 24) << "the left part, 3 x 8";
  EXPECT_EQ(patterns.getPixelValue(4, 0, 5, 5), 0) << "the right part is on the other side";
  EXPECT_EQ(FillTilePixels(patterns, 4, 3, 0, 3), 8) << "the line";
  EXPECT_EQ(patterns.getPixelValue(5, 0, 0, 0), 0) << "the next tile is untouched";
  EXPECT_EQ(FillTilePixels(patterns, 4, 3, 0, 3), 0);
}

}  // namespace
