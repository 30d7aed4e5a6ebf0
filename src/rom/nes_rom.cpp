#include "rom/nes_rom.h"

#include <algorithm>
#include <cstring>
#include <string>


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
