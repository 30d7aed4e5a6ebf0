// Edit > Tiles: each clean-up is one step over the whole map and says what it changed.
#include "main_window_fixture.h"

namespace {

class TilesMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ScreenDocument& doc = TestDocument();
    doc.ResizeMap(2, 1);
    // Tiles 3 and 9 alike, tile 12 unused; screen 0 uses 9, screen 1 uses 3.
    doc.SetPixel(3, 2, 0, 1);
    doc.SetPixel(9, 2, 0, 1);
    doc.SetPixel(12, 0, 0, 2);
    doc.PlaceTileOn(0, 0, 0, 9);
    doc.PlaceTileOn(1, 0, 0, 3);
    doc.StartHistoryHere();
    dialogs.messages.clear();
  }
};

TEST_F(TilesMenuTest, EachCleanUpIsOneStepAndSaysWhatChanged) {
  struct Case {
    const char* item;
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {"menuEditTilesRemoveDuplicates", "Remove Duplicates", "Merged 1 duplicate tiles into 1; 1 tiles are free."},
      {"menuEditTilesRemoveUnused", "Remove Unused", "Cleared 1 unused tiles."},
      {"menuEditTilesPack", "Pack Tiles", "Packed 3 tiles into 0\u20132."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    dialogs.messages.clear();
    const auto names0 = TestDocument().scene().screens[0].names.bytes();
    const auto chr = TestDocument().patterns().chrBytes();
    action(QLatin1String(c.item))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(dialogs.messages[0].style, kStyleNoIcon);
    EXPECT_EQ(TestDocument().history().undoText(), QLatin1String(c.step));
    TestDocument().Undo();
    EXPECT_EQ(TestDocument().scene().screens[0].names.bytes(), names0);
    EXPECT_EQ(TestDocument().patterns().chrBytes(), chr);
  }
  action("menuEditTilesRemoveDuplicates")->trigger();
  EXPECT_EQ(TestDocument().scene().screens[0].names.getByte(0), 3) << "screen 0 follows";
  dialogs.messages.clear();
  action("menuEditTilesRemoveDuplicates")->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "No duplicate tiles.");
}

}  // namespace
