#include "formats/packed_names.h"

#include <algorithm>

namespace {

// 1100 as "1,100", as the program writes counts of bytes.
std::string Grouped(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && std::equal(text.rbegin(), text.rbegin() + static_cast<std::ptrdiff_t>(end.size()), end.rbegin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
         });
}

}  // namespace

const ExportCodec* CodecOfFileName(const std::string& path) {
  return EndsWith(path, ".rle") ? FindExportCodec("rle") : nullptr;
}

std::optional<PackedNames> DecodePackedNames(const ExportCodec& codec, const std::vector<std::uint8_t>& stream,
                                             const std::string& shown, std::string* error) {
  std::string why;
  const auto decoded = codec.decode(stream, &why);
  const std::string article = std::string("AEFHILMNORSX").find(codec.name[0]) != std::string::npos ? "an " : "a ";
  if (decoded && decoded->size() != kNameTableBytes && decoded->size() != kNameTableBytes + kAttributeTableBytes) {
    why = "decodes to " + Grouped(decoded->size()) + (decoded->size() == 1 ? " byte" : " bytes") + ", not " +
          Grouped(kNameTableBytes) + " or " + Grouped(kNameTableBytes + kAttributeTableBytes);
  }
  if (!why.empty()) {
    if (error) *error = shown + ": not " + article + codec.name + " stream (" + why + ")";
    return std::nullopt;
  }
  PackedNames out;
  std::copy_n(decoded->begin(), kNameTableBytes, out.names.begin());
  if (decoded->size() > kNameTableBytes) {
    out.attributes.emplace();
    std::copy_n(decoded->begin() + kNameTableBytes, kAttributeTableBytes, out.attributes->begin());
  }
  return out;
}
