// The row of the whole scene as a test ROM (iNES, NROM-128; UNROM when the
// pattern tables are packed into CHR-RAM).

#include <algorithm>
#include <cstring>

#include "formats/export_content.h"
#include "rom/rom_decoders.h"

namespace {

bool WholeScene(ExportShape shape) { return shape == ExportShape::Scene; }

std::vector<std::uint8_t> ScreenBytes(const SceneScreen& s) {
  std::vector<std::uint8_t> bytes(kNameTableBytes + kAttributeTableBytes);
  std::memcpy(bytes.data(), s.names.bytes().data(), kNameTableBytes);
  std::memcpy(bytes.data() + kNameTableBytes, s.attributes.bytes().data(), kAttributeTableBytes);
  return bytes;
}

// The screens and patterns packed as the request asks, or false with out's error.
bool Pack(const Scene& scene, int screen, Mirroring mirroring, const ExportRequest& request, RomPacking& packing,
          ExportOutput& out) {
  const ExportCodec* screens = request.romScreens;
  if (screens) {
    packing.screenCodec = screens->word;
    if (!PackedRomProgram(packing.screenCodec).bytes) {
      std::vector<std::string> words;
      for (const ExportCodec* codec : ExportCodecs()) {
        if (!codec->tilesOnly && PackedRomProgram(codec->word).bytes) words.push_back(codec->word);
      }
      out.error = std::string("the test ROM's screens can be ") + OneOf(words) + ", not " + screens->word;
      return false;
    }
  }
  if (request.romPatterns && request.romPatterns->word != std::string("donut")) {
    out.error = std::string("the test ROM's pattern tables can be donut, not ") + request.romPatterns->word;
    return false;
  }
  const auto packed = [&](const ExportCodec* codec, const std::vector<std::uint8_t>& bytes,
                          std::vector<std::uint8_t>& stream) {
    if (!codec) {
      stream = bytes;
      return true;
    }
    std::string error;
    auto encoded = codec->encode(bytes, &error);
    if (!encoded) {
      out.error = error;
      return false;
    }
    stream = std::move(*encoded);
    return true;
  };
  if (!packed(screens, ScreenBytes(scene.screens[static_cast<std::size_t>(screen)]), packing.first)) return false;
  if (const int second = SecondRomScreen(scene, screen, mirroring); second >= 0) {
    if (!packed(screens, ScreenBytes(scene.screens[static_cast<std::size_t>(second)]), packing.second)) return false;
  }
  if (request.romPatterns) {
    const auto background = scene.patterns.chrBytes();
    const auto sprites = scene.spritePatterns.chrBytes();
    std::vector<std::uint8_t> chr(background.size() + sprites.size());
    std::copy(sprites.begin(), sprites.end(), std::copy(background.begin(), background.end(), chr.begin()));
    packing.chr.emplace();
    if (!packed(request.romPatterns, chr, *packing.chr)) return false;
  }
  return true;
}

ExportOutput WriteNes(const ExportRow&, const Scene& scene, const ExportRequest& request) {
  ExportOutput out;
  const Mirroring mirroring = request.mirroring.value_or(DefaultMirroring(scene));
  Scene masked;
  const Scene* shown = &scene;
  if (request.ppumask) {
    masked = scene;
    masked.nes.ppumask = *request.ppumask;
    shown = &masked;
  }
  if (!request.romScreens && !request.romPatterns) {
    out.bytes = BuildNesRom(*shown, request.screen, mirroring, SceneOam(*shown));
    return out;
  }
  const int screen = shown->hasScreen(request.screen) ? request.screen : 0;
  RomPacking packing;
  if (!Pack(*shown, screen, mirroring, request, packing, out)) return out;
  std::string error;
  if (auto rom = BuildPackedNesRom(*shown, mirroring, SceneOam(*shown), packing, &error)) {
    out.bytes = std::move(*rom);
  } else {
    out.error = error;
  }
  return out;
}

}  // namespace

ExportRow NesRow() {
  return {{ExportForm::Rom, "nes", ".nes", "Test ROM (iNES)",
           "an iNES test ROM (NROM-128) of the scene: the screen and the one beside it, the palette, both pattern "
           "tables and the PPUMASK value",
           false},
          kExportMirroring | kExportPpuMask | kExportRomPacking,
          nullptr,
          WholeScene,
          nullptr,
          WriteNes};
}
