// Cleaning up the pattern table of a scene with metatiles: each clean-up
// renumbers the set's tiles as it does the cells', so every metatile shows
// the same pixels, and a tile only metatiles use is no unused tile.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "scene/metatiles.h"
#include "scene/tile_cleanup.h"

namespace {

using Tiles = std::array<std::uint8_t, 4>;

void Draw(Scene& scene, int tile, int x, int value) {
  scene.patterns.setPixelValue(static_cast<std::int16_t>(tile & 15), static_cast<std::int16_t>(tile / 16),
                               static_cast<std::int16_t>(x), 0, static_cast<std::int16_t>(value));
}

TilePattern PatternOf(const Scene& scene, int tile) {
  TilePattern pattern{};
  const auto chr = scene.patterns.chrBytes();
  std::copy_n(chr.begin() + 16 * tile, 16, pattern.begin());
  return pattern;
}

// What each metatile of the set looks like: its four tiles' pixels.
std::vector<std::array<TilePattern, 4>> Looks(const Scene& scene) {
  std::vector<std::array<TilePattern, 4>> looks;
  for (const Metatile& m : scene.metatiles.set) {
    looks.push_back({PatternOf(scene, m.tiles[0]), PatternOf(scene, m.tiles[1]), PatternOf(scene, m.tiles[2]),
                     PatternOf(scene, m.tiles[3])});
  }
  return looks;
}

// Two screens. Tiles 3 and 9 look the same, and 5 and 7; 1, 12 and 60 are
// each one of a kind. The cells use 9 (screen 0), 5 and 1 (screen 1); 7, 12,
// 60 and 3 only metatiles use.
Scene Fixture() {
  Scene scene;
  scene.Resize(2, 1);
  for (int t : {3, 9}) Draw(scene, t, 2, 1);
  for (int t : {5, 7}) Draw(scene, t, 6, 3);
  Draw(scene, 1, 1, 1);
  Draw(scene, 12, 0, 2);
  Draw(scene, 60, 3, 2);
  scene.screens[0].names.setByte(0, 9);
  scene.screens[1].names.setByte(0, 5);
  scene.screens[1].names.setByte(1, 1);
  Metatile a, b;
  a.tiles = {7, 12, 0, 9};
  a.palette = 1;
  b.tiles = {60, 3, 1, 12};
  b.palette = 2;
  b.properties = 0x41;
  scene.metatiles.set = {a, b};
  return scene;
}

TEST(MetatileCleanup, TheSetFollowsItsTilesAndLooksTheSame) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> cleanUp;
    Tiles first, second;  // the set's tiles after it
  };
  const Case cases[] = {
      // 9 into 3 and 7 into 5.
      {"remove duplicates", [](Scene& s) { RemoveDuplicateTiles(s); }, {5, 12, 0, 3}, {60, 3, 1, 12}},
      // 7, 12 and 60 would be cleared were they unused.
      {"remove unused", [](Scene& s) { RemoveUnusedTiles(s); }, {7, 12, 0, 9}, {60, 3, 1, 12}},
      // The map's 0, 9, 5, 1, then the set's own 7, 12, 60, 3.
      {"pack", [](Scene& s) { PackTiles(s); }, {4, 5, 0, 1}, {6, 7, 3, 5}},
      // As the command line runs them: 0, 3, 5, 1 on the map, then 12 and 60.
      {"all three",
       [](Scene& s) {
         RemoveDuplicateTiles(s);
         RemoveUnusedTiles(s);
         PackTiles(s);
       },
       {2, 4, 0, 1},
       {5, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene = Fixture();
    const auto looks = Looks(scene);
    c.cleanUp(scene);
    ASSERT_EQ(scene.metatiles.size(), 2);
    EXPECT_EQ(scene.metatiles.set[0].tiles, c.first);
    EXPECT_EQ(scene.metatiles.set[1].tiles, c.second);
    EXPECT_EQ(Looks(scene), looks);
    EXPECT_EQ(scene.metatiles.set[0].palette, 1) << "only tile numbers change";
    EXPECT_EQ(scene.metatiles.set[1].palette, 2);
    EXPECT_EQ(scene.metatiles.set[1].properties, 0x41);
  }
}

TEST(MetatileCleanup, TilesOnlyMetatilesUseAreUsed) {
  Scene scene = Fixture();
  const CleanupResult unused = RemoveUnusedTiles(scene);
  EXPECT_EQ(unused.removed, 0);
  EXPECT_FALSE(unused.changed);

  const CleanupResult packed = PackTiles(scene);
  EXPECT_EQ(packed.kept, 8) << "four tiles of the map and four only the set uses";
  EXPECT_FALSE(PackTiles(scene).changed) << "packed once is packed";

  // With the set gone, the same tiles are unused.
  Scene bare = Fixture();
  bare.metatiles.set.clear();
  EXPECT_EQ(RemoveUnusedTiles(bare).removed, 4) << "7, 12, 60 and 3";
}

TEST(MetatileCleanup, ABlankTileAMetatileUsesIsMergedIntoTileZero) {
  Scene scene = Fixture();
  scene.metatiles.set[0].tiles[2] = 200;  // blank, and no cell uses it
  const auto looks = Looks(scene);
  RemoveDuplicateTiles(scene);
  EXPECT_EQ(scene.metatiles.set[0].tiles[2], 0);
  EXPECT_EQ(Looks(scene), looks);
}

}  // namespace
