// The Metatiles window's 4 x 4 view: the switch, a grid press choosing the
// 4 x 4 brush, a corner taking the selected metatile, New and Delete, From
// Map making both sets with its messages; and the 4 x 4 brush in the map
// window, a press and a drag painting blocks, the right press picking one.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "display/canvas_widget.h"
#include "editor_test_support.h"
#include "editors/frm_map.h"
#include "editors/frm_metatiles.h"
#include "metatiles_window_fixture.h"
#include "program.h"
#include "render/render.h"
#include "support/metatile_make.h"
#include "support/scripted_dialogs.h"

namespace {

void UseSets(const std::vector<Metatile>& metatiles, const std::vector<Metatile4>& blocks) {
  MetatileSet set;
  set.set = metatiles;
  set.blocks = blocks;
  TestDocument().SetMetatiles(set, QStringLiteral("Set Up"));
}

using Metatiles4WindowTest = MetatilesWindowFixture;

TEST_F(Metatiles4WindowTest, TheSwitchShowsTheFourByFourSetAndItsBrush) {
  UseSets({MakeMetatile(1, 1, 1, 1, 0), MakeMetatile(2, 2, 2, 2, 1)}, {Metatile4{{0, 0, 0, 0}}, Metatile4{{0, 1, 1, 0}}});
  EXPECT_TRUE(find<QRadioButton>("optSize2")->isChecked());
  EXPECT_EQ(find<QRadioButton>("optSize2")->text(), QString::fromUtf8("2 \u00D7 2"));
  QTest::mouseClick(find<QRadioButton>("optSize4"), Qt::LeftButton);
  ASSERT_TRUE(window->showsFourByFour());
  EXPECT_EQ(find<QRadioButton>("optSize4")->text(), QString::fromUtf8("4 \u00D7 4"));
  emit window->grid()->MouseDown(kLeftButton, 0, 32 + 3, 5);
  EXPECT_EQ(TestDocument().selectedMetatile4(), 1);
  EXPECT_TRUE(TestDocument().metatile4Brush());
  EXPECT_EQ(window->grid()->frame(), QRect(32, 0, 32, 32));
  EXPECT_EQ(find<QLabel>("lblTiles")->text(), "00 01\n01 00");
  EXPECT_FALSE(find<QRadioButton>("optPalette(0)")->isEnabled()) << "the palette sets are the metatiles'";
  // The grid shows each block at its size: metatile 1's tile at (16, 0) of
  // block 1, in its palette set, and follows a pixel drawn.
  FillDistinctPalette();
  const auto colours = [](int set) { return SetColours(Palette(), set, TestDocument().look()); };
  TestDocument().SetPixel(2, 0, 0, 3);
  const Canvas& grid = window->grid()->canvas();
  EXPECT_EQ(grid.GetPixel(32 + 16, 0), colours(1)[3]);
  EXPECT_EQ(grid.GetPixel(32 + 17, 0), colours(1)[0]);
  EXPECT_EQ(grid.GetPixel(32, 16), colours(1)[3]);
  EXPECT_EQ(grid.GetPixel(32, 0), colours(0)[0]);
  EXPECT_EQ(grid.GetPixel(64, 0), grid.BackColor()) << "no third block";
  EXPECT_EQ(window->selectedView()->canvas().GetPixel(33, 1), colours(1)[3]) << "the selected one at twice its size";
  emit window->grid()->MouseDown(kLeftButton, 0, 64 + 3, 5);  // past the set
  EXPECT_EQ(TestDocument().selectedMetatile4(), 1);

  // A corner of the large view takes the selected 2 x 2 metatile.
  TestDocument().setSelectedMetatile(1);
  TestDocument().setSelectedMetatile4(0);
  emit window->selectedView()->MouseDown(kLeftButton, 0, 40, 40);
  EXPECT_EQ(set().blocks[0], (Metatile4{{0, 0, 0, 1}}));
  EXPECT_EQ(TestDocument().history().undoText(), QString::fromUtf8("Set 4 \u00D7 4 Metatile"));

  click("cmdNew");
  ASSERT_EQ(set().blocks.size(), 3u);
  EXPECT_EQ(set().blocks[2], set().blocks[0]);
  EXPECT_EQ(TestDocument().selectedMetatile4(), 2);
  click("cmdDelete");
  EXPECT_EQ(set().blocks.size(), 2u);
  EXPECT_EQ(set().set.size(), 2u) << "the 2 x 2 set is left alone";

  QTest::mouseClick(find<QRadioButton>("optSize2"), Qt::LeftButton);
  EXPECT_FALSE(window->showsFourByFour());
  TestDocument().setSelectedMetatile(0);
  click("cmdDelete");
  EXPECT_EQ(set().blocks[1], (Metatile4{{0, 0, 0, 0}})) << "the blocks follow the metatiles after the one deleted";
}

TEST_F(Metatiles4WindowTest, FromMapMakesBothSetsOrSaysWhyNot) {
  window->ShowFourByFour(true);
  TestDocument().ResizeMap(2, 1);
  for (int i = 0; i < 4; ++i) TestDocument().PlaceTileOn(1, 4 + i % 2, 6 + i / 2, static_cast<std::uint8_t>(i + 1));
  click("cmdFromMap");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            (RecordedMessage{QString::fromUtf8("Made 2 metatiles from 480 areas.\nMade 2 4 \u00D7 4 metatiles from 128 32 \u00D7 32 areas."),
                             kStyleNoIcon, QLatin1String(kProgramTitle)}));
  EXPECT_EQ(set().set, (std::vector<Metatile>{MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(1, 2, 3, 4, 0)}));
  EXPECT_EQ(set().blocks, (std::vector<Metatile4>{Metatile4{{0, 0, 0, 0}}, Metatile4{{0, 0, 1, 0}}}));
  EXPECT_EQ(TestDocument().history().undoText(), "Metatiles from Map");

  // 300 blocks of sixteen metatiles: the 2 x 2 set fits and the 4 x 4 one doesn't.
  TestDocument().ResizeMap(6, 1);
  TestDocument().BeginGesture("Set Up");
  for (int k = 0; k < 300; ++k) {
    const int s = k / 56, bx = k % 56 % 8, by = k % 56 / 8;
    for (int c = 0; c < 4; ++c) {
      TestDocument().PlaceTileOn(s, 4 * bx + 2 * (c % 2), 4 * by + 2 * (c / 2), static_cast<std::uint8_t>(k >> (4 * c) & 15));
    }
  }
  TestDocument().EndGesture();
  const MetatileSet before = set();
  const int steps = TestDocument().history().count();
  click("cmdFromMap");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1], (RecordedMessage{QString::fromUtf8("The map has more than 256 different 32 \u00D7 32 areas."),
                                                  kStyleWarning, QLatin1String(kProgramTitle)}));
  EXPECT_EQ(set(), before);
  EXPECT_EQ(TestDocument().history().count(), steps);

  // More than 256 16 x 16 areas: the 2 x 2 From Map's message.
  TestDocument().BeginGesture("Set Up");
  for (int i = 0; i < 300; ++i) {
    const int column = 2 * (i % 240 % 16) + 1, row = 2 * (i % 240 / 16);
    TestDocument().PlaceTileOn(i / 240, column, row, static_cast<std::uint8_t>(i / 256));
    TestDocument().PlaceTileOn(i / 240, column, row + 1, static_cast<std::uint8_t>(i % 256));
  }
  TestDocument().EndGesture();
  click("cmdFromMap");
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_TRUE(dialogs.messages[2].text.startsWith("The map has ")) << dialogs.messages[2].text.toStdString();
  EXPECT_TRUE(dialogs.messages[2].text.endsWith(" different areas; a set holds at most 256.")) << dialogs.messages[2].text.toStdString();
  EXPECT_EQ(set(), before);
}

class Metatile4MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedTables();
    TestDocument().ResizeMap(2, 2);
    UseSets({MakeMetatile(0x11, 0x12, 0x21, 0x22, 2), MakeMetatile(0x33, 0x34, 0x43, 0x44, 1)},
            {Metatile4{{1, 0, 0, 1}}, Metatile4{{1, 1, 1, 1}}});
    TestDocument().setSelectedMetatile4(0);
    TestDocument().StartHistoryHere();
    map = std::make_unique<frmMap>(TestDocument(), nullptr);
    ShowAndSettle(map.get());
  }
  void TearDown() override { map.reset(); }
  MapView* view() const { return map->view(); }
  QPointF At(double mx, double my) const { return {(mx + 0.5) * view()->zoom(), (my + 0.5) * view()->zoom()}; }
  void Click(QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(view(), QEvent::MouseButtonPress, pos, button, button);
    SendMouse(view(), QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
  }
  std::array<int, 4> Block(int screen, int bx, int by) const {
    return BlockAreas(TestDocument().scene(), TestDocument().metatiles(), screen, bx, by);
  }
  std::unique_ptr<frmMap> map;
};

// Map pixels: screen (x, y) starts at (1 + 257x, 1 + 241y); a block is 32 pixels a side.
TEST_F(Metatile4MapTest, APressPaintsTheBlockUnderItAndADragABlockAfterAnother) {
  Click(At(258 + 33, 242 + 230));  // screen 3, the half block (1, 7)
  EXPECT_EQ(Block(3, 1, 7), (std::array<int, 4>{1, 0, -1, -1}));
  EXPECT_EQ(TestDocument().scene().screens[3].attributes.getAttByte(57), 0x01 | 2 << 2);
  Click(At(256, 2));  // screen 0, block (7, 0), on its last pixel
  EXPECT_EQ(Block(0, 7, 0), (std::array<int, 4>{1, 0, 0, 1}));
  EXPECT_EQ(TestDocument().history().count(), 2);

  SendMouse(view(), QEvent::MouseButtonPress, At(1 + 200, 40), Qt::LeftButton, Qt::LeftButton);
  SendMouse(view(), QEvent::MouseMove, At(258 + 40, 40), Qt::NoButton, Qt::LeftButton);
  SendMouse(view(), QEvent::MouseButtonRelease, At(258 + 40, 40), Qt::LeftButton, Qt::NoButton);
  for (int bx = 6; bx < 8; ++bx) EXPECT_EQ(Block(0, bx, 1), (std::array<int, 4>{1, 0, 0, 1})) << bx;
  for (int bx = 0; bx < 2; ++bx) EXPECT_EQ(Block(1, bx, 1), (std::array<int, 4>{1, 0, 0, 1})) << bx;
  EXPECT_EQ(Block(1, 2, 1), (std::array<int, 4>{-1, -1, -1, -1})) << "left blank";
  EXPECT_EQ(TestDocument().history().count(), 3);
  EXPECT_EQ(TestDocument().history().undoText(), "Paint Metatiles");
}

TEST_F(Metatile4MapTest, ARightPressPicksTheBlocksFourByFourMetatile) {
  TestDocument().PaintMetatile4On(1, 8, 4, 1);
  Click(At(258 + 2 * 32 + 3, 1 + 32 + 15), Qt::RightButton);
  EXPECT_EQ(TestDocument().selectedMetatile4(), 1);
  EXPECT_TRUE(TestDocument().metatile4Brush());
  Click(At(5, 5), Qt::RightButton);  // a blank block: no 4 x 4 metatile of the set
  EXPECT_EQ(TestDocument().selectedMetatile4(), 1);
  EXPECT_EQ(TestDocument().history().count(), 1) << "picking is no edit";
}

}  // namespace
