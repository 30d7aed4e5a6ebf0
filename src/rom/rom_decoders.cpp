#include "rom/rom_decoders.h"

#define TILEQUILL_BYTES(name)           \
  extern const std::size_t name##Size; \
  extern const std::uint8_t name[];

TILEQUILL_BYTES(kDecoderSource_rle)
TILEQUILL_BYTES(kDecoderSource_konami)
TILEQUILL_BYTES(kDecoderSource_packbits)
TILEQUILL_BYTES(kDecoderSource_zx02)
TILEQUILL_BYTES(kDecoderSource_donut)
TILEQUILL_BYTES(kPackedRomProgram_none)
TILEQUILL_BYTES(kPackedRomProgram_rle)
TILEQUILL_BYTES(kPackedRomProgram_konami)
TILEQUILL_BYTES(kPackedRomProgram_packbits)
TILEQUILL_BYTES(kPackedRomProgram_zx02)

namespace {

struct Embedded {
  const char* codec;
  const std::uint8_t* bytes;
  const std::size_t* size;
};

const Embedded kSources[] = {
    {"donut", kDecoderSource_donut, &kDecoderSource_donutSize},
    {"konami", kDecoderSource_konami, &kDecoderSource_konamiSize},
    {"packbits", kDecoderSource_packbits, &kDecoderSource_packbitsSize},
    {"rle", kDecoderSource_rle, &kDecoderSource_rleSize},
    {"zx02", kDecoderSource_zx02, &kDecoderSource_zx02Size},
};

const Embedded kPrograms[] = {
    {"", kPackedRomProgram_none, &kPackedRomProgram_noneSize},
    {"konami", kPackedRomProgram_konami, &kPackedRomProgram_konamiSize},
    {"packbits", kPackedRomProgram_packbits, &kPackedRomProgram_packbitsSize},
    {"rle", kPackedRomProgram_rle, &kPackedRomProgram_rleSize},
    {"zx02", kPackedRomProgram_zx02, &kPackedRomProgram_zx02Size},
};

}  // namespace

const std::vector<std::string>& DecoderCodecs() {
  static const std::vector<std::string> kCodecs = [] {
    std::vector<std::string> codecs;
    for (const Embedded& e : kSources) codecs.push_back(e.codec);
    return codecs;
  }();
  return kCodecs;
}

std::string DecoderSource(const std::string& codec) {
  for (const Embedded& e : kSources) {
    if (codec == e.codec) return std::string(reinterpret_cast<const char*>(e.bytes), *e.size);
  }
  return {};
}

RomProgram PackedRomProgram(const std::string& screenCodec) {
  for (const Embedded& e : kPrograms) {
    if (screenCodec == e.codec) return {e.bytes, *e.size};
  }
  return {};
}
