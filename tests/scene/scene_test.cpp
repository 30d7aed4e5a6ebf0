// The scene as a value: its map of screens, each table's binding and bytes.
#include <gtest/gtest.h>

#include "scene/scene.h"

namespace {

TEST(Scene, StartsAsOneScreenOfZeroTablesWithoutFiles) {
  const Scene scene;
  EXPECT_EQ(scene.screenCount(), 1);
  EXPECT_TRUE(scene.binding(TableKind::NameTable, 0).path.empty());
  EXPECT_EQ(TableBytes(scene, TableKind::PatternTable, 0), std::vector<std::uint8_t>(4096, 0));
}

TEST(Scene, ResizingKeepsEveryScreenAtItsPlaceInTheMap) {
  Scene scene;
  scene.Resize(3, 2);
  ASSERT_EQ(scene.screenCount(), 6);
  // Screen (x, y) marked with 10 * y + x in its first cell, and a file for (2, 1).
  for (int y = 0; y < 2; ++y) {
    // Screens are stored row by row, so (x, y) is at y * width + x. The mark depends on the place
    // in the map, not on the index, and so can be followed when the width changes.
    for (int x = 0; x < 3; ++x) scene.screens[static_cast<std::size_t>(y * 3 + x)].names.setByte(0, static_cast<std::uint8_t>(10 * y + x));
  }
  scene.screens[5].namesFile.path = "right.nat";
  // Widening from 3 to 4 moves screen (2, 1) from index 5 to index 6. Merely lengthening the list
  // would leave it at 5, which is now (1, 1).
  scene.Resize(4, 3);
  ASSERT_EQ(scene.screenCount(), 12);
  EXPECT_EQ(scene.screens[1 * 4 + 2].names.getByte(0), 12);
  EXPECT_EQ(scene.screens[1 * 4 + 2].namesFile.path, "right.nat");
  EXPECT_EQ(scene.screens[0 * 4 + 1].names.getByte(0), 1);
  EXPECT_EQ(scene.screens[2 * 4 + 3].names.getByte(0), 0) << "a new screen is empty";
  // Shrinking drops the columns to the right and the rows below; (1, 0) keeps its mark of 1.
  scene.Resize(2, 1);
  ASSERT_EQ(scene.screenCount(), 2);
  EXPECT_EQ(scene.screens[1].names.getByte(0), 1);
}

TEST(Scene, MapSidesStayFromOneToSixteen) {
  struct Case {
    int w, h, wantW, wantH;
  };
  // Each side is limited on its own: 0 and -3 become 1, 17 and 40 become 16, and 5 and 16 stay as
  // they are.
  for (const Case c : {Case{0, 5, 1, 5}, Case{17, 16, 16, 16}, Case{-3, 40, 1, 16}}) {
    Scene scene;
    scene.Resize(c.w, c.h);
    EXPECT_EQ(scene.width, c.wantW);
    EXPECT_EQ(scene.height, c.wantH);
    EXPECT_EQ(scene.screenCount(), c.wantW * c.wantH);
  }
}

TEST(Scene, SharedTablesHaveOneBindingWhateverTheScreen) {
  Scene scene;
  scene.Resize(2, 2);
  // The binding is a reference that can be written through. For a shared table the screen number
  // makes no difference, so a path set through screen 3 is read back through screen 0.
  scene.binding(TableKind::Palette, 3).path = "colours.pal";
  EXPECT_EQ(scene.binding(TableKind::Palette, 0).path, "colours.pal");
  // Attribute tables belong to one screen each, so the path given to screen 3 must not appear on
  // screen 0.
  scene.binding(TableKind::AttributeTable, 3).path = "three.att";
  EXPECT_TRUE(scene.binding(TableKind::AttributeTable, 0).path.empty());
  EXPECT_FALSE(IsPerScreen(TableKind::SpritePatternTable));
  EXPECT_STREQ(TableCaption(TableKind::AttributeTable), "Attribute Table");
}

TEST(Scene, TableBytesAreTheFilesBytesAndShortInputIsZeroFilled) {
  Scene scene;
  // One whole tile of 16 bytes and the first byte of the next. Bytes 0 and 8 are the low and high
  // bit planes of the same row, so 0x80 in both gives the leftmost pixel 1 + 2 = 3. Byte 16 sets
  // only the low plane of tile 1, so its pixels in that row are 1.
  const std::uint8_t chr[17] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0xFF};
  SetTableBytes(scene, TableKind::PatternTable, 0, chr, sizeof chr);
  EXPECT_EQ(scene.patterns.getPixelValue(0, 0, 0, 0), 3);
  EXPECT_EQ(scene.patterns.getPixelValue(1, 0, 7, 0), 1) << "byte 16 is tile 1's first row";
  const auto bytes = TableBytes(scene, TableKind::PatternTable, 0);
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 17), std::vector<std::uint8_t>(chr, chr + 17));
  // The first byte past the input: the rest of the table reads as zero, and the full 4096 bytes
  // come back.
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(TableBytes(scene, TableKind::SpritePatternTable, 0), std::vector<std::uint8_t>(4096, 0))
      << "the sprite table is apart";
}

}  // namespace
