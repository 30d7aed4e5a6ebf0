// Where the commands' output goes: standard output for "-", byte for byte
// what the file would hold; never over a file the command reads, however
// that file is named; and what is said about table files of odd sizes.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Screen {
  TempDir dir;
  std::string nam = dir.write("s.nam", PatternBytes(1024, 1));
  std::string chr = dir.write("s.chr", PatternBytes(8192, 2, 200));
  std::string pal = dir.write("s.pal", PatternBytes(32, 3, 64));
};

// The same command with -o FILE and with -o -: the file's bytes are what
// standard output got, in this process and from the real program.
TEST(StandardOutput, EveryOutputByteForByteAsTheFile) {
  Screen s;
  const Args tables = {"--nam", s.nam, "--chr", s.chr, "--pal", s.pal};
  const Args commands[] = {
      {"render", "--scale", "2"},
      {"render", "--view", "patterns", "--set", "3"},
      {"export", "--format", "bin"},
      {"export", "--format", "rle", "--table", "patterns"},
      {"export", "--format", "c", "--name", "title"},
      {"export", "--format", "c", "--rle", "--name", "title"},
      {"export", "--format", "asm", "--table", "palette", "--name", "title"},
      {"export", "--format", "asm", "--segment", "", "--name", "title"},
  };
  for (const Args& command : commands) {
    std::string shown;
    for (const std::string& word : command) shown += word + " ";
    SCOPED_TRACE(shown);
    Args args = command;
    args.insert(args.end(), tables.begin(), tables.end());
    Args toFile = args;
    toFile.insert(toFile.end(), {"-o", s.dir.file("out")});
    Args toStdout = args;
    toStdout.insert(toStdout.end(), {"-o", "-"});

    ASSERT_EQ(RunCli(toFile).status, 0);
    const Bytes file = ReadFileBytes(s.dir.file("out"));
    ASSERT_FALSE(file.empty());
    const CliRun here = RunCli(toStdout);
    EXPECT_EQ(here.status, 0) << here.err;
    EXPECT_EQ(here.err, "");
    EXPECT_EQ(here.out, Text(file));
    const CliRun binary = RunBinary(toStdout);
    EXPECT_EQ(binary.status, 0) << binary.err;
    EXPECT_EQ(binary.out, Text(file));
    EXPECT_FALSE(fs::exists(s.dir.file("-"))) << "a file named '-'";
  }
}

TEST(StandardOutput, SourceWithoutANameIsCalledData) {
  const CliRun c = RunCli({"export", "--format", "c", "--table", "palette", "-o", "-"});
  EXPECT_EQ(c.out.rfind("const unsigned char data[32] = {\n", 0), 0u) << c.out;
  const CliRun asm_ = RunCli({"export", "--format", "asm", "--table", "palette", "-o", "-"});
  EXPECT_EQ(asm_.out.rfind(".export data\n.segment \"RODATA\"\ndata:\n", 0), 0u) << asm_.out;
}

// Status 1 and the output path as given, before anything is read or written.
TEST(OverwritingAnInput, RefusedByDeviceAndInode) {
  TempDir dir;
  const Bytes names = PatternBytes(960, 4);
  const Bytes palette = PatternBytes(32, 5, 64);
  const Bytes master = PatternBytes(192, 6);
  dir.write("x.nat", names);
  dir.write("p.pal", palette);
  dir.write("m.pal", master);
  fs::create_directory(dir.file("sub"));
  fs::create_symlink(dir.file("x.nat"), dir.file("link.png"));
  fs::create_hard_link(dir.file("p.pal"), dir.file("hard.bin"));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("pic.png"))));
  // A PNG under a screen file's name, and a master palette beside a stem.
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("shot.nam")), "PNG"));
  dir.write("pic.pal", master);
  const auto before = FolderNames(dir.path().string());

  const std::string at = dir.path().string() + "/";
  const struct {
    Args args;
    std::string output;  // as the message shows it
  } cases[] = {
      {{"render", "--nat", at + "x.nat", "-o", at + "x.nat"}, at + "x.nat"},
      {{"render", "--nat", at + "x.nat", "-o", at + "sub/../x.nat"}, at + "sub/../x.nat"},
      {{"render", "--nat", at + "x.nat", "-o", at + "link.png"}, at + "link.png"},
      {{"render", "--master", at + "m.pal", "--nat", at + "x.nat", "-o", at + "m.pal"}, at + "m.pal"},
      {{"export", "--nat", at + "x.nat", "--format", "bin", "-o", at + "x.nat"}, at + "x.nat"},
      {{"export", "--pal", at + "p.pal", "--table", "palette", "--format", "c", "-o", at + "hard.bin"}, at + "hard.bin"},
      {{"import", at + "shot.nam", "-o", at + "shot"}, at + "shot.nam"},
      {{"import", at + "pic.png", "--master", at + "pic.pal", "-o", at + "pic"}, at + "pic.pal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " -o " + c.output);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tilequill: " + c.output + ": the output would overwrite an input\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(dir.file("x.nat")), names);
    EXPECT_EQ(ReadFileBytes(dir.file("p.pal")), palette);
    EXPECT_EQ(ReadFileBytes(dir.file("m.pal")), master);
    EXPECT_EQ(FolderNames(dir.path().string()), before);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.png")));
  }
}

// The error map is one more output: under another output's name, however
// spelt, it would replace that table with a PNG. Nothing is written.
TEST(OverwritingAnInput, ErrorMapOverAnOutputRefused) {
  TempDir dir;
  fs::create_directory(dir.file("sub"));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("pic.png"))));
  const Bytes old = PatternBytes(8192, 7);
  dir.write("old.chr", old);
  const std::string at = dir.path().string() + "/";
  const struct {
    std::string errorMap;
    std::string stem;
  } cases[] = {
      {at + "out.chr", at + "out"},
      {at + "out.nam", at + "out"},
      {at + "out.pal", at + "out"},
      {at + "sub/../out.chr", at + "out"},
      {at + "old.chr", at + "sub/../old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorMap);
    const auto before = FolderNames(dir.path().string());
    const CliRun run = RunCli({"import", at + "pic.png", "--error-map", c.errorMap, "-o", c.stem});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tilequill: " + c.errorMap + ": the error map would overwrite an output\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FolderNames(dir.path().string()), before);
    EXPECT_EQ(ReadFileBytes(dir.file("old.chr")), old);
  }
  const CliRun apart = RunCli({"import", at + "pic.png", "--error-map", at + "err.png", "-o", at + "out"});
  EXPECT_EQ(apart.status, 0) << apart.err;
  EXPECT_TRUE(fs::exists(dir.file("err.png")));
  EXPECT_TRUE(fs::exists(dir.file("out.chr")));
}

// Sizes that fit no form of the table are used as always, and said; the
// usual ones stay quiet.
TEST(OddSizes, WarnedOnStandardErrorWithStatusZero) {
  TempDir dir;
  const struct {
    const char* option;
    const char* name;
    std::size_t size;
    std::string note;  // after "tilequill: FILE: "; empty for none
  } cases[] = {
      {"--nat", "tiles.chr", 4096, "4096 bytes, not a name table (960 bytes) or a screen (1024 bytes); using its first 960"},
      {"--nat", "x.nat", 960, ""},
      {"--nat", "x.nam", 1024, ""},
      {"--nam", "x.nam", 960, ""},
      {"--nam", "x.nam", 1024, ""},
      {"--nam", "x.nam", 2048, "2048 bytes, not a screen (1024 bytes) or a name table (960 bytes); using its first 1024"},
      {"--att", "x.att", 64, ""},
      {"--att", "x.att", 63, "63 bytes, not an attribute table (64 bytes); the missing 1 byte is zero"},
      {"--chr", "x.chr", 4096, ""},
      {"--chr", "x.chr", 12288, ""},
      {"--chr", "x.chr", 1000, ""},
      {"--chr", "x.chr", 6144, "6144 bytes, not a whole number of 4096-byte banks; bank 1 is missing 2048 bytes, taken as zero"},
      {"--pal", "x.pal", 32, ""},
      {"--pal", "x.pal", 16, ""},
      {"--pal", "nes.pal", 192, "192 bytes, not a palette (16 or 32 bytes); using its first 32"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.size) + " bytes");
    const std::string path = dir.write(c.name, PatternBytes(c.size, 7, 64));
    for (const char* command : {"render", "export"}) {
      Args args = {command, c.option, path, "-o", dir.file("out")};
      if (std::string(command) == "export") args.insert(args.end(), {"--format", "bin"});
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, c.note.empty() ? "" : "tilequill: " + path + ": " + c.note + "\n");
      EXPECT_TRUE(fs::exists(dir.file("out")));
      fs::remove(dir.file("out"));
    }
  }
}

}  // namespace
