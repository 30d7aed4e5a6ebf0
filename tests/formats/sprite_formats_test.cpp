// Metasprites out of the program: the neslib bytes and their C and ca65
// forms, the OAM of a metasprite on the screen, and the project file's
// "sprites", byte for byte and text for text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/project_file.h"
#include "formats/sprite_export.h"
#include "support/sprite_make.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three sprites around the origin: up-left, up and left, each with other flags.
Metasprite Hero() {
  // The arguments are x, y, tile and palette, then the horizontal flip, the vertical flip and
  // behind. Palettes are the sprite half's, 4 to 7.
  return {"Hero walk 1",
          {MakeSprite(-8, -16, 0x01, 4), MakeSprite(0, -16, 0x02, 5, true), MakeSprite(-8, 0, 0x11, 7, false, true, true)}};
}

TEST(NeslibBytes, FourBytesASpriteThenTheEndMark) {
  std::string error;
  // Each sprite is x, y, tile and attributes, with x and y as signed bytes: -8 is 0xF8. The
  // attributes hold the palette less 4 in the low bits, 0x20 for behind, 0x40 for the horizontal
  // flip and 0x80 for the vertical one. The third sprite gives 3 + 0x20 + 0x80 = 0xA3.
  EXPECT_EQ(NeslibBytes(Hero(), &error),
            (Bytes{0xF8, 0xF0, 0x01, 0x00, 0x00, 0xF0, 0x02, 0x41, 0xF8, 0x00, 0x11, 0xA3, 0x80}));
  EXPECT_EQ(NeslibBytes(Metasprite{"Empty", {}}, &error), (Bytes{0x80}));
  EXPECT_TRUE(error.empty());
}

TEST(NeslibBytes, AnXOfMinus128WouldEndTheListAndIsRefused) {
  std::string error;
  // -128 as a byte is 0x80, the end mark itself. One such sprite makes the whole result empty, so
  // the good sprite before it isn't returned as a partial list.
  EXPECT_TRUE(NeslibBytes(Metasprite{"Far", {MakeSprite(0, 0, 1, 4), MakeSprite(-128, 3, 1, 4)}}, &error).empty());
  EXPECT_EQ(error, "sprite 1 of \"Far\" is at x -128, which neslib reads as the end of the metasprite");
}

TEST(MetaspriteIdentifier, MakesNamesCIdentifiers) {
  // Letters become lower case, each run of other characters one underscore, and none is left over
  // at the ends. A leading digit or a C keyword gets an underscore in front, and a name with
  // nothing usable becomes "metasprite".
  const std::pair<const char*, const char*> cases[] = {
      {"Hero walk 1", "hero_walk_1"}, {"  Boss -- phase 2 ", "boss_phase_2"}, {"2nd enemy", "_2nd_enemy"},
      {"int", "_int"}, {"***", "metasprite"}, {"snake_case", "snake_case"}, {"Caf\u00E9 sign", "caf_sign"}};
  for (const auto& [name, id] : cases) EXPECT_EQ(MetaspriteIdentifier(name), id) << name;
  SceneSprites s;
  s.metasprites = {{"Hero", {}}, {"hero", {}}, {"HERO!", {}}, {"Table", {}}};
  // The second argument is the table's own name, which counts as taken: "Table" becomes table_2.
  // Names that end up alike are numbered in list order, and the first keeps the plain form.
  EXPECT_EQ(MetaspriteIdentifiers(s, "table"), (std::vector<std::string>{"hero", "hero_2", "hero_3", "table_2"}));
}

TEST(MetaspriteExports, CArraysAndATableOfThem) {
  SceneSprites s;
  s.metasprites = {Hero(), {"Dot", {MakeSprite(3, 4, 0x20, 6)}}};
  const MetaspriteExport c = MetaspritesC(s, "hero_sprites");
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_EQ(std::string(c.bytes.begin(), c.bytes.end()),
            "const unsigned char hero_walk_1[] = {\n"
            "  0xf8, 0xf0, 0x01, 0x00,\n"
            "  0x00, 0xf0, 0x02, 0x41,\n"
            "  0xf8, 0x00, 0x11, 0xa3,\n"
            "  0x80\n"
            "};\n"
            "\n"
            "const unsigned char dot[] = {\n"
            "  0x03, 0x04, 0x20, 0x02,\n"
            "  0x80\n"
            "};\n"
            "\n"
            "const unsigned char* const hero_sprites[] = {\n"
            "  hero_walk_1,\n"
            "  dot\n"
            "};\n");
  // The binary form is the lists end to end, with no table. A reader finds the next metasprite by
  // the 0x80 before it: Dot starts at byte 13, after three sprites of four bytes and their end
  // mark.
  const MetaspriteExport bin = MetaspritesBin(s);
  EXPECT_EQ(bin.bytes, (Bytes{0xF8, 0xF0, 0x01, 0x00, 0x00, 0xF0, 0x02, 0x41, 0xF8, 0x00, 0x11, 0xA3, 0x80, 0x03,
                              0x04, 0x20, 0x02, 0x80}));
}

TEST(MetaspriteExports, Ca65LabelsAndAWordTable) {
  SceneSprites s;
  // "And" gets an underscore as "int" does above, and the label, the export list and the word
  // table must all use that same form. The metasprite without sprites keeps its label and its end
  // mark, so the table's indices stay those of the list.
  s.metasprites = {{"And", {MakeSprite(-1, 2, 0xFF, 4)}}, {"Dot", {}}};
  const MetaspriteExport a = MetaspritesAsm(s, "sprites", "RODATA");
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(std::string(a.bytes.begin(), a.bytes.end()),
            ".export sprites, _and, dot\n"
            ".segment \"RODATA\"\n"
            "_and:\n"
            "  .byte $ff,$02,$ff,$00\n"
            "  .byte $80\n"
            "dot:\n"
            "  .byte $80\n"
            "sprites:\n"
            "  .word _and,dot\n");
  const MetaspriteExport bare = MetaspritesAsm(s, "sprites", "");
  EXPECT_EQ(std::string(bare.bytes.begin(), bare.bytes.end()).find(".segment"), std::string::npos);
}

TEST(MetaspriteExports, NoMetaspritesIsAnError) {
  EXPECT_EQ(MetaspritesBin(SceneSprites{}).error, "there are no metasprites");
  EXPECT_FALSE(MetaspritesC(SceneSprites{}, "t").ok());
}

TEST(OamBytes, YIsTheTopScanlineLessOneAndUnusedEntriesAreHidden) {
  std::vector<std::string> hidden;
  const Bytes oam = OamBytes(Hero(), 120, 112, &hidden);
  ASSERT_EQ(oam.size(), 256u);
  // Sprite memory orders an entry Y, tile, attributes, X, unlike the neslib list. With the origin
  // at (120, 112) the first sprite's Y is 112 - 16 - 1 = 95, or 0x5F, and its X is 120 - 8 = 112,
  // or 0x70.
  EXPECT_EQ(Bytes(oam.begin(), oam.begin() + 12),
            (Bytes{0x5F, 0x01, 0x00, 0x70, 0x5F, 0x02, 0x41, 0x78, 0x6F, 0x11, 0xA3, 0x70}));
  // The three sprites take entries 0 to 2. The other 61 get Y 0xFF, which puts them below the
  // picture, and zeros in the rest. Leaving Y at 0 would show them near the top.
  for (std::size_t e = 3; e < 64; ++e) {
    EXPECT_EQ(oam[4 * e], 0xFF) << "entry " << e;
    EXPECT_EQ(oam[4 * e + 1] | oam[4 * e + 2] | oam[4 * e + 3], 0) << "entry " << e;
  }
  EXPECT_TRUE(hidden.empty());
}

TEST(OamBytes, SpritesMemoryCantPlaceAreHiddenAndNamed) {
  std::vector<std::string> hidden;
  // Origin at (4, 16): the first sprite's top is scanline 0 and it is off the
  // left edge; the second's top is 0 too; the third is at (-4, 16).
  const Bytes oam = OamBytes(Hero(), 4, 16, &hidden);
  // Entry e starts at byte 4 * e, so these are the Y bytes of the three sprites. The first two
  // would need Y 0 - 1 = -1, and the third X 4 - 8 = -4, neither of which fits a byte.
  EXPECT_EQ(oam[0], 0xFF);
  EXPECT_EQ(oam[4], 0xFF);
  EXPECT_EQ(oam[8], 0xFF);
  ASSERT_EQ(hidden.size(), 3u);
  EXPECT_EQ(hidden[0], "sprite 0 of \"Hero walk 1\" would be at (-4, 0), where sprite memory can't place it; it is hidden");
  // Top scanline 1 is Y 0, the first that shows.
  hidden.clear();
  // X 255 is the largest that fits the byte, so this sprite is at the edge in both directions and
  // must still be placed.
  const Bytes top = OamBytes(Metasprite{"T", {MakeSprite(0, 0, 5, 4)}}, 255, 1, &hidden);
  EXPECT_EQ(Bytes(top.begin(), top.begin() + 4), (Bytes{0x00, 0x05, 0x00, 0xFF}));
  EXPECT_TRUE(hidden.empty());
}

// --- The project file.

ProjectFile OneScreen() {
  // The bytes are held in the project itself: 960 names and 64 attributes for the one screen. The
  // tests below can therefore write, parse and load it without making a file.
  ProjectFile p;
  p.patterns.bytes.assign(4096, 0);
  p.sprites.bytes.assign(4096, 0);
  p.palette.bytes.assign(32, 0);
  p.screens = {{{"", 0, Bytes(960, 0)}, {"", 0, Bytes(64, 0)}}};
  return p;
}

constexpr char kProject[] = "/games/level1/level1.tilequill";

TEST(ProjectSprites, RoundTripAndTheirText) {
  ProjectFile p = OneScreen();
  p.metasprites.tall = true;
  p.metasprites.selected = 1;
  p.metasprites.stageX = -12;
  p.metasprites.stageY = 300;
  // The second name has quotes in it, which must be escaped in the text and come back plain, and
  // it has no sprites, which is written as [] on one line.
  p.metasprites.metasprites = {Hero(), {"Empty \"one\"", {}}};
  std::string text;
  ASSERT_TRUE(WriteProjectText(p, kProject, &text).ok);
  // Only the end of the text is compared, from the close of the screens on, so "sprites" must be
  // the last key. Tiles are in decimal, 0x11 as 17, while palettes keep their numbers 4 to 7 and
  // aren't reduced to two bits as in the exports. All three flags are written even when false.
  const std::string tail =
      "  ],\n"
      "  \"sprites\": {\n"
      "    \"size\": \"8x16\",\n"
      "    \"selected\": 1,\n"
      "    \"stage\": [-12, 300],\n"
      "    \"metasprites\": [\n"
      "      {\n"
      "        \"name\": \"Hero walk 1\",\n"
      "        \"sprites\": [\n"
      "          {\"x\": -8, \"y\": -16, \"tile\": 1, \"palette\": 4, \"hflip\": false, \"vflip\": false, \"behind\": false},\n"
      "          {\"x\": 0, \"y\": -16, \"tile\": 2, \"palette\": 5, \"hflip\": true, \"vflip\": false, \"behind\": false},\n"
      "          {\"x\": -8, \"y\": 0, \"tile\": 17, \"palette\": 7, \"hflip\": false, \"vflip\": true, \"behind\": true}\n"
      "        ]\n"
      "      },\n"
      "      {\n"
      "        \"name\": \"Empty \\\"one\\\"\",\n"
      "        \"sprites\": []\n"
      "      }\n"
      "    ]\n"
      "  }\n"
      "}\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, kProject, &back).ok);
  EXPECT_EQ(back.metasprites, p.metasprites);
  EXPECT_TRUE(back == p);
}

TEST(ProjectSprites, LeftOutWhileThereAreNone) {
  std::string text;
  ASSERT_TRUE(WriteProjectText(OneScreen(), kProject, &text).ok);
  EXPECT_EQ(text.find("\"sprites\": {\n    \"size\""), std::string::npos);
  // The last six characters: the screens' closing bracket has no comma after it when no "sprites"
  // follow.
  EXPECT_EQ(text.substr(text.size() - 6), "  ]\n}\n");
  ProjectFile back;
  ASSERT_TRUE(ParseProjectText(text, kProject, &back).ok);
  EXPECT_EQ(back.metasprites, SceneSprites{});
}

TEST(ProjectSprites, ShortFormsTakeTheDefaults) {
  std::string text;
  ASSERT_TRUE(WriteProjectText(OneScreen(), kProject, &text).ok);
  // The last four characters are "]", a line break, "}" and a line break. They are replaced by the
  // bracket with a comma, the new key and the closing brace, so this depends on the ending checked
  // in the test above.
  text.replace(text.size() - 4, 4,
               "],\n\"sprites\": {\"metasprites\": [{\"name\": \"A\", \"sprites\": [{\"x\": 1, \"y\": 2, \"tile\": 3}]}]}}\n");
  ProjectFile p;
  ASSERT_TRUE(ParseProjectText(text, kProject, &p).ok);
  ASSERT_EQ(p.metasprites.metasprites.size(), 1u);
  // The palette left out becomes 4, the first of the sprite half, and the flags are the ones
  // MakeSprite gives when they are left out.
  EXPECT_EQ(p.metasprites.metasprites[0].sprites[0], MakeSprite(1, 2, 3, 4));
  EXPECT_FALSE(p.metasprites.tall);
  EXPECT_EQ(p.metasprites.stageX, 120);
  EXPECT_EQ(p.metasprites.stageY, 112);
}

TEST(ProjectSprites, BadValuesAreRefusedWithTheirReason) {
  std::string base;
  ASSERT_TRUE(WriteProjectText(OneScreen(), kProject, &base).ok);
  // Puts the given value in as the last key, by the same four-character swap as above, checks that
  // the parse fails as NotProject and returns the reason. Each call starts from its own copy of
  // the base text, so the cases can't affect each other.
  const auto with = [&](const std::string& sprites) {
    std::string text = base;
    text.replace(text.size() - 4, 4, "],\n\"sprites\": " + sprites + "}\n");
    ProjectFile p;
    const raw_file::Result r = ParseProjectText(text, kProject, &p);
    EXPECT_FALSE(r.ok) << sprites;
    EXPECT_EQ(r.kind, raw_file::ErrorKind::NotProject);
    return r.reason;
  };
  const auto has = [](const std::string& reason, const std::string& part) {
    return reason.find(part) != std::string::npos;
  };
  EXPECT_TRUE(has(with("{\"size\": \"16x16\"}"), "the sprite size must be \"8x8\" or \"8x16\""));
  EXPECT_TRUE(has(with("{\"stage\": [1]}"), "\"stage\" must be two whole numbers"));
  EXPECT_TRUE(has(with("{\"stage\": [1, 999]}"), "the stage's y, 999, is out of range: -128 to 383"));
  EXPECT_TRUE(has(with("{\"metasprites\": [{\"name\": \"A\", \"sprites\": []}, {\"name\": \"A\", \"sprites\": []}]}"),
                  "two metasprites are named \"A\""));
  // 128 is the first x that doesn't fit a signed byte. -128 is in the project's range although
  // NeslibBytes refuses it, so a project can hold a metasprite that won't export.
  EXPECT_TRUE(has(with("{\"metasprites\": [{\"name\": \"A\", \"sprites\": [{\"x\": 128, \"y\": 0, \"tile\": 0}]}]}"),
                  "the x of sprite 0 of metasprite 0, 128, is out of range: -128 to 127"));
  EXPECT_TRUE(has(with("{\"metasprites\": [{\"name\": \"A\", \"sprites\": [{\"x\": 0, \"y\": 0, \"tile\": 0, \"palette\": 3}]}]}"),
                  "the palette of sprite 0 of metasprite 0, 3, is out of range: 4 to 7"));
  EXPECT_TRUE(has(with("{\"metasprites\": [{\"name\": \"A\", \"sprites\": [{\"x\": 0, \"y\": 0, \"tile\": 0, \"hflip\": 1}]}]}"),
                  "\"hflip\" of sprite 0 of metasprite 0 must be true or false"));
  std::string many = "{\"metasprites\": [{\"name\": \"A\", \"sprites\": [";
  // One more than the 64 entries of sprite memory. The comma goes before every sprite but the
  // first, which keeps the JSON valid so that the count is what gets refused.
  for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + "{\"x\": 0, \"y\": 0, \"tile\": 0}";
  EXPECT_TRUE(has(with(many + "]}]}"), "metasprite 0 has 65 sprites; the most is 64"));
  // With one metasprite the only valid index is 0, hence the range 0 to 0.
  EXPECT_TRUE(has(with("{\"selected\": 2, \"metasprites\": [{\"name\": \"A\", \"sprites\": []}]}"),
                  "the selected metasprite, 2, is out of range: 0 to 0"));
  EXPECT_TRUE(has(with("[]"), "\"sprites\" must be an object"));
}

TEST(ProjectSprites, TheSceneGetsThemAndGivesThemBack) {
  ProjectFile p = OneScreen();
  p.metasprites.metasprites = {Hero()};
  p.metasprites.stageX = 40;
  ProjectScene loaded;
  ASSERT_TRUE(LoadProjectScene(p, kProject, &loaded).ok);
  // The way in is checked on its own before the way back, so an error that ProjectOfScene happened
  // to undo would still show here.
  EXPECT_EQ(loaded.scene.sprites, p.metasprites);
  EXPECT_EQ(ProjectOfScene(loaded.scene, 0, "").metasprites, p.metasprites);
}

}  // namespace
