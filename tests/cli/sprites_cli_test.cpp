// The command line's sprites: export --table metasprites and oam byte for
// byte from a project, the options that go with them and their mistakes,
// and render --sprites against the composed pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/picture_file.h"
#include "formats/project_file.h"
#include "render/render.h"
#include "render/sprite_render.h"
#include "support/temp_dir.h"
#include "support/sprite_make.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the export and render commands on a small project in a temporary folder and checks exit
// status, output and messages. The fixture builds one scene, writes it as the project file the
// commands read, and keeps the same scene in memory, so the render test can compose the expected
// picture from it. The bytes the tests expect follow from the sprites and stage position set here,
// so changing those means working them out again.
class SpritesCli : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene scene;
    // Sprite tile 1 solid in value 1; a palette whose sprite sets differ.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) scene.spritePatterns.setPixelValue(1, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1);
    }
    // Entry i holds 1 + i, so no two of the 32 entries are alike and a pixel drawn with the wrong
    // set shows up.
    for (int i = 0; i < 32; ++i) scene.palette.setPalette(static_cast<std::int16_t>(i), static_cast<std::uint8_t>(0x01 + i));
    scene.sprites.selected = 1;
    scene.sprites.stageX = 120;
    scene.sprites.stageY = 112;
    scene.sprites.metasprites = {{"Dot", {MakeSprite(0, 0, 1, 7)}},
                                 {"Hero walk 1", {MakeSprite(-8, -16, 1, 4), MakeSprite(0, -16, 2, 5, true), MakeSprite(-8, 0, 0x11, 7, false, true, true)}}};
    project = dir.file("level.tilequill");
    std::string text;
    // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no command runs
    // without its project file.
    ASSERT_TRUE(WriteProjectText(ProjectOfScene(scene, 0, ""), project, &text).ok);
    dir.write("level.tilequill", Bytes(text.begin(), text.end()));
    this->scene = scene;
  }
  TempDir dir;
  std::string project;
  Scene scene;
};

TEST_F(SpritesCli, MetaspritesAsBinCAndAsm) {
  CliRun bin = RunCli({"export", project, "--table", "metasprites", "--format", "bin", "-o", "-"});
  ASSERT_EQ(bin.status, 0) << bin.err;
  // Each sprite is x, y, tile, attributes, and 0x80 ends each metasprite. The hero's second
  // sprite, at (0, -16), gives 0x00, 0xF0, 0x02 and 0x41: set 5 is stored as 5 - 4 = 1 and the
  // flip adds 0x40. The third has 0x80 + 0x20 + 3 = 0xA3.
  EXPECT_EQ(Bytes(bin.out.begin(), bin.out.end()),
            (Bytes{0x00, 0x00, 0x01, 0x03, 0x80, 0xF8, 0xF0, 0x01, 0x00, 0x00, 0xF0, 0x02, 0x41, 0xF8, 0x00, 0x11, 0xA3, 0x80}));

  CliRun c = RunCli({"export", project, "--table", "metasprites", "--format", "c", "-o", dir.file("level_sprites.h")});
  ASSERT_EQ(c.status, 0) << c.err;
  const Bytes written = ReadFileBytes(dir.file("level_sprites.h"));
  const std::string text(written.begin(), written.end());
  EXPECT_NE(text.find("const unsigned char dot[] = {\n  0x00, 0x00, 0x01, 0x03,\n  0x80\n};\n"), std::string::npos) << text;
  EXPECT_NE(text.find("const unsigned char hero_walk_1[] = {\n"), std::string::npos);
  EXPECT_NE(text.find("const unsigned char* const level_sprites[] = {\n  dot,\n  hero_walk_1\n};\n"), std::string::npos);

  CliRun s = RunCli({"export", project, "--table", "metasprites", "--format", "asm", "--name", "all", "--segment", "", "-o", "-"});
  ASSERT_EQ(s.status, 0) << s.err;
  // The 35 characters are 30 for the export line with its line end and 5 for the first label, so
  // nothing may come before .export.
  EXPECT_EQ(s.out.substr(0, 35), ".export all, dot, hero_walk_1\ndot:\n");
  EXPECT_NE(s.out.find("all:\n  .word dot,hero_walk_1\n"), std::string::npos);
}

TEST_F(SpritesCli, OamOfTheSelectedOrTheNamedMetasprite) {
  CliRun r = RunCli({"export", project, "--table", "oam", "--format", "bin", "-o", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), 256u);
  const Bytes oam(r.out.begin(), r.out.end());
  // OAM order is y, tile, attributes, x, with y stored one less because the hardware shows a
  // sprite one line lower. Sprite 0 stands at y 112 - 16 = 96, stored as 0x5F, and x 120 - 8 =
  // 112, or 0x70. The unused entry after the three sprites has y 0xFF, below the picture.
  EXPECT_EQ(Bytes(oam.begin(), oam.begin() + 16),
            (Bytes{0x5F, 0x01, 0x00, 0x70, 0x5F, 0x02, 0x41, 0x78, 0x6F, 0x11, 0xA3, 0x70, 0xFF, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(r.err.empty());

  CliRun at = RunCli({"export", project, "--table", "oam", "--metasprite", "0", "--at", "10,1", "--format", "bin", "-o", "-"});
  ASSERT_EQ(at.status, 0) << at.err;
  // --metasprite picks Dot instead of the selected one, and --at replaces the stage: y 1 is stored
  // as 0 and x 10 as 0x0A.
  EXPECT_EQ(Bytes(at.out.begin(), at.out.begin() + 8), (Bytes{0x00, 0x01, 0x03, 0x0A, 0xFF, 0x00, 0x00, 0x00}));

  // A sprite past the left edge is hidden, and said so.
  CliRun hidden = RunCli({"export", project, "--table", "oam", "--at", "4,112", "--format", "bin", "-o", "-"});
  ASSERT_EQ(hidden.status, 0);
  // The cast matters where char is signed: 0xFF would read as -1 and not equal 255. The x would be
  // 4 - 8 = -4, yet the export still ends with status 0.
  EXPECT_EQ(static_cast<unsigned char>(hidden.out[0]), 0xFF);
  EXPECT_NE(hidden.err.find("warning: sprite 0 of \"Hero walk 1\" would be at (-4, 96)"), std::string::npos) << hidden.err;

  CliRun c = RunCli({"export", project, "--table", "oam", "--format", "c", "--name", "oam", "-o", "-"});
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.out.substr(0, 31), "const unsigned char oam[256] = ");
}

TEST_F(SpritesCli, MistakesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"export", project, "--table", "metasprites", "--format", "rle", "-o", "-"}, "not RLE-packed"},
      {{"export", project, "--table", "metasprites", "--format", "c", "--rle", "-o", "-"}, "not RLE-packed"},
      {{"export", project, "--table", "names", "--metasprite", "0", "--format", "bin", "-o", "-"}, "--metasprite goes with --table oam"},
      {{"export", project, "--table", "metasprites", "--at", "1,2", "--format", "bin", "-o", "-"}, "--at goes with --table oam"},
      {{"export", project, "--table", "oam", "--at", "1", "--format", "bin", "-o", "-"}, "--at must be X,Y"},
      {{"export", project, "--table", "oam", "--at", "1,x", "--format", "bin", "-o", "-"}, "--at must be X,Y"},
      {{"export", project, "--table", "oam", "--metasprite", "2", "--format", "bin", "-o", "-"},
       "--metasprite must be from 0 to 1 (there are 2 metasprites), not '2'"},
      {{"export", "--table", "oam", "--format", "bin", "-o", "-"}, "takes the metasprites of a PROJECT"},
      {{"render", project, "--view", "patterns", "--sprites", "-o", "-"}, "--sprites goes with --view screen"},
  };
  for (const Case& c : cases) {
    const CliRun r = RunCli(c.args);
    // Status 2 marks a command line that is wrong in itself; a well-formed command that finds
    // nothing to export ends with 1, as the next test shows.
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The export cases name standard output as their target, so a table written before the mistake
    // was noticed would show up here.
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(SpritesCli, AProjectWithoutMetaspritesHasNoneToExport) {
  std::string text;
  ASSERT_TRUE(WriteProjectText(ProjectOfScene(Scene{}, 0, ""), project, &text).ok);
  dir.write("empty.tilequill", Bytes(text.begin(), text.end()));
  const CliRun r = RunCli({"export", dir.file("empty.tilequill"), "--table", "metasprites", "--format", "bin", "-o", "-"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("empty.tilequill: there are no metasprites"), std::string::npos) << r.err;
}

TEST_F(SpritesCli, RenderDrawsTheSelectedMetaspriteAtItsStage) {
  const CliRun r = RunCli({"render", project, "--sprites", "-o", dir.file("with.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(RunCli({"render", project, "-o", dir.file("without.png")}).status, 0);
  int w = 0, h = 0;
  std::vector<std::uint32_t> with, without;
  ASSERT_TRUE(ReadPicture(dir.file("with.png"), &w, &h, &with).ok);
  ASSERT_TRUE(ReadPicture(dir.file("without.png"), &w, &h, &without).ok);
  // What the composition draws over the same screen, pixel for pixel.
  Canvas expected(256, 240);
  const ColourLook look;
  const SceneScreen& s = scene.screens[0];
  RenderScreen({s.names, s.attributes, scene.patterns, scene.palette}, look, expected, NesView{});
  ComposeSceneSprites(scene, 0, look, SpriteOptions{}, expected);
  int differ = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      const Colour c = expected.GetPixel(x, y);
      const std::uint32_t argb = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
                                 (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
      ASSERT_EQ(with[static_cast<std::size_t>(y * 256 + x)], argb) << x << ", " << y;
      differ += with[static_cast<std::size_t>(y * 256 + x)] != without[static_cast<std::size_t>(y * 256 + x)];
    }
  }
  // Tile 1 is solid: 8 x 8 of sprite 0 (set 4); sprite 2 is tile 0x11, blank.
  EXPECT_EQ(differ, 64);
  const Colour set4 = look.Of(scene.palette.getPalette(17));
  EXPECT_EQ(expected.GetPixel(112, 96), set4);
}

}  // namespace
