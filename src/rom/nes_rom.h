#pragma once
// A test ROM of a scene: an iNES file (NROM-128, mapper 0) whose program,
// assembled from src/rom/test_rom.s at build time, shows the current screen
// as the NES does and scrolls to the next one while the d-pad is held.
// Plain C++, no toolkit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/scene.h"

constexpr std::size_t kInesHeaderBytes = 16;
constexpr std::size_t kRomProgramBytes = 16384;
constexpr std::size_t kRomChrBytes = 8192;
constexpr std::size_t kRomBytes = kInesHeaderBytes + kRomProgramBytes + kRomChrBytes;

// Where the program keeps the scene's data, from the start of the program
// (CPU $C000); test_rom.s asserts the same places.
namespace rom_layout {
constexpr std::size_t kPalette = 0x000;
constexpr std::size_t kPpuMask = 0x020;
constexpr std::size_t kMode = 0x021;
constexpr std::size_t kSprites = 0x100;
constexpr std::size_t kFirstScreen = 0x200;
constexpr std::size_t kSecondScreen = 0x600;
constexpr std::uint8_t kTwoScreens = 0x01;
constexpr std::uint8_t kVertical = 0x02;
constexpr std::uint8_t kTallSprites = 0x04;
// The program with packed screens (BuildPackedNesRom): the streams'
// addresses at kStreams, the streams from kFirstScreen up to its code, and
// with kChrRam the pattern tables' donut stream at the start of bank 0.
constexpr std::size_t kStreams = 0x022;
constexpr std::size_t kPackedCode = 0x3000;
constexpr std::uint16_t kProgramAddress = 0xC000;
constexpr std::uint8_t kChrRam = 0x08;
}  // namespace rom_layout

enum class Mirroring { Vertical, Horizontal };

// Vertical (screens side by side), except for a map one screen wide and more
// than one high, whose screens lie one above the other.
Mirroring DefaultMirroring(const Scene& scene);

// The OAM page: 64 sprites of 4 bytes, Y first. All $FF: no sprite shows.
using OamPage = std::array<std::uint8_t, 256>;
constexpr OamPage NoSprites() {
  OamPage page{};
  for (std::uint8_t& b : page) b = 0xFF;
  return page;
}

// The OAM of the metasprite with its origin at screen (x, y): for each
// sprite Y (its top scanline - 1), tile, attribute, X; unused entries have
// Y = 0xFF. A sprite that sprite memory can't hold there (off the left or
// right edge, above scanline 1 or below the screen) is hidden the same
// way, and named in *hidden.
std::vector<std::uint8_t> OamBytes(const Metasprite& m, int x, int y, std::vector<std::string>* hidden);

// The OAM page of the scene's selected metasprite at its stage (sprites
// the screen can't show are left out, Y = $FF); no sprites without one.
OamPage SceneOam(const Scene& scene);

// The screen the second name table holds: the one to the right of `screen`
// (vertical mirroring) or below it (horizontal), wrapping round the map's
// row or column; -1 for a map of one screen.
int SecondRomScreen(const Scene& scene, int screen, Mirroring mirroring);

// The whole iNES file: the header, the program with the palette, the
// scene's PPUMASK value, screen `screen` and its neighbour and the OAM page
// patched in, and 8 KB of CHR: the background patterns at $0000, the sprite
// patterns at $1000, sprites 8 x 16 when the scene's are.
std::vector<std::uint8_t> BuildNesRom(const Scene& scene, int screen, Mirroring mirroring,
                                      const OamPage& sprites = NoSprites());

// The screens and pattern tables of a ROM as streams its decoders unpack.
struct RomPacking {
  std::string screenCodec;           // "" for screens of 1,024 bytes as they are
  std::vector<std::uint8_t> first;   // screen `screen`: its name table, then its attributes
  std::vector<std::uint8_t> second;  // the screen SecondRomScreen gives; nothing for a map of one
  // Both pattern tables, 8 KB, as one donut stream: the ROM becomes UNROM
  // (mapper 2, 32 KB of program) with CHR-RAM. Without it, CHR-ROM as ever.
  std::optional<std::vector<std::uint8_t>> chr;
};

// BuildNesRom's ROM with the screens unpacked by the codec's decoder at reset
// (and the patterns by donut's), or nothing with *error saying why: a codec
// without a decoder in the ROM, or streams too long for it.
std::optional<std::vector<std::uint8_t>> BuildPackedNesRom(const Scene& scene, Mirroring mirroring,
                                                           const OamPage& sprites, const RomPacking& packing,
                                                           std::string* error);
