// Apple's PackBits, as MacPaint and TIFF store rows: 0x00-0x7F that many
// plus one literal bytes, 0x81-0xFF the next byte 257 less that many times.
// Its no-op byte 0x80 is written once, at the end, so that a decoder knows
// where the table stops without being told its size.

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

constexpr std::uint8_t kEnd = 0x80;

std::optional<std::vector<std::uint8_t>> EncodePackBits(const std::vector<std::uint8_t>& data, std::string*) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  for (const PackPiece& piece : SplitRunsAndLiterals(data, 2, 128, 128)) {
    if (piece.run) {
      out.push_back(static_cast<std::uint8_t>(257 - piece.length));
      out.push_back(data[at]);
    } else {
      out.push_back(static_cast<std::uint8_t>(piece.length - 1));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + piece.length));
    }
    at += piece.length;
  }
  out.push_back(kEnd);
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodePackBits(const std::vector<std::uint8_t>& stream, std::string* error) {
  std::vector<std::uint8_t> out;
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < stream.size();) {
    const std::uint8_t code = stream[i++];
    if (code == kEnd) {
      if (i < stream.size()) return fail(BytesPastEnd(stream.size() - i));
      return out;
    }
    if (code > kEnd) {
      if (i >= stream.size()) return fail(kStreamEndsEarly);
      out.insert(out.end(), 257u - code, stream[i++]);
    } else {
      const std::size_t count = code + 1u;
      if (stream.size() - i < count) return fail(kStreamEndsEarly);
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(i),
                 stream.begin() + static_cast<std::ptrdiff_t>(i + count));
      i += count;
    }
  }
  return fail(kStreamEndsEarly);
}

}  // namespace

extern const ExportCodec kCodec_packbits;
const ExportCodec kCodec_packbits = {
    "packbits", "PackBits-packed", "PackBits", ".pb",
    "PackBits (0x00-0x7F literals, 0x81-0xFF a run of the next byte, 0x80 ends)", EncodePackBits, DecodePackBits,
    "PackBits", false, false};
