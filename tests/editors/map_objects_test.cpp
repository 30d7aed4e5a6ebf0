// The map's Objects mode: a press places an object of the selected type on
// the grid the tool bar names (8 or 16 pixels, Shift off it), a press on one
// selects it and a drag moves it as one step, Delete removes it, a second
// press soon after asks for its fields.
#include <QAction>
#include <QComboBox>
#include <QSignalSpy>

#include "map_view_fixture.h"
#include "tools/object_tool.h"

namespace {

class MapObjectsTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    ScreenDocument& doc = TestDocument();
    ObjectType t;
    t.name = "Bat";
    doc.SetObjectType(0, t);
    doc.StartHistoryHere();
    Key(Qt::Key_O);
  }
  void Send(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers = {}) const {
    const QPointF pos = At(pixel);
    QMouseEvent event(type, pos, view()->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(view(), &event);
  }
  void Press(QPoint pixel, Qt::KeyboardModifiers modifiers = {}) const {
    Send(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton, modifiers);
    Send(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton, modifiers);
  }
  void SetSnap(int pixels) const {
    auto* snap = map->findChild<QComboBox*>(QStringLiteral("cboObjectSnap"));
    ASSERT_NE(snap, nullptr);
    snap->setCurrentIndex(snap->findData(pixels));
  }
  const std::vector<LevelObject>& Objects() const { return TestDocument().objects().objects; }
};

TEST_F(MapObjectsTest, ThePressPlacesOnTheChosenGrid) {
  struct Case {
    const char* what;
    int snap;
    QPoint at;
    bool shift;
    QPoint placed;
  } cases[] = {
      {"8 pixels", 8, {13, 21}, false, {8, 16}},
      {"16 pixels", 16, {13, 21}, false, {0, 16}},
      {"Shift: where the pointer is", 16, {13, 21}, true, {13, 21}},
      {"on the second screen, in the map's pixels", 16, {256 + 37, 100}, false, {288, 96}},
      {"8 pixels at a screen's last pixel", 8, {255, 239}, false, {248, 232}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDocument().Clear();
    TestDocument().ResizeMap(2, 1);
    ObjectType t;
    t.name = "Bat";
    TestDocument().SetObjectType(0, t);
    SetSnap(c.snap);
    Press(c.at, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(QPoint(Objects()[0].x, Objects()[0].y), c.placed);
    EXPECT_EQ(TestDocument().history().undoText(), "Place Object");
    EXPECT_TRUE(view()->selection().empty()) << "Shift places, it selects no cells";
  }
}

TEST_F(MapObjectsTest, TheGridIsRemembered) {
  SetSnap(16);
  Open();
  auto* snap = map->findChild<QComboBox*>(QStringLiteral("cboObjectSnap"));
  EXPECT_EQ(snap->currentData().toInt(), 16);
  EXPECT_TRUE(snap->isEnabled());
  Key(Qt::Key_T);
  EXPECT_FALSE(snap->isEnabled());
}

TEST_F(MapObjectsTest, ADragMovesTheObjectAsOneStepAcrossTheScreenBorder) {
  SetSnap(8);
  Press({240, 40});
  ASSERT_EQ(Objects().size(), 1u);
  const int steps = TestDocument().history().count();
  Send(QEvent::MouseButtonPress, {244, 44}, Qt::LeftButton, Qt::LeftButton);
  for (int x = 244; x <= 264; x += 5) Send(QEvent::MouseMove, {x, 44}, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, {264, 44}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Objects().size(), 1u) << "a press on an object places none";
  EXPECT_EQ(QPoint(Objects()[0].x, Objects()[0].y), QPoint(256, 40));
  EXPECT_EQ(TestDocument().history().count(), steps + 1);
  EXPECT_EQ(TestDocument().history().undoText(), "Move Object");
  TestDocument().Undo();
  EXPECT_EQ(QPoint(Objects()[0].x, Objects()[0].y), QPoint(240, 40));
}

TEST_F(MapObjectsTest, EscapePutsADraggedObjectBack) {
  Press({16, 16});
  const int steps = TestDocument().history().count();
  Send(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, {80, 80}, Qt::NoButton, Qt::LeftButton);
  Key(Qt::Key_Escape);
  Send(QEvent::MouseButtonRelease, {80, 80}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(QPoint(Objects()[0].x, Objects()[0].y), QPoint(16, 16));
  EXPECT_EQ(TestDocument().history().count(), steps);
}

TEST_F(MapObjectsTest, DeleteRemovesTheSelectedObjectNotTheCells) {
  Press({16, 16});
  Press({64, 64});
  ASSERT_EQ(Objects().size(), 2u);
  Press({18, 18});  // selects the first
  EXPECT_EQ(TestDocument().selectedObject(), 0);
  Key(Qt::Key_Delete);
  ASSERT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Objects()[0].x, 64);
  EXPECT_EQ(TestDocument().history().undoText(), "Delete Object");
}

TEST_F(MapObjectsTest, ASecondPressOnAnObjectAsksForItsFields) {
  Press({16, 16});
  QSignalSpy asked(&TestDocument(), &ScreenDocument::ObjectFieldsWanted);
  Press({20, 20});
  Press({20, 20});
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.at(0).at(0).toInt(), 0);
}

TEST_F(MapObjectsTest, WithoutTypesAPressSaysSoAndPlacesNothing) {
  TestDocument().RemoveObjectType(0);
  Press({16, 16});
  EXPECT_TRUE(Objects().empty());
}

TEST_F(MapObjectsTest, AnObjectPastARemovedColumnIsKeptUntouchedAndComesBackWithIt) {
  SetSnap(8);
  Press({16, 16});
  Press({300, 40});
  ASSERT_EQ(Objects().size(), 2u);
  TestDocument().setSelectedObject(1);
  auto* remove = map->findChild<QAction*>(QStringLiteral("cmdRemoveColumn"));
  ASSERT_NE(remove, nullptr);
  remove->trigger();
  QApplication::processEvents();
  ASSERT_EQ(TestDocument().scene().screenCount(), 1);
  ASSERT_EQ(Objects().size(), 2u) << "none dropped";
  EXPECT_EQ(QPoint(Objects()[1].x, Objects()[1].y), QPoint(296, 40));
  EXPECT_TRUE(ObjectRect(TestDocument(), 1).isEmpty()) << "no frame, no press takes it";
  EXPECT_EQ(ObjectAt(TestDocument(), 298, 42), -1);
  // It adds nothing to the map's picture.
  const QImage with = view()->grab().toImage();
  TestDocument().DeleteObject(1);
  QApplication::processEvents();
  EXPECT_EQ(view()->grab().toImage(), with);
  TestDocument().Undo();
  ASSERT_EQ(Objects().size(), 2u);

  // The one on the map still drags.
  Send(QEvent::MouseButtonPress, {18, 18}, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, {58, 18}, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, {58, 18}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(QPoint(Objects()[0].x, Objects()[0].y), QPoint(56, 16));
  TestDocument().Undo();
  TestDocument().Undo();  // the column back
  QApplication::processEvents();
  ASSERT_EQ(TestDocument().scene().screenCount(), 2);
  Press({298, 42});
  EXPECT_EQ(TestDocument().selectedObject(), 1) << "on the map again, a press takes it";
  EXPECT_EQ(Objects().size(), 2u);
}

}  // namespace
