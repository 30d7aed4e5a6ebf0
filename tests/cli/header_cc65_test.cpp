// The C header beside a C export, through cc65: each header is compiled
// twice, once in one file with the C it declares (cc65 then refuses a
// declaration that doesn't match the definition, and a size or count that
// is wrong fails a compile-time check), and once in a program of its own
// that uses every symbol, assembled with ca65 and linked with ld65 against
// the exported C, so a declared name the C lacks fails the link.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/project_file.h"
#include "support/sprite_make.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::pair<bool, std::string> Shell(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {false, "popen failed"};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return {::pclose(pipe) == 0, out};
}

std::string Text(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

struct HeaderCase {
  const char* what;
  std::vector<std::string> args;  // after the project
  std::string stem;               // STEM.c and STEM.h
  std::vector<std::string> lines;  // what the header must declare, in order
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class HeaderCc65Test : public ::testing::TestWithParam<HeaderCase> {
 protected:
  void SetUp() override {
    if (!Shell("command -v cc65 && command -v ca65 && command -v ld65").first) {
      FAIL() << "cc65, ca65 and ld65 (Debian's cc65) are needed: run scripts/install-deps";
    }
    Scene scene;
    scene.metatiles.set = {{{1, 2, 3, 4}, 1, 0x05}, {{5, 6, 7, 8}, 2, 0x80}, {{0, 0, 0, 0}, 0, 0}};
    scene.metatiles.flags = {"Solid", "", "Water & lava", "Solid", "Flag 4", "Flag 5", "Flag 6", "if"};
    scene.sprites.metasprites = {{"Dot", {MakeSprite(0, 0, 1, 7)}},
                                 {"Hero walk 1", {MakeSprite(-8, -16, 1, 4), MakeSprite(0, -16, 2, 5, true)}}};
    project = dir.file("level.tilequill");
    std::string text;
    ASSERT_TRUE(WriteProjectText(ProjectOfScene(scene, 0, ""), project, &text).ok);
    dir.write("level.tilequill", Bytes(text.begin(), text.end()));
  }

  std::pair<bool, std::string> InFolder(const std::string& command) {
    return Shell("cd '" + dir.path().string() + "' && " + command);
  }

  TempDir dir;
  std::string project;
};

// Every symbol of a header: its arrays, pointer tables and macros (less the guard).
struct Symbols {
  std::vector<std::string> arrays, tables, macros;
};

Symbols SymbolsOf(const std::string& header) {
  Symbols s;
  static const std::regex kArray(R"(^extern const unsigned char (\w+)\[\];$)");
  static const std::regex kTable(R"(^extern const unsigned char\* const (\w+)\[\];$)");
  static const std::regex kMacro(R"(^#define (\w+) \w+$)");
  std::smatch m;
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    const std::string line = header.substr(start, end - start);
    if (std::regex_match(line, m, kArray)) s.arrays.push_back(m[1]);
    if (std::regex_match(line, m, kTable)) s.tables.push_back(m[1]);
    if (std::regex_match(line, m, kMacro)) s.macros.push_back(m[1]);
    start = end + 1;
  }
  return s;
}

TEST_P(HeaderCc65Test, DeclaresWhatTheCDefinesAndCc65LinksIt) {
  const HeaderCase& c = GetParam();
  std::vector<std::string> args = {"export", project};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.insert(args.end(), {"--format", "c", "--header", dir.file(c.stem + ".h"), "-o", dir.file(c.stem + ".c")});
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string header = Text(dir.file(c.stem + ".h"));

  std::string guard = c.stem;
  for (char& ch : guard) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  guard += "_H";
  EXPECT_EQ(header.rfind("#ifndef " + guard + "\n#define " + guard + "\n\n", 0), 0u) << header;
  EXPECT_EQ(header.substr(header.size() - 8), "\n#endif\n");
  std::size_t at = 0;
  for (const std::string& line : c.lines) {
    const std::size_t found = header.find(line + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << header;
    at = found + line.size();
  }

  const Symbols s = SymbolsOf(header);
  // One file of header and C: a mismatched declaration, size or count is a compile error.
  std::string checks = "#include \"" + c.stem + ".h\"\n#include \"" + c.stem + ".c\"\n";
  for (const std::string& a : s.arrays) {
    checks += "typedef char size_of_" + a + "[1 - 2 * (sizeof " + a + " != " + a + "_SIZE)];\n";
  }
  for (const std::string& t : s.tables) {
    checks += "typedef char count_of_" + t + "[1 - 2 * (sizeof " + t + " / sizeof " + t + "[0] != " + t + "_COUNT)];\n";
  }
  std::ofstream(dir.file("checks.c")) << checks;
  const auto [checked, checkOut] = InFolder("cc65 -t nes checks.c -o checks.s");
  EXPECT_TRUE(checked) << checks << "\n" << checkOut;

  // A program of its own that uses every symbol, linked with the exported C.
  std::string main = "#include \"" + c.stem + ".h\"\nunsigned sink;\nvoid main(void) {\n";
  for (const std::string& a : s.arrays) main += "  sink += " + a + "[0];\n";
  for (const std::string& t : s.tables) main += "  sink += " + t + "[0][0];\n";
  for (const std::string& m : s.macros) main += "  sink += " + m + ";\n";
  main += "}\n";
  std::ofstream(dir.file("main.c")) << main;
  for (const std::string& source : {std::string("main"), c.stem}) {
    const auto [compiled, out] = InFolder("cc65 -t nes -O " + source + ".c -o " + source + ".s && ca65 -t nes " + source +
                                          ".s -o " + source + ".o");
    ASSERT_TRUE(compiled) << source << ".c:\n" << out << "\n" << main;
  }
  const auto [linked, linkOut] = InFolder("ld65 -t nes -o game.nes main.o " + c.stem + ".o nes.lib");
  EXPECT_TRUE(linked) << linkOut << "\n" << header;
}

INSTANTIATE_TEST_SUITE_P(
    EveryShape, HeaderCc65Test,
    ::testing::Values(
        HeaderCase{"names", {"--table", "names"}, "names", {"extern const unsigned char names[];", "#define names_SIZE 960"}},
        HeaderCase{"a_named_rle_packed_screen",
                   {"--table", "screen", "--rle", "--name", "title"},
                   "title_screen",
                   {"extern const unsigned char title[];"}},
        HeaderCase{"chr", {"--table", "chr"}, "tiles", {"extern const unsigned char tiles[];", "#define tiles_SIZE 8192"}},
        HeaderCase{"sprite_patterns",
                   {"--table", "sprite-patterns"},
                   "sprites",
                   {"extern const unsigned char sprites[];", "#define sprites_SIZE 4096"}},
        HeaderCase{"metatiles",
                   {"--table", "metatiles", "--name", "mt"},
                   "blocks",
                   {"extern const unsigned char mt_tl[];", "#define mt_tl_SIZE 3", "extern const unsigned char mt_props[];",
                    "#define mt_props_SIZE 3", "#define mt_COUNT 3", "#define mt_FLAG_solid 0x01",
                    "#define mt_FLAG_water_lava 0x04", "#define mt_FLAG_solid_2 0x08", "#define mt_FLAG_flag_4 0x10",
                    "#define mt_FLAG__if 0x80"}},
        HeaderCase{"metasprites",
                   {"--table", "metasprites"},
                   "actors",
                   {"extern const unsigned char dot[];", "#define dot_SIZE 5", "extern const unsigned char hero_walk_1[];",
                    "#define hero_walk_1_SIZE 9", "extern const unsigned char* const actors[];", "#define actors_COUNT 2"}}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.what; });

TEST(HeaderOption, GoesWithCAndANameOfItsOwn) {
  TempDir dir;
  const std::string palette = dir.write("p.pal", PatternBytes(32, 3, 64));
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--format", "asm", "--header", "p.h", "-o", "p.s"}, "--header goes with --format c"},
      {{"--format", "bin", "--header", "p.h", "-o", "p.bin"}, "--header goes with --format c"},
      {{"--format", "c", "--header", "-", "-o", "p.c"}, "--header needs a file name"},
      {{"--format", "c", "--header", "same.h", "-o", "same.h"}, "--header and -o name the same file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", "--pal", palette, "--table", "palette"};
    for (const std::string& a : c.args) args.push_back(a == "-" || a.find('.') == std::string::npos ? a : dir.file(a));
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_TRUE(FolderNames(dir.path().string()) == std::vector<std::string>{"p.pal"});

  // A header may not be an input either, and then neither file is written.
  const CliRun over = RunCli({"export", "--pal", palette, "--table", "palette", "--format", "c", "--header", palette, "-o",
                              dir.file("p.c")});
  EXPECT_EQ(over.status, 1);
  EXPECT_NE(over.err.find("the output would overwrite an input"), std::string::npos) << over.err;
  EXPECT_EQ(ReadFileBytes(palette), PatternBytes(32, 3, 64));
  EXPECT_TRUE(FolderNames(dir.path().string()) == std::vector<std::string>{"p.pal"});

  // Beside -o -, the header still goes to its file.
  const CliRun piped = RunCli({"export", "--pal", palette, "--table", "palette", "--format", "c", "--header",
                               dir.file("p.h"), "-o", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(Text(dir.file("p.h")).find("extern const unsigned char data[];\n#define data_SIZE 32\n"), std::string::npos);
}

}  // namespace
