// Apple's PackBits, as MacPaint and TIFF store rows: 0x00-0x7F that many
// plus one literal bytes, 0x81-0xFF the next byte 257 less that many times.
// Its no-op byte 0x80 is written once, at the end, so that a decoder knows
// where the table stops without being told its size.

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

constexpr std::uint8_t kEnd = 0x80;

std::optional<std::vector<std::uint8_t>> EncodePackBits(const std::vector<std::uint8_t>& data, std::string*) {
  return PackRunsAndLiterals(
      data, 2, 128, 128, [](std::size_t n) { return static_cast<std::uint8_t>(257 - n); },
      [](std::size_t n) { return static_cast<std::uint8_t>(n - 1); }, kEnd);
}

std::optional<std::vector<std::uint8_t>> DecodePackBits(const std::vector<std::uint8_t>& stream, std::string* error) {
  return UnpackRunsAndLiterals(stream, kEnd, [](std::uint8_t code) -> PackCode {
    if (code > kEnd) return {PackCode::Run, 257u - code};
    return {PackCode::Literal, code + 1u};
  }, error);
}

}  // namespace

extern const ExportCodec kCodec_packbits;
const ExportCodec kCodec_packbits = {
    "packbits", "PackBits-packed", "PackBits", ".pb",
    "PackBits (0x00-0x7F literals, 0x81-0xFF a run of the next byte, 0x80 ends)", EncodePackBits, DecodePackBits,
    "PackBits", false, false};
