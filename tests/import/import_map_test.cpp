// ImportPictures beyond one plain screen: merges and palette slots chosen by
// how the result looks, a palette or background kept as given, pictures of
// several screens and several pictures sharing one table, and the error map.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "import/import_picture.h"
#include "screen_data/palette.h"

namespace {

using tq_import::ImportOptions;
using tq_import::ImportPictures;
using tq_import::ImportResult;
using tq_import::PictureView;

const MasterColours& Master() { return BuiltInMasterColours(); }

std::uint32_t Nes(int index) {
  const Colour c = Master()[index];
  return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  void Set(int x, int y, std::uint32_t p) { pixels[static_cast<std::size_t>(y) * width + x] = p; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void Fill(int x0, int y0, int w, int h, std::uint32_t p) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Set(x, y, p);
    }
  }
  PictureView View() const { return {width, height, pixels.data()}; }
};

ImportResult Import(const std::vector<const Picture*>& pictures, const ImportOptions& options = {}) {
  std::vector<PictureView> views;
  for (const Picture* p : pictures) views.push_back(p->View());
  return ImportPictures(views, Master(), options);
}

// The master index a screen of the result shows at (x, y): the PPU's rule.
int Shown(const ImportResult& r, int screen, int x, int y) {
  const tq_import::ImportedScreen& s = r.screens[static_cast<std::size_t>(screen)];
  const int tile = s.names[(y / 8) * 32 + x / 8];
  const int set = (s.attributes[(y / 32) * 8 + x / 32] >> (4 * ((y / 16) % 2) + 2 * ((x / 16) % 2))) & 3;
  const int bit = 7 - x % 8;
  const int value = ((r.chr[16 * tile + y % 8] >> bit) & 1) + 2 * ((r.chr[16 * tile + 8 + y % 8] >> bit) & 1);
  return value == 0 ? r.background[0] : r.background[static_cast<std::size_t>(4 * set + value)];
}

int CellOf(int column, int row) { return row * 32 + column; }

// ---------------------------------------------------------------------------

// 257 tiles in one set of black, white and two blues that look alike: 253
// tiles of black and white noise, a tile T, a tile A that is T with one pixel
// turned from black to white, and a tile B that is T with twenty pixels of
// one blue in the other. Merging A costs one pixel and merging B twenty, but
// B's pixels look nearly the same: the merge takes B.
TEST(ImportCloser, AMergeKeepsThePatternThatLooksCloser) {
  Picture picture(256, 240, Nes(0x0F));
  std::mt19937 gen(7);
  auto noise = [&](int column, int row) {
    for (int i = 0; i < 64; ++i) picture.Set(column * 8 + i % 8, row * 8 + i / 8, Nes(gen() % 2 ? 0x30 : 0x0F));
  };
  for (int t = 0; t < 253; ++t) noise(t % 32, t / 32);
  const int tCell = 253, aCell = 254, bCell = 255;
  auto drawT = [&](int cell) {
    const int x0 = (cell % 32) * 8, y0 = (cell / 32) * 8;
    std::mt19937 same(11);
    for (int i = 0; i < 64; ++i) {
      const int x = x0 + i % 8, y = y0 + i / 8;
      picture.Set(x, y, i < 32 ? Nes(0x31) : Nes(same() % 2 ? 0x30 : 0x0F));
    }
  };
  for (const int cell : {tCell, aCell, bCell}) drawT(cell);
  const int ax = (aCell % 32) * 8, ay = (aCell / 32) * 8;
  for (int i = 32; i < 64; ++i) {
    if (picture.At(ax + i % 8, ay + i / 8) == Nes(0x0F)) {
      picture.Set(ax + i % 8, ay + i / 8, Nes(0x30));
      break;
    }
  }
  for (int i = 0; i < 20; ++i) picture.Set((bCell % 32) * 8 + i % 8, (bCell / 32) * 8 + i / 8, Nes(0x3C));

  const ImportResult r = Import({&picture});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.tiles, 256);
  EXPECT_EQ(r.names[tCell], r.names[bCell]) << "the look-alike blues share a tile";
  EXPECT_NE(r.names[tCell], r.names[aCell]) << "the black-to-white pixel is kept";
  for (int i = 0; i < 64; ++i) {
    const int x = ax + i % 8, y = ay + i / 8;
    EXPECT_EQ(Nes(Shown(r, 0, x, y)), picture.At(x, y)) << "pixel " << i << " of A";
  }
}

// Areas of four kinds fill the four sets: red alone, then three blues,
// three greens and three purples. Two areas in three yellows fit none; the
// red set has two slots free, and filled with two of the yellows those two
// areas come out nearly right. Who fills slots only from a set's own areas
// leaves them empty, the yellows shown in the nearest other colours.
TEST(ImportCloser, EmptySlotsTakeTheColoursThatHelpMost) {
  Picture picture(256, 240, Nes(0x0F));
  const int kinds[5][3] = {{0x16, 0x16, 0x16}, {0x11, 0x21, 0x31}, {0x1A, 0x2A, 0x3A},
                           {0x14, 0x24, 0x34}, {0x28, 0x38, 0x27}};
  for (int a = 0; a < 240; ++a) {
    const int kind = a < 2 ? 4 : 1 + a % 4 == 1 ? 0 : a % 4;
    const int x0 = (a % 16) * 16, y0 = (a / 16) * 16;
    for (int i = 0; i < 256; ++i) {
      const int x = x0 + i % 16, y = y0 + i / 16;
      // Stripes of each colour and of the background, a few tiles' worth.
      const int band = (i / 16) % 4;
      picture.Set(x, y, band == 3 ? Nes(0x0F) : Nes(kinds[kind][band]));
    }
  }
  const ImportResult r = Import({&picture});
  ASSERT_TRUE(r.ok) << r.error;
  int wrong = 0;
  for (int a = 0; a < 2; ++a) {
    for (int i = 0; i < 256; ++i) {
      const int x = (a % 16) * 16 + i % 16, y = (a / 16) * 16 + i / 16;
      wrong += Nes(Shown(r, 0, x, y)) != picture.At(x, y);
    }
  }
  // Of each area's 192 yellow pixels, only the 64 of the yellow left out differ.
  EXPECT_LE(wrong, 2 * 64);
  std::set<int> palette(r.background.begin(), r.background.end());
  EXPECT_EQ(palette.count(0x28) + palette.count(0x38) + palette.count(0x27), 2u);
}

// ---------------------------------------------------------------------------

TEST(ImportFixed, AGivenPaletteIsKeptByteForByte) {
  ImportOptions options;
  options.fixedPalette = true;
  // Entries 4, 8 and 12 differ from 0 and the sprite half is anything: the
  // palette is the user's, and comes back as it was.
  options.palette = {0x0F, 0x16, 0x27, 0x30, 0x21, 0x11, 0x21, 0x31, 0x05, 0x1A, 0x2A, 0x3A, 0x3F, 0x0E, 0x2D, 0x10,
                     0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x3F};
  Picture picture(256, 240, Nes(0x0F));
  picture.Fill(0, 0, 16, 16, Nes(0x16));
  picture.Fill(16, 0, 16, 16, Nes(0x11));
  picture.Fill(32, 0, 16, 8, Nes(0x2A));
  picture.Fill(48, 0, 16, 16, Nes(0x2D));
  picture.Fill(64, 0, 16, 16, Nes(0x15));  // not in the palette: its nearest, a red
  const ImportResult r = Import({&picture}, options);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.paletteFixed);
  EXPECT_EQ(tq_import::ImportedTables(r).palette, options.palette);
  EXPECT_EQ(std::vector<std::uint8_t>(r.background.begin(), r.background.end()),
            std::vector<std::uint8_t>(options.palette.begin(), options.palette.begin() + 16));
  EXPECT_EQ(Shown(r, 0, 3, 3), 0x16);
  EXPECT_EQ(Shown(r, 0, 20, 3), 0x11);
  EXPECT_EQ(Shown(r, 0, 40, 3), 0x2A);
  EXPECT_EQ(Shown(r, 0, 40, 12), 0x0F) << "value 0 shows entry 0 in every set";
  EXPECT_EQ(Shown(r, 0, 50, 3), 0x2D);
  const int red = Shown(r, 0, 70, 3);
  EXPECT_TRUE(red == 0x16 || red == 0x27) << red;
  EXPECT_FALSE(r.exact);
  EXPECT_EQ(r.differingPixels, 256);
}

TEST(ImportFixed, AnExactPictureInTheGivenPaletteStaysExact) {
  ImportOptions options;
  options.fixedPalette = true;
  options.palette = {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31};
  Picture picture(64, 32, Nes(0x0F));
  picture.Fill(0, 0, 16, 16, Nes(0x16));
  picture.Fill(4, 4, 4, 4, Nes(0x30));
  picture.Fill(16, 16, 16, 16, Nes(0x21));
  const ImportResult r = Import({&picture}, options);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.exact);
}

TEST(ImportFixed, AGivenBackgroundIsTheSharedColour) {
  // Mostly white with a little red: left alone, white is the background.
  Picture picture(64, 32, Nes(0x30));
  picture.Fill(0, 0, 8, 8, Nes(0x16));
  EXPECT_EQ(Import({&picture}).background[0], 0x30);

  for (const int background : {0x21, 0x0E}) {
    SCOPED_TRACE(background);
    ImportOptions options;
    options.background = background;
    const ImportResult r = Import({&picture}, options);
    ASSERT_TRUE(r.ok);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.background[4 * k], background) << "entry " << 4 * k;
    // The picture's white and red still come out: white in a set's slot.
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(Shown(r, 0, 30, 20), 0x30);
    EXPECT_EQ(Shown(r, 0, 2, 2), 0x16);
    EXPECT_EQ(Shown(r, 0, 100, 100), background) << "beyond the picture";
  }
}

// ---------------------------------------------------------------------------

TEST(ImportMap, AMultipleOfTheScreenIsAMapSharingOneTable) {
  // One screen's worth of tiles, drawn twice side by side, the right one
  // with a strip of its own.
  Picture half(256, 240, Nes(0x0F));
  std::mt19937 gen(3);
  for (int t = 0; t < 100; ++t) {
    for (int i = 0; i < 64; ++i) half.Set((t % 32) * 8 + i % 8, (t / 32) * 8 + i / 8, Nes(gen() % 3 ? 0x0F : 0x16));
  }
  Picture wide(512, 240, Nes(0x0F));
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) wide.Set(x, y, half.At(x, y)), wide.Set(256 + x, y, half.At(x, y));
  }
  wide.Fill(256, 200, 256, 16, Nes(0x2A));
  const ImportResult r = Import({&wide});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.mapWidth, 2);
  EXPECT_EQ(r.mapHeight, 1);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_TRUE(r.exact);
  const ImportResult alone = Import({&half});
  EXPECT_EQ(r.tiles, alone.tiles + 1) << "the shared tiles once, and the strip's";
  for (int cell = 0; cell < 100; ++cell) EXPECT_EQ(r.screens[0].names[cell], r.screens[1].names[cell]);
  EXPECT_EQ(r.names, r.screens[0].names);
  for (int y = 0; y < 240; y += 7) {
    for (int x = 0; x < 512; x += 5) ASSERT_EQ(Nes(Shown(r, x / 256, x % 256, y)), wide.At(x, y)) << x << "," << y;
  }

  const Picture tall(256, 480, Nes(0x16));
  const ImportResult down = Import({&tall});
  ASSERT_TRUE(down.ok);
  EXPECT_EQ(down.mapWidth, 1);
  EXPECT_EQ(down.mapHeight, 2);
}

TEST(ImportMap, OtherSizesAreRefusedNamingTheRule) {
  struct Case {
    int width, height;
    const char* error;
  } cases[] = {
      {300, 240,
       "The picture is 300 \u00D7 240 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 "
       "\u00D7 240."},
      {512, 200,
       "The picture is 512 \u00D7 200 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 "
       "\u00D7 240."},
      {4352, 240, "The picture is 4352 \u00D7 240 pixels; a map holds at most 16 \u00D7 16 screens (4096 \u00D7 3840)."},
  };
  for (const Case& c : cases) {
    const Picture picture(c.width, c.height, Nes(0x16));
    const ImportResult r = Import({&picture});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(tq_import::PictureTooLargeMessage(c.width, c.height), c.error);
  }
  EXPECT_EQ(tq_import::PictureTooLargeMessage(4096, 3840), "");
}

TEST(ImportMap, SeveralPicturesShareOneTableAsARow) {
  Picture first(256, 240, Nes(0x0F));
  first.Fill(0, 0, 8, 8, Nes(0x16));
  first.Fill(8, 0, 4, 8, Nes(0x30));
  Picture second(128, 64, Nes(0x0F));
  second.Fill(40, 16, 8, 8, Nes(0x16));  // the first picture's red tile again
  second.Fill(0, 32, 16, 16, Nes(0x21));
  const ImportResult r = Import({&first, &second});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.mapWidth, 2);
  EXPECT_EQ(r.mapHeight, 1);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(r.screens[0].names[CellOf(0, 0)], r.screens[1].names[CellOf(5, 2)]);
  EXPECT_EQ(r.tiles, 3) << "blank, half white, and one full tile: red in one set, blue in another";
  EXPECT_EQ(Shown(r, 1, 3, 40), 0x21);
  EXPECT_EQ(Shown(r, 1, 200, 200), 0x0F) << "the rest of the smaller picture's screen";

  // Seventeen screens make no row.
  const Picture wide(4096, 240, Nes(0x16));
  const ImportResult tooMany = Import({&wide, &first});
  EXPECT_FALSE(tooMany.ok);
  EXPECT_EQ(tooMany.error, "The pictures make 17 screens; a map of them, one row high, holds at most 16.");
}

TEST(ImportErrorMapTest, BlackWhereExactWhiteFromADistanceOfPointThree) {
  Picture picture(24, 8, Nes(0x0F));
  picture.Fill(8, 0, 8, 8, Nes(0x16));
  const ImportResult exact = Import({&picture});
  const std::vector<std::uint8_t> none = tq_import::ImportErrorMap(exact, {picture.View()}, 0, Master());
  ASSERT_EQ(none.size(), 24u * 8u);
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](std::uint8_t v) { return v == 0; }));

  // With one set of the palette, a white pixel shown black is the far end.
  ImportOptions options;
  options.fixedPalette = true;
  options.palette = {0x0F, 0x16, 0x16, 0x16, 0x0F, 0x16, 0x16, 0x16, 0x0F, 0x16, 0x16, 0x16, 0x0F, 0x16, 0x16, 0x16};
  picture.Set(20, 4, Nes(0x30));
  picture.Set(21, 4, 0xFF040404u);  // nearly the black it is shown as
  const ImportResult into = Import({&picture}, options);
  const std::vector<std::uint8_t> map = tq_import::ImportErrorMap(into, {picture.View()}, 0, Master());
  EXPECT_EQ(map[4 * 24 + 20], 255);
  EXPECT_GT(map[4 * 24 + 21], 0);
  EXPECT_LT(map[4 * 24 + 21], 10);
  EXPECT_EQ(map[0], 0);
}

}  // namespace
