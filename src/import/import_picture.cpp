#include "import/import_picture.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/import_colours.h"
#include "import/import_detail.h"

namespace tq_import {

using detail::ColourSpace;

namespace {

std::string PixelSize(int width, int height) {
  return std::to_string(width) + " \u00D7 " + std::to_string(height);
}

std::string Grouped(long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return n < 0 ? "-" + digits : digits;
}

std::string Counted(long n, const char* one, const char* many) {
  return Grouped(n) + " " + (n == 1 ? one : many);
}

// Each picture pixel as a canonical master index, kClear where the picture is
// transparent or doesn't reach.
std::vector<std::uint8_t> MapPixels(int width, int height, const std::uint32_t* argb,
                                    const ColourSpace& space) {
  std::vector<std::uint8_t> screen(detail::kPixels, detail::kClear);
  // Pictures repeat colours heavily, and the OKLab search is the dear part.
  std::unordered_map<std::uint32_t, std::uint8_t> known;
  known.reserve(1024);
  std::uint32_t lastRgb = 0xFFFFFFFF;
  std::uint8_t lastIndex = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = argb + static_cast<std::size_t>(y) * width;
    std::uint8_t* out = screen.data() + static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      if ((p >> 24) < 128) continue;
      const std::uint32_t rgb = p & 0xFFFFFF;
      if (rgb != lastRgb) {
        auto found = known.find(rgb);
        if (found == known.end()) {
          const Colour colour = RGBColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
          found = known.emplace(rgb, space.Nearest(colour)).first;
        }
        lastRgb = rgb;
        lastIndex = found->second;
      }
      out[x] = lastIndex;
    }
  }
  return screen;
}

}  // namespace

std::uint8_t NearestMasterColour(Colour rgb, const std::array<Colour, 64>& master) {
  return ColourSpace(master, false).Nearest(rgb);
}

std::uint8_t CanonicalMasterIndex(int index, const std::array<Colour, 64>& master) {
  return ColourSpace(master, false).Canonical(index);
}

std::string PictureTooLargeMessage(int width, int height) {
  return "The picture is " + PixelSize(width, height) + " pixels; a screen holds at most " +
         PixelSize(kScreenWidth, kScreenHeight) + ".";
}

ImportResult ImportPicture(int width, int height, const std::uint32_t* argb,
                           const std::array<Colour, 64>& master, int maxTiles) {
  ImportResult result;
  if (width > kScreenWidth || height > kScreenHeight) {
    result.error = PictureTooLargeMessage(width, height);
    return result;
  }
  if (width < 0 || height < 0 || (argb == nullptr && width > 0 && height > 0)) {
    result.error = "The picture has no pixels to import.";
    return result;
  }
  if (width == 0 || height == 0) width = height = 0;
  maxTiles = std::clamp(maxTiles, 1, 256);

  const ColourSpace space(master);
  const std::vector<std::uint8_t> screen = MapPixels(width, height, argb, space);
  detail::Layout layout = detail::ExactLayout(screen, space);
  if (!layout.found) layout = detail::ClosestLayout(screen, space);
  detail::WriteTables(screen, layout, space, maxTiles, result);
  result.ok = true;
  return result;
}

std::string ImportReport(const ImportResult& result) {
  if (!result.ok) return result.error;
  const std::string tiles = Counted(result.tiles, "tile", "tiles");
  if (result.exact) {
    return "Imported exactly: " + tiles + ", " + Counted(result.sets, "palette set", "palette sets") +
           ".";
  }
  std::string text = "Imported with changes: " + tiles;
  if (result.mergedTiles > 0) {
    text += " (" + Grouped(result.mergedTiles) + " merged into similar ones)";
  }
  text += ", " + Grouped(result.differingPixels) +
          (result.differingPixels == 1 ? " pixel differs" : " pixels differ") + " from the picture.";
  return text;
}

ScreenBytes ImportedTables(const ImportResult& result, const std::array<std::uint8_t, 32>& palette) {
  if (std::all_of(palette.begin() + 16, palette.end(), [](std::uint8_t b) { return b == 0; })) {
    return ImportedTables(result);
  }
  ScreenBytes tables;
  tables.palette = palette;
  tables.names = result.names;
  tables.attributes = result.attributes;
  tables.chr = result.chr;
  std::copy(result.background.begin(), result.background.end(), tables.palette.begin());
  return tables;
}

ScreenBytes ImportedTables(const ImportResult& result) {
  ScreenBytes tables;
  tables.names = result.names;
  tables.attributes = result.attributes;
  tables.chr = result.chr;
  std::copy(result.background.begin(), result.background.end(), tables.palette.begin());
  std::copy(result.background.begin(), result.background.end(), tables.palette.begin() + 16);
  return tables;
}

}  // namespace tq_import
