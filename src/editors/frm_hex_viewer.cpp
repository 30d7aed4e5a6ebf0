#include "editors/frm_hex_viewer.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <cstring>

#include "document/screen_document.h"
#include "display/undo_actions.h"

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

// Where a text line's ink starts: the baseline of a line of the grid font as
// the labels lay it out, from the top of that line. The text box draws its
// digits on the same baseline so they stand beside the row offsets.
qreal GridBaseline(const QFont& font) {
  QTextDocument document;
  document.setDefaultFont(font);
  document.setPlainText(QStringLiteral("0"));
  SetTextOrigin(&document, 0, 0);
  UseGridLines(&document);
  (void)document.size();  // lays it out
  const QTextLayout* layout = document.begin().layout();
  const QTextLine line = layout->lineAt(0);
  return layout->position().y() + line.y() + line.ascent();
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Inside the text box: one pixel of frame, one of margin, and the ink pixel
// above the first line.
constexpr int kFrame = 1;
constexpr int kTextLeft = 2;
constexpr int kTextTop = 2 + kInkAboveLine;
constexpr int kLineStride = HexTextView::kLineChars + 1;  // with its "\n"
// The area inside the frame of the 577 x 246 box.
constexpr int kPictureWidth = 575;
constexpr int kPictureHeight = 244;
static_assert(kTextLeft - kFrame + HexTextView::kCharWidth * HexTextView::kLineChars <= kPictureWidth);
static_assert(kTextTop - kFrame + HexTextView::kLineHeight * HexTextView::kLines <= kPictureHeight);

}  // namespace

QString NameTableHexText(const clsNameTable& table) {
  QString text;
  text.resize(30 * 95 + 29 * 2);
  QChar* out = text.data();
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 32; ++c) {
      const std::uint8_t value = table.getByte(static_cast<std::int16_t>(r * 32 + c));
      *out++ = QLatin1Char(kHexDigits[value >> 4]);
      *out++ = QLatin1Char(kHexDigits[value & 15]);
      if (c != 31) {
        *out++ = QLatin1Char(' ');
      } else if (r != 29) {
        *out++ = QLatin1Char('\r');
        *out++ = QLatin1Char('\n');
      }
    }
  }
  return text;
}

// --- HexTextView

HexTextView::HexTextView(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // Every pixel inside the frame comes from the picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(false);
}

int HexTextView::glyphAt(int line, int column) const {
  if (column % 3 == 2) return kSpace;
  const std::uint8_t value = bytes_[static_cast<std::size_t>(line * 32 + column / 3)];
  return column % 3 == 0 ? value >> 4 : value & 15;
}

int HexTextView::selectionStart() const { return std::min(anchor_, cursor_); }
int HexTextView::selectionEnd() const { return std::max(anchor_, cursor_); }

bool HexTextView::isSelected(int position) const {
  return position >= selectionStart() && position < selectionEnd();
}

void HexTextView::buildGlyphs() {
  const qreal ratio = devicePixelRatioF();
  scale_ = std::max(1, qCeil(ratio));
  const qreal baseline = GridBaseline(font());
  const QRectF ink = QFontMetricsF(font()).tightBoundingRect(QLatin1String(kHexDigits));
  // A line's band of 8 rows starts where its ink does, at most two rows above
  // the line, so that every band stays inside the frame.
  bandTop_ = std::clamp(qFloor(baseline + ink.top()), -2, 0);
  const QPalette::ColorRole back[2] = {QPalette::Base, QPalette::Highlight};
  const QPalette::ColorRole fore[2] = {QPalette::Text, QPalette::HighlightedText};
  for (int selected = 0; selected < 2; ++selected) {
    for (int g = 0; g < kGlyphs; ++g) {
      QImage glyph(kCharWidth * scale_, kLineHeight * scale_, QImage::Format_RGB32);
      glyph.fill(palette().color(back[selected]));
      if (g != kSpace) {
        QPainter painter(&glyph);
        painter.scale(scale_, scale_);
        painter.setFont(font());
        painter.setPen(palette().color(fore[selected]));
        painter.drawText(QPointF(0, baseline - bandTop_), QString(QLatin1Char(kHexDigits[g])));
      }
      std::vector<quint32>& pixels = glyphs_[selected][g];
      pixels.resize(static_cast<std::size_t>(glyph.width()) * glyph.height());
      for (int row = 0; row < glyph.height(); ++row) {
        const auto* line = reinterpret_cast<const quint32*>(glyph.constScanLine(row));
        std::copy_n(line, glyph.width(), pixels.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width());
      }
    }
    const int w = kCharWidth * scale_;
    const int h = kLineHeight * scale_;
    for (int value = 0; value < 256; ++value) {
      std::vector<quint32>& pixels = numbers_[selected][static_cast<std::size_t>(value)];
      pixels.resize(static_cast<std::size_t>(2 * w) * h);
      const quint32* high = glyphs_[selected][value >> 4].data();
      const quint32* low = glyphs_[selected][value & 15].data();
      for (int row = 0; row < h; ++row) {
        quint32* out = pixels.data() + static_cast<std::ptrdiff_t>(row) * 2 * w;
        std::copy_n(high + static_cast<std::ptrdiff_t>(row) * w, w, out);
        std::copy_n(low + static_cast<std::ptrdiff_t>(row) * w, w, out + w);
      }
    }
  }
  // As large as the grid needs, whatever size the box has for now.
  picture_ = QImage(kPictureWidth * scale_, kPictureHeight * scale_, QImage::Format_RGB32);
  picture_.fill(palette().color(QPalette::Base));
}

namespace {

// One glyph's rows into the picture with a width known when compiling: a
// shift copies 2850 glyphs, and copies of a fixed size are a few moves each
// where a copy of any length is a call.
template <int W>
void CopyGlyph(const quint32* glyph, uchar* row, qsizetype stride, int h) {
  for (int y = 0; y < h; ++y, row += stride, glyph += W) std::memcpy(row, glyph, W * sizeof(quint32));
}

}  // namespace

// Copies each character's glyph into the picture, row by row: a shift
// redraws all 2850 characters, so this stays a plain copy of pixels.
void HexTextView::drawChars(int line, int from, int to) {
  const int w = kCharWidth * scale_;
  const int h = kLineHeight * scale_;
  const qsizetype stride = picture_.bytesPerLine();
  uchar* top = picture_.bits() + stride * ((kTextTop - kFrame + kLineHeight * line + bandTop_) * scale_);
  const int selStart = selectionStart();
  const int selEnd = selectionEnd();
  for (int column = from; column < to; ++column) {
    const int position = line * kLineStride + column;
    const bool selected = position >= selStart && position < selEnd;
    const quint32* glyph = glyphs_[selected ? 1 : 0][glyphAt(line, column)].data();
    uchar* row = top + sizeof(quint32) * ((kTextLeft - kFrame + kCharWidth * column) * scale_);
    switch (scale_) {
      case 1:
        CopyGlyph<kCharWidth>(glyph, row, stride, h);
        break;
      case 2:
        CopyGlyph<2 * kCharWidth>(glyph, row, stride, h);
        break;
      default:
        for (int y = 0; y < h; ++y, row += stride, glyph += w) {
          std::copy_n(glyph, w, reinterpret_cast<quint32*>(row));
        }
        break;
    }
  }
}

// A number's two digits as one copy; a selection that starts or ends
// between them draws them one by one. A shift draws all 960, so what each
// costs besides its copy counts.
void HexTextView::drawCell(uchar* bits, qsizetype stride, int cell) {
  const int line = cell / 32;
  const int column = 3 * (cell % 32);
  bool selected = false;
  if (anchor_ != cursor_) {
    const int position = line * kLineStride + column;
    selected = isSelected(position);
    if (selected != isSelected(position + 1)) {
      drawChars(line, column, column + 2);
      return;
    }
  }
  const quint32* number = numbers_[selected ? 1 : 0][bytes_[static_cast<std::size_t>(cell)]].data();
  const int h = kLineHeight * scale_;
  uchar* row = bits + stride * ((kTextTop - kFrame + kLineHeight * line + bandTop_) * scale_) +
               sizeof(quint32) * ((kTextLeft - kFrame + kCharWidth * column) * scale_);
  switch (scale_) {
    case 1:
      CopyGlyph<2 * kCharWidth>(number, row, stride, h);
      break;
    case 2:
      CopyGlyph<4 * kCharWidth>(number, row, stride, h);
      break;
    default: {
      const int w = 2 * kCharWidth * scale_;
      for (int y = 0; y < h; ++y, row += stride, number += w) {
        std::copy_n(number, w, reinterpret_cast<quint32*>(row));
      }
      break;
    }
  }
}

void HexTextView::drawAll() {
  if (picture_.isNull()) buildGlyphs();
  for (int line = 0; line < kLines; ++line) {
    drawChars(line, 0, kLineChars);
  }
}

QRect HexTextView::cellRect(int cell) const {
  const int line = cell / 32;
  const int column = 3 * (cell % 32);
  return QRect(kTextLeft + kCharWidth * column, kTextTop + kLineHeight * line + bandTop_,
               2 * kCharWidth, kLineHeight);
}

QRect HexTextView::repaintRect(int cell) const {
  return cellRect(cell).adjusted(0, 0, kCharWidth, 0) & contentsRect();
}

void HexTextView::setBytes(const std::array<std::uint8_t, kCells>& bytes) {
  std::vector<int> changed;
  changed.reserve(kCells);
  for (int cell = 0; cell < kCells; ++cell) {
    if (bytes[static_cast<std::size_t>(cell)] != bytes_[static_cast<std::size_t>(cell)]) {
      changed.push_back(cell);
    }
  }
  setCells(bytes, changed);
}

void HexTextView::setCells(const std::array<std::uint8_t, kCells>& bytes,
                           const std::vector<int>& cells) {
  // Hidden (behind an editor, or closed): the text follows at once, the
  // picture is drawn when there is something to show it on.
  if (!isVisible() && !picture_.isNull()) {
    bytes_ = bytes;
    pictureStale_ = true;
    return;
  }
  if (picture_.isNull()) {
    bytes_ = bytes;
    drawAll();
    update();
    return;
  }
  // Past a few dozen rectangles one repaint of the whole grid is cheaper
  // than the region that lists them, and so is building that region at all:
  // the rectangles are asked for only once the count is known.
  constexpr int kFewCells = 64;
  std::array<int, kFewCells> few;
  int changed = 0;
  uchar* const bits = picture_.bits();
  const qsizetype stride = picture_.bytesPerLine();
  for (int cell : cells) {
    if (static_cast<unsigned>(cell) >= static_cast<unsigned>(kCells)) continue;
    const auto i = static_cast<std::size_t>(cell);
    if (bytes_[i] == bytes[i]) continue;
    bytes_[i] = bytes[i];
    drawCell(bits, stride, cell);
    if (changed < kFewCells) few[static_cast<std::size_t>(changed)] = cell;
    ++changed;
  }
  if (changed > kFewCells) {
    update(contentsRect());
    return;
  }
  for (int k = 0; k < changed; ++k) update(repaintRect(few[static_cast<std::size_t>(k)]));
}

QString HexTextView::plainText() const {
  QString text;
  text.resize(kLines * kLineStride - 1);
  QChar* out = text.data();
  for (int line = 0; line < kLines; ++line) {
    for (int column = 0; column < kLineChars; ++column) {
      const int g = glyphAt(line, column);
      *out++ = QLatin1Char(g == kSpace ? ' ' : kHexDigits[g]);
    }
    if (line != kLines - 1) *out++ = QLatin1Char('\n');
  }
  return text;
}

QString HexTextView::selectedText() const {
  return plainText().mid(selectionStart(), selectionEnd() - selectionStart());
}

void HexTextView::setSelection(int anchor, int position) {
  const int last = kLines * kLineStride - 1;
  const int oldStart = selectionStart();
  const int oldEnd = selectionEnd();
  anchor_ = std::clamp(anchor, 0, last);
  cursor_ = std::clamp(position, 0, last);
  selectionChanged(oldStart, oldEnd);
}

void HexTextView::selectAll() { setSelection(0, kLines * kLineStride - 1); }

// Redraws the characters that went in or out of the selection: the span
// between the old and the new start, and between the old and the new end.
void HexTextView::selectionChanged(int oldStart, int oldEnd) {
  if (picture_.isNull()) return;
  const int newStart = selectionStart();
  const int newEnd = selectionEnd();
  auto redraw = [this](int from, int to) {
    if (from > to) std::swap(from, to);
    if (from == to) return;
    const int firstLine = from / kLineStride;
    const int lastLine = (to - 1) / kLineStride;
    for (int p = from; p < to; ++p) {
      if (p % kLineStride != kLineChars) drawChars(p / kLineStride, p % kLineStride, p % kLineStride + 1);
    }
    update(QRect(kTextLeft, kTextTop + kLineHeight * firstLine + bandTop_, kCharWidth * kLineChars,
                 kLineHeight * (lastLine - firstLine + 1)));
  };
  if (newStart >= oldEnd || oldStart >= newEnd) {
    redraw(oldStart, oldEnd);
    redraw(newStart, newEnd);
  } else {
    redraw(oldStart, newStart);
    redraw(oldEnd, newEnd);
  }
}

void HexTextView::copy() const {
  const QString text = selectedText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void HexTextView::offerSelection() const {
  QClipboard* clipboard = QApplication::clipboard();
  const QString text = selectedText();
  if (clipboard->supportsSelection() && !text.isEmpty()) {
    clipboard->setText(text, QClipboard::Selection);
  }
}

int HexTextView::positionAt(QPoint point, bool between) const {
  const int line = std::clamp((point.y() - kTextTop - bandTop_) / kLineHeight, 0, kLines - 1);
  const int x = point.x() - kTextLeft;
  int column = between ? (x + kCharWidth / 2) / kCharWidth : x / kCharWidth;
  if (x < 0) column = 0;
  column = std::clamp(column, 0, between ? kLineChars : kLineChars - 1);
  return line * kLineStride + column;
}

bool HexTextView::event(QEvent* event) {
  // Copy and Select All are this box's own keys, even where the window has
  // a shortcut on them.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  }
  return QFrame::event(event);
}

void HexTextView::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another pixel ratio: the glyphs are drawn afresh.
  if (!picture_.isNull() && std::max(1, qCeil(devicePixelRatioF())) != scale_) picture_ = QImage();
  if (picture_.isNull() || pictureStale_) {
    pictureStale_ = false;
    drawAll();
  }
  QPainter painter(this);
  const QRect inside = contentsRect();
  for (const QRect& r : event->region()) {
    const QRect area = r & inside & QRect(inside.topLeft(), QSize(kPictureWidth, kPictureHeight));
    if (area.isEmpty()) continue;
    const QRect source((area.topLeft() - inside.topLeft()) * scale_, area.size() * scale_);
    painter.drawImage(QRectF(area), picture_, QRectF(source));
  }
  if (!inside.contains(event->rect())) drawFrame(&painter);
}

void HexTextView::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      // Drawn afresh, glyphs and all, before the next paint.
      picture_ = QImage();
      update();
      break;
    default:
      break;
  }
  QFrame::changeEvent(event);
}

void HexTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // A middle click pastes into editable text; here it does nothing.
    event->accept();
    return;
  }
  const int position = positionAt(event->position().toPoint(), true);
  if (event->modifiers() & Qt::ShiftModifier) {
    setSelection(anchor_, position);
  } else {
    setSelection(position, position);
  }
  dragging_ = true;
  event->accept();
}

void HexTextView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    setSelection(anchor_, positionAt(event->position().toPoint(), true));
  }
  event->accept();
}

void HexTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    offerSelection();
  }
  event->accept();
}

// A double click selects the number under the pointer.
void HexTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  const int position = positionAt(event->position().toPoint(), false);
  const int line = position / kLineStride;
  const int column = position % kLineStride;
  const int first = line * kLineStride + 3 * (column / 3);
  setSelection(first, first + 2);
  dragging_ = false;
  offerSelection();
  event->accept();
}

void HexTextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
    event->accept();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    event->accept();
  } else {
    // Every other key goes on to the window (Undo, Redo, closing).
    event->ignore();
  }
}

QMenu* HexTextView::createContextMenu() {
  auto* menu = new QMenu(this);
  QAction* copyItem = menu->addAction(tr("&Copy"), this, &HexTextView::copy);
  copyItem->setObjectName(QStringLiteral("copy"));
  copyItem->setShortcut(QKeySequence::Copy);
  copyItem->setEnabled(selectionEnd() > selectionStart());
  menu->addSeparator();
  QAction* allItem = menu->addAction(tr("Select &All"), this, &HexTextView::selectAll);
  allItem->setObjectName(QStringLiteral("selectAll"));
  allItem->setShortcut(QKeySequence::SelectAll);
  return menu;
}

void HexTextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

// --- frmHexViewer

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
  txtHex = new HexTextView(this);
  txtHex->setObjectName(QStringLiteral("txtHex"));
  txtHex->setGeometry(34, 0, 577, 246);
  txtHex->setFont(font);

  Label1 = new GridLabel(QLatin1String(kRowOffsets), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(0, 2, 32, 241);
  Label1->setFont(font);

  Label2 = new GridLabel(QLatin1String(kColumnNumbers), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(36, 248, 576, 9);
  Label2->setFont(font);

  // Undo and Redo come from the main window: its keys reach this tool window,
  // and a second pair here would make them ambiguous.
  // Shown or not, the text follows every change of the name table.
  connect(&document, &ScreenDocument::Changed, this, &frmHexViewer::OnDocumentChanged);
  SetupViewer();
}

void frmHexViewer::SetupViewer() {
  text_ = NameTableHexText(doc.names());
  txtHex->setBytes(doc.names().bytes());
}

// A placed tile names its cell: only its two digits change, in the text and
// on screen.
void frmHexViewer::OnDocumentChanged(const DocumentChange& change) {
  if (change.currentScreen) {
    SetupViewer();
    return;
  }
  if (!change.touches(TableKind::NameTable, doc.currentScreen())) return;
  if (change.cells == ScreenCellRect() || change.cells.empty() || text_.isEmpty()) {
    SetupViewer();
    return;
  }
  std::vector<int> cells;
  for (int row = change.cells.y; row < change.cells.y + change.cells.h; ++row) {
    for (int column = change.cells.x; column < change.cells.x + change.cells.w; ++column) {
      cells.push_back(row * kScreenColumns + column);
    }
  }
  const auto& bytes = doc.names().bytes();
  constexpr int kTextLine = 95 + 2;  // with its "\r\n"
  for (int cell : cells) {
    if (static_cast<unsigned>(cell) >= kNameTableBytes) continue;
    const std::uint8_t value = bytes[static_cast<std::size_t>(cell)];
    const int at = (cell / 32) * kTextLine + 3 * (cell % 32);
    text_[at] = QLatin1Char(kHexDigits[value >> 4]);
    text_[at + 1] = QLatin1Char(kHexDigits[value & 15]);
  }
  txtHex->setCells(bytes, cells);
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
