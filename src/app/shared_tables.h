#pragma once
// The one process-wide instance of each table, created zero-filled on first
// use. Every window and renderer reaches the tables through these.

#include "screen_data/att_table.h"
#include "screen_data/name_table.h"
#include "screen_data/palette.h"
#include "screen_data/pat_table.h"

// Inline, as the renderers reach them for every cell they paint; a function's
// local static is still one object for the whole program.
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

// Puts every shared table and the greyscale flag back to their start-up state.
void ResetSharedTables();
