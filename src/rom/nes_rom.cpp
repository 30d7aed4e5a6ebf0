#include "rom/nes_rom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rom/rom_decoders.h"

// The assembled program, made at build time (cmake/embed_bytes.cmake).
extern const std::size_t kTestRomProgramSize;
extern const std::uint8_t kTestRomProgram[];

Mirroring DefaultMirroring(const Scene& scene) {
  return scene.width == 1 && scene.height > 1 ? Mirroring::Horizontal : Mirroring::Vertical;
}

OamPage SceneOam(const Scene& scene) {
  OamPage page = NoSprites();
  const Metasprite* m = scene.sprites.selectedMetasprite();
  if (!m) return page;
  std::vector<std::string> hidden;
  const std::vector<std::uint8_t> bytes = OamBytes(*m, scene.sprites.stageX, scene.sprites.stageY, &hidden);
  std::copy_n(bytes.begin(), std::min(bytes.size(), page.size()), page.begin());
  return page;
}

std::vector<std::uint8_t> OamBytes(const Metasprite& m, int x, int y, std::vector<std::string>* hidden) {
  std::vector<std::uint8_t> oam(256, 0);
  for (int i = 0; i < 64; ++i) oam[static_cast<std::size_t>(4 * i)] = 0xFF;
  const std::size_t n = std::min<std::size_t>(m.sprites.size(), kMaxSprites);
  for (std::size_t i = 0; i < n; ++i) {
    const Sprite& s = m.sprites[i];
    const int left = x + s.x;
    const int top = y + s.y;
    // Y bytes 0xEF and up put a sprite below the screen; 0 is scanline 1.
    if (left < 0 || left > 255 || top < 1 || top > 239) {
      if (hidden) {
        hidden->push_back("sprite " + std::to_string(i) + " of \"" + m.name + "\" would be at (" +
                          std::to_string(left) + ", " + std::to_string(top) + "), where sprite memory can't place it; it is hidden");
      }
      continue;
    }
    std::uint8_t* e = oam.data() + 4 * i;
    e[0] = static_cast<std::uint8_t>(top - 1);
    e[1] = s.tile;
    e[2] = SpriteAttribute(s);
    e[3] = static_cast<std::uint8_t>(left);
  }
  return oam;
}

int SecondRomScreen(const Scene& scene, int screen, Mirroring mirroring) {
  if (scene.screenCount() < 2 || !scene.hasScreen(screen)) return -1;
  const int x = screen % scene.width;
  const int y = screen / scene.width;
  return mirroring == Mirroring::Vertical ? y * scene.width + (x + 1) % scene.width
                                          : ((y + 1) % scene.height) * scene.width + x;
}

namespace {

void PutScreen(std::uint8_t* at, const SceneScreen& s) {
  std::memcpy(at, s.names.bytes().data(), kNameTableBytes);
  std::memcpy(at + kNameTableBytes, s.attributes.bytes().data(), kAttributeTableBytes);
}

}  // namespace

std::vector<std::uint8_t> BuildNesRom(const Scene& scene, int screen, Mirroring mirroring, const OamPage& sprites) {
  if (!scene.hasScreen(screen)) screen = 0;
  std::vector<std::uint8_t> rom(kRomBytes, 0);
  static constexpr std::uint8_t kHeader[kInesHeaderBytes] = {'N', 'E', 'S', 0x1A, 1, 1};
  std::copy(std::begin(kHeader), std::end(kHeader), rom.begin());
  // Flags 6: bit 0 set for vertical mirroring; mapper 0, no battery, no trainer.
  rom[6] = mirroring == Mirroring::Vertical ? 0x01 : 0x00;

  std::uint8_t* const program = rom.data() + kInesHeaderBytes;
  std::memcpy(program, kTestRomProgram, std::min(kTestRomProgramSize, kRomProgramBytes));
  std::memcpy(program + rom_layout::kPalette, scene.palette.bytes().data(), kPaletteBytes);
  program[rom_layout::kPpuMask] = scene.nes.ppumask;
  std::memcpy(program + rom_layout::kSprites, sprites.data(), sprites.size());
  PutScreen(program + rom_layout::kFirstScreen, scene.screens[static_cast<std::size_t>(screen)]);
  std::uint8_t mode = mirroring == Mirroring::Horizontal ? rom_layout::kVertical : 0;
  if (const int second = SecondRomScreen(scene, screen, mirroring); second >= 0) {
    PutScreen(program + rom_layout::kSecondScreen, scene.screens[static_cast<std::size_t>(second)]);
    mode |= rom_layout::kTwoScreens;
  }
  if (scene.sprites.tall) mode |= rom_layout::kTallSprites;
  program[rom_layout::kMode] = mode;

  std::uint8_t* const chr = program + kRomProgramBytes;
  std::memcpy(chr, scene.patterns.chrBytes().data(), kPatternTableBytes);
  std::memcpy(chr + kPatternTableBytes, scene.spritePatterns.chrBytes().data(), kPatternTableBytes);
  return rom;
}

namespace {

constexpr std::size_t kBankBytes = 16384;

void PutAddress(std::uint8_t* at, std::size_t offset) {
  const std::size_t address = rom_layout::kProgramAddress + offset;
  at[0] = static_cast<std::uint8_t>(address & 0xFF);
  at[1] = static_cast<std::uint8_t>(address >> 8);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildPackedNesRom(const Scene& scene, Mirroring mirroring,
                                                           const OamPage& sprites, const RomPacking& packing,
                                                           std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const RomProgram program = PackedRomProgram(packing.screenCodec);
  if (!program.bytes) return fail("the test ROM has no " + packing.screenCodec + " decoder");
  const std::size_t room = rom_layout::kPackedCode - rom_layout::kFirstScreen;
  if (packing.first.size() + packing.second.size() > room) {
    return fail("the packed screens take " + std::to_string(packing.first.size() + packing.second.size()) +
                " bytes, more than the test ROM's " + std::to_string(room));
  }
  if (packing.chr && packing.chr->size() > kBankBytes) {
    return fail("the packed pattern tables take " + std::to_string(packing.chr->size()) + " bytes, more than a bank's " +
                std::to_string(kBankBytes));
  }
  const bool unrom = packing.chr.has_value();
  const std::size_t banks = unrom ? 2 : 1;
  std::vector<std::uint8_t> rom(kInesHeaderBytes + banks * kBankBytes + (unrom ? 0 : kRomChrBytes), 0);
  static constexpr std::uint8_t kHeader[kInesHeaderBytes] = {'N', 'E', 'S', 0x1A};
  std::copy(std::begin(kHeader), std::end(kHeader), rom.begin());
  rom[4] = static_cast<std::uint8_t>(banks);
  rom[5] = unrom ? 0 : 1;  // no CHR-ROM: 8 KB of CHR-RAM
  rom[6] = static_cast<std::uint8_t>((unrom ? 0x20 : 0x00) | (mirroring == Mirroring::Vertical ? 0x01 : 0x00));

  std::uint8_t* const bank0 = rom.data() + kInesHeaderBytes;
  // The program is the last bank, the one UNROM keeps at $C000.
  std::uint8_t* const code = bank0 + (banks - 1) * kBankBytes;
  std::memset(bank0, 0xFF, banks * kBankBytes);
  std::memcpy(code, program.bytes, std::min(program.size, kBankBytes));
  std::memcpy(code + rom_layout::kPalette, scene.palette.bytes().data(), kPaletteBytes);
  code[rom_layout::kPpuMask] = scene.nes.ppumask;
  std::memcpy(code + rom_layout::kSprites, sprites.data(), sprites.size());
  std::copy(packing.first.begin(), packing.first.end(), code + rom_layout::kFirstScreen);
  PutAddress(code + rom_layout::kStreams, rom_layout::kFirstScreen);
  const std::size_t second = rom_layout::kFirstScreen + packing.first.size();
  std::copy(packing.second.begin(), packing.second.end(), code + second);
  PutAddress(code + rom_layout::kStreams + 2, second);
  std::uint8_t mode = mirroring == Mirroring::Horizontal ? rom_layout::kVertical : 0;
  if (!packing.second.empty()) mode |= rom_layout::kTwoScreens;
  if (scene.sprites.tall) mode |= rom_layout::kTallSprites;
  if (unrom) {
    mode |= rom_layout::kChrRam;
    std::copy(packing.chr->begin(), packing.chr->end(), bank0);
  } else {
    std::uint8_t* const chr = code + kBankBytes;
    std::memcpy(chr, scene.patterns.chrBytes().data(), kPatternTableBytes);
    std::memcpy(chr + kPatternTableBytes, scene.spritePatterns.chrBytes().data(), kPatternTableBytes);
  }
  code[rom_layout::kMode] = mode;
  return rom;
}
