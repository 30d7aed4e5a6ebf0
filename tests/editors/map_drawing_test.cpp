// The Map window's drawing tools in every mode: Line, Rectangle and Filled
// Rectangle in cells, pixels and areas, Fill and Pick of pixels and areas,
// byte for byte and as one undo step; Keep Other Uses; Escape.
#include <QAction>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "editor_test_support.h"
#include "map_view_fixture.h"
#include "editors/frm_map.h"
#include "editors/map_workspace.h"
#include "support/metatile_make.h"
#include "support/sprite_make.h"

namespace {

// Pixel (x, y) of a tile becomes colour c.
void Pixel(MapBytes& b, int tile, int x, int y, int c) {
  for (int plane = 0; plane < 2; ++plane) {
    std::uint8_t& byte = b.chr[static_cast<std::size_t>(tile * 16 + 8 * plane + y)];
    byte = static_cast<std::uint8_t>((byte & ~(0x80 >> x)) | (((c >> plane) & 1) ? (0x80 >> x) : 0));
  }
}
// Area (x, y) of a screen (16 x 15 of them) gets palette set `set`.
void Area(MapBytes& b, int screen, int x, int y, int set) {
  std::uint8_t& byte = b.attributes[static_cast<std::size_t>(screen)][static_cast<std::size_t>((y / 2) * 8 + x / 2)];
  const int shift = 4 * (y % 2) + 2 * (x % 2);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (set << shift));
}
void Cell(MapBytes& b, int screen, int column, int row, int tile) {
  b.names[static_cast<std::size_t>(screen)][static_cast<std::size_t>(row * 32 + column)] =
      static_cast<std::uint8_t>(tile);
}

class MapDrawingTest : public MapViewTest {
 protected:
  // Two screens side by side: screen 0 all tile 0, screen 1 all tile 7, zero
  // patterns and attributes. Brush tile 5, palette set 2, colour 3.
  void SetUp() override {
    MapViewTest::SetUp();
    ScreenDocument& doc = TestDocument();
    doc.setCurrentScreen(1);
    SetNameBytes([](int) { return 7; });
    doc.setCurrentScreen(0);
    doc.setSelectedTile(5);
    doc.setPaletteSet(2);
    doc.setSelectedColour(3);
    SetPaletteBytes(DistinctMasterColour);
  }
  QAction* action(const char* name) const { return map->findChild<QAction*>(QLatin1String(name)); }
  void Press(QPoint p) const { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
  void MoveTo(QPoint p) const { Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
  void Release(QPoint p) const { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
  void Gesture(const std::vector<QPoint>& path) const {
    Press(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) MoveTo(path[i]);
    Release(path.back());
  }
  void Escape() const {
    QTest::keyClick(view(), Qt::Key_Escape);
    QApplication::processEvents();
  }
  QImage Shown() const { return view()->grab().toImage(); }
  void Choose(MapMode mode, MapTool tool) const {
    workspace().setMode(mode);
    ASSERT_TRUE(workspace().setTool(tool));
  }
};

struct DrawCase {
  const char* name;
  MapMode mode;
  MapTool tool;
  std::vector<QPoint> path;  // scene pixels
  const char* step;
  std::function<void(MapBytes&)> change;
  std::function<void()> prepare = nullptr;  // before the bytes are taken
};

TEST_F(MapDrawingTest, EachToolChangesItsBytesAsOneStep) {
  const DrawCase cases[] = {
      {"tile line", MapMode::Tiles, MapTool::Line, {{3, 3}, {27, 3}}, "Line",
       [](MapBytes& b) {
         for (int c = 0; c < 4; ++c) Cell(b, 0, c, 0, 5);
       }},
      {"tile line, diagonal; only the last end counts", MapMode::Tiles, MapTool::Line,
       {{3, 3}, {60, 9}, {27, 27}}, "Line",
       [](MapBytes& b) {
         for (int c = 0; c < 4; ++c) Cell(b, 0, c, c, 5);
       }},
      {"tile line, steep: one cell a row", MapMode::Tiles, MapTool::Line, {{3, 3}, {19, 51}}, "Line",
       [](MapBytes& b) {
         const int columns[] = {0, 0, 1, 1, 1, 2, 2};
         for (int r = 0; r < 7; ++r) Cell(b, 0, columns[r], r, 5);
       }},
      {"tile line into the next screen", MapMode::Tiles, MapTool::Line, {{243, 43}, {267, 43}}, "Line",
       [](MapBytes& b) {
         Cell(b, 0, 30, 5, 5);
         Cell(b, 0, 31, 5, 5);
         Cell(b, 1, 0, 5, 5);
         Cell(b, 1, 1, 5, 5);
       }},
      {"tile rectangle, dragged up and left", MapMode::Tiles, MapTool::Rectangle, {{35, 27}, {11, 11}},
       "Rectangle",
       [](MapBytes& b) {
         for (int c = 1; c <= 4; ++c) Cell(b, 0, c, 1, 5), Cell(b, 0, c, 3, 5);
         Cell(b, 0, 1, 2, 5);
         Cell(b, 0, 4, 2, 5);
       }},
      {"tile filled rectangle", MapMode::Tiles, MapTool::FilledRectangle, {{11, 11}, {35, 27}}, "Rectangle",
       [](MapBytes& b) {
         for (int r = 1; r <= 3; ++r) {
           for (int c = 1; c <= 4; ++c) Cell(b, 0, c, r, 5);
         }
       }},
      {"tile rectangle clipped at the map's edge", MapMode::Tiles, MapTool::Rectangle, {{500, 230}, {530, 250}},
       "Rectangle",
       [](MapBytes& b) {
         for (int c = 30; c <= 31; ++c) Cell(b, 1, c, 28, 5);
         Cell(b, 1, 30, 29, 5);
       }},
      {"pixel line, diagonal", MapMode::Pixels, MapTool::Line, {{0, 0}, {7, 7}}, "Line",
       [](MapBytes& b) {
         for (int i = 0; i < 8; ++i) Pixel(b, 0, i, i, 3);
       }},
      {"pixel line into screen 1's tile", MapMode::Pixels, MapTool::Line, {{257, 2}, {260, 2}}, "Line",
       [](MapBytes& b) {
         for (int x = 1; x <= 4; ++x) Pixel(b, 7, x, 2, 3);
       }},
      {"pixel rectangle", MapMode::Pixels, MapTool::Rectangle, {{1, 1}, {5, 4}}, "Rectangle",
       [](MapBytes& b) {
         for (int x = 1; x <= 5; ++x) Pixel(b, 0, x, 1, 3), Pixel(b, 0, x, 4, 3);
         for (int y = 2; y <= 3; ++y) Pixel(b, 0, 1, y, 3), Pixel(b, 0, 5, y, 3);
       }},
      {"pixel filled rectangle over two cells of one tile", MapMode::Pixels, MapTool::FilledRectangle,
       {{6, 1}, {9, 2}}, "Rectangle",
       [](MapBytes& b) {
         for (int y = 1; y <= 2; ++y) {
           for (int x : {0, 1, 6, 7}) Pixel(b, 0, x, y, 3);
         }
       }},
      {"pixel fill stops at another colour", MapMode::Pixels, MapTool::Fill, {{1, 1}}, "Fill",
       [](MapBytes& b) {
         for (int y = 0; y < 8; ++y) {
           for (int x = 0; x < 3; ++x) Pixel(b, 0, x, y, 3);
         }
       },
       [] {
         EditPatterns([](clsPatTable& p) {
           for (int y = 0; y < 8; ++y) p.setPixelValue(0, 0, 3, static_cast<std::int16_t>(y), 1);
         });
       }},
      {"pixel fill of a blank tile", MapMode::Pixels, MapTool::Fill, {{300, 20}}, "Fill",
       [](MapBytes& b) {
         for (int y = 0; y < 8; ++y) {
           for (int x = 0; x < 8; ++x) Pixel(b, 7, x, y, 3);
         }
       }},
      {"area line", MapMode::Attributes, MapTool::Line, {{3, 3}, {51, 3}}, "Line",
       [](MapBytes& b) {
         for (int x = 0; x < 4; ++x) Area(b, 0, x, 0, 2);
       }},
      {"area line into the next screen", MapMode::Attributes, MapTool::Line, {{243, 3}, {275, 3}}, "Line",
       [](MapBytes& b) {
         Area(b, 0, 15, 0, 2);
         Area(b, 1, 0, 0, 2);
         Area(b, 1, 1, 0, 2);
       }},
      {"area rectangle", MapMode::Attributes, MapTool::Rectangle, {{3, 3}, {35, 35}}, "Rectangle",
       [](MapBytes& b) {
         for (int y = 0; y < 3; ++y) {
           for (int x = 0; x < 3; ++x) {
             if (x != 1 || y != 1) Area(b, 0, x, y, 2);
           }
         }
       }},
      {"area filled rectangle", MapMode::Attributes, MapTool::FilledRectangle, {{3, 3}, {19, 19}}, "Rectangle",
       [](MapBytes& b) { b.attributes[0][0] = 0xAA; }},
      {"area fill stops at another set and at the screen's edge", MapMode::Attributes, MapTool::Fill, {{3, 3}},
       "Fill",
       [](MapBytes& b) {
         for (int y = 0; y < 15; ++y) Area(b, 0, 0, y, 2), Area(b, 0, 1, y, 2);
       },
       [] { SetAttributeBytes([](int i) { return i % 8 == 1 ? 0x11 : 0; }); }},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.prepare) c.prepare();
    Choose(c.mode, c.tool);
    const MapBytes before = BytesNow();
    const int steps = TestDocument().history().index();
    MapBytes after = before;
    c.change(after);
    Gesture(c.path);
    EXPECT_TRUE(BytesNow() == after);
    EXPECT_EQ(TestDocument().history().index(), steps + 1);
    EXPECT_EQ(TestDocument().history().undoText(), QString::fromLatin1(c.step));
    EXPECT_FALSE(TestDocument().inGesture());
    TestDocument().Undo();
    EXPECT_TRUE(BytesNow() == before);
    TestDocument().Redo();
    EXPECT_TRUE(BytesNow() == after);
    TestDocument().Undo();
  }
}

// A fill on what already has the colour or the set is no step.
TEST_F(MapDrawingTest, AFillThatChangesNothingIsNoStep) {
  TestDocument().setSelectedColour(0);
  TestDocument().setPaletteSet(0);
  for (MapMode mode : {MapMode::Pixels, MapMode::Attributes}) {
    Choose(mode, MapTool::Fill);
    const MapBytes before = BytesNow();
    const int steps = TestDocument().history().index();
    Gesture({{3, 3}});
    EXPECT_TRUE(BytesNow() == before);
    EXPECT_EQ(TestDocument().history().index(), steps);
  }
}

TEST_F(MapDrawingTest, PickTakesTheColourAndTheSet) {
  EditPatterns([](clsPatTable& p) { p.setPixelValue(7, 0, 2, 2, 2); });
  TestDocument().SetAttributeByteOn(1, 0, 3);  // screen 1, area (0, 0): set 3
  const MapBytes before = BytesNow();
  const int steps = TestDocument().history().index();

  Choose(MapMode::Pixels, MapTool::Pick);
  Gesture({{258, 2}});
  EXPECT_EQ(TestDocument().selectedColour(), 2);
  EXPECT_EQ(TestDocument().paletteSet(), 3);
  EXPECT_EQ(TestDocument().currentScreen(), 1);
  Gesture({{3, 3}});
  EXPECT_EQ(TestDocument().selectedColour(), 0);
  EXPECT_EQ(TestDocument().paletteSet(), 0);

  Choose(MapMode::Attributes, MapTool::Pick);
  Gesture({{270, 10}});
  EXPECT_EQ(TestDocument().paletteSet(), 3);
  EXPECT_EQ(TestDocument().selectedColour(), 0);
  EXPECT_TRUE(BytesNow() == before);
  EXPECT_EQ(TestDocument().history().index(), steps);
}

// While the button is held the shape shows and nothing changes; the
// release lays it down; Escape before it takes the preview away.
TEST_F(MapDrawingTest, AShapeIsAPreviewUntilTheRelease) {
  EditPatterns([](clsPatTable& p) { p.setPixelValue(5, 0, 3, 3, 1); });  // the brush, to be seen
  for (MapMode mode : {MapMode::Tiles, MapMode::Pixels, MapMode::Attributes}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Choose(mode, MapTool::FilledRectangle);
    const QImage plain = Shown();
    const MapBytes before = BytesNow();
    const int steps = TestDocument().history().index();
    Press({3, 3});
    MoveTo({40, 40});
    EXPECT_NE(Shown(), plain);
    EXPECT_TRUE(BytesNow() == before);
    Escape();
    EXPECT_EQ(Shown(), plain);
    Release({40, 40});
    EXPECT_TRUE(BytesNow() == before);
    EXPECT_EQ(TestDocument().history().index(), steps);
    EXPECT_EQ(Shown(), plain);

    // The next drag works as ever.
    Gesture({{3, 3}, {40, 40}});
    EXPECT_EQ(TestDocument().history().index(), steps + 1);
    EXPECT_FALSE(BytesNow() == before);
    TestDocument().Undo();
  }
}

// Escape in the middle of a pencil stroke puts back what it drew.
TEST_F(MapDrawingTest, EscapeTakesAPencilStrokeBack) {
  for (MapMode mode : {MapMode::Tiles, MapMode::Pixels, MapMode::Attributes}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Choose(mode, MapTool::Pencil);
    const MapBytes before = BytesNow();
    const QImage plain = Shown();
    const int steps = TestDocument().history().index();
    Press({3, 3});
    MoveTo({60, 3});
    EXPECT_FALSE(BytesNow() == before);
    Escape();
    EXPECT_TRUE(BytesNow() == before);
    EXPECT_FALSE(TestDocument().inGesture());
    MoveTo({90, 3});
    Release({90, 3});
    EXPECT_TRUE(BytesNow() == before);
    EXPECT_EQ(TestDocument().history().index(), steps);
    EXPECT_EQ(Shown(), plain);
  }
}

// --- Keep Other Uses

class KeepOtherUsesTest : public MapDrawingTest {
 protected:
  // Tile 9 (with a pixel of its own) on cells (0, 0) and (1, 0) of screen 0
  // and in a metatile: three uses. Tile 1 is used nowhere but has a pixel.
  void SetUp() override {
    MapDrawingTest::SetUp();
    SetNameBytes([](int i) { return i < 2 ? 9 : 0; });
    EditPatterns([](clsPatTable& p) {
      p.setPixelValue(9, 0, 7, 7, 1);
      p.setPixelValue(1, 0, 0, 0, 2);
    });
    MetatileSet set;
    set.set = {MakeMetatile(9, 0, 0, 0, 0)};
    TestDocument().SetMetatiles(set, QStringLiteral("Set Up"));
    TestDocument().StartHistoryHere();
    action("cmdKeepOtherUses")->setChecked(true);
    Choose(MapMode::Pixels, MapTool::Pencil);
  }
  QString status() const { return map->statusBar()->currentMessage(); }
};

TEST_F(KeepOtherUsesTest, DrawingIntoASharedTileDrawsIntoACopyForThatCell) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int copy;  // the tile drawn into
  } cases[] = {
      {"the first unused blank tile", [] {}, 2},
      {"tiles an 8 x 16 sprite draws are used", [] {
         SceneSprites sprites = TestDocument().sprites();
         sprites.tall = true;
         sprites.metasprites = {{"hero", {MakeSprite(0, 0, 2, 0)}}};
         TestDocument().SetSprites(sprites, QStringLiteral("Set Up"));
       }, 4},
      {"an 8 x 8 sprite uses the other table", [] {
         SceneSprites sprites = TestDocument().sprites();
         sprites.tall = false;
         sprites.metasprites = {{"hero", {MakeSprite(0, 0, 2, 0)}}};
         TestDocument().SetSprites(sprites, QStringLiteral("Set Up"));
       }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const MetatileSet metatiles = TestDocument().metatiles();
    const MapBytes before = BytesNow();
    const int steps = TestDocument().history().index();
    Gesture({{10, 3}, {12, 3}});  // cell (1, 0), pixels (2..4, 3)
    MapBytes after = before;
    Cell(after, 0, 1, 0, c.copy);
    Pixel(after, c.copy, 7, 7, 1);
    for (int x = 2; x <= 4; ++x) Pixel(after, c.copy, x, 3, 3);
    EXPECT_TRUE(BytesNow() == after);
    EXPECT_EQ(TestDocument().metatiles(), metatiles);
    EXPECT_EQ(TestDocument().history().index(), steps + 1);
    EXPECT_EQ(TestDocument().history().undoText(), QStringLiteral("Draw Pixels"));
    EXPECT_EQ(status(), QString());
    TestDocument().Undo();
    EXPECT_TRUE(BytesNow() == before);
    TestDocument().Redo();
    EXPECT_TRUE(BytesNow() == after);
    TestDocument().Undo();
  }
}

// The shapes and the fill copy as the pencil does.
TEST_F(KeepOtherUsesTest, ShapesAndFillCopyToo) {
  struct Case {
    MapTool tool;
    std::function<void(MapBytes&)> drawn;  // into tile 2, the copy
  } cases[] = {
      {MapTool::Line, [](MapBytes& b) { Pixel(b, 2, 0, 0, 3), Pixel(b, 2, 1, 0, 3); }},
      {MapTool::FilledRectangle, [](MapBytes& b) { Pixel(b, 2, 0, 0, 3), Pixel(b, 2, 1, 0, 3); }},
      {MapTool::Fill,
       [](MapBytes& b) {
         for (int y = 0; y < 8; ++y) {
           for (int x = 0; x < 8; ++x) Pixel(b, 2, x, y, x == 7 && y == 7 ? 1 : 3);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    Choose(MapMode::Pixels, c.tool);
    const MapBytes before = BytesNow();
    MapBytes after = before;
    Cell(after, 0, 1, 0, 2);
    Pixel(after, 2, 7, 7, 1);
    c.drawn(after);
    Gesture({{8, 0}, {9, 0}});
    EXPECT_TRUE(BytesNow() == after);
    TestDocument().Undo();
    EXPECT_TRUE(BytesNow() == before);
  }
}

TEST_F(KeepOtherUsesTest, ATileWithNoOtherUseOrAnUnchangedPixelCopiesNothing) {
  // Cell (2, 0) holds tile 0, which 958 other cells use: a pixel that
  // already has its colour changes nothing at all.
  TestDocument().setSelectedColour(0);
  const MapBytes before = BytesNow();
  Gesture({{17, 1}});
  EXPECT_TRUE(BytesNow() == before);

  // Screen 1's tile 7 on one cell only, used nowhere else.
  TestDocument().setCurrentScreen(1);
  SetNameBytes([](int i) { return i == 0 ? 7 : 0; });
  TestDocument().setSelectedColour(3);
  MapBytes after = BytesNow();
  Pixel(after, 7, 1, 1, 3);
  Gesture({{257, 1}});
  EXPECT_TRUE(BytesNow() == after);
}

TEST_F(KeepOtherUsesTest, WithNoFreeTileTheSharedTileChangesAndTheStatusSaysSo) {
  EditPatterns([](clsPatTable& p) {
    for (int t = 0; t < 256; ++t) p.setPixelValue(static_cast<std::int16_t>(t & 15), static_cast<std::int16_t>(t / 16), 0, 0, 1);
  });
  const MapBytes before = BytesNow();
  Gesture({{10, 3}});
  MapBytes after = before;
  Pixel(after, 9, 2, 3, 3);
  EXPECT_TRUE(BytesNow() == after);
  EXPECT_EQ(status(), QStringLiteral("No free tile: the change shows in every use"));
  EXPECT_EQ(TestDocument().history().undoText(), QStringLiteral("Draw Pixels"));
}

TEST_F(KeepOtherUsesTest, OffByDefaultAndRemembered) {
  map.reset();
  QSettings().remove(QStringLiteral("map"));
  Open();
  EXPECT_FALSE(action("cmdKeepOtherUses")->isChecked());
  Choose(MapMode::Pixels, MapTool::Pencil);
  MapBytes after = BytesNow();
  Pixel(after, 9, 2, 3, 3);
  Gesture({{10, 3}});
  EXPECT_TRUE(BytesNow() == after) << "off: the shared tile changes";

  action("cmdKeepOtherUses")->setChecked(true);
  map.reset();
  Open();
  EXPECT_TRUE(action("cmdKeepOtherUses")->isChecked());
  EXPECT_EQ(action("cmdKeepOtherUses")->text(), QStringLiteral("Keep Other Uses"));
}

}  // namespace
