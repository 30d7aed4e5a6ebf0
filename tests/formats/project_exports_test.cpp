// The build's list in the project file: "exports" last, an export to a
// line, its keys in the order written and every kind of value as it was;
// left out while empty; refused, with where, when it is no list of objects
// of plain values.
#include <gtest/gtest.h>

#include <string>

#include "formats/project_file.h"

namespace {

using Kind = BuildValue::Kind;

ProjectFile Small() {
  ProjectFile p;
  p.patterns.bytes.assign(kPatternTableBytes, 0);
  p.sprites.bytes.assign(kPatternTableBytes, 0);
  p.palette.bytes.assign(kPaletteBytes, 0);
  p.screens = {ProjectScreen{{"", 0, std::vector<std::uint8_t>(kNameTableBytes, 0)},
                             {"", 0, std::vector<std::uint8_t>(kAttributeTableBytes, 0)}}};
  return p;
}

TEST(ProjectExports, LastAnExportToALineKeysInTheirOrder) {
  ProjectFile p = Small();
  p.exports = {{{{"output", {Kind::Text, "gfx/level \"1\".c"}},
                 {"table", {Kind::Text, "names"}},
                 {"format", {Kind::Text, "c"}},
                 {"screen", {Kind::Number, "0"}}}},
               {{{"table", {Kind::Text, "oam"}},
                 {"format", {Kind::Text, "bin"}},
                 {"output", {Kind::Text, "oam.bin"}},
                 {"at", {Kind::Pair, "120,-8"}},
                 {"remove-unused", {Kind::Flag, "true"}}}}};
  std::string text;
  ASSERT_TRUE(WriteProjectText(p, "/w/level.tilequill", &text).ok);
  const std::string tail =
      "  ],\n"
      "  \"exports\": [\n"
      "    {\"output\": \"gfx/level \\\"1\\\".c\", \"table\": \"names\", \"format\": \"c\", \"screen\": 0},\n"
      "    {\"table\": \"oam\", \"format\": \"bin\", \"output\": \"oam.bin\", \"at\": [120, -8], \"remove-unused\": true}\n"
      "  ]\n"
      "}\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, "/w/level.tilequill", &back).ok);
  EXPECT_EQ(back.exports, p.exports);

  // After the metasprites when there are some, and gone while empty.
  p.metasprites.metasprites = {Metasprite{"Hero", {}}};
  ASSERT_TRUE(WriteProjectText(p, "/w/level.tilequill", &text).ok);
  EXPECT_LT(text.find("\"sprites\": {"), text.find("\"exports\": ["));
  ASSERT_TRUE(ParseProjectText(text, "/w/level.tilequill", &back).ok);
  EXPECT_EQ(back, p);
  p.exports.clear();
  ASSERT_TRUE(WriteProjectText(p, "/w/level.tilequill", &text).ok);
  EXPECT_EQ(text.find("exports"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "  }\n}\n");
}

TEST(ProjectExports, NoListOfObjectsOfPlainValuesIsRefused) {
  std::string text;
  ASSERT_TRUE(WriteProjectText(Small(), "/w/level.tilequill", &text).ok);
  const std::string head = text.substr(0, text.size() - 2);  // less "}\n"
  const struct {
    const char* exports;
    const char* message;
  } cases[] = {
      {"[{\"screen\": 1.5}]", "\"screen\" of export 1 must be a string, a whole number, true, false or two whole numbers"},
      {"{}", "\"exports\" must be an array"},
      {"[1]", "export 1 must be an object"},
      {"[{\"format\": \"bin\"}, {\"output\": null}]", "\"output\" of export 2 must be a string, a whole number, true, false or two whole numbers"},
      {"[{\"at\": [1, 2, 3]}]", "\"at\" of export 1 must be a string, a whole number, true, false or two whole numbers"},
  };
  for (const auto& c : cases) {
    ProjectFile out;
    out.width = 5;
    const raw_file::Result r = ParseProjectText(head + ",\n  \"exports\": " + c.exports + "\n}\n", "/w/level.tilequill", &out);
    EXPECT_FALSE(r.ok) << c.exports;
    EXPECT_NE(r.reason.find(c.message), std::string::npos) << r.reason;
    EXPECT_EQ(out.width, 5);
  }
}

}  // namespace
