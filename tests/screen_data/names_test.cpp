#include "screen_data/names.h"

#include <gtest/gtest.h>

TEST(Names, BaseNameIsTheLastPartOfAPath) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {{"level.nam", "level.nam"}, {"games/level.nam", "level.nam"}, {"/a/b/c.chr", "c.chr"},
               {"games/", "games"},        {"/", "/"},                     {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(BaseName(c.path), c.base) << c.path;
}

TEST(Names, NumbersAreDecimalOr0xHexAndNothingElse) {
  const struct {
    const char* text;
    std::optional<unsigned> value;
  } cases[] = {{"30", 30u},         {"0x1E", 0x1Eu},     {"0X1e", 0x1Eu},      {"0", 0u},
               {"0x0000F", 15u},    {"", std::nullopt},  {"0x", std::nullopt}, {"-1", std::nullopt},
               {" 1", std::nullopt}, {"1 ", std::nullopt}, {"0x1G", std::nullopt}, {"1e", std::nullopt},
               {"99999999999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}
