// render and export on tables made here: PNGs compared pixel for pixel with
// the render functions, exported bytes read back (the C through the C
// compiler, the assembly parsed, the RLE decoded), and the file errors.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/picture_file.h"
#include "formats/screen_files.h"
#include "render/render.h"
#include "screen_data/raw_file.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

// The files of one screen, and the tables they hold as the editor loads them.
struct Fixture {
  TempDir dir;
  Bytes names = PatternBytes(960, 1);
  Bytes attributes = PatternBytes(64, 2);
  // Two whole banks and a partial third; not every byte value, so RLE can pack them.
  Bytes chr = PatternBytes(8192 + 100, 3, 250);
  Bytes palette = PatternBytes(32, 4, 64);
  Bytes master = PatternBytes(192, 5);
  std::string nam, nat, att, chrFile, pal, masterFile;

  // Members are initialised in declaration order before this body runs, so the tables are filled
  // by the time they are written. s.nam is the names followed by the attributes, 960 + 64 = 1024
  // bytes, while s.nat and s.att hold the same two parts separately. Loading by either route must
  // therefore give the same screen.
  Fixture() {
    Bytes screen = names;
    screen.insert(screen.end(), attributes.begin(), attributes.end());
    nam = dir.write("s.nam", screen);
    nat = dir.write("s.nat", names);
    att = dir.write("s.att", attributes);
    chrFile = dir.write("s.chr", chr);
    pal = dir.write("s.pal", palette);
    masterFile = dir.write("master.pal", master);
  }

  clsNameTable Names() const {
    clsNameTable t;
    // setBytes takes a fixed-size array. std::copy does not check the target's size, so the vector
    // must not outgrow the 960 elements here; the same holds for the copies in Attributes() and
    // Palette().
    std::array<std::uint8_t, 960> a{};
    std::copy(names.begin(), names.end(), a.begin());
    t.setBytes(a);
    return t;
  }
  clsAttTable Attributes() const {
    clsAttTable t;
    std::array<std::uint8_t, 64> a{};
    std::copy(attributes.begin(), attributes.end(), a.begin());
    t.setBytes(a);
    return t;
  }
  clsPatTable Patterns(int bank) const {
    clsPatTable t;
    std::array<std::uint8_t, 4096> a{};
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::size_t at = 4096u * bank + i;
      // Bytes past the end of the file count as zero. Bank 2 starts at 8192 and the data ends at
      // 8292, so its first 100 bytes are real and the other 3996 are zero.
      a[i] = at < chr.size() ? chr[at] : 0;
    }
    t.setChrBytes(a);
    return t;
  }
  clsPalette Palette() const {
    clsPalette t;
    std::array<std::uint8_t, 32> a{};
    std::copy(palette.begin(), palette.end(), a.begin());
    t.setBytes(a);
    return t;
  }
  MasterColours Master() const {
    MasterColours m{};
    // Three consecutive bytes give red, green and blue. Entry 63 reads bytes 189 to 191, the last
    // of the 192.
    for (int i = 0; i < 64; ++i) m[i] = RGBColour(master[3 * i], master[3 * i + 1], master[3 * i + 2]);
    return m;
  }
};

// PNG colour type 2 at bit depth 8: 24-bit RGB, no alpha, no palette.
bool IsRgb24Png(const Bytes& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first so that a short file gives false instead of a read past the end.
  // After the 8-byte signature come the chunk length, the chunk type, the width and the height, 4
  // bytes each, which puts the bit depth at offset 24 and the colour type at 25.
  return png.size() > 26 && std::equal(kSignature, kSignature + 8, png.begin()) && png[24] == 8 && png[25] == 2;
}

// Checks that each canvas pixel appears as a block of scale by scale image pixels. The raw bytes
// are checked before decoding, because the decoded image is read through QRgb whatever format the
// file had. A failed ASSERT leaves this helper but not the calling test, which goes on, marked as
// failed.
void ExpectPngShows(const std::string& path, const Canvas& expected, int scale) {
  const Bytes png = ReadFileBytes(path);
  ASSERT_TRUE(IsRgb24Png(png)) << path;
  QImage image;
  ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  ASSERT_EQ(image.width(), expected.width() * scale);
  ASSERT_EQ(image.height(), expected.height() * scale);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Integer division maps a block back to its source pixel: at scale 3, image columns 3, 4 and
      // 5 all read canvas column 1. The size checks above keep these coordinates inside the
      // canvas.
      const Colour want = expected.GetPixel(x / scale, y / scale);
      // ASSERT stops at the first wrong pixel. A 256 by 240 screen at scale 8 has 3,932,160
      // pixels, and EXPECT could report each of them.
      ASSERT_EQ(RGBColour(qRed(p), qGreen(p), qBlue(p)), want) << "pixel " << x << "," << y;
    }
  }
}

enum class View { kScreen, kPatterns, kAttributes };

// The options drive the command, and the fields after them describe the picture it should give.
// Nothing derives one from the other, so a changed option needs its matching field changed by
// hand.
struct RenderCase {
  // Becomes part of the test's name, so it must be unique in the suite and hold just letters,
  // digits and underscores.
  const char* name;
  Args options;  // with @nam, @nat... for the fixture's files
  View view;
  // Read for the patterns view alone; the other views ignore it.
  int set;
  bool grey;
  bool master;  // the fixture's master palette instead of the built-in one
  int bank;
  int scale;
  bool tables;  // false: only the tables the options name (none), all zero
};

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

// Matches whole words, so a placeholder must be an argument of its own: "--nam", "@nam" is
// resolved, but "--nam=@nam" would reach the command unchanged.
std::string Resolve(const Fixture& f, const std::string& word) {
  if (word == "@nam") return f.nam;
  if (word == "@nat") return f.nat;
  if (word == "@att") return f.att;
  if (word == "@chr") return f.chrFile;
  if (word == "@pal") return f.pal;
  if (word == "@master") return f.masterFile;
  return word;
}

TEST_P(RenderTest, PngIsTheRenderFunctionsPicture) {
  const RenderCase& c = GetParam();
  Fixture f;
  const std::string out = f.dir.file("out.png");
  Args args = {"render"};
  for (const std::string& o : c.options) args.push_back(Resolve(f, o));
  args.insert(args.end(), {"-o", out});
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The fixture's CHR file ends in a partial bank on purpose, which is said.
  const bool chr = std::find(c.options.begin(), c.options.end(), "@chr") != c.options.end();
  EXPECT_EQ(run.err, chr ? "tilequill: " + f.chrFile +
                               ": 8292 bytes, not a whole number of 4096-byte banks; bank 2 is missing 3996 "
                               "bytes, taken as zero\n"
                         : "");

  const clsNameTable names = c.tables ? f.Names() : clsNameTable();
  const clsAttTable attributes = c.tables ? f.Attributes() : clsAttTable();
  const clsPatTable patterns = c.tables ? f.Patterns(c.bank) : clsPatTable();
  const clsPalette palette = c.tables ? f.Palette() : clsPalette();
  const MasterColours master = c.master ? f.Master() : BuiltInMasterColours();
  const ColourLook look{&master, c.grey};
  Canvas expected(c.view == View::kPatterns ? 128 : 256, c.view == View::kPatterns ? 128 : 240);
  switch (c.view) {
    case View::kScreen: RenderScreen({names, attributes, patterns, palette}, look, expected, NesView{}); break;
    case View::kPatterns: RenderPatternTable(patterns, SetColours(palette, c.set, look), expected); break;
    case View::kAttributes: RenderAttributeMap(attributes, expected); break;
  }
  ExpectPngShows(out, expected, c.scale);
}

// A row with tables set to true must load every table its view draws, since the expected picture
// uses the fixture's contents for them. Options appear both as two words and joined with "=", so
// both spellings are exercised.
INSTANTIATE_TEST_SUITE_P(
    Views, RenderTest,
    ::testing::Values(
        RenderCase{"NothingGiven", {}, View::kScreen, 0, false, false, 0, 1, false},
        RenderCase{"ScreenFile", {"--nam", "@nam", "--chr", "@chr", "--pal", "@pal"}, View::kScreen, 0, false, false, 0, 1, true},
        RenderCase{"SeparateTables", {"--nat", "@nat", "--att", "@att", "--chr", "@chr", "--pal", "@pal", "--view", "screen"},
                   View::kScreen, 0, false, false, 0, 1, true},
        RenderCase{"Bank1", {"--nam", "@nam", "--chr", "@chr", "--bank", "1", "--pal", "@pal"}, View::kScreen, 0, false, false, 1, 1, true},
        RenderCase{"PartialBank2", {"--nam", "@nam", "--chr", "@chr", "--bank=2", "--pal", "@pal"}, View::kScreen, 0, false, false, 2, 1, true},
        RenderCase{"Grey", {"--nam", "@nam", "--chr", "@chr", "--pal", "@pal", "--grey"}, View::kScreen, 0, true, false, 0, 1, true},
        RenderCase{"Master", {"--nam", "@nam", "--chr", "@chr", "--pal", "@pal", "--master", "@master"}, View::kScreen, 0, false, true, 0, 1, true},
        RenderCase{"MasterGreyScale3", {"--nam", "@nam", "--chr", "@chr", "--pal", "@pal", "--master", "@master", "--grey", "--scale", "3"},
                   View::kScreen, 0, true, true, 0, 3, true},
        RenderCase{"PatternsSet0", {"--view", "patterns", "--nam", "@nam", "--chr", "@chr", "--pal", "@pal"}, View::kPatterns, 0, false, false, 0, 1, true},
        RenderCase{"PatternsSet7", {"--view", "patterns", "--set", "7", "--nam", "@nam", "--chr", "@chr", "--pal", "@pal"},
                   View::kPatterns, 7, false, false, 0, 1, true},
        RenderCase{"PatternsSet5GreyScale2", {"--view=patterns", "--set=5", "--grey", "--scale=2", "--nam", "@nam", "--chr", "@chr", "--pal", "@pal"},
                   View::kPatterns, 5, true, false, 0, 2, true},
        RenderCase{"Attributes", {"--view", "attributes", "--nam", "@nam", "--chr", "@chr", "--pal", "@pal", "--grey"},
                   View::kAttributes, 0, false, false, 0, 1, true},
        RenderCase{"AttributesScale8", {"--view", "attributes", "--nam", "@nam", "--scale", "8"}, View::kAttributes, 0, false, false, 0, 8, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file error: status 1, one line naming the file as given and the reason.
struct FileErrorCase {
  const char* name;
  Args args;
  // A leading @ here and in args stands for the test's temporary folder.
  std::string file;    // as it shows in the message
  // The first @ in the text, wherever it stands, is replaced by the temporary folder's path and a
  // slash.
  std::string reason;  // the text after "tilequill: FILE: "
};

class FileErrorTest : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(FileErrorTest, StatusOneNamingTheFile) {
  TempDir dir;
  // One byte short of the 192 a master palette needs. The bank cases also pass it as a CHR file,
  // where it amounts to a single partial bank.
  dir.write("short.pal", Bytes(191, 1));
  // More than one bank of 4096 but less than two, so banks 0 and 1 exist and 2 is the first
  // refused.
  dir.write("one.chr", Bytes(5000, 1));
  // Three whole banks and five bytes: the partial bank 3 still counts, so bank 4 is the first
  // refused.
  dir.write("big.chr", Bytes(12288 + 5, 1));
  std::filesystem::create_directory(dir.file("folder"));
  Bytes everyValue;
  // Sixteen copies of each of the 256 values make exactly 4096 bytes, one whole bank, so there is
  // no partial-bank warning and no value is left over for the RLE tag.
  for (int v = 0; v < 256; ++v) everyValue.insert(everyValue.end(), 16, static_cast<std::uint8_t>(v));
  dir.write("every.chr", everyValue);
  const auto at = [&](std::string s) {
    if (s.rfind("@", 0) == 0) s = dir.file(s.substr(1));
    return s;
  };
  Args args;
  for (const std::string& a : GetParam().args) args.push_back(at(a));
  // Listed after the input files are written, so that a difference after the run comes from the
  // command.
  const auto before = FolderNames(dir.path().string());
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  std::string reason = GetParam().reason;
  // Here the @ can stand mid-sentence, where at() would not see it: "the folder @nowhere does not
  // exist" gets the full path in place of the mark.
  if (const std::size_t mark = reason.find('@'); mark != std::string::npos) {
    reason.replace(mark, 1, dir.path().string() + "/");
  }
  // The whole of the error output is compared, so a second line would fail the test. BankPastEnd
  // thus also requires that the partial bank in one.chr draws no warning of its own.
  EXPECT_EQ(run.err, "tilequill: " + at(GetParam().file) + ": " + reason + "\n");
  EXPECT_EQ(FolderNames(dir.path().string()), before) << "a failed command left a file";
}

// Errors in reading name the input file, while the two RLE cases name the output: their input
// loads well and it is the packing that can't be done. The ranges in the bank messages use an en
// dash, not a hyphen.
INSTANTIATE_TEST_SUITE_P(
    Errors, FileErrorTest,
    ::testing::Values(
        FileErrorCase{"MissingScreen", {"render", "--nam", "@none.nam", "-o", "@o.png"}, "@none.nam", "no such file"},
        FileErrorCase{"FolderNameTable", {"export", "--format", "bin", "--nat", "@folder", "-o", "@o.bin"}, "@folder", "is a folder"},
        FileErrorCase{"MissingAttributes", {"render", "--att", "@none.att", "-o", "@o.png"}, "@none.att", "no such file"},
        FileErrorCase{"MissingPalette", {"export", "--format", "c", "--pal", "@none.pal", "-o", "@o.h"}, "@none.pal", "no such file"},
        FileErrorCase{"ShortMaster", {"render", "--master", "@short.pal", "-o", "@o.png"}, "@short.pal",
                      "Not a master palette: expected 192 or 1536 bytes"},
        FileErrorCase{"MasterInExport", {"export", "--format", "bin", "--master", "@short.pal", "-o", "@o.bin"}, "@short.pal",
                      "Not a master palette: expected 192 or 1536 bytes"},
        FileErrorCase{"BankPastEnd", {"render", "--chr", "@one.chr", "--bank", "2", "-o", "@o.png"}, "@one.chr",
                      "no bank 2 (the file has banks 0\u20131)"},
        FileErrorCase{"BankOfOneBankFile", {"render", "--chr", "@short.pal", "--bank", "1", "-o", "@o.png"}, "@short.pal",
                      "no bank 1 (the file has only bank 0)"},
        FileErrorCase{"BankFourOfFour", {"export", "--format", "bin", "--table", "patterns", "--chr", "@big.chr", "--bank", "4", "-o", "@o.bin"},
                      "@big.chr", "no bank 4 (the file has banks 0\u20133)"},
        FileErrorCase{"OutputFolderMissing", {"render", "-o", "@nowhere/o.png"}, "@nowhere/o.png", "the folder @nowhere does not exist"},
        FileErrorCase{"OutputIsFolder", {"export", "--format", "asm", "-o", "@folder"}, "@folder", "is a folder"},
        FileErrorCase{"RleOfEveryValue", {"export", "--table", "patterns", "--chr", "@every.chr", "--format", "rle", "-o", "@o.rle"},
                      "@o.rle", "can't write it RLE-packed: all 256 byte values occur in the data, leaving none free for the RLE tag"},
        FileErrorCase{"CRleOfEveryValue", {"export", "--table", "patterns", "--chr", "@every.chr", "--format", "c", "--rle", "-o", "@o.h"},
                      "@o.h", "can't write it RLE-packed: all 256 byte values occur in the data, leaving none free for the RLE tag"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Render, FailedRenameLeavesNoFile) {
  TempDir dir;
  const std::string out = dir.file("o.png");
  // Stands in for the system call and fails the way rename does, by setting errno and returning
  // -1. The lambda captures nothing, so it converts to a plain function pointer.
  raw_file::test_hooks::rename = [](const char*, const char*) {
    errno = EIO;
    return -1;
  };
  const CliRun run = RunCli({"render", "-o", out});
  // The hook is global to the process. It is cleared before any check so that later tests get the
  // real rename, whatever the outcome here.
  raw_file::test_hooks::rename = nullptr;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("tilequill: " + out + ": ", 0), 0u) << run.err;
  // The folder started empty, so this rules out a leftover temporary file as well as the output
  // itself.
  EXPECT_TRUE(FolderNames(dir.path().string()).empty());
}

// The bytes each --table exports, from the fixture's files.
struct TableCase {
  const char* table;  // nullptr: the default
  Bytes (*bytes)(const Fixture&);
};

// The null row expects the same bytes as "screen", which makes that the default table. The
// patterns row takes bytes 4096 to 8191, bank 1, and must stay in step with the --bank 1 that
// Export passes.
const TableCase kTables[] = {
    {nullptr, [](const Fixture& f) { Bytes b = f.names; b.insert(b.end(), f.attributes.begin(), f.attributes.end()); return b; }},
    {"screen", [](const Fixture& f) { Bytes b = f.names; b.insert(b.end(), f.attributes.begin(), f.attributes.end()); return b; }},
    {"names", [](const Fixture& f) { return f.names; }},
    {"attributes", [](const Fixture& f) { return f.attributes; }},
    {"patterns", [](const Fixture& f) { return Bytes(f.chr.begin() + 4096, f.chr.begin() + 8192); }},
    {"palette", [](const Fixture& f) { return f.palette; }},
};

// Loads all the tables on every call, so that --table alone decides which bytes come out.
CliRun Export(const Fixture& f, const TableCase& t, const Args& format, const std::string& out) {
  Args args = {"export", "--nam", f.nam, "--chr", f.chrFile, "--bank", "1", "--pal", f.pal};
  if (t.table) args.insert(args.end(), {"--table", t.table});
  args.insert(args.end(), format.begin(), format.end());
  args.insert(args.end(), {"-o", out});
  return RunCli(args);
}

// The decoder of the RLE scheme, as a 6502 program runs it.
std::optional<Bytes> DecodeRle(const Bytes& packed) {
  // The first byte is the tag. Any other byte stands for itself, the tag followed by a count
  // repeats the last output byte that many more times, and the tag followed by 0 ends the data.
  // With tag 9, the bytes 9 5 9 3 9 0 give one 5, then three more, then the end: 5 5 5 5.
  if (packed.empty()) return std::nullopt;
  Bytes out;
  for (std::size_t i = 1; i < packed.size(); ++i) {
    if (packed[i] != packed[0]) {
      out.push_back(packed[i]);
    } else if (i + 1 >= packed.size()) {
      // A tag as the very last byte has no count after it.
      return std::nullopt;
    } else if (packed[++i] == 0) {
      // The end mark must also be the last thing in the data; trailing bytes make the whole input
      // invalid.
      return i + 1 == packed.size() ? std::optional<Bytes>(out) : std::nullopt;
    } else if (out.empty()) {
      // A run before any output has no byte to repeat.
      return std::nullopt;
    } else {
      out.insert(out.end(), packed[i], out.back());
    }
  }
  // The data ran out without an end mark, which counts as an error even if all the bytes before it
  // decoded.
  return std::nullopt;
}

std::string Text(const std::string& path) {
  // A file that can't be opened gives an empty string, which ParseAsm then refuses for want of its
  // first line.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command and returns its standard output, or nullopt when it fails.
std::optional<std::string> Shell(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The status is that of the command, so a non-zero exit discards whatever it printed.
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// The bytes a C file's array holds, as a C program compiled from it prints them.
std::optional<Bytes> CompileAndPrint(const TempDir& dir, const std::string& header, const std::string& id) {
  // The header comes before stdio.h, so it must compile with no help from other includes. Using
  // sizeof on the name requires a real array of known size there, not a pointer, and gives the
  // byte count when the elements are bytes.
  const std::string main = "#include \"" + header + "\"\n#include <stdio.h>\n"
                           "int main(void) {\n"
                           "  for (unsigned long i = 0; i < sizeof " + id + "; ++i) printf(\"%d \", " + id + "[i]);\n"
                           "  return 0;\n}\n";
  // The temporary stream closes at the end of this statement, so main.c is complete before the
  // compiler reads it.
  std::ofstream(dir.file("main.c")) << main;
  // With -Werror a mere warning about the exported file fails the build, and && then keeps the
  // program from running. The paths are in single quotes, so the temporary folder's path may hold
  // spaces but not a single quote.
  const std::string build = "cc -std=c99 -pedantic -Wall -Wextra -Werror -o '" + dir.file("print") + "' '" +
                            dir.file("main.c") + "' 2>&1 && '" + dir.file("print") + "'";
  const auto printed = Shell(build);
  if (!printed) return std::nullopt;
  Bytes bytes;
  std::istringstream in(*printed);
  // Reads into an int because extraction into a byte type would take single characters instead of
  // numbers.
  for (int v; in >> v;) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// The label and bytes of ca65 text of the form AsmBytes writes, in the
// RODATA segment; nullopt for anything else.
std::optional<std::pair<std::string, Bytes>> ParseAsm(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line.rfind(".export ", 0) != 0) return std::nullopt;
  const std::string exported = line.substr(8);
  if (!std::getline(in, line) || line != ".segment \"RODATA\"") return std::nullopt;
  // The label must be the very name that was exported.
  if (!std::getline(in, line) || line != exported + ":") return std::nullopt;
  std::pair<std::string, Bytes> parsed{exported, {}};
  while (std::getline(in, line)) {
    const std::string lead = "  .byte ";
    if (line.rfind(lead, 0) != 0) return std::nullopt;
    std::istringstream values(line.substr(lead.size()));
    std::string value;
    int count = 0;
    while (std::getline(values, value, ',')) {
      // Each value must be a dollar sign and two characters, with no space after the comma:
      // "$0A,$FF" gives 10 and 255, but "$0A, $FF" is refused because its second piece is four
      // characters long.
      if (value.size() != 3 || value[0] != '$') return std::nullopt;
      parsed.second.push_back(static_cast<std::uint8_t>(std::stoi(value.substr(1), nullptr, 16)));
      ++count;
    }
    // A .byte line with no values is refused, as is one with more than 16.
    if (count < 1 || count > 16) return std::nullopt;
  }
  return parsed;
}

TEST(Export, BinAndRleOfEveryTable) {
  Fixture f;
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.table ? t.table : "(default)");
    const Bytes expected = t.bytes(f);
    // ASSERT matters because o.bin is reused for every table: after a failed run, the comparison
    // could read the previous table's bytes.
    ASSERT_EQ(Export(f, t, {"--format", "bin"}, f.dir.file("o.bin")).status, 0);
    EXPECT_EQ(ReadFileBytes(f.dir.file("o.bin")), expected);
    const CliRun rle = Export(f, t, {"--format=rle"}, f.dir.file("o.rle"));
    ASSERT_EQ(rle.status, 0) << rle.err;
    // Malformed data decodes to nullopt, which equals no byte vector, so it fails here too.
    EXPECT_EQ(DecodeRle(ReadFileBytes(f.dir.file("o.rle"))), expected);
  }
}

TEST(Export, CCompilesToTheBytes) {
  Fixture f;
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.table ? t.table : "(default)");
    const Bytes expected = t.bytes(f);
    ASSERT_EQ(Export(f, t, {"--format", "c"}, f.dir.file("title-screen.h")).status, 0);
    // Without --name the array is named after the output file, with the extension dropped and the
    // hyphen turned into an underscore.
    EXPECT_EQ(CompileAndPrint(f.dir, "title-screen.h", "title_screen"), expected);
    ASSERT_EQ(Export(f, t, {"--format", "c", "--rle", "--name", "packed"}, f.dir.file("p.h")).status, 0);
    const auto packed = CompileAndPrint(f.dir, "p.h", "packed");
    ASSERT_TRUE(packed);
    EXPECT_EQ(DecodeRle(*packed), expected);
  }
}

TEST(Export, AsmParsesBackToTheBytes) {
  Fixture f;
  for (const TableCase& t : kTables) {
    SCOPED_TRACE(t.table ? t.table : "(default)");
    const Bytes expected = t.bytes(f);
    ASSERT_EQ(Export(f, t, {"--format", "asm"}, f.dir.file("1st level.s")).status, 0);
    const auto plain = ParseAsm(Text(f.dir.file("1st level.s")));
    ASSERT_TRUE(plain);
    // The label comes from "1st level.s": the space becomes an underscore, and one more goes in
    // front because a label can't start with a digit.
    EXPECT_EQ(plain->first, "_1st_level");
    EXPECT_EQ(plain->second, expected);
    ASSERT_EQ(Export(f, t, {"--format", "asm", "--rle", "--name", "Packed_1"}, f.dir.file("p.s")).status, 0);
    const auto packed = ParseAsm(Text(f.dir.file("p.s")));
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->first, "Packed_1");
    EXPECT_EQ(DecodeRle(packed->second), expected);
  }
}

TEST(Export, TablesNotGivenAreZero) {
  TempDir dir;
  const struct {
    const char* table;
    std::size_t size;
  } cases[] = {{"screen", 1024}, {"names", 960}, {"attributes", 64}, {"patterns", 4096}, {"palette", 32}};
  for (const auto& c : cases) {
    // The same output file is written each time, and the second table is shorter than the first,
    // so bytes left over from an earlier export would show up in the comparison.
    ASSERT_EQ(RunCli({"export", "--table", c.table, "--format", "bin", "-o", dir.file("z")}).status, 0);
    EXPECT_EQ(ReadFileBytes(dir.file("z")), Bytes(c.size, 0)) << c.table;
  }
}

TEST(Export, ShortFilesLoadZeroFilled) {
  TempDir dir;
  const std::string nam = dir.write("short.nam", Bytes(1000, 7));  // 40 bytes of attributes
  ASSERT_EQ(RunCli({"export", "--nam", nam, "--format", "bin", "-o", dir.file("o")}).status, 0);
  Bytes expected(1000, 7);
  // The 24 missing attribute bytes, 1024 - 1000, are expected as zeros.
  expected.resize(1024, 0);
  EXPECT_EQ(ReadFileBytes(dir.file("o")), expected);
}

}  // namespace

namespace {

// The editor's "Export PNG" calls SaveCanvasPng itself, with its own scale.
TEST(SaveCanvasPng, ScalesAndRefusesScalesOutOfRange) {
  TempDir dir;
  // Unequal sides and marks in opposite corners make swapped axes or a flipped picture visible. At
  // scale 4 the image is 12 by 8, and the pixel at 2,1 fills columns 8 to 11 of rows 4 to 7.
  Canvas canvas(3, 2);
  canvas.SetPixel(0, 0, RGBColour(255, 0, 0));
  canvas.SetPixel(2, 1, RGBColour(1, 2, 3));
  ASSERT_TRUE(SaveCanvasPng(canvas, dir.file("x4.png"), 4).ok);
  ExpectPngShows(dir.file("x4.png"), canvas, 4);
  // 0 and 9 lie just outside the accepted range at either end.
  for (int scale : {0, 9, -1}) {
    const raw_file::Result r = SaveCanvasPng(canvas, dir.file("bad.png"), scale);
    EXPECT_FALSE(r.ok) << scale;
    // The reason starts with the bare file name, without its folder.
    EXPECT_EQ(r.reason, "bad.png: scale must be 1 to 8");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.png")));
}

}  // namespace
