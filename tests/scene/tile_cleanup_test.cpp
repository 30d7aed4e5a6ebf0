// Cleaning up the pattern table on a two-screen map: what each clean-up
// changes, and that every screen looks exactly as before.
#include <gtest/gtest.h>

#include "render/render.h"
#include "scene/tile_cleanup.h"

namespace {

// One pixel (x, 0) of the tile set to value: tiles drawn alike look the same.
void Draw(Scene& scene, int tile, int x, int value) {
  scene.patterns.setPixelValue(static_cast<std::int16_t>(tile & 15), static_cast<std::int16_t>(tile / 16),
                               static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(value));
}

void Place(Scene& scene, int screen, int cell, int tile) {
  scene.screens[static_cast<std::size_t>(screen)].names.setByte(static_cast<std::int16_t>(cell),
                                                                 static_cast<std::uint8_t>(tile));
}

// Two screens. Tiles 3, 9 and 40 look the same; 5 and 7 look the same; 12
// has pixels but no cell uses it; 20 is blank and used; the rest blank.
Scene Fixture() {
  Scene scene;
  scene.Resize(2, 1);
  for (int t : {3, 9, 40}) Draw(scene, t, 2, 1);
  for (int t : {5, 7}) Draw(scene, t, 6, 3);
  Draw(scene, 12, 0, 2);
  Draw(scene, 1, 1, 1);
  scene.palette.setPalette(1, 0x16);
  scene.palette.setPalette(2, 0x2A);
  scene.palette.setPalette(3, 0x30);
  Place(scene, 0, 0, 9);
  Place(scene, 0, 1, 40);
  Place(scene, 0, 2, 7);
  Place(scene, 1, 0, 3);
  Place(scene, 1, 5, 5);
  Place(scene, 1, 6, 20);
  Place(scene, 1, 7, 1);
  return scene;
}

std::vector<Colour> Picture(const Scene& scene, int screen) {
  Canvas canvas(256, 240);
  const SceneScreen& s = scene.screens[static_cast<std::size_t>(screen)];
  MasterColours master = BuiltInMasterColours();
  RenderScreen({s.names, s.attributes, scene.patterns, scene.palette}, ColourLook{&master, false}, canvas, NesView{});
  return canvas.pixels();
}

int Cell(const Scene& scene, int screen, int cell) {
  return scene.screens[static_cast<std::size_t>(screen)].names.getByte(static_cast<std::int16_t>(cell));
}

bool IsBlank(const Scene& scene, int tile) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (scene.patterns.getPixelValue(static_cast<std::int16_t>(tile & 15), static_cast<std::int16_t>(tile / 16),
                                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) != 0) {
        return false;
      }
    }
  }
  return true;
}

class CleanupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Fixture();
    before = {Picture(scene, 0), Picture(scene, 1)};
  }
  void ExpectScreensAsBefore() {
    EXPECT_EQ(Picture(scene, 0), before[0]);
    EXPECT_EQ(Picture(scene, 1), before[1]);
  }
  Scene scene;
  std::array<std::vector<Colour>, 2> before;
};

TEST_F(CleanupTest, DuplicatesMergeIntoTheLowestAndLeaveBlankTiles) {
  const CleanupResult r = RemoveDuplicateTiles(scene);
  // 9 and 40 into 3, 7 into 5, and the used blank 20 into blank 0.
  EXPECT_EQ(r.removed, 4);
  EXPECT_EQ(r.kept, 3);
  EXPECT_EQ(Cell(scene, 0, 0), 3);
  EXPECT_EQ(Cell(scene, 0, 1), 3);
  EXPECT_EQ(Cell(scene, 0, 2), 5);
  EXPECT_EQ(Cell(scene, 1, 6), 0);
  for (int t : {9, 40, 7}) EXPECT_TRUE(IsBlank(scene, t)) << t;
  EXPECT_FALSE(IsBlank(scene, 12)) << "unused but one of a kind";
  ExpectScreensAsBefore();
  EXPECT_EQ(RemoveDuplicateTiles(scene).removed, 0) << "nothing is left to merge";
}

TEST_F(CleanupTest, UnusedTilesAreClearedButNeverTileZero) {
  const CleanupResult r = RemoveUnusedTiles(scene);
  EXPECT_EQ(r.removed, 1) << "tile 12; the blank unused tiles need no clearing";
  EXPECT_TRUE(IsBlank(scene, 12));
  EXPECT_FALSE(IsBlank(scene, 5));
  ExpectScreensAsBefore();
  EXPECT_EQ(RemoveUnusedTiles(scene).removed, 0);

  Scene unusedZero = Fixture();
  for (SceneScreen& s : unusedZero.screens) {
    auto bytes = s.names.bytes();
    for (auto& b : bytes) b = b == 0 ? 1 : b;
    s.names.setBytes(bytes);
  }
  Draw(unusedZero, 0, 4, 2);
  RemoveUnusedTiles(unusedZero);
  EXPECT_FALSE(IsBlank(unusedZero, 0)) << "tile 0 stays even when no cell uses it";
}

TEST_F(CleanupTest, PackingNumbersTheUsedTilesInTheOrderTheMapUsesThem) {
  const CleanupResult r = PackTiles(scene);
  // Used: 0 (every empty cell), then 9, 40, 7 on screen 0, then 3, 5, 20, 1 on screen 1.
  EXPECT_EQ(r.kept, 8);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(Cell(scene, 0, 0), 1);
  EXPECT_EQ(Cell(scene, 0, 1), 2);
  EXPECT_EQ(Cell(scene, 0, 2), 3);
  EXPECT_EQ(Cell(scene, 1, 0), 4);
  EXPECT_EQ(Cell(scene, 1, 7), 7);
  EXPECT_EQ(Cell(scene, 0, 100), 0) << "tile 0 stays tile 0";
  EXPECT_FALSE(IsBlank(scene, 8)) << "the unused tile with pixels comes next";
  for (int t = 9; t < 256; ++t) EXPECT_TRUE(IsBlank(scene, t)) << t;
  ExpectScreensAsBefore();
  EXPECT_FALSE(PackTiles(scene).changed) << "packed once is packed";
}

// 8 x 16 sprites draw an even tile and the next from the background table,
// paired by number: every clean-up counts those tiles as used and leaves them
// where they are. Here the sprites take 12 (unused by the cells) with 13, and
// 40 (a duplicate of 3 that a cell shows) with 41; a sprite of odd tile 7
// draws from the sprite table and holds nothing back.
class TallSpriteCleanupTest : public CleanupTest {
 protected:
  void SetUp() override {
    CleanupTest::SetUp();
    Draw(scene, 13, 5, 2);
    scene.sprites.tall = true;
    Metasprite hero{"Hero", {}};
    for (int tile : {12, 40, 7}) {
      Sprite sprite;
      sprite.tile = static_cast<std::uint8_t>(tile);
      hero.sprites.push_back(sprite);
    }
    scene.sprites.metasprites.push_back(hero);
    spriteTiles = SpritePatterns();
  }
  std::vector<TilePattern> SpritePatterns() const {
    std::vector<TilePattern> patterns;
    const auto chr = scene.patterns.chrBytes();
    for (int tile : {12, 13, 40, 41}) {
      TilePattern pattern{};
      std::copy_n(chr.begin() + 16 * tile, 16, pattern.begin());
      patterns.push_back(pattern);
    }
    return patterns;
  }
  std::vector<TilePattern> spriteTiles;
};

TEST_F(TallSpriteCleanupTest, TheirTilesAreUsedAndStayInTheirPlaces) {
  EXPECT_EQ(RemoveUnusedTiles(scene).removed, 0) << "12 is used by a sprite now";
  EXPECT_FALSE(IsBlank(scene, 12));

  const CleanupResult merged = RemoveDuplicateTiles(scene);
  EXPECT_EQ(merged.removed, 3) << "9 into 3, 7 into 5, blank 20 into 0; 40 stays";
  EXPECT_EQ(Cell(scene, 0, 1), 40);
  EXPECT_EQ(Cell(scene, 0, 0), 3);
  EXPECT_EQ(SpritePatterns(), spriteTiles);
  ExpectScreensAsBefore();

  scene = Fixture();
  SetUp();
  const CleanupResult packed = PackTiles(scene);
  // The cells' 0, 9, 7, 3, 5, 20, 1 go to 0..6 round the sprites' 12, 13, 40, 41.
  EXPECT_EQ(packed.kept, 11);
  EXPECT_EQ(Cell(scene, 0, 0), 1);
  EXPECT_EQ(Cell(scene, 0, 1), 40);
  EXPECT_EQ(Cell(scene, 0, 2), 2) << "the odd sprite tile 7 is the sprite table's, so this 7 moves";
  EXPECT_EQ(Cell(scene, 1, 7), 6);
  EXPECT_EQ(SpritePatterns(), spriteTiles);
  ExpectScreensAsBefore();
  EXPECT_FALSE(PackTiles(scene).changed);
}

TEST_F(TallSpriteCleanupTest, EightByEightSpritesHoldNoBackgroundTileBack) {
  scene.sprites.tall = false;
  EXPECT_EQ(RemoveDuplicateTiles(scene).removed, 4);
  EXPECT_EQ(Cell(scene, 0, 1), 3) << "40 merges into 3 as without sprites";
}

}  // namespace
