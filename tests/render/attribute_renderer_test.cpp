// DrawScreen: the attribute map, one fixed colour per palette set and quadrant.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/test_tables.h"
#include "screen_data/table_fixtures.h"

namespace {

constexpr Colour kMarker = 0x00ABCDEF;
constexpr Colour kSet0 = 0x8080FF, kSet1 = 0x80FFFF, kSet2 = 0xFF8080, kSet3 = 0xFF80FF;

// Map pixel (px, py) worked out here from the bytes.
Colour MapPixel(const std::vector<std::uint8_t>& bytes, int px, int py) {
  const int quadrant = (px % 32 >= 16 ? 1 : 0) + (py % 32 >= 16 ? 2 : 0);
  const int set = (bytes[(py / 32) * 8 + px / 32] >> (2 * quadrant)) & 3;
  const Colour colours[4] = {kSet0, kSet1, kSet2, kSet3};
  return colours[set];
}

std::unique_ptr<clsAttTable> TableOf(const std::vector<std::uint8_t>& bytes) {
  auto table = std::make_unique<clsAttTable>();
  for (int i = 0; i < 64; ++i) table->setAttByte(i, bytes[i]);
  return table;
}

TEST(RenderAttributeMap, MapColoursAreTheFixedFour) {
  EXPECT_EQ(kMapColours[0], RGBColour(255, 128, 128));
  EXPECT_EQ(kMapColours[1], RGBColour(255, 255, 128));
  EXPECT_EQ(kMapColours[2], RGBColour(128, 128, 255));
  EXPECT_EQ(kMapColours[3], RGBColour(255, 128, 255));
}

TEST(RenderAttributeMap, ZeroTableIsOnePlainField) {
  auto table = std::make_unique<clsAttTable>();
  Canvas canvas(256, 240, kMarker);
  RenderAttributeMap(*table, canvas);
  EXPECT_EQ(canvas.pixels(), std::vector<Colour>(256 * 240, kSet0));
  EXPECT_EQ(canvas.refreshCount(), 1);
}

TEST(RenderAttributeMap, EveryPixelFollowsItsQuadrant) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> e4(64, 0);
  e4[0] = 0xE4;
  std::vector<std::uint8_t> last(64, 0);
  last[63] = 0x0F;
  const Case cases[] = {
      {"byte 0 = 0xE4", e4},
      {"byte 63 = 0x0F", last},
      {"random", RandomBytes(64, 81)},
      {"random again", RandomBytes(64, 82)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = TableOf(c.bytes);
    // Taller and wider than the map: the bottom quadrants of block row 7 show here,
    // and nothing past 256 x 256 may be touched.
    Canvas canvas(280, 270, kMarker);
    RenderAttributeMap(*table, canvas);
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const Colour expected = (x < 256 && y < 256) ? MapPixel(c.bytes, x, y) : kMarker;
        ASSERT_EQ(canvas.GetPixel(x, y), expected) << "pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(canvas.refreshCount(), 1);
  }
}

TEST(RenderAttributeMap, QuadrantsOfByteE4) {
  auto table = std::make_unique<clsAttTable>();
  table->setAttByte(0, 0xE4);
  Canvas canvas(256, 240);
  RenderAttributeMap(*table, canvas);
  struct Probe {
    int x, y;
    Colour colour;
  };
  for (const Probe& p : {Probe{0, 0, kSet0}, Probe{15, 15, kSet0}, Probe{16, 0, kSet1},
                         Probe{31, 15, kSet1}, Probe{0, 16, kSet2}, Probe{15, 31, kSet2},
                         Probe{16, 16, kSet3}, Probe{31, 31, kSet3}, Probe{32, 0, kSet0}}) {
    EXPECT_EQ(canvas.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

TEST(RenderAttributeMap, LastByteOnAScreenSizedCanvas) {
  auto table = std::make_unique<clsAttTable>();
  table->setAttByte(63, 0x0F);
  Canvas canvas(256, 240);
  RenderAttributeMap(*table, canvas);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      const bool top = x >= 224 && y >= 224;
      ASSERT_EQ(canvas.GetPixel(x, y), top ? kSet3 : kSet0) << x << "," << y;
    }
  }
}

TEST(RenderAttributeMap, OneByteChangesOnlyItsBlock) {
  const auto bytes = RandomBytes(64, 83);
  auto table = TableOf(bytes);
  for (int index : {0, 9, 63}) {
    SCOPED_TRACE(::testing::Message() << "byte " << index);
    Canvas before(256, 256);
    RenderAttributeMap(*table, before);
    table->setAttByte(index, static_cast<std::uint8_t>(bytes[index] ^ 0xFF));
    Canvas after(256, 256);
    RenderAttributeMap(*table, after);
    table->setAttByte(index, bytes[index]);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        const bool inBlock = (y / 32) * 8 + x / 32 == index;
        ASSERT_EQ(before.GetPixel(x, y) != after.GetPixel(x, y), inBlock) << x << "," << y;
      }
    }
  }
}


}  // namespace
