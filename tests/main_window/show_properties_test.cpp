// View > Show Properties: remembered, the marks drawn over the screen view
// and the map and gone again when it is off, following a property painted
// and a cell placed; the Metatiles window's flags show the colours.
#include <QCheckBox>
#include <QSettings>
#include <gtest/gtest.h>

#include "display/colour_qt.h"
#include "editors/frm_map.h"
#include "editors/frm_metatiles.h"
#include "main_window_fixture.h"
#include "render/property_marks.h"
#include "support/metatile_make.h"

namespace {

class ShowPropertiesTest : public MainWindowTest {
 protected:
  void TearDown() override {
    QSettings().remove(QStringLiteral("showProperties"));
    MainWindowTest::TearDown();
  }
};

TEST_F(ShowPropertiesTest, MarksShowOverTheScreenAndTheMapAndFollowEdits) {
  MetatileSet set;
  set.set = {MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(3, 3, 3, 3, 0, 0x10)};
  set.flags[4] = "Ladder";
  TestDocument().SetMetatiles(set, QStringLiteral("Set Up"));
  TestDocument().PaintMetatileOn(0, 2, 0, 1);  // area (1, 0)
  action(QStringLiteral("menuViewMap"))->trigger();
  frmMap* map = window->findChild<frmMap*>();
  ASSERT_NE(map, nullptr);
  const auto mapPixel = [&](int x, int y) {
    QApplication::processEvents();
    return QColor(map->view()->grab().toImage().pixel(static_cast<int>((1 + x) * map->view()->zoom()),
                                                      static_cast<int>((1 + y) * map->view()->zoom())));
  };
  Canvas& screen = canvas("picNameTable");
  const Colour before = screen.GetPixel(16, 0);
  const QColor mapBefore = mapPixel(16, 0);

  action(QStringLiteral("menuViewShowProperties"))->trigger();
  EXPECT_TRUE(QSettings().value(QStringLiteral("showProperties")).toBool());
  EXPECT_TRUE(TestDocument().showProperties());
  EXPECT_EQ(screen.GetPixel(16, 0), PropertyColour(4));
  EXPECT_EQ(screen.GetPixel(0, 0), before) << "area (0, 0) has no properties";
  EXPECT_EQ(mapPixel(16, 0), ToQColor(PropertyColour(4)));

  // A property painted on another area, and a cell that makes area (1, 0) no metatile.
  TestDocument().PaintPropertyOn(0, 0, 0, 4, true);
  EXPECT_EQ(screen.GetPixel(0, 0), PropertyColour(4));
  TestDocument().PlaceTileOn(0, 3, 1, 7);
  EXPECT_NE(screen.GetPixel(16, 0), PropertyColour(4));
  EXPECT_NE(mapPixel(16, 0), ToQColor(PropertyColour(4)));
  TestDocument().Undo();
  EXPECT_EQ(screen.GetPixel(16, 0), PropertyColour(4));

  // The Metatiles window's legend: a named flag's box shows its colour.
  frmMetatiles metatiles(TestDocument(), nullptr);
  metatiles.show();
  QCheckBox* ladder = metatiles.findChild<QCheckBox*>(QStringLiteral("chkFlag(4)"));
  ASSERT_NE(ladder, nullptr);
  EXPECT_FALSE(ladder->icon().isNull());
  EXPECT_EQ(ladder->icon().pixmap(10, 10).toImage().pixelColor(5, 5), ToQColor(PropertyColour(4)));

  action(QStringLiteral("menuViewShowProperties"))->trigger();
  EXPECT_FALSE(QSettings().value(QStringLiteral("showProperties")).toBool());
  EXPECT_EQ(screen.GetPixel(16, 0), before);
  EXPECT_EQ(mapPixel(16, 0), mapBefore);
  EXPECT_TRUE(ladder->icon().isNull());
}

// While the marks show, an edit redraws only the areas it touches, and what
// the screen view then shows is what a whole redraw of it shows.
TEST_F(ShowPropertiesTest, AnEditsRedrawOfItsAreasMatchesAWholeRedraw) {
  UseDistinctPalette();
  SetNameBytes([](int i) { return (i * 5 + i / 32) % 7; });
  // Areas (0, 0) and (5, 3) alike: one metatile when a property is painted on either.
  for (int cell : {0, 1, 32, 33}) {
    TestDocument().PlaceTileOn(0, cell % 32, cell / 32, 9);
    TestDocument().PlaceTileOn(0, 10 + cell % 32, 6 + cell / 32, 9);
  }
  action(QStringLiteral("menuViewShowProperties"))->trigger();
  Canvas& screen = canvas("picNameTable");
  const auto wholeRedraw = [&] {
    action(QStringLiteral("menuViewShowProperties"))->trigger();
    action(QStringLiteral("menuViewShowProperties"))->trigger();
    return screen.pixels();
  };
  const struct {
    const char* what;
    void (*edit)(ScreenDocument&);
    int cells;  // redrawn, each refreshed on its own: a whole redraw is one refresh
  } cases[] = {
      {"a property painted on one of two alike areas", [](ScreenDocument& d) { d.PaintPropertyOn(0, 0, 0, 0, true); }, 8},
      {"another bit of the same metatile", [](ScreenDocument& d) { d.PaintPropertyOn(0, 10, 6, 5, true); }, 8},
      {"a tile placed in a marked area", [](ScreenDocument& d) { d.PlaceTileOn(0, 11, 7, 2); }, 4},
      {"a marked area's set changed", [](ScreenDocument& d) { d.SetAttributeByteOn(0, 0, 0x02); }, 4},
      {"its undo, which names the attribute byte's cells", [](ScreenDocument& d) { d.Undo(); }, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Colour> before = screen.pixels();
    resetRefreshes();
    c.edit(TestDocument());
    const std::vector<Colour> shown = screen.pixels();
    EXPECT_NE(shown, before);
    EXPECT_EQ(screen.refreshCount(), c.cells);
    EXPECT_EQ(shown, wholeRedraw());
  }
}

}  // namespace
