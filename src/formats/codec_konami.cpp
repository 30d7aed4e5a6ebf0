// Konami's RLE, as Contra and Blades of Steel store their screens: 0x01-0x80
// the next byte that many times, 0x81-0xFE that many less 0x80 literal bytes,
// 0xFF the end.

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

constexpr std::uint8_t kEnd = 0xFF;

std::optional<std::vector<std::uint8_t>> EncodeKonami(const std::vector<std::uint8_t>& data, std::string*) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  for (const PackPiece& piece : SplitRunsAndLiterals(data, 1, 0x80, 0xFE - 0x80)) {
    if (piece.run) {
      out.push_back(static_cast<std::uint8_t>(piece.length));
      out.push_back(data[at]);
    } else {
      out.push_back(static_cast<std::uint8_t>(0x80 + piece.length));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + piece.length));
    }
    at += piece.length;
  }
  out.push_back(kEnd);
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeKonami(const std::vector<std::uint8_t>& stream, std::string* error) {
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
    if (code == 0x00) return fail("has a run of no bytes (0x00) at byte " + std::to_string(i - 1));
    if (code <= 0x80) {
      if (i >= stream.size()) return fail(kStreamEndsEarly);
      out.insert(out.end(), code, stream[i++]);
    } else {
      const std::size_t count = code - 0x80u;
      if (stream.size() - i < count) return fail(kStreamEndsEarly);
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(i),
                 stream.begin() + static_cast<std::ptrdiff_t>(i + count));
      i += count;
    }
  }
  return fail(kStreamEndsEarly);
}

}  // namespace

extern const ExportCodec kCodec_konami;
const ExportCodec kCodec_konami = {
    "konami", "Konami-RLE-packed", "Konami RLE", ".rle",
    "Konami RLE (0x01-0x80 a run of the next byte, 0x81-0xFE literals, 0xFF ends)", EncodeKonami, DecodeKonami,
    "Konami RLE", false, false};
