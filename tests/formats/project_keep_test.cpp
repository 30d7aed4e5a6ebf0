// A project's "keep": the tiles clean-up leaves alone, written as
// "0x20-0x5F" before the screens, left out while empty, checked when read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/project_file.h"
#include "support/project_text.h"

namespace {

TEST(ProjectKeep, LeftOutWhileEmptyWrittenAsARangeAndReadBack) {
  EXPECT_EQ(ProjectText(OneScreenProject()).find("keep"), std::string::npos);
  ProjectFile p = OneScreenProject();
  p.keep = {0x20, 0x5F};
  const std::string text = ProjectText(p);
  EXPECT_NE(text.find("  \"keep\": \"0x20-0x5F\",\n  \"screens\": [\n"), std::string::npos) << text;
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, "/p/p.tilequill", &back).ok);
  EXPECT_EQ(back.keep, (TileRange{0x20, 0x5F}));
  EXPECT_EQ(back, p);

  Scene scene;
  scene.keep = {1, 1};
  EXPECT_EQ(ProjectOfScene(scene, 0, "").keep, (TileRange{1, 1}));
}

TEST(ProjectKeep, ARangeThatIsNoneIsRefusedWithTheReason) {
  const std::string start = ProjectText(OneScreenProject());
  const std::size_t screens = start.find("  \"screens\"");
  const struct {
    std::string key;
    std::string message;
  } cases[] = {
      {"\"keep\": \"0x5F-0x20\",", "\"keep\": '0x5F-0x20' ends before it starts"},
      {"\"keep\": \"0x20-0x1FF\",", "\"keep\": tile numbers go up to 0xFF (255), not '0x1FF'"},
      {"\"keep\": 32,", "\"keep\" must be a range of tiles, as \"0x20-0x5F\""},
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

}  // namespace
