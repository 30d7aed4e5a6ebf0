/*
 * Turns pictures into NES background tables. ImportPictures first has the sizes and pixel pointers
 * checked, then MakeSource lays the pixels out as one strip of screens in master colours, a layout
 * of palette sets is built from a given palette or searched for, and WriteTables fills the result
 * from both. ScreensOfPicture is the shared rule for how many screens a size takes, so the checks,
 * the strip and the error map must keep agreeing with it. ImportErrorMap finds a picture's screens
 * by counting those before it, and so needs the same list in the same order as the import. Pixels
 * are borrowed through PictureView and must stay alive while either function runs.
 */
#include "import/import_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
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
  // Commas go in from the right, so the positions still to come don't shift: 1234567 gets one at
  // 4, then at 1, giving 1,234,567. Stopping at i > 0 keeps 250 and 123456 from starting with a
  // comma.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return n < 0 ? "-" + digits : digits;
}

std::string Counted(long n, const char* one, const char* many) {
  return Grouped(n) + " " + (n == 1 ? one : many);
}

// Past this many colours of their own, pictures (maps of many screens) are
// seen a little coarser: each colour's distances take 256 bytes, and the
// coarse colours (five bits a channel) are 32,768 more at most, so that every
// index fits 16 bits.
constexpr std::size_t kMaxExactColours = 1u << 15;

// The screens of the pictures, one below the other, each pixel as its
// nearest master colour and as its own colour.
detail::Source MakeSource(const std::vector<PictureView>& pictures, const std::array<Colour, 64>& master,
                          const ColourSpace& space) {
  detail::Source source;
  int screens = 0;
  for (const PictureView& p : pictures) {
    int across = 0, down = 0;
    ScreensOfPicture(p.width, p.height, &across, &down);
    screens += across * down;
  }
  source.screens = std::max(1, screens);
  // Everything starts as kClear and only opaque pixels are written over it, so transparent pixels
  // and the area a small picture leaves uncovered come out alike.
  source.screen.assign(static_cast<std::size_t>(source.screens) * detail::kScreenPixels, detail::kClear);
  std::array<detail::Lab, 64> masterLab{};
  for (int m = 0; m < 64; ++m) masterLab[m] = detail::ToOklab(master[m]);

  // Shared because fillColours looks colours up here after MakeSource has returned. Each opaque
  // colour of the pictures ends up as a key, those joined to a coarse colour included.
  auto known = std::make_shared<std::unordered_map<std::uint32_t, std::uint16_t>>();
  known->reserve(4096);
  // Photos have tens of thousands of colours: growing the table would copy it
  // again and again.
  source.distance.reserve(std::min<std::size_t>(source.screen.size(), kMaxExactColours + (1u << 15)));
  std::vector<std::uint8_t> candidates;
  for (int m = 0; m < 64; ++m) {
    // Only canonical entries compete, so master entries of identical colour can't split one
    // picture colour between two indexes. The strip then holds nothing but canonical indexes and
    // kClear, which is why a background to be matched with it must be canonical too.
    if (m != 0x0D && space.Canonical(m) == m) candidates.push_back(static_cast<std::uint8_t>(m));
  }
  std::vector<std::uint8_t> nearest;
  auto idOf = [&](std::uint32_t rgb) {
    auto found = known->find(rgb);
    if (found != known->end()) return found->second;
    // Beyond the limit, new colours join their neighbours of five bits a channel.
    const std::uint32_t exact = rgb;
    if (known->size() >= kMaxExactColours) {
      // Each channel moves to the middle of its group of eight: 0x10 to 0x17 all become 0x14. Bit
      // 24 marks the key as coarse, since a picture may also hold exactly 0x141414 under an index
      // of its own.
      rgb = (rgb & 0xF8F8F8u) | 0x040404u;
      found = known->find(rgb | 0x01000000u);
      if (found != known->end()) {
        known->emplace(exact, found->second);
        return found->second;
      }
    }
    const detail::Lab lab = detail::ToOklab(RGBColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    std::array<float, 64> d{};
    // Distances are kept for all 64 entries, indexed by master colour, although only the
    // candidates can become the nearest.
    for (int m = 0; m < 64; ++m) d[m] = detail::Distance2(lab, masterLab[m]);
    // The nearest as ColourSpace::NearestLab finds it: the first of the
    // least distance among the canonical entries, in index order.
    int best = candidates.front();
    for (const std::uint8_t c : candidates) {
      if (d[c] < d[best]) best = c;
    }
    // The comparison above works on squares, which have the same order, so the roots are needed
    // only for the stored values.
    for (float& v : d) v = std::sqrt(v);
    const std::uint16_t id = static_cast<std::uint16_t>(source.distance.size());
    // distance, rgb and nearest grow together and share the index id; an entry added to one
    // without the others would shift every later colour.
    source.distance.push_back(d);
    source.rgb.push_back(rgb & 0xFFFFFFu);
    nearest.push_back(static_cast<std::uint8_t>(best));
    known->emplace(exact, id);
    if (exact != rgb) known->emplace(rgb | 0x01000000u, id);  // the coarse colour, apart from the exact ones
    return id;
  };

  // Visits every shown pixel: its place in the strip and its colour.
  auto visit = [pictures](auto&& each) {
    int base = 0;
    for (const PictureView& p : pictures) {
      int across = 0, down = 0;
      ScreensOfPicture(p.width, p.height, &across, &down);
      for (int y = 0; y < p.height; ++y) {
        const std::uint32_t* row = p.argb + static_cast<std::size_t>(y) * p.width;
        // Each screen's part of the row is one row of that screen.
        for (int x0 = 0; x0 < p.width; x0 += kScreenWidth) {
          const int screen = base + (y / kScreenHeight) * across + x0 / kScreenWidth;
          // The strip is 256 pixels wide and each screen takes 240 rows of it. In a picture two
          // screens across, y = 250 and x0 = 256 give screen 1 * 2 + 1 = 3 and row 3 * 240 + 10 =
          // 730, so the run starts at 186,880.
          const std::size_t at = (static_cast<std::size_t>(screen) * kScreenHeight + y % kScreenHeight) * kScreenWidth;
          // A picture narrower than a screen gives a shorter run: 100 pixels for a width of 100,
          // with the other 156 left clear.
          each(at, row + x0, std::min(p.width - x0, kScreenWidth));
        }
      }
      base += across * down;
    }
  };
  // No 24-bit colour equals this start value, so the first opaque pixel is always looked up. After
  // that, runs of one colour skip the hash table.
  std::uint32_t lastRgb = 0xFFFFFFFF;
  std::uint16_t lastId = 0;
  visit([&](std::size_t at, const std::uint32_t* in, int count) {
    std::uint8_t* shown = source.screen.data() + at;
    for (int x = 0; x < count; ++x) {
      const std::uint32_t argb = in[x];
      if ((argb >> 24) < 128) continue;
      const std::uint32_t rgb = argb & 0xFFFFFF;
      if (rgb != lastRgb) {
        lastId = idOf(rgb);
        lastRgb = rgb;
      }
      shown[x] = nearest[lastId];
    }
  });
  // A wholly transparent picture registers no colour, yet fillColours writes index 0 for its
  // pixels; one blank entry gives that index something to refer to.
  if (source.distance.empty()) {
    source.distance.emplace_back();
    source.rgb.push_back(0);
  }
  const std::size_t size = source.screen.size();
  // Repeats the walk over the pixels when called, so the two bytes per pixel aren't taken up
  // before then. It must skip the same pixels as the first walk: at() throws for a colour that was
  // never registered.
  source.fillColours = [visit, known, size](std::vector<std::uint16_t>& colour) {
    // Index 0 also belongs to the first colour registered, so only kClear in source.screen tells a
    // clear pixel from one of that colour.
    colour.assign(size, 0);
    std::uint32_t last = 0xFFFFFFFF;
    std::uint16_t id = 0;
    visit([&](std::size_t at, const std::uint32_t* in, int count) {
      std::uint16_t* out = colour.data() + at;
      for (int x = 0; x < count; ++x) {
        const std::uint32_t argb = in[x];
        if ((argb >> 24) < 128) continue;
        if ((argb & 0xFFFFFF) != last) {
          last = argb & 0xFFFFFF;
          id = known->at(last);
        }
        out[x] = id;
      }
    });
  };
  return source;
}

// Gives the reason for the first fault found, or an empty string when the import can go ahead.
std::string Refusal(const std::vector<PictureView>& pictures) {
  int screens = 0;
  for (const PictureView& p : pictures) {
    if (std::string why = PictureTooLargeMessage(p.width, p.height); !why.empty()) return why;
    // The size check has only upper limits for a single screen, so -5 x 100 passes it and has to
    // be stopped here. A null pointer is accepted when either side is zero, as no pixel is then
    // read.
    if (p.width < 0 || p.height < 0 || (p.argb == nullptr && p.width > 0 && p.height > 0)) {
      return "The picture has no pixels to import.";
    }
    int across = 0, down = 0;
    ScreensOfPicture(p.width, p.height, &across, &down);
    screens += across * down;
  }
  if (pictures.empty()) return "There is no picture to import.";
  // The limit of one row applies to several pictures only; a single picture may fill the whole
  // square map.
  if (pictures.size() > 1 && screens > kMaxMapSide) {
    return "The pictures make " + std::to_string(screens) + " screens; a map of them, one row high, holds at most " +
           std::to_string(kMaxMapSide) + ".";
  }
  return std::string();
}

}  // namespace

void ScreensOfPicture(int width, int height, int* across, int* down) {
  *across = *down = 0;
  // Tested first, so any size within one screen, even 0 x 0, counts as 1 x 1 without being a
  // multiple. Beyond that, 512 x 480 gives 2 x 2, while 300 x 240 fits neither case and keeps the
  // zeros.
  if (width <= kScreenWidth && height <= kScreenHeight) {
    *across = *down = 1;
  } else if (width % kScreenWidth == 0 && height % kScreenHeight == 0 && width / kScreenWidth <= kMaxMapSide &&
             height / kScreenHeight <= kMaxMapSide) {
    *across = width / kScreenWidth;
    *down = height / kScreenHeight;
  }
}

std::uint8_t NearestMasterColour(Colour rgb, const std::array<Colour, 64>& master) {
  // Builds a ColourSpace for every call; code with many colours to map should keep one, as
  // ImportPictures does.
  return ColourSpace(master, false).Nearest(rgb);
}

std::uint8_t CanonicalMasterIndex(int index, const std::array<Colour, 64>& master) {
  return ColourSpace(master, false).Canonical(index);
}

std::string PictureTooLargeMessage(int width, int height) {
  int across = 0, down = 0;
  ScreensOfPicture(width, height, &across, &down);
  if (across > 0) return std::string();
  const std::string start = "The picture is " + PixelSize(width, height) + " pixels; ";
  // Whole screens but too many of them, such as 8192 x 240, get the map's limit as the reason.
  // Zero is a multiple of everything, so the sides must also be positive, or 0 x 480 would be told
  // that its map is too big.
  if (width % kScreenWidth == 0 && height % kScreenHeight == 0 && width > 0 && height > 0) {
    return start + "a map holds at most " + PixelSize(kMaxMapSide, kMaxMapSide) + " screens (" +
           PixelSize(kMaxMapSide * kScreenWidth, kMaxMapSide * kScreenHeight) + ").";
  }
  return start + "a screen holds at most " + PixelSize(kScreenWidth, kScreenHeight) +
         " and a map needs a multiple of " + PixelSize(kScreenWidth, kScreenHeight) + ".";
}

ImportResult ImportPictures(const std::vector<PictureView>& given, const std::array<Colour, 64>& master,
                            const ImportOptions& options) {
  ImportResult result;
  if (std::string why = Refusal(given); !why.empty()) {
    result.error = why;
    return result;
  }
  std::vector<PictureView> pictures = given;
  for (PictureView& p : pictures) {
    // A picture with one side zero becomes 0 x 0, which counts as one blank screen; 512 x 0 would
    // otherwise count as 2 x 0, no screen at all.
    if (p.width == 0 || p.height == 0) p.width = p.height = 0;
  }
  const int maxTiles = std::clamp(options.maxTiles, 1, 256);

  const ColourSpace space(master);
  const detail::Source source = MakeSource(pictures, master, space);
  if (pictures.size() == 1) {
    ScreensOfPicture(pictures[0].width, pictures[0].height, &result.mapWidth, &result.mapHeight);
  } else {
    result.mapWidth = source.screens;
    result.mapHeight = 1;
  }
  if (options.fixedPalette) {
    std::array<std::uint8_t, 16> palette{};
    // The mask keeps the value a valid index into the 64 master colours: 0x4F becomes 0x0F.
    for (int i = 0; i < 16; ++i) palette[i] = options.palette[i] & 63;
    // The PPU shows entry 0 through every set's first entry.
    for (int k = 1; k < 4; ++k) palette[4 * k] = palette[0];
    const detail::Layout layout = detail::FixedLayout(source, palette, space);
    // The bytes as given, without the mask and the copied first entries: the layout is worked out
    // with palette, while these go along to WriteTables.
    std::array<std::uint8_t, 16> kept{};
    for (int i = 0; i < 16; ++i) kept[i] = options.palette[i];
    detail::WriteTables(source, layout, space, maxTiles, result, &kept);
    result.paletteFixed = true;
    result.fixedPalette = options.palette;
  } else {
    // Made canonical to compare equal with the strip's pixels: if 0x1F has the same colour as
    // 0x0F, the search is given 0x0F. -1 leaves the choice open.
    const int background = options.background >= 0 ? space.Canonical(options.background & 63) : -1;
    detail::Layout layout = detail::ExactLayout(source.screen, space, background);
    // The closest layout is worked out only when no exact one is found, so a picture that fits the
    // palette sets is never approximated.
    if (!layout.found) layout = detail::ClosestLayout(source, space, background);
    detail::WriteTables(source, layout, space, maxTiles, result);
    // The background as the user named it, of the entries that share its colour.
    if (options.background >= 0) {
      for (int k = 0; k < 4; ++k) result.background[4 * k] = static_cast<std::uint8_t>(options.background & 63);
    }
  }
  result.ok = true;
  return result;
}

ImportResult ImportPicture(int width, int height, const std::uint32_t* argb,
                           const std::array<Colour, 64>& master, int maxTiles) {
  // The other options keep their defaults, so both the palette sets and the background are left to
  // the search.
  ImportOptions options;
  options.maxTiles = maxTiles;
  return ImportPictures({PictureView{width, height, argb}}, master, options);
}

std::vector<std::uint8_t> ImportErrorMap(const ImportResult& result, const std::vector<PictureView>& pictures,
                                         std::size_t index, const std::array<Colour, 64>& master) {
  if (index >= pictures.size() || !result.ok) return {};
  int base = 0;
  for (std::size_t i = 0; i < index; ++i) {
    int across = 0, down = 0;
    ScreensOfPicture(pictures[i].width, pictures[i].height, &across, &down);
    base += across * down;
  }
  const PictureView& p = pictures[index];
  int across = 0, down = 0;
  ScreensOfPicture(p.width, p.height, &across, &down);
  // Starts at 0, which transparent pixels keep: they have no colour of their own to be wrong.
  std::vector<std::uint8_t> map(static_cast<std::size_t>(std::max(0, p.width)) * std::max(0, p.height), 0);
  std::array<detail::Lab, 64> masterLab{};
  for (int m = 0; m < 64; ++m) masterLab[m] = detail::ToOklab(master[m]);
  const std::uint8_t* palette = result.paletteFixed ? result.fixedPalette.data() : result.background.data();
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t argb = p.argb[static_cast<std::size_t>(y) * p.width + x];
      if ((argb >> 24) < 128) continue;
      const std::size_t screen = static_cast<std::size_t>(base + (y / kScreenHeight) * across + x / kScreenWidth);
      if (screen >= result.screens.size()) continue;
      const ImportedScreen& s = result.screens[screen];
      const int sx = x % kScreenWidth, sy = y % kScreenHeight;
      const int tile = s.names[(sy / 8) * 32 + sx / 8];
      // One attribute byte covers 32 x 32 pixels, two bits for each 16 x 16 quarter. For sx = 100
      // and sy = 50 the byte is 1 * 8 + 3 = 11 and the shift 4 * 1 + 2 * 0 = 4, the bottom left
      // quarter.
      const int set = (s.attributes[(sy / 32) * 8 + sx / 32] >> (4 * ((sy / 16) % 2) + 2 * ((sx / 16) % 2))) & 3;
      const int bit = 7 - sx % 8;
      // The leftmost pixel is the highest bit. Plane 0 gives the low bit of the value and plane 1,
      // eight bytes further on, the high bit, so the value runs from 0 to 3.
      const int value = ((result.chr[16 * tile + sy % 8] >> bit) & 1) + 2 * ((result.chr[16 * tile + 8 + sy % 8] >> bit) & 1);
      const detail::Lab want = detail::ToOklab(RGBColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
      const double distance = std::sqrt(detail::Distance2(want, masterLab[palette[4 * set + value] & 63]));
      // Capped before scaling so that the result fits a byte: a distance of 0.06 gives 51, and 0.3
      // or more gives 255.
      map[static_cast<std::size_t>(y) * p.width + x] =
          static_cast<std::uint8_t>(std::lround(std::min(1.0, distance / 0.3) * 255.0));
    }
  }
  return map;
}

std::string ImportReport(const ImportResult& result) {
  if (!result.ok) return result.error;
  const std::string tiles = Counted(result.tiles, "tile", "tiles");
  if (result.exact) {
    return "Imported exactly: " + tiles + ", " + Counted(result.sets, "palette set", "palette sets") +
           ".";
  }
  std::string text = "Imported with changes: " + tiles;
  // Pixels can differ without any tile having been merged, so the merged count appears only when
  // there is one.
  if (result.mergedTiles > 0) {
    text += " (" + Grouped(result.mergedTiles) + " merged into similar ones)";
  }
  text += ", " + Grouped(result.differingPixels) +
          (result.differingPixels == 1 ? " pixel differs" : " pixels differ") + " from the picture.";
  return text;
}

ScreenBytes ImportedTables(const ImportResult& result, const std::array<std::uint8_t, 32>& palette) {
  ScreenBytes tables;
  tables.names = result.names;
  tables.attributes = result.attributes;
  tables.chr = result.chr;
  // A fixed palette goes out whole, sprite entries included, and the palette argument is then
  // ignored.
  if (result.paletteFixed) {
    tables.palette = result.fixedPalette;
    return tables;
  }
  // Entries 16-31 (the sprite sets, which a picture of the background says
  // nothing about) stay as given; with none given, they repeat 0-15.
  const bool noSprites = std::all_of(palette.begin() + 16, palette.end(), [](std::uint8_t b) { return b == 0; });
  tables.palette = palette;
  std::copy(result.background.begin(), result.background.end(), tables.palette.begin());
  if (noSprites) std::copy(result.background.begin(), result.background.end(), tables.palette.begin() + 16);
  return tables;
}

// The empty braces make a palette of zeros, which takes the noSprites path and repeats entries
// 0-15 in 16-31.
ScreenBytes ImportedTables(const ImportResult& result) { return ImportedTables(result, {}); }

}  // namespace tq_import
