// Metatiles in the project file: their text, the round trip of a set with
// renamed flags into a scene and back, a set as it starts left out, and the
// values a set may not hold.
#include <gtest/gtest.h>

#include <string>

#include "formats/project_file.h"

namespace {

const std::string kProject = "/games/level1/level1.tilequill";

ProjectFile SmallProject() {
  ProjectFile p;
  p.patterns = {"", 0, std::vector<std::uint8_t>(4096, 0)};
  p.sprites = p.patterns;
  p.palette = {"", 0, std::vector<std::uint8_t>(32, 0)};
  p.screens = {{{"", 0, std::vector<std::uint8_t>(960, 0)}, {"", 0, std::vector<std::uint8_t>(64, 0)}}};
  return p;
}

// The project's text from "screens" on, one screen of inline bytes, with what follows it.
std::string WithMetatiles(const std::string& metatiles) {
  std::string text;
  EXPECT_TRUE(WriteProjectText(SmallProject(), kProject, &text).ok);
  const std::size_t end = text.rfind("  ]\n}\n");
  return text.substr(0, end) + "  ],\n  \"metatiles\": " + metatiles + "\n}\n";
}

TEST(MetatilesInProject, AreWrittenAfterTheScreensAMetatileALine) {
  ProjectFile p = SmallProject();
  p.metatiles.set = {{{1, 2, 17, 18}, 1, 0}, {{255, 0, 0, 3}, 3, 0x81}};
  p.metatiles.flags[0] = "Solid";
  p.metatiles.flags[7] = "Say \"hi\"";
  std::string text;
  ASSERT_TRUE(WriteProjectText(p, kProject, &text).ok);
  const std::string tail = text.substr(text.find("  ],\n  \"metatiles\""));
  EXPECT_EQ(tail,
            "  ],\n"
            "  \"metatiles\": {\n"
            "    \"flags\": [\"Solid\", \"Flag 1\", \"Flag 2\", \"Flag 3\", \"Flag 4\", \"Flag 5\", \"Flag 6\", "
            "\"Say \\\"hi\\\"\"],\n"
            "    \"set\": [\n"
            "      {\"tiles\": [1, 2, 17, 18], \"palette\": 1, \"properties\": 0},\n"
            "      {\"tiles\": [255, 0, 0, 3], \"palette\": 3, \"properties\": 129}\n"
            "    ]\n"
            "  }\n"
            "}\n");
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, kProject, &back).ok);
  EXPECT_EQ(back.metatiles, p.metatiles);
  EXPECT_EQ(back, p);

  // Through a scene and back again.
  ProjectScene scene;
  ASSERT_TRUE(LoadProjectScene(back, kProject, &scene).ok);
  EXPECT_EQ(scene.scene.metatiles, p.metatiles);
  EXPECT_EQ(ProjectOfScene(scene.scene, 0, "").metatiles, p.metatiles);
}

TEST(MetatilesInProject, ASetAsItStartsIsLeftOutAndRenamedFlagsAloneAreKept) {
  ProjectFile p = SmallProject();
  std::string text;
  ASSERT_TRUE(WriteProjectText(p, kProject, &text).ok);
  EXPECT_EQ(text.find("metatiles"), std::string::npos);
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, kProject, &back).ok);
  EXPECT_TRUE(back.metatiles.isDefault());

  p.metatiles.flags[3] = "Ladder";
  ASSERT_TRUE(WriteProjectText(p, kProject, &text).ok);
  EXPECT_NE(text.find("    \"set\": []\n"), std::string::npos) << text;
  ASSERT_TRUE(ParseProjectText(text, kProject, &back).ok);
  EXPECT_EQ(back.metatiles.flags[3], "Ladder");
  EXPECT_TRUE(back.metatiles.set.empty());
}

TEST(MetatilesInProject, PaletteAndPropertiesMayBeLeftOut) {
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(WithMetatiles("{\"set\": [{\"tiles\": [4, 5, 6, 7]}]}"), kProject, &back).ok);
  ASSERT_EQ(back.metatiles.size(), 1);
  EXPECT_EQ(back.metatiles.set[0], (Metatile{{4, 5, 6, 7}, 0, 0}));
  EXPECT_EQ(back.metatiles.flags, MetatileSet::DefaultFlagNames());
}

TEST(MetatilesInProject, ValuesOutOfRangeAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::string metatiles;
    std::string reason;  // after "level1.tilequill: "
  };
  std::string tooMany = "{\"set\": [";
  for (int i = 0; i < 257; ++i) tooMany += std::string(i ? ", " : "") + "{\"tiles\": [0, 0, 0, 0]}";
  tooMany += "]}";
  const Case cases[] = {
      {"a tile past 255", "{\"set\": [{\"tiles\": [0, 256, 0, 0]}]}", "a tile of metatile 0, 256, is out of range: 0 to 255"},
      {"three tiles", "{\"set\": [{\"tiles\": [0, 1, 2]}]}", "not a project file ("},
      {"a palette set of 4", "{\"set\": [{\"tiles\": [0, 0, 0, 0], \"palette\": 4}]}",
       "the palette set of metatile 0, 4, is out of range: 0 to 3"},
      {"properties past a byte", "{\"set\": [{\"tiles\": [0, 0, 0, 0], \"properties\": 300}]}",
       "the property byte of metatile 0, 300, is out of range: 0 to 255"},
      {"seven flags", "{\"flags\": [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\"]}",
       "the metatile flags are 7 names, not 8"},
      {"a flag not a name", "{\"flags\": [1, \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\"]}", "not a project file ("},
      {"257 metatiles", tooMany, "the metatile set holds 257 metatiles; a set holds at most 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFile out;
    out.width = 5;
    const raw_file::Result r = ParseProjectText(WithMetatiles(c.metatiles), kProject, &out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, raw_file::ErrorKind::NotProject);
    EXPECT_EQ(r.reason.rfind("level1.tilequill: " + c.reason, 0), 0u) << r.reason;
    EXPECT_EQ(out.width, 5) << "nothing read";
  }
}

}  // namespace
