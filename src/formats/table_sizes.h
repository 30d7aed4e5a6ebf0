#pragma once
// How big each table of a scene is in every codec: the figures of `tilequill
// sizes` and of View > Sizes. No toolkit.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scene/scene.h"

struct TableSizes {
  std::string table;  // "screen 0", "metamap 0", "metamap4 0", "collision 0", "metatiles4", "background patterns", "sprite patterns"
  // One per column of SizeColumns(): the packed size, or nothing where the
  // codec can't pack the table (donut and a name table, rle and all 256 values).
  std::vector<std::optional<std::size_t>> bytes;
  std::size_t smallest = 0;  // the column of the fewest bytes, the first of equals
};

// "none", then every codec's word.
std::vector<std::string> SizeColumns();

// Each screen's name table with its attributes, its metamap and collision
// table (when every area is a metatile of the set) and its metamap4 (when
// every block is a 4 x 4 metatile), screen by screen, then the 4 x 4 set's
// five arrays together (each packed on its own, as the export packs them)
// when there is one, then the background and sprite pattern tables; with
// screen >= 0 only that screen's rows and the tables of the whole scene.
std::vector<TableSizes> SceneTableSizes(const Scene& scene, int screen = -1);

// The same as text: a header line, a row per table, columns aligned, the
// smallest of each row marked '*'; or as CSV, the mark kept beside the number.
std::string SizesText(const std::vector<TableSizes>& rows);
std::string SizesCsv(const std::vector<TableSizes>& rows);
