// What the command line takes and refuses: the words that start the editor
// instead, --help and --version, and every usage error with its status and
// its message.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, EditorArgumentsAreNoCommand) {
  const Args cases[] = {{}, {"screen.nam"}, {"a.chr", "b.pal"}, {"dir/screen"}, {"a.nat", "--bogus"}};
  for (const Args& args : cases) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, -1) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, Version) {
  const CliRun run = RunCli({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "tilequill 0.50.0\n");
  EXPECT_EQ(run.err, "");
}

struct HelpCase {
  const char* name;
  Args args;
  std::vector<std::string> mentions;  // every option, and the defaults
};

class HelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTest, ListsEveryOptionAndDefault) {
  const CliRun run = RunCli(GetParam().args);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: tilequill", 0), 0u) << run.out;
  for (const std::string& word : GetParam().mentions) {
    EXPECT_NE(run.out.find(word), std::string::npos) << "missing " << word << " in\n" << run.out;
  }
}

const std::vector<std::string> kTableWords = {"--nam FILE", "--nat FILE", "--att FILE", "--chr FILE",
                                              "--bank N", "(default 0)", "--pal FILE", "--master FILE",
                                              "default: the built-in master palette", "--help"};

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpTest,
    ::testing::Values(
        HelpCase{"Main", {"--help"}, {"render", "import", "export", "--help", "--version", "COMMAND --help"}},
        HelpCase{"Render",
                 {"render", "--help"},
                 Plus(kTableWords, {"--view VIEW", "screen", "patterns", "attributes", "(the default)",
                                    "--set N", "0-7 of the patterns view (default 0)", "--grey",
                                    "(default off)", "--scale N", "1-8 (default 1)", "-o OUT.png", "(required)"})},
        HelpCase{"Import",
                 {"import", "--help"},
                 {"PICTURE", "--max-tiles N", "1-256 (default 256)", "--exact", "(default off",
                  "-o STEM", "(required)", "--help", "STEM.chr", "STEM.nam", "STEM.pal", "status 3"}},
        HelpCase{"Export",
                 {"export", "--help"},
                 Plus(kTableWords, {"--table TABLE", "screen", "names", "attributes", "patterns", "palette",
                                    "(the default)", "--format FORM", "bin", "rle", "c:", "asm", "(required)",
                                    "--rle", "--name ID", "default: OUT's base name", "-o OUT"})},
        // --help ends the reading of options wherever it comes.
        HelpCase{"AfterOptions", {"render", "--grey", "--help", "--bogus"}, {"--view VIEW"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The main help's usage lines are each command's own, so they can't go stale.
TEST(MainHelp, CarriesEveryCommandsUsageLines) {
  const std::string main = RunCli({"--help"}).out;
  for (const char* command : {"render", "import", "export", "build", "check", "sizes"}) {
    SCOPED_TRACE(command);
    std::string usage = RunCli({command, "--help"}).out;
    usage = usage.substr(0, usage.find("\n\n") + 1);
    ASSERT_EQ(usage.rfind("Usage: tilequill ", 0), 0u);
    usage.replace(0, 7, 7, ' ');
    EXPECT_NE(main.find(usage), std::string::npos) << usage;
  }
}

struct UsageCase {
  const char* name;
  Args args;
  std::string message;  // the first line; the second points to --help
};

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, StatusTwoWithMessageAndPointer) {
  TempDir dir;
  Args args = GetParam().args;
  for (std::string& a : args) {
    if (a.rfind("@", 0) == 0) a = dir.file(a.substr(1));
  }
  const CliRun run = RunCli(args);
  const std::string command = args[0].rfind("-", 0) == 0 ? "" : " " + args[0];
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().message + "\nTry 'tilequill" + command + " --help'.\n");
  EXPECT_TRUE(FolderNames(dir.path().string()).empty()) << "a usage error wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, UsageTest,
    ::testing::Values(
        UsageCase{"TopUnknown", {"--bogus"}, "tilequill: unknown option '--bogus'"},
        UsageCase{"TopShort", {"-x", "a.nam"}, "tilequill: unknown option '-x'"},
        UsageCase{"RenderUnknown", {"render", "--bogus", "-o", "@o.png"}, "tilequill render: unknown option '--bogus'"},
        UsageCase{"RenderUnknownWithValue", {"render", "--colour=3", "-o", "@o.png"},
                  "tilequill render: unknown option '--colour'"},
        UsageCase{"RenderImportOption", {"render", "--exact", "-o", "@o.png"}, "tilequill render: unknown option '--exact'"},
        UsageCase{"RenderNoOutput", {"render"}, "tilequill render: missing -o OUT.png"},
        UsageCase{"RenderOutputNoValue", {"render", "-o"}, "tilequill render: option '-o' needs a value"},
        UsageCase{"RenderEmptyValue", {"render", "--nam=", "-o", "@o.png"}, "tilequill render: option '--nam' needs a value"},
        UsageCase{"RenderScaleNoValue", {"render", "-o", "@o.png", "--scale"}, "tilequill render: option '--scale' needs a value"},
        UsageCase{"RenderScaleZero", {"render", "--scale", "0", "-o", "@o.png"},
                  "tilequill render: --scale must be a whole number from 1 to 8, not '0'"},
        UsageCase{"RenderScaleNine", {"render", "--scale=9", "-o", "@o.png"},
                  "tilequill render: --scale must be a whole number from 1 to 8, not '9'"},
        UsageCase{"RenderScaleWord", {"render", "--scale", "2x", "-o", "@o.png"},
                  "tilequill render: --scale must be a whole number from 1 to 8, not '2x'"},
        UsageCase{"RenderScaleHuge", {"render", "--scale", "99999999999", "-o", "@o.png"},
                  "tilequill render: --scale must be a whole number from 1 to 8, not '99999999999'"},
        UsageCase{"RenderSetEight", {"render", "--set", "8", "-o", "@o.png"},
                  "tilequill render: --set must be a whole number from 0 to 7, not '8'"},
        UsageCase{"RenderSetNegative", {"render", "--set", "-1", "-o", "@o.png"},
                  "tilequill render: --set must be a whole number from 0 to 7, not '-1'"},
        UsageCase{"RenderView", {"render", "--view", "sprites", "-o", "@o.png"},
                  "tilequill render: --view must be screen, patterns or attributes, not 'sprites'"},
        UsageCase{"RenderGreyValue", {"render", "--grey=1", "-o", "@o.png"}, "tilequill render: option '--grey' takes no value"},
        UsageCase{"RenderPositional", {"render", "a.nam", "-o", "@o.png"}, "tilequill render: unexpected argument 'a.nam'"},
        UsageCase{"RenderNamAndNat", {"render", "--nam", "a", "--nat", "b", "-o", "@o.png"},
                  "tilequill render: --nam holds the name table already; give --nam or --nat, not both"},
        UsageCase{"RenderNamAndAtt", {"render", "--att", "b", "--nam", "a", "-o", "@o.png"},
                  "tilequill render: --nam holds the attributes already; give --nam or --att, not both"},
        UsageCase{"RenderBankWithoutChr", {"render", "--bank", "1", "-o", "@o.png"}, "tilequill render: --bank goes with --chr"},
        UsageCase{"RenderBankNegative", {"render", "--chr", "a", "--bank", "-2", "-o", "@o.png"},
                  "tilequill render: --bank must be a whole number 0 or more, not '-2'"},
        UsageCase{"ImportNoPicture", {"import", "-o", "@s"}, "tilequill import: missing PICTURE"},
        UsageCase{"ImportNoOutput", {"import", "a.png"}, "tilequill import: missing -o STEM"},
        UsageCase{"ImportMaxTilesZero", {"import", "a.png", "--max-tiles", "0", "-o", "@s"},
                  "tilequill import: --max-tiles must be a whole number from 1 to 256, not '0'"},
        UsageCase{"ImportMaxTiles257", {"import", "a.png", "--max-tiles=257", "-o", "@s"},
                  "tilequill import: --max-tiles must be a whole number from 1 to 256, not '257'"},
        UsageCase{"ImportTables", {"import", "a.png", "--nam", "x", "-o", "@s"}, "tilequill import: unknown option '--nam'"},
        UsageCase{"ImportExactValue", {"import", "a.png", "--exact=yes", "-o", "@s"},
                  "tilequill import: option '--exact' takes no value"},
        UsageCase{"ExportNoFormat", {"export", "-o", "@o.bin"}, "tilequill export: missing --format bin|rle|c|asm|json|map"},
        UsageCase{"ExportFormat", {"export", "--format", "hex", "-o", "@o.bin"},
                  "tilequill export: --format must be bin, rle, c, asm, json or map, not 'hex'"},
        UsageCase{"ExportTable", {"export", "--format", "bin", "--table", "sprites", "-o", "@o.bin"},
                  "tilequill export: --table must be screen, names, attributes, patterns, sprite-patterns, chr, palette, map, metatiles, metamap, metatiles4, metamap4, collision, metasprites, oam or objects, not 'sprites'"},
        UsageCase{"ExportNoOutput", {"export", "--format", "c"}, "tilequill export: missing -o OUT"},
        UsageCase{"ExportRleWithBin", {"export", "--format", "bin", "--rle", "-o", "@o.bin"},
                  "tilequill export: --rle goes with --format c or asm"},
        UsageCase{"ExportNameWithRle", {"export", "--format", "rle", "--name", "x", "-o", "@o.rle"},
                  "tilequill export: --name goes with --format c or asm"},
        UsageCase{"ExportBadName", {"export", "--format", "c", "--name", "9lives", "-o", "@o.h"},
                  "tilequill export: --name must be a C identifier (letters, digits and '_', not a digit first), not '9lives'"},
        UsageCase{"ExportRenderOption", {"export", "--format", "c", "--grey", "-o", "@o.h"},
                  "tilequill export: unknown option '--grey'"},
        UsageCase{"ExportSegmentWithC", {"export", "--format", "c", "--segment", "DATA", "-o", "@o.h"},
                  "tilequill export: --segment goes with --format asm"},
        UsageCase{"ExportEmptySegmentWithBin", {"export", "--format", "bin", "--segment=", "-o", "@o.bin"},
                  "tilequill export: --segment goes with --format asm"},
        UsageCase{"ExportSegmentNoValue", {"export", "--format", "asm", "-o", "@o.s", "--segment"},
                  "tilequill export: option '--segment' needs a value"},
        UsageCase{"ExportBadSegment", {"export", "--format", "asm", "--segment", "MY DATA", "-o", "@o.s"},
                  "tilequill export: --segment must be a segment name (letters, digits and '_', not a digit first), not 'MY DATA'"},
        UsageCase{"ExportReservedLabel", {"export", "--format", "asm", "--name", "lda", "-o", "@o.s"},
                  "tilequill export: --name can't be 'lda': ca65 reads it as an instruction or a register"},
        UsageCase{"ImportMasterNoValue", {"import", "a.png", "-o", "@s", "--master"},
                  "tilequill import: option '--master' needs a value"},
        UsageCase{"ImportToStandardOutput", {"import", "a.png", "-o", "-"},
                  "tilequill import: -o names three files (STEM.chr, STEM.nam, STEM.pal), not standard output"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bare word that is no file can only be a command mistyped: it is refused
// before any window could open (with no display, Qt would abort).
TEST(CommandLine, UnknownCommandIsAUsageErrorWithTheNearestCommand) {
  const struct {
    Args args;
    std::string err;
  } cases[] = {
      {{"rendr", "-o", "x.png"}, "tilequill: unknown command 'rendr' (did you mean 'render'?)\n"},
      {{"exprot", "--format", "c"}, "tilequill: unknown command 'exprot' (did you mean 'export'?)\n"},
      {{"improt"}, "tilequill: unknown command 'improt' (did you mean 'import'?)\n"},
      {{"Render"}, "tilequill: unknown command 'Render' (did you mean 'render'?)\n"},
      {{"renders"}, "tilequill: unknown command 'renders' (did you mean 'render'?)\n"},
      {{"help"}, "tilequill: unknown command 'help' (did you mean '--help'?)\n"},
      {{"versoin"}, "tilequill: unknown command 'versoin' (did you mean '--version'?)\n"},
      {{"convert", "a.png"}, "tilequill: unknown command 'convert'\n"},
      {{"rn"}, "tilequill: unknown command 'rn'\n"},
      {{"x"}, "tilequill: unknown command 'x'\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

// Files without a dot are still the editor's to open, and so are paths.
TEST(CommandLine, ExistingFilesWithoutADotAreForTheEditor) {
  TempDir dir;
  dir.write("Makefile", {'x'});
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const Args cases[] = {{"Makefile"}, {"render2", "x.nat"}, {"./rendr"}, {"sub/rendr"}};
  std::vector<CliRun> runs;
  for (const Args& args : cases) runs.push_back(RunCli(args));
  std::filesystem::current_path(before);
  EXPECT_EQ(runs[0].status, -1);
  EXPECT_EQ(runs[1].status, 2) << "render2 is no file here";
  EXPECT_EQ(runs[2].status, -1);
  EXPECT_EQ(runs[3].status, -1);
  for (const CliRun& run : {runs[0], runs[2], runs[3]}) EXPECT_EQ(run.err, "");
}

}  // namespace
