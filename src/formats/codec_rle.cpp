// The RLE that NES screen tools and their 6502 decoders share (EncodeRle).

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

std::optional<std::vector<std::uint8_t>> DecodeRle(const std::vector<std::uint8_t>& stream, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (stream.empty()) return fail("is empty");
  const std::uint8_t tag = stream[0];
  std::vector<std::uint8_t> out;
  for (std::size_t i = 1; i < stream.size();) {
    const std::uint8_t b = stream[i++];
    if (b != tag) {
      out.push_back(b);
      continue;
    }
    if (i >= stream.size()) return fail(kStreamEndsEarly);
    const std::uint8_t count = stream[i++];
    if (count == 0) {
      if (i < stream.size()) return fail(BytesPastEnd(stream.size() - i));
      return out;
    }
    if (out.empty()) return fail("repeats a byte before there is one");
    out.insert(out.end(), count, out.back());
  }
  return fail(kStreamEndsEarly);
}

}  // namespace

extern const ExportCodec kCodec_rle;
const ExportCodec kCodec_rle = {"rle", "RLE-packed", "RLE-packed bytes", ".rle",
                                "RLE-packed bytes (the tag first; the tag and 0 end them)", EncodeRle, DecodeRle,
                                "RLE", true, false};
