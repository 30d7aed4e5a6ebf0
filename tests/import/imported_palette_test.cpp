// The palette an import gives: the picture's four sets in entries 0-15, and
// in 16-31 the same again (the command line) or the editor's sprite sets.

#include <gtest/gtest.h>

#include "import/import_picture.h"

namespace {

tq_import::ImportResult WithSets() {
  tq_import::ImportResult result;
  result.ok = true;
  for (int i = 0; i < 16; ++i) result.background[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x10 + i);
  return result;
}

TEST(ImportedPalette, EntriesSixteenOnRepeatTheFirstSixteen) {
  const ScreenBytes tables = tq_import::ImportedTables(WithSets());
  for (int i = 0; i < 32; ++i) EXPECT_EQ(tables.palette[static_cast<std::size_t>(i)], 0x10 + i % 16) << i;
}

TEST(ImportedPalette, TheEditorKeepsItsSpriteSets) {
  std::array<std::uint8_t, 32> before{};
  for (int i = 0; i < 32; ++i) before[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x30 + i % 8);
  const ScreenBytes tables = tq_import::ImportedTables(WithSets(), before);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tables.palette[static_cast<std::size_t>(i)], 0x10 + i) << i;
  for (int i = 16; i < 32; ++i) EXPECT_EQ(tables.palette[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << i;
}

TEST(ImportedPalette, AnEditorWithoutSpriteColoursTakesTheRepeat) {
  std::array<std::uint8_t, 32> before{};
  before[3] = 0x21;  // background entries are the picture's anyway
  const ScreenBytes tables = tq_import::ImportedTables(WithSets(), before);
  EXPECT_EQ(tables.palette, tq_import::ImportedTables(WithSets()).palette);
}

}  // namespace
