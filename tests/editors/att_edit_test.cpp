// The attribute table editor: selecting blocks, setting quadrants, the
// message for a release off the map, and set-up on load and activation.
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "support/document_tables.h"
#include "display/canvas_widget.h"
#include "display/colour_qt.h"
#include "display/swatch.h"
#include "editors/editor_test_support.h"
#include "editors/frm_att_edit.h"
#include "support/scripted_dialogs.h"

namespace {

// Opens the attribute table editor on the shared test document, drives it with mouse events, and
// reads back table bytes, swatch colours, map pixels and recorded messages. A byte stands for a
// block of 32 by 32 pixels at index by * 8 + bx, with quadrant q in bits 2q and 2q + 1. A release
// on the map picks the block, an option picks the set, and a click on a quadrant swatch writes
// that set into the block's byte. Tests put their starting bytes in the table before Open, which
// also finds the widgets the helpers need.
std::array<std::uint8_t, 64> AllBytes() {
  std::array<std::uint8_t, 64> bytes{};
  for (int i = 0; i < 64; ++i) bytes[i] = AttTable().getAttByte(i);
  return bytes;
}

class AttEditTest : public ::testing::Test {
 protected:
  // The tables outlive a single test, so each starts from a reset. Distinct palette colours make a
  // label that shows the wrong entry fail.
  void SetUp() override {
    ResetSharedTables();
    FillDistinctPalette();
  }
  void TearDown() override {
    if (editor) editor->close();
  }

  // Can be called again in one test: the new editor replaces the old one, and map and position are
  // looked up anew because the old widgets die with their window. A failed ASSERT leaves only this
  // function, not the calling test.
  void Open() {
    editor = std::make_unique<frmAttEdit>(TestDocument());
    ShowAndSettle(editor.get());
    map = editor->findChild<CanvasWidget*>("picmain");
    position = editor->findChild<QLabel*>("lbltilenumber");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(position, nullptr);
  }
  // Quadrants count left to right, then down: 0 and 1 on top, 2 and 3 below.
  Swatch* Quadrant(int q) {
    return editor->findChild<Swatch*>(QStringLiteral("lblmapeditor(%1)").arg(q));
  }
  Swatch* PaletteLabel(int i) {
    return editor->findChild<Swatch*>(QStringLiteral("lblpalette(%1)").arg(i));
  }
  QRadioButton* Option(int k) {
    return editor->findChild<QRadioButton*>(QStringLiteral("optpalette(%1)").arg(k));
  }
  std::array<Colour, 4> QuadrantColours() {
    return {Quadrant(0)->BackColor(), Quadrant(1)->BackColor(), Quadrant(2)->BackColor(),
            Quadrant(3)->BackColor()};
  }
  // The press stays at a fixed point on the map, so only the release position can decide the
  // outcome.
  void ReleaseOnMap(QPointF at) {
    SendMouse(map, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(map, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // Five pixels in from the block's corner, clear of the edges where rounding could choose a
  // neighbour.
  void SelectBlock(int bx, int by) {
    QTest::mouseClick(map, Qt::LeftButton, {}, {32 * bx + 5, 32 * by + 5});
  }
  void ChooseSet(int k) {
    QTest::mouseClick(Option(k), Qt::LeftButton);
    ASSERT_TRUE(Option(k)->isChecked());
  }
  // Compares the canvas with the table pixel by pixel. Only 240 rows are read, so the lower
  // quadrants of the last block row aren't checked.
  bool MapShowsTable() {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 256; ++x) {
        const int byte = AttTable().getAttByte((y / 32) * 8 + x / 32);
        // Pixel (50, 170) is in byte 5 * 8 + 1 = 41. Its offset in the block is (18, 10), which is
        // quadrant 1, so the set is in bits 2 and 3.
        const int quadrant = (x % 32 >= 16 ? 1 : 0) + (y % 32 >= 16 ? 2 : 0);
        if (map->canvas().GetPixel(x, y) != kMapColours[(byte >> (2 * quadrant)) & 3]) return false;
      }
    return true;
  }

  // Declared before the editor and so destroyed after it.
  ScriptedDialogs dialogs;
  std::unique_ptr<frmAttEdit> editor;
  // Both point into the editor's widgets and are valid only until it is replaced or destroyed.
  CanvasWidget* map = nullptr;
  QLabel* position = nullptr;
};

TEST_F(AttEditTest, OpensOnBlockZeroWithTheMapGridAndPalette) {
  TestDocument().SetAttributeByte(0, 0xFF);
  // 0x9C gives quadrants 0 to 3 the sets 0, 3, 1 and 2, so a mixed block is drawn as well as a
  // uniform one.
  TestDocument().SetAttributeByte(63, 0x9C);
  Open();

  EXPECT_TRUE(editor->isEditorOpen());
  EXPECT_EQ(editor->windowTitle(), "Attribute Table Editor");
  // Equal limits mean the window can't be resized.
  EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
  EXPECT_EQ(position->text(), "X: 0  Y: 0");
  // Block 0 holds set 3 everywhere, but nothing is selected yet.
  EXPECT_EQ(QuadrantColours(), (std::array<Colour, 4>{0x8080FF, 0x8080FF, 0x8080FF, 0x8080FF}));
  EXPECT_TRUE(MapShowsTable());
  EXPECT_TRUE(Option(0)->isChecked());
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Option(k)->text().isEmpty());
    auto* legend = editor->findChild<Swatch*>(QStringLiteral("lbllegendpalette(%1)").arg(k));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->BackColor(), kMapColours[k]);
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(PaletteLabel(i)->BackColor(), Palette().Hex2Color(Palette().getPalette(i))) << i;
  }

  // Seven lines each way separate eight blocks; line i lies at 32 * (i + 1), from 32 to 224.
  ASSERT_EQ(map->lineCount(), 14);
  for (int i = 0; i < 7; ++i) {
    const LineShape* vert = map->findLine(QStringLiteral("vertline(%1)").arg(i));
    const LineShape* horiz = map->findLine(QStringLiteral("horiline(%1)").arg(i));
    ASSERT_NE(vert, nullptr);
    ASSERT_NE(horiz, nullptr);
    EXPECT_TRUE(vert->Visible && horiz->Visible);
    EXPECT_EQ(vert->BorderColor, SystemWindowTextColour());
    EXPECT_EQ(std::make_tuple(vert->X1, vert->Y1, vert->X2, vert->Y2),
              std::make_tuple(32 * (i + 1), 0, 32 * (i + 1), 256));
    EXPECT_EQ(std::make_tuple(horiz->X1, horiz->Y1, horiz->X2, horiz->Y2),
              std::make_tuple(0, 32 * (i + 1), 256, 32 * (i + 1)));
  }
}

TEST_F(AttEditTest, ColumnNumbersStandOverTheirBlocks) {
  Open();
  auto* numbers = editor->findChild<QLabel*>("Label1(0)");
  ASSERT_NE(numbers, nullptr);
  const QString text = numbers->text();
  ASSERT_EQ(text, "  0   1   2   3   4   5   6   7");
  // Measured with the label's own font, because the spacing depends on its character widths.
  const QFontMetricsF metrics(numbers->font());
  for (int k = 0; k < 8; ++k) {
    // The digit's left edge, measured from the map's left edge, lies inside block k.
    const double left = metrics.horizontalAdvance(text.left(4 * k + 2));
    // Digit k is character 4 * k + 2 of the text. Digit 3, for example, is character 14 and must
    // fit between 96 and 128.
    EXPECT_GE(left, 32.0 * k) << k;
    EXPECT_LE(left + metrics.horizontalAdvance(text.mid(4 * k + 2, 1)), 32.0 * (k + 1)) << k;
  }
}

struct SelectCase {
  QPointF at;
  int bx, by;
};

class AttEditSelectTest : public AttEditTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(AttEditSelectTest, ReleaseSelectsTheBlockUnderThePointer) {
  const SelectCase& param = GetParam();
  // 0xE4 holds sets 0, 1, 2 and 3 in quadrant order, so swapped swatches would show.
  TestDocument().SetAttributeByte(param.by * 8 + param.bx, 0xE4);
  Open();
  // Uses the right button, since selecting isn't tied to the left one.
  SendMouse(map, QEvent::MouseButtonPress, param.at, Qt::RightButton, Qt::RightButton);
  SendMouse(map, QEvent::MouseButtonRelease, param.at, Qt::RightButton, Qt::NoButton);

  EXPECT_EQ(position->text(), QStringLiteral("X: %1  Y: %2").arg(param.bx).arg(param.by));
  EXPECT_EQ(QuadrantColours(), (std::array<Colour, 4>{0x8080FF, 0x80FFFF, 0xFF8080, 0xFF80FF}));
  EXPECT_TRUE(dialogs.messages.empty());
}

// Positions from 240 to 255 still count as row 7. 255.5 would round to 256, one block too far, yet
// must also give block 7.
INSTANTIATE_TEST_SUITE_P(Positions, AttEditSelectTest,
                         ::testing::Values(SelectCase{{2 * 32 + 5, 5 * 32 + 20}, 2, 5},
                                           SelectCase{{0, 0}, 0, 0},
                                           SelectCase{{255, 239}, 7, 7},
                                           SelectCase{{100, 240}, 3, 7},
                                           SelectCase{{100, 255}, 3, 7},
                                           SelectCase{{255.5, 255.5}, 7, 7},
                                           // Halves go to the even neighbour: 31.5 to 32, 94.5 to 94.
                                           SelectCase{{31.5, 63.4}, 1, 1},
                                           SelectCase{{94.5, 31.5}, 2, 1}));

TEST_F(AttEditTest, PositionLabelHasTwoSpacesBeforeY) {
  Open();
  SelectBlock(2, 5);
  EXPECT_EQ(position->text(), "X: 2  Y: 5");
}

struct QuadrantCase {
  int bx, by;
  std::uint8_t before;
  int set;
  int quadrant;
  std::uint8_t after;
};

class AttEditQuadrantTest : public AttEditTest,
                            public ::testing::WithParamInterface<QuadrantCase> {};

TEST_P(AttEditQuadrantTest, ClickGivesTheQuadrantTheChosenSet) {
  const QuadrantCase& param = GetParam();
  const int index = param.by * 8 + param.bx;
  TestDocument().SetAttributeByte(index, param.before);
  // Flipping the lowest bit names the other block of a pair, 42 and 43 for instance, and keeps the
  // index within 0 to 63.
  TestDocument().SetAttributeByte(index ^ 1, 0x5A);  // a neighbour that must not change
  Open();
  SelectBlock(param.bx, param.by);
  ChooseSet(param.set);
  // Taken after the set-up and before the click, so a stray write to any of the 64 bytes is
  // caught.
  auto expected = AllBytes();
  expected[static_cast<std::size_t>(index)] = param.after;
  // Drops the refreshes from opening and selecting, leaving only those of the click.
  map->canvas().resetRefreshCount();

  QTest::mouseClick(Quadrant(param.quadrant), Qt::LeftButton);

  EXPECT_EQ(AllBytes(), expected);
  EXPECT_EQ(Quadrant(param.quadrant)->BackColor(), kMapColours[param.set]);
  // A quadrant that already had the set changes no byte and redraws nothing.
  EXPECT_EQ(map->canvas().refreshCount(), param.before == param.after ? 0 : 1);
  EXPECT_TRUE(MapShowsTable());
}

// Set 3 in quadrant 1 is 3 << 2, so 0x00 becomes 0x0C; set 0 in quadrant 3 clears the top two
// bits, so 0xFF becomes 0x3F. In the last case quadrant 2 of 0x55 already has set 1, which covers
// the click without a change.
INSTANTIATE_TEST_SUITE_P(Bytes, AttEditQuadrantTest,
                         ::testing::Values(QuadrantCase{2, 5, 0x00, 3, 1, 0x0C},
                                           QuadrantCase{0, 0, 0xFF, 0, 3, 0x3F},
                                           QuadrantCase{7, 7, 0xE4, 2, 0, 0xE6},
                                           QuadrantCase{1, 6, 0x00, 1, 2, 0x10},
                                           QuadrantCase{4, 3, 0x55, 1, 2, 0x55}));

TEST_F(AttEditTest, QuadrantClickBeforeAnySelectionChangesBlockZero) {
  Open();
  ChooseSet(2);
  QTest::mouseClick(Quadrant(3), Qt::LeftButton);
  // Set 2 in quadrant 3 is 2 << 6. Pixel (20, 20) is past 16 both ways and so lies in that
  // quadrant.
  EXPECT_EQ(AttTable().getAttByte(0), 0x80);
  EXPECT_EQ(map->canvas().GetPixel(20, 20), 0xFF8080u);
}

TEST_F(AttEditTest, ReleaseOffTheMapShowsTheErrorAndSelectsNothing) {
  TestDocument().SetAttributeByte(42, 0xE4);
  Open();
  SelectBlock(2, 5);
  const auto swatches = QuadrantColours();
  const auto bytes = AllBytes();

  // Qt gives the release to the canvas that got the press, wherever it is.
  QTest::mousePress(map, Qt::LeftButton, {}, {200, 100});
  QTest::mouseMove(map, {300, 100});
  QTest::mouseRelease(map, Qt::LeftButton, {}, {300, 100});
  // The limits apply before rounding: -0.25 is refused although it would round to 0, and 256.0 is
  // the first refused position on the right.
  const QPointF outside[] = {{-5, 100}, {100, -1}, {100, 256}, {256.0, 10}, {-0.25, 10}};
  for (const QPointF& at : outside) ReleaseOnMap(at);

  const RecordedMessage error{"Error: picmain_MouseUp()!", 16, "Error"};
  // One message for the drag above and one for each of the five points.
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>(6, error));
  EXPECT_EQ(position->text(), "X: 2  Y: 5");
  EXPECT_EQ(QuadrantColours(), swatches);
  EXPECT_EQ(AllBytes(), bytes);

  // Still block (2, 5) that a quadrant click changes.
  ChooseSet(3);
  QTest::mouseClick(Quadrant(0), Qt::LeftButton);
  // Byte 42 is block (2, 5); set 3 in quadrant 0 turns 0xE4 into 0xE7.
  EXPECT_EQ(AttTable().getAttByte(42), 0xE7);
}

TEST_F(AttEditTest, ActivationRepaintsPaletteAndMapButKeepsTheSelection) {
  Open();
  SelectBlock(6, 1);
  ChooseSet(2);
  TestDocument().SetPaletteEntry(5, 0x16);
  // Index 14 is the selected block (6, 1) itself.
  TestDocument().SetAttributeByte(14, 0xAA);

  SendActivate(editor.get());

  EXPECT_EQ(PaletteLabel(5)->BackColor(), RGBColour(255, 34, 0));
  EXPECT_TRUE(MapShowsTable());
  EXPECT_EQ(position->text(), "X: 6  Y: 1");
  EXPECT_TRUE(Option(2)->isChecked());
  EXPECT_TRUE(editor->isEditorOpen());
}

TEST_F(AttEditTest, ReopeningStartsFromBlockZero) {
  TestDocument().SetAttributeByte(9, 0xFF);
  Open();
  SelectBlock(1, 1);
  ChooseSet(3);
  EXPECT_TRUE(editor->close());
  EXPECT_FALSE(editor->isEditorOpen());

  Open();
  EXPECT_EQ(position->text(), "X: 0  Y: 0");
  EXPECT_EQ(QuadrantColours(), (std::array<Colour, 4>{0x8080FF, 0x8080FF, 0x8080FF, 0x8080FF}));
  EXPECT_TRUE(Option(0)->isChecked());
  // Shows that neither block nor set was remembered: the old block would turn byte 9 into 0xF3,
  // and the old set 3 would turn byte 0 into 0x0C.
  QTest::mouseClick(Quadrant(1), Qt::LeftButton);
  EXPECT_EQ(AttTable().getAttByte(0), 0x00);
  EXPECT_EQ(AttTable().getAttByte(9), 0xFF);
}

}  // namespace
