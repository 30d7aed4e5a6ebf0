// The screen as the NES shows it: which palette entry each pixel takes,
// PPUMASK's masks, greyscale and emphasis.

#include <gtest/gtest.h>

#include <array>

#include "render/map_render.h"
#include "render/nes_colours.h"
#include "render/render.h"

namespace {

// A master palette whose colour names its index: red 4 x index, so that no two are alike.
MasterColours NamingMaster() {
  MasterColours m{};
  for (int i = 0; i < 64; ++i) m[static_cast<std::size_t>(i)] = RGBColour(4 * i, 0, 0);
  return m;
}

// Tile 1: pixel values 0, 1, 2, 3, 0, 1, 2, 3 across every row. Every cell
// shows tile 1; the top-left block's quadrants take sets 0, 1, 2 and 3.
struct NesScene {
  MasterColours master = NamingMaster();
  Scene scene;
  NesScene() {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) scene.patterns.setPixelValue(1, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint8_t>(x & 3));
    }
    for (int cell = 0; cell < 960; ++cell) scene.screens[0].names.setByte(static_cast<std::int16_t>(cell), 1);
    scene.screens[0].attributes.setAttByte(0, 0xE4);  // TL 0, TR 1, BL 2, BR 3
    const std::array<std::uint8_t, 32> palette = {
        0x0F, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x08, 0x21, 0x22, 0x23, 0x0C, 0x31, 0x32, 0x33,
        0x20, 0x15, 0x16, 0x17, 0x24, 0x19, 0x1A, 0x1B, 0x28, 0x1D, 0x1E, 0x1F, 0x2C, 0x2D, 0x2E, 0x2F};
    scene.palette.setBytes(palette);
  }
  // The master colour index of each pixel, worked out from the red channel.
  Canvas Render(const NesView& view) const {
    Canvas canvas(256, 240);
    const SceneScreen& s = scene.screens[0];
    RenderScreen({s.names, s.attributes, scene.patterns, scene.palette}, ColourLook{&master, false}, canvas, view);
    return canvas;
  }
};

int IndexAt(const Canvas& c, int x, int y) { return RedOf(c.GetPixel(x, y)) / 4; }

NesView On(std::uint8_t mask) {
  NesView v;
  v.on = true;
  v.ppumask = mask;
  return v;
}

TEST(NesView, PixelsWorkedOutByHand) {
  const NesScene s;
  // (x, y) on the screen: cells (0, 0) set 0, (2, 0) set 1, (0, 2) set 2, (2, 2) set 3,
  // at pixel offsets 0 (value 0) and 1..3 (values 1..3) inside the cell.
  const struct {
    const char* what;
    bool on;
    std::uint8_t mask;
    int x, y, index;
  } cases[] = {
      {"off: set 1's value 0 shows entry 4", false, 0x1E, 16, 0, 0x04},
      {"off: set 2's value 0 shows entry 8", false, 0x1E, 0, 16, 0x08},
      {"off: set 3's value 0 shows entry 12", false, 0x1E, 16, 16, 0x0C},
      {"off: the leftmost pixels whatever PPUMASK says", false, 0x00, 1, 0, 0x01},
      {"on: set 0's value 0 shows the backdrop, entry 0", true, 0x1E, 8, 0, 0x0F},
      {"on: set 1's value 0 too", true, 0x1E, 16, 0, 0x0F},
      {"on: set 2's value 0 too", true, 0x1E, 0, 16, 0x0F},
      {"on: set 3's value 0 too", true, 0x1E, 16, 16, 0x0F},
      {"on: set 1's value 1 is entry 5", true, 0x1E, 17, 0, 0x11},
      {"on: set 3's value 3 is entry 15", true, 0x1E, 19, 16, 0x33},
      {"on: background in the left 8 shown", true, 0x1E, 3, 0, 0x03},
      {"on: background left 8 hidden: the backdrop", true, 0x1C, 3, 0, 0x0F},
      {"on: background left 8 hidden, pixel 8 shown", true, 0x1C, 9, 0, 0x01},
      {"on: sprites' left 8 hidden leaves the background", true, 0x1A, 3, 0, 0x03},
      {"on: background off: the backdrop everywhere", true, 0x16, 19, 16, 0x0F},
      {"on: rendering off: the backdrop", true, 0x00, 130, 100, 0x0F},
      {"on: greyscale keeps the index's column", true, 0x1F, 19, 16, 0x30},
      {"on: greyscale of the backdrop", true, 0x1F, 8, 0, 0x00},
      {"on: sprites off changes no background", true, 0x0E, 19, 16, 0x33},
  };
  for (const auto& c : cases) {
    NesView view = On(c.mask);
    view.on = c.on;
    EXPECT_EQ(IndexAt(s.Render(view), c.x, c.y), c.index) << c.what;
  }
}

TEST(NesView, EveryPixelOfTheLeftColumnHides) {
  const NesScene s;
  const Canvas c = s.Render(On(0x1C));
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(IndexAt(c, x, y), 0x0F) << x << ", " << y;
  }
  EXPECT_EQ(IndexAt(c, 9, 239), 0x01);
}

TEST(NesView, IndexesPastTheMasterPaletteKeepSixBits) {
  NesScene s;
  s.scene.palette.setPalette(1, 0x41);
  EXPECT_EQ(IndexAt(s.Render(On(0x1E)), 1, 0), 0x01);
  EXPECT_EQ(s.Render(NesView{}).GetPixel(1, 0), 0u) << "the editor's own view shows black, as before";
}

TEST(NesView, EmphasisOfAPaletteWithoutSets) {
  const Colour c = RGBColour(200, 100, 50);
  // 0.816 for each bit that darkens a channel; two bits: 0.666; three: 0.543.
  EXPECT_EQ(EmphasisedColour(c, 0), c);
  EXPECT_EQ(EmphasisedColour(c, 1), RGBColour(200, 82, 41));   // red
  EXPECT_EQ(EmphasisedColour(c, 2), RGBColour(163, 100, 41));  // green
  EXPECT_EQ(EmphasisedColour(c, 4), RGBColour(163, 82, 50));   // blue
  EXPECT_EQ(EmphasisedColour(c, 3), RGBColour(163, 82, 33));   // red and green
  EXPECT_EQ(EmphasisedColour(c, 7), RGBColour(133, 67, 33));   // all three
}

TEST(NesView, GreyscaleWithEmphasis) {
  const MasterColours& master = BuiltInMasterColours();
  const ColourLook look{&master, false};
  // $16 in greyscale is $10; then red emphasis darkens its green and blue.
  EXPECT_EQ(NesColour(0x16, look, On(0x21)), EmphasisedColour(master[0x10], 1));
  EXPECT_EQ(NesColour(0x16, look, On(0x01)), master[0x10]);
  // The editor's greyscale switch counts as PPUMASK's bit 0.
  EXPECT_EQ(NesColour(0x16, ColourLook{&master, true}, On(0x20)), EmphasisedColour(master[0x10], 1));
  NesView off = On(0xE1);
  off.on = false;
  EXPECT_EQ(NesColour(0x16, look, off), master[0x16]) << "with the view off only the editor's switch counts";
}

TEST(NesView, EmphasisFromA1536BytePalette) {
  auto sets = std::make_shared<EmphasisSets>();
  for (int e = 0; e < 8; ++e) {
    for (int i = 0; i < 64; ++i) (*sets)[e][i] = RGBColour(i, e, 99);
  }
  const MasterColours master = (*sets)[0];
  const ColourLook look{&master, false};
  for (int e = 0; e < 8; ++e) {
    NesView view = On(static_cast<std::uint8_t>(0x1E | (e << 5)));
    view.emphasis = sets;
    EXPECT_EQ(NesColour(0x2A, look, view), RGBColour(0x2A, e, 99)) << "set " << e;
    view.ppumask |= 1;
    EXPECT_EQ(NesColour(0x2A, look, view), RGBColour(0x20, e, 99)) << "greyscale in set " << e;
  }
}

TEST(NesView, TheMapDrawsEachScreenAsTheScreenViewDoes) {
  NesScene s;
  s.scene.Resize(2, 1);
  s.scene.screens[1] = s.scene.screens[0];
  s.scene.master = s.master;
  s.scene.nes = On(0x1C);
  Canvas map(512, 240);
  RenderMap(s.scene, ColourLook{&s.scene.master, false}, map);
  const Canvas screen = s.Render(On(0x1C));
  for (int y = 0; y < 240; y += 7) {
    for (int x = 0; x < 512; ++x) ASSERT_EQ(map.GetPixel(x, y), screen.GetPixel(x % 256, y)) << x << ", " << y;
  }
}

}  // namespace
