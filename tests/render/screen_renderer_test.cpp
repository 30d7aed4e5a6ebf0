// RenderScreen and RenderScreenCell: the screen composed from the four tables they are given.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "support/test_tables.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

constexpr Colour kMarker = 0x00ABCDEF;

// The four tables as bytes, and the screen they make worked out here from
// those bytes alone.
struct Screen {
  std::vector<std::uint8_t> nam, att, pal, chr;

  int Set(int cx, int cy, const std::vector<std::uint8_t>& attributes) const {
    const int byte = attributes[(cy / 4) * 8 + cx / 4];
    const int shift = (cy % 4 >= 2 ? 4 : 0) + (cx % 4 >= 2 ? 2 : 0);
    return (byte >> shift) & 3;
  }
  Colour Pixel(int x, int y, bool grey, const std::vector<std::uint8_t>& attributes) const {
    const int cx = x / 8;
    const int cy = y / 8;
    const int tile = nam[cy * 32 + cx];
    const int value = ChrPixel(chr, tile, x % 8, y % 8);
    int index = pal[4 * Set(cx, cy, attributes) + value];
    if (grey) index &= 0x30;
    return index < 64 ? MasterPalette()[index] : 0;
  }
  Colour Pixel(int x, int y, bool grey) const { return Pixel(x, y, grey, att); }
};

class ScreenRendererTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedTables(); }
  void TearDown() override { ResetSharedTables(); }

  // Random tables; palette entries run past 63 so the black of unknown indexes shows too.
  Screen LoadRandom(unsigned seed) {
    Screen s{RandomBytes(960, seed), RandomBytes(64, seed + 1), RandomBytes(32, seed + 2),
             RandomBytes(4096, seed + 3)};
    for (auto& p : s.pal) p = static_cast<std::uint8_t>(p % 80);
    Load(s);
    return s;
  }
  void Load(const Screen& s) {
    LoadBytes(NameTable(), dir, "screen.nam", s.nam);
    LoadBytes(AttTable(), dir, "screen.atr", s.att);
    LoadBytes(Palette(), dir, "colours.pal", s.pal);
    LoadBytes(PatTable(), dir, "tiles.chr", s.chr);
  }

  TempDir dir;
};

void ExpectOutsideUntouched(const Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (x >= 256 || y >= 240) {
        ASSERT_EQ(canvas.GetPixel(x, y), kMarker) << x << "," << y;
      }
    }
  }
}

TEST_F(ScreenRendererTest, ZeroTablesPaintColourZeroEverywhere) {
  Canvas canvas(270, 250, kMarker);
  RenderScreen(TestScreen(), ColourLook{}, canvas, NesView{});
  const Colour grey = Palette().Hex2Color(0);
  EXPECT_EQ(grey, RGBColour(128, 128, 128));
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) ASSERT_EQ(canvas.GetPixel(x, y), grey) << x << "," << y;
  }
  ExpectOutsideUntouched(canvas);
  EXPECT_EQ(canvas.refreshCount(), 1);
}

TEST_F(ScreenRendererTest, EveryPixelComesFromItsTileSetAndColour) {
  const Screen s = LoadRandom(71);
  Canvas canvas(270, 250, kMarker);
  for (int grey : {0, 1, 0}) {
    SCOPED_TRACE(::testing::Message() << "greyscale " << grey);
    canvas.resetRefreshCount();
    RenderScreen(TestScreen(), ColourLook{&BuiltInMasterColours(), grey == 1}, canvas, NesView{});
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(canvas.GetPixel(x, y), s.Pixel(x, y, grey == 1)) << "pixel " << x << "," << y;
      }
    }
    ExpectOutsideUntouched(canvas);
    EXPECT_EQ(canvas.refreshCount(), 1);
  }
}

TEST_F(ScreenRendererTest, TileNumberNamesRowByHighNibble) {
  Screen s{std::vector<std::uint8_t>(960, 0), std::vector<std::uint8_t>(64, 0),
           std::vector<std::uint8_t>(32, 0), std::vector<std::uint8_t>(4096, 0)};
  s.nam[0] = 0x2F;
  s.nam[1] = 0xF0;
  s.pal[1] = 0x16;
  s.chr[16 * 0x2F + 0] = 0x80;  // tile 0x2F, pixel (0, 0), value 1
  s.chr[16 * 0xF0 + 7] = 0x01;  // tile 0xF0, pixel (7, 7), value 1
  Load(s);
  // Pixels of the wrongly split tiles (column 2, row 15 and column 15, row 0) would show instead.
  PatTable().setPixelValue(2, 15, 1, 1, 1);
  PatTable().setPixelValue(15, 0, 1, 1, 1);

  Canvas canvas(256, 240);
  RenderScreen(TestScreen(), ColourLook{}, canvas, NesView{});
  const Colour red = MasterPalette()[0x16];
  const Colour grey = MasterPalette()[0];
  EXPECT_EQ(canvas.GetPixel(0, 0), red);
  EXPECT_EQ(canvas.GetPixel(8 + 7, 7), red);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      if ((x == 0 && y == 0) || (x == 15 && y == 7)) continue;
      ASSERT_EQ(canvas.GetPixel(x, y), grey) << x << "," << y;
    }
  }
}

TEST_F(ScreenRendererTest, PixelValueZeroTakesTheSetsOwnFirstEntry) {
  Screen s{std::vector<std::uint8_t>(960, 0), std::vector<std::uint8_t>(64, 0),
           std::vector<std::uint8_t>(32, 0), std::vector<std::uint8_t>(4096, 0)};
  for (int i = 0; i < 16; ++i) s.pal[i] = static_cast<std::uint8_t>(0x11 + i);
  s.att[0] = 0x02;               // cell (0, 0): set 2
  s.chr[0] = s.chr[8] = 0x80;    // tile 0, pixel (0, 0): value 3
  Load(s);
  Canvas canvas(256, 240);
  RenderScreen(TestScreen(), ColourLook{}, canvas, NesView{});
  EXPECT_EQ(canvas.GetPixel(0, 0), Palette().Hex2Color(s.pal[11]));
  EXPECT_EQ(canvas.GetPixel(1, 0), Palette().Hex2Color(s.pal[8]));
  EXPECT_EQ(canvas.GetPixel(16, 0), Palette().Hex2Color(s.pal[3])) << "cell (2, 0) is set 0";
  EXPECT_EQ(canvas.GetPixel(17, 0), Palette().Hex2Color(s.pal[0]));
}

// The cells whose pixels differ between two canvases.
std::set<std::pair<int, int>> ChangedCells(const Canvas& a, const Canvas& b) {
  std::set<std::pair<int, int>> cells;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) cells.insert({x / 8, y / 8});
    }
  }
  return cells;
}

TEST_F(ScreenRendererTest, OneAttributeByteRecoloursExactlyItsBlock) {
  Screen s = LoadRandom(72);
  // Sixteen different colours, so every change of set shows.
  for (int i = 0; i < 16; ++i) s.pal[i] = static_cast<std::uint8_t>(0x01 + i);
  Load(s);
  for (int index : {0, 27, 55, 56, 63}) {
    SCOPED_TRACE(::testing::Message() << "attribute byte " << index);
    Canvas before(256, 240);
    RenderScreen(TestScreen(), ColourLook{}, before, NesView{});
    const std::uint8_t old = AttTable().getAttByte(index);
    AttTable().setAttByte(index, static_cast<std::uint8_t>(old ^ 0xFF));
    Canvas after(256, 240);
    RenderScreen(TestScreen(), ColourLook{}, after, NesView{});
    AttTable().setAttByte(index, old);

    std::set<std::pair<int, int>> block;
    for (int cy = 4 * (index / 8); cy < 4 * (index / 8) + 4 && cy < 30; ++cy) {
      for (int cx = 4 * (index % 8); cx < 4 * (index % 8) + 4; ++cx) block.insert({cx, cy});
    }
    EXPECT_EQ(block.size(), index >= 56 ? 8u : 16u);
    EXPECT_EQ(ChangedCells(before, after), block);
  }
}

TEST_F(ScreenRendererTest, OneCellRepaintsAsAFullDrawWould) {
  struct Case {
    std::int16_t x, y;
    std::uint8_t tile;
  };
  const Case cases[] = {{31, 29, 0xA7}, {0, 0, 0x00}, {6, 3, 0x2F}, {17, 14, 0xFF}, {0, 28, 0x10}};
  Screen s = LoadRandom(73);
  s.att[63] = 0x38;  // cell (31, 29): bits 3-2 hold set 2, the other fields set 3 or 0
  Load(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.x << "," << c.y);
    Canvas canvas(270, 250, kMarker);
    RenderScreen(TestScreen(), ColourLook{}, canvas, NesView{});
    const Canvas before = canvas;

    NameTable().setTile(c.x, c.y, c.tile);
    RenderScreenCell(TestScreen(), ColourLook{}, c.x, c.y, canvas, NesView{});
    s.nam[c.y * 32 + c.x] = c.tile;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const bool inCell = x / 8 == c.x && y / 8 == c.y && x < 256 && y < 240;
        const Colour expected = inCell ? s.Pixel(x, y, false) : before.GetPixel(x, y);
        ASSERT_EQ(canvas.GetPixel(x, y), expected) << "pixel " << x << "," << y;
      }
    }
    Canvas full(270, 250, kMarker);
    RenderScreen(TestScreen(), ColourLook{}, full, NesView{});
    EXPECT_EQ(canvas.pixels(), full.pixels());
  }
  EXPECT_EQ(s.Set(31, 29, s.att), 2);
}

TEST_F(ScreenRendererTest, DrawsTheTablesItIsGivenNotTheSharedOnes) {
  Screen s = LoadRandom(74);
  for (int i = 0; i < 16; ++i) s.pal[i] = static_cast<std::uint8_t>(0x21 + i);
  Load(s);
  clsNameTable names;
  clsAttTable other;
  std::vector<std::uint8_t> otherBytes(64);
  for (int i = 0; i < 64; ++i) {
    otherBytes[i] = static_cast<std::uint8_t>(s.att[i] ^ 0xFF);
    other.setAttByte(i, otherBytes[i]);
  }
  names.setBytes(NameTable().bytes());
  names.setTile(9, 5, 0x42);
  Canvas canvas(256, 240);
  RenderScreen({names, other, PatTable(), Palette()}, ColourLook{}, canvas, NesView{});
  s.nam[5 * 32 + 9] = 0x42;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      ASSERT_EQ(canvas.GetPixel(x, y), s.Pixel(x, y, false, otherBytes)) << x << "," << y;
    }
  }
}

TEST_F(ScreenRendererTest, TakesTheMasterPaletteItIsGiven) {
  const Screen s = LoadRandom(75);
  MasterColours master{};
  for (int i = 0; i < 64; ++i) master[i] = RGBColour(4 * i, 3, 255 - i);
  Canvas canvas(256, 240);
  RenderScreen(TestScreen(), ColourLook{&master, false}, canvas, NesView{});
  for (int y = 0; y < 240; y += 3) {
    for (int x = 0; x < 256; x += 5) {
      const int tile = s.nam[(y / 8) * 32 + x / 8];
      const int index = s.pal[4 * s.Set(x / 8, y / 8, s.att) + ChrPixel(s.chr, tile, x % 8, y % 8)];
      ASSERT_EQ(canvas.GetPixel(x, y), index < 64 ? master[index] : 0u) << x << "," << y;
    }
  }
}

}  // namespace
