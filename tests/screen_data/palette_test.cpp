// The master palette, Hex2Color with and without greyscale, the palette
// entries and the greyscale flag's listener.

#include <gtest/gtest.h>

#include <vector>

#include "support/test_tables.h"
#include "screen_data/palette.h"

namespace {

// Red, green and blue from 0 to 255, kept apart so that the table below can be read without
// knowing how a Colour is packed.
struct Rgb {
  int r, g, b;
};

// Indexed by master colour index: 0x00..0x0F, 0x10..0x1F, 0x20..0x2F, 0x30..0x3F.
const Rgb kExpectedMaster[64] = {
    {128, 128, 128}, {0, 61, 166},    {0, 18, 176},    {68, 0, 150},    {161, 0, 94},
    {199, 0, 40},    {186, 6, 0},     {140, 23, 0},    {92, 47, 0},     {16, 69, 0},
    {5, 74, 0},      {0, 71, 46},     {0, 65, 102},    {0, 0, 0},       {5, 5, 5},
    {5, 5, 5},

    {199, 199, 199}, {0, 119, 255},   {33, 85, 255},   {130, 55, 250},  {235, 47, 181},
    {255, 41, 80},   {255, 34, 0},    {214, 50, 0},    {196, 98, 0},    {53, 128, 0},
    {5, 143, 0},     {0, 138, 85},    {0, 153, 204},   {33, 33, 33},    {9, 9, 9},
    {9, 9, 9},

    {255, 255, 255}, {15, 215, 255},  {105, 162, 255}, {212, 128, 255}, {255, 69, 243},
    {255, 97, 139},  {255, 136, 51},  {255, 156, 18},  {250, 188, 32},  {159, 227, 14},
    {43, 240, 53},   {12, 240, 164},  {5, 251, 255},   {94, 94, 94},    {13, 13, 13},
    {13, 13, 13},

    {255, 255, 255}, {166, 252, 255}, {179, 236, 255}, {218, 171, 235}, {255, 168, 249},
    {255, 171, 179}, {255, 210, 176}, {255, 239, 166}, {255, 247, 156}, {215, 232, 149},
    {166, 237, 175}, {162, 242, 218}, {153, 255, 252}, {221, 221, 221}, {17, 17, 17},
    {17, 17, 17},
};

// Packs by plain arithmetic and not through RGBColour, so the expected values do not depend on the
// program's own helper. Index 1 is (0, 61, 166): 256 * 61 + 65536 * 166 = 0xA63D00.
Colour Expected(int index) {
  const Rgb& c = kExpectedMaster[index];
  return static_cast<Colour>(c.r + 256 * c.g + 65536 * c.b);
}

// The tests use the shared palette from Palette(), so it is reset before and after each one, and
// no entry written here carries over into another test.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedTables(); }
  void TearDown() override { ResetSharedTables(); }
};

TEST_F(PaletteTest, MasterPaletteMatchesTheNesColours) {
  for (int i = 0; i < 64; ++i) EXPECT_EQ(MasterPalette()[i], Expected(i)) << "index " << i;
  EXPECT_EQ(Expected(0x01), 0xA63D00u) << "red in the low byte";
}

TEST_F(PaletteTest, Hex2ColorInColour) {
  const clsPalette& palette = Palette();
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(palette.Hex2Color(static_cast<std::uint8_t>(i)), Expected(i)) << "index " << i;
  }
  // In colour, an index past the 64 master colours gives 0, which is black; it does not wrap round
  // to a valid index.
  for (int i = 64; i < 256; ++i) {
    EXPECT_EQ(palette.Hex2Color(static_cast<std::uint8_t>(i)), 0u) << "index " << i;
  }
}

TEST_F(PaletteTest, Hex2ColorTakesTheMasterPaletteItIsGiven) {
  MasterColours master{};
  // Every index gets a colour of its own that follows from the index, so a lookup that used the
  // built-in colours or the wrong index would not match.
  for (int i = 0; i < 64; ++i) master[i] = RGBColour(i, 255 - i, 7);
  const ColourLook look{&master, false};
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(Palette().Hex2Color(static_cast<std::uint8_t>(i), look), RGBColour(i, 255 - i, 7));
  }
  EXPECT_EQ(Palette().Hex2Color(0x40, look), 0u);
  const ColourLook grey{&master, true};
  // Greyscale keeps only bits 4 and 5 of the index: 0x2B & 0x30 is 0x20, and that entry is taken
  // from the given master colours.
  EXPECT_EQ(Palette().Hex2Color(0x2B, grey), RGBColour(0x20, 255 - 0x20, 7));
}

TEST_F(PaletteTest, Hex2ColorInGreyscaleKeepsOnlyTheBrightness) {
  const clsPalette& palette = Palette();
  const ColourLook grey{&BuiltInMasterColours(), true};
  // Runs past 63 on purpose: the mask also removes bits 6 and 7, so in greyscale these indexes
  // give a grey from the first column and not the black they give in colour.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(palette.Hex2Color(static_cast<std::uint8_t>(i), grey), Expected(i & 0x30)) << "index " << i;
  }
  struct Case {
    int index;
    Rgb rgb;
  };
  // The same rule with colours written out, apart from the mask used above. 0x16 becomes 0x10,
  // 0x2A becomes 0x20, and both 0x45 and 0x0D become 0x00, so even the black 0x0D turns into mid
  // grey.
  for (const Case& c : {Case{0x16, {199, 199, 199}}, Case{0x2A, {255, 255, 255}},
                        Case{0x3C, {255, 255, 255}}, Case{0x45, {128, 128, 128}},
                        Case{0x0D, {128, 128, 128}}}) {
    const Colour got = palette.Hex2Color(static_cast<std::uint8_t>(c.index), grey);
    EXPECT_EQ(got, RGBColour(c.rgb.r, c.rgb.g, c.rgb.b)) << "index " << c.index;
  }
}

TEST_F(PaletteTest, EntriesStoreAnyByteIndependently) {
  clsPalette& palette = Palette();
  struct Case {
    int index;
    std::uint8_t value;
  };
  std::vector<std::uint8_t> expected(kPaletteBytes, 0);
  // 0xFF and 0x40 are past the master colours but must be stored as they are, without masking.
  // Both ends of the palette are covered.
  for (const Case& c : {Case{0, 0x0F}, Case{31, 0x30}, Case{17, 0xFF}, Case{4, 0x40}}) {
    palette.setPalette(c.index, c.value);
    expected[c.index] = c.value;
    // All entries are compared after each write. Setting entry 4 must leave entry 20 at 0, for
    // instance: the palette stores 32 separate bytes and does not mirror the backdrop entries.
    for (int i = 0; i < static_cast<int>(kPaletteBytes); ++i) {
      ASSERT_EQ(palette.getPalette(i), expected[i]) << "entry " << i << " after setting " << c.index;
    }
  }
}

}  // namespace
