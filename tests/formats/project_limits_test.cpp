// What keeps a hostile project from freezing or flooding the program: values
// in messages cut short, files past the size a project may have refused
// before they are read, and the checks that look at every key or name (keys
// twice in an object, metasprite names) still right on objects of thousands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/project_file.h"
#include "support/temp_dir.h"

namespace {

raw_file::Result Parse(const std::string& text) {
  ProjectFile p;
  p.width = 7;
  const raw_file::Result r = ParseProjectText(text, "/games/level1/level1.tilequill", &p);
  EXPECT_EQ(p.width, 7) << "nothing read";
  return r;
}

// A one-screen project with map and sprites as given.
std::string Project(const std::string& map, const std::string& sprites = "{}") {
  return "{\n"
         "  \"tilequill\": 1,\n"
         "  \"map\": {" +
         map +
         "},\n"
         "  \"patterns\": {\"background\": {\"file\": \"game.chr\"}},\n"
         "  \"palette\": {\"file\": \"game.pal\"},\n"
         "  \"screens\": [{\"names\": {\"file\": \"r.nam\"}, \"attributes\": {\"file\": \"r.nam\", \"offset\": "
         "960}}],\n"
         "  \"sprites\": " +
         sprites +
         "\n"
         "}\n";
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ProjectMessages, ValuesAreCutAtFortyCharacters) {
  const std::string digits = Repeat("1234567890", 1000);
  const std::string key = Repeat("k", 1000);
  const std::string name = Repeat("\xC3\xA9", 100);  // two bytes a character
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"a map side of ten thousand digits", Project("\"width\": " + digits + ", \"height\": 1"),
       "level1.tilequill: the map's width, " + digits.substr(0, 40) +
           "\u2026, is out of range: 1 to 16 (line 3, column 20)"},
      {"a negative one", Project("\"width\": 1, \"height\": -" + digits),
       "level1.tilequill: the map's height, -" + digits.substr(0, 39) +
           "\u2026, is out of range: 1 to 16 (line 3, column 33)"},
      {"a key twice", "{\"" + key + "\": 1,\n\"" + key + "\": 2}",
       "level1.tilequill: not a project file (line 2, column 1: the key \"" + key.substr(0, 40) +
           "\u2026\" comes twice)"},
      {"a metasprite name twice",
       Project("\"width\": 1, \"height\": 1", "{\"metasprites\": [{\"name\": \"" + name +
                                                  "\", \"sprites\": []}, {\"name\": \"" + name +
                                                  "\", \"sprites\": []}]}"),
       "level1.tilequill: two metasprites are named \"" + Repeat("\xC3\xA9", 40) + "\u2026\" (line 7, column 169)"},
      {"forty characters are kept whole", Project("\"width\": " + digits.substr(0, 40) + ", \"height\": 1"),
       "level1.tilequill: the map's width, " + digits.substr(0, 40) + ", is out of range: 1 to 16 (line 3, column 20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const raw_file::Result r = Parse(c.text);
    EXPECT_EQ(r.kind, raw_file::ErrorKind::NotProject);
    EXPECT_EQ(r.reason, c.message);
  }
}

TEST(ProjectMessages, AreFoundInObjectsOfManyKeysAndListsOfManyNames) {
  // Thousands of keys passed over, the last one given twice.
  std::string keys;
  for (int i = 0; i < 5000; ++i) keys += "\"unknown" + std::to_string(i) + "\": [" + std::to_string(i) + "], ";
  std::string text = Project("\"width\": 1, \"height\": 1");
  text.insert(2, keys + "\"unknown4999\": 0,\n");
  EXPECT_EQ(Parse(text).reason,
            "level1.tilequill: not a project file (line 2, column 112781: the key \"unknown4999\" comes twice)");

  // Thousands of metasprites, all named apart but the last.
  std::string list;
  for (int i = 0; i < 5000; ++i) list += "{\"name\": \"m" + std::to_string(i) + "\", \"sprites\": []}, ";
  list += "{\"name\": \"m17\", \"sprites\": []}";
  const raw_file::Result r = Parse(Project("\"width\": 1, \"height\": 1", "{\"metasprites\": [" + list + "]}"));
  EXPECT_EQ(r.reason.rfind("level1.tilequill: two metasprites are named \"m17\" (line 7, column ", 0), 0u) << r.reason;

  text = Project("\"width\": 1, \"height\": 1", "{\"metasprites\": [" + list.substr(0, list.rfind(", {")) + "]}");
  ProjectFile p;
  ASSERT_TRUE(ParseProjectText(text, "/games/level1/level1.tilequill", &p).ok);
  EXPECT_EQ(p.metasprites.metasprites.size(), 5000u);
}

// A list is kept only as far as a project could use it, and counted whole.
TEST(ProjectMessages, ListsPastTheirMostAreCountedWhole) {
  std::string screens;
  for (int i = 0; i < 300; ++i) screens += std::string(i ? ", " : "") + "{}";
  std::string sprites;
  for (int i = 0; i < 1000; ++i) sprites += std::string(i ? ", " : "") + "{\"x\": 0, \"y\": 0, \"tile\": 0}";
  std::string text = Project("\"width\": 1, \"height\": 1");
  const std::size_t at = text.find("[{\"names\"");
  text.replace(at, text.find("}}]", at) + 3 - at, "[" + screens + "]");
  EXPECT_EQ(Parse(text).reason,
            "level1.tilequill: the map is 1 \u00D7 1 screens, but \"screens\" holds 300 (line 6, column 14)");
  EXPECT_EQ(Parse(Project("\"width\": 1, \"height\": 1",
                          "{\"metasprites\": [{\"name\": \"A\", \"sprites\": []}, {\"name\": \"B\", \"sprites\": [" +
                              sprites + "]}]}"))
                .reason,
            "level1.tilequill: metasprite 1 has 1000 sprites; the most is 64 (line 7, column 86)");
}

TEST(ProjectFileSize, PastSixteenMiBIsRefusedUnread) {
  TempDir dir;
  const struct {
    std::uintmax_t size;
    std::string message;
  } cases[] = {
      {(16u << 20) + 1, "level.tilequill is 17 MiB; projects are at most 16 MiB"},
      {64u << 20, "level.tilequill is 64 MiB; projects are at most 16 MiB"},
      // A file of the most a project may be is read (this one holds only NULs).
      {16u << 20, "level.tilequill: not a project file (line 1, column 1: an unexpected character)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = dir.file("level.tilequill");
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(path, c.size);  // sparse: no disk for the zeros
    ProjectFile p;
    p.width = 7;
    const raw_file::Result r = ReadProjectFile(path, &p);
    EXPECT_EQ(r.kind, raw_file::ErrorKind::NotProject);
    EXPECT_EQ(r.reason, c.message);
    EXPECT_EQ(p.width, 7);
  }
}

}  // namespace
