// The project's "text" key: the tile of the space character, written in
// hexadecimal only when it is not 0x20, read back, checked, and into the
// scene and out of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/project_file.h"
#include "support/project_text.h"
#include "support/temp_dir.h"

namespace {

TEST(ProjectTextKey, LeftOutWhileTheSpaceIsTile0x20) {
  EXPECT_EQ(ProjectText(OneScreenProject()).find("\"text\""), std::string::npos);
}

TEST(ProjectTextKey, WrittenInHexBeforeTheScreensAndReadBack) {
  for (int tile : {0x00, 0x41, 0xE0, 0xFF}) {
    ProjectFile p = OneScreenProject();
    p.textSpace = tile;
    const std::string text = ProjectText(p);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", tile);
    EXPECT_NE(text.find(std::string("  \"text\": {\n    \"space\": \"") + hex + "\"\n  },\n  \"screens\": [\n"),
              std::string::npos)
        << text;
    ProjectFile back;
    ASSERT_TRUE(ParseProjectText(text, "/p/p.tilequill", &back).ok);
    EXPECT_EQ(back.textSpace, tile);
    EXPECT_EQ(back, p);
  }
}

TEST(ProjectTextKey, WhatAPersonMightWriteIsTaken) {
  const std::string start = ProjectText(OneScreenProject());
  const std::size_t screens = start.find("  \"screens\"");
  const struct {
    std::string key;
    int tile;
  } cases[] = {
      {"\"text\": {\"space\": \"0x80\"},", 0x80},
      {"\"text\": {\"space\": \"0XaB\"},", 0xAB},
      {"\"text\": {\"space\": 65},", 65},
      {"\"text\": {},", 0x20},
  };
  for (const auto& c : cases) {
    std::string text = start;
    text.insert(screens, "  " + c.key + "\n");
    ProjectFile p;
    ASSERT_TRUE(ParseProjectText(text, "/p/p.tilequill", &p).ok) << c.key;
    EXPECT_EQ(p.textSpace, c.tile) << c.key;
  }
}

TEST(ProjectTextKey, BadValuesAreRefused) {
  const std::string start = ProjectText(OneScreenProject());
  const std::size_t screens = start.find("  \"screens\"");
  const struct {
    std::string key;
    std::string message;
  } cases[] = {
      {"\"text\": {\"space\": \"0x100\"},",
       "p.tilequill: the tile of the space character, 0x100, is out of range: 0x00 to 0xFF"},
      {"\"text\": {\"space\": \"space\"},", "\"space\" must be a tile number such as \"0x20\""},
      {"\"text\": {\"space\": 256},", "\"space\", 256, is out of range: 0 to 255"},
      {"\"text\": {\"space\": true},", "\"space\" must be a whole number"},
      {"\"text\": \"0x20\",", "\"text\" must be an object"},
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

TEST(ProjectTextKey, IntoTheSceneAndOutOfIt) {
  TempDir dir;
  dir.write("r.nam", std::vector<std::uint8_t>(1024, 0));
  ProjectFile p = OneScreenProject();
  p.screens = {{{dir.file("r.nam"), 0, {}}, {dir.file("r.nam"), 960, {}}}};
  p.textSpace = 0x60;
  ProjectScene loaded;
  ASSERT_TRUE(LoadProjectScene(p, dir.file("p.tilequill"), &loaded).ok);
  EXPECT_EQ(loaded.scene.textSpaceTile, 0x60);
  EXPECT_EQ(ProjectOfScene(loaded.scene, 0, "").textSpace, 0x60);
}

}  // namespace
