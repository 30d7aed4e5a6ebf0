// The Map window's modes and tools: what each tool does in each mode, byte
// for byte, as one undo step; the keys that choose them; and that the
// choice of each is remembered.
#include <QAction>
#include <QSettings>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "editor_test_support.h"
#include "editors/frm_map.h"
#include "editors/map_workspace.h"

namespace {

void ForgetChoices() {
  QSettings settings;
  settings.remove(QStringLiteral("map"));
}

class MapWorkspaceTest : public ::testing::Test {
 protected:
  // Two screens side by side: screen 0 all tile 0, screen 1 all tile 7, zero
  // patterns and attributes. Brush tile 5, palette set 2, colour 3.
  void SetUp() override {
    ForgetChoices();
    ResetSharedTables();
    ScreenDocument& doc = TestDocument();
    doc.ResizeMap(2, 1);
    doc.setCurrentScreen(1);
    SetNameBytes([](int) { return 7; });
    doc.setCurrentScreen(0);
    doc.setSelectedTile(5);
    doc.setPaletteSet(2);
    doc.setSelectedColour(3);
    Open();
  }
  void TearDown() override {
    map.reset();
    ForgetChoices();
  }
  void Open() {
    map = std::make_unique<frmMap>(TestDocument(), nullptr);
    ShowAndSettle(map.get());
  }
  MapView* view() const { return map->view(); }
  MapWorkspace& workspace() const { return map->workspace(); }

  // Scene pixel (x, y) of the map in the view, screen 1 starting at x = 256.
  QPointF At(QPoint pixel) const {
    const double mx = 1 + (pixel.x() / 256) * 257 + pixel.x() % 256 + 0.5;
    return {mx * view()->zoom(), (1 + pixel.y() + 0.5) * view()->zoom()};
  }
  void Mouse(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers) const {
    const QPointF pos = At(pixel);
    QMouseEvent event(type, pos, view()->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(view(), &event);
  }
  void Gesture(const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) const {
    Mouse(QEvent::MouseButtonPress, path.front(), button, button, modifiers);
    for (std::size_t i = 1; i < path.size(); ++i) Mouse(QEvent::MouseMove, path[i], Qt::NoButton, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, modifiers);
  }
  void Key(QKeyCombination key) const {
    QTest::keyClick(view(), key.key(), key.keyboardModifiers());
    QApplication::processEvents();
  }

  std::unique_ptr<frmMap> map;
};

// The CHR bytes of pixel (x, y) of a tile ORed with colour c.
void Draw(MapBytes& b, int tile, int x, int y, int c) {
  if (c & 1) b.chr[static_cast<std::size_t>(tile * 16 + y)] |= static_cast<std::uint8_t>(0x80 >> x);
  if (c & 2) b.chr[static_cast<std::size_t>(tile * 16 + 8 + y)] |= static_cast<std::uint8_t>(0x80 >> x);
}

struct EditCase {
  const char* name;
  MapMode mode;
  MapTool tool;
  std::vector<QPoint> path;  // scene pixels
  Qt::KeyboardModifiers modifiers;
  const char* step;  // the undo step's name; null: not looked at
  std::function<void(MapBytes&)> change;
};

TEST_F(MapWorkspaceTest, EachToolChangesItsBytesAsOneStep) {
  const EditCase cases[] = {
      {"tiles pencil drag paints cells", MapMode::Tiles, MapTool::Pencil, {{3, 3}, {20, 3}}, {}, "Paint Tiles",
       [](MapBytes& b) { b.names[0][0] = b.names[0][1] = b.names[0][2] = 5; }},
      {"tiles fill fills the region", MapMode::Tiles, MapTool::Fill, {{3, 3}}, {}, nullptr,
       [](MapBytes& b) { b.names[0].fill(5); }},
      {"pixels pencil press", MapMode::Pixels, MapTool::Pencil, {{1, 2}}, {}, "Draw Pixels",
       [](MapBytes& b) { Draw(b, 0, 1, 2, 3); }},
      {"pixels pencil drag misses no pixel", MapMode::Pixels, MapTool::Pencil, {{0, 9}, {5, 9}}, {}, "Draw Pixels",
       [](MapBytes& b) {
         for (int x = 0; x <= 5; ++x) Draw(b, 0, x, 1, 3);
       }},
      {"pixels pencil draws into the tile of the cell, here on screen 1", MapMode::Pixels, MapTool::Pencil,
       {{256 + 10, 17}}, {}, "Draw Pixels", [](MapBytes& b) { Draw(b, 7, 2, 1, 3); }},
      {"pixels pencil stroke across two tiles", MapMode::Pixels, MapTool::Pencil, {{6, 0}, {9, 0}}, {},
       "Draw Pixels",
       [](MapBytes& b) {
         Draw(b, 0, 6, 0, 3);
         Draw(b, 0, 7, 0, 3);
         Draw(b, 0, 0, 0, 3);
         Draw(b, 0, 1, 0, 3);
       }},
      {"attributes pencil sets one area", MapMode::Attributes, MapTool::Pencil, {{20, 4}}, {}, "Paint Attributes",
       [](MapBytes& b) { b.attributes[0][0] = 2 << 2; }},
      {"attributes pencil drag across", MapMode::Attributes, MapTool::Pencil, {{0, 0}, {40, 0}}, {},
       "Paint Attributes",
       [](MapBytes& b) {
         b.attributes[0][0] = 2 | 2 << 2;
         b.attributes[0][1] = 2;
       }},
      {"attributes pencil drag down", MapMode::Attributes, MapTool::Pencil, {{0, 0}, {0, 40}}, {},
       "Paint Attributes",
       [](MapBytes& b) {
         b.attributes[0][0] = 2 | 2 << 4;
         b.attributes[0][8] = 2;
       }},
      {"attributes pencil into the next screen", MapMode::Attributes, MapTool::Pencil, {{250, 230}, {262, 230}},
       {}, "Paint Attributes",
       [](MapBytes& b) {
         b.attributes[0][63] = 2 << 2;
         b.attributes[1][56] = 2;
       }},
      {"ctrl press fills tiles in pixels mode", MapMode::Pixels, MapTool::Pencil, {{3, 3}},
       Qt::ControlModifier, nullptr, [](MapBytes& b) { b.names[0].fill(5); }},
      {"ctrl press fills tiles in attributes mode", MapMode::Attributes, MapTool::Pencil, {{3, 3}},
       Qt::ControlModifier, nullptr, [](MapBytes& b) { b.names[0].fill(5); }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    workspace().setMode(c.mode);
    ASSERT_TRUE(workspace().setTool(c.tool));
    const MapBytes before = BytesNow();
    const int steps = TestDocument().history().index();
    MapBytes after = before;
    c.change(after);
    Gesture(c.path, Qt::LeftButton, c.modifiers);
    EXPECT_TRUE(BytesNow() == after);
    EXPECT_EQ(TestDocument().history().index(), steps + 1);
    if (c.step) {
      EXPECT_EQ(TestDocument().history().undoText(), QString::fromLatin1(c.step));
    }
    TestDocument().Undo();
    EXPECT_TRUE(BytesNow() == before);
    TestDocument().Redo();
    EXPECT_TRUE(BytesNow() == after);
    TestDocument().Undo();
  }
}

// Presses that change no bytes: picking, selecting, and the right press.
TEST_F(MapWorkspaceTest, PickAndSelectChangeNothing) {
  struct Case {
    const char* name;
    MapMode mode;
    MapTool tool;
    std::vector<QPoint> path;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    MapRect selection;
    int tile;  // the brush after
  } cases[] = {
      {"pick takes the tile", MapMode::Tiles, MapTool::Pick, {{300, 5}}, Qt::LeftButton, {}, {}, 7},
      {"right press picks in pixels mode", MapMode::Pixels, MapTool::Pencil, {{300, 5}}, Qt::RightButton, {}, {}, 7},
      {"right press picks in attributes mode", MapMode::Attributes, MapTool::Pencil, {{300, 5}}, Qt::RightButton,
       {}, {}, 7},
      {"select in tiles mode", MapMode::Tiles, MapTool::Select, {{0, 0}, {20, 20}}, Qt::LeftButton, {}, {0, 0, 3, 3},
       5},
      {"select in pixels mode", MapMode::Pixels, MapTool::Select, {{0, 0}, {20, 20}}, Qt::LeftButton, {}, {0, 0, 3, 3},
       5},
      {"shift drag selects in attributes mode", MapMode::Attributes, MapTool::Pencil, {{0, 0}, {20, 20}},
       Qt::LeftButton, Qt::ShiftModifier, {0, 0, 3, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDocument().setSelectedTile(5);
    view()->Select({});
    workspace().setMode(c.mode);
    ASSERT_TRUE(workspace().setTool(c.tool));
    const MapBytes before = BytesNow();
    const int steps = TestDocument().history().index();
    Gesture(c.path, c.button, c.modifiers);
    EXPECT_TRUE(BytesNow() == before);
    EXPECT_EQ(TestDocument().history().index(), steps);
    EXPECT_EQ(view()->selection(), c.selection);
    EXPECT_EQ(TestDocument().selectedTile(), c.tile);
  }
}

TEST_F(MapWorkspaceTest, KeysChooseModeToolColourAndSet) {
  struct ModeKey {
    Qt::Key key;
    MapMode mode;
  } modes[] = {{Qt::Key_P, MapMode::Pixels}, {Qt::Key_A, MapMode::Attributes}, {Qt::Key_T, MapMode::Tiles}};
  for (const ModeKey& k : modes) {
    Key(QKeyCombination(k.key));
    EXPECT_EQ(workspace().mode(), k.mode) << QKeySequence(k.key).toString().toStdString();
  }
  struct ToolKey {
    QKeyCombination key;
    MapTool tool;
  } tools[] = {{QKeyCombination(Qt::Key_G), MapTool::Fill},
               {QKeyCombination(Qt::Key_I), MapTool::Pick},
               {QKeyCombination(Qt::Key_S), MapTool::Select},
               {QKeyCombination(Qt::Key_B), MapTool::Pencil}};
  for (const ToolKey& k : tools) {
    Key(k.key);
    EXPECT_EQ(workspace().tool(), k.tool) << QKeySequence(k.key).toString().toStdString();
    EXPECT_TRUE(map->findChild<QAction*>(QStringLiteral("cmdTool%1").arg(
                                            k.tool == MapTool::Fill     ? "Fill"
                                            : k.tool == MapTool::Pick   ? "Pick"
                                            : k.tool == MapTool::Select ? "Select"
                                                                        : "Pencil"))
                    ->isChecked());
  }
  // The shapes' keys, in every mode.
  for (Qt::Key mode : {Qt::Key_T, Qt::Key_P, Qt::Key_A}) {
    Key(QKeyCombination(mode));
    struct ShapeKey {
      QKeyCombination key;
      MapTool tool;
      const char* action;
    } shapes[] = {{QKeyCombination(Qt::Key_L), MapTool::Line, "cmdToolLine"},
                  {QKeyCombination(Qt::Key_R), MapTool::Rectangle, "cmdToolRectangle"},
                  {QKeyCombination(Qt::SHIFT, Qt::Key_R), MapTool::FilledRectangle, "cmdToolFilledRectangle"},
                  {QKeyCombination(Qt::Key_G), MapTool::Fill, "cmdToolFill"},
                  {QKeyCombination(Qt::Key_I), MapTool::Pick, "cmdToolPick"}};
    for (const ShapeKey& k : shapes) {
      Key(k.key);
      EXPECT_EQ(workspace().tool(), k.tool) << QKeySequence(k.key).toString().toStdString();
      EXPECT_TRUE(map->findChild<QAction*>(QLatin1String(k.action))->isChecked()) << k.action;
    }
    Key(QKeyCombination(Qt::Key_B));
  }
  Key(QKeyCombination(Qt::Key_T));

  for (int c = 0; c < 4; ++c) {
    Key(QKeyCombination(static_cast<Qt::Key>(Qt::Key_1 + c)));
    EXPECT_EQ(TestDocument().selectedColour(), c);
  }
  TestDocument().setPaletteSet(3);
  Key(QKeyCombination(Qt::Key_BracketRight));
  EXPECT_EQ(TestDocument().paletteSet(), 0);
  Key(QKeyCombination(Qt::Key_BracketLeft));
  EXPECT_EQ(TestDocument().paletteSet(), 3);
  Key(QKeyCombination(Qt::Key_BracketLeft));
  EXPECT_EQ(TestDocument().paletteSet(), 2);
}

// A key during a drag changes neither mode nor tool: the stroke ends as it
// began, one step.
TEST_F(MapWorkspaceTest, ADragFinishesWithItsOwnTool) {
  workspace().setMode(MapMode::Pixels);
  const int steps = TestDocument().history().index();
  Mouse(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton, {});
  Key(QKeyCombination(Qt::Key_T));
  Key(QKeyCombination(Qt::Key_S));
  Mouse(QEvent::MouseMove, {2, 0}, Qt::NoButton, Qt::LeftButton, {});
  Mouse(QEvent::MouseButtonRelease, {2, 0}, Qt::LeftButton, Qt::NoButton, {});
  EXPECT_EQ(workspace().mode(), MapMode::Pixels);
  EXPECT_EQ(workspace().tool(), MapTool::Pencil);
  EXPECT_EQ(TestDocument().history().index(), steps + 1);
  EXPECT_EQ(TestDocument().history().undoText(), QStringLiteral("Draw Pixels"));
  EXPECT_EQ(TestDocument().scene().patterns.chrBytes()[0], 0xE0);
  EXPECT_FALSE(TestDocument().inGesture());
}

TEST_F(MapWorkspaceTest, ModeAndEachModesToolAreRemembered) {
  workspace().setMode(MapMode::Tiles);
  ASSERT_TRUE(workspace().setTool(MapTool::Fill));
  workspace().setMode(MapMode::Attributes);
  ASSERT_TRUE(workspace().setTool(MapTool::Select));
  workspace().setMode(MapMode::Pixels);
  map.reset();
  Open();
  EXPECT_EQ(workspace().mode(), MapMode::Pixels);
  EXPECT_EQ(workspace().tool(), MapTool::Pencil);
  EXPECT_TRUE(map->findChild<QAction*>(QStringLiteral("cmdModePixels"))->isChecked());
  workspace().setMode(MapMode::Tiles);
  EXPECT_EQ(workspace().tool(), MapTool::Fill);
  workspace().setMode(MapMode::Attributes);
  EXPECT_EQ(workspace().tool(), MapTool::Select);

  // Names this version doesn't know, or a tool the mode can't use, fall back.
  map.reset();
  QSettings settings;
  settings.setValue(QStringLiteral("map/mode"), QStringLiteral("Sprites"));
  settings.setValue(QStringLiteral("map/tool/Pixels"), QStringLiteral("Eraser"));
  settings.setValue(QStringLiteral("map/tool/Tiles"), QStringLiteral("Brush"));
  Open();
  EXPECT_EQ(workspace().mode(), MapMode::Tiles);
  EXPECT_EQ(workspace().tool(), MapTool::Pencil);
  workspace().setMode(MapMode::Pixels);
  EXPECT_EQ(workspace().tool(), MapTool::Pencil);
}

// The colour bar shows the selected set's colours and follows the palette.
TEST_F(MapWorkspaceTest, ColourBarFollowsSetAndPalette) {
  auto* bar = map->findChild<QWidget*>(QStringLiteral("colourBar"));
  ASSERT_NE(bar, nullptr);
  const auto grab = [bar] { return bar->grab().toImage(); };
  SetPaletteBytes([](int i) { return i == 9 ? 0x16 : 0x0F; });
  TestDocument().setPaletteSet(2);
  const QImage withRed = grab();
  SetPaletteBytes([](int) { return 0x0F; });
  EXPECT_NE(grab(), withRed);
  SetPaletteBytes([](int i) { return i == 9 ? 0x16 : 0x0F; });
  EXPECT_EQ(grab(), withRed);
  TestDocument().setPaletteSet(1);
  EXPECT_NE(grab(), withRed);
}

}  // namespace
