#include "cli/command_line.h"

#include <array>
#include <charconv>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/picture_file.h"
#include "formats/export_formats.h"
#include "formats/screen_files.h"
#include "render/render.h"
#include "screen_data/raw_file.h"

#include "cli/import_command.h"
#include "program.h"

namespace {

constexpr const char* kMainHelp =
    "Usage: tilequill [FILE...]\n"
    "       tilequill render  [TABLES] [--view screen|patterns|attributes] [--set N] [--grey] [--scale N] -o OUT.png\n"
    "       tilequill import  PICTURE [--max-tiles N] [--exact] -o STEM\n"
    "       tilequill export  [TABLES] [--table screen|names|attributes|patterns|palette] --format bin|rle|c|asm [--name ID] -o OUT\n"
    "       tilequill --help | --version | COMMAND --help\n"
    "\n"
    "With no command, the editor starts and opens the FILEs.\n"
    "\n"
    "Commands (none needs a display):\n"
    "  render     draw the screen, the pattern table or the attribute map as a PNG\n"
    "  import     turn a picture into a pattern table, a screen file and a palette\n"
    "  export     write one table as raw bytes, RLE, a C array or ca65 .byte lines\n"
    "\n"
    "Options:\n"
    "  --help     show this help; COMMAND --help shows a command's\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 done; 1 a file can't be read or written, or its content is wrong;\n"
    "2 a usage error; 3 an import with --exact that can't be exact.\n";

constexpr const char* kTablesHelp =
    "Tables (each loads as the editor loads it: a short file is zero-filled; a table not given is all zero):\n"
    "  --nam FILE     screen file: the name table (960 bytes), then the attributes (64)\n"
    "  --nat FILE     name table (960 bytes); not with --nam\n"
    "  --att FILE     attribute table (64 bytes); not with --nam\n"
    "  --chr FILE     pattern table: one 4,096-byte bank of FILE\n"
    "  --bank N       the bank of --chr, 0 for bytes 0-4095, 1 for 4096-8191... (default 0)\n"
    "  --pal FILE     palette (32 bytes)\n"
    "  --master FILE  master palette: 64 RGB triples, a 192- or 1,536-byte file\n"
    "                 (default: the built-in master palette)\n";

constexpr const char* kRenderHelp =
    "Usage: tilequill render [TABLES] [--view screen|patterns|attributes] [--set N] [--grey] [--scale N] -o OUT.png\n"
    "\n"
    "Draws one of the editor's views of the tables and writes it as a 24-bit RGB PNG,\n"
    "pixel for pixel as the editor shows it.\n"
    "\n"
    "%TABLES%"
    "\n"
    "Options:\n"
    "  --view VIEW    screen: the composed screen, 256 x 240 (the default)\n"
    "                 patterns: the pattern table in palette set --set, 128 x 128\n"
    "                 attributes: the attribute map, 256 x 240\n"
    "  --set N        palette set 0-7 of the patterns view (default 0)\n"
    "  --grey         colours as the PPU's greyscale shows them (default off)\n"
    "  --scale N      every pixel as an N x N block, N 1-8 (default 1)\n"
    "  -o OUT.png     the PNG to write (required)\n"
    "  --help         show this help\n";

constexpr const char* kImportHelp =
    "Usage: tilequill import PICTURE [--max-tiles N] [--exact] -o STEM\n"
    "\n"
    "Imports a picture (png, bmp or gif, at most 256 x 240) as the editor does, writes\n"
    "STEM.chr (4,096 bytes), STEM.nam (1,024: name table and attributes) and STEM.pal\n"
    "(32: entries 0-15 from the picture, 16-31 zero), and prints the import's report.\n"
    "\n"
    "Options:\n"
    "  --max-tiles N  use at most N tiles, N 1-256 (default 256)\n"
    "  --exact        fail with status 3, writing nothing, unless the tables show the\n"
    "                 picture exactly (default off: the closest tables are written)\n"
    "  -o STEM        the path and name of the three files, without extension (required)\n"
    "  --help         show this help\n";

constexpr const char* kExportHelp =
    "Usage: tilequill export [TABLES] [--table screen|names|attributes|patterns|palette] --format bin|rle|c|asm [--name ID] -o OUT\n"
    "\n"
    "Writes the bytes of one table in a form other tools take.\n"
    "\n"
    "%TABLES%"
    "                 (--master is read and checked, but no table holds it)\n"
    "\n"
    "Options:\n"
    "  --table TABLE  screen: name table and attributes, 1,024 bytes (the default)\n"
    "                 names: 960 bytes; attributes: 64; patterns: 4,096; palette: 32\n"
    "  --format FORM  bin: the raw bytes\n"
    "                 rle: RLE-packed bytes (the tag first; the tag and 0 end them)\n"
    "                 c: const unsigned char ID[SIZE] = { ... }; 16 values a line\n"
    "                 asm: the label ID: then .byte lines of 16 values (ca65)\n"
    "                 (required)\n"
    "  --rle          with --format c or asm: the RLE-packed bytes (default off)\n"
    "  --name ID      the name of the C array or the label (default: OUT's base name,\n"
    "                 less its extension, made into a C identifier)\n"
    "  -o OUT         the file to write (required)\n"
    "  --help         show this help\n";

std::string WithTables(const char* help) {
  std::string text = help;
  const std::string mark = "%TABLES%";
  if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), kTablesHelp);
  return text;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file error as "tilequill: FILE: reason", FILE as the user wrote it. The
// readers' reasons start with the base name, which the full name replaces.
int FileError(std::ostream& err, const std::string& path, const std::string& reason) {
  std::string words = reason;
  const std::string prefix = BaseName(path) + ": ";
  if (words.compare(0, prefix.size(), prefix) == 0) words.erase(0, prefix.size());
  err << "tilequill: " << path << ": " << words << '\n';
  return 1;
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
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < argc) {
      value = argv[++i];
    }
    if (value.empty()) throw UsageError{"option '" + name + "' needs a value"};
    parsed.values[name] = value;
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

void NoPositional(const Parsed& p) {
  if (!p.positional.empty()) throw UsageError{"unexpected argument '" + p.positional.front() + "'"};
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

// Loads every file asked for; the first that fails ends the command with status 1.
int LoadTables(const TableRequest& r, Tables& t, std::ostream& err) {
  if (r.nam) {
    if (auto res = ReadScreenFile(*r.nam, t.names, t.attributes); !res) return FileError(err, *r.nam, res.reason);
  }
  if (r.nat) {
    std::array<std::uint8_t, kNameTableBytes> bytes{};
    if (auto res = raw_file::ReadAt(*r.nat, 0, bytes.data(), bytes.size()); !res) {
      return FileError(err, *r.nat, res.reason);
    }
    t.names.setBytes(bytes);
  }
  if (r.att) {
    std::array<std::uint8_t, kAttributeTableBytes> bytes{};
    if (auto res = raw_file::ReadAt(*r.att, 0, bytes.data(), bytes.size()); !res) {
      return FileError(err, *r.att, res.reason);
    }
    t.attributes.setBytes(bytes);
  }
  if (r.chr) {
    if (auto res = ReadChrBank(*r.chr, r.bank, t.patterns); !res) return FileError(err, *r.chr, res.reason);
  }
  if (r.pal) {
    std::array<std::uint8_t, kPaletteBytes> bytes{};
    if (auto res = raw_file::ReadAt(*r.pal, 0, bytes.data(), bytes.size()); !res) {
      return FileError(err, *r.pal, res.reason);
    }
    t.palette.setBytes(bytes);
  }
  if (r.master) {
    if (auto res = ReadMasterPalette(*r.master, t.master); !res) return FileError(err, *r.master, res.reason);
  }
  return 0;
}

int Render(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2,
                                WithTableOptions({{"--view", true},
                                                  {"--set", true},
                                                  {"--grey", false},
                                                  {"--scale", true},
                                                  {"-o", true}}));
  if (p.help) {
    out << WithTables(kRenderHelp);
    return 0;
  }
  NoPositional(p);
  const TableRequest request = CheckTables(p);
  enum View { kScreen, kPatterns, kAttributes };
  const int view = Choice(p, "--view", {"screen", "patterns", "attributes"});
  const int set = Number(p, "--set", 0, 7, 0);
  const int scale = Number(p, "--scale", 1, 8, 1);
  const std::string output = Required(p, "-o", "-o OUT.png");

  Tables t;
  if (int status = LoadTables(request, t, err); status != 0) return status;
  const ColourLook look{&t.master, p.has("--grey")};
  Canvas canvas(view == kPatterns ? 128 : 256, view == kPatterns ? 128 : 240);
  switch (view) {
    case kScreen: RenderScreen({t.names, t.attributes, t.patterns, t.palette}, look, canvas); break;
    case kPatterns: RenderPatternTable(t.patterns, SetColours(t.palette, set, look), canvas); break;
    default: RenderAttributeMap(t.attributes, canvas); break;
  }
  if (auto res = SaveCanvasPng(canvas, output, scale); !res) return FileError(err, output, res.reason);
  return 0;
}

bool IsCIdentifier(const std::string& id) {
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) return false;
  for (unsigned char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

int Export(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2,
                                WithTableOptions({{"--table", true},
                                                  {"--format", true},
                                                  {"--rle", false},
                                                  {"--name", true},
                                                  {"-o", true}}));
  if (p.help) {
    out << WithTables(kExportHelp);
    return 0;
  }
  NoPositional(p);
  const TableRequest request = CheckTables(p);
  enum Table { kScreen, kNames, kAttributes, kPatterns, kPalette };
  const int table = Choice(p, "--table", {"screen", "names", "attributes", "patterns", "palette"});
  enum Format { kBin, kRle, kC, kAsm };
  Required(p, "--format", "--format bin|rle|c|asm");
  const int format = Choice(p, "--format", {"bin", "rle", "c", "asm"});
  if (p.has("--rle") && format == kBin) throw UsageError{"--rle goes with --format c or asm"};
  if (p.has("--name") && (format == kBin || format == kRle)) throw UsageError{"--name goes with --format c or asm"};
  if (const auto name = p.get("--name"); name && !IsCIdentifier(*name)) {
    throw UsageError{"--name must be a C identifier (letters, digits and '_', not a digit first), not '" +
                     *name + "'"};
  }
  const std::string output = Required(p, "-o", "-o OUT");

  Tables t;
  if (int status = LoadTables(request, t, err); status != 0) return status;
  std::vector<std::uint8_t> bytes;
  const auto append = [&bytes](const auto& array) { bytes.insert(bytes.end(), array.begin(), array.end()); };
  switch (table) {
    case kScreen: append(t.names.bytes()); append(t.attributes.bytes()); break;
    case kNames: append(t.names.bytes()); break;
    case kAttributes: append(t.attributes.bytes()); break;
    case kPatterns: append(t.patterns.chrBytes()); break;
    default: append(t.palette.bytes()); break;
  }
  if (format == kRle || p.has("--rle")) {
    std::string why;
    auto packed = EncodeRle(bytes, &why);
    if (!packed) return FileError(err, output, "can't write it RLE-packed: " + why);
    bytes = std::move(*packed);
  }
  std::string text;
  const std::string id = p.has("--name") ? *p.get("--name") : CIdentifier(output);
  if (format == kC) text = CArray(id, bytes);
  if (format == kAsm) text = AsmBytes(id, bytes);
  const auto res = (format == kC || format == kAsm)
                       ? raw_file::WriteWhole(output, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())
                       : raw_file::WriteWhole(output, bytes.data(), bytes.size());
  if (!res) return FileError(err, output, res.reason);
  return 0;
}

int Import(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2, {{"--max-tiles", true}, {"--exact", false}, {"-o", true}});
  if (p.help) {
    out << kImportHelp;
    return 0;
  }
  if (p.positional.empty()) throw UsageError{"missing PICTURE"};
  if (p.positional.size() > 1) throw UsageError{"unexpected argument '" + p.positional[1] + "'"};
  const int maxTiles = Number(p, "--max-tiles", 1, 256, 256);
  const std::string stem = Required(p, "-o", "-o STEM");
  return RunImport(p.positional.front(), maxTiles, p.has("--exact"), stem, out, err);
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
    out << kMainHelp;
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
  return -1;
}
