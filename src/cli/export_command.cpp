// tilequill export: one table's bytes in a form other tools take, or the
// scene as a test ROM.

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cleanup.h"
#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/metatile_export.h"
#include "cli/options.h"
#include "cli/sources.h"
#include "cli/sprite_commands.h"
#include "formats/export_formats.h"
#include "rom/nes_rom.h"
#include "scene/metatiles.h"

namespace cli {

namespace {

constexpr const char* kExportHelp =
    "Usage: tilequill export [PROJECT] [TABLES] [--screen N] [--table screen|names|attributes|patterns|palette|map|metatiles|metamap|metasprites|oam] [--from-map] [--metasprite N] [--at X,Y] --format %FORMATS% [--name ID] [--segment NAME] [CLEAN-UP] -o OUT\n"
    "       tilequill export [PROJECT] [TABLES] [--screen N] --format nes [--mirroring vertical|horizontal] [--ppumask 0xNN] -o OUT.nes\n"
    "\n"
    "Writes the bytes of one table in a form other tools take.\n"
    "\n"
    "%TABLES%"
    "                 (--master is read and checked, but no table holds it)\n"
    "\n"
    "%CLEANUP%"
    "\n"
    "Options:\n"
    "  --screen N     the screen of the project's map whose tables to write, counted from 0\n"
    "                 row by row (default 0)\n"
    "  --table TABLE  screen: name table and attributes, 1,024 bytes (the default)\n"
    "                 names: 960 bytes; attributes: 64; patterns: 4,096; palette: 32\n"
    "                 map: every screen's name table, row by row, then every screen's\n"
    "                 attribute table\n"
    "                 metatiles: the project's metatiles as six arrays of the set's length:\n"
    "                 top-left tiles, top-right, bottom-left, bottom-right, the palette sets\n"
    "                 (bits 1-0), the property bytes (in C and ca65, ID_tl, ID_tr, ID_bl,\n"
    "                 ID_br, ID_attr and ID_props)\n"
    "                 metamap: every screen (or that of --screen) as 240 metatile numbers,\n"
    "                 16 a row, 15 rows; an area that is no metatile of the set fails\n"
    "                 metasprites: every metasprite of the project in the neslib layout, x, y,\n"
    "                 tile and attribute for each sprite and 0x80 after the last: with\n"
    "                 --format c or asm one array or label each and a table ID of them all\n"
    "                 oam: the 256 bytes of OAM of one metasprite, for a DMA from page $02\n"
    "  --from-map     with metatiles or metamap: the set made from the map for this run, every\n"
    "                 distinct 16 x 16 area in the order they first appear (the project is\n"
    "                 not changed)\n"
    "  --metasprite N with --table oam: the metasprite, counted from 0 (default: the selected one)\n"
    "  --at X,Y       with --table oam: the origin's place on the screen (default: the stage)\n"
    "%FORMAT_HELP%"
    "  --rle          with --format c or asm: the RLE-packed bytes (default off)\n"
    "  --name ID      the name of the C array or the label (default: OUT's base name,\n"
    "                 less its extension, made into a C identifier; data for -o -)\n"
    "  --format nes   an iNES test ROM (NROM-128) of the scene: screen --screen and the one\n"
    "                 right of it (below, with horizontal mirroring), the palette, both\n"
    "                 pattern tables and the PPUMASK value; the d-pad scrolls between them\n"
    "  --mirroring M  with --format nes: vertical or horizontal (default vertical, horizontal\n"
    "                 for a map one screen wide and more than one high)\n"
    "  --ppumask 0xNN with --format nes: the PPUMASK value (default: the project's, else 0x1E)\n"
    "  --segment NAME with --format asm: the ca65 segment of the bytes (default RODATA);\n"
    "                 \"\" leaves the .segment line out, for a file that is .included\n"
    "  -o OUT         the file to write, - for standard output (required)\n"
    "  --help         show this help\n";

bool IsIdentifier(const std::string& id) {
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) return false;
  for (unsigned char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// export --format nes: the scene as a test ROM.
int ExportRom(const Parsed& p, const TableRequest& request, std::ostream& out, std::ostream& err) {
  for (const char* option : {"--table", "--rle", "--name", "--segment"}) {
    if (p.has(option)) throw UsageError{std::string(option) + " doesn't go with --format nes"};
  }
  if (WantsCleanup(p)) throw UsageError{"--format nes writes the tables as they are: no clean-up"};
  const std::optional<std::uint8_t> ppumask = PpuMaskOption(p);
  const std::string output = Required(p, "-o", "-o OUT.nes");
  MapSource source;
  // Both screens of the ROM are read, and they may be any two of the map.
  if (int status = ReadMapSource(p, request, false, "", true, source, err); status != 0) return status;
  if (int status = RefuseOverwritingInputs(err, {output}, Inputs(source, request)); status != 0) return status;
  Scene scene;
  if (int status = LoadMap(source, request, scene, err); status != 0) return status;
  if (ppumask) scene.nes.ppumask = *ppumask;
  Mirroring mirroring = DefaultMirroring(scene);
  if (p.has("--mirroring")) {
    mirroring = Choice(p, "--mirroring", {"vertical", "horizontal"}) == 0 ? Mirroring::Vertical : Mirroring::Horizontal;
  }
  const std::vector<std::uint8_t> rom = BuildNesRom(scene, source.screen, mirroring, SceneOam(scene));
  if (auto res = WriteOutput(output, rom.data(), rom.size(), out); !res) return FileError(err, output, res.reason);
  return 0;
}

}  // namespace

int Export(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2,
                                WithTableOptions(WithCleanupOptions({{"--screen", true},
                                                  {"--table", true},
                                                  {"--format", true},
                                                  {"--rle", false},
                                                  {"--from-map", false},
                                                  {"--name", true},
                                                  {"--segment", true, true},
                                                  {"--metasprite", true},
                                                  {"--at", true},
                                                  {"--mirroring", true},
                                                  {"--ppumask", true},
                                                  {"-o", true}})));
  if (p.help) {
    out << Help(kExportHelp);
    return 0;
  }
  ProjectArgument(p);
  const TableRequest request = CheckTables(p);
  if (p.get("--format") == std::string("nes")) return ExportRom(p, request, out, err);
  if (p.has("--mirroring")) throw UsageError{"--mirroring goes with --format nes"};
  if (p.has("--ppumask")) throw UsageError{"--ppumask goes with --format nes"};
  enum Table { kScreen, kNames, kAttributes, kPatterns, kPalette, kMap, kMetatiles, kMetamap, kMetasprites, kOam };
  const int table = Choice(p, "--table", {"screen", "names", "attributes", "patterns", "palette", "map", "metatiles",
                                          "metamap", "metasprites", "oam"});
  const bool fromMap = p.has("--from-map");
  if (fromMap && table != kMetatiles && table != kMetamap) throw UsageError{"--from-map goes with --table metatiles or metamap"};
  Required(p, "--format", "--format " + FormatChoices());
  const std::vector<std::string> words = TableFormatWords();
  const ExportForm form = FindExportFormat(words[static_cast<std::size_t>(Choice(p, "--format", words))])->form;
  const bool source = form == ExportForm::C || form == ExportForm::Asm;
  if (p.has("--rle") && !source) throw UsageError{"--rle goes with --format c or asm"};
  if (table == kMetatiles && (p.has("--rle") || form == ExportForm::Rle)) {
    throw UsageError{"--table metatiles is six arrays of their own, not RLE-packed: give --format bin, c or asm"};
  }
  if (p.has("--name") && !source) throw UsageError{"--name goes with --format c or asm"};
  if (const auto name = p.get("--name"); name && !IsIdentifier(*name)) {
    throw UsageError{"--name must be a C identifier (letters, digits and '_', not a digit first), not '" +
                     *name + "'"};
  }
  if (const auto name = p.get("--name"); name && form == ExportForm::Asm && IsAsmReserved(*name)) {
    throw UsageError{"--name can't be '" + *name + "': ca65 reads it as an instruction or a register"};
  }
  if (p.has("--segment") && form != ExportForm::Asm) throw UsageError{"--segment goes with --format asm"};
  const std::string segment = p.get("--segment").value_or(kDefaultAsmSegment);
  if (!segment.empty() && !IsIdentifier(segment)) {
    throw UsageError{"--segment must be a segment name (letters, digits and '_', not a digit first), not '" +
                     segment + "'"};
  }
  if (table == kMetasprites && (form == ExportForm::Rle || p.has("--rle"))) {
    throw UsageError{"--table metasprites is written as --format bin, c or asm, not RLE-packed"};
  }
  if (p.has("--metasprite") && table != kOam) throw UsageError{"--metasprite goes with --table oam"};
  if ((table == kMetasprites || table == kOam) && !ProjectArgument(p)) {
    throw UsageError{"--table " + std::string(table == kOam ? "oam" : "metasprites") +
                     " takes the metasprites of a PROJECT: give one"};
  }
  if (p.has("--at") && table != kOam) throw UsageError{"--at goes with --table oam"};
  SpriteExportRequest spriteRequest;
  if (const auto at = p.get("--at")) {
    int x = 0, y = 0;
    if (!ParseStagePosition(*at, &x, &y)) {
      throw UsageError{"--at must be X,Y, two whole numbers from " + std::to_string(kMinStage) + " to " +
                       std::to_string(kMaxStage) + ", not '" + *at + "'"};
    }
    spriteRequest.at = std::make_pair(x, y);
  }
  const std::string output = Required(p, "-o", "-o OUT");
  MapSource tables;
  // A metamap is of the whole map unless --screen names one; a set made from
  // the map needs every screen whatever is written.
  const bool wholeMap = table == kMap || (table == kMetamap && !p.has("--screen"));
  if (int status = ReadMapSource(p, request, wholeMap, table == kMap ? "--table map" : "--table metamap",
                                 WantsCleanup(p) || fromMap, tables, err);
      status != 0) {
    return status;
  }
  if (int status = RefuseOverwritingInputs(err, {output}, Inputs(tables, request)); status != 0) return status;

  Scene scene;
  if (int status = LoadMap(tables, request, scene, err); status != 0) return status;
  CleanUp(p, scene);
  const SceneScreen& screen = scene.screens[static_cast<std::size_t>(tables.screen)];
  std::vector<std::uint8_t> bytes;
  if (table == kMetatiles || table == kMetamap) {
    if (fromMap) {
      const MetatilesFromMapResult made = MetatilesFromMap(scene, scene.metatiles.set);
      if (!made.fits()) {
        err << "tilequill: the map has " << made.distinct << " different areas; a set holds at most " << kMaxMetatiles
            << '\n';
        return 1;
      }
      scene.metatiles.set = made.metatiles;
    }
    if (table == kMetatiles) {
      if (scene.metatiles.set.empty()) {
        err << "tilequill: the set has no metatiles (--from-map makes them from the map)\n";
        return 1;
      }
      const std::string named = output == kStandardOutput ? std::string() : output;
      const std::string id = p.get("--name").value_or(form == ExportForm::Asm ? AsmIdentifier(named) : CIdentifier(named));
      bytes = MetatileSetExport(scene.metatiles, form, id, segment);
      if (auto res = WriteOutput(output, bytes.data(), bytes.size(), out); !res) return FileError(err, output, res.reason);
      return 0;
    }
    std::string why;
    auto map = MetamapBytes(scene, scene.metatiles, wholeMap ? -1 : tables.screen, &why);
    if (!map) {
      err << "tilequill: " << why << '\n';
      return 1;
    }
    bytes = std::move(*map);
  }
  const auto append = [&bytes](const auto& array) { bytes.insert(bytes.end(), array.begin(), array.end()); };
  switch (table) {
    case kMetatiles:
    case kMetamap: break;
    case kScreen: append(screen.names.bytes()); append(screen.attributes.bytes()); break;
    case kNames: append(screen.names.bytes()); break;
    case kAttributes: append(screen.attributes.bytes()); break;
    case kPatterns: append(scene.patterns.chrBytes()); break;
    case kPalette: append(scene.palette.bytes()); break;
    case kMetasprites:
    case kOam: {
      if (p.has("--metasprite")) {
        const int count = static_cast<int>(scene.sprites.metasprites.size());
        const int n = Number(p, "--metasprite", 0, std::numeric_limits<int>::max(), 0);
        if (n >= count) {
          throw UsageError{"--metasprite must be " +
                           (count == 0   ? std::string("one of the project's metasprites, and it has none")
                            : count == 1 ? std::string("0 (there is one metasprite)")
                                         : "from 0 to " + std::to_string(count - 1) + " (there are " +
                                               std::to_string(count) + " metasprites)") +
                           ", not '" + *p.get("--metasprite") + "'"};
        }
        spriteRequest.metasprite = n;
      }
      spriteRequest.oam = table == kOam;
      spriteRequest.form = form;
      const std::string named = output == kStandardOutput ? std::string() : output;
      spriteRequest.table = p.get("--name").value_or(named.empty() ? std::string("metasprites")
                                                                   : form == ExportForm::Asm ? AsmIdentifier(named)
                                                                                             : CIdentifier(named));
      spriteRequest.segment = segment;
      std::string why;
      bytes = SpriteExportBytes(scene.sprites, spriteRequest, err, &why);
      if (bytes.empty()) return FileError(err, tables.project.value_or(output), why);
      if (table == kMetasprites) {
        if (auto res = WriteOutput(output, bytes.data(), bytes.size(), out); !res) {
          return FileError(err, output, res.reason);
        }
        return 0;
      }
      break;
    }
    default:
      for (const SceneScreen& s : scene.screens) append(s.names.bytes());
      for (const SceneScreen& s : scene.screens) append(s.attributes.bytes());
      break;
  }
  if (form == ExportForm::Rle || p.has("--rle")) {
    std::string why;
    auto packed = EncodeRle(bytes, &why);
    if (!packed) return FileError(err, output, "can't write it RLE-packed: " + why);
    bytes = std::move(*packed);
  }
  if (source) {
    // Standard output has no name to take one from.
    const std::string named = output == kStandardOutput ? std::string() : output;
    const std::string text = form == ExportForm::C
                                 ? CArray(p.get("--name").value_or(CIdentifier(named)), bytes)
                                 : AsmBytes(p.get("--name").value_or(AsmIdentifier(named)), bytes, segment);
    bytes.assign(text.begin(), text.end());
  }
  if (auto res = WriteOutput(output, bytes.data(), bytes.size(), out); !res) return FileError(err, output, res.reason);
  return 0;
}

}  // namespace cli
