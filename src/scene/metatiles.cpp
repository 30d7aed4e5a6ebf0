#include "scene/metatiles.h"

#include <algorithm>
#include <unordered_map>

#include "scene/scene.h"

namespace {

// The quadrant's set in an attribute byte: bits 1-0 top left, 3-2 top right,
// 5-4 bottom left, 7-6 bottom right.
int QuadrantShift(int ax, int ay) { return 2 * (ax % 2) + 4 * (ay % 2); }
std::int16_t BlockOf(int ax, int ay) { return static_cast<std::int16_t>((ay / 2) * 8 + ax / 2); }
std::int16_t CellOf(int column, int row) { return static_cast<std::int16_t>(row * kScreenColumns + column); }

// Five bytes of an area as one number, for looking areas up.
std::uint64_t Key(const Metatile& m) {
  return static_cast<std::uint64_t>(m.tiles[0]) | static_cast<std::uint64_t>(m.tiles[1]) << 8 |
         static_cast<std::uint64_t>(m.tiles[2]) << 16 | static_cast<std::uint64_t>(m.tiles[3]) << 24 |
         static_cast<std::uint64_t>(m.palette & 3) << 32;
}

}  // namespace

std::array<std::string, kMetatileFlags> MetatileSet::DefaultFlagNames() {
  std::array<std::string, kMetatileFlags> names;
  for (int i = 0; i < kMetatileFlags; ++i) names[static_cast<std::size_t>(i)] = "Flag " + std::to_string(i);
  return names;
}

Metatile AreaOf(const Scene& scene, int screen, int ax, int ay) {
  Metatile m;
  if (!scene.hasScreen(screen) || static_cast<unsigned>(ax) >= kAreaColumns || static_cast<unsigned>(ay) >= kAreaRows) {
    return m;
  }
  const SceneScreen& s = scene.screens[static_cast<std::size_t>(screen)];
  const int column = 2 * ax, row = 2 * ay;
  m.tiles[0] = s.names.getByte(CellOf(column, row));
  m.tiles[1] = s.names.getByte(CellOf(column + 1, row));
  m.tiles[2] = s.names.getByte(CellOf(column, row + 1));
  m.tiles[3] = s.names.getByte(CellOf(column + 1, row + 1));
  m.palette = static_cast<std::uint8_t>((s.attributes.getAttByte(BlockOf(ax, ay)) >> QuadrantShift(ax, ay)) & 3);
  return m;
}

Rect AreaCells(const Rect& cells) {
  if (cells.empty()) return cells;
  const int left = cells.x & ~1, top = cells.y & ~1;
  const int right = std::min(kScreenColumns, (cells.x + cells.w + 1) & ~1);
  const int bottom = std::min(kScreenRows, (cells.y + cells.h + 1) & ~1);
  return {left, top, right - left, bottom - top};
}

void PutMetatile(Scene& scene, int screen, int ax, int ay, const Metatile& metatile) {
  if (!scene.hasScreen(screen) || static_cast<unsigned>(ax) >= kAreaColumns || static_cast<unsigned>(ay) >= kAreaRows) {
    return;
  }
  SceneScreen& s = scene.screens[static_cast<std::size_t>(screen)];
  const int column = 2 * ax, row = 2 * ay;
  s.names.setByte(CellOf(column, row), metatile.tiles[0]);
  s.names.setByte(CellOf(column + 1, row), metatile.tiles[1]);
  s.names.setByte(CellOf(column, row + 1), metatile.tiles[2]);
  s.names.setByte(CellOf(column + 1, row + 1), metatile.tiles[3]);
  const std::int16_t block = BlockOf(ax, ay);
  const int shift = QuadrantShift(ax, ay);
  const int byte = (s.attributes.getAttByte(block) & ~(3 << shift)) | ((metatile.palette & 3) << shift);
  s.attributes.setAttByte(block, static_cast<std::uint8_t>(byte));
}

int FindMetatile(const MetatileSet& set, const Metatile& area) {
  for (int i = 0; i < set.size(); ++i) {
    if (set.set[static_cast<std::size_t>(i)].looksLike(area)) return i;
  }
  return -1;
}

std::vector<int> AreaNumbers(const Scene& scene, const std::vector<Metatile>& set, int screen) {
  std::unordered_map<std::uint64_t, int> numbers;
  numbers.reserve(2 * set.size());
  for (std::size_t i = 0; i < set.size(); ++i) numbers.emplace(Key(set[i]), static_cast<int>(i));
  std::vector<int> out;
  out.reserve(kScreenAreas);
  for (int ay = 0; ay < kAreaRows; ++ay) {
    for (int ax = 0; ax < kAreaColumns; ++ax) {
      const auto it = numbers.find(Key(AreaOf(scene, screen, ax, ay)));
      out.push_back(it == numbers.end() ? -1 : it->second);
    }
  }
  return out;
}

MetatilesFromMapResult MetatilesFromMap(const Scene& scene, const std::vector<Metatile>& previous) {
  MetatilesFromMapResult result;
  std::unordered_map<std::uint64_t, int> seen;
  seen.reserve(2 * kMaxMetatiles);
  for (int s = 0; s < scene.screenCount(); ++s) {
    for (int ay = 0; ay < kAreaRows; ++ay) {
      for (int ax = 0; ax < kAreaColumns; ++ax) {
        ++result.areas;
        const Metatile area = AreaOf(scene, s, ax, ay);
        if (!seen.emplace(Key(area), result.distinct).second) continue;
        ++result.distinct;
        if (result.distinct <= kMaxMetatiles) result.metatiles.push_back(area);
      }
    }
  }
  if (!result.fits()) {
    result.metatiles.clear();
    return result;
  }
  // Making the set again from a map keeps what was said of each block.
  for (const Metatile& old : previous) {
    for (Metatile& m : result.metatiles) {
      if (m.looksLike(old) && m.properties == 0) {
        m.properties = old.properties;
        break;
      }
    }
  }
  return result;
}

const char* const kMetatileArrayNames[kMetatileArrays] = {"tl", "tr", "bl", "br", "attr", "props"};

std::vector<std::uint8_t> MetatileArray(const MetatileSet& set, int array) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(set.set.size());
  for (const Metatile& m : set.set) {
    if (array < 4) {
      bytes.push_back(m.tiles[static_cast<std::size_t>(array)]);
    } else if (array == 4) {
      bytes.push_back(static_cast<std::uint8_t>(m.palette & 3));
    } else {
      bytes.push_back(m.properties);
    }
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> MetamapBytes(const Scene& scene, const MetatileSet& set, int screen,
                                                      std::string* error) {
  std::unordered_map<std::uint64_t, int> numbers;
  numbers.reserve(2 * set.set.size());
  for (int i = 0; i < set.size(); ++i) numbers.emplace(Key(set.set[static_cast<std::size_t>(i)]), i);
  const int first = screen < 0 ? 0 : screen;
  const int last = screen < 0 ? scene.screenCount() - 1 : screen;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(last - first + 1) * kScreenAreas);
  for (int s = first; s <= last; ++s) {
    for (int ay = 0; ay < kAreaRows; ++ay) {
      for (int ax = 0; ax < kAreaColumns; ++ax) {
        const auto it = numbers.find(Key(AreaOf(scene, s, ax, ay)));
        if (it == numbers.end()) {
          if (error) {
            *error = "screen " + std::to_string(s) + ", area (" + std::to_string(ax) + ", " + std::to_string(ay) +
                     "): no metatile of the set has these tiles and this palette set";
          }
          return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(it->second));
      }
    }
  }
  return bytes;
}
