// The Map window's Properties mode (K): the Pencil sets the chosen property
// bit of each area's metatile with the left button and clears it with the
// right, an area that is no metatile becoming one in the same step, a drag
// one step; the property box follows the flags' names.
#include <QComboBox>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "editors/frm_map.h"
#include "editors/map_workspace.h"
#include "support/metatile_make.h"

namespace {

class MapPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().remove(QStringLiteral("map"));
    ResetSharedTables();
    TestDocument().ResizeMap(2, 1);
    MetatileSet set;
    set.set = {MakeMetatile(0, 0, 0, 0, 0)};
    set.flags[2] = "Solid";
    TestDocument().SetMetatiles(set, QStringLiteral("Set Up"));
    TestDocument().PlaceTileOn(1, 2, 2, 9);  // screen 1, area (1, 1): no metatile of the set
    TestDocument().StartHistoryHere();
    map = std::make_unique<frmMap>(TestDocument(), nullptr);
    ShowAndSettle(map.get());
  }
  void TearDown() override {
    map.reset();
    QSettings().remove(QStringLiteral("map"));
  }
  MapView* view() const { return map->view(); }
  // Scene pixel (x, y), screen 1 starting at x = 256.
  QPointF At(QPoint pixel) const {
    const double mx = 1 + (pixel.x() / 256) * 257 + pixel.x() % 256 + 0.5;
    return {mx * view()->zoom(), (1 + pixel.y() + 0.5) * view()->zoom()};
  }
  void Gesture(const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton) const {
    SendMouse(view(), QEvent::MouseButtonPress, At(path.front()), button, button);
    for (std::size_t i = 1; i < path.size(); ++i) SendMouse(view(), QEvent::MouseMove, At(path[i]), Qt::NoButton, button);
    SendMouse(view(), QEvent::MouseButtonRelease, At(path.back()), button, Qt::NoButton);
  }
  const MetatileSet& set() const { return TestDocument().metatiles(); }
  std::unique_ptr<frmMap> map;
};

TEST_F(MapPropertiesTest, ThePencilSetsAndClearsTheChosenBitMakingMetatilesAsItGoes) {
  QTest::keyClick(view(), Qt::Key_K);
  ASSERT_EQ(map->workspace().mode(), MapMode::Properties);
  EXPECT_EQ(map->workspace().tool(), MapTool::Pencil);
  auto* box = map->findChild<QComboBox*>(QStringLiteral("cboProperty"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->itemText(2), "Solid");
  box->setCurrentIndex(2);
  EXPECT_EQ(TestDocument().selectedProperty(), 2);

  // A drag over blank areas of screen 0 into the area of tile 9 on screen 1.
  Gesture({{200, 20}, {256 + 20, 20}});
  ASSERT_EQ(set().size(), 2);
  EXPECT_EQ(set().set[0].properties, 0x04);
  EXPECT_EQ(set().set[1], MakeMetatile(9, 0, 0, 0, 0, 0x04)) << "the area made a metatile, the bit set";
  EXPECT_EQ(TestDocument().history().count(), 1);
  EXPECT_EQ(TestDocument().history().undoText(), "Paint Properties");

  Gesture({{256 + 20, 20}}, Qt::RightButton);
  EXPECT_EQ(set().set[1].properties, 0x00);
  EXPECT_EQ(set().set[0].properties, 0x04);
  EXPECT_EQ(TestDocument().history().count(), 2);
  Gesture({{256 + 20, 20}}, Qt::RightButton);
  EXPECT_EQ(TestDocument().history().count(), 2) << "a bit already clear is no change";

  TestDocument().Undo();
  TestDocument().Undo();
  EXPECT_EQ(set().size(), 1);
  EXPECT_EQ(set().set[0].properties, 0x00);
  EXPECT_EQ(TestDocument().scene().screens[1].names.getByte(2 * 32 + 2), 9) << "no table changed";
  TestDocument().Redo();
  ASSERT_EQ(set().size(), 2);
  EXPECT_EQ(set().set[0].properties, 0x04);
  EXPECT_EQ(set().set[1], MakeMetatile(9, 0, 0, 0, 0, 0x04));
  TestDocument().Redo();
  EXPECT_EQ(set().set[1].properties, 0x00);
  TestDocument().Undo();
  TestDocument().Undo();

  // Outside the Properties mode the right press picks again and the box rests.
  QTest::keyClick(view(), Qt::Key_T);
  EXPECT_FALSE(box->isEnabled());
  TestDocument().setSelectedTile(0);
  Gesture({{256 + 16, 16}}, Qt::RightButton);
  EXPECT_EQ(TestDocument().selectedTile(), 9);
  EXPECT_EQ(set().size(), 1);
}

TEST_F(MapPropertiesTest, AFullSetTakesNoNewMetatileAndTheBoxFollowsRenamedFlags) {
  MetatileSet full = set();
  for (int i = 1; i < kMaxMetatiles; ++i) full.set.push_back(MakeMetatile(static_cast<std::uint8_t>(i), 1, 1, 1, 1));
  full.flags[0] = "Water";
  TestDocument().SetMetatiles(full, QStringLiteral("Fill"));
  auto* box = map->findChild<QComboBox*>(QStringLiteral("cboProperty"));
  EXPECT_EQ(box->itemText(0), "Water");
  EXPECT_FALSE(TestDocument().PaintPropertyOn(1, 2, 2, 0, true));
  EXPECT_EQ(set().size(), kMaxMetatiles);
  const std::size_t held = TestDocument().history().bytes();
  EXPECT_TRUE(TestDocument().PaintPropertyOn(0, 0, 0, 0, true));
  EXPECT_EQ(set().set[0].properties, 0x01);
  // The step holds the one byte it changed, not the 256 metatiles twice.
  EXPECT_LT(TestDocument().history().bytes() - held, 256u);
  TestDocument().Undo();
  EXPECT_EQ(set(), full);
  TestDocument().Redo();
  EXPECT_EQ(set().set[0].properties, 0x01);
}

}  // namespace
