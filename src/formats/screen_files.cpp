#include "formats/screen_files.h"
#include "screen_data/names.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

raw_file::Result Fail(const std::string& path, raw_file::ErrorKind kind, const std::string& words) {
  return {kind, path.empty() ? words : BaseName(path) + ": " + words};
}

}  // namespace

raw_file::Result ReadScreenFile(const std::string& path, clsNameTable& names,
                                clsAttTable& attributes) {
  std::array<std::uint8_t, kScreenFileBytes> bytes{};
  if (raw_file::Result r = raw_file::ReadAt(path, 0, bytes.data(), bytes.size()); !r) return r;
  std::array<std::uint8_t, kNameTableBytes> nameBytes{};
  std::array<std::uint8_t, kAttributeTableBytes> attributeBytes{};
  std::copy_n(bytes.begin(), kNameTableBytes, nameBytes.begin());
  std::copy_n(bytes.begin() + kNameTableBytes, kAttributeTableBytes, attributeBytes.begin());
  names.setBytes(nameBytes);
  attributes.setBytes(attributeBytes);
  return {};
}

std::uint64_t ChrBankCount(std::uint64_t fileSize) {
  const std::uint64_t banks = fileSize / kChrBankBytes + (fileSize % kChrBankBytes != 0);
  return banks == 0 ? 1 : banks;
}

std::string ChrBankCaption(int bank) {
  const std::uint64_t first = static_cast<std::uint64_t>(bank) * kChrBankBytes;
  return "Bank " + std::to_string(bank) + " (bytes " + std::to_string(first) + "\u2013" +
         std::to_string(first + kChrBankBytes - 1) + ")";
}

raw_file::Result ReadChrBank(const std::string& path, std::int64_t bank, clsPatTable& patterns) {
  if (bank < 0) return Fail(path, raw_file::ErrorKind::NoSuchBank, "no bank " + std::to_string(bank));
  std::array<std::uint8_t, kChrBankBytes> bytes{};
  std::uint64_t fileSize = 0;
  const std::uint64_t offset = static_cast<std::uint64_t>(bank) * kChrBankBytes;
  if (raw_file::Result r = raw_file::ReadAt(path, offset, bytes.data(), bytes.size(), &fileSize); !r) {
    return r;
  }
  if (const std::uint64_t count = ChrBankCount(fileSize); static_cast<std::uint64_t>(bank) >= count) {
    return Fail(path, raw_file::ErrorKind::NoSuchBank, "no bank " + std::to_string(bank) + " (the file has " +
                          (count == 1 ? std::string("only bank 0")
                                      : "banks 0\u2013" + std::to_string(count - 1)) +
                          ")");
  }
  patterns.setChrBytes(bytes);
  return {};
}

raw_file::Result ReadMasterPalette(const std::string& path, MasterColours& out) {
  std::array<std::uint8_t, kMasterPaletteBytes> bytes{};
  std::uint64_t fileSize = 0;
  if (raw_file::Result r = raw_file::ReadAt(path, 0, bytes.data(), bytes.size(), &fileSize); !r) {
    return r;
  }
  if (fileSize != kMasterPaletteBytes && fileSize != kEmphasisMasterPaletteBytes) {
    return {raw_file::ErrorKind::NotMasterPalette, "Not a master palette: expected 192 or 1536 bytes"};
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = RGBColour(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
  }
  return {};
}
