// The test ROM's bytes: the iNES header, the scene patched into the
// program where the 6502 code reads it, and the CHR.

#include <gtest/gtest.h>

#include <cstring>

#include "rom/nes_rom.h"

namespace {

// Builds a w by h map whose tables all differ, so a table copied to the wrong place shows up. Name
// bytes are s * 16 plus 0 to 6: screen 4 holds 64 to 70 and screen 5 holds 80 to 86, with no value
// in common.
Scene MapOf(int w, int h) {
  Scene scene;
  scene.Resize(w, h);
  for (int s = 0; s < scene.screenCount(); ++s) {
    for (int cell = 0; cell < 960; ++cell) {
      scene.screens[static_cast<std::size_t>(s)].names.setByte(static_cast<std::int16_t>(cell),
                                                              static_cast<std::uint8_t>(s * 16 + cell % 7));
    }
    // One attribute byte carries the screen number too, so attributes taken from another screen
    // are noticed even when the names are right.
    scene.screens[static_cast<std::size_t>(s)].attributes.setAttByte(5, static_cast<std::uint8_t>(0x40 + s));
  }
  for (int i = 0; i < 32; ++i) scene.palette.setPalette(static_cast<std::int16_t>(i), static_cast<std::uint8_t>(i + 1));
  // The two pattern tables get a different pixel value in opposite corners, so swapping the
  // background and sprite halves of the CHR would fail the comparison.
  scene.patterns.setPixelValue(0, 0, 0, 0, 3);
  scene.spritePatterns.setPixelValue(15, 15, 7, 7, 2);
  return scene;
}

// Offsets from this pointer count from the first program byte, after the header. It points into
// rom's own buffer, so rom must outlive it.
const std::uint8_t* Program(const std::vector<std::uint8_t>& rom) { return rom.data() + kInesHeaderBytes; }

// The screen at that place of the program is the scene's screen s.
bool HoldsScreen(const std::vector<std::uint8_t>& rom, std::size_t place, const Scene& scene, int s) {
  const SceneScreen& screen = scene.screens[static_cast<std::size_t>(s)];
  // The attribute bytes must follow the name bytes directly; both parts have to match.
  return std::memcmp(Program(rom) + place, screen.names.bytes().data(), kNameTableBytes) == 0 &&
         std::memcmp(Program(rom) + place + kNameTableBytes, screen.attributes.bytes().data(), kAttributeTableBytes) == 0;
}

TEST(NesRom, HeaderAndSize) {
  const Scene scene = MapOf(1, 1);
  const std::vector<std::uint8_t> rom = BuildNesRom(scene, 0, Mirroring::Vertical);
  ASSERT_EQ(rom.size(), 16u + 16384u + 8192u);
  // Bytes 4 and 5 count one 16 KB program bank and one 8 KB CHR bank, matching the size above. Bit
  // 0 of byte 6 is set for vertical mirroring.
  const std::uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(rom.data(), header, 16), 0);
  EXPECT_EQ(BuildNesRom(scene, 0, Mirroring::Horizontal)[6], 0x00) << "horizontal mirroring, mapper 0";
  // The reset vector points into the program's code, past the scene's data.
  const int reset = Program(rom)[0x3FFC] | Program(rom)[0x3FFD] << 8;
  // The vector is a CPU address, low byte first. The 16 KB program ends at $FFFF and so starts at
  // $C000, which puts $FFFC at offset 0x3FFC and makes $CA00 offset 0x0A00.
  EXPECT_GE(reset, 0xCA00);
  EXPECT_LT(reset, 0x10000);
}

TEST(NesRom, TheSceneIsPatchedIn) {
  Scene scene = MapOf(3, 2);
  // Differs from the 0x1E that an untouched scene gives, so a patch that was skipped would be
  // seen.
  scene.nes.ppumask = 0x9F;
  OamPage sprites = NoSprites();
  // Marks the first and the last byte of the page, so a copy that is shifted or cut short does not
  // match.
  sprites[0] = 100;
  sprites[255] = 7;
  const std::vector<std::uint8_t> rom = BuildNesRom(scene, 4, Mirroring::Vertical, sprites);
  EXPECT_EQ(std::memcmp(Program(rom) + rom_layout::kPalette, scene.palette.bytes().data(), 32), 0);
  EXPECT_EQ(Program(rom)[rom_layout::kPpuMask], 0x9F);
  // Only the two-screen bit is set: with vertical mirroring the second screen lies beside the
  // first, so kVertical stays out.
  EXPECT_EQ(Program(rom)[rom_layout::kMode], rom_layout::kTwoScreens);
  EXPECT_EQ(std::memcmp(Program(rom) + rom_layout::kSprites, sprites.data(), 256), 0);
  // Screen 4 of a map 3 wide is column 1, row 1, so its right neighbour is screen 5.
  EXPECT_TRUE(HoldsScreen(rom, rom_layout::kFirstScreen, scene, 4));
  EXPECT_TRUE(HoldsScreen(rom, rom_layout::kSecondScreen, scene, 5)) << "the screen to the right";
  // The CHR follows the program directly, with the background table in the first 4096 bytes and
  // the sprite table in the second.
  const std::uint8_t* chr = Program(rom) + kRomProgramBytes;
  EXPECT_EQ(std::memcmp(chr, scene.patterns.chrBytes().data(), 4096), 0);
  EXPECT_EQ(std::memcmp(chr + 4096, scene.spritePatterns.chrBytes().data(), 4096), 0);
}

TEST(NesRom, NoSpritesByDefaultAndOneScreenAlone) {
  const Scene scene = MapOf(1, 1);
  const std::vector<std::uint8_t> rom = BuildNesRom(scene, 0, Mirroring::Vertical);
  // A sprite whose Y byte is 0xFF lies below the visible picture, so a page full of 0xFF shows
  // none.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Program(rom)[rom_layout::kSprites + i], 0xFF) << i;
  EXPECT_EQ(Program(rom)[rom_layout::kMode], 0);
  EXPECT_EQ(Program(rom)[rom_layout::kPpuMask], 0x1E);
}

TEST(NesRom, TheSecondScreenAndTheMirroring) {
  // Vertical mirroring pairs a screen with the one to its right, horizontal with the one below,
  // and both wrap at the edge: screen 5 of a 3 x 2 map is the last in its row, so its partner is
  // 3. A lone screen gives -1, but a 1 x 2 map under vertical mirroring wraps to the screen itself
  // and gives 0.
  const struct {
    int w, h, screen;
    Mirroring mirroring;
    int second;
  } cases[] = {
      {1, 1, 0, Mirroring::Vertical, -1},   {2, 1, 0, Mirroring::Vertical, 1},
      {2, 1, 1, Mirroring::Vertical, 0},    {3, 2, 5, Mirroring::Vertical, 3},
      {3, 2, 1, Mirroring::Horizontal, 4},  {3, 2, 4, Mirroring::Horizontal, 1},
      {1, 3, 2, Mirroring::Horizontal, 0},  {1, 2, 0, Mirroring::Vertical, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondRomScreen(MapOf(c.w, c.h), c.screen, c.mirroring), c.second)
        << c.w << " x " << c.h << ", screen " << c.screen;
  }
  const Scene tall = MapOf(1, 3);
  EXPECT_EQ(DefaultMirroring(tall), Mirroring::Horizontal);
  EXPECT_EQ(DefaultMirroring(MapOf(1, 1)), Mirroring::Vertical);
  EXPECT_EQ(DefaultMirroring(MapOf(2, 3)), Mirroring::Vertical);
  const std::vector<std::uint8_t> rom = BuildNesRom(tall, 2, Mirroring::Horizontal);
  // Horizontal mirroring goes with the kVertical bit, because the second screen then lies below
  // the first.
  EXPECT_EQ(Program(rom)[rom_layout::kMode], rom_layout::kTwoScreens | rom_layout::kVertical);
  EXPECT_TRUE(HoldsScreen(rom, rom_layout::kSecondScreen, tall, 0)) << "below the last row: the first";
}

}  // namespace
