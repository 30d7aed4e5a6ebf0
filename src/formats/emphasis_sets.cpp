/*
 * Turns a palette file of exactly the expected size into a shared read-only table, returning null
 * rather than a partly filled one.
 */
#include "formats/emphasis_sets.h"

#include <vector>

#include "formats/screen_files.h"
#include "screen_data/raw_file.h"

std::shared_ptr<const EmphasisSets> ReadEmphasisSets(const std::string& path) {
  std::vector<std::uint8_t> bytes(kEmphasisMasterPaletteBytes);
  std::uint64_t fileSize = 0;
  if (!raw_file::ReadAt(path, 0, bytes.data(), bytes.size(), &fileSize) || fileSize != kEmphasisMasterPaletteBytes) {
    return nullptr;
  }
  auto sets = std::make_shared<EmphasisSets>();
  for (std::size_t e = 0; e < sets->size(); ++e) {
    for (std::size_t i = 0; i < 64; ++i) {
      // Sets follow one another: e = 2, i = 5 starts at byte 3 * 133 = 399.
      const std::size_t at = 3 * (64 * e + i);
      (*sets)[e][i] = RGBColour(bytes[at], bytes[at + 1], bytes[at + 2]);
    }
  }
  return sets;
}
