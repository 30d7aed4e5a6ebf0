#include "cli/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/import_command.h"
#include "cli/metatile_export.h"
#include "cli/sprite_commands.h"
#include "formats/export_formats.h"
#include "formats/file_kinds.h"
#include "formats/picture_file.h"
#include "formats/project_file.h"
#include "formats/screen_files.h"
#include "program.h"
#include "render/map_render.h"
#include "render/render.h"
#include "render/sprite_render.h"
#include "rom/nes_rom.h"
#include "scene/nes_check.h"
#include "formats/emphasis_sets.h"
#include "scene/tile_cleanup.h"
#include "screen_data/raw_file.h"

namespace {

constexpr const char* kMainHelp =
    "Usage: tilequill [FILE...]\n"
    "       tilequill render  [PROJECT] [TABLES] [--screen N | --map] [--view screen|patterns|attributes] [--set N] [--grey] [--nes] [--ppumask 0xNN] [--scale N] [--sprites] [CLEAN-UP] -o OUT.png\n"
    "       tilequill import  PICTURE... [--master FILE] [--max-tiles N] [--exact] [--palette FILE.pal | --background 0xNN] [--error-map OUT.png] -o STEM\n"
    "       tilequill export  [PROJECT] [TABLES] [--screen N] [--table screen|names|attributes|patterns|palette|map|metatiles|metamap|metasprites|oam] [--from-map] [--metasprite N] [--at X,Y] --format %FORMATS% [--name ID] [--segment NAME] [CLEAN-UP] -o OUT\n"
    "       tilequill export  [PROJECT] [TABLES] [--screen N] --format nes [--mirroring vertical|horizontal] [--ppumask 0xNN] -o OUT.nes\n"
    "       tilequill check   [PROJECT] [TABLES]\n"
    "       tilequill --help | --version | COMMAND --help\n"
    "\n"
    "With no command, the editor starts and opens the FILEs (a .tilequill project opens its whole map).\n"
    "CLEAN-UP is any of --remove-duplicates, --remove-unused and --pack (COMMAND --help tells more).\n"
    "\n"
    "Commands (none needs a display):\n"
    "  render     draw the screen, the pattern table or the attribute map as a PNG\n"
    "  import     turn a picture into a pattern table, a screen file and a palette\n"
    "  export     write one table as raw bytes, RLE, a C array or ca65 source, or the scene as a test ROM\n"
    "  check      list what the NES shows differently from the editor\n"
    "\n"
    "Options:\n"
    "  --help     show this help; COMMAND --help shows a command's\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 done; 1 a file can't be read or written, or its content is wrong;\n"
    "2 a usage error; 3 an import with --exact that can't be exact; 4 a check that found problems.\n";

constexpr const char* kTablesHelp =
    "PROJECT, a .tilequill project file, gives every table of a map of screens. A table option beside it\n"
    "replaces the project's table of that kind, of the screen --screen names, for this run.\n"
    "\n"
    "Tables (each loads as the editor loads it: a short file is zero-filled; a table not given is all zero;\n"
    "a file of an unusual size is used all the same, with a warning on standard error):\n"
    "  --nam FILE     screen file: the name table (960 bytes), then the attributes (64)\n"
    "  --nat FILE     name table (960 bytes); not with --nam\n"
    "  --att FILE     attribute table (64 bytes); not with --nam\n"
    "  --chr FILE     pattern table: one 4,096-byte bank of FILE\n"
    "  --bank N       the bank of --chr, 0 for bytes 0-4095, 1 for 4096-8191... (default 0)\n"
    "  --pal FILE     palette (32 bytes)\n"
    "  --master FILE  master palette: 64 RGB triples, a 192- or 1,536-byte file\n"
    "                 (default: the built-in master palette)\n";

constexpr const char* kCleanupHelp =
    "Clean-up (CLEAN-UP) of the pattern table for this run only, before the command draws or writes;\n"
    "every cell and metatile follows, so they look as before. With a project it works across the whole map.\n"
    "Several are done in this order:\n"
    "  --remove-duplicates  tiles that look like a lower-numbered tile are merged into it and blanked\n"
    "  --remove-unused      tiles no cell or metatile uses are blanked; tile 0 never is\n"
    "  --pack               the used tiles renumbered 0, 1, 2... in the order the cells first use them,\n"
    "                       then those only metatiles use, then the other tiles with pixels, then the\n"
    "                       blank ones\n";

constexpr const char* kRenderHelp =
    "Usage: tilequill render [PROJECT] [TABLES] [--screen N | --map] [--view screen|patterns|attributes] [--set N] [--grey] [--nes] [--ppumask 0xNN] [--scale N] [--sprites] [CLEAN-UP] -o OUT.png\n"
    "\n"
    "Draws one of the editor's views of the tables and writes it as a 24-bit RGB PNG,\n"
    "pixel for pixel as the editor shows it.\n"
    "\n"
    "%TABLES%"
    "\n"
    "%CLEANUP%"
    "\n"
    "Options:\n"
    "  --screen N     the screen of the project's map to draw, counted from 0 row by row (default 0)\n"
    "  --map          the whole map as one picture, W x 256 by H x 240, with --view screen\n"
    "  --view VIEW    screen: the composed screen, 256 x 240 (the default)\n"
    "                 patterns: the pattern table in palette set --set, 128 x 128\n"
    "                 attributes: the attribute map, 256 x 240\n"
    "  --set N        palette set 0-7 of the patterns view (default 0)\n"
    "  --grey         colours as the PPU's greyscale shows them (default off)\n"
    "  --nes          the screen or map as the NES shows it: pixel value 0 of every set in\n"
    "                 entry 0, and the PPUMASK value's masks and emphasis (default off)\n"
    "  --ppumask 0xNN the PPUMASK value, 0x00-0xFF (default: the project's, else 0x1E);\n"
    "                 bit 0 is greyscale, in either view\n"
    "  --scale N      every pixel as an N x N block, N 1-8 (default 1)\n"
    "  --sprites      the project's selected metasprite at its stage position over the screen\n"
    "                 (with --map, over the project's current screen), as the PPU draws it\n"
    "  -o OUT.png     the PNG to write, - for standard output (required)\n"
    "  --help         show this help\n";

constexpr const char* kImportHelp =
    "Usage: tilequill import PICTURE... [--master FILE] [--max-tiles N] [--exact]\n"
    "                        [--palette FILE.pal | --background 0xNN] [--error-map OUT.png] -o STEM\n"
    "\n"
    "Imports pictures (png, bmp or gif) as the editor does and prints the import's report.\n"
    "A picture of at most 256 x 240 is one screen: STEM.chr (4,096 bytes), STEM.nam (1,024:\n"
    "name table and attributes) and STEM.pal (32: entries 0-15 from the picture, and 16-31\n"
    "the same again, as the NES mirrors entries 16, 20, 24 and 28 onto 0, 4, 8 and 12).\n"
    "A picture whose width is a multiple of 256 and height a multiple of 240 (up to 16 x 16\n"
    "screens) is a map of that many screens; several pictures share one pattern table and\n"
    "palette as a map one row high (16 screens at most). Either writes STEM.chr, STEM.pal,\n"
    "STEM-0.nam, STEM-1.nam, ... (row by row) and the project STEM.tilequill listing them.\n"
    "Every file is written side by side first and all are put in place together, so a\n"
    "failure leaves any old ones as they were.\n"
    "\n"
    "Options:\n"
    "  --master FILE      the master palette whose colours the picture is matched to: 64 RGB\n"
    "                     triples, a 192- or 1,536-byte file (default: the built-in one)\n"
    "  --max-tiles N      use at most N tiles, N 1-256 (default 256)\n"
    "  --exact            fail with status 3, writing nothing, unless the tables show the\n"
    "                     picture exactly (default off: the closest tables are written)\n"
    "  --palette FILE     keep this 32-byte palette as it is and map the pictures into it\n"
    "  --background 0xNN  keep this shared background colour (0x00-0x3F) and choose the rest\n"
    "  --error-map OUT    write a PNG of each pixel's error, the picture's size: black none,\n"
    "                     white an OKLab distance of 0.3 or more (one picture only)\n"
    "  -o STEM            the path and name of the files, without extension (required)\n"
    "  --help             show this help\n";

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
    "Exit status: 0 no problems, 4 some, 1 a file can't be read, 2 a usage error.\n";

// The formats --format takes: the export formats for a table's bytes.
std::vector<std::string> TableFormatWords() {
  std::vector<std::string> words;
  for (const ExportFormat& f : ExportFormats()) {
    if (!f.picture) words.push_back(f.word);
  }
  return words;
}

std::string Replaced(std::string text, const std::string& mark, const std::string& with) {
  if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
  return text;
}

// "bin|rle|c|asm"
std::string FormatChoices() {
  std::string text;
  for (const std::string& w : TableFormatWords()) text += (text.empty() ? "" : "|") + w;
  return text;
}

// "  --format FORM  bin: the raw bytes\n                 rle: ..." then "(required)".
std::string FormatHelp() {
  std::string text;
  for (const ExportFormat& f : ExportFormats()) {
    if (f.picture) continue;
    text += (text.empty() ? "  --format FORM  " : "                 ") + std::string(f.word) + ": " + f.help + "\n";
  }
  return text + "                 (required)\n";
}

std::string Help(const char* text) {
  return Replaced(Replaced(Replaced(Replaced(text, "%FORMATS%", FormatChoices()), "%FORMAT_HELP%", FormatHelp()),
                           "%TABLES%", kTablesHelp),
                  "%CLEANUP%", kCleanupHelp);
}

struct UsageError {
  std::string message;
};

// One command's options as given: values by option name, flags as "",
// positional arguments in order.
struct Parsed {
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
  bool help = false;

  bool has(const std::string& name) const { return values.count(name) != 0; }
  std::optional<std::string> get(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

struct OptionKind {
  const char* name;
  bool takesValue;
  bool mayBeEmpty = false;  // "" is a value of its own, not a missing one
};

// Reads argv[first..] against the command's options. "--name value" and
// "--name=value" both work; a later repeat of an option wins.
Parsed ParseOptions(int argc, char** argv, int first, const std::vector<OptionKind>& kinds) {
  Parsed parsed;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      parsed.help = true;
      return parsed;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (arg.compare(0, 2, "--") == 0) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    }
    const OptionKind* kind = nullptr;
    for (const OptionKind& k : kinds) {
      if (name == k.name) kind = &k;
    }
    if (!kind) throw UsageError{"unknown option '" + name + "'"};
    if (!kind->takesValue) {
      if (inlineValue) throw UsageError{"option '" + name + "' takes no value"};
      parsed.values[name] = "";
      continue;
    }
    std::optional<std::string> value = inlineValue;
    if (!value && i + 1 < argc) value = argv[++i];
    if (!value || (value->empty() && !kind->mayBeEmpty)) throw UsageError{"option '" + name + "' needs a value"};
    parsed.values[name] = *value;
  }
  return parsed;
}

int Number(const Parsed& p, const std::string& name, int lo, int hi, int fallback) {
  const auto text = p.get(name);
  if (!text) return fallback;
  int value = 0;
  const char* begin = text->data();
  const char* end = begin + text->size();
  const auto [stop, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || stop != end || value < lo || value > hi) {
    const std::string range = hi == std::numeric_limits<int>::max()
                                  ? std::to_string(lo) + " or more"
                                  : "from " + std::to_string(lo) + " to " + std::to_string(hi);
    throw UsageError{name + " must be a whole number " + range + ", not '" + *text + "'"};
  }
  return value;
}

// Which of the words the option's value is; the first is the default.
int Choice(const Parsed& p, const std::string& name, const std::vector<std::string>& words) {
  const auto text = p.get(name);
  if (!text) return 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (*text == words[i]) return static_cast<int>(i);
  }
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    list += words[i];
    list += i + 2 < words.size() ? ", " : (i + 2 == words.size() ? " or " : "");
  }
  throw UsageError{name + " must be " + list + ", not '" + *text + "'"};
}

std::string Required(const Parsed& p, const std::string& name, const std::string& shown) {
  const auto value = p.get(name);
  if (!value) throw UsageError{"missing " + shown};
  return *value;
}

const std::vector<OptionKind> kTableOptions = {{"--nam", true}, {"--nat", true}, {"--att", true},
                                               {"--chr", true}, {"--bank", true}, {"--pal", true},
                                               {"--master", true}};

std::vector<OptionKind> WithTableOptions(std::vector<OptionKind> own) {
  own.insert(own.begin(), kTableOptions.begin(), kTableOptions.end());
  return own;
}

// The tables as at start-up, then whichever files the command names.
struct Tables {
  clsNameTable names;
  clsAttTable attributes;
  clsPatTable patterns;
  clsPalette palette;
  MasterColours master = BuiltInMasterColours();
};

struct TableRequest {
  std::optional<std::string> nam, nat, att, chr, pal, master;
  int bank = 0;

  // Every file the command reads.
  std::vector<std::string> files() const {
    std::vector<std::string> paths;
    for (const auto* file : {&nam, &nat, &att, &chr, &pal, &master}) {
      if (*file) paths.push_back(**file);
    }
    return paths;
  }
};

TableRequest CheckTables(const Parsed& p) {
  TableRequest r;
  r.nam = p.get("--nam");
  r.nat = p.get("--nat");
  r.att = p.get("--att");
  r.chr = p.get("--chr");
  r.pal = p.get("--pal");
  r.master = p.get("--master");
  if (r.nam && r.nat) throw UsageError{"--nam holds the name table already; give --nam or --nat, not both"};
  if (r.nam && r.att) throw UsageError{"--nam holds the attributes already; give --nam or --att, not both"};
  r.bank = Number(p, "--bank", 0, std::numeric_limits<int>::max(), 0);
  if (p.has("--bank") && !r.chr) throw UsageError{"--bank goes with --chr"};
  return r;
}

// A table file of a size its kind doesn't have is used as the editor uses
// it, but said so: a name table given where a CHR file was meant, say,
// would otherwise go by unnoticed.
void NoteOddSize(std::ostream& err, const std::string& path, TableFile kind) {
  std::uint64_t size = 0;
  if (!raw_file::FileSize(path, &size)) return;
  if (const std::string note = OddSizeNote(kind, size); !note.empty()) {
    err << "tilequill: " << path << ": " << note << '\n';
  }
}

// Loads every file asked for; the first that fails ends the command with status 1.
int LoadTables(const TableRequest& r, Tables& t, std::ostream& err) {
  if (r.nam) {
    if (auto res = ReadScreenFile(*r.nam, t.names, t.attributes); !res) return FileError(err, *r.nam, res.reason);
    NoteOddSize(err, *r.nam, TableFile::Screen);
  }
  if (r.nat) {
    std::array<std::uint8_t, kNameTableBytes> bytes{};
    if (auto res = raw_file::ReadAt(*r.nat, 0, bytes.data(), bytes.size()); !res) {
      return FileError(err, *r.nat, res.reason);
    }
    t.names.setBytes(bytes);
    NoteOddSize(err, *r.nat, TableFile::NameTable);
  }
  if (r.att) {
    std::array<std::uint8_t, kAttributeTableBytes> bytes{};
    if (auto res = raw_file::ReadAt(*r.att, 0, bytes.data(), bytes.size()); !res) {
      return FileError(err, *r.att, res.reason);
    }
    t.attributes.setBytes(bytes);
    NoteOddSize(err, *r.att, TableFile::AttributeTable);
  }
  if (r.chr) {
    if (auto res = ReadChrBank(*r.chr, r.bank, t.patterns); !res) return FileError(err, *r.chr, res.reason);
    NoteOddSize(err, *r.chr, TableFile::PatternTable);
  }
  if (r.pal) {
    std::array<std::uint8_t, kPaletteBytes> bytes{};
    if (auto res = raw_file::ReadAt(*r.pal, 0, bytes.data(), bytes.size()); !res) {
      return FileError(err, *r.pal, res.reason);
    }
    t.palette.setBytes(bytes);
    NoteOddSize(err, *r.pal, TableFile::Palette);
  }
  if (r.master) {
    if (auto res = ReadMasterPalette(*r.master, t.master); !res) return FileError(err, *r.master, res.reason);
  }
  return 0;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The project file given in place of the table options, if any: the one
// argument that is no option, named .tilequill.
std::optional<std::string> ProjectArgument(const Parsed& p) {
  if (p.positional.empty()) return std::nullopt;
  const std::string& first = p.positional.front();
  if (ChooseLoader(first) != FileLoader::Project) throw UsageError{"unexpected argument '" + first + "'"};
  if (p.positional.size() > 1) throw UsageError{"unexpected argument '" + p.positional[1] + "'"};
  return first;
}

// A project's failure, told with the project named as the user named it:
// "tilequill: games/level1.tilequill was written by a newer Tilequill (format 2)".
int ProjectFileError(std::ostream& err, const std::string& path, const std::string& reason) {
  const std::string base = BaseName(path);
  if (reason.compare(0, base.size() + 1, base + " ") == 0) {
    err << "tilequill: " << path << reason.substr(base.size()) << '\n';
    return 1;
  }
  return FileError(err, path, reason);
}

// Where a command's tables come from: a project's map, or the table options
// alone as a map of one screen; and the screen of it the command works on.
struct MapSource {
  std::optional<std::string> project;
  ProjectFile file;  // as read, less the tables the options stand in for and those not used
  std::vector<std::string> files;  // every file the project names, and the project
  int width = 1;
  int height = 1;
  int screen = 0;
  int count() const { return width * height; }
};

// Reads the project, if one is given, and checks --screen against its map.
// everyScreen reads every screen's tables even for a command of one screen,
// as a clean-up of the shared pattern table needs. Returns the status that
// ends the command, or 0.
int ReadMapSource(const Parsed& p, const TableRequest& r, bool wholeMap, const char* wholeMapOption,
                  bool everyScreen, MapSource& m, std::ostream& err) {
  m.project = ProjectArgument(p);
  if (wholeMap && p.has("--screen")) {
    throw UsageError{std::string("give --screen or ") + wholeMapOption + ", not both"};
  }
  const int screen = Number(p, "--screen", 0, std::numeric_limits<int>::max(), 0);
  if (m.project && wholeMap) {
    for (const auto& [given, option] : {std::make_pair(r.nam.has_value(), "--nam"), std::make_pair(r.nat.has_value(), "--nat"),
                                        std::make_pair(r.att.has_value(), "--att")}) {
      if (given) {
        throw UsageError{std::string(option) + " stands for a table of one screen of the project: give it with --screen, not " +
                         wholeMapOption};
      }
    }
  }
  if (m.project) {
    if (auto res = ReadProjectFile(*m.project, &m.file); !res) return ProjectFileError(err, *m.project, res.reason);
    m.width = m.file.width;
    m.height = m.file.height;
  }
  if (screen >= m.count()) {
    const std::string map = std::to_string(m.width) + " \u00D7 " + std::to_string(m.height);
    throw UsageError{"--screen must be " + (m.count() == 1 ? std::string("0") : "from 0 to " + std::to_string(m.count() - 1)) +
                     " (the map is " + map + " screens), not '" + *p.get("--screen") + "'"};
  }
  m.screen = screen;
  if (!m.project) return 0;
  // No output may be any of them, whether this command reads it or not.
  m.files.push_back(*m.project);
  for (const ProjectTable* t : {&m.file.patterns, &m.file.sprites, &m.file.palette}) {
    if (!t->file.empty()) m.files.push_back(t->file);
  }
  if (!m.file.masterPalette.empty()) m.files.push_back(m.file.masterPalette);
  for (const ProjectScreen& s : m.file.screens) {
    if (!s.names.file.empty()) m.files.push_back(s.names.file);
    if (!s.attributes.file.empty()) m.files.push_back(s.attributes.file);
  }
  // The options' tables stand in for the project's, and a command of one
  // screen needs no other (unless it cleans up the tiles): those files are not read.
  const auto none = [](std::size_t size) { return ProjectTable{"", 0, std::vector<std::uint8_t>(size, 0)}; };
  if (!wholeMap && !everyScreen) {
    for (std::size_t i = 0; i < m.file.screens.size(); ++i) {
      if (static_cast<int>(i) != screen) m.file.screens[i] = {none(kNameTableBytes), none(kAttributeTableBytes)};
    }
  }
  ProjectScreen& own = m.file.screens[static_cast<std::size_t>(screen)];
  if (r.nam || r.nat) own.names = none(kNameTableBytes);
  if (r.nam || r.att) own.attributes = none(kAttributeTableBytes);
  if (r.chr) m.file.patterns = none(kPatternTableBytes);
  if (r.pal) m.file.palette = none(kPaletteBytes);
  if (r.master) m.file.masterPalette.clear();
  return 0;
}

// The files no output may be: the table options' and the project's.
std::vector<std::string> Inputs(const MapSource& m, const TableRequest& r) {
  std::vector<std::string> files = r.files();
  files.insert(files.end(), m.files.begin(), m.files.end());
  return files;
}

// The project's scene, if any, with the table options' tables in it (a
// screen's on the screen --screen names). A file that can't be read ends the
// command with status 1, as every table option's does.
int LoadMap(const MapSource& m, const TableRequest& r, Scene& scene, std::ostream& err) {
  if (m.project) {
    ProjectScene loaded;
    if (auto res = LoadProjectScene(m.file, AbsoluteFileName(*m.project), &loaded); !res) {
      return ProjectFileError(err, *m.project, res.reason);
    }
    if (!loaded.unreadable.empty()) {
      for (const std::string& line : loaded.unreadable) err << "tilequill: " << *m.project << ": " << line << '\n';
      return 1;
    }
    scene = std::move(loaded.scene);
  }
  SceneScreen& screen = scene.screens[static_cast<std::size_t>(m.screen)];
  Tables t;
  t.names = screen.names;
  t.attributes = screen.attributes;
  t.patterns = scene.patterns;
  t.palette = scene.palette;
  t.master = scene.master;
  if (int status = LoadTables(r, t, err); status != 0) return status;
  if (r.master) scene.nes.emphasis = ReadEmphasisSets(*r.master);
  screen.names = t.names;
  screen.attributes = t.attributes;
  scene.patterns = t.patterns;
  scene.palette = t.palette;
  scene.master = t.master;
  return 0;
}

const std::vector<OptionKind> kCleanupOptions = {{"--remove-duplicates", false}, {"--remove-unused", false}, {"--pack", false}};

std::vector<OptionKind> WithCleanupOptions(std::vector<OptionKind> own) {
  own.insert(own.end(), kCleanupOptions.begin(), kCleanupOptions.end());
  return own;
}

bool WantsCleanup(const Parsed& p) {
  return std::any_of(kCleanupOptions.begin(), kCleanupOptions.end(), [&](const OptionKind& k) { return p.has(k.name); });
}

// The clean-ups asked for, always in the same order whatever the order given:
// merging duplicates first leaves more unused tiles to clear and to pack away.
void CleanUp(const Parsed& p, Scene& scene) {
  if (p.has("--remove-duplicates")) RemoveDuplicateTiles(scene);
  if (p.has("--remove-unused")) RemoveUnusedTiles(scene);
  if (p.has("--pack")) PackTiles(scene);
}

// --ppumask: 0x1E, 0X1e or 30.
std::optional<std::uint8_t> PpuMaskOption(const Parsed& p) {
  const auto text = p.get("--ppumask");
  if (!text) return std::nullopt;
  const bool hex = text->size() > 2 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X');
  const char* begin = text->data() + (hex ? 2 : 0);
  const char* end = text->data() + text->size();
  unsigned value = 0;
  const auto [stop, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (ec != std::errc() || stop != end || value > 0xFF) {
    throw UsageError{"--ppumask must be a byte, 0x00 to 0xFF, not '" + *text + "'"};
  }
  return static_cast<std::uint8_t>(value);
}

int Render(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2,
                                WithTableOptions(WithCleanupOptions({{"--screen", true},
                                                  {"--map", false},
                                                  {"--view", true},
                                                  {"--set", true},
                                                  {"--grey", false},
                                                  {"--nes", false},
                                                  {"--ppumask", true},
                                                  {"--scale", true},
                                                  {"--sprites", false},
                                                  {"-o", true}})));
  if (p.help) {
    out << Help(kRenderHelp);
    return 0;
  }
  ProjectArgument(p);
  const TableRequest request = CheckTables(p);
  enum View { kScreen, kPatterns, kAttributes };
  const int view = Choice(p, "--view", {"screen", "patterns", "attributes"});
  const int set = Number(p, "--set", 0, 7, 0);
  const int scale = Number(p, "--scale", 1, 8, 1);
  const bool wholeMap = p.has("--map");
  if (wholeMap && view != kScreen) throw UsageError{"--map draws the screens: it goes with --view screen"};
  if (p.has("--sprites") && view != kScreen) throw UsageError{"--sprites goes with --view screen"};
  const std::optional<std::uint8_t> ppumask = PpuMaskOption(p);
  const std::string output = Required(p, "-o", "-o OUT.png");
  MapSource source;
  if (int status = ReadMapSource(p, request, wholeMap, "--map", WantsCleanup(p), source, err); status != 0) return status;
  // Far beyond any screen, and still a picture a PNG encoder and its reader can hold.
  constexpr int kMaxSide = 16384;
  const int width = (wholeMap ? source.width * 256 : 256) * scale;
  const int height = (wholeMap ? source.height * 240 : 240) * scale;
  if (width > kMaxSide || height > kMaxSide) {
    throw UsageError{"the map at --scale " + std::to_string(scale) + " would be " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels; a picture is at most " + std::to_string(kMaxSide) +
                     " on a side"};
  }
  if (int status = RefuseOverwritingInputs(err, {output}, Inputs(source, request)); status != 0) return status;

  Scene scene;
  if (int status = LoadMap(source, request, scene, err); status != 0) return status;
  CleanUp(p, scene);
  if (ppumask) scene.nes.ppumask = *ppumask;
  scene.nes.on = p.has("--nes");
  const SceneScreen& screen = scene.screens[static_cast<std::size_t>(source.screen)];
  const ColourLook look{&scene.master, p.has("--grey") || scene.nes.shows(ppu_mask::kGreyscale)};
  Canvas canvas(view == kPatterns ? 128 : (wholeMap ? 256 * scene.width : 256),
                view == kPatterns ? 128 : (wholeMap ? 240 * scene.height : 240));
  switch (view) {
    case kScreen:
      if (wholeMap) {
        RenderMap(scene, look, canvas);
      } else {
        RenderScreen({screen.names, screen.attributes, scene.patterns, scene.palette}, look, canvas, scene.nes);
      }
      if (p.has("--sprites")) {
        const int on = wholeMap ? std::clamp(source.file.current, 0, scene.screenCount() - 1) : source.screen;
        RenderSceneSprites(scene, on, look, canvas, wholeMap ? 256 * (on % scene.width) : 0,
                           wholeMap ? 240 * (on / scene.width) : 0);
      }
      break;
    case kPatterns: RenderPatternTable(scene.patterns, SetColours(scene.palette, set, look), canvas); break;
    default: RenderAttributeMap(screen.attributes, canvas); break;
  }
  std::vector<std::uint8_t> png;
  if (auto res = CanvasPng(canvas, scale, &png); !res) return FileError(err, output, res.reason);
  if (auto res = WriteOutput(output, png.data(), png.size(), out); !res) return FileError(err, output, res.reason);
  return 0;
}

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
  return problems.empty() ? 0 : 4;
}

// A colour index as the user writes it: 0x0F, 0X0f or 15.
int ColourIndex(const std::string& name, const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  int value = -1;
  if (!digits.empty() && digits.size() <= 3 &&
      digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos) {
    value = std::stoi(digits, nullptr, hex ? 16 : 10);
  }
  if (value < 0 || value > 63) {
    throw UsageError{name + " must be a master colour index, 0x00 to 0x3F, not '" + text + "'"};
  }
  if (value == 0x0D) {
    throw UsageError{name + " can't be 0x0D: that black is darker than black and upsets some televisions (0x0F is black)"};
  }
  return value;
}

int Import(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2,
                                {{"--master", true},
                                 {"--max-tiles", true},
                                 {"--exact", false},
                                 {"--palette", true},
                                 {"--background", true},
                                 {"--error-map", true},
                                 {"-o", true}});
  if (p.help) {
    out << kImportHelp;
    return 0;
  }
  if (p.positional.empty()) throw UsageError{"missing PICTURE"};
  ImportRequest request;
  request.pictures = p.positional;
  request.master = p.get("--master");
  request.maxTiles = Number(p, "--max-tiles", 1, 256, 256);
  request.exact = p.has("--exact");
  request.palette = p.get("--palette");
  if (p.has("--background")) {
    if (request.palette) throw UsageError{"--background goes without --palette, whose entry 0 is the background"};
    request.background = ColourIndex("--background", *p.get("--background"));
  }
  request.errorMap = p.get("--error-map");
  if (request.errorMap && request.pictures.size() > 1) {
    throw UsageError{"--error-map goes with one picture, not " + std::to_string(request.pictures.size())};
  }
  if (request.errorMap && *request.errorMap == kStandardOutput) {
    throw UsageError{"--error-map names a file, not standard output"};
  }
  request.stem = Required(p, "-o", "-o STEM");
  if (request.stem == kStandardOutput) throw UsageError{"-o names three files (STEM.chr, STEM.nam, STEM.pal), not standard output"};
  return RunImport(request, out, err);
}

// The words that start a command, and the options a mistyped word may have
// meant, as the user would type them.
const std::pair<const char*, const char*> kCommandWords[] = {
    {"render", "render"}, {"import", "import"}, {"export", "export"}, {"check", "check"},
    {"help", "--help"}, {"version", "--version"}};

// Edits (insertions, deletions, substitutions, swaps of neighbours) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The command word nearest to word, when it is near enough to be what was
// meant: at most two edits, and at most one for every three letters.
std::optional<std::string> NearestCommand(const std::string& word) {
  std::string lower = word;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::optional<std::string> best;
  std::size_t bestDistance = 3;
  for (const auto& [name, shown] : kCommandWords) {
    const std::size_t distance = EditDistance(lower, name);
    if (distance < bestDistance && distance * 3 <= std::string(name).size()) {
      best = shown;
      bestDistance = distance;
    }
  }
  return best;
}

// A file for the editor has a name the system knows, or at least a dot or a
// slash; a bare word that is no file is a command mistyped.
bool LooksLikeCommand(const std::string& word) {
  if (word.empty() || word[0] == '-' || word.find_first_of("./") != std::string::npos) return false;
  struct stat st {};
  return ::lstat(word.c_str(), &st) != 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) { return RunCommandLine(argc, argv, std::cout, std::cerr); }

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return -1;
  const std::string first = argv[1];
  using Command = int (*)(int, char**, std::ostream&, std::ostream&);
  Command command = nullptr;
  if (first == "render") command = Render;
  if (first == "import") command = Import;
  if (first == "export") command = Export;
  if (first == "check") command = Check;
  if (command) {
    try {
      return command(argc, argv, out, err);
    } catch (const UsageError& e) {
      err << "tilequill " << first << ": " << e.message << '\n'
          << "Try 'tilequill " << first << " --help'.\n";
      return 2;
    }
  }
  if (first == "--help") {
    out << Help(kMainHelp);
    return 0;
  }
  if (first == "--version") {
    out << kVersionLine << '\n';
    return 0;
  }
  if (first.size() > 1 && first[0] == '-') {
    err << "tilequill: unknown option '" << first << "'\n"
        << "Try 'tilequill --help'.\n";
    return 2;
  }
  if (LooksLikeCommand(first)) {
    err << "tilequill: unknown command '" << first << "'";
    if (const auto meant = NearestCommand(first)) err << " (did you mean '" << *meant << "'?)";
    err << '\n';
    return 2;
  }
  return -1;
}
