#include "app/shared_tables.h"

clsPatTable& PatTable() {
  static clsPatTable table;
  return table;
}

clsNameTable& NameTable() {
  static clsNameTable table;
  return table;
}

clsAttTable& AttTable() {
  static clsAttTable table;
  return table;
}

clsPalette& Palette() {
  static clsPalette table;
  return table;
}

void ResetSharedTables() {
  PatTable() = clsPatTable{};
  NameTable() = clsNameTable{};
  AttTable() = clsAttTable{};
  Palette() = clsPalette{};
  PPU::setGreyscale(0);
}
