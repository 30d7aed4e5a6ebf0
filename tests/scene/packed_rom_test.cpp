// The test ROM with packed screens and patterns: where BuildPackedNesRom puts
// the streams, the header of each shape, and what it refuses. Whether the
// decoders unpack them right is for the emulator (tests/nes_rom).

#include <gtest/gtest.h>

#include <cstring>

#include "rom/nes_rom.h"
#include "rom/rom_decoders.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Scene TwoScreens() {
  Scene scene;
  scene.Resize(2, 1);
  for (int i = 0; i < 32; ++i) scene.palette.setPalette(static_cast<std::int16_t>(i), static_cast<std::uint8_t>(i + 1));
  scene.patterns.setPixelValue(0, 0, 0, 0, 3);
  scene.spritePatterns.setPixelValue(15, 15, 7, 7, 2);
  scene.nes.ppumask = 0x1E;
  return scene;
}

std::size_t Address(const Bytes& rom, std::size_t program, std::size_t at) {
  return rom[program + at] | static_cast<std::size_t>(rom[program + at + 1]) << 8;
}

TEST(PackedRom, ShapesAndStreamsInPlace) {
  const struct {
    const char* codec;
    bool chr;
    std::size_t size;
    std::uint8_t banks, chrBanks, flags6;
  } cases[] = {
      {"rle", false, 16 + 16384 + 8192, 1, 1, 0x01},
      {"zx02", false, 16 + 16384 + 8192, 1, 1, 0x01},
      {"", true, 16 + 32768, 2, 0, 0x21},
      {"packbits", true, 16 + 32768, 2, 0, 0x21},
  };
  const Scene scene = TwoScreens();
  for (const auto& c : cases) {
    RomPacking packing;
    packing.screenCodec = c.codec;
    packing.first = {1, 2, 3};
    packing.second = {4, 5};
    if (c.chr) packing.chr = Bytes{0x2A, 9, 9};
    std::string error;
    const auto rom = BuildPackedNesRom(scene, Mirroring::Vertical, NoSprites(), packing, &error);
    ASSERT_TRUE(rom) << c.codec << ": " << error;
    EXPECT_EQ(rom->size(), c.size) << c.codec;
    EXPECT_EQ((*rom)[4], c.banks) << c.codec;
    EXPECT_EQ((*rom)[5], c.chrBanks) << c.codec;
    EXPECT_EQ((*rom)[6], c.flags6) << c.codec;
    // The program is the last bank, the one UNROM fixes at $C000.
    const std::size_t program = kInesHeaderBytes + (c.banks - 1) * 16384u;
    EXPECT_EQ(Address(*rom, program, rom_layout::kStreams), 0xC200u) << c.codec;
    EXPECT_EQ(Address(*rom, program, rom_layout::kStreams + 2), 0xC203u) << c.codec;
    EXPECT_EQ(Bytes(rom->begin() + static_cast<std::ptrdiff_t>(program + 0x200),
                    rom->begin() + static_cast<std::ptrdiff_t>(program + 0x205)),
              (Bytes{1, 2, 3, 4, 5}))
        << c.codec;
    EXPECT_EQ((*rom)[program + rom_layout::kPalette + 5], 6) << c.codec;
    const std::uint8_t mode = (*rom)[program + rom_layout::kMode];
    EXPECT_EQ(mode & rom_layout::kTwoScreens, rom_layout::kTwoScreens) << c.codec;
    EXPECT_EQ((mode & rom_layout::kChrRam) != 0, c.chr) << c.codec;
    if (c.chr) {
      EXPECT_EQ((*rom)[kInesHeaderBytes], 0x2A) << "the donut stream opens bank 0";
    } else {
      EXPECT_EQ((*rom)[program + 16384], 0x80) << "CHR-ROM after the program, as in the plain ROM";
    }
  }
}

TEST(PackedRom, OneScreenLeavesTheSecondOut) {
  Scene scene = TwoScreens();
  scene.Resize(1, 1);
  RomPacking packing;
  packing.screenCodec = "konami";
  packing.first = {0x81, 7, 0xFF};
  const auto rom = BuildPackedNesRom(scene, Mirroring::Vertical, NoSprites(), packing, nullptr);
  ASSERT_TRUE(rom);
  EXPECT_EQ((*rom)[kInesHeaderBytes + rom_layout::kMode] & rom_layout::kTwoScreens, 0);
}

TEST(PackedRom, Refusals) {
  const struct {
    const char* codec;
    std::size_t first;
    std::size_t chr;
    const char* message;
  } cases[] = {
      {"donut", 10, 0, "the test ROM has no donut decoder"},
      {"lz4", 10, 0, "the test ROM has no lz4 decoder"},
      {"rle", 11777, 0, "the packed screens take 11777 bytes, more than the test ROM's 11776"},
      {"rle", 10, 16385, "the packed pattern tables take 16385 bytes, more than a bank's 16384"},
  };
  for (const auto& c : cases) {
    RomPacking packing;
    packing.screenCodec = c.codec;
    packing.first = Bytes(c.first, 0);
    if (c.chr) packing.chr = Bytes(c.chr, 0);
    std::string error;
    EXPECT_FALSE(BuildPackedNesRom(TwoScreens(), Mirroring::Vertical, NoSprites(), packing, &error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

TEST(RomDecoders, EachIsSourceThatExportsItsEntryAndReservesItsZeroPage) {
  for (const std::string codec : {"rle", "konami", "packbits", "zx02", "donut"}) {
    const std::string source = DecoderSource(codec);
    EXPECT_NE(source.find(".export " + codec + "_decode"), std::string::npos) << codec;
    EXPECT_NE(source.find(".segment \"ZEROPAGE\""), std::string::npos) << codec;
    EXPECT_EQ(source.find(".importzp"), std::string::npos) << codec;
    EXPECT_NE(source.find("jsr " + codec + "_decode"), std::string::npos) << codec << ": the calling convention";
  }
  EXPECT_EQ(DecoderSource("none"), "");
  EXPECT_TRUE(PackedRomProgram("").bytes) << "screens as they are beside donut patterns";
  EXPECT_FALSE(PackedRomProgram("donut").bytes);
}

}  // namespace
