// The check for what the NES shows differently: every line, and none for a
// palette the NES shows as the editor does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/nes_check.h"

namespace {

// Four sets that repeat in 16-31, backdrop $0F: nothing to say.
clsPalette GoodPalette() {
  clsPalette p;
  // Entries 4, 8 and 12 hold the same $0F as entry 0, so the comparisons with the backdrop start
  // out equal. A new value in one of these places would give every case below extra lines.
  const std::uint8_t sets[16] = {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31,
                                 0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34};
  // The index wraps at 16, so entry 20 gets the value of entry 4 and entry 16 that of entry 0.
  // Each case can then break just the pairs its own entry belongs to.
  for (int i = 0; i < 32; ++i) p.setPalette(static_cast<std::int16_t>(i), sets[i % 16]);
  return p;
}

// Keeps the order of the problems, so comparing the result checks the wording, the number and the
// sequence of the lines at once.
std::vector<std::string> Lines(const std::vector<NesProblem>& problems) {
  std::vector<std::string> lines;
  for (const NesProblem& p : problems) lines.push_back(p.text);
  return lines;
}

TEST(NesCheck, AGoodPaletteHasNoProblems) {
  EXPECT_TRUE(CheckForNesProblems(GoodPalette()).empty());
  // All entries are equal here, so no pair can differ, and $00 is neither $0D nor past $3F.
  EXPECT_TRUE(CheckForNesProblems(clsPalette{}).empty()) << "all zeros";
}

TEST(NesCheck, EveryLine) {
  // Entries 4, 8 and 12 each belong to two pairs, one with entry 0 and one with the entry 16
  // higher, so changing one gives two lines. Entries 16 and 20 are only the upper half of a pair
  // and give one. Entries 3, 5, 9, 17 and 31 are in no compared pair, so only their value counts.
  const struct {
    int entry;
    std::uint8_t value;
    std::vector<std::string> lines;
  } cases[] = {
      {4, 0x16, {"palette entry 4 ($16) differs from entry 0 ($0F): the NES shows entry 0 there",
                 "palette entry 20 ($0F) differs from entry 4 ($16): writing all 32 bytes makes it the backdrop"}},
      {8, 0x01, {"palette entry 8 ($01) differs from entry 0 ($0F): the NES shows entry 0 there",
                 "palette entry 24 ($0F) differs from entry 8 ($01): writing all 32 bytes makes it the backdrop"}},
      {12, 0x3A, {"palette entry 12 ($3A) differs from entry 0 ($0F): the NES shows entry 0 there",
                  "palette entry 28 ($0F) differs from entry 12 ($3A): writing all 32 bytes makes it the backdrop"}},
      {16, 0x21, {"palette entry 16 ($21) differs from entry 0 ($0F): writing all 32 bytes makes it the backdrop"}},
      {20, 0x22, {"palette entry 20 ($22) differs from entry 4 ($0F): writing all 32 bytes makes it the backdrop"}},
      {9, 0x0D, {"palette entry 9 is $0D: blacker than black, which upsets some televisions; use $0F"}},
      {3, 0x40, {"palette entry 3 is $40, past the 64 master colours"}},
      {31, 0xFF, {"palette entry 31 is $FF, past the 64 master colours"}},
      {17, 0x1D, {}},  // $1D is an ordinary black
      {5, 0x3F, {}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh palette, so a change made for one cannot add lines to the
    // next.
    clsPalette p = GoodPalette();
    p.setPalette(static_cast<std::int16_t>(c.entry), c.value);
    const std::vector<NesProblem> problems = CheckForNesProblems(p);
    EXPECT_EQ(Lines(problems), c.lines) << "entry " << c.entry;
    for (const NesProblem& problem : problems) EXPECT_EQ(problem.where, NesProblem::Where::Palette);
  }
}

// A 16-byte palette file never writes entries 16-31: what the program held
// there (zeros, mostly) is no trap and no line, whatever entries 0-15 hold.
TEST(NesCheck, TheMirrorsOnlyForPalettesOfThirtyTwoBytes) {
  const struct {
    std::size_t held;
    std::vector<std::string> lines;
  } cases[] = {
      {16, {"palette entry 4 ($16) differs from entry 0 ($0F): the NES shows entry 0 there"}},
      {32, {"palette entry 4 ($16) differs from entry 0 ($0F): the NES shows entry 0 there",
            "palette entry 16 ($00) differs from entry 0 ($0F): writing all 32 bytes makes it the backdrop",
            "palette entry 20 ($00) differs from entry 4 ($16): writing all 32 bytes makes it the backdrop",
            "palette entry 24 ($00) differs from entry 8 ($0F): writing all 32 bytes makes it the backdrop",
            "palette entry 28 ($00) differs from entry 12 ($0F): writing all 32 bytes makes it the backdrop"}},
  };
  for (const auto& c : cases) {
    clsPalette p = GoodPalette();
    for (int i = 16; i < 32; ++i) p.setPalette(static_cast<std::int16_t>(i), 0);
    p.setPalette(4, 0x16);
    EXPECT_EQ(Lines(CheckForNesProblems(p, {}, c.held)), c.lines) << c.held << " bytes";
  }
  clsPalette past = GoodPalette();
  past.setPalette(20, 0x0D);
  EXPECT_TRUE(CheckForNesProblems(past, {}, 16).empty()) << "entries past the file aren't looked at";
}

TEST(NesCheck, LinesComeEntryByEntryAndNameTheirEntry) {
  clsPalette p = GoodPalette();
  p.setPalette(0, 0x0D);  // differs from 4, 8, 12 and 16 too
  const std::vector<NesProblem> problems = CheckForNesProblems(p);
  std::vector<int> entries;
  for (const NesProblem& problem : problems) entries.push_back(problem.entry);
  // Entry 0 reports its own value first. Entries 4, 8, 12 and 16 still hold $0F and now differ
  // from it, while 20, 24 and 28 still equal 4, 8 and 12 and stay silent.
  EXPECT_EQ(entries, (std::vector<int>{0, 4, 8, 12, 16}));
  EXPECT_EQ(problems[0].text, "palette entry 0 is $0D: blacker than black, which upsets some televisions; use $0F");
}

TEST(NesCheck, CrowdedScanlinesAsRuns) {
  // The palette is the good one, so only sprite lines can appear. Neighbouring numbers join into
  // one run: 120, 121 and 122 give a single line, two in a row are already a run, and 7 alone
  // takes the singular wording.
  const std::vector<NesProblem> problems = CheckForNesProblems(GoodPalette(), {7, 120, 121, 122, 200, 201});
  EXPECT_EQ(Lines(problems), (std::vector<std::string>{
                                 "more than 8 sprites on scanline 7: the NES drops the rest",
                                 "more than 8 sprites on scanlines 120\u2013122: the NES drops the rest",
                                 "more than 8 sprites on scanlines 200\u2013201: the NES drops the rest"}));
  for (const NesProblem& problem : problems) EXPECT_EQ(problem.where, NesProblem::Where::Sprites);
}

}  // namespace
