// render and export on a project: the whole map pixel for pixel against its
// screens drawn one by one (and each screen against the render function),
// --screen, --table map byte for byte, table options that stand in for the
// project's, and the project's faults with their statuses.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/project_file.h"
#include "render/render.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

// A 3 x 2 map: screens 0 and 3 in .nam files, 1 and 4 in .nat/.att pairs,
// 2 and 5 in the project itself; bank 1 of a CHR file and a palette.
struct MapFixture {
  TempDir dir;
  std::vector<Bytes> names, attributes;
  Bytes chr = PatternBytes(2 * 4096, 50);
  Bytes palette = PatternBytes(32, 51, 64);
  std::string project = dir.file("level1.tilequill");

  MapFixture() {
    ProjectFile p;
    p.width = 3;
    p.height = 2;
    p.patterns = {dir.write("game.chr", chr), 4096, {}};
    p.sprites = {"", 0, Bytes(4096, 0)};
    p.palette = {dir.write("game.pal", palette), 0, {}};
    for (int s = 0; s < 6; ++s) {
      names.push_back(PatternBytes(960, 100u + s));
      attributes.push_back(PatternBytes(64, 200u + s));
      const std::string n = std::to_string(s);
      ProjectScreen screen;
      if (s % 3 == 0) {
        Bytes file = names[s];
        file.insert(file.end(), attributes[s].begin(), attributes[s].end());
        const std::string nam = dir.write("room" + n + ".nam", file);
        screen = {{nam, 0, {}}, {nam, 960, {}}};
      } else if (s % 3 == 1) {
        screen = {{dir.write("room" + n + ".nat", names[s]), 0, {}}, {dir.write("room" + n + ".att", attributes[s]), 0, {}}};
      } else {
        screen = {{"", 0, names[s]}, {"", 0, attributes[s]}};
      }
      p.screens.push_back(screen);
    }
    std::string text;
    EXPECT_TRUE(WriteProjectText(p, project, &text).ok);
    dir.write("level1.tilequill", Bytes(text.begin(), text.end()));
  }

  // Screen s as the render function draws it from the bytes made here.
  Canvas Screen(int s) const {
    clsNameTable n;
    clsAttTable a;
    clsPatTable t;
    clsPalette pal;
    std::array<std::uint8_t, 960> nb{};
    std::copy(names[s].begin(), names[s].end(), nb.begin());
    n.setBytes(nb);
    std::array<std::uint8_t, 64> ab{};
    std::copy(attributes[s].begin(), attributes[s].end(), ab.begin());
    a.setBytes(ab);
    std::array<std::uint8_t, 4096> cb{};
    std::copy(chr.begin() + 4096, chr.end(), cb.begin());
    t.setChrBytes(cb);
    std::array<std::uint8_t, 32> pb{};
    std::copy(palette.begin(), palette.end(), pb.begin());
    pal.setBytes(pb);
    Canvas canvas(256, 240);
    RenderScreen({n, a, t, pal}, ColourLook{}, canvas, NesView{});
    return canvas;
  }
};

QImage ReadPng(const std::string& path) {
  const Bytes png = ReadFileBytes(path);
  QImage image;
  EXPECT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) << path;
  return image;
}

Colour At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGBColour(qRed(p), qGreen(p), qBlue(p));
}

Bytes Concat(std::initializer_list<const Bytes*> parts) {
  Bytes all;
  for (const Bytes* p : parts) all.insert(all.end(), p->begin(), p->end());
  return all;
}

TEST(ProjectRender, TheMapIsItsScreensDrawnOneByOne) {
  MapFixture f;
  const CliRun map = RunCli({"render", f.project, "--map", "-o", f.dir.file("map.png")});
  ASSERT_EQ(map.status, 0) << map.err;
  EXPECT_TRUE(map.err.empty()) << map.err;
  const QImage whole = ReadPng(f.dir.file("map.png"));
  ASSERT_EQ(whole.width(), 3 * 256);
  ASSERT_EQ(whole.height(), 2 * 240);
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE("screen " + std::to_string(s));
    const std::string one = f.dir.file("s" + std::to_string(s) + ".png");
    const CliRun run = RunCli({"render", f.project, "--screen", std::to_string(s), "-o", one});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage screen = ReadPng(one);
    ASSERT_EQ(screen.size(), QSize(256, 240));
    const Canvas expected = f.Screen(s);
    const int x0 = 256 * (s % 3);
    const int y0 = 240 * (s / 3);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(At(screen, x, y), expected.GetPixel(x, y)) << x << "," << y;
        ASSERT_EQ(At(whole, x0 + x, y0 + y), expected.GetPixel(x, y)) << x << "," << y;
      }
    }
  }
  // Scaled, every pixel a block; the default screen is 0.
  ASSERT_EQ(RunCli({"render", f.project, "--map", "--scale", "2", "-o", f.dir.file("map2.png")}).status, 0);
  const QImage scaled = ReadPng(f.dir.file("map2.png"));
  ASSERT_EQ(scaled.size(), QSize(2 * 768, 2 * 480));
  EXPECT_EQ(At(scaled, 2 * 300 + 1, 2 * 250 + 1), At(whole, 300, 250));
  ASSERT_EQ(RunCli({"render", f.project, "-o", f.dir.file("default.png")}).status, 0);
  EXPECT_EQ(ReadPng(f.dir.file("default.png")), ReadPng(f.dir.file("s0.png")));
}

TEST(ProjectRender, OtherViewsShowTheScreenGiven) {
  MapFixture f;
  ASSERT_EQ(RunCli({"render", f.project, "--screen", "4", "--view", "attributes", "-o", f.dir.file("a.png")}).status,
            0);
  clsAttTable a;
  std::array<std::uint8_t, 64> ab{};
  std::copy(f.attributes[4].begin(), f.attributes[4].end(), ab.begin());
  a.setBytes(ab);
  Canvas expected(256, 240);
  RenderAttributeMap(a, expected);
  const QImage image = ReadPng(f.dir.file("a.png"));
  for (int y = 0; y < 240; y += 16) {
    for (int x = 0; x < 256; x += 16) ASSERT_EQ(At(image, x, y), expected.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(ProjectExport, TheMapIsEveryScreensNamesThenEveryScreensAttributes) {
  MapFixture f;
  const CliRun run = RunCli({"export", f.project, "--table", "map", "--format", "bin", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  Bytes expected;
  for (const Bytes& n : f.names) expected.insert(expected.end(), n.begin(), n.end());
  for (const Bytes& a : f.attributes) expected.insert(expected.end(), a.begin(), a.end());
  EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), expected);

  const struct {
    Args args;
    Bytes bytes;
  } cases[] = {
      {{"--screen", "4", "--table", "names"}, f.names[4]},
      {{"--screen", "2", "--table", "attributes"}, f.attributes[2]},
      {{"--screen", "3"}, Concat({&f.names[3], &f.attributes[3]})},
      {{}, Concat({&f.names[0], &f.attributes[0]})},
      {{"--table", "patterns"}, Bytes(f.chr.begin() + 4096, f.chr.end())},
      {{"--screen", "5", "--table", "palette"}, f.palette},
  };
  for (const auto& c : cases) {
    Args args = {"export", f.project, "--format", "bin", "-o", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun one = RunCli(args);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(Bytes(one.out.begin(), one.out.end()), c.bytes) << ::testing::PrintToString(c.args);
  }
}

TEST(ProjectCommands, TableOptionsStandInForTheProjectsTables) {
  MapFixture f;
  const Bytes other = PatternBytes(960, 9);
  const std::string nat = f.dir.write("other.nat", other);
  const Bytes otherPalette = PatternBytes(32, 10, 64);
  const std::string pal = f.dir.write("other.pal", otherPalette);
  fs::remove(f.dir.file("room4.nat"));  // replaced, so never read
  CliRun run = RunCli({"export", f.project, "--nat", nat, "--table", "map", "--format", "bin", "-o", "-"});
  EXPECT_EQ(run.status, 2) << "one screen's table goes with --screen, not the whole map";
  EXPECT_EQ(run.err,
            "tilequill export: --nat stands for a table of one screen of the project: give it with --screen, not "
            "--table map\nTry 'tilequill export --help'.\n");
  run = RunCli({"export", f.project, "--screen", "4", "--nat", nat, "--format", "bin", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), Concat({&other, &f.attributes[4]}));
  // A shared table replaced shows in the whole map.
  run = RunCli({"export", f.project, "--pal", pal, "--table", "palette", "--format", "bin", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), otherPalette);
  EXPECT_EQ(RunCli({"render", f.project, "--map", "--pal", pal, "--nat", nat, "-o", "x.png"}).status, 2);
}

struct ProjectFault {
  const char* name;
  Args args;  // "@" stands for the fixture's folder
  int status;
  std::string err;
};

class ProjectFaultTest : public ::testing::TestWithParam<ProjectFault> {};

TEST_P(ProjectFaultTest, SaysWhatIsWrongWithTheRightStatusAndWritesNothing) {
  MapFixture f;
  std::ofstream(f.dir.file("newer.tilequill")) << "{\"tilequill\": 2}";
  std::ofstream(f.dir.file("broken.tilequill")) << "{\"tilequill\": 1,\n  \"map\": }";
  fs::remove(f.dir.file("room1.att"));
  Args args;
  const std::string folder = f.dir.path().string();
  for (std::string a : GetParam().args) {
    if (a.compare(0, 1, "@") == 0) a = folder + a.substr(1);
    args.push_back(a);
  }
  const std::vector<std::string> before = FolderNames(folder);
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, GetParam().status);
  std::string err = run.err;
  for (std::size_t at; (at = err.find(folder)) != std::string::npos;) err.replace(at, folder.size(), "@");
  EXPECT_EQ(err, GetParam().err);
  EXPECT_EQ(FolderNames(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFaultTest,
    ::testing::Values(
        ProjectFault{"ScreenPastTheMap", {"render", "@/level1.tilequill", "--screen", "6", "-o", "@/x.png"}, 2,
                     "tilequill render: --screen must be from 0 to 5 (the map is 3 \u00D7 2 screens), not '6'\n"
                     "Try 'tilequill render --help'.\n"},
        ProjectFault{"ExportScreenPastTheMap",
                     {"export", "@/level1.tilequill", "--screen", "99", "--format", "bin", "-o", "@/x.bin"}, 2,
                     "tilequill export: --screen must be from 0 to 5 (the map is 3 \u00D7 2 screens), not '99'\n"
                     "Try 'tilequill export --help'.\n"},
        ProjectFault{"ScreenWithoutAProject", {"render", "--screen", "1", "-o", "@/x.png"}, 2,
                     "tilequill render: --screen must be 0 (the map is 1 \u00D7 1 screens), not '1'\n"
                     "Try 'tilequill render --help'.\n"},
        ProjectFault{"ScreenAndMap", {"render", "@/level1.tilequill", "--screen", "1", "--map", "-o", "@/x.png"}, 2,
                     "tilequill render: give --screen or --map, not both\nTry 'tilequill render --help'.\n"},
        ProjectFault{"MapOfPatterns", {"render", "@/level1.tilequill", "--map", "--view", "patterns", "-o", "@/x.png"}, 2,
                     "tilequill render: --map draws the screens: it goes with --view screen\n"
                     "Try 'tilequill render --help'.\n"},
        ProjectFault{"NotAProjectName", {"render", "@/room0.nam", "-o", "@/x.png"}, 2,
                     "tilequill render: unexpected argument '@/room0.nam'\nTry 'tilequill render --help'.\n"},
        ProjectFault{"TwoProjects", {"render", "@/level1.tilequill", "@/newer.tilequill", "-o", "@/x.png"}, 2,
                     "tilequill render: unexpected argument '@/newer.tilequill'\nTry 'tilequill render --help'.\n"},
        ProjectFault{"Newer", {"render", "@/newer.tilequill", "-o", "@/x.png"}, 1,
                     "tilequill: @/newer.tilequill was written by a newer Tilequill (format 2)\n"},
        ProjectFault{"NotJson", {"export", "@/broken.tilequill", "--format", "bin", "-o", "@/x.bin"}, 1,
                     "tilequill: @/broken.tilequill: not a project file (line 2, column 10: unexpected '}')\n"},
        ProjectFault{"MissingProject", {"render", "@/gone.tilequill", "-o", "@/x.png"}, 1,
                     "tilequill: @/gone.tilequill: no such file\n"},
        ProjectFault{"MissingReferencedFile", {"render", "@/level1.tilequill", "--screen", "1", "-o", "@/x.png"}, 1,
                     "tilequill: @/level1.tilequill: room1.att: no such file\n"},
        ProjectFault{"MissingFileOfTheMap", {"render", "@/level1.tilequill", "--map", "-o", "@/x.png"}, 1,
                     "tilequill: @/level1.tilequill: room1.att: no such file\n"},
        ProjectFault{"OverAReferencedFile", {"export", "@/level1.tilequill", "--format", "bin", "-o", "@/room3.nam"}, 1,
                     "tilequill: @/room3.nam: the output would overwrite an input\n"},
        ProjectFault{"OverTheProject", {"render", "@/level1.tilequill", "-o", "@/level1.tilequill"}, 1,
                     "tilequill: @/level1.tilequill: the output would overwrite an input\n"}),
    [](const ::testing::TestParamInfo<ProjectFault>& info) { return std::string(info.param.name); });

TEST(ProjectCommands, AScreensCommandReadsNoOtherScreensFiles) {
  MapFixture f;
  fs::remove(f.dir.file("room1.att"));
  const CliRun run = RunCli({"export", f.project, "--screen", "3", "--format", "bin", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), Concat({&f.names[3], &f.attributes[3]}));
  // Yet no output may be one of them.
  const CliRun over = RunCli({"export", f.project, "--screen", "3", "--format", "bin", "-o", f.dir.file("room4.nat")});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(ReadFileBytes(f.dir.file("room4.nat")), f.names[4]);
}

TEST(ProjectRender, AMapTooLargeToPictureIsAUsageError) {
  TempDir dir;
  ProjectFile p;
  p.width = p.height = 16;
  p.patterns = p.sprites = {"", 0, Bytes(4096, 0)};
  p.palette = {"", 0, Bytes(32, 0)};
  p.screens.assign(256, ProjectScreen{{"", 0, Bytes(960, 0)}, {"", 0, Bytes(64, 0)}});
  std::string text;
  ASSERT_TRUE(WriteProjectText(p, dir.file("big.tilequill"), &text).ok);
  dir.write("big.tilequill", Bytes(text.begin(), text.end()));
  const CliRun run = RunCli({"render", dir.file("big.tilequill"), "--map", "--scale", "5", "-o", dir.file("x.png")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "tilequill render: the map at --scale 5 would be 20480 x 19200 pixels; a picture is at most 16384 on a "
            "side\nTry 'tilequill render --help'.\n");
  EXPECT_FALSE(fs::exists(dir.file("x.png")));
}

TEST(ProjectCommands, TheRealProgramTakesAProject) {
  MapFixture f;
  const CliRun run = RunBinary({"export", f.project, "--screen", "1", "--table", "names", "--format", "bin", "-o", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), f.names[1]);
  for (const char* command : {"render", "export"}) {
    const CliRun help = RunCli({command, "--help"});
    EXPECT_NE(help.out.find("--screen N"), std::string::npos) << command;
    EXPECT_NE(help.out.find("PROJECT"), std::string::npos) << command;
  }
  EXPECT_NE(RunCli({"render", "--help"}).out.find("--map"), std::string::npos);
  EXPECT_NE(RunCli({"export", "--help"}).out.find("map: every screen's name table"), std::string::npos);
}

}  // namespace
