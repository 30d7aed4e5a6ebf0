// The name table hex viewer: its text, when it is rebuilt, that its
// offsets, lines and column numbers line up on screen, that it repaints only
// what changed, and that its text can be selected and copied but never edited.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <gtest/gtest.h>

#include "editors/editor_test_support.h"
#include "editors/frm_hex_viewer.h"
#include "support/document_tables.h"

namespace {

// One tile placed by its offset, through the document.
void Poke(int offset, std::uint8_t value) {
  TestDocument().PlaceTile(offset % kScreenColumns, offset / kScreenColumns, value);
}

// The text for a table given byte by byte, built independently of the viewer.
QString Expected(const std::function<int(int)>& byteAt) {
  QStringList lines;
  for (int r = 0; r < 30; ++r) {
    QStringList numbers;
    for (int c = 0; c < 32; ++c) {
      numbers << QString::number(byteAt(r * 32 + c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    lines << numbers.join(QLatin1Char(' '));
  }
  return lines.join(QStringLiteral("\r\n"));
}

class HexViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedTables(); }

  HexTextView* txtHex() const { return viewer.findChild<HexTextView*>(QStringLiteral("txtHex")); }

  frmHexViewer viewer{TestDocument()};
};

}  // namespace

TEST_F(HexViewerTest, ZeroTableGivesThirtyLinesOfZeros) {
  viewer.SetupViewer();
  const QString line = QStringList(32, QStringLiteral("00")).join(QLatin1Char(' '));
  const QString expected = QStringList(30, line).join(QStringLiteral("\r\n"));
  EXPECT_EQ(line.size(), 95);
  EXPECT_EQ(viewer.text().size(), 2908);
  EXPECT_EQ(viewer.text(), expected);
  // The box shows the same lines.
  EXPECT_EQ(txtHex()->plainText(), QStringList(30, line).join(QLatin1Char('\n')));
}

TEST_F(HexViewerTest, EveryByteShowsAsTwoUpperCaseDigitsInItsPlace) {
  struct Case {
    const char* name;
    std::function<int(int)> byteAt;
  };
  const Case cases[] = {
      {"ten first, 255 last", [](int i) { return i == 0 ? 10 : i == 959 ? 255 : 0; }},
      {"line ends and starts", [](int i) { return i == 31 ? 0x1F : i == 32 ? 0xA0 : 0; }},
      {"every value", [](int i) { return (i * 7 + i / 32) & 0xFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetNameBytes(c.byteAt);
    viewer.SetupViewer();
    EXPECT_EQ(viewer.text(), Expected(c.byteAt));
    EXPECT_EQ(viewer.text().size(), 2908);
  }
  SetNameBytes([](int i) { return i == 0 ? 10 : i == 959 ? 255 : 0; });
  viewer.SetupViewer();
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("0A 00 ")));
  EXPECT_TRUE(viewer.text().endsWith(QStringLiteral(" 00 FF")));
}

TEST_F(HexViewerTest, AfterAShiftLeftEachLinesFirstNumberIsAtItsEnd) {
  SetNameBytes([](int i) { return i % 32 == 0 ? 0xC0 + i / 32 : 1; });
  TestDocument().ShiftScreen(ScreenDocument::Direction::Left);
  viewer.SetupViewer();
  const QStringList lines = viewer.text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 30);
  for (int r = 0; r < 30; ++r) {
    EXPECT_TRUE(lines[r].startsWith(QStringLiteral("01 ")));
    EXPECT_TRUE(lines[r].endsWith(QString::number(0xC0 + r, 16).toUpper())) << r;
  }
}

TEST_F(HexViewerTest, RefreshesWhenLoadedWhenActivatedAndWhenAsked) {
  // Load: the first show picks up what changed since the window was made.
  Poke(0, 0x11);
  viewer.show();
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("11 ")));

  // A change through the document shows, and an activation keeps it.
  Poke(0, 0x22);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&viewer, &activate);
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("22 ")));
  EXPECT_TRUE(txtHex()->plainText().startsWith(QStringLiteral("22 ")));

  // SetupViewer works whether or not the viewer is shown.
  viewer.close();
  Poke(0, 0x33);
  viewer.SetupViewer();
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("33 ")));
  EXPECT_TRUE(txtHex()->plainText().startsWith(QStringLiteral("33 ")));
}

TEST_F(HexViewerTest, IsAFixedToolWindowWithTheGivenControls) {
  EXPECT_EQ(viewer.objectName(), "frmHexViewer");
  EXPECT_EQ(viewer.windowTitle(), "Hex Viewer");
  EXPECT_EQ(viewer.windowType(), Qt::Tool);
  EXPECT_FALSE(viewer.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(viewer.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize());

  ASSERT_NE(txtHex(), nullptr);
  EXPECT_EQ(txtHex()->geometry(), QRect(34, 0, 577, 246));
  EXPECT_EQ(txtHex()->frameStyle(), QFrame::Panel | QFrame::Sunken);
  EXPECT_EQ(txtHex()->lineWidth(), 1);
  EXPECT_NE(txtHex()->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(txtHex()->acceptDrops());
  // Bold; whether the font calls itself fixed-pitch is its own business (a
  // monospaced font may not say so): the grid below is what counts.
  EXPECT_TRUE(QFontInfo(txtHex()->font()).bold());

  const auto* offsets = viewer.findChild<QLabel*>(QStringLiteral("Label1"));
  const auto* columns = viewer.findChild<QLabel*>(QStringLiteral("Label2"));
  ASSERT_NE(offsets, nullptr);
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(offsets->geometry(), QRect(0, 2, 32, 241));
  EXPECT_EQ(columns->geometry(), QRect(36, 248, 576, 9));
  QStringList rowOffsets;
  for (int r = 0; r < 30; ++r) {
    rowOffsets << QStringLiteral("$") + QString::number(32 * r, 16).toUpper().rightJustified(4, '0');
  }
  EXPECT_EQ(offsets->text(), rowOffsets.join(QLatin1Char(' ')));
  QStringList columnNumbers;
  for (int c = 0; c < 32; ++c) columnNumbers << QString::number(c, 16).toUpper().rightJustified(2, '0');
  EXPECT_EQ(columns->text(), columnNumbers.join(QLatin1Char(' ')));
}

// Whatever the font, the text stands on a fixed grid of 6 x 8-pixel cells:
// each character's pixels are the same in every cell it is shown in, the 16
// digits all have ink and all differ, and nothing is drawn between the cells
// or outside the grid.
TEST_F(HexViewerTest, EveryDigitSitsInItsCellOfTheFixedGrid) {
  // Every digit in every column of the numbers, on every line.
  for (int i = 0; i < 960; ++i) Poke(i, static_cast<std::uint8_t>(i * 7 + 3 * (i / 32)));
  viewer.show();
  viewer.SetupViewer();
  const QImage shot = txtHex()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor base = txtHex()->palette().color(QPalette::Base);
  const QStringList lines = txtHex()->plainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 30);

  std::map<QChar, QImage> glyphs;  // each character as first seen
  QRegion grid;
  for (int line = 0; line < 30; ++line) {
    ASSERT_EQ(lines[line].size(), 95);
    const QPoint origin = txtHex()->cellRect(32 * line).topLeft();
    for (int column = 0; column < 95; ++column) {
      const QRect cell(origin.x() + 6 * column, origin.y(), 6, 8);
      grid += cell;
      const QImage pixels = shot.copy(cell);
      const QChar ch = lines[line][column];
      const auto [seen, first] = glyphs.emplace(ch, pixels);
      if (!first && seen->second != pixels) {
        ADD_FAILURE() << "'" << QString(ch).toStdString() << "' at line " << line << ", column "
                      << column << " is drawn unlike the first one";
      }
    }
  }
  ASSERT_EQ(glyphs.size(), 17u) << "16 digits and the space";
  auto inked = [&](const QImage& glyph) {
    for (int y = 0; y < glyph.height(); ++y) {
      for (int x = 0; x < glyph.width(); ++x) {
        if (glyph.pixelColor(x, y) != base) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(inked(glyphs.at(QLatin1Char(' '))));
  std::set<QByteArray> distinct;
  for (const auto& [ch, glyph] : glyphs) {
    if (ch == QLatin1Char(' ')) continue;
    EXPECT_TRUE(inked(glyph)) << QString(ch).toStdString();
    distinct.insert(QByteArray(reinterpret_cast<const char*>(glyph.constBits()), glyph.sizeInBytes()));
  }
  EXPECT_EQ(distinct.size(), 16u) << "every digit can be told from the others";
  // Inside the frame, away from the grid: the box's own colour only.
  const QRect inside = txtHex()->contentsRect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (grid.contains(QPoint(x, y))) continue;
      ASSERT_EQ(shot.pixelColor(x, y), base) << "ink off the grid at " << x << ", " << y;
    }
  }
}

// On screen: all 30 lines of 95 characters fit the box, each line stands
// beside its offset and each number over its column number.
TEST_F(HexViewerTest, TextOffsetsAndColumnNumbersLineUp) {
  // Line 0 reads like the column numbers; every line has ink in every cell.
  SetNameBytes([](int i) { return i < 32 ? i : 0x88; });
  viewer.show();
  viewer.SetupViewer();

  const QImage shot = viewer.grab().toImage();
  // Ink covers at least half a pixel, whatever the background: the text box
  // is lighter than the window the labels stand on.
  const int textBackground = qGray(shot.pixel(608, 244));
  const int windowBackground = qGray(shot.pixel(33, 250));
  auto ink = [&](int x, int y) {
    const bool inBox = QRect(34, 0, 577, 246).contains(x, y);
    return qGray(shot.pixel(x, y)) < (inBox ? textBackground : windowBackground) / 2;
  };
  auto inkRows = [&](int x0, int x1, int y0, int y1) {
    std::set<int> rows;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (ink(x, y)) {
          rows.insert(y);
          break;
        }
      }
    }
    return rows;
  };
  auto inkColumns = [&](int x0, int x1, int y0, int y1) {
    std::set<int> columns;
    for (int x = x0; x < x1; ++x) {
      for (int y = y0; y < y1; ++y) {
        if (ink(x, y)) {
          columns.insert(x);
          break;
        }
      }
    }
    return columns;
  };

  // Rows: the digits of the offsets (right of the "$") against the text's.
  const std::set<int> offsetRows = inkRows(8, 32, 0, 246);
  const std::set<int> textRows = inkRows(40, 600, 0, 246);
  EXPECT_EQ(offsetRows, textRows);
  EXPECT_GE(textRows.size(), 30u * 5);

  // Columns: line 0 ("00 01 ... 1F") against the column numbers.
  const int line0Bottom = *textRows.begin() + 7;
  const std::set<int> numberColumns = inkColumns(37, 612, 248, 257);
  const std::set<int> line0Columns = inkColumns(37, 612, *textRows.begin(), line0Bottom);
  EXPECT_EQ(line0Columns, numberColumns);
  EXPECT_GE(numberColumns.size(), 32u * 4);
}

// A refresh redraws only what changed; the box must still hold exactly the
// new text and look exactly like a box that drew it all at once.
TEST_F(HexViewerTest, PartialRefreshKeepsTheTextAndThePicture) {
  viewer.show();
  struct Change {
    int offset;
    std::uint8_t value;
  };
  const std::vector<std::vector<Change>> rounds = {
      {{0, 0xAB}},                       // first characters
      {{959, 0xCD}},                     // last characters
      {{31, 0x10}, {32, 0x20}},          // across one line break
      {{5, 0x7F}, {900, 0x80}},          // a span over most lines
      {{5, 0x7F}},                       // nothing changes
  };
  std::vector<int> bytes(960, 0);
  for (const auto& round : rounds) {
    for (const Change& change : round) {
      Poke(change.offset, change.value);
      bytes[change.offset] = change.value;
    }
    viewer.SetupViewer();
    const QString expected = Expected([&](int i) { return bytes[i]; });
    EXPECT_EQ(viewer.text(), expected);
    EXPECT_EQ(txtHex()->plainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    frmHexViewer fresh(TestDocument());
    const QImage drawnAtOnce = fresh.findChild<HexTextView*>()->grab().toImage();
    EXPECT_EQ(txtHex()->grab().toImage(), drawnAtOnce);
  }
}

// A placed tile repaints its two digits and the space after them, and
// nothing else; tiles placed side by side repaint one band; a shift, which
// changes every cell, repaints the whole grid; an edit that changes nothing
// repaints nothing.
TEST_F(HexViewerTest, RepaintsOnlyTheCellsThatChanged) {
  SetNameBytes([](int i) { return i % 32 == 0 ? 0xC0 + i / 32 : i & 0x7F; });
  ShowAndSettle(&viewer);
  PaintRecorder recorder(txtHex());
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::function<QRegion()> expected;
  };
  const Case cases[] = {
      {"a tile placed in line 3",
       [] { TestDocument().PlaceTile(5, 3, 0xEE); },
       [this] { return QRegion(txtHex()->repaintRect(3 * 32 + 5)); }},
      {"three tiles side by side",
       [] {
         for (int x = 7; x < 10; ++x) TestDocument().PlaceTile(x, 3, 0xEE);
       },
       [this] { return QRegion(txtHex()->repaintRect(3 * 32 + 7).united(txtHex()->repaintRect(3 * 32 + 9))); }},
      {"the last cell",
       [] { TestDocument().PlaceTile(31, 29, 0xEE); },
       [this] { return QRegion(txtHex()->repaintRect(959)); }},
      {"the same tile again", [] { TestDocument().PlaceTile(31, 29, 0xEE); }, [] { return QRegion(); }},
      {"undo of the last placement",
       [] { TestDocument().Undo(); },
       [this] { return QRegion(txtHex()->repaintRect(959)); }},
      {"a shift", [] { TestDocument().ShiftScreen(ScreenDocument::Direction::Left); },
       [this] { return QRegion(txtHex()->contentsRect()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::processEvents();
    recorder.painted = QRegion();
    recorder.paints = 0;
    c.edit();
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, c.expected());
    EXPECT_EQ(txtHex()->plainText(),
              QString(viewer.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(viewer.text(), NameTableHexText(TestDocument().names()));
  }
  // The cell rectangle is where the digits are: 12 x 8 pixels on the text's grid.
  EXPECT_EQ(txtHex()->cellRect(0).size(), QSize(12, 8));
  EXPECT_EQ(txtHex()->cellRect(0).left(), 2);
  EXPECT_EQ(txtHex()->cellRect(33).left() - txtHex()->cellRect(32).left(), 18);
  EXPECT_EQ(txtHex()->cellRect(32).top() - txtHex()->cellRect(0).top(), 8);
}

namespace {

// The point inside the text box over the left half of character `column`
// of `line`, or its right half.
QPoint CharPoint(int line, int column, bool rightHalf = false) {
  return QPoint(2 + 6 * column + (rightHalf ? 4 : 1), 3 + 8 * line + 3);
}

void Drag(QWidget* box, QPoint from, QPoint to) {
  QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(box, to);
  // QTest moves without buttons; a drag holds the left one.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), box->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

// Selecting runs by character over the text, as in any text box; a copy
// has the lines joined with "\n".
TEST_F(HexViewerTest, SelectedTextIsCopiedWithNewlinesBetweenLines) {
  auto byteAt = [](int i) { return (i * 7 + i / 32) & 0xFF; };
  SetNameBytes(byteAt);
  ShowAndSettle(&viewer);
  const QStringList lines = Expected(byteAt).split(QStringLiteral("\r\n"));
  auto number = [&](int line, int n) { return lines[line].mid(3 * n, 2); };

  struct Case {
    const char* name;
    std::function<void(HexTextView*)> select;
    QString expected;
  };
  const Case cases[] = {
      {"a drag over two numbers of line 0",
       [](HexTextView* box) { Drag(box, CharPoint(0, 0), CharPoint(0, 5)); },
       number(0, 0) + QLatin1Char(' ') + number(0, 1)},
      {"a drag from the end of line 0 into line 1",
       [](HexTextView* box) { Drag(box, CharPoint(0, 93), CharPoint(1, 1, true)); },
       number(0, 31) + QLatin1Char('\n') + number(1, 0)},
      {"a drag backwards over three lines",
       [](HexTextView* box) { Drag(box, CharPoint(3, 2), CharPoint(1, 93)); },
       number(1, 31) + QLatin1Char('\n') + lines[2] + QLatin1Char('\n') + number(3, 0)},
      {"a shift-click extends from the press",
       [](HexTextView* box) {
         QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, CharPoint(5, 3));
         QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, CharPoint(5, 8));
       },
       number(5, 1) + QLatin1Char(' ') + number(5, 2)},
      {"a double click selects the number under the pointer",
       [](HexTextView* box) { QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, CharPoint(7, 10)); },
       number(7, 3)},
      {"Ctrl+A selects everything",
       [](HexTextView* box) { QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); },
       lines.join(QLatin1Char('\n'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::clipboard()->clear();
    c.select(txtHex());
    EXPECT_EQ(txtHex()->selectedText(), c.expected);
    QTest::keyClick(txtHex(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), c.expected);
    // A click anywhere takes the selection away.
    QTest::mouseClick(txtHex(), Qt::LeftButton, Qt::NoModifier, CharPoint(10, 10));
    EXPECT_EQ(txtHex()->selectedText(), QString());
  }
}

TEST_F(HexViewerTest, ContextMenuCopiesTheSelectionAndSelectsAll) {
  Poke(0, 0x5A);
  viewer.show();
  QApplication::clipboard()->setText(QStringLiteral("before"));
  std::unique_ptr<QMenu> menu(txtHex()->createContextMenu());
  QAction* copy = menu->findChild<QAction*>(QStringLiteral("copy"));
  QAction* all = menu->findChild<QAction*>(QStringLiteral("selectAll"));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_FALSE(copy->isEnabled());  // nothing is selected yet
  copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

  all->trigger();
  menu.reset(txtHex()->createContextMenu());
  copy = menu->findChild<QAction*>(QStringLiteral("copy"));
  EXPECT_TRUE(copy->isEnabled());
  copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            QString(viewer.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("5A 00")));
}

// Selected characters show in the highlight colours, the rest as before.
TEST_F(HexViewerTest, SelectionIsDrawnHighlighted) {
  SetNameBytes([](int) { return 0x88; });
  viewer.show();
  viewer.SetupViewer();
  txtHex()->setSelection(96 * 2, 96 * 2 + 5);  // "88 88" of line 2
  const QImage shot = txtHex()->grab().toImage();
  const QColor highlight = txtHex()->palette().color(QPalette::Highlight);
  auto hasColour = [&](const QRect& r, const QColor& colour) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        if (QColor(shot.pixel(x, y)) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasColour(txtHex()->cellRect(2 * 32 + 0), highlight));
  EXPECT_TRUE(hasColour(txtHex()->cellRect(2 * 32 + 1), highlight));
  EXPECT_FALSE(hasColour(txtHex()->cellRect(2 * 32 + 2), highlight));
  EXPECT_FALSE(hasColour(txtHex()->cellRect(1 * 32 + 0), highlight));
  EXPECT_FALSE(hasColour(txtHex()->cellRect(3 * 32 + 0), highlight));
}

// Nothing typed, pasted or dropped changes the text, whatever the clipboard
// holds; an empty clipboard or selection must not crash it either.
TEST_F(HexViewerTest, PasteDropMiddleClickAndKeysLeaveTheTextAlone) {
  SetNameBytes([](int i) { return i; });
  // The set-up is no step: nothing the box is given may become one.
  TestDocument().StartHistoryHere();
  ShowAndSettle(&viewer);
  txtHex()->setFocus();
  const QString before = viewer.text();
  const QString shown = txtHex()->plainText();

  auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [k, m](HexTextView* box) { QTest::keyClick(box, k, m); };
  };
  auto drop = [](HexTextView* box) {
    QMimeData data;
    data.setText(QStringLiteral("FF FF FF"));
    const QPointF at(100, 40);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &dropped);
  };
  auto middleClick = [](HexTextView* box) {
    QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 40));
  };
  struct Case {
    const char* name;
    std::function<void(HexTextView*)> act;
  };
  const Case cases[] = {
      {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
      {"Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier)},
      {"a middle click", middleClick},
      {"a drop", drop},
      {"a typed digit", key(Qt::Key_7)},
      {"a typed letter", key(Qt::Key_B)},
      {"Backspace", key(Qt::Key_Backspace)},
      {"Delete", key(Qt::Key_Delete)},
      {"Enter", key(Qt::Key_Return)},
      {"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier)},
      {"Tab", key(Qt::Key_Tab)},
  };
  const char* clipboards[] = {"", "01 02 03\r\nAB"};
  for (const char* held : clipboards) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with the clipboard holding \"" + held + "\"");
      if (*held) {
        QApplication::clipboard()->setText(QLatin1String(held));
        if (QApplication::clipboard()->supportsSelection()) {
          QApplication::clipboard()->setText(QLatin1String(held), QClipboard::Selection);
        }
      } else {
        QApplication::clipboard()->clear();
        if (QApplication::clipboard()->supportsSelection()) {
          QApplication::clipboard()->clear(QClipboard::Selection);
        }
      }
      // With a selection too: typing over it must not replace it.
      txtHex()->setSelection(0, 5);
      c.act(txtHex());
      QApplication::processEvents();
      EXPECT_EQ(viewer.text(), before);
      EXPECT_EQ(txtHex()->plainText(), shown);
      EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String(held));
      EXPECT_TRUE(TestDocument().history().count() == 0);
    }
  }
}
