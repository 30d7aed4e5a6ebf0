#pragma once
// One instance of each table for the data-layer and renderer tests, so a
// test can set tables up and hand them to the code under test.

#include "render/render.h"
#include "screen_data/att_table.h"
#include "screen_data/name_table.h"
#include "screen_data/palette.h"
#include "screen_data/pat_table.h"

inline clsPatTable& PatTable() {
  static clsPatTable table;
  return table;
}
inline clsNameTable& NameTable() {
  static clsNameTable table;
  return table;
}
inline clsAttTable& AttTable() {
  static clsAttTable table;
  return table;
}
inline clsPalette& Palette() {
  static clsPalette table;
  return table;
}

inline void ResetSharedTables() {
  PatTable() = clsPatTable{};
  NameTable() = clsNameTable{};
  AttTable() = clsAttTable{};
  Palette() = clsPalette{};
}

inline ScreenTables TestScreen() { return {NameTable(), AttTable(), PatTable(), Palette()}; }
