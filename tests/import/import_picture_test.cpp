// ImportPicture: pictures made here, imported, and the tables checked by
// drawing the screen they make with a renderer of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "import/import_picture.h"
#include "screen_data/palette.h"

namespace {

using tq_import::ImportPicture;
using tq_import::ImportReport;
using tq_import::ImportResult;
using tq_import::NearestMasterColour;

// These tests turn a hand-made Picture into an ImportResult and judge it by the screen its tables
// draw. Render decodes names, attributes, patterns and palette into 256 by 240 master indices,
// Mapped works out the indices the picture calls for, and ExpectShows counts where the two differ
// and holds the result's own count to that number. Both sides need the background the import
// chose, so it is read from the result before the wanted screen is built. The round trips run the
// other way: an NesScreen is drawn first, the drawing becomes the Picture, and the import has to
// give the same drawing back. Random content comes from fixed seeds, so a failure can be repeated.
const std::array<Colour, 64>& Master() { return MasterPalette(); }

// Alpha sits in the top byte, then red, green and blue. Mapped takes pixels apart by the same
// layout, so the two have to change together.
std::uint32_t Argb(Colour c, int alpha = 255) {
  return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}
// Goes through the colour, so the index itself is lost: two master entries with the same RGB give
// the same pixel, and the import can only name one of them. The index must be 0 to 63.
std::uint32_t Nes(int index) { return Argb(Master()[index]); }

// A picture of ARGB pixels stored row by row. The default fill of 0 has alpha 0, so an unpainted
// picture is transparent rather than black. Coordinates are not checked; callers stay inside the
// picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(w * h, fill) {}
  void Set(int x, int y, std::uint32_t p) { pixels[y * width + x] = p; }
  std::uint32_t At(int x, int y) const { return pixels[y * width + x]; }
  // Overwrites what was there, so the order of calls matters: the tests paint broad areas first
  // and put narrower stripes over them.
  void Fill(int x0, int y0, int w, int h, std::uint32_t p) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Set(x, y, p);
    }
  }
  // The default limit is the 256 tiles that a one-byte name can tell apart. Tests pass a smaller
  // one to force merging.
  ImportResult Import(int maxTiles = 256) const {
    return ImportPicture(width, height, pixels.data(), Master(), maxTiles);
  }
};

// The screen the tables make, as master indices: the PPU's rule, written out.
std::vector<int> Render(const std::array<std::uint8_t, 960>& names,
                        const std::array<std::uint8_t, 64>& attributes,
                        const std::array<std::uint8_t, 4096>& chr, const std::uint8_t* palette) {
  std::vector<int> screen(256 * 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Tiles are 8 by 8 pixels, 32 to a row: pixel (20, 9) is in column 2 of row 1 and reads
      // names[34].
      const int tile = names[(y / 8) * 32 + x / 8];
      // One attribute byte covers 32 by 32 pixels, two bits for each 16 by 16 quarter, in the
      // order top left, top right, bottom left, bottom right. Pixel (20, 56) reads byte 8; its
      // quarter is the lower right one, so the shift is 4 + 2 = 6.
      const int set = (attributes[(y / 32) * 8 + x / 32] >> (4 * ((y / 16) % 2) + 2 * ((x / 16) % 2))) & 3;
      const int bit = 7 - x % 8;
      // A tile is 16 bytes: eight rows of low bits, then eight rows of high bits. Bit 7 is the
      // leftmost pixel, hence the 7 - x % 8 above.
      const int value = ((chr[16 * tile + y % 8] >> bit) & 1) + 2 * ((chr[16 * tile + 8 + y % 8] >> bit) & 1);
      // Value 0 reads the first entry of its own set, where the PPU shows the one shared
      // background. The two agree as long as all four first entries are equal, which
      // ExpectWellFormed checks.
      screen[y * 256 + x] = palette[set * 4 + value];
    }
  }
  return screen;
}
std::vector<int> Render(const ImportResult& r) {
  return Render(r.names, r.attributes, r.chr, r.background.data());
}

// What the picture should look like on the screen: each colour mapped to its
// master index, transparency and the uncovered rest in the background colour.
std::vector<int> Mapped(const Picture& picture, int background) {
  // Starting from a screen full of background means that transparent pixels and those outside the
  // picture need no step of their own. The picture may be at most 256 by 240, or the writes below
  // would leave the screen.
  std::vector<int> screen(256 * 240, background);
  // Keeps the answer for each pixel value, so the search through the master palette runs once per
  // value instead of once per pixel, of which a full screen has 61,440.
  std::map<std::uint32_t, int> nearest;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.At(x, y);
      // Alpha 128 is the first that counts as opaque; TransparencyShowsTheBackground tests both
      // sides of this limit.
      if ((p >> 24) < 128) continue;
      auto found = nearest.find(p);
      if (found == nearest.end()) {
        const Colour c = RGBColour((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        found = nearest.emplace(p, NearestMasterColour(c, Master())).first;
      }
      screen[y * 256 + x] = found->second;
    }
  }
  return screen;
}

// The length of a decides how far the comparison goes, so b must be at least as long. The callers
// pass two full screens.
long Differing(const std::vector<int>& a, const std::vector<int>& b) {
  long n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// What every result must be, whatever the picture.
void ExpectWellFormed(const ImportResult& r) {
  // ASSERT_TRUE leaves only this function: a caller such as ExpectShows still runs its remaining
  // checks after a failed import.
  ASSERT_TRUE(r.ok) << r.error;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.background[4 * k], r.background[0]) << "set " << k;
  for (const std::uint8_t c : r.background) {
    EXPECT_LT(c, 64);
    EXPECT_NE(c, 0x0D);
  }
  EXPECT_GE(r.tiles, 1);
  EXPECT_LE(r.tiles, 256);
  for (const std::uint8_t n : r.names) EXPECT_LT(n, r.tiles);
  // A set drops repeats, so its size equals the tile count only when no two used tiles have the
  // same 16 bytes.
  std::set<std::vector<std::uint8_t>> patterns;
  for (int t = 0; t < r.tiles; ++t) {
    patterns.insert(std::vector<std::uint8_t>(r.chr.begin() + 16 * t, r.chr.begin() + 16 * t + 16));
  }
  EXPECT_EQ(static_cast<int>(patterns.size()), r.tiles) << "every tile is different";
  // Pattern bytes past the last used tile must be zero, so leftovers of merged or dropped tiles do
  // not reach the output.
  EXPECT_TRUE(std::all_of(r.chr.begin() + 16 * r.tiles, r.chr.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(r.exact, r.differingPixels == 0);
}

// The result against the picture: exactness and the difference count are
// what the screen really shows.
void ExpectShows(const ImportResult& r, const Picture& picture) {
  ExpectWellFormed(r);
  // The import picks the background itself, so the wanted screen has to be built with that choice.
  // A fixed colour here would count transparent and uncovered pixels as wrong.
  const long differing = Differing(Render(r), Mapped(picture, r.background[0]));
  EXPECT_EQ(differing, r.differingPixels);
}

// ---------------------------------------------------------------------------

TEST(ImportRefusal, PicturesLargerThanTheScreenAreRefusedWithTheirSize) {
  // One pixel too wide, one pixel too tall, and both at once: each limit is tested alone as well
  // as together.
  struct Case {
    int width, height;
    const char* error;
  } cases[] = {
      {257, 1, "The picture is 257 \u00D7 1 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240."},
      {1, 241, "The picture is 1 \u00D7 241 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240."},
      {640, 480, "The picture is 640 \u00D7 480 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240."},
  };
  for (const Case& c : cases) {
    const Picture picture(c.width, c.height, Nes(0x16));
    const ImportResult r = picture.Import();
    EXPECT_FALSE(r.ok) << c.width << "x" << c.height;
    EXPECT_EQ(r.error, c.error);
    // For a refused picture the report is the error text itself, with nothing added.
    EXPECT_EQ(ImportReport(r), c.error);
  }
  // The texts above hold the multiplication sign as a universal character name, whose bytes depend
  // on the compiler's execution character set. This pins them to UTF-8, so the comparisons above
  // mean what they seem to.
  EXPECT_EQ(std::string("\u00D7"), "\xC3\x97");
}

TEST(ImportRefusal, TheWholeScreenIsAccepted) {
  const ImportResult r = Picture(256, 240, Nes(0x16)).Import();
  ExpectWellFormed(r);
  EXPECT_TRUE(r.exact);
}

TEST(ImportColours, EveryMasterColourComesBackAsTheIndexNamingItsRgb) {
  // Where several entries share a colour, one index stands for all of them: 0x20 comes back as
  // 0x30, and 0x0E as 0x0F. Picture colours and palette entries can then be compared as plain
  // numbers.
  struct Case {
    int index, expected;
  } cases[] = {
      {0x0D, 0x0F},  // never the blacker-than-black index
      {0x0E, 0x0F}, {0x0F, 0x0F}, {0x1E, 0x1F}, {0x1F, 0x1F}, {0x2E, 0x2F},
      {0x3F, 0x3F}, {0x20, 0x30}, {0x30, 0x30}, {0x00, 0x00}, {0x16, 0x16},
      {0x1D, 0x1D}, {0x2D, 0x2D},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestMasterColour(Master()[c.index], Master()), c.expected) << "index " << c.index;
    EXPECT_EQ(tq_import::CanonicalMasterIndex(c.index, Master()), c.expected) << "index " << c.index;
  }
  // An entry may come back under another index, but its colour must stay the same. 0x0D is left
  // out because the table above sends it to 0x0F.
  for (int i = 0; i < 64; ++i) {
    if (i == 0x0D) continue;
    EXPECT_EQ(Master()[NearestMasterColour(Master()[i], Master())], Master()[i]) << "index " << i;
  }
}

TEST(ImportColours, NoColourMapsToBlackerThanBlack) {
  // Steps of 17 give 16 levels from 0 to 255 with both ends included, so 4,096 colours are tried,
  // pure black and pure white among them.
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        ASSERT_NE(NearestMasterColour(RGBColour(r, g, b), Master()), 0x0D) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(ImportColours, NearestIsPerceptualNotRgb) {
  // Colours whose nearest entry by RGB distance is another one than by OKLab
  // distance (worked out apart from the program); OKLab's is the one wanted.
  struct Case {
    Colour rgb;
    int byRgb, byOklab;
  } cases[] = {
      {RGBColour(20, 20, 110), 0x0C, 0x03}, {RGBColour(200, 60, 60), 0x15, 0x17},
      {RGBColour(60, 60, 200), 0x12, 0x01}, {RGBColour(128, 64, 0), 0x08, 0x07},
      {RGBColour(150, 150, 40), 0x18, 0x00}, {RGBColour(80, 80, 80), 0x2D, 0x2D},
  };
  // byRgb is only printed on failure, to show whether the search has slipped back to RGB distance.
  // The grey (80, 80, 80) is the control: both measures give 0x2D.
  for (const Case& c : cases) {
    EXPECT_EQ(NearestMasterColour(c.rgb, Master()), c.byOklab)
        << RedOf(c.rgb) << "," << GreenOf(c.rgb) << "," << BlueOf(c.rgb) << " is 0x" << std::hex
        << c.byRgb << " by RGB";
  }
}

TEST(ImportColours, BlacksAndWhitesOfDuplicateEntriesShareOneIndex) {
  // Left half the two blacks that are one colour, right half both whites.
  Picture picture(32, 16);
  picture.Fill(0, 0, 8, 16, Nes(0x0E));
  picture.Fill(8, 0, 8, 16, Nes(0x0F));
  picture.Fill(16, 0, 8, 16, Nes(0x20));
  picture.Fill(24, 0, 8, 16, Nes(0x30));
  picture.Set(3, 3, Argb(RGBColour(0, 0, 0)));  // 0x0D's own colour
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_TRUE(r.exact);
  std::set<int> colours(r.background.begin(), r.background.end());
  EXPECT_TRUE(colours.count(0x0F));
  EXPECT_TRUE(colours.count(0x30));
  EXPECT_FALSE(colours.count(0x0E) || colours.count(0x20) || colours.count(0x0D));
  // The uncovered cells add no tile: with black or white as the background they repeat the solid
  // tile of that colour.
  EXPECT_EQ(r.tiles, 2) << "a solid black tile and a solid white tile";
}

// ---------------------------------------------------------------------------
// Palette sets.

// Areas in a row, each showing the background and the given colours in stripes.
Picture AreasOf(const std::vector<std::vector<int>>& areas, int background) {
  // An area is 16 by 16 pixels, the smallest piece of screen that can choose its own set.
  Picture picture(16 * static_cast<int>(areas.size()), 16, Nes(background));
  for (std::size_t a = 0; a < areas.size(); ++a) {
    for (std::size_t i = 0; i < areas[a].size(); ++i) {
      // Stripes are 4 pixels wide and the first 4 columns stay background: the second colour of
      // area 1 covers x 24 to 27. Three colours fill an area; a fourth would start in the next
      // one.
      picture.Fill(16 * static_cast<int>(a) + 4 * static_cast<int>(i) + 4, 0, 4, 16, Nes(areas[a][i]));
    }
  }
  return picture;
}

TEST(ImportPalette, PicturesThatFitFourSetsComeOutExact) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> areas;
    int sets;
  } cases[] = {
      {"one set", {{0x16, 0x27}}, 1},
      {"two sets", {{0x16, 0x27, 0x30}, {0x11, 0x21, 0x31}, {0x16, 0x27}, {0x11}}, 2},
      // First fit in reading order puts 0x19 beside 0x11 and 0x12, leaving no
      // set for 0x11 with 0x13 and running out of sets; one cover exists.
      {"needs the search",
       {{0x11, 0x12}, {0x19}, {0x1A, 0x1B}, {0x11, 0x13}, {0x21, 0x22, 0x23}, {0x24, 0x25, 0x26}},
       4},
      // Ten colours in overlapping pairs; 0x2A has to share a set with both
      // 0x21 and 0x1A.
      {"shared colours",
       {{0x16, 0x27}, {0x27, 0x30}, {0x16, 0x30}, {0x11, 0x21}, {0x21, 0x2A}, {0x1A, 0x2A},
        {0x14, 0x24}, {0x24, 0x34}, {0x14}},
       4},
  };
  // "needs the search" works out as 0x11 0x12 0x13, 0x19 0x1A 0x1B and the two full areas. "shared
  // colours" works out as 0x16 0x27 0x30, 0x14 0x24 0x34, 0x11 0x21 0x2A and 0x1A 0x2A, with 0x2A
  // in two sets.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = AreasOf(c.areas, 0x0F);
    const ImportResult r = picture.Import();
    ExpectShows(r, picture);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.sets, c.sets);
    EXPECT_EQ(r.background[0], 0x0F);
  }
}

TEST(ImportPalette, TheBackgroundIsTheColourThatMakesItFit) {
  // Four colours in every area, 0x2A in all of them: only 0x2A as the
  // background leaves three an area, though black covers more of the picture.
  Picture picture(64, 16, Nes(0x0F));
  picture.Fill(4, 0, 4, 16, Nes(0x16));
  picture.Fill(8, 0, 4, 16, Nes(0x27));
  picture.Fill(20, 0, 4, 16, Nes(0x11));
  picture.Fill(24, 0, 4, 16, Nes(0x21));
  picture.Fill(32, 0, 16, 16, Nes(0x14));
  picture.Fill(40, 0, 4, 16, Nes(0x24));
  picture.Fill(44, 0, 4, 16, Nes(0x34));
  picture.Fill(48, 0, 16, 16, Nes(0x18));
  picture.Fill(56, 0, 4, 16, Nes(0x28));
  picture.Fill(60, 0, 4, 16, Nes(0x38));
  // Painted last, over the first two columns of each area. Area 2 then holds 0x2A, 0x14, 0x24 and
  // 0x34: with black as the background it would need four colours in one set.
  for (int a = 0; a < 4; ++a) picture.Fill(16 * a, 0, 2, 16, Nes(0x2A));
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(r.background[0], 0x2A);
}

TEST(ImportPalette, TooManyColoursGiveTheSmallestError) {
  // Five areas with three colours of their own: four sets show four of them
  // exactly, and only the fifth area differs.
  const std::vector<std::vector<int>> areas = {{0x16, 0x27, 0x38}, {0x11, 0x21, 0x31},
                                               {0x14, 0x24, 0x34}, {0x19, 0x29, 0x39},
                                               {0x12, 0x22, 0x32}};
  const Picture picture = AreasOf(areas, 0x0F);
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_FALSE(r.exact);
  const std::vector<int> shown = Render(r);
  const std::vector<int> wanted = Mapped(picture, r.background[0]);
  // Collects the areas with a wrong pixel, not the pixels, to show that the error stays in one
  // area and is not spread over several.
  std::set<int> wrongAreas;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (shown[y * 256 + x] != wanted[y * 256 + x]) wrongAreas.insert(x / 16);
    }
  }
  EXPECT_EQ(wrongAreas.size(), 1u);
  // The bound is one area with all three stripes wrong, 12 columns by 16 rows or 192 pixels; its
  // background stripe can still be right.
  EXPECT_LE(r.differingPixels, 12 * 16);
}

TEST(ImportPalette, TransparencyShowsTheBackground) {
  // Alpha 127 is transparent, 128 opaque: the faint red never reaches the
  // palette, the blue does.
  Picture picture(16, 16, Nes(0x0F));
  picture.Fill(0, 0, 8, 8, Argb(Master()[0x16], 127));
  picture.Fill(8, 8, 4, 4, Argb(Master()[0x12], 128));
  picture.Fill(0, 12, 16, 4, Argb(Master()[0x30], 0));
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_TRUE(r.exact);
  const std::set<int> colours(r.background.begin(), r.background.end());
  EXPECT_FALSE(colours.count(0x16));
  EXPECT_TRUE(colours.count(0x12));
  const std::vector<int> shown = Render(r);
  // The three samples lie in the alpha 127 square, in the alpha 0 strip at the bottom and in the
  // alpha 128 square.
  EXPECT_EQ(shown[0], r.background[0]);
  EXPECT_EQ(shown[13 * 256 + 5], r.background[0]);
  EXPECT_EQ(shown[9 * 256 + 9], 0x12);
}

TEST(ImportPalette, ASmallPictureSitsTopLeftOnABackgroundScreen) {
  Picture picture(10, 3, Nes(0x0F));
  // The line covers x 4 to 9 and so crosses the cell border at 8, which makes two different tiles
  // out of one line.
  picture.Fill(4, 1, 6, 1, Nes(0x30));
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(r.tiles, 3) << "two tiles with the line and the blank one";
  const std::vector<int> shown = Render(r);
  EXPECT_EQ(shown[1 * 256 + 9], 0x30);
  // The first pixel to the right of the picture, and below it the last pixel of the screen: both
  // are filled in with the background.
  EXPECT_EQ(shown[1 * 256 + 10], 0x0F);
  EXPECT_EQ(shown[239 * 256 + 255], 0x0F);
}

TEST(ImportPalette, AnEmptyOrFullyTransparentPictureIsABlankScreen) {
  // The first case has no pixels at all, so there is nothing behind the pointer to read. The
  // second has a red that must not count as a colour, because its alpha is 0.
  const Picture cases[] = {Picture(0, 0), Picture(20, 20, Argb(Master()[0x16], 0))};
  for (const Picture& picture : cases) {
    const ImportResult r = picture.Import();
    ExpectShows(r, picture);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.tiles, 1);
    // The background belongs to no set of its own, so a screen showing nothing else uses 0 sets.
    EXPECT_EQ(r.sets, 0);
  }
}

// ---------------------------------------------------------------------------
// Tiles.

// A smooth picture of many colours, more than four sets can show.
Picture Gradient() {
  Picture picture(128, 96);
  for (int y = 0; y < 96; ++y) {
    // Red reaches 254 and green 237, so neither leaves its range; blue wraps at 256, which breaks
    // up the smooth ramps.
    for (int x = 0; x < 128; ++x) picture.Set(x, y, Argb(RGBColour(2 * x, (5 * y) / 2, (x * y) % 256)));
  }
  return picture;
}

TEST(ImportPalette, APictureOfManyColoursIsShownAsCloseAsItCan) {
  const Picture picture = Gradient();
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_FALSE(r.exact);
  EXPECT_EQ(r.sets, 4);
  EXPECT_LT(r.differingPixels, 128 * 96);
}

// Noise in a few colours: every cell a different tile.
Picture Noise(unsigned seed, int colours = 2) {
  static const int kColours[] = {0x0F, 0x30, 0x16, 0x2A};
  // The standard fixes the numbers mt19937 gives for a seed. Taking them with % instead of a
  // distribution, whose results may differ between libraries, keeps the pictures the same
  // everywhere.
  std::mt19937 gen(seed);
  Picture picture(256, 240);
  for (auto& p : picture.pixels) p = Nes(kColours[gen() % colours]);
  return picture;
}

TEST(ImportTiles, MoreTilesThanTheLimitAreMergedIntoSimilarOnes) {
  const Picture picture = Noise(11);
  for (const int limit : {256, 100, 4, 1}) {
    SCOPED_TRACE(limit);
    const ImportResult r = picture.Import(limit);
    ExpectShows(r, picture);
    EXPECT_EQ(r.tiles, limit);
    // All 960 cells start as tiles of their own, so each tile over the limit is one merge: 704 at
    // 256, and 959 at 1.
    EXPECT_EQ(r.mergedTiles, 960 - limit);
    EXPECT_FALSE(r.exact);
    EXPECT_GT(r.differingPixels, 0);
  }
}

TEST(ImportTiles, MergingTakesTheClosestTile) {
  // 257 tiles: the blank tile, 255 tiles of 32 or so white pixels, and one
  // tile that is the first noisy tile with one pixel changed. Merging
  // that one costs a single pixel, less than any other merge.
  Picture picture = Noise(5);
  picture.Fill(0, 0, 256, 240, Nes(0x0F));
  std::mt19937 gen(3);
  for (int t = 0; t < 255; ++t) {
    for (int i = 0; i < 64; ++i) {
      if (gen() % 2) picture.Set((t % 32) * 8 + i % 8, (t / 32) * 8 + i / 8, Nes(0x30));
    }
  }
  // Cell 255, the last of row 7, is the first free one after the 255 noisy cells. It receives a
  // copy of cell 0.
  const int last = 255;
  for (int i = 0; i < 64; ++i) {
    picture.Set((last % 32) * 8 + i % 8, (last / 32) * 8 + i / 8, picture.At(i % 8, i / 8));
  }
  // Read after the copy, so flipping this corner pixel makes cell 255 differ from cell 0 in
  // exactly one place.
  const bool white = picture.At(8 * (last % 32), 8 * (last / 32)) == Nes(0x30);
  picture.Set(8 * (last % 32), 8 * (last / 32), Nes(white ? 0x0F : 0x30));
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_EQ(r.tiles, 256);
  EXPECT_EQ(r.mergedTiles, 1);
  EXPECT_EQ(r.differingPixels, 1);
  EXPECT_EQ(r.names[last], r.names[0]);
}

TEST(ImportTiles, TileZeroIsTheBlankTileWhenThereIsOne) {
  Picture withBlank(64, 16, Nes(0x0F));
  withBlank.Fill(2, 2, 3, 3, Nes(0x30));  // the first cell is not blank
  withBlank.Fill(40, 2, 3, 3, Nes(0x16));
  const ImportResult r = withBlank.Import();
  ExpectShows(r, withBlank);
  EXPECT_NE(r.names[0], 0);
  EXPECT_EQ(r.names[1], 0);
  EXPECT_EQ(r.names[959], 0);
  EXPECT_TRUE(std::all_of(r.chr.begin(), r.chr.begin() + 16, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(r.names[0], 1) << "the others follow in reading order";
  // The red square has the same shape as the white one. It gets a tile of its own because the two
  // colours take different values in the pattern.
  EXPECT_EQ(r.names[5], 2);

  // Without a blank tile, reading order starts at tile 0.
  Picture full = Noise(2);
  full.Fill(0, 0, 256, 240, Nes(0x0F));
  // One white pixel in the top row of each cell, at column cell % 8, so no cell is blank and only
  // eight patterns exist. Cell 33 gets its pixel at (9, 8).
  for (int cell = 0; cell < 960; ++cell) full.Set((cell % 32) * 8 + cell % 8, (cell / 32) * 8, Nes(0x30));
  const ImportResult f = full.Import();
  ExpectShows(f, full);
  EXPECT_EQ(f.names[0], 0);
  EXPECT_EQ(f.names[1], 1);
  EXPECT_EQ(f.tiles, 8);
}

TEST(ImportTiles, AFlippedTileIsAnotherTile) {
  Picture picture(16, 8, Nes(0x0F));
  picture.Fill(0, 0, 2, 8, Nes(0x30));
  // Columns 6 and 7 of the second cell mirror columns 0 and 1 of the first. An NES name table
  // entry has no flip bits, so the two cannot share a pattern.
  picture.Fill(14, 0, 2, 8, Nes(0x30));
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_NE(r.names[0], r.names[1]);
}

TEST(ImportTiles, TheSamePictureGivesTheSameBytes) {
  const Picture pictures[] = {Noise(21, 4), Gradient(), AreasOf({{0x16, 0x27}, {0x11}, {0x21, 0x31}}, 0x0F)};
  for (const Picture& picture : pictures) {
    const ImportResult a = picture.Import();
    // Passing 256 openly must equal the default, and a second run must not depend on anything left
    // over from the first.
    const ImportResult b = picture.Import(256);
    ExpectShows(a, picture);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.chr, b.chr);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(ImportReport(a), ImportReport(b));
  }
}

// ---------------------------------------------------------------------------
// Round trips: a screen built as an NES screen is, drawn, imported and drawn
// again, comes back pixel for pixel and with no more tiles than it had.

struct NesScreen {
  // The sizes are 32 by 30 names, 8 by 8 attribute bytes, 256 tiles of 16 bytes and four sets of
  // four. The zero start matters: RandomScreen adds pattern bits with |=.
  std::array<std::uint8_t, 960> names{};
  std::array<std::uint8_t, 64> attributes{};
  std::array<std::uint8_t, 4096> chr{};
  std::array<std::uint8_t, 16> palette{};

  std::vector<int> Draw() const { return Render(names, attributes, chr, palette.data()); }
  // Counts the tiles the names refer to, not those defined. A random screen may leave some of its
  // tiles unused, and the import cannot see those.
  int TilesUsed() const { return static_cast<int>(std::set<int>(names.begin(), names.end()).size()); }
  Picture AsPicture() const {
    Picture picture(256, 240);
    const std::vector<int> screen = Draw();
    for (std::size_t i = 0; i < screen.size(); ++i) picture.pixels[i] = Nes(screen[i]);
    return picture;
  }
};

// tiles random tiles, the four sets given, random names and attributes;
// valueMask limits the values tiles use (1: only 0 and 1).
NesScreen RandomScreen(unsigned seed, int tiles, const std::array<std::uint8_t, 16>& palette,
                       int setsUsed, int valueMask = 3) {
  std::mt19937 gen(seed);
  NesScreen s;
  s.palette = palette;
  for (int t = 0; t < tiles; ++t) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The mask clears bits of the value: with 1, the values 2 and 3 become 0 and 1, and the
        // high plane stays empty.
        const int v = static_cast<int>(gen() % 4) & valueMask;
        s.chr[16 * t + y] |= static_cast<std::uint8_t>((v & 1) << (7 - x));
        s.chr[16 * t + 8 + y] |= static_cast<std::uint8_t>(((v >> 1) & 1) << (7 - x));
      }
    }
  }
  // tiles may be at most 256, or the number would be cut to a byte.
  for (auto& n : s.names) n = static_cast<std::uint8_t>(gen() % tiles);
  for (auto& a : s.attributes) {
    a = 0;
    // Two bits per quarter, so setsUsed may be at most 4. With 3, the last set is never chosen.
    for (int q = 0; q < 4; ++q) a |= static_cast<std::uint8_t>((gen() % setsUsed) << (2 * q));
  }
  return s;
}

void ExpectRoundTrip(const NesScreen& original) {
  const Picture picture = original.AsPicture();
  const ImportResult r = picture.Import();
  ExpectShows(r, picture);
  EXPECT_TRUE(r.exact);
  // Compares indices, not colours, so the palettes used here must hold the index the import
  // prefers among duplicates. A 0x20 would come back as 0x30 and fail although it looks the same.
  EXPECT_EQ(Render(r), original.Draw());
  EXPECT_LE(r.tiles, original.TilesUsed());
}

TEST(ImportRoundTrip, NesScreensComeBackWithNoMoreTiles) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 16> palette;
    int tiles, setsUsed, valueMask;
  } cases[] = {
      {"four sets of their own", {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31, 0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34}, 40, 4, 3},
      {"sets sharing colours", {0x21, 0x0F, 0x16, 0x30, 0x21, 0x0F, 0x1A, 0x30, 0x21, 0x0F, 0x27, 0x37, 0x21, 0x16, 0x27, 0x30}, 30, 4, 3},
      {"one set in two orders", {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x30, 0x16, 0x27, 0x0F, 0x11, 0x21, 0x31, 0x0F, 0x0F, 0x0F, 0x0F}, 24, 3, 3},
      {"one set in three orders", {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x30, 0x16, 0x27, 0x0F, 0x27, 0x30, 0x16, 0x0F, 0x11, 0x21, 0x31}, 24, 4, 3},
      {"tiles of two values", {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31, 0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34}, 20, 4, 1},
      {"the whole pattern table", {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31, 0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34}, 256, 4, 3},
  };
  // In the cases with one set in several orders, value 1 is 0x16 under the first set and 0x30
  // under the second. Folding those orders into one set would split a tile shown under both into
  // two patterns and break the tile bound. The 256-tile case leaves no room for even one extra.
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      ExpectRoundTrip(RandomScreen(seed, c.tiles, c.palette, c.setsUsed, c.valueMask));
    }
  }
}

TEST(ImportRoundTrip, ATileShownInEverySetStaysOneTile) {
  // One tile of all four values everywhere, each area in another set: four
  // pictures of different colours that must come back as one tile.
  NesScreen s;
  s.palette = {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31, 0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34};
  // Row 0 has low bits 0x0F and high bits 0x33, which gives the values 0 0 2 2 1 1 3 3: all four
  // in one row. The names stay 0, so the whole screen is this tile.
  for (int y = 0; y < 8; ++y) {
    s.chr[y] = static_cast<std::uint8_t>(0x0F << (y % 4));
    s.chr[8 + y] = static_cast<std::uint8_t>(0x33 >> (y % 3));
  }
  // 0xE4 gives the four quarters the sets 0, 1, 2, 3. The product is taken before the XOR: for i %
  // 4 = 1 the byte is 0xE4 ^ 0x55 = 0xB1, which gives 1, 0, 3, 2.
  for (int i = 0; i < 64; ++i) s.attributes[i] = static_cast<std::uint8_t>(0xE4 ^ (i % 4) * 0x55);
  ExpectRoundTrip(s);
  EXPECT_EQ(s.AsPicture().Import().tiles, 1);
}

// ---------------------------------------------------------------------------

TEST(ImportReportText, SaysWhatTheImportDid) {
  // The cases cover singular and plural, commas between thousands, and the merge note, which is
  // left out when nothing was merged. Palette sets are named only in the exact form.
  struct Case {
    bool exact;
    int tiles, sets, merged;
    long differing;
    const char* text;
  } cases[] = {
      {true, 184, 3, 0, 0, "Imported exactly: 184 tiles, 3 palette sets."},
      {true, 1, 1, 0, 0, "Imported exactly: 1 tile, 1 palette set."},
      {true, 1, 0, 0, 0, "Imported exactly: 1 tile, 0 palette sets."},
      {false, 256, 4, 41, 1250,
       "Imported with changes: 256 tiles (41 merged into similar ones), 1,250 pixels differ from the picture."},
      {false, 256, 4, 704, 1234567,
       "Imported with changes: 256 tiles (704 merged into similar ones), 1,234,567 pixels differ from the picture."},
      {false, 12, 4, 0, 999, "Imported with changes: 12 tiles, 999 pixels differ from the picture."},
      {false, 255, 4, 1, 1, "Imported with changes: 255 tiles (1 merged into similar ones), 1 pixel differs from the picture."},
      {false, 256, 4, 1000, 61440,
       "Imported with changes: 256 tiles (1,000 merged into similar ones), 61,440 pixels differ from the picture."},
  };
  for (const Case& c : cases) {
    // Filled in by hand so that numbers no import would give can be tried too: 1,234,567 differing
    // pixels is more than a screen has.
    ImportResult r;
    r.ok = true;
    r.exact = c.exact;
    r.tiles = c.tiles;
    r.sets = c.sets;
    r.mergedTiles = c.merged;
    r.differingPixels = c.differing;
    EXPECT_EQ(ImportReport(r), c.text);
  }
}

TEST(ImportReportText, MatchesARealImport) {
  const Picture picture = AreasOf({{0x16, 0x27}, {0x11, 0x21, 0x31}}, 0x0F);
  // The four tiles are the blank one, background beside a first colour, 0x27 beside background,
  // and 0x21 beside 0x31. Four is reached only if 0x16 and 0x11 take the same value in their sets,
  // so that both areas share their left tile; otherwise there would be five.
  EXPECT_EQ(ImportReport(picture.Import()), "Imported exactly: 4 tiles, 2 palette sets.");
}

}  // namespace
