// Sprites composed over the background as the PPU does it, against pixels
// worked out by hand from a small scene made here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/nes_colours.h"
#include "render/render.h"
#include "render/sprite_render.h"
#include "scene/scene.h"

namespace {

// Master colour indices of the scene's palette.
constexpr int kBackdrop = 0x0F;  // entry 0
constexpr int kBgOpaque = 0x30;  // background set 0, value 1
constexpr int kRed = 0x16;       // set 4, value 1
constexpr int kGreen = 0x2A;     // set 4, value 2
constexpr int kBlue = 0x12;      // set 4, value 3
constexpr int kOrange = 0x27;    // set 5, value 1
constexpr Colour kUntouched = 0x00ABCDEF;

void SetTile(clsPatTable& t, int tile, int (*value)(int x, int y)) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      t.setPixelValue(static_cast<std::int16_t>(tile & 15), static_cast<std::int16_t>(tile / 16),
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(value(x, y)));
    }
  }
}

// Background: every cell tile 0, opaque in its left four columns only.
// Sprite tiles: 1 is value 1 but for a transparent (0, 0) and a value-2
// (7, 0); 2 is all value 3; 3 all value 2. Background tile 1 is all 2.
Scene MakeScene() {
  Scene scene;
  SetTile(scene.patterns, 0, [](int x, int) { return x < 4 ? 1 : 0; });
  SetTile(scene.patterns, 1, [](int, int) { return 2; });
  SetTile(scene.spritePatterns, 1, [](int x, int y) { return y == 0 && x == 0 ? 0 : (y == 0 && x == 7 ? 2 : 1); });
  SetTile(scene.spritePatterns, 2, [](int, int) { return 3; });
  SetTile(scene.spritePatterns, 3, [](int, int) { return 2; });
  const std::pair<int, int> entries[] = {{0, kBackdrop}, {1, kBgOpaque}, {17, kRed}, {18, kGreen}, {19, kBlue},
                                         {21, kOrange}, {22, 0x01}, {23, 0x02}};
  for (const auto& [entry, value] : entries) {
    scene.palette.setPalette(static_cast<std::int16_t>(entry), static_cast<std::uint8_t>(value));
  }
  return scene;
}

Sprite At(int x, int y, int tile, int palette = 4) {
  Sprite s;
  s.x = x;
  s.y = y;
  s.tile = static_cast<std::uint8_t>(tile);
  s.palette = palette;
  return s;
}
Sprite Behind(Sprite s) { s.behind = true; return s; }
Sprite HFlip(Sprite s) { s.hflip = true; return s; }
Sprite VFlip(Sprite s) { s.vflip = true; return s; }

struct Probe {
  int x, y;
  int master;  // the master colour index the pixel must show
};

struct Case {
  const char* name;
  std::vector<Sprite> sprites;  // offsets from an origin at (0, 0)
  bool tall;
  std::vector<Probe> probes;
};

class SpriteCompositionTest : public ::testing::TestWithParam<Case> {};

TEST_P(SpriteCompositionTest, ShowsTheWorkedOutPixels) {
  const Case& c = GetParam();
  Scene scene = MakeScene();
  Metasprite m{"Test", c.sprites};
  const ColourLook look;
  Canvas canvas(256, 240);
  const SceneScreen& s = scene.screens[0];
  const ScreenTables bg{s.names, s.attributes, scene.patterns, scene.palette};
  RenderScreen(bg, look, canvas, NesView{});
  ComposeSprites(m, c.tall, 0, 0, {scene.patterns, scene.spritePatterns, scene.palette}, OpaqueBackground(bg), look,
                 SpriteOptions{}, canvas);
  for (const Probe& p : c.probes) {
    EXPECT_EQ(canvas.GetPixel(p.x, p.y), look.Of(static_cast<std::uint8_t>(p.master)))
        << c.name << ": pixel (" << p.x << ", " << p.y << ")";
  }
}

std::vector<Sprite> Row(int count, int y, int tile) {
  std::vector<Sprite> row;
  for (int i = 0; i < count; ++i) row.push_back(At(16 * i, y, tile));
  return row;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteCompositionTest,
    ::testing::Values(
        Case{"colour 0 is transparent", {At(16, 16, 1)}, false,
             {{16, 16, kBgOpaque}, {17, 16, kRed}, {23, 16, kGreen}, {20, 20, kRed}}},
        Case{"colour 0 over the backdrop", {At(20, 16, 1)}, false, {{20, 16, kBackdrop}, {21, 16, kRed}}},
        Case{"behind: over background colour 0 it shows", {Behind(At(20, 16, 1))}, false,
             {{21, 17, kRed}, {23, 17, kRed}, {27, 17, kBgOpaque}}},
        Case{"behind: over an opaque background pixel it hides", {Behind(At(16, 16, 1))}, false,
             {{17, 17, kBgOpaque}, {19, 17, kBgOpaque}, {20, 17, kRed}}},
        Case{"earlier sprites cover later ones", {At(16, 16, 1), At(16, 16, 2)}, false,
             {{17, 17, kRed}, {16, 16, kBlue}}},
        Case{"a later sprite shows through an earlier one's colour 0", {At(16, 16, 1, 5), At(12, 16, 2)}, false,
             {{16, 16, kBlue}, {17, 16, kOrange}, {12, 16, kBlue}}},
        // The PPU's own rule: the earlier sprite wins the pixel, then its
        // priority lets the background through, over the later front sprite.
        Case{"an earlier behind sprite hides a later front one under the background",
             {Behind(At(16, 16, 1)), At(16, 16, 2)}, false,
             {{17, 17, kBgOpaque}, {21, 17, kRed}, {16, 16, kBlue}}},
        Case{"horizontal flip, 8 x 8", {HFlip(At(16, 16, 1))}, false,
             {{16, 16, kGreen}, {23, 16, kBackdrop}, {22, 16, kRed}}},
        Case{"vertical flip, 8 x 8", {VFlip(At(16, 16, 1))}, false,
             {{16, 23, kBgOpaque}, {23, 23, kGreen}, {23, 16, kRed}}},
        Case{"8 x 16: an odd tile takes the sprite table's pair", {At(16, 16, 3)}, true,
             {{20, 17, kBlue}, {20, 23, kBlue}, {20, 24, kGreen}, {20, 31, kGreen}, {20, 32, kBackdrop}}},
        Case{"8 x 16 vertical flip swaps the two tiles", {VFlip(At(16, 16, 3))}, true,
             {{20, 17, kGreen}, {20, 23, kGreen}, {20, 24, kBlue}, {20, 31, kBlue}}},
        Case{"8 x 16: an even tile takes the background table's pair", {At(16, 16, 0)}, true,
             {{16, 16, kRed}, {20, 16, kBackdrop}, {20, 24, kGreen}}},
        Case{"8 x 16 horizontal flip", {HFlip(At(16, 16, 0))}, true, {{16, 16, kBgOpaque}, {23, 16, kRed}, {20, 16, kRed}}},
        Case{"clipped at the left and top", {At(-4, -4, 2)}, false, {{0, 0, kBlue}, {3, 3, kBlue}, {4, 4, kBackdrop}}},
        Case{"clipped at the right and bottom", {At(252, 236, 2)}, false,
             {{252, 236, kBlue}, {255, 239, kBlue}, {251, 239, kBgOpaque}}},
        Case{"the ninth sprite of a scanline is not drawn on it", Row(9, 100, 2), false,
             {{0, 100, kBlue}, {7 * 16 + 4, 107, kBlue}, {8 * 16 + 4, 100, kBackdrop}, {8 * 16 + 4, 107, kBackdrop}}},
        Case{"the ninth sprite shows on the rows it doesn't share",
             [] {
               std::vector<Sprite> r = Row(8, 100, 2);
               r.push_back(At(8 * 16, 104, 2));
               return r;
             }(),
             false, {{8 * 16 + 4, 103, kBackdrop}, {8 * 16 + 4, 104, kBackdrop}, {8 * 16 + 4, 107, kBackdrop},
                     {8 * 16 + 4, 108, kBlue}, {8 * 16 + 4, 111, kBlue}}},
        Case{"only the first eight in OAM order count, wherever they are",
             [] {
               std::vector<Sprite> r = {At(200, 100, 2)};
               for (const Sprite& s : Row(8, 100, 2)) r.push_back(s);
               return r;
             }(),
             false, {{204, 100, kBlue}, {6 * 16 + 4, 100, kBlue}, {7 * 16 + 4, 100, kBackdrop}}}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(SpriteComposition, NothingOutsideTheScreenIsWritten) {
  Scene scene = MakeScene();
  // The screen lies at (4, 4) of a larger canvas; sprites past its edges
  // must leave the frame around it alone.
  Canvas canvas(264, 248, kUntouched);
  canvas.setBackColor(kUntouched);
  Metasprite m{"Edges", {At(-6, -6, 3), At(250, 236, 3), At(100, 237, 3)}};
  const ColourLook look;
  ComposeSprites(m, true, 0, 0, {scene.patterns, scene.spritePatterns, scene.palette}, nullptr, look, SpriteOptions{},
                 canvas, 4, 4);
  for (int y = 0; y < 248; ++y) {
    for (int x = 0; x < 264; ++x) {
      const bool onScreen = x >= 4 && x < 260 && y >= 4 && y < 244;
      if (!onScreen) {
        ASSERT_EQ(canvas.GetPixel(x, y), kUntouched) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(canvas.GetPixel(4, 4), look.Of(kBlue));
  EXPECT_EQ(canvas.GetPixel(4 + 255, 4 + 239), look.Of(kBlue));
}

TEST(SpriteComposition, StagePositionMovesTheOrigin) {
  Scene scene = MakeScene();
  Metasprite m{"Hero", {At(-8, -16, 2)}};
  const ColourLook look;
  Canvas canvas(256, 240, kUntouched);
  canvas.setBackColor(kUntouched);
  ComposeSprites(m, false, 120, 112, {scene.patterns, scene.spritePatterns, scene.palette}, nullptr, look,
                 SpriteOptions{}, canvas);
  EXPECT_EQ(canvas.GetPixel(112, 96), look.Of(kBlue));
  EXPECT_EQ(canvas.GetPixel(119, 103), look.Of(kBlue));
  EXPECT_EQ(canvas.GetPixel(120, 103), kUntouched);
  EXPECT_EQ(canvas.GetPixel(112, 104), kUntouched);
  EXPECT_EQ(MetaspriteBounds(m, false, 120, 112), (PixelRect{112, 96, 8, 8}));
}

TEST(SpriteComposition, OptionsHideSpritesAndTheLeftEightPixels) {
  Scene scene = MakeScene();
  Metasprite m{"Left", {At(4, 50, 2)}};
  const ColourLook look;
  const SpriteTables tables{scene.patterns, scene.spritePatterns, scene.palette};
  Canvas canvas(256, 240, kUntouched);
  canvas.setBackColor(kUntouched);
  SpriteOptions noLeft;
  noLeft.showLeft8 = false;
  ComposeSprites(m, false, 0, 0, tables, nullptr, look, noLeft, canvas);
  EXPECT_EQ(canvas.GetPixel(7, 50), kUntouched);
  EXPECT_EQ(canvas.GetPixel(8, 50), look.Of(kBlue));
  Canvas hidden(256, 240, kUntouched);
  hidden.setBackColor(kUntouched);
  SpriteOptions none;
  none.showSprites = false;
  ComposeSprites(m, false, 0, 0, tables, nullptr, look, none, hidden);
  EXPECT_EQ(hidden.GetPixel(8, 50), kUntouched);
}

TEST(SpriteComposition, CrowdedRowsAreFoundAndMarked) {
  Scene scene = MakeScene();
  std::vector<Sprite> sprites = Row(8, 120, 2);
  sprites.push_back(At(200, 115, 2));  // rows 115-122: shares 120-122 with the eight
  Metasprite m{"Crowd", sprites};
  EXPECT_EQ(CrowdedRows(m, false, 0, 0), (std::vector<int>{120, 121, 122}));
  EXPECT_EQ(CrowdedRows(m, true, 0, 0), (std::vector<int>{120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130}));
  // A sprite wholly off the screen is hidden: it crowds no row.
  Metasprite off{"Off", Row(8, 120, 2)};
  off.sprites.push_back(At(-20, 120, 2));
  EXPECT_TRUE(CrowdedRows(off, false, 0, 0).empty());

  const ColourLook look;
  Canvas canvas(256, 240, kUntouched);
  canvas.setBackColor(kUntouched);
  SpriteOptions marks;
  marks.markCrowdedRows = true;
  marks.showSprites = false;
  ComposeSprites(m, false, 0, 0, {scene.patterns, scene.spritePatterns, scene.palette}, nullptr, look, marks, canvas);
  EXPECT_EQ(canvas.GetPixel(0, 119), kUntouched);
  EXPECT_EQ(canvas.GetPixel(0, 120), kCrowdedRowColour);
  EXPECT_EQ(canvas.GetPixel(0, 122), kCrowdedRowColour);
  EXPECT_EQ(canvas.GetPixel(1, 121), kUntouched);
  EXPECT_EQ(canvas.GetPixel(0, 123), kUntouched);
}

TEST(SpriteComposition, AClipDrawsOnlyInsideIt) {
  Scene scene = MakeScene();
  Metasprite m{"Big", {At(0, 0, 2), At(8, 0, 2)}};
  const ColourLook look;
  Canvas canvas(256, 240, kUntouched);
  canvas.setBackColor(kUntouched);
  ComposeSprites(m, false, 0, 0, {scene.patterns, scene.spritePatterns, scene.palette}, nullptr, look, SpriteOptions{},
                 canvas, 0, 0, PixelRect{8, 0, 8, 8});
  EXPECT_EQ(canvas.GetPixel(7, 0), kUntouched);
  EXPECT_EQ(canvas.GetPixel(8, 0), look.Of(kBlue));
  EXPECT_EQ(canvas.GetPixel(15, 7), look.Of(kBlue));
}

// The scene's metasprite with the NES view on: PPUMASK's sprite bits hide
// sprites, a hidden background lets a sprite behind it show, and a sprite
// that sprite memory can't place (left of the screen, on scanline 0) is not
// shown at all. Off, the view draws what it always drew.
TEST(SpriteComposition, TheNesViewFollowsPpuMask) {
  const struct {
    const char* what;
    bool on;
    std::uint8_t mask;
    Sprite sprite;
    int x, y;
    int master;  // -1: untouched by the sprites
  } cases[] = {
      {"off: shown whatever PPUMASK says", false, 0x00, At(40, 40, 2), 44, 44, kBlue},
      {"on: shown", true, 0x1E, At(40, 40, 2), 44, 44, kBlue},
      {"on: sprites off", true, 0x0E, At(40, 40, 2), 44, 44, -1},
      {"on: sprites' left 8 off hides them there", true, 0x1A, At(0, 40, 2), 4, 44, -1},
      {"on: sprites' left 8 off keeps them past it", true, 0x1A, At(4, 40, 2), 9, 44, kBlue},
      {"behind an opaque background pixel: hidden", true, 0x1E, Behind(At(40, 40, 2)), 41, 44, -1},
      {"behind the background with it off: shown", true, 0x16, Behind(At(40, 40, 2)), 41, 44, kBlue},
      {"behind the background's hidden left 8: shown", true, 0x1C, Behind(At(0, 40, 2)), 1, 44, kBlue},
      {"off: behind the background's left 8 still hidden", false, 0x1C, Behind(At(0, 40, 2)), 1, 44, -1},
      {"on: partly left of the screen: not placed", true, 0x1E, At(-4, 40, 2), 2, 44, -1},
      {"off: partly left of the screen: its visible part", false, 0x1E, At(-4, 40, 2), 2, 44, kBlue},
      {"on: on scanline 0: not placed", true, 0x1E, At(40, 0, 2), 44, 4, -1},
  };
  for (const auto& c : cases) {
    Scene scene = MakeScene();
    scene.sprites.metasprites.push_back(Metasprite{"Test", {c.sprite}});
    scene.sprites.selected = 0;
    scene.sprites.stageX = 0;
    scene.sprites.stageY = 0;
    scene.nes.on = c.on;
    scene.nes.ppumask = c.mask;
    const ColourLook look;
    Canvas canvas(256, 240, kUntouched);
    canvas.setBackColor(kUntouched);
    ComposeSceneSprites(scene, 0, look, SpriteOptions{}, canvas);
    const Colour want = c.master < 0 ? kUntouched : look.Of(static_cast<std::uint8_t>(c.master));
    EXPECT_EQ(canvas.GetPixel(c.x, c.y), want) << c.what;
  }
}

TEST(SpriteComposition, TheNesViewsSpriteColoursTakeEmphasis) {
  Scene scene = MakeScene();
  scene.sprites.metasprites.push_back(Metasprite{"Test", {At(40, 40, 2)}});
  scene.sprites.selected = 0;
  scene.sprites.stageX = 0;
  scene.sprites.stageY = 0;
  scene.nes.on = true;
  scene.nes.ppumask = 0x1E | 0x20;  // red emphasised: green and blue darkened
  const ColourLook look;
  Canvas canvas(256, 240);
  ComposeSceneSprites(scene, 0, look, SpriteOptions{}, canvas);
  EXPECT_EQ(canvas.GetPixel(44, 44), EmphasisedColour(look.Of(kBlue), 1));
}

TEST(SpriteComposition, SceneCrowdedRowsAreTheSelectedMetaspritesAtItsStage) {
  Scene scene = MakeScene();
  EXPECT_TRUE(SceneCrowdedRows(scene).empty()) << "no metasprite";
  std::vector<Sprite> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(At(9 * i, 0, 2));
  nine.back().y = 4;  // the ninth shares rows 4-7 of the others' 0-7
  scene.sprites.metasprites.push_back(Metasprite{"Crowd", nine});
  scene.sprites.selected = 0;
  scene.sprites.stageX = 10;
  scene.sprites.stageY = 100;
  EXPECT_EQ(SceneCrowdedRows(scene), (std::vector<int>{104, 105, 106, 107}));
}

}  // namespace
