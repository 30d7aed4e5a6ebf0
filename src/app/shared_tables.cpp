#include "app/shared_tables.h"

void ResetSharedTables() {
  PatTable() = clsPatTable{};
  NameTable() = clsNameTable{};
  AttTable() = clsAttTable{};
  Palette() = clsPalette{};
  PPU::setGreyscale(0);
}
