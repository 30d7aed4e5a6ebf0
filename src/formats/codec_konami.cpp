// Konami's RLE, as Contra and Blades of Steel store their screens: 0x01-0x80
// the next byte that many times, 0x81-0xFE that many less 0x80 literal bytes,
// 0xFF the end.

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

constexpr std::uint8_t kEnd = 0xFF;

std::optional<std::vector<std::uint8_t>> EncodeKonami(const std::vector<std::uint8_t>& data, std::string*) {
  return PackRunsAndLiterals(
      data, 1, 0x80, 0xFE - 0x80, [](std::size_t n) { return static_cast<std::uint8_t>(n); },
      [](std::size_t n) { return static_cast<std::uint8_t>(0x80 + n); }, kEnd);
}

std::optional<std::vector<std::uint8_t>> DecodeKonami(const std::vector<std::uint8_t>& stream, std::string* error) {
  return UnpackRunsAndLiterals(stream, kEnd, [](std::uint8_t code) -> PackCode {
    if (code == 0x00) return {PackCode::Invalid, 0, "has a run of no bytes (0x00)"};
    if (code <= 0x80) return {PackCode::Run, code};
    return {PackCode::Literal, code - 0x80u};
  }, error);
}

}  // namespace

extern const ExportCodec kCodec_konami;
const ExportCodec kCodec_konami = {
    "konami", "Konami-RLE-packed", "Konami RLE", ".rle",
    "Konami RLE (0x01-0x80 a run of the next byte, 0x81-0xFE literals, 0xFF ends)", EncodeKonami, DecodeKonami,
    "Konami RLE", false, false};
