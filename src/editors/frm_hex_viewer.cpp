#include "editors/frm_hex_viewer.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextFrameFormat>

#include "document/screen_document.h"
#include "document/undo_actions.h"

namespace {

// Every text of the window sits on one grid of 6 x 8-pixel cells: 30 lines of
// 95 characters just fit the 577 x 246 text box. The font's own line is
// taller than 8 pixels, but hex digits have no descenders, so the lines can
// be packed closer than the font would space them.
constexpr int kLinePixels = 8;
constexpr qreal kCharPixels = 6;
constexpr int kFontPixels = 9;

constexpr char kRowOffsets[] =
    "$0000 $0020 $0040 $0060 $0080 $00A0 $00C0 $00E0 $0100 $0120 $0140 $0160 $0180 $01A0 "
    "$01C0 $01E0 $0200 $0220 $0240 $0260 $0280 $02A0 $02C0 $02E0 $0300 $0320 $0340 $0360 "
    "$0380 $03A0";
constexpr char kColumnNumbers[] =
    "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C "
    "1D 1E 1F";

QFont GridFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setBold(true);
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPixelSize(kFontPixels);
  const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
  if (advance < kCharPixels) font.setLetterSpacing(QFont::AbsoluteSpacing, kCharPixels - advance);
  return font;
}

// Digits stand one pixel above the top of their grid line, so every text
// starts one pixel down into its box.
constexpr int kInkAboveLine = 1;

// Where the first line of a document starts inside its box.
void SetTextOrigin(QTextDocument* document, int left, int top) {
  QTextFrameFormat format = document->rootFrame()->frameFormat();
  format.setMargin(0);
  format.setLeftMargin(left);
  format.setTopMargin(top);
  document->rootFrame()->setFrameFormat(format);
}

void UseGridLines(QTextDocument* document) {
  QTextBlockFormat format;
  format.setLineHeight(kLinePixels, QTextBlockFormat::FixedHeight);
  QTextCursor cursor(document);
  cursor.select(QTextCursor::Document);
  cursor.mergeBlockFormat(format);
}

// A label laid out on the text box's line grid, so its lines stand beside or
// under the text box's lines. Its caption is word-wrapped to its width.
class GridLabel : public QLabel {
 public:
  GridLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QTextDocument document;
    document.setDefaultFont(font());
    document.setPlainText(text());
    SetTextOrigin(&document, 0, kInkAboveLine);
    UseGridLines(&document);
    document.setTextWidth(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    document.documentLayout()->draw(&painter, context);
  }
};

}  // namespace

QString NameTableHexText(const clsNameTable& table) {
  static const char kDigits[] = "0123456789ABCDEF";
  QString text;
  text.reserve(30 * 95 + 29 * 2);
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 32; ++c) {
      const std::uint8_t value = table.getByte(static_cast<std::int16_t>(r * 32 + c));
      text += QLatin1Char(kDigits[value >> 4]);
      text += QLatin1Char(kDigits[value & 15]);
      if (c != 31) {
        text += QLatin1Char(' ');
      } else if (r != 29) {
        text += QLatin1String("\r\n");
      }
    }
  }
  return text;
}

frmHexViewer::frmHexViewer(ScreenDocument& document, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      doc(document) {
  setObjectName(QStringLiteral("frmHexViewer"));
  setWindowTitle(QStringLiteral("Hex Viewer"));
  setFixedSize(612, 257);
  const QFont font = GridFont();

  // One pixel of frame and one of margin: the text starts at x = 36, where
  // the column numbers start, and on the same lines as the row offsets.
  txtHex = new QTextEdit(this);
  txtHex->setObjectName(QStringLiteral("txtHex"));
  txtHex->setGeometry(34, 0, 577, 246);
  txtHex->setFont(font);
  txtHex->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  txtHex->setLineWidth(1);
  txtHex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtHex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtHex->setLineWrapMode(QTextEdit::NoWrap);
  txtHex->setAcceptRichText(false);
  txtHex->setUndoRedoEnabled(false);
  // It only shows: the text can be selected and copied, never typed, pasted
  // or dropped into.
  txtHex->setReadOnly(true);
  txtHex->setAcceptDrops(false);
  txtHex->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  Label1 = new GridLabel(QLatin1String(kRowOffsets), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(0, 2, 32, 241);
  Label1->setFont(font);

  Label2 = new GridLabel(QLatin1String(kColumnNumbers), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(36, 248, 576, 9);
  Label2->setFont(font);

  AddUndoRedoItems(*this, document);
  // Shown or not, the text follows every change of the name table.
  connect(&document, &ScreenDocument::Changed, this, [this](const DocumentChange& change) {
    if (change.touches(TableKind::NameTable)) SetupViewer();
  });
  SetupViewer();
}

void frmHexViewer::SetupViewer() {
  constexpr int kLineChars = 95;
  constexpr int kTextLine = kLineChars + 2;  // with its "\r\n"
  QString next = NameTableHexText(doc.names());
  QTextDocument* document = txtHex->document();
  const bool untouched =
      !text_.isEmpty() &&
      document->toPlainText() == QString(text_).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (!untouched) {
    // First fill, or the user typed into the box: lay it out afresh.
    txtHex->setPlainText(next);
    SetTextOrigin(document, 1, 1 + kInkAboveLine);
    UseGridLines(document);
  } else {
    // Laying the whole box out again costs milliseconds, and a placed tile
    // changes two digits: rewrite, line by line, only the span from the first
    // to the last changed character, in one edit. The lines themselves stay,
    // so their layout grid does too.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextBlock block = document->begin();
    for (int line = 0; block.isValid(); ++line, block = block.next()) {
      const int start = line * kTextLine;
      int first = 0;
      int last = kLineChars;
      while (first < last && text_[start + first] == next[start + first]) ++first;
      while (last > first && text_[start + last - 1] == next[start + last - 1]) --last;
      if (first == last) continue;
      cursor.setPosition(block.position() + first);
      cursor.setPosition(block.position() + last, QTextCursor::KeepAnchor);
      cursor.insertText(next.mid(start + first, last - first));
    }
    cursor.endEditBlock();
  }
  text_ = std::move(next);
}

bool frmHexViewer::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) SetupViewer();
  return QWidget::event(event);
}

void frmHexViewer::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    if (QWidget* owner = parentWidget()) {
      move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    SetupViewer();
  }
  QWidget::showEvent(event);
}
