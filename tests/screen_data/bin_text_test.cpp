// The binary text helpers used by the CHR encoder and the attribute editors.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "screen_data/bin_text.h"

namespace {

TEST(Dec2Bin, GivesTheLowEightBitsMostSignificantFirst) {
  struct Case {
    long n;
    const char* text;
  };
  const Case cases[] = {
      {0, "00000000"},   {1, "00000001"},   {5, "00000101"},  {0xE4, "11100100"},
      {255, "11111111"}, {256, "00000000"}, {257, "00000001"}, {0x1234, "00110100"},
      {-1, "00000000"},  {-5, "00000000"},  {LONG_MIN, "00000000"}, {LONG_MAX, "11111111"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dec2Bin(c.n), c.text) << "n = " << c.n;
}

TEST(Bin2Dec, SumsTheDigitsByPlace) {
  struct Case {
    const char* text;
    long value;
  };
  const Case cases[] = {
      {"", 0},         {"0", 0},         {"1", 1},           {"10", 2},
      {"101", 5},      {"00000101", 5},  {"11100100", 0xE4}, {"11111111", 255},
      {"100000000", 256},
  };
  for (const Case& c : cases) EXPECT_EQ(Bin2Dec(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(Bin2Dec, TextTooLongForTheResultDoesNotTrap) {
  // Beyond the width of the result only the low bits can survive; the point is
  // that no overflow aborts the program.
  EXPECT_EQ(Bin2Dec(std::string(70, '0') + "101"), 5);
  // The leading digits are shifted out past the top; the last eight survive.
  EXPECT_EQ(Bin2Dec("1" + std::string(70, '1') + "11100100") & 0xFF, 0xE4);
  EXPECT_EQ(Bin2Dec("1" + std::string(64, '0') + "1011"), 11);
}

TEST(Dec2BinBin2Dec, RoundTripEveryByte) {
  for (long n = 0; n < 256; ++n) EXPECT_EQ(Bin2Dec(Dec2Bin(n)), n);
}

TEST(Modulo, RoundsHalvesToEvenThenTruncates) {
  struct Case {
    double a, b;
    long result;
  };
  const Case cases[] = {
      {0, 2, 0},   {1, 2, 1},   {2, 2, 0},     {7, 2, 1},   {30, 2, 0},
      {0.5, 2, 0},  // 0.5 rounds to 0
      {1.5, 2, 0},  // 1.5 rounds to 2
      {2.5, 2, 0},  // 2.5 rounds to 2
      {3.5, 2, 0},  // 3.5 rounds to 4
      {2.6, 2, 1},  // 2.6 rounds to 3
      {7, 3, 1},   {7, 2.5, 1},  // 2.5 rounds to 2
      {-3, 2, -1},  // truncation toward zero keeps the sign of a
  };
  for (const Case& c : cases) EXPECT_EQ(Modulo(c.a, c.b), c.result) << c.a << " mod " << c.b;
}

}  // namespace
