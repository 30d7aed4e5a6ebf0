// export --table objects through the command line: a screen's list and the
// whole map's, JSON for scripts, the build's "map" key, and the misuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/project_build.h"
#include "formats/project_file.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Level {
  TempDir dir;
  std::string project = dir.file("level.tilequill");
  // width 1: the map made a column smaller, its second screen's object kept past the edge.
  explicit Level(int width = 2) {
    Scene scene;
    scene.Resize(width, 1);
    ObjectType coin;
    coin.name = "Coin";
    ObjectField value;
    value.name = "value";
    value.max = 9;
    coin.fields = {value};
    scene.objects.types = {coin};
    scene.objects.objects = {{0, 270, 16, {"5"}}, {0, 8, 200, {"1"}}};
    std::string text;
    EXPECT_TRUE(WriteProjectText(ProjectOfScene(scene, 0, ""), project, &text).ok);
    dir.write("level.tilequill", Bytes(text.begin(), text.end()));
  }
};

TEST(ObjectsCli, AScreenOrTheMapInEveryFormat) {
  Level level;
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--format", "bin"}, std::string("\x00\x08\xC8\x01\xFF", 5)},
      {{"--screen", "1", "--format", "bin"}, std::string("\x00\x0E\x10\x05\xFF", 5)},
      {{"--map", "--format", "bin"}, std::string("\x00\x08\x00\xC8\x00\x01\x00\x0E\x01\x10\x00\x05\xFF", 13)},
      {{"--map", "--format", "json"},
       "{\n  \"objects\": [\n    {\"type\": \"Coin\", \"number\": 0, \"x\": 8, \"y\": 200, \"fields\": {\"value\": 1}},\n"
       "    {\"type\": \"Coin\", \"number\": 0, \"x\": 270, \"y\": 16, \"fields\": {\"value\": 5}}\n  ]\n}\n"},
      {{"--format", "c", "--name", "coins"}, "const unsigned char coins[5] = {\n  0x00, 0x08, 0xc8, 0x01, 0xff\n};\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", level.project, "--table", "objects"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "-"});
    const CliRun r = RunCli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.front();
  }
}

TEST(ObjectsCli, MisusesAreUsageErrors) {
  Level level;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{level.project, "--table", "names", "--map", "--format", "bin"}, "--map goes with --table objects"},
      {{level.project, "--table", "objects", "--map", "--screen", "1", "--format", "bin"}, "give --screen or --map, not both"},
      {{level.project, "--table", "objects", "--format", "c", "--compress", "rle"}, "--table objects is a list of records"},
      {{level.project, "--table", "names", "--format", "json"}, "--table names can't be written as --format json"},
      {{"--table", "objects", "--format", "bin"}, "--table objects takes the objects of a PROJECT"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", level.dir.file("out")});
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(ObjectsCli, TheBuildTakesMapAsTheCommandLineDoes) {
  Level level;
  ProjectFile p;
  ASSERT_TRUE(ReadProjectFile(level.project, &p).ok);
  const auto text = [](const std::string& t) { return BuildValue{BuildValue::Kind::Text, t}; };
  p.exports = {{{{"table", text("objects")}, {"format", text("bin")}, {"map", {BuildValue::Kind::Flag, "true"}},
                 {"output", text("objects.bin")}}}};
  std::string written;
  ASSERT_TRUE(WriteProjectText(p, level.project, &written).ok);
  level.dir.write("level.tilequill", Bytes(written.begin(), written.end()));
  const CliRun r = RunCli({"build", level.project});
  ASSERT_EQ(r.status, 0) << r.err;
  const CliRun cli = RunCli({"export", level.project, "--table", "objects", "--map", "--format", "bin", "-o", "-"});
  EXPECT_EQ(ReadFileBytes(level.dir.file("objects.bin")), Bytes(cli.out.begin(), cli.out.end()));
}

TEST(ObjectsCli, ObjectsPastTheMapsEdgeAreLeftOutAndSaidSo) {
  Level level(1);
  const std::string warning = "tilequill: warning: an object at (270, 16) is outside the map: left out\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--map", "--format", "bin"}, std::string("\x00\x08\x00\xC8\x00\x01\xFF", 7)},
      {{"--format", "bin"}, std::string("\x00\x08\xC8\x01\xFF", 5)},
      {{"--map", "--format", "json"},
       "{\n  \"objects\": [\n    {\"type\": \"Coin\", \"number\": 0, \"x\": 8, \"y\": 200, \"fields\": {\"value\": 1}}\n  ]\n}\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", level.project, "--table", "objects"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "-"});
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_EQ(r.err, warning) << c.args.back();
  }
  // Kept by the project all the same, and counted when there are several.
  ProjectFile p;
  ASSERT_TRUE(ReadProjectFile(level.project, &p).ok);
  EXPECT_EQ(p.objects.objects.size(), 2u);
  p.objects.objects.push_back({0, 8, 300, {"2"}});
  std::string written;
  ASSERT_TRUE(WriteProjectText(p, level.project, &written).ok);
  level.dir.write("level.tilequill", Bytes(written.begin(), written.end()));
  const CliRun r = RunCli({"export", level.project, "--table", "objects", "--map", "--format", "bin", "-o", "-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "tilequill: warning: 2 objects are outside the map, the first at (270, 16): left out\n");
}

}  // namespace
