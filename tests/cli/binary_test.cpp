// The real program with no display at all (DISPLAY and QT_QPA_PLATFORM
// unset): every command runs, and its status reaches the shell. A
// QApplication would abort here for want of a display.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "support/temp_dir.h"

namespace {

struct BinaryCase {
  const char* name;
  std::vector<std::string> args;  // "@x" is file x in the test's folder
  int status;
  std::string out;  // prefix of standard output
  std::string err;  // standard error, "@" for the folder
};

class BinaryTest : public ::testing::TestWithParam<BinaryCase> {};

std::string InFolder(const TempDir& dir, std::string text) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    const std::string folder = dir.path().string() + "/";
    text.replace(at, 1, folder);
    at += folder.size();
  }
  return text;
}

TEST_P(BinaryTest, RunsWithoutADisplay) {
  const BinaryCase& c = GetParam();
  TempDir dir;
  dir.write("s.nam", PatternBytes(1024, 1));
  dir.write("s.chr", PatternBytes(4096, 2, 200));
  dir.write("s.pal", PatternBytes(32, 3, 64));
  QImage picture(8, 8, QImage::Format_RGB32);
  for (int i = 0; i < 64; ++i) picture.setPixel(i % 8, i / 8, qRgb(i * 4, 255 - i * 4, (i * 37) % 256));
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("p.png"))));

  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(InFolder(dir, a));
  const CliRun run = RunBinary(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
  EXPECT_EQ(run.err, InFolder(dir, c.err));
  if (c.status != 0) return;

  // The same command in this process writes the same bytes.
  const char* const outputs[] = {"o.png", "o.h", "out.chr", "out.nam", "out.pal"};
  std::vector<std::vector<std::uint8_t>> fromBinary;
  for (const char* name : outputs) fromBinary.push_back(ReadFileBytes(dir.file(name)));
  const CliRun here = RunCli(args);
  ASSERT_EQ(here.status, 0);
  EXPECT_EQ(here.out, run.out);
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    EXPECT_EQ(ReadFileBytes(dir.file(outputs[i])), fromBinary[i]) << outputs[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BinaryTest,
    ::testing::Values(
        BinaryCase{"Version", {"--version"}, 0, "tilequill 0.50.0\n", ""},
        BinaryCase{"Help", {"--help"}, 0, "Usage: tilequill", ""},
        BinaryCase{"CommandHelp", {"export", "--help"}, 0, "Usage: tilequill export", ""},
        BinaryCase{"Render", {"render", "--nam", "@s.nam", "--chr", "@s.chr", "--pal", "@s.pal", "--scale", "2", "-o", "@o.png"}, 0, "", ""},
        BinaryCase{"Export", {"export", "--nam", "@s.nam", "--format", "c", "-o", "@o.h"}, 0, "", ""},
        BinaryCase{"Import", {"import", "@p.png", "-o", "@out"}, 0, "Imported", ""},
        BinaryCase{"ImportNotExact", {"import", "@p.png", "--exact", "-o", "@out"}, 3, "Imported",
                   "tilequill: @p.png: can't be shown exactly (--exact); nothing written\n"},
        BinaryCase{"FileError", {"render", "--chr", "@none.chr", "-o", "@o.png"}, 1, "", "tilequill: @none.chr: no such file\n"},
        BinaryCase{"UsageError", {"render", "--scale", "9", "-o", "@o.png"}, 2, "",
                   "tilequill render: --scale must be a whole number from 1 to 8, not '9'\nTry 'tilequill render --help'.\n"},
        BinaryCase{"UnknownFirstOption", {"--bogus"}, 2, "", "tilequill: unknown option '--bogus'\nTry 'tilequill --help'.\n"},
        BinaryCase{"UnknownCommand", {"rendr", "-o", "@o.png"}, 2, "",
                   "tilequill: unknown command 'rendr' (did you mean 'render'?)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
