// tilequill sizes: how many bytes each table of a scene takes in every codec.

#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/sources.h"
#include "formats/table_sizes.h"

namespace cli {

namespace {

constexpr const char* kSizesHelp =
    "Usage: tilequill sizes [PROJECT] [TABLES] [--screen N] [--format text|csv]\n"
    "\n"
    "Prints how many bytes each table takes as it is (none) and packed by each codec,\n"
    "one row a table: each screen's name table with its attributes, the screen's metamap\n"
    "and collision table (when every area is a metatile of the project's set) and its\n"
    "metamap4 (when every block is a 4 x 4 metatile), the 4 x 4 set (its five arrays,\n"
    "each packed on its own), then the background and sprite pattern tables. The\n"
    "smallest of each row is marked '*'; '-' is a codec that can't\n"
    "pack the table (donut packs only pattern tables, rle needs a byte value the table\n"
    "doesn't use).\n"
    "\n"
    "%TABLES%"
    "\n"
    "Options:\n"
    "  --screen N     only screen N's rows, counted from 0 row by row (default: every screen)\n"
    "  --format F     text: aligned columns (the default); csv: comma-separated\n"
    "  --help         show this help\n";

}  // namespace

int Sizes(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2, WithTableOptions({{"--screen", true}, {"--format", true}, {"--compress", true}}));
  if (p.help) {
    out << Help(kSizesHelp);
    return 0;
  }
  ProjectArgument(p);
  const TableRequest request = CheckTables(p, true);
  const bool csv = Choice(p, "--format", {"text", "csv"}) == 1;
  const bool every = !p.has("--screen");
  MapSource source;
  if (int status = ReadMapSource(p, request, false, "", true, source, err); status != 0) return status;
  Scene scene;
  if (int status = LoadMap(source, request, scene, err); status != 0) return status;
  const std::vector<TableSizes> rows = SceneTableSizes(scene, every ? -1 : source.screen);
  out << (csv ? SizesCsv(rows) : SizesText(rows));
  return 0;
}

}  // namespace cli
