// The command line's NES commands: render --nes and --ppumask, check, and
// export --format nes, on tables made here.

#include <algorithm>
#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "cli/command_line.h"
#include "render/render.h"
#include "rom/nes_rom.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A palette the NES shows as the editor does, and one with a problem in each entry named.
Bytes GoodPalette() {
  const Bytes sets = {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31, 0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34};
  Bytes p(2 * sets.size());
  std::copy(sets.begin(), sets.end(), std::copy(sets.begin(), sets.end(), p.begin()));
  return p;
}

QImage Rendered(const std::string& path) {
  QImage image(QString::fromStdString(path));
  return image.convertToFormat(QImage::Format_RGB32);
}

TEST(CheckCommand, NoProblemsExitsZeroAndSaysNothing) {
  TempDir dir;
  const std::string pal = dir.write("good.pal", GoodPalette());
  const CliRun run = RunCli({"check", "--pal", pal});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, ProblemsAreLinesOnTheOutputAndStatusFour) {
  TempDir dir;
  Bytes palette = GoodPalette();
  palette[4] = 0x16;
  palette[20] = 0x16;
  palette[9] = 0x0D;
  palette[25] = 0x0D;
  const std::string pal = dir.write("bad.pal", palette);
  const CliRun run = RunCli({"check", "--pal", pal});
  EXPECT_EQ(run.status, 4);
  const std::string at = "tilequill: " + pal + ": ";
  EXPECT_EQ(run.out, at + "palette entry 4 ($16) differs from entry 0 ($0F): the NES shows entry 0 there\n" + at +
                         "palette entry 9 is $0D: blacker than black, which upsets some televisions; use $0F\n" + at +
                         "palette entry 25 is $0D: blacker than black, which upsets some televisions; use $0F\n");
}

// A full standard output loses the list: a write error, status 1, as render
// and export give, never 4, which says the problems were shown.
TEST(CheckCommand, AListThatCannotBeWrittenIsStatusOne) {
  TempDir dir;
  Bytes bad = GoodPalette();
  bad[4] = 0x16;
  const struct {
    const char* name;
    Bytes palette;
    int status;
    std::string err;
  } cases[] = {
      {"Problems", bad, 1, "tilequill: could not write to standard output\n"},
      {"NothingToWrite", GoodPalette(), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pal = dir.write("p.pal", c.palette);
    std::vector<std::string> words = {"tilequill", "check", "--pal", pal};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::ostream full(nullptr);  // every write fails, as on a full disk or a closed pipe
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(static_cast<int>(words.size()), argv.data(), full, err), c.status);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(CheckCommand, AProjectNamesItself) {
  TempDir dir;
  Bytes palette = GoodPalette();
  palette[16] = 0x21;
  std::string hex;
  for (std::uint8_t b : palette) {
    static const char kDigits[] = "0123456789abcdef";
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  dir.write("r.nam", Bytes(1024, 0));
  const std::string text = "{\"tilequill\": 1, \"map\": {\"width\": 1, \"height\": 1},"
                           " \"patterns\": {\"background\": {\"bytes\": \"" + std::string(8192, '0') + "\"}},"
                           " \"palette\": {\"bytes\": \"" + hex + "\"},"
                           " \"screens\": [{\"names\": {\"file\": \"r.nam\"}, \"attributes\": {\"file\": \"r.nam\", \"offset\": 960}}]}";
  const std::string project = dir.write("p.tilequill", Bytes(text.begin(), text.end()));
  const CliRun run = RunCli({"check", project});
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.out, "tilequill: " + project +
                         ": palette entry 16 ($21) differs from entry 0 ($0F): writing all 32 bytes makes it the backdrop\n");
}

TEST(CheckCommand, CrowdedScanlinesOfTheSelectedMetasprite) {
  TempDir dir;
  dir.write("r.nam", Bytes(1024, 0));
  dir.write("p.pal", GoodPalette());
  // Nine sprites side by side on scanlines 100-107, the ninth four lower.
  std::string sprites;
  for (int i = 0; i < 9; ++i) {
    if (i > 0) sprites += ", ";
    sprites += "{\"x\": " + std::to_string(9 * i) + ", \"y\": " + (i == 8 ? "4" : "0") + ", \"tile\": 1}";
  }
  dir.write("t.chr", Bytes(4096, 0));
  const std::string text = "{\"tilequill\": 1, \"map\": {\"width\": 1, \"height\": 1},"
                           " \"patterns\": {\"background\": {\"file\": \"t.chr\"}},"
                           " \"palette\": {\"file\": \"p.pal\"},"
                           " \"screens\": [{\"names\": {\"file\": \"r.nam\"}, \"attributes\": {\"file\": \"r.nam\", \"offset\": 960}}],"
                           " \"sprites\": {\"stage\": [10, 100], \"metasprites\": [{\"name\": \"Crowd\", \"sprites\": [" +
                           sprites + "]}]}}";
  const std::string project = dir.write("p.tilequill", Bytes(text.begin(), text.end()));
  const CliRun run = RunCli({"check", project});
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.out, "tilequill: " + project + ": more than 8 sprites on scanlines 104\u2013107: the NES drops the rest\n");
}

// A 16-byte palette file leaves entries 16-31 unwritten: whether given alone
// or named by a project, check has no mirror line for it; 32 bytes of the
// same first half do have them.
TEST(CheckCommand, TheMirrorLintOnlyForPaletteFilesOfThirtyTwoBytes) {
  const struct {
    std::size_t bytes;
    bool mirrorLines;
  } cases[] = {{16, false}, {32, true}};
  for (const auto& c : cases) {
    TempDir dir;
    Bytes palette = GoodPalette();
    palette.resize(16);
    palette.resize(c.bytes, 0);
    const std::string pal = dir.write("colors.pal", palette);
    dir.write("r.nam", Bytes(1024, 0));
    dir.write("t.chr", Bytes(4096, 0));
    const std::string text = "{\"tilequill\": 1, \"map\": {\"width\": 1, \"height\": 1},"
                             " \"patterns\": {\"background\": {\"file\": \"t.chr\"}},"
                             " \"palette\": {\"file\": \"colors.pal\"},"
                             " \"screens\": [{\"names\": {\"file\": \"r.nam\"}, \"attributes\": {\"file\": \"r.nam\", \"offset\": 960}}]}";
    const std::string project = dir.write("p.tilequill", Bytes(text.begin(), text.end()));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", "--pal", pal},
                                                  std::vector<std::string>{"check", project}}) {
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.status, c.mirrorLines ? 4 : 0) << args[1] << ", " << c.bytes << " bytes: " << run.err;
      EXPECT_EQ(run.out.find("writing all 32 bytes") != std::string::npos, c.mirrorLines) << args[1] << run.out;
    }
  }
}

// check takes --screen N and --map as render does: a screen in the map, past
// it a usage error, and both at once a usage error.
TEST(CheckCommand, ScreenAndMapAsRenderTakesThem) {
  TempDir dir;
  dir.write("p.pal", GoodPalette());
  dir.write("r0.nam", Bytes(1024, 0));
  dir.write("r1.nam", Bytes(1024, 0));
  dir.write("t.chr", Bytes(4096, 0));
  // Each screen its own file: screens over the same bytes are refused.
  const auto screenOf = [](const std::string& file) {
    return "{\"names\": {\"file\": \"" + file + "\"}, \"attributes\": {\"file\": \"" + file + "\", \"offset\": 960}}";
  };
  const std::string text = "{\"tilequill\": 1, \"map\": {\"width\": 2, \"height\": 1},"
                           " \"patterns\": {\"background\": {\"file\": \"t.chr\"}},"
                           " \"palette\": {\"file\": \"p.pal\"}, \"screens\": [" + screenOf("r0.nam") + ", " +
                           screenOf("r1.nam") + "]}";
  const std::string project = dir.write("p.tilequill", Bytes(text.begin(), text.end()));
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"check", project, "--screen", "1"}, 0},
      {{"check", project, "--screen", "0"}, 0},
      {{"check", project, "--map"}, 0},
      {{"check", "--pal", dir.file("p.pal"), "--screen", "0"}, 0},
      {{"check", project, "--screen", "2"}, 2},
      {{"check", project, "--screen", "1", "--map"}, 2},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
    EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
  }
  const CliRun help = RunCli({"check", "--help"});
  EXPECT_NE(help.out.find("--screen N"), std::string::npos);
  EXPECT_NE(help.out.find("--map"), std::string::npos);
}

TEST(CheckCommand, UsageAndFileErrors) {
  TempDir dir;
  EXPECT_EQ(RunCli({"check", "--pal", dir.file("none.pal")}).status, 1);
  EXPECT_EQ(RunCli({"check", "--bogus"}).status, 2);
  EXPECT_EQ(RunCli({"check", "stray"}).status, 2);
  const CliRun help = RunCli({"check", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: tilequill check"), std::string::npos);
}

// Entry 16 differs from entry 0: the NES view's backdrop is entry 0 all the
// same (the check warns of entry 16), with the background shown or hidden.
TEST(RenderNes, TheBackdropAndTheMask) {
  TempDir dir;
  Bytes palette = GoodPalette();
  palette[0] = 0x01;   // cell 0's tile 0, set 0: pixel value 0
  palette[16] = 0x2A;  // what a game writing all 32 bytes would end with there
  const std::string pal = dir.write("p.pal", palette);
  const std::string plain = dir.file("plain.png");
  const std::string nes = dir.file("nes.png");
  const std::string hidden = dir.file("hidden.png");
  const std::string grey = dir.file("grey.png");
  ASSERT_EQ(RunCli({"render", "--pal", pal, "-o", plain}).status, 0);
  ASSERT_EQ(RunCli({"render", "--pal", pal, "--nes", "-o", nes}).status, 0);
  ASSERT_EQ(RunCli({"render", "--pal", pal, "--nes", "--ppumask", "0x16", "-o", hidden}).status, 0);
  ASSERT_EQ(RunCli({"render", "--pal", pal, "--ppumask", "31", "-o", grey}).status, 0);
  const auto rgb = [](std::uint8_t index) {
    const Colour c = MasterPalette()[index];
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
  };
  EXPECT_EQ(Rendered(plain).pixel(10, 10), rgb(0x01));
  EXPECT_EQ(Rendered(nes).pixel(10, 10), rgb(0x01));
  EXPECT_EQ(Rendered(hidden).pixel(10, 10), rgb(0x01));
  EXPECT_EQ(Rendered(grey).pixel(10, 10), rgb(0x00)) << "bit 0 is greyscale in the editor's view too";
}

TEST(RenderNes, ABadMaskIsAUsageError) {
  TempDir dir;
  for (const char* mask : {"0x100", "256", "0x", "-1", "0x1G", "ten"}) {
    const CliRun run = RunCli({"render", "--ppumask", mask, "-o", dir.file("o.png")});
    EXPECT_EQ(run.status, 2) << mask;
    EXPECT_NE(run.err.find("--ppumask must be a byte, 0x00 to 0xFF, not '" + std::string(mask) + "'"),
              std::string::npos)
        << run.err;
  }
}

TEST(ExportNes, AnInesFileOfTheTables) {
  TempDir dir;
  Bytes screen(1024);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 3);
  const std::string nam = dir.write("s.nam", screen);
  const std::string pal = dir.write("s.pal", GoodPalette());
  const std::string out = dir.file("test.nes");
  const CliRun run = RunCli({"export", "--nam", nam, "--pal", pal, "--format", "nes", "--ppumask", "0x1f",
                             "--mirroring", "horizontal", "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes rom = ReadFileBytes(out);
  ASSERT_EQ(rom.size(), kRomBytes);
  EXPECT_EQ(Bytes(rom.begin(), rom.begin() + 7), (Bytes{'N', 'E', 'S', 0x1A, 1, 1, 0x00}));
  const std::size_t program = kInesHeaderBytes;
  EXPECT_EQ(Bytes(rom.begin() + program + rom_layout::kFirstScreen,
                  rom.begin() + program + rom_layout::kFirstScreen + 1024), screen);
  EXPECT_EQ(rom[program + rom_layout::kPpuMask], 0x1F);
  EXPECT_EQ(Bytes(rom.begin() + program, rom.begin() + program + 32), GoodPalette());
  EXPECT_EQ(RunCli({"export", "--format", "nes", "-o", dir.file("default.nes")}).status, 0);
  EXPECT_EQ(ReadFileBytes(dir.file("default.nes"))[6], 0x01) << "vertical mirroring by default";
}

TEST(ExportNes, OptionsThatDontGoWithIt) {
  TempDir dir;
  const std::string out = dir.file("o.nes");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"export", "--format", "nes", "--table", "names", "-o", out}, "--table doesn't go with --format nes"},
      {{"export", "--format", "nes", "--rle", "-o", out}, "--rle doesn't go with --format nes"},
      {{"export", "--format", "nes", "--mirroring", "diagonal", "-o", out},
       "--mirroring must be vertical or horizontal, not 'diagonal'"},
      {{"export", "--format", "bin", "--mirroring", "vertical", "-o", out}, "--mirroring goes with --format nes"},
      {{"export", "--format", "bin", "--ppumask", "0x1E", "-o", out}, "--ppumask goes with --format nes"},
      {{"export", "--format", "nes", "--pack", "-o", out}, "--format nes writes the tables as they are: no clean-up"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
