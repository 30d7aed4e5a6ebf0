// The metatile brush in the map window (every corner area, across the
// borders between screens, a stroke as one step, the right press picking)
// and the Metatiles window: the grid, New, Delete, From Map with its two
// messages, a quadrant given the selected tile, the palette set, the flags
// and their names, each one step that undo takes back.
#include <QCheckBox>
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
#include "support/scripted_dialogs.h"
#include "support/metatile_make.h"

namespace {

std::vector<std::uint8_t> Everything() { return ScreenTableBytes(TestDocument().scene()); }

// Replaces the whole set and leaves the flags of a new MetatileSet. The change is itself a step of
// the history, so a test that counts steps must either restart the history afterwards or compare
// with a count taken later.
void UseSet(const std::vector<Metatile>& metatiles) {
  MetatileSet set;
  set.set = metatiles;
  TestDocument().SetMetatiles(set, QStringLiteral("Set Up"));
}

class MetatileMapTest : public ::testing::Test {
 protected:
  // The order matters: resizing the map and setting the metatiles both come before
  // StartHistoryHere, so each test starts counting steps from zero, and the window is built last,
  // on a document that is already complete.
  void SetUp() override {
    ResetSharedTables();
    TestDocument().ResizeMap(2, 2);
    // The arguments are the tiles top left, top right, bottom left and bottom right, then the
    // palette set. The four tiles differ from each other and from the empty map's 0, so a swapped
    // quadrant shows.
    UseSet({MakeMetatile(0x11, 0x12, 0x21, 0x22, 2), MakeMetatile(0x33, 0x34, 0x43, 0x44, 1)});
    TestDocument().setSelectedMetatile(0);
    TestDocument().StartHistoryHere();
    map = std::make_unique<frmMap>(TestDocument(), nullptr);
    ShowAndSettle(map.get());
  }
  void TearDown() override { map.reset(); }
  MapView* view() const { return map->view(); }
  // Gives the middle of a map pixel in view coordinates, so that rounding at its edges plays no
  // part. At zoom 3 map pixel 1 covers 3 up to 6, and the result is 4.5.
  QPointF At(double mx, double my) const { return {(mx + 0.5) * view()->zoom(), (my + 0.5) * view()->zoom()}; }
  // The release passes Qt::NoButton as the buttons held, because Qt leaves the released button out
  // of that state.
  void Click(QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(view(), QEvent::MouseButtonPress, pos, button, button);
    SendMouse(view(), QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
  }
  std::unique_ptr<frmMap> map;
};

// Map pixels: screen (x, y) starts at (1 + 257x, 1 + 241y); an area is 16 pixels a side.
TEST_F(MetatileMapTest, APressPaintsTheAreaUnderItWithFourCellsAndOneQuadrant) {
  struct Case {
    const char* name;
    int mx, my;  // the map pixel pressed
    int screen, ax, ay;
  };
  // Expected values follow from the screen's start. For screen 3 the start is (258, 242), so 250 /
  // 16 gives column 15 and 230 / 16 gives row 14. Map pixel 256 is offset 255 of screen 0, still
  // column 15, while 257 would already be the border.
  const Case cases[] = {
      {"top left of screen 0", 1, 1, 0, 0, 0},
      {"top right of screen 0, on its last pixel", 256, 16, 0, 15, 0},
      {"bottom left of screen 2", 1, 242 + 239, 2, 0, 14},
      {"bottom right of screen 3", 258 + 250, 242 + 230, 3, 15, 14},
      {"the first area past the border between columns", 258, 100, 1, 0, 6},
      {"the last area before the border between rows", 100, 240, 0, 6, 14},
  };
  // The argument is a zoom step; At() reads the resulting factor back from the view, so the cases
  // name the same map pixels at both steps.
  for (int zoom : {1, 3}) {
    view()->setZoomStep(zoom);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at zoom " + std::to_string(view()->zoom()));
      // Taken afresh for each case, since it is both the base for counting changed bytes and what
      // the undo below must bring back.
      const std::vector<std::uint8_t> before = Everything();
      Click(At(c.mx, c.my));
      EXPECT_TRUE(AreaOf(TestDocument().scene(), c.screen, c.ax, c.ay).looksLike(TestDocument().metatiles().set[0]));
      const std::vector<std::uint8_t> after = Everything();
      int changed = 0;
      // Counting works because metatile 0 has no zero tile and uses palette set 2: against an
      // empty map all four cells and the attribute byte get a new value. With palette set 0 the
      // attribute byte would stay the same and the count would be 4.
      for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
      EXPECT_EQ(changed, 5) << "four cells and one attribute byte";
      // Press and release together make a single step, and the release adds none of its own.
      EXPECT_EQ(TestDocument().history().count(), 1);
      EXPECT_EQ(TestDocument().history().undoText(), "Paint Metatiles");
      EXPECT_EQ(TestDocument().currentScreen(), c.screen);
      TestDocument().Undo();
      EXPECT_EQ(Everything(), before);
      // Restarts the history so that the next case can expect a count of 1 again.
      TestDocument().StartHistoryHere();
    }
  }
}

TEST_F(MetatileMapTest, ADragAcrossTheBorderPaintsAreaAfterAreaAsOneStep) {
  view()->setZoomStep(2);
  // Map pixel 201 is offset 200 of screen 0, so the stroke starts in area 12. Pixel 20 is offset
  // 19 down, which is row 1.
  SendMouse(view(), QEvent::MouseButtonPress, At(1 + 200, 20), Qt::LeftButton, Qt::LeftButton);
  // One move event jumps from area 12 of screen 0 to area 2 of screen 1 (40 / 16 = 2). The areas
  // between have no event of their own, so the stroke has to fill them in along its way.
  SendMouse(view(), QEvent::MouseMove, At(258 + 40, 20), Qt::NoButton, Qt::LeftButton);
  SendMouse(view(), QEvent::MouseButtonRelease, At(258 + 40, 20), Qt::LeftButton, Qt::NoButton);
  const Scene& scene = TestDocument().scene();
  const Metatile& m = TestDocument().metatiles().set[0];
  // Seven areas are expected, 12 to 15 on the left screen and 0 to 2 on the right one. The two
  // checks after the loops look at the neighbours on either end, which would be painted if the
  // stroke ran one area too far.
  for (int ax = 12; ax < 16; ++ax) EXPECT_TRUE(AreaOf(scene, 0, ax, 1).looksLike(m)) << ax;
  for (int ax = 0; ax < 3; ++ax) EXPECT_TRUE(AreaOf(scene, 1, ax, 1).looksLike(m)) << ax;
  EXPECT_FALSE(AreaOf(scene, 1, 3, 1).looksLike(m));
  EXPECT_FALSE(AreaOf(scene, 0, 11, 1).looksLike(m));
  EXPECT_EQ(TestDocument().history().count(), 1);
  TestDocument().Undo();
  // The whole map is compared, so an undo that took back only one of the two screens would fail
  // here.
  EXPECT_EQ(Everything(), std::vector<std::uint8_t>(4 * 1024, 0));
  // The map shows what was painted and what was undone.
  EXPECT_EQ(view()->picture().pixel(258, 17), view()->picture().pixel(2, 2));
}

TEST_F(MetatileMapTest, ARightPressPicksTheMetatileOfTheAreaWhenTheSetHasOne) {
  // Column 4 and row 6 count tiles, not areas: they are the top left cell of area (2, 3) on screen
  // 3. This call is the one step that the count further down expects.
  TestDocument().PaintMetatileOn(3, 4, 6, 1);
  // The offset (3, 15) inside the area lies in its bottom left tile. For the metatile brush any
  // point of the area would do, but the same point is used again below, where the quadrant decides
  // the result.
  Click(At(258 + 2 * 16 + 3, 242 + 3 * 16 + 15), Qt::RightButton);
  EXPECT_EQ(TestDocument().selectedMetatile(), 1);
  EXPECT_TRUE(TestDocument().metatileBrush());
  EXPECT_EQ(TestDocument().currentScreen(), 3);
  // The selection keeps its old value 1 when the area's tiles and palette match no metatile of the
  // set; it is not reset to 0 or to none.
  Click(At(5, 5), Qt::RightButton);  // an empty area: no metatile of the set
  EXPECT_EQ(TestDocument().selectedMetatile(), 1);
  EXPECT_EQ(TestDocument().history().count(), 1) << "picking is no edit";
  // With the tile brush a right press picks the tile, as before.
  TestDocument().setSelectedTile(0);
  // Offset 3 is in the left half and 15 in the lower half of the 16 pixel area, so the tile under
  // the pointer is the third of metatile 1, 0x43.
  Click(At(258 + 2 * 16 + 3, 242 + 3 * 16 + 15), Qt::RightButton);
  EXPECT_EQ(TestDocument().selectedTile(), 0x43);
  EXPECT_FALSE(TestDocument().metatileBrush());
}

class MetatilesWindowTest : public MetatilesWindowFixture {
 protected:
  QCheckBox* flag(int i) const { return find<QCheckBox>(QStringLiteral("chkFlag(%1)").arg(i)); }
  // On the box itself, where a user clicks, not the middle of the widget's cell of the layout.
  QPoint onBox(int i) const { return QPoint(6, flag(i)->height() / 2); }
  void clickFlag(int i) const { QTest::mouseClick(flag(i), Qt::LeftButton, {}, onBox(i)); }
  void doubleClickFlag(int i) const { QTest::mouseDClick(flag(i), Qt::LeftButton, {}, onBox(i)); }
};

TEST_F(MetatilesWindowTest, NewAndDeleteChangeTheSetAStepEach) {
  EXPECT_EQ(window->windowTitle(), "Metatiles");
  EXPECT_FALSE(find<QPushButton>("cmdDelete")->isEnabled()) << "nothing to delete";
  // With an empty set there is nothing to copy, so the new metatile is all zeros. The later press
  // on the same button takes the other path and copies the selected metatile.
  click("cmdNew");
  ASSERT_EQ(set().size(), 1);
  EXPECT_EQ(set().set[0], MakeMetatile(0, 0, 0, 0, 0)) << "four tile 0 in set 0";
  // The lambda runs at once and changes a copy of the current set, so that only entry 0 differs
  // from what the window made. The values 1 to 4 and palette 3 let the next New be told apart from
  // a blank one.
  TestDocument().SetMetatiles([] {
    MetatileSet s = TestDocument().metatiles();
    s.set[0] = MakeMetatile(1, 2, 3, 4, 3);
    return s;
  }(), "Set Up");
  click("cmdNew");
  ASSERT_EQ(set().size(), 2);
  EXPECT_EQ(set().set[1], MakeMetatile(1, 2, 3, 4, 3)) << "a copy of the selected one";
  EXPECT_EQ(TestDocument().selectedMetatile(), 1);
  EXPECT_EQ(TestDocument().history().undoText(), "New Metatile");
  TestDocument().setSelectedMetatile(0);
  click("cmdDelete");
  ASSERT_EQ(set().size(), 1);
  EXPECT_EQ(set().set[0], MakeMetatile(1, 2, 3, 4, 3)) << "the later one moved down";
  EXPECT_EQ(TestDocument().history().undoText(), "Delete Metatile");
  const int steps = TestDocument().history().count();
  // The four steps are New, the Set Up change above, the second New and Delete.
  EXPECT_EQ(steps, 4);
  TestDocument().Undo();
  EXPECT_EQ(set().size(), 2);
  // Undoing the deletion brings back the set's size and also refreshes the labels, which still
  // describe the selected metatile 0.
  EXPECT_EQ(find<QLabel>("lblNumber")->text(), "Metatile 00");
  EXPECT_EQ(find<QLabel>("lblTiles")->text(), "01 02\n03 04");
}

TEST_F(MetatilesWindowTest, AGridPressChoosesTheBrushAndTheQuadrantsTakeTheSelectedTile) {
  // Nine metatiles are needed because a grid row holds eight: index 8 is the first one on the
  // second row. Each has its own tile number, so a wrong index is visible in the set afterwards.
  UseSet({MakeMetatile(1, 1, 1, 1, 0), MakeMetatile(2, 2, 2, 2, 1), MakeMetatile(3, 3, 3, 3, 2), MakeMetatile(4, 4, 4, 4, 3), MakeMetatile(5, 5, 5, 5, 0),
          MakeMetatile(6, 6, 6, 6, 0), MakeMetatile(7, 7, 7, 7, 0), MakeMetatile(8, 8, 8, 8, 0), MakeMetatile(9, 9, 9, 9, 1)});
  // The signal is raised directly with view coordinates. Cells are 32 pixels a side, so (3, 37) is
  // column 0 of row 1, and 1 * 8 + 0 = 8.
  emit window->grid()->MouseDown(kLeftButton, 0, 3, 32 + 5);  // second row, first column
  EXPECT_EQ(TestDocument().selectedMetatile(), 8);
  EXPECT_TRUE(TestDocument().metatileBrush());
  EXPECT_EQ(window->grid()->frame(), QRect(0, 32, 32, 32));
  emit window->grid()->MouseDown(kLeftButton, 0, 32 * 3 + 1, 1);
  EXPECT_EQ(TestDocument().selectedMetatile(), 3);
  // Column 2 of row 3 would be index 26, but the set ends at 8. Such a press is ignored and the
  // selection stays at 3.
  emit window->grid()->MouseDown(kLeftButton, 0, 32 * 2, 32 * 3);  // past the set's end
  EXPECT_EQ(TestDocument().selectedMetatile(), 3);
  EXPECT_TRUE(find<QRadioButton>("optPalette(3)")->isChecked());

  TestDocument().setSelectedTile(0xAB);
  TestDocument().setSelectedMetatile(3);
  // UseSet has already added to the history, so the steps below are counted from here.
  const int steps = TestDocument().history().count();
  struct Case {
    double x, y;
    int quadrant;
  };
  // The large view is 64 pixels a side with 32 for each quadrant. The point (40, 2) is right and
  // upper, so 0 * 2 + 1 = 1, and (1, 33) is left and lower, so 1 * 2 + 0 = 2.
  for (const Case& c : {Case{5, 5, 0}, Case{40, 2, 1}, Case{1, 33, 2}, Case{63, 63, 3}}) {
    // A different tile for each quadrant, 0xA0 to 0xA3, so that a press which wrote to the wrong
    // place, or to more than one, shows in the array compared after the loop.
    TestDocument().setSelectedTile(0xA0 + c.quadrant);
    TestDocument().setSelectedMetatile(3);
    emit window->selectedView()->MouseDown(kLeftButton, 0, c.x, c.y);
    EXPECT_EQ(set().set[3].tiles[static_cast<std::size_t>(c.quadrant)], 0xA0 + c.quadrant) << c.quadrant;
  }
  EXPECT_EQ(set().set[3].tiles, (std::array<std::uint8_t, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(TestDocument().history().count(), steps + 4);
  EXPECT_EQ(find<QLabel>("lblTiles")->text(), "A0 A1\nA2 A3");
  TestDocument().Undo();
  // Only the last of the four presses is taken back, so quadrant 3 returns to tile 4 from UseSet
  // while the other three keep their new tiles.
  EXPECT_EQ(set().set[3].tiles[3], 4);
  EXPECT_EQ(find<QLabel>("lblTiles")->text(), "A0 A1\nA2 04") << "the window follows undo";
}

TEST_F(MetatilesWindowTest, PaletteSetAndFlagsAreStepsAndAFlagIsRenamedForTheScene) {
  // The second metatile is the one edited; the first is there to show that palette and flags
  // change only the selected one.
  UseSet({MakeMetatile(1, 1, 1, 1, 0), MakeMetatile(2, 2, 2, 2, 0)});
  TestDocument().setSelectedMetatile(1);
  QTest::mouseClick(find<QRadioButton>("optPalette(2)"), Qt::LeftButton);
  EXPECT_EQ(set().set[1].palette, 2);
  EXPECT_EQ(TestDocument().history().undoText(), "Set Metatile Palette");
  clickFlag(5);
  clickFlag(0);
  // Flag i is bit i of the properties: flag 5 gives 0x20 and flag 0 gives 0x01, together 0x21.
  EXPECT_EQ(set().set[1].properties, 0x21);
  EXPECT_EQ(set().set[0].properties, 0);
  EXPECT_EQ(TestDocument().history().undoText(), "Set Metatile Flag");
  TestDocument().Undo();
  EXPECT_EQ(set().set[1].properties, 0x20);
  EXPECT_FALSE(flag(0)->isChecked());
  EXPECT_TRUE(flag(5)->isChecked());

  // The position in the history is taken, not the number of steps, because the undo just above has
  // moved back by one step.
  const int steps = TestDocument().history().index();
  // One answer is queued, for the first rename. The double click on flag 1 finds the queue empty,
  // which counts as a cancelled input box and leaves the name alone.
  dialogs.inputAnswers.push_back(QStringLiteral("Solid"));
  clickFlag(0);  // a double click is a click, then the double click
  doubleClickFlag(0);
  // Names belong to the set and not to a metatile, so the new name holds for flag 0 of both.
  EXPECT_EQ(set().flags[0], "Solid");
  EXPECT_EQ(flag(0)->text(), "Solid");
  EXPECT_EQ(set().set[1].properties, 0x20) << "a double click renames, and toggles nothing";
  EXPECT_EQ(TestDocument().history().undoText(), "Rename Flag");
  // The first click toggles flag 0, but the double click must not leave that toggle behind: flag 0
  // is off again and the position is just one further, for the rename.
  EXPECT_EQ(TestDocument().history().index(), steps + 1);
  doubleClickFlag(1);  // cancelled
  EXPECT_EQ(set().flags[1], "Flag 1");
  TestDocument().Undo();
  EXPECT_EQ(flag(0)->text(), "Flag 0");
}

TEST_F(MetatilesWindowTest, TheGridShowsEachMetatileInItsOwnSetAndFollowsItsTiles) {
  // Gives the palette entries different colours; without it the sets could look alike and a
  // metatile drawn in the wrong set would pass.
  FillDistinctPalette();
  UseSet({MakeMetatile(1, 0, 0, 0, 2), MakeMetatile(0, 0, 0, 0, 0)});
  const auto colours = [](int set) { return SetColours(Palette(), set, TestDocument().look()); };
  // Held by reference, so that the checks after each edit read what the window has redrawn
  // meanwhile.
  const Canvas& grid = window->grid()->canvas();
  EXPECT_EQ(grid.GetPixel(0, 0), colours(2)[0]);
  EXPECT_EQ(grid.GetPixel(32, 0), colours(0)[0]);
  // Sets pixel (0, 0) of tile 1 to value 3. Only the top left quadrant of metatile 0 uses that
  // tile, and the grid must redraw although the set itself has not changed.
  TestDocument().SetPixel(1, 0, 0, 3);
  EXPECT_EQ(grid.GetPixel(0, 0), colours(2)[3]) << "the drawn pixel at twice its size";
  EXPECT_EQ(grid.GetPixel(1, 1), colours(2)[3]);
  // At double size tile pixel 0 covers grid pixels 0 and 1, so 2 is already the next, still unset
  // pixel.
  EXPECT_EQ(grid.GetPixel(2, 0), colours(2)[0]);
  EXPECT_EQ(grid.GetPixel(64, 0), grid.BackColor()) << "no third metatile";
  const Canvas& large = window->selectedView()->canvas();
  EXPECT_EQ(large.GetPixel(3, 3), colours(2)[3]) << "the selected one at four times its size";
  // At four times the size tile pixel 0 covers 0 to 3, so 4 is the first position of the next one.
  EXPECT_EQ(large.GetPixel(4, 0), colours(2)[0]);

  window->hide();
  // Changed while the window is hidden. Tile pixel (1, 0) lies at grid position 2, which must show
  // the new value after show() without a further edit.
  TestDocument().SetPixel(1, 1, 0, 2);
  window->show();
  EXPECT_EQ(grid.GetPixel(2, 0), colours(2)[2]) << "drawn once it shows again";
}

TEST_F(MetatilesWindowTest, FromMapReportsWhatItMadeOrRefusesAMapOfTooManyAreas) {
  TestDocument().ResizeMap(2, 2);
  TestDocument().PaintMetatileOn(0, 0, 0, 0);  // no set yet: nothing
  // The four tiles 1 to 4 fill columns 4 and 5 of rows 6 and 7, exactly one area. Starting at an
  // odd column or row would spread them over several areas and give more than two metatiles.
  for (int i = 0; i < 4; ++i) TestDocument().PlaceTileOn(3, 4 + i % 2, 6 + i / 2, static_cast<std::uint8_t>(i + 1));
  click("cmdFromMap");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // A screen has 16 x 15 = 240 areas, so the four screens give 960. They hold just two patterns,
  // the empty area and the one placed above.
  EXPECT_EQ(dialogs.messages[0], (RecordedMessage{"Made 2 metatiles from 960 areas.", kStyleNoIcon, QLatin1String(kProgramTitle)}));
  EXPECT_EQ(set().set, (std::vector<Metatile>{MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(1, 2, 3, 4, 0)}));
  EXPECT_EQ(TestDocument().history().undoText(), "Metatiles from Map");

  // 301 different areas: the two there are, and 299 more with top-left tiles
  // 1-255 and then 44 with another top right.
  TestDocument().BeginGesture("Set Up");
  for (int i = 0; i < 299; ++i) {
    const int area = i + 1;
    // Area numbers run on from screen 0 to screen 1, and area 0 stays empty so that the blank
    // pattern is still counted. For i = 255 the area is 256: screen 1, area 16 of it, thus column
    // 0 and tile row 2. It gets tile 1 again, and top right tile 1 sets it apart from i = 0.
    TestDocument().PlaceTileOn(area / 240, 2 * (area % 240 % 16), 2 * (area % 240 / 16), static_cast<std::uint8_t>(i % 255 + 1));
    TestDocument().PlaceTileOn(area / 240, 2 * (area % 240 % 16) + 1, 2 * (area % 240 / 16), static_cast<std::uint8_t>(i / 255));
  }
  TestDocument().EndGesture();
  // Both are taken after the gesture: a refusal must leave the set of two metatiles as it was and
  // add no step.
  const MetatileSet before = set();
  const int steps = TestDocument().history().count();
  click("cmdFromMap");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1], (RecordedMessage{"The map has 301 different areas; a set holds at most 256.", 48,
                                                  QLatin1String(kProgramTitle)}));
  EXPECT_EQ(set(), before);
  EXPECT_EQ(TestDocument().history().count(), steps);
}

}  // namespace
