// The pattern table editor: opening state, drawing, selecting and copying
// tiles, palette sets, the tile transforms and the grid.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "support/document_tables.h"
#include "display/canvas_widget.h"
#include "display/swatch.h"
#include "editors/editor_test_support.h"
#include "editors/frm_pat_edit.h"
#include "support/view_pixels.h"

namespace {

using Tile = std::array<std::array<int, 8>, 8>;  // [y][x]

// The result is indexed [y][x], while getPixelValue takes column, row, x and then y.
Tile ReadTile(int c, int r) {
  Tile tile{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile[y][x] = PatTable().getPixelValue(c, r, x, y);
  return tile;
}

// A tile with a value at every pixel, different from its neighbours'.
void PaintPattern(int c, int r) {
  // One step to the right or down in the table shifts the values by one, so adjacent tiles differ.
  // Tiles whose c + r agree modulo 4 look the same, such as (1, 0) and (0, 1).
  EditPatterns([&](clsPatTable& t) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) t.setPixelValue(c, r, x, y, (x + 2 * y + c + r) % 4);
  });
}

// Flattens the table by row, column, y and x. Pixel (x, y) of tile (c, r) is at (r * 16 + c) * 64
// + y * 8 + x, and the tests below use this formula to change single pixels of an expected copy.
std::array<std::uint8_t, 16 * 16 * 64> AllPixels() {
  std::array<std::uint8_t, 16 * 16 * 64> all{};
  std::size_t i = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) all[i++] = PatTable().getPixelValue(c, r, x, y);
  return all;
}

// The plain colour without the document's look, so the helpers built on it expect greyscale to be
// off.
Colour EntryColour(int entry) { return Palette().Hex2Color(Palette().getPalette(entry)); }

class PatEditTest : public ::testing::Test {
 protected:
  // Distinct colours are needed by the canvas checks: they compare colours, and two sets that
  // looked alike would hide a wrong palette offset.
  void SetUp() override {
    ResetSharedTables();
    FillDistinctPalette();
  }
  void TearDown() override {
    if (editor) editor->close();
  }

  // Looks the child widgets up again each time, as one test closes the editor and opens a second
  // one. The pointers to the earlier editor's widgets must not be used after that.
  void Open() {
    editor = std::make_unique<frmPatEdit>(TestDocument());
    ShowAndSettle(editor.get());
    table = editor->findChild<CanvasWidget*>("picPatternTable");
    tileCanvas = editor->findChild<CanvasWidget*>("picTileEditor");
    label = editor->findChild<QLabel*>("lblPicLabels");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(tileCanvas, nullptr);
    ASSERT_NE(label, nullptr);
  }

  Swatch* Box(int i) { return editor->findChild<Swatch*>(QStringLiteral("picpalcolor(%1)").arg(i)); }
  // The index names a mouse button: 1 shows the left button's colour, 2 the right one's.
  Swatch* Current(int b) {
    return editor->findChild<Swatch*>(QStringLiteral("lblselectedcolor(%1)").arg(b));
  }
  QPushButton* Button(const char* name) { return editor->findChild<QPushButton*>(name); }

  // The centre of a tile on the pattern table canvas.
  static QPoint TileCentre(int c, int r) { return {16 * c + 8, 16 * r + 8}; }
  // Press and release are on the same tile, which makes it a selection; a release on another tile
  // would copy.
  void SelectTile(int c, int r) {
    QTest::mouseClick(table, Qt::LeftButton, {}, TileCentre(c, r));
  }

  // True when the tile canvas shows tile (c, r) in the colours of the set at palOffset.
  bool TileCanvasShows(int c, int r, int palOffset) {
    // Each tile pixel is a block of 8 x 8 on this canvas. All 4096 canvas pixels are compared, so
    // a block with one wrong edge is found as well.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int v = PatTable().getPixelValue(c, r, x / 8, y / 8);
        if (tileCanvas->canvas().GetPixel(x, y) != EntryColour(palOffset + v)) return false;
      }
    return true;
  }
  // True when the pattern table canvas shows every tile at double size.
  bool TableCanvasShowsTable(int palOffset) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // Table cells are 16 pixels wide. Canvas pixel (53, 42) belongs to tile (3, 2), and in it
        // to pixel (26 % 8, 21 % 8) = (2, 5).
        const int v = PatTable().getPixelValue(x / 16, y / 16, (x / 2) % 8, (y / 2) % 8);
        if (table->canvas().GetPixel(x, y) != EntryColour(palOffset + v)) return false;
      }
    return true;
  }

  std::unique_ptr<frmPatEdit> editor;
  CanvasWidget* table = nullptr;
  CanvasWidget* tileCanvas = nullptr;
  QLabel* label = nullptr;
};

TEST_F(PatEditTest, OpensOnSetZeroTileZeroWithTheGridHidden) {
  // Two tiles are painted, so that neither the tile view nor the table could pass by showing a
  // blank picture.
  PaintPattern(0, 0);
  PaintPattern(7, 3);
  Open();

  EXPECT_TRUE(editor->isEditorOpen());
  EXPECT_EQ(editor->windowTitle(), "Pattern Table Editor");
  EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Box(i)->BackColor(), EntryColour(i)) << i;
  EXPECT_EQ(label->text(), "#00");
  EXPECT_TRUE(TileCanvasShows(0, 0, 0));
  EXPECT_TRUE(TableCanvasShowsTable(0));
  // At the start the left button draws with box 0 and the right button with box 1. Several tests
  // rely on this and draw with the right button, because on a blank tile the left one would change
  // nothing.
  EXPECT_EQ(Current(1)->BackColor(), Box(0)->BackColor());
  EXPECT_EQ(Current(2)->BackColor(), Box(1)->BackColor());

  // Sixteen tiles need 15 dividing lines in each direction. The last is at 16 * 15 = 240, and the
  // outer edge has none.
  ASSERT_EQ(table->lineCount(), 30);
  for (int i = 0; i < 15; ++i) {
    const LineShape* horiz = table->findLine(QStringLiteral("lineHoriz(%1)").arg(i));
    const LineShape* vert = table->findLine(QStringLiteral("lineVert(%1)").arg(i));
    ASSERT_NE(horiz, nullptr);
    ASSERT_NE(vert, nullptr);
    EXPECT_FALSE(horiz->Visible);
    EXPECT_FALSE(vert->Visible);
    EXPECT_EQ(horiz->BorderColor, 0u);
    EXPECT_EQ(std::make_tuple(horiz->X1, horiz->Y1, horiz->X2, horiz->Y2),
              std::make_tuple(0, 16 * (i + 1), 256, 16 * (i + 1)));
    EXPECT_EQ(std::make_tuple(vert->X1, vert->Y1, vert->X2, vert->Y2),
              std::make_tuple(16 * (i + 1), 0, 16 * (i + 1), 256));
  }
  EXPECT_FALSE(editor->findChild<QCheckBox*>("chkShowGrid")->isChecked());
  EXPECT_EQ(editor->findChild<QScrollBar*>("hscrGridColor")->value(), 0);
}

struct PressCase {
  Qt::MouseButton button;
  bool draws;
  int value;  // the box the button draws with: 3 for left, 1 for right
};

class PatEditPressTest : public PatEditTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PatEditPressTest, PressDrawsOnePixelOfTheSelectedTile) {
  const PressCase& param = GetParam();
  PaintPattern(3, 2);
  // The pattern has (2 + 10 + 3 + 2) % 4 = 1 at this pixel, the value the right button draws.
  // Setting it to 0 first makes both the left and the right press a real change.
  TestDocument().SetPixel(16 * 2 + 3, 2, 5, 0);
  Open();
  // A left press on a box gives its colour to the left button only, so the right button keeps box
  // 1.
  QTest::mousePress(Box(3), Qt::LeftButton, {}, {5, 5});
  QTest::mouseRelease(Box(3), Qt::LeftButton, {}, {5, 5});
  SelectTile(3, 2);
  const auto before = AllPixels();
  // Reset after the tile has been selected, since that may paint as well; from here on only the
  // press is counted.
  table->canvas().resetRefreshCount();
  tileCanvas->canvas().resetRefreshCount();

  // With 8 canvas pixels to a tile pixel, (20, 45) is pixel (2, 5).
  QTest::mousePress(tileCanvas, param.button, {}, {20, 45});
  QTest::mouseRelease(tileCanvas, param.button, {}, {20, 45});

  if (!param.draws) {
    // The middle button neither draws nor causes a repaint of either canvas.
    EXPECT_EQ(AllPixels(), before);
    EXPECT_EQ(tileCanvas->canvas().refreshCount(), 0);
    EXPECT_EQ(table->canvas().refreshCount(), 0);
    return;
  }
  auto expected = before;
  // Tile 35 starts at 35 * 64 = 2240, and pixel (2, 5) is 42 further, at 2282.
  expected[static_cast<std::size_t>((2 * 16 + 3) * 64 + 5 * 8 + 2)] =
      static_cast<std::uint8_t>(param.value);
  EXPECT_EQ(AllPixels(), expected);
  EXPECT_TRUE(TileCanvasShows(3, 2, 0));
  for (int x = 16; x <= 23; ++x)
    for (int y = 40; y <= 47; ++y)
      ASSERT_EQ(tileCanvas->canvas().GetPixel(x, y), EntryColour(param.value)) << x << "," << y;
  // The pixel's 2 x 2 block on the pattern table canvas, and only its tile repainted.
  EXPECT_EQ(table->canvas().GetPixel(16 * 3 + 4, 16 * 2 + 10), EntryColour(param.value));
  // The opposite corner of the block: pixel 2 covers 4 and 5 across, pixel 5 covers 10 and 11
  // down.
  EXPECT_EQ(table->canvas().GetPixel(16 * 3 + 5, 16 * 2 + 11), EntryColour(param.value));
  EXPECT_TRUE(TableCanvasShowsTable(0));
  // One refresh for press and release together, so the release does not draw the pixel again.
  EXPECT_EQ(tileCanvas->canvas().refreshCount(), 1);
  EXPECT_EQ(table->canvas().refreshCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PatEditPressTest,
                         ::testing::Values(PressCase{Qt::LeftButton, true, 3},
                                           PressCase{Qt::RightButton, true, 1},
                                           PressCase{Qt::MiddleButton, false, 0}));

TEST_F(PatEditTest, SweepDrawsEachEnteredPixelOnce) {
  Open();
  QTest::mousePress(Box(2), Qt::LeftButton, {}, {5, 5});
  QTest::mouseRelease(Box(2), Qt::LeftButton, {}, {5, 5});
  tileCanvas->canvas().resetRefreshCount();
  table->canvas().resetRefreshCount();

  QTest::mousePress(tileCanvas, Qt::LeftButton, {}, {1, 12});
  // Sixty-one moves in a row, but they enter only eight tile pixels. Height 12 is pixel row 1.
  for (int x = 2; x <= 62; ++x) QTest::mouseMove(tileCanvas, {x, 12});
  QTest::mouseRelease(tileCanvas, Qt::LeftButton, {}, {62, 12});

  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) EXPECT_EQ(PatTable().getPixelValue(0, 0, x, y), y == 1 ? 2 : 0);
  }
  // The work depends on the pixels entered and not on the mouse events: one refresh for each of
  // the eight, the pressed one included.
  EXPECT_EQ(tileCanvas->canvas().refreshCount(), 8);
  EXPECT_EQ(table->canvas().refreshCount(), 8);
}

TEST_F(PatEditTest, DrawingGoesOnAfterLeavingTheCanvasAndEndsAtAReleaseOffIt) {
  Open();
  QTest::mousePress(tileCanvas, Qt::RightButton, {}, {4, 4});
  // These three positions are off the canvas to the right, left and bottom. They must be skipped
  // and not clamped to the nearest edge pixel, where they would draw.
  QTest::mouseMove(tileCanvas, {70, 4});
  QTest::mouseMove(tileCanvas, {-3, 20});
  QTest::mouseMove(tileCanvas, {4, 70});
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 0, 0), 1);
  // The blank tile holds zeros and the right button draws 1, so the sum is the number of pixels
  // drawn.
  int drawn = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) drawn += PatTable().getPixelValue(0, 0, x, y);
  EXPECT_EQ(drawn, 1);

  // Back on the canvas with the button still held, drawing continues: (60, 20) is pixel (7, 2).
  QTest::mouseMove(tileCanvas, {60, 20});
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 7, 2), 1);

  QTest::mouseRelease(tileCanvas, Qt::RightButton, {}, {100, 100});
  SendMouse(tileCanvas, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
  // The event claims that the right button is held, yet nothing is drawn. A stroke begins with a
  // press on the canvas, and the release at (100, 100) has ended this one.
  SendMouse(tileCanvas, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 3, 3), 0);
}

TEST_F(PatEditTest, MoveWithSeveralButtonsHeldKeepsTheStartingButtonsColour) {
  Open();
  // Gives the left button value 3, so that a change from the right button's 1 to the left button's
  // colour in mid-stroke would show.
  QTest::mousePress(Box(3), Qt::LeftButton, {}, {5, 5});
  QTest::mouseRelease(Box(3), Qt::LeftButton, {}, {5, 5});
  SendMouse(tileCanvas, QEvent::MouseButtonPress, {4, 4}, Qt::RightButton, Qt::RightButton);
  // The left button joins while the right one is held. The stroke keeps the colour of the button
  // that began it, whatever the later events report as held.
  SendMouse(tileCanvas, QEvent::MouseMove, {20, 4}, Qt::NoButton,
            Qt::LeftButton | Qt::RightButton);
  SendMouse(tileCanvas, QEvent::MouseMove, {36, 4}, Qt::NoButton,
            Qt::LeftButton | Qt::MiddleButton | Qt::RightButton);
  SendMouse(tileCanvas, QEvent::MouseButtonRelease, {36, 4}, Qt::RightButton, Qt::NoButton);
  // Pixels 0, 2 and 4 of the top row, each in the right button's box 1.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(PatTable().getPixelValue(0, 0, x, 0), x <= 4 && x % 2 == 0 ? 1 : 0) << x;
}

TEST_F(PatEditTest, PressOnTheLastPixelsRightHalfDrawsTheLastPixel) {
  Open();
  // Position 63.5 must be cut down to 63, which is pixel 7. Rounding it to 64 would give pixel 8,
  // outside the tile.
  SendMouse(tileCanvas, QEvent::MouseButtonPress, {63.5, 63.5}, Qt::RightButton, Qt::RightButton);
  SendMouse(tileCanvas, QEvent::MouseButtonRelease, {63.5, 63.5}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 7, 7), 1);
}

struct DragCase {
  const char* name;
  Qt::MouseButton button;
};

class PatEditDragTest : public PatEditTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PatEditDragTest, DragCopiesTheTileAndSelectsTheTarget) {
  PaintPattern(3, 2);
  Open();
  // Read before the drag, because the source tile itself must also be unchanged afterwards.
  const Tile source = ReadTile(3, 2);
  table->canvas().resetRefreshCount();

  QTest::mousePress(table, GetParam().button, {}, TileCentre(3, 2));
  // The move passes over a third tile, (6, 5), which must receive nothing: only the tile of the
  // release counts.
  QTest::mouseMove(table, {100, 90});
  // The point (83, 124) is in column 5 and row 7. The label gives the row first, hence "#75".
  QTest::mouseRelease(table, GetParam().button, {}, {5 * 16 + 3, 7 * 16 + 12});

  EXPECT_EQ(ReadTile(5, 7), source);
  EXPECT_EQ(ReadTile(3, 2), source);
  EXPECT_EQ(label->text(), "#75");
  EXPECT_TRUE(TileCanvasShows(5, 7, 0));
  EXPECT_TRUE(TableCanvasShowsTable(0));
  EXPECT_GE(table->canvas().refreshCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PatEditDragTest,
                         ::testing::Values(DragCase{"Left", Qt::LeftButton},
                                           DragCase{"Right", Qt::RightButton},
                                           DragCase{"Middle", Qt::MiddleButton}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatEditTest, ClickOnATileSelectsItWithoutCopyingOrRepainting) {
  PaintPattern(4, 9);
  Open();
  const auto before = AllPixels();
  table->canvas().resetRefreshCount();

  QTest::mousePress(table, Qt::LeftButton, {}, {16 * 4 + 1, 16 * 9 + 2});
  QTest::mouseMove(table, {16 * 12, 16 * 12});  // away and back before the release
  // A different point of the same tile. Press and release are compared by tile and not by pixel,
  // and the excursion between them has no effect, so nothing is copied.
  QTest::mouseRelease(table, Qt::LeftButton, {}, {16 * 4 + 14, 16 * 9 + 15});

  EXPECT_EQ(AllPixels(), before);
  // The table's content is the same as before, so selecting a tile must not redraw its canvas.
  EXPECT_EQ(table->canvas().refreshCount(), 0);
  EXPECT_EQ(label->text(), "#94");
  EXPECT_TRUE(TileCanvasShows(4, 9, 0));

  // Drawing now goes into the selected tile.
  QTest::mousePress(tileCanvas, Qt::RightButton, {}, {60, 60});
  QTest::mouseRelease(tileCanvas, Qt::RightButton, {}, {60, 60});
  EXPECT_EQ(PatTable().getPixelValue(4, 9, 7, 7), 1);
}

// The selected tile has a frame over the table view that follows a click and
// a drag's target; the table canvas itself stays the table.
TEST_F(PatEditTest, TheSelectedTileIsFramedOverTheTableView) {
  // Gives neighbouring tiles different pictures, so that the frame is tested on a filled table and
  // not on an even background.
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) PaintPattern(c, r);
  Open();
  EXPECT_EQ(ShownOverCanvas(table), Outline(QRect(0, 0, 16, 16)));

  SelectTile(7, 3);
  // Tile (7, 3) starts at 7 * 16 = 112 and 3 * 16 = 48.
  const PixelSet frame = Outline(QRect(112, 48, 16, 16));
  EXPECT_EQ(ShownOverCanvas(table), frame);
  EXPECT_TRUE(BlackOrWhite(table, frame));
  // The frame is drawn on the view alone. If it were painted into the canvas, its pixels would
  // differ from the tiles here.
  EXPECT_TRUE(TableCanvasShowsTable(0));

  QTest::mousePress(table, Qt::LeftButton, {}, TileCentre(1, 1));
  QTest::mouseRelease(table, Qt::LeftButton, {}, TileCentre(15, 15));
  EXPECT_EQ(ShownOverCanvas(table), Outline(QRect(240, 240, 16, 16)));
  EXPECT_TRUE(TableCanvasShowsTable(0));
}

TEST_F(PatEditTest, ReleaseOffTheCanvasCopiesAndSelectsNothing) {
  PaintPattern(3, 2);
  Open();
  const auto before = AllPixels();
  // Two of these are close to the edge. Cutting -0.5 down toward zero would give row 0 and select
  // a tile, so the sign has to be checked first; 256.0 is the first position past the right edge.
  const QPointF outside[] = {{300, 40}, {-10, 40}, {40, 260}, {40, -0.5}, {256.0, 5}};
  for (const QPointF& at : outside) {
    table->canvas().resetRefreshCount();
    SendMouse(table, QEvent::MouseButtonPress, TileCentre(3, 2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(table, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(AllPixels(), before) << at.x() << "," << at.y();
    // The selection stays on the tile the editor opened with, and the tile of the press is not
    // selected either.
    EXPECT_EQ(label->text(), "#00");
    EXPECT_EQ(table->canvas().refreshCount(), 0);
  }
  EXPECT_TRUE(TileCanvasShows(0, 0, 0));
}

TEST_F(PatEditTest, PositionsInTheLastPixelsRightHalfNameTheLastTile) {
  Open();
  // Position 255.5 divided by 16 gives tile 15 in both directions, so it still belongs to the
  // table, unlike 256.0 in the test above.
  SendMouse(table, QEvent::MouseButtonPress, {255.5, 255.5}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(table, QEvent::MouseButtonRelease, {255.5, 255.5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(label->text(), "#FF");
}

TEST_F(PatEditTest, PaletteSetsStepInARingAndButtonsKeepTheirBoxes) {
  PaintPattern(0, 0);
  Open();
  QTest::mousePress(Box(2), Qt::LeftButton, {}, {5, 5});
  QTest::mouseRelease(Box(2), Qt::LeftButton, {}, {5, 5});
  QPushButton* next = Button("cmdnext");
  QPushButton* prev = Button("cmdprev");

  for (int step = 1; step <= 8; ++step) {
    QTest::mouseClick(next, Qt::LeftButton);
    // The 32 entries form eight sets of four. Step 8 gives 32 & 31 = 0, so the ring is back at the
    // first set.
    const int offset = (4 * step) & 31;
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Box(i)->BackColor(), EntryColour(offset + i)) << step;
    // A button remembers which of the four boxes it draws with, not a colour, so its colour
    // changes with the set.
    EXPECT_EQ(Current(1)->BackColor(), EntryColour(offset + 2));
    EXPECT_EQ(Current(2)->BackColor(), EntryColour(offset + 1));
    EXPECT_TRUE(TableCanvasShowsTable(offset));
    EXPECT_TRUE(TileCanvasShows(0, 0, offset));
  }
  // From the first set the step back goes round to the last one, which starts at entry 28.
  QTest::mouseClick(prev, Qt::LeftButton);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Box(i)->BackColor(), EntryColour(28 + i));
  EXPECT_TRUE(TableCanvasShowsTable(28));

  QTest::mousePress(tileCanvas, Qt::LeftButton, {}, {4, 4});
  QTest::mouseRelease(tileCanvas, Qt::LeftButton, {}, {4, 4});
  // The table stores the box number 2 and not palette entry 30; the set decides only how it is
  // shown.
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 0, 0), 2);
  EXPECT_EQ(tileCanvas->canvas().GetPixel(4, 4), EntryColour(28 + 2));
  EXPECT_EQ(table->canvas().GetPixel(1, 1), EntryColour(28 + 2));
}

struct TransformCase {
  // One set pixel is enough to follow a transform: it must leave its old place and appear at the
  // new one.
  const char* button;
  int fromX, fromY;  // the one set pixel before
  int toX, toY;      // and after
};

class PatEditTransformTest : public PatEditTest,
                             public ::testing::WithParamInterface<TransformCase> {};

TEST_P(PatEditTransformTest, ButtonTransformsTheSelectedTileOnly) {
  const TransformCase& param = GetParam();
  // The tile above the selected one gets a pattern, so that a shift or flip reaching beyond its
  // own tile would disturb it.
  PaintPattern(6, 10);
  // Tile 16 * 11 + 6 = 182 is otherwise blank, which is the 0xB6 that the label shows below.
  TestDocument().SetPixel(16 * 11 + 6, param.fromX, param.fromY, 3);
  Open();
  SelectTile(6, 11);
  auto expected = AllPixels();
  // Clears the old place and sets the new one in the copy of the whole table, so the other 255
  // tiles are checked too.
  expected[static_cast<std::size_t>((11 * 16 + 6) * 64 + param.fromY * 8 + param.fromX)] = 0;
  expected[static_cast<std::size_t>((11 * 16 + 6) * 64 + param.toY * 8 + param.toX)] = 3;

  QTest::mouseClick(Button(param.button), Qt::LeftButton);

  EXPECT_EQ(AllPixels(), expected);
  EXPECT_EQ(label->text(), "#B6");
  EXPECT_TRUE(TileCanvasShows(6, 11, 0));
  EXPECT_TRUE(TableCanvasShowsTable(0));
}

// Shifts wrap round inside the tile: a pixel in row 0 shifted up comes out in row 7, and one in
// column 0 shifted left in column 7. cmdFlipVAxis mirrors across, so column 3 becomes 7 - 3 = 4.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PatEditTransformTest,
    ::testing::Values(TransformCase{"cmdShiftUp", 3, 0, 3, 7},
                      TransformCase{"cmdShiftDown", 3, 0, 3, 1},
                      TransformCase{"cmdShiftLeft", 0, 5, 7, 5},
                      TransformCase{"cmdShiftRight", 0, 5, 1, 5},
                      TransformCase{"cmdFlipHAxis", 3, 0, 3, 7},
                      TransformCase{"cmdFlipVAxis", 3, 0, 4, 0},
                      TransformCase{"cmdRotate", 3, 0, 0, 3}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(PatEditTest, GridShowsAndTakesItsBlueFromTheScrollBar) {
  Open();
  auto* show = editor->findChild<QCheckBox*>("chkShowGrid");
  auto* colour = editor->findChild<QScrollBar*>("hscrGridColor");
  ASSERT_NE(show, nullptr);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->minimum(), 0);
  EXPECT_EQ(colour->maximum(), 255);

  // Returns true if there are no lines at all, so it relies on the opening test, which checks that
  // the table has 30.
  auto allLines = [&](auto check) {
    for (int i = 0; i < table->lineCount(); ++i)
      if (!check(table->line(i))) return false;
    return true;
  };
  QTest::mouseClick(show, Qt::LeftButton);
  EXPECT_TRUE(allLines([](const LineShape& l) { return l.Visible && l.BorderColor == 0; }));

  // The scroll bar's value becomes the highest of the three colour bytes, which holds blue: 128
  // gives 0x800000.
  const std::pair<int, Colour> shades[] = {{255, 0xFF0000}, {128, 0x800000}, {0, 0x000000}};
  for (const auto& [value, expected] : shades) {
    colour->setValue(value);
    EXPECT_TRUE(allLines([&](const LineShape& l) { return l.BorderColor == expected; })) << value;
  }
  // The lines lie over the image: a whole redraw does not copy them.
  QTest::mouseClick(Button("cmdnext"), Qt::LeftButton);
  EXPECT_TRUE(TableCanvasShowsTable(4));

  QTest::mouseClick(show, Qt::LeftButton);
  EXPECT_TRUE(allLines([](const LineShape& l) { return !l.Visible; }));
}

TEST_F(PatEditTest, ActivationSetsUpAgainButLeavesTheGrid) {
  PaintPattern(9, 9);
  Open();
  // This and the following lines move the set, the tile, the right button's box and the grid away
  // from their starting state, so that each reset is visible.
  QTest::mouseClick(Button("cmdnext"), Qt::LeftButton);
  SelectTile(9, 9);
  QTest::mousePress(Box(3), Qt::RightButton, {}, {5, 5});
  QTest::mouseRelease(Box(3), Qt::RightButton, {}, {5, 5});
  QTest::mouseClick(editor->findChild<QCheckBox*>("chkShowGrid"), Qt::LeftButton);
  // Changes a colour of the first set, which the boxes must show after activation.
  TestDocument().SetPaletteEntry(1, 0x30);

  SendActivate(editor.get());

  for (int i = 0; i < 4; ++i) EXPECT_EQ(Box(i)->BackColor(), EntryColour(i));
  EXPECT_EQ(label->text(), "#00");
  EXPECT_TRUE(TileCanvasShows(0, 0, 0));
  EXPECT_TRUE(TableCanvasShowsTable(0));
  // The right button is back on box 1 and shows the new colour of entry 1, no longer box 3.
  EXPECT_EQ(Current(2)->BackColor(), EntryColour(1));
  // The grid is the one setting that activation leaves as the user had it.
  EXPECT_TRUE(table->line(0).Visible);
  QTest::mousePress(tileCanvas, Qt::RightButton, {}, {4, 4});
  QTest::mouseRelease(tileCanvas, Qt::RightButton, {}, {4, 4});
  // Besides the display, the button itself draws with box 1 again, and the selected tile is 0.
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 0, 0), 1);
}

TEST_F(PatEditTest, ClosingReportsTheEditorClosed) {
  Open();
  bool unloaded = false;
  // Connected before close(), since the signal comes as part of closing.
  QObject::connect(editor.get(), &EditorWindow::Unloaded, [&] { unloaded = true; });
  EXPECT_TRUE(editor->close());
  EXPECT_FALSE(editor->isEditorOpen());
  EXPECT_TRUE(unloaded);
}

}  // namespace

namespace {

// Ctrl + press fills the touching pixels of the pressed pixel's value with
// the button's colour, inside the tile, as one step.
TEST_F(PatEditTest, CtrlPressFillsTheTouchingPixelsOfOneValue) {
  for (int y = 0; y < 8; ++y) TestDocument().SetPixel(0, 4, y, 2);  // a wall at x = 4
  // The eight wall pixels were edits of their own; restarting here lets the test expect the fill
  // as the only step.
  TestDocument().StartHistoryHere();
  Open();
  // The point (11, 51) is pixel (1, 6), left of the wall. The fill should reach the 4 x 8 pixels
  // of columns 0 to 3.
  QTest::mouseClick(tileCanvas, Qt::RightButton, Qt::ControlModifier, {8 * 1 + 3, 8 * 6 + 3});
  EXPECT_EQ(TestDocument().history().count(), 1);
  EXPECT_EQ(TestDocument().history().undoText(), "Fill");
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 0, 0), 1) << "the right button's colour";
  // A far corner of the filled part, which shows that the fill spreads and does not just colour
  // the pressed pixel.
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 3, 7), 1);
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 4, 3), 2) << "the wall stays";
  // This pixel has the same old value 0 as the filled ones, but the wall cuts it off from them. A
  // fill that replaced the value throughout the tile would change it.
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 6, 3), 0) << "beyond the wall is untouched";
  EXPECT_TRUE(TileCanvasShows(0, 0, 0));
}

}  // namespace

namespace {

// Selecting tiles with Shift + drag, copying and pasting their patterns.
class PatEditTilesTest : public PatEditTest {
 protected:
  void SetUp() override {
    // The base class resets the shared tables, so it has to run before the patterns are painted.
    PatEditTest::SetUp();
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) PaintPattern(c, r);
    // Tiles no other one looks like, so a paste shows where each one went.
    EditPatterns([](clsPatTable& t) {
      // Writes the tile's number in base 4 into the first four pixels of its top row, lowest digit
      // first. Tile 91 gets 3, 2, 1, 1, since 3 + 2 * 4 + 1 * 16 + 1 * 64 = 91. This must follow
      // PaintPattern, which would overwrite it and which gives many tiles the same picture.
      for (int tile = 0; tile < 256; ++tile) t.setPixelValue(tile & 15, tile / 16, 0, 0, tile % 4);
      for (int tile = 0; tile < 256; ++tile) t.setPixelValue(tile & 15, tile / 16, 1, 0, (tile / 4) % 4);
      for (int tile = 0; tile < 256; ++tile) t.setPixelValue(tile & 15, tile / 16, 2, 0, (tile / 16) % 4);
      for (int tile = 0; tile < 256; ++tile) t.setPixelValue(tile & 15, tile / 16, 3, 0, (tile / 64) % 4);
    });
    // Filling the table is preparation, so the history starts after it and a test can expect 0
    // until its first paste.
    TestDocument().StartHistoryHere();
  }

  void Mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers) {
    // Built by hand to carry the keyboard modifiers. sendEvent delivers it at once, so the result
    // can be checked on the next line.
    QMouseEvent event(type, pos, table->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(table, &event);
  }
  // A Shift + left drag from one point of the table to another.
  void ShiftDrag(QPointF from, QPointF to) {
    // Shift is passed with all three events, as when a user holds the key during the whole drag.
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  }
  // The pointer over the table with no button held.
  void Hover(int c, int r) { Mouse(QEvent::MouseMove, TileCentre(c, r), Qt::NoButton, Qt::NoButton, {}); }
  void Copy() { QTest::keySequence(editor.get(), QKeySequence::Copy); }
  void Paste() { QTest::keySequence(editor.get(), QKeySequence::Paste); }

  static TilePattern PatternOf(const std::array<std::uint8_t, kPatternTableBytes>& chr, int c, int r) {
    TilePattern tile{};
    // A tile takes 16 bytes and the tiles are stored row by row. Tile (5, 6) is number 101 and
    // starts at byte 1616.
    std::copy_n(chr.begin() + 16 * (16 * r + c), 16, tile.begin());
    return tile;
  }
};

TEST_F(PatEditTilesTest, ShiftDragSelectsTilesUpToTheEdgeAndAPlainPressClearsThem) {
  Open();
  ShiftDrag(TileCentre(4, 3), TileCentre(2, 5));  // any corner to any other
  // The drag runs up and to the right as seen from its end, but the rectangle is the same either
  // way: columns 2 to 4 and rows 3 to 5, so 48 pixels each way from (32, 48).
  EXPECT_EQ(table->selection(), QRect(32, 48, 48, 48));
  EXPECT_EQ(ShownOverCanvas(table).count({32, 48}), 1u) << "the dashed frame shows over the view";

  ShiftDrag(TileCentre(14, 1), {400, -30});  // off the canvas: up to the table's edge
  // The end point is limited to column 15 and row 0. With the start at (14, 1) this gives 2 x 2
  // tiles in the table's corner. Unlike a plain drag, a release off the canvas still counts here.
  EXPECT_EQ(table->selection(), QRect(224, 0, 32, 32));
  EXPECT_EQ(label->text(), "#00") << "selecting tiles leaves the selected tile";
  EXPECT_TRUE(TableCanvasShowsTable(0));

  SelectTile(9, 9);
  // A plain press drops the selection of tiles and selects the single tile as usual.
  EXPECT_TRUE(table->selection().isEmpty());
  EXPECT_EQ(label->text(), "#99");
  EXPECT_EQ(TestDocument().history().count(), 0);
}

TEST_F(PatEditTilesTest, PasteLaysTheRowsAtThePointerClippedAtTheTablesEdge) {
  Open();
  // A copy of the bytes before any paste, used both as the source of the expected tiles and as the
  // state the undos must reach.
  const auto before = PatTable().chrBytes();
  ShiftDrag(TileCentre(2, 3), TileCentre(4, 4));  // 3 x 2 tiles
  Copy();
  // The paste goes to the tile under the pointer, so the pointer must be placed before the keys
  // are pressed.
  Hover(14, 15);
  Paste();

  const auto after = PatTable().chrBytes();
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      TilePattern expected = PatternOf(before, c, r);
      // Of the 3 x 2 tiles only the first two of the upper row fit at column 14 of row 15. Column
      // 14 gets tile (2, 3) and column 15 gets tile (3, 3).
      if (r == 15 && c >= 14) expected = PatternOf(before, 2 + c - 14, 3);
      EXPECT_EQ(PatternOf(after, c, r), expected) << c << "," << r;
    }
  // Nothing wraps onto the next row or column: only those two tiles changed.
  EXPECT_EQ(TestDocument().history().count(), 1);
  EXPECT_EQ(TestDocument().history().undoText(), "Paste Tiles");
  EXPECT_TRUE(TableCanvasShowsTable(0));

  // The copy stays on the clipboard for another paste; undo takes each back whole.
  Hover(0, 0);
  Paste();
  // At (0, 0) the whole block fits, so its last tile (4, 4) arrives 2 columns to the right and 1
  // row down.
  EXPECT_EQ(PatternOf(PatTable().chrBytes(), 2, 1), PatternOf(before, 4, 4));
  // One undo for each paste; a paste of six tiles is still a single step.
  TestDocument().Undo();
  TestDocument().Undo();
  EXPECT_EQ(PatTable().chrBytes(), before);
  EXPECT_TRUE(TableCanvasShowsTable(0));
}

TEST_F(PatEditTilesTest, WithNothingSelectedCopyTakesTheSelectedTile) {
  Open();
  SelectTile(5, 6);
  const TilePattern tile = PatternOf(PatTable().chrBytes(), 5, 6);
  // No tiles have been selected with Shift, so the selected tile stands in as a block of one.
  Copy();
  Hover(11, 2);
  Paste();
  EXPECT_EQ(PatternOf(PatTable().chrBytes(), 11, 2), tile);
  EXPECT_EQ(TestDocument().history().count(), 1);
}

// The system clipboard holds a picture of the tiles at their natural size,
// in the palette set they are drawn in.
TEST_F(PatEditTilesTest, TheClipboardGetsAPictureOfTheTilesAsDrawn) {
  Open();
  // Moves to the second palette set, which starts at entry 4. A picture made with the first set
  // would have the wrong colours.
  QTest::mouseClick(Button("cmdnext"), Qt::LeftButton);
  ShiftDrag(TileCentre(7, 8), TileCentre(8, 8));
  Copy();

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasImage());
  const QImage picture = qvariant_cast<QImage>(data->imageData());
  // Two tiles side by side at one picture pixel for each tile pixel, not at the double size of the
  // table view.
  ASSERT_EQ(picture.size(), QSize(16, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // x / 8 chooses the tile and x % 8 the column in it, so picture column 9 is column 1 of tile
      // (8, 8).
      const int value = PatTable().getPixelValue(7 + x / 8, 8, x % 8, y);
      ASSERT_EQ(QColor(picture.pixel(x, y)), ToQColor(EntryColour(4 + value))) << x << "," << y;
    }
}

// Without the pointer ever over the table the paste goes at the selected
// tile; a clipboard of anything but tiles pastes nothing.
TEST_F(PatEditTilesTest, PasteWithoutAPointerGoesAtTheSelectedTileAndOtherClipboardsPasteNothing) {
  Open();
  // A Shift press and release on one tile selects just that tile.
  ShiftDrag(TileCentre(3, 3), TileCentre(3, 3));
  Copy();
  const TilePattern tile = PatternOf(PatTable().chrBytes(), 3, 3);
  // The copied tile has to outlast the editor it was copied in, while the place of the pointer
  // belongs to the editor and is forgotten with it.
  editor->close();
  Open();  // a fresh editor: the selected tile is 0 and the pointer has been nowhere
  Paste();
  EXPECT_EQ(PatternOf(PatTable().chrBytes(), 0, 0), tile);
  EXPECT_EQ(TestDocument().history().count(), 1);

  const auto before = PatTable().chrBytes();
  // Text that looks like tile numbers is still not a copy of tiles.
  QGuiApplication::clipboard()->setText(QStringLiteral("00 01\n02 03"));
  Paste();
  // The picture has exactly the size of one tile, yet it is not turned into one. The tiles copied
  // earlier must not be pasted either once something else has taken over the clipboard.
  QGuiApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
  Paste();
  EXPECT_EQ(PatTable().chrBytes(), before);
  // A paste that does nothing adds no step, so only the paste from before is counted.
  EXPECT_EQ(TestDocument().history().count(), 1);
}

}  // namespace
