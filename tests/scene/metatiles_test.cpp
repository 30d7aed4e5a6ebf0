// Areas of a screen as metatiles: reading and placing one at every corner,
// sets made from the map (repeats, too many, several screens), the six
// arrays and the metamap with an area the set lacks.
#include <gtest/gtest.h>

#include "scene/metatiles.h"
#include "scene/scene.h"
#include "support/metatile_make.h"

namespace {

std::uint8_t Cell(const Scene& scene, int screen, int column, int row) {
  return scene.screens[static_cast<std::size_t>(screen)].names.getByte(static_cast<std::int16_t>(row * 32 + column));
}

// Every cell and attribute byte of a scene, to find what a change touched.
TEST(MetatileAreas, PlacingAtEachCornerSetsFourCellsAndOneQuadrant) {
  struct Case {
    const char* name;
    int ax, ay;
    int block, shift;  // the attribute byte and the quadrant's bits in it
  };
  const Case cases[] = {
      {"top left", 0, 0, 0, 0},
      {"top right", 15, 0, 7, 2},
      {"bottom left", 0, 14, 56, 0},  // the last row of blocks has only its top quadrants
      {"bottom right", 15, 14, 63, 2},
      {"a bottom quadrant of a block", 5, 3, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Resize(2, 1);
    // Every attribute bit set, so the quadrant's two bits must be cleared.
    for (int b = 0; b < 64; ++b) scene.screens[1].attributes.setAttByte(static_cast<std::int16_t>(b), 0xFF);
    const std::vector<std::uint8_t> before = ScreenTableBytes(scene);
    PutMetatile(scene, 1, c.ax, c.ay, MakeMetatile(0x11, 0x12, 0x21, 0x22, 2));
    EXPECT_EQ(Cell(scene, 1, 2 * c.ax, 2 * c.ay), 0x11);
    EXPECT_EQ(Cell(scene, 1, 2 * c.ax + 1, 2 * c.ay), 0x12);
    EXPECT_EQ(Cell(scene, 1, 2 * c.ax, 2 * c.ay + 1), 0x21);
    EXPECT_EQ(Cell(scene, 1, 2 * c.ax + 1, 2 * c.ay + 1), 0x22);
    const std::uint8_t expected = static_cast<std::uint8_t>((0xFF & ~(3 << c.shift)) | (2 << c.shift));
    EXPECT_EQ(scene.screens[1].attributes.getAttByte(static_cast<std::int16_t>(c.block)), expected);
    const std::vector<std::uint8_t> after = ScreenTableBytes(scene);
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_EQ(changed, 5) << "four cells and one attribute byte, of that screen only";
    EXPECT_TRUE(AreaOf(scene, 1, c.ax, c.ay).looksLike(MakeMetatile(0x11, 0x12, 0x21, 0x22, 2)));
  }
  Scene scene;
  const std::vector<std::uint8_t> before = ScreenTableBytes(scene);
  PutMetatile(scene, 0, 16, 0, MakeMetatile(1, 1, 1, 1, 1));
  PutMetatile(scene, 0, 0, 15, MakeMetatile(1, 1, 1, 1, 1));
  PutMetatile(scene, 1, 0, 0, MakeMetatile(1, 1, 1, 1, 1));
  EXPECT_EQ(ScreenTableBytes(scene), before) << "areas outside the map are left alone";
}

// A change of some cells changes the areas they lie in, whole.
TEST(MetatileAreas, CellsRoundOutToTheirAreas) {
  const struct {
    Rect cells, areas;
  } cases[] = {
      {{1, 1, 1, 1}, {0, 0, 2, 2}},
      {{4, 6, 2, 2}, {4, 6, 2, 2}},
      {{3, 5, 3, 2}, {2, 4, 4, 4}},
      {{31, 29, 1, 1}, {30, 28, 2, 2}},
      {{0, 0, 32, 30}, {0, 0, 32, 30}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const Rect got = AreaCells(c.cells);
    EXPECT_EQ(got, c.areas) << c.cells.x << "," << c.cells.y << " " << c.cells.w << "x" << c.cells.h;
  }
}

TEST(MetatilesFromMap, RepeatedAreasGiveOneMetatileEachInTheOrderTheyFirstAppear) {
  Scene scene;
  PutMetatile(scene, 0, 3, 0, MakeMetatile(1, 2, 3, 4, 1));
  PutMetatile(scene, 0, 9, 0, MakeMetatile(1, 2, 3, 4, 1));
  PutMetatile(scene, 0, 0, 1, MakeMetatile(1, 2, 3, 4, 2));  // the same tiles in another set is another area
  PutMetatile(scene, 0, 15, 14, MakeMetatile(9, 9, 9, 9, 0));
  const MetatilesFromMapResult made = MetatilesFromMap(scene);
  EXPECT_EQ(made.areas, 240);
  EXPECT_EQ(made.distinct, 4);
  ASSERT_TRUE(made.fits());
  const std::vector<Metatile> expected = {MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(1, 2, 3, 4, 1), MakeMetatile(1, 2, 3, 4, 2),
                                          MakeMetatile(9, 9, 9, 9, 0)};
  EXPECT_EQ(made.metatiles, expected);

  // Made again, a metatile that looked the same keeps its flags.
  const MetatilesFromMapResult again = MetatilesFromMap(scene, {MakeMetatile(1, 2, 3, 4, 2, 0x81), MakeMetatile(7, 7, 7, 7, 0, 4)});
  ASSERT_EQ(again.metatiles.size(), 4u);
  EXPECT_EQ(again.metatiles[2].properties, 0x81);
  EXPECT_EQ(again.metatiles[1].properties, 0);
}

TEST(MetatilesFromMap, MoreThanASetHoldsMakesNone) {
  // 257 different areas: area i gets tile i % 256 top left and, past 255, another set.
  Scene scene;
  scene.Resize(2, 1);
  for (int i = 0; i < 257; ++i) {
    PutMetatile(scene, i / 240, i % 240 % 16, i % 240 / 16, MakeMetatile(static_cast<std::uint8_t>(i), 0, 0, 0, i / 256));
  }
  const MetatilesFromMapResult made = MetatilesFromMap(scene);
  EXPECT_EQ(made.areas, 480);
  EXPECT_EQ(made.distinct, 257);
  EXPECT_FALSE(made.fits());
  EXPECT_TRUE(made.metatiles.empty());
  // One fewer fits exactly.
  PutMetatile(scene, 1, 0, 1, MakeMetatile(0, 0, 0, 0, 0));  // area 256 is area (0, 1) of screen 1
  EXPECT_EQ(MetatilesFromMap(scene).distinct, 256);
  EXPECT_TRUE(MetatilesFromMap(scene).fits());
}

TEST(MetatilesFromMap, ScreensAreTakenOneAfterAnother) {
  Scene scene;
  scene.Resize(2, 1);
  PutMetatile(scene, 1, 0, 0, MakeMetatile(5, 5, 5, 5, 3));
  PutMetatile(scene, 0, 15, 14, MakeMetatile(6, 6, 6, 6, 0));
  const MetatilesFromMapResult made = MetatilesFromMap(scene);
  EXPECT_EQ(made.areas, 480);
  const std::vector<Metatile> expected = {MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(6, 6, 6, 6, 0), MakeMetatile(5, 5, 5, 5, 3)};
  EXPECT_EQ(made.metatiles, expected) << "the last area of screen 0 comes before the first of screen 1";
}

TEST(MetatileExport, SixArraysOfTheSetsLength) {
  MetatileSet set;
  set.set = {MakeMetatile(1, 2, 3, 4, 1, 0x80), MakeMetatile(5, 6, 7, 8, 3, 0x01)};
  const std::vector<std::vector<std::uint8_t>> expected = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {1, 3}, {0x80, 0x01}};
  for (int a = 0; a < kMetatileArrays; ++a) EXPECT_EQ(MetatileArray(set, a), expected[static_cast<std::size_t>(a)]) << a;
}

TEST(MetatileExport, MetamapNumbersEveryAreaOrNamesTheOneNotInTheSet) {
  Scene scene;
  scene.Resize(2, 1);
  PutMetatile(scene, 0, 1, 0, MakeMetatile(1, 1, 1, 1, 1));
  PutMetatile(scene, 1, 15, 14, MakeMetatile(2, 2, 2, 2, 2));
  MetatileSet set;
  set.set = {MakeMetatile(2, 2, 2, 2, 2), MakeMetatile(0, 0, 0, 0, 0, 0x40), MakeMetatile(1, 1, 1, 1, 1)};
  std::string error;
  const auto map = MetamapBytes(scene, set, -1, &error);
  ASSERT_TRUE(map) << error;
  std::vector<std::uint8_t> expected(480, 1);
  expected[1] = 2;
  expected[479] = 0;
  EXPECT_EQ(*map, expected);
  const auto second = MetamapBytes(scene, set, 1, &error);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, std::vector<std::uint8_t>(expected.begin() + 240, expected.end()));

  PutMetatile(scene, 1, 3, 4, MakeMetatile(2, 2, 2, 2, 1));  // tiles of one metatile, the set of none
  EXPECT_FALSE(MetamapBytes(scene, set, -1, &error));
  EXPECT_EQ(error, "screen 1, area (3, 4): no metatile of the set has these tiles and this palette set");
  EXPECT_TRUE(MetamapBytes(scene, set, 0, &error)) << "screen 0 alone has none such";
}

}  // namespace
