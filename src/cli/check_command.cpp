// tilequill check: what the NES shows differently from the editor.

#include <ostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/sources.h"
#include "render/sprite_render.h"
#include "scene/nes_check.h"

namespace cli {

namespace {

constexpr const char* kCheckHelp =
    "Usage: tilequill check [PROJECT] [TABLES]\n"
    "\n"
    "Lists what the NES shows differently from the editor's picture of the tables, one\n"
    "line per problem on standard output, as 'tilequill: FILE: ...' with FILE the palette\n"
    "file (or the project that holds it): palette entries 4, 8 and 12 that differ from\n"
    "entry 0, entries 16, 20, 24 and 28 that differ from 0, 4, 8 and 12, entries of $0D\n"
    "and entries past the 64 master colours.\n"
    "\n"
    "%TABLES%"
    "\n"
    "Options:\n"
    "  --help         show this help\n"
    "\n"
    "Exit status: 0 no problems, 4 some, 1 a file can't be read or the list can't be written,\n"
    "2 a usage error.\n";

}  // namespace

int Check(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2, WithTableOptions({}));
  if (p.help) {
    out << Help(kCheckHelp);
    return 0;
  }
  const TableRequest request = CheckTables(p);
  MapSource source;
  if (int status = ReadMapSource(p, request, false, "", false, source, err); status != 0) return status;
  Scene scene;
  if (int status = LoadMap(source, request, scene, err); status != 0) return status;
  // The file to open to mend a palette line: the palette file, or the
  // project that names it or keeps its bytes.
  const std::string paletteFile = request.pal ? *request.pal : source.project.value_or("palette");
  const std::vector<NesProblem> problems = CheckForNesProblems(scene.palette, SceneCrowdedRows(scene));
  for (const NesProblem& problem : problems) {
    const std::string& file = problem.where == NesProblem::Where::Palette ? paletteFile : source.project.value_or("sprites");
    out << "tilequill: " << file << ": " << problem.text << '\n';
  }
  // A list that never arrived is a failure of its own: 4 would tell a
  // script the problems were shown.
  if (!problems.empty() && !out.flush()) {
    err << "tilequill: could not write to standard output\n";
    return 1;
  }
  return problems.empty() ? 0 : 4;
}

}  // namespace cli
