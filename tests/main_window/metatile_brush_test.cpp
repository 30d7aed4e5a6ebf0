// The metatile brush on the main window: View > Metatiles, the preview and
// its caption while a metatile is the brush and after a tile is chosen
// again, and painting areas on the screen view, a stroke as one step.
#include <gtest/gtest.h>

#include "editors/frm_metatiles.h"
#include "main_window_fixture.h"
#include "render/render.h"

namespace {

class MetatileBrushTest : public MainWindowTest {
 protected:
  // 43 metatiles, the last (0x2A) of tile 1 in palette set 2.
  void UseSet() const {
    MetatileSet set;
    set.set.resize(0x2B);
    set.set[0x2A].tiles = {1, 1, 1, 1};
    set.set[0x2A].palette = 2;
    set.set[7].tiles = {2, 3, 4, 5};
    set.set[7].palette = 1;
    TestDocument().SetMetatiles(set, QStringLiteral("Set Up"));
  }
  std::uint8_t Cell(int column, int row) const {
    return NameTable().getByte(static_cast<std::int16_t>(row * 32 + column));
  }
};

TEST_F(MetatileBrushTest, ViewMetatilesOpensTheWindow) {
  action("menuViewMetatiles")->trigger();
  auto* window = find<frmMetatiles>(QStringLiteral("frmMetatiles"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Metatiles");
}

TEST_F(MetatileBrushTest, ThePreviewShowsTheMetatileAtTwiceItsSizeUntilATileIsChosen) {
  UseDistinctPalette();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) TestDocument().SetPixel(1, x, y, 1);
  }
  UseSet();
  press("picPatternTable", 8 * 5 + 1, 1);  // tile 5
  EXPECT_EQ(label(4)->text(), "#05");
  TestDocument().setSelectedMetatile(0x2A);
  EXPECT_EQ(label(4)->text(), "M2A");
  const Canvas& preview = canvas("picSelectedTile");
  const Colour colour = SetColours(Palette(), 2, TestDocument().look())[1];
  EXPECT_EQ(preview.GetPixel(16, 16), colour);
  EXPECT_EQ(preview.GetPixel(47, 47), colour);
  EXPECT_EQ(preview.GetPixel(15, 16), preview.BackColor());
  EXPECT_EQ(preview.GetPixel(48, 47), preview.BackColor());
  EXPECT_EQ(preview.GetPixel(40, 63), preview.BackColor());

  // The tile selected already, pressed again, is the brush again.
  press("picPatternTable", 8 * 5 + 1, 1);
  EXPECT_FALSE(TestDocument().metatileBrush());
  EXPECT_EQ(label(4)->text(), "#05");
  EXPECT_EQ(preview.GetPixel(0, 0), SetColours(Palette(), 0, TestDocument().look())[0]) << "tile 5 at 8x";
}

TEST_F(MetatileBrushTest, APressOnTheScreenPaintsTheAreaAndADragIsOneStep) {
  UseSet();
  TestDocument().setSelectedMetatile(7);
  TestDocument().StartHistoryHere();
  press("picNameTable", 8 * 3 + 2, 8 * 5 + 7);  // cell (3, 5): area (1, 2)
  EXPECT_EQ(Cell(2, 4), 2);
  EXPECT_EQ(Cell(3, 4), 3);
  EXPECT_EQ(Cell(2, 5), 4);
  EXPECT_EQ(Cell(3, 5), 5);
  EXPECT_EQ(AttTable().getAttByte(8), 1 << 2) << "the top-right quadrant of block 8";
  EXPECT_EQ(TestDocument().history().count(), 1);
  press("picNameTable", 8 * 31 + 2, 8 * 29 + 2, kRightButton);  // as every button places a tile
  EXPECT_EQ(Cell(30, 28), 2);
  EXPECT_EQ(Cell(31, 29), 5);
  TestDocument().Undo();

  CanvasWidget* screen = view("picNameTable");
  emit screen->MouseDown(kLeftButton, 0, 8.5, 200.5);
  emit screen->MouseMove(kLeftButton, 0, 60, 200.5);  // one jump: the areas between count too
  emit screen->MouseMove(kLeftButton, 0, 120, 200.5);
  emit screen->MouseUp(kLeftButton, 0, 120, 200.5);
  for (int column = 0; column < 16; ++column) EXPECT_EQ(Cell(column, 24), column % 2 ? 3 : 2) << column;
  EXPECT_EQ(Cell(16, 24), 0);
  EXPECT_EQ(TestDocument().history().count(), 2);
  EXPECT_EQ(TestDocument().history().undoText(), "Paint Metatiles");
  emit screen->MouseMove(kLeftButton, 0, 200, 200.5);
  EXPECT_EQ(Cell(25, 24), 0) << "the stroke ended with the release";
  TestDocument().Undo();
  EXPECT_EQ(Cell(0, 24), 0);
  EXPECT_EQ(Cell(2, 4), 2);
}

}  // namespace
