// The NES view's keys of a project: "nesView" and "ppumask", written only
// when they differ from the start, read back, checked, and into the scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/project_file.h"
#include "support/project_text.h"
#include "support/temp_dir.h"

namespace {

TEST(ProjectNesKeys, LeftOutAtTheirStartValues) {
  const std::string text = ProjectText(OneScreenProject());
  EXPECT_EQ(text.find("nesView"), std::string::npos);
  EXPECT_EQ(text.find("ppumask"), std::string::npos);
}

TEST(ProjectNesKeys, WrittenBeforeTheScreensAndReadBack) {
  ProjectFile p = OneScreenProject();
  p.nesView = true;
  p.ppumask = 0x9F;
  const std::string text = ProjectText(p);
  EXPECT_NE(text.find("  \"nesView\": true,\n  \"ppumask\": 159,\n  \"screens\": [\n"), std::string::npos) << text;
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, "/p/p.tilequill", &back).ok);
  EXPECT_EQ(back, p);
}

TEST(ProjectNesKeys, BadValuesAreRefused) {
  const std::string start = ProjectText(OneScreenProject());
  const std::size_t screens = start.find("  \"screens\"");
  const struct {
    std::string key;
    std::string message;
  } cases[] = {
      {"\"ppumask\": 256,", "p.tilequill: the PPUMASK value, 256, is out of range: 0 to 255"},
      {"\"ppumask\": -1,", "p.tilequill: the PPUMASK value, -1, is out of range: 0 to 255"},
      {"\"ppumask\": \"0x1E\",", "\"ppumask\" must be a whole number"},
      {"\"nesView\": 1,", "\"nesView\" must be true or false"},
  };
  for (const auto& c : cases) {
    std::string text = start;
    text.insert(screens, "  " + c.key + "\n");
    ProjectFile p;
    const raw_file::Result r = ParseProjectText(text, "/p/p.tilequill", &p);
    EXPECT_FALSE(r.ok) << c.key;
    EXPECT_NE(r.reason.find(c.message), std::string::npos) << r.reason;
  }
}

TEST(ProjectNesKeys, IntoTheSceneAndOutOfIt) {
  TempDir dir;
  dir.write("r.nam", std::vector<std::uint8_t>(1024, 0));
  std::vector<std::uint8_t> master(1536);
  for (std::size_t i = 0; i < master.size(); ++i) master[i] = static_cast<std::uint8_t>(i / 192);
  const std::string masterFile = dir.write("nes.pal", master);
  ProjectFile p = OneScreenProject();
  p.screens = {{{dir.file("r.nam"), 0, {}}, {dir.file("r.nam"), 960, {}}}};
  p.nesView = true;
  p.ppumask = 0x3F;
  p.masterPalette = masterFile;
  ProjectScene loaded;
  ASSERT_TRUE(LoadProjectScene(p, dir.file("p.tilequill"), &loaded).ok);
  EXPECT_TRUE(loaded.scene.nes.on);
  EXPECT_EQ(loaded.scene.nes.ppumask, 0x3F);
  ASSERT_TRUE(loaded.scene.nes.emphasis) << "a 1,536-byte master palette brings its emphasis sets";
  EXPECT_EQ((*loaded.scene.nes.emphasis)[5][0], RGBColour(5, 5, 5));
  const ProjectFile again = ProjectOfScene(loaded.scene, 0, masterFile);
  EXPECT_TRUE(again.nesView);
  EXPECT_EQ(again.ppumask, 0x3E) << "greyscale is the window's switch, not the project's";
}

}  // namespace
