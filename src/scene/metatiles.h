#pragma once
// Metatiles: 16 x 16-pixel blocks of four tiles with one palette set, which
// is exactly one attribute quadrant, as NES games keep their level data. The
// scene holds one set of them; a screen is 16 x 15 areas, each two cells a
// side, and an area "is" a metatile when its four tiles and its quadrant's
// palette set are the metatile's. Plain data, no toolkit.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen_data/rect.h"

struct Scene;

constexpr int kMaxMetatiles = 256;
constexpr int kMetatileFlags = 8;
constexpr int kAreaColumns = 16;  // areas across a screen
constexpr int kAreaRows = 15;     // areas down a screen
constexpr int kScreenAreas = kAreaColumns * kAreaRows;

struct Metatile {
  std::array<std::uint8_t, 4> tiles{};  // top left, top right, bottom left, bottom right
  std::uint8_t palette = 0;             // the background palette set, 0-3
  std::uint8_t properties = 0;          // eight flags, bit n named flags[n]

  // The same picture: the tiles and the palette set, whatever the flags.
  bool looksLike(const Metatile& o) const { return tiles == o.tiles && palette == o.palette; }
  bool operator==(const Metatile& o) const { return looksLike(o) && properties == o.properties; }
  bool operator!=(const Metatile& o) const { return !(*this == o); }
};

// A 32 x 32-pixel block: 2 x 2 metatiles of the set by number, so it holds
// a whole attribute byte. See metatiles4.h.
struct Metatile4 {
  std::array<std::uint8_t, 4> metatiles{};  // top left, top right, bottom left, bottom right
  bool operator==(const Metatile4& o) const { return metatiles == o.metatiles; }
  bool operator!=(const Metatile4& o) const { return !(*this == o); }
};

struct MetatileSet {
  std::vector<Metatile> set;  // numbered from 0, at most kMaxMetatiles
  std::array<std::string, kMetatileFlags> flags = DefaultFlagNames();
  std::vector<Metatile4> blocks;  // the 4 x 4 set, numbered from 0, at most kMaxMetatiles

  static std::array<std::string, kMetatileFlags> DefaultFlagNames();
  int size() const { return static_cast<int>(set.size()); }
  bool has(int index) const { return static_cast<unsigned>(index) < set.size(); }
  bool hasBlock(int index) const { return static_cast<unsigned>(index) < blocks.size(); }
  // No 2 x 2 metatiles and the flags as they start ("metatiles" of a project).
  bool isDefault2x2() const { return set.empty() && flags == DefaultFlagNames(); }
  // No metatiles of either size and the flags as they start: nothing a project needs to keep.
  bool isDefault() const { return isDefault2x2() && blocks.empty(); }
  bool operator==(const MetatileSet& o) const { return set == o.set && flags == o.flags && blocks == o.blocks; }
  bool operator!=(const MetatileSet& o) const { return !(*this == o); }
};

// The area (ax, ay) of a screen (0-15, 0-14) as a metatile with no flags.
Metatile AreaOf(const Scene& scene, int screen, int ax, int ay);
// The cells of the 16 x 16 areas a rectangle of a screen's cells lies in.
Rect AreaCells(const Rect& cells);
// Puts the metatile's tiles on the area's four cells and its palette set on
// the area's quadrant. Areas outside the map are left alone.
void PutMetatile(Scene& scene, int screen, int ax, int ay, const Metatile& metatile);

// The first metatile of the set that looks like the area, or -1.
int FindMetatile(const MetatileSet& set, const Metatile& area);
// The number of each area of the screen, row by row (240), as FindMetatile
// gives it: -1 for an area that no metatile of `set` looks like.
std::vector<int> AreaNumbers(const Scene& scene, const std::vector<Metatile>& set, int screen);

// Every distinct area of the map, in the order they first appear, screen by
// screen and row by row within a screen. A metatile of `previous` that looks
// like one keeps its flags. More than kMaxMetatiles leaves metatiles empty.
struct MetatilesFromMapResult {
  int areas = 0;     // the areas looked at: 240 a screen
  int distinct = 0;  // the different ones among them
  bool fits() const { return distinct <= kMaxMetatiles; }
  std::vector<Metatile> metatiles;
};
MetatilesFromMapResult MetatilesFromMap(const Scene& scene, const std::vector<Metatile>& previous = {});

// The set as six arrays of its length, one after another: top-left tiles,
// top-right, bottom-left, bottom-right, the palette sets (bits 1-0), the
// property bytes.
constexpr int kMetatileArrays = 6;
extern const char* const kMetatileArrayNames[kMetatileArrays];  // "tl", "tr", "bl", "br", "attr", "props"
std::vector<std::uint8_t> MetatileArray(const MetatileSet& set, int array);

// The screen (or every screen, screen -1, one after another) as metatile
// numbers, 16 a row, 15 rows. An area that is no metatile of the set fails:
// nothing, and *error names it ("screen 2, area (3, 4): no metatile of the
// set has these tiles and this palette set").
std::optional<std::vector<std::uint8_t>> MetamapBytes(const Scene& scene, const MetatileSet& set, int screen,
                                                      std::string* error);
