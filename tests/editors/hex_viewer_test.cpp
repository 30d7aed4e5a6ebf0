// The name table hex viewer: its text, when it is rebuilt, and that its
// offsets, lines and column numbers line up on screen.
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <set>
#include <gtest/gtest.h>

#include "support/document_tables.h"
#include "editors/frm_hex_viewer.h"

namespace {

void Poke(int offset, std::uint8_t value) {
  NameTable().setByte(static_cast<std::int16_t>(offset), value);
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

  QTextEdit* txtHex() const { return viewer.findChild<QTextEdit*>(QStringLiteral("txtHex")); }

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
  // The box holds the same lines, as paragraphs.
  EXPECT_EQ(txtHex()->toPlainText(), QStringList(30, line).join(QLatin1Char('\n')));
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
    for (int i = 0; i < 960; ++i) Poke(i, static_cast<std::uint8_t>(c.byteAt(i)));
    viewer.SetupViewer();
    EXPECT_EQ(viewer.text(), Expected(c.byteAt));
    EXPECT_EQ(viewer.text().size(), 2908);
  }
  for (int i = 0; i < 960; ++i) Poke(i, i == 0 ? 10 : i == 959 ? 255 : 0);
  viewer.SetupViewer();
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("0A 00 ")));
  EXPECT_TRUE(viewer.text().endsWith(QStringLiteral(" 00 FF")));
}

TEST_F(HexViewerTest, AfterAShiftLeftEachLinesFirstNumberIsAtItsEnd) {
  for (int i = 0; i < 960; ++i) Poke(i, static_cast<std::uint8_t>(i % 32 == 0 ? 0xC0 + i / 32 : 1));
  NameTable().ShiftScreenLeft();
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

  // Typed text lasts until the next refresh; activation is one.
  txtHex()->setPlainText(QStringLiteral("typed"));
  Poke(0, 0x22);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&viewer, &activate);
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("22 ")));
  EXPECT_TRUE(txtHex()->toPlainText().startsWith(QStringLiteral("22 ")));

  // SetupViewer works whether or not the viewer is shown.
  viewer.close();
  Poke(0, 0x33);
  viewer.SetupViewer();
  EXPECT_TRUE(viewer.text().startsWith(QStringLiteral("33 ")));
  EXPECT_TRUE(txtHex()->toPlainText().startsWith(QStringLiteral("33 ")));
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
  EXPECT_EQ(txtHex()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(txtHex()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const QFontInfo font(txtHex()->font());
  EXPECT_TRUE(font.fixedPitch());
  EXPECT_TRUE(font.bold());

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

// On screen: all 30 lines of 95 characters fit the box, each line stands
// beside its offset and each number over its column number.
TEST_F(HexViewerTest, TextOffsetsAndColumnNumbersLineUp) {
  // Line 0 reads like the column numbers; every line has ink in every cell.
  for (int i = 0; i < 960; ++i) Poke(i, static_cast<std::uint8_t>(i < 32 ? i : 0x88));
  viewer.show();
  viewer.SetupViewer();
  const QSizeF document = txtHex()->document()->size();
  EXPECT_LE(document.width(), txtHex()->viewport()->width());
  EXPECT_LE(document.height(), txtHex()->viewport()->height());
  EXPECT_EQ(txtHex()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(txtHex()->horizontalScrollBar()->maximum(), 0);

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

// A refresh rewrites only what changed; the box must still hold exactly the
// new text, every line on the same fixed line grid, whatever span changed.
TEST_F(HexViewerTest, PartialRefreshKeepsTheTextAndTheLineGrid) {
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
    EXPECT_EQ(txtHex()->toPlainText(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QTextDocument* document = txtHex()->document();
    ASSERT_EQ(document->blockCount(), 30);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    }
  }
}
