#pragma once
// The name table as hexadecimal text: one line per screen row, the byte
// offset of each row at the left, the column numbers underneath. It only
// shows: its text can be selected and copied, never typed, pasted or dropped
// into.

#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class QMenu;
class clsNameTable;
class ScreenDocument;
struct DocumentChange;

// The 960 tile numbers as 30 lines of 32 two-digit upper-case hex numbers,
// single spaces between them, "\r\n" between lines and none after the last.
QString NameTableHexText(const clsNameTable& table);

// A fixed grid of 30 lines of 95 characters on 6 x 8-pixel cells, drawn from
// a picture of the whole grid that is kept up to date one character at a
// time. A changed tile number redraws its two digits and repaints their
// rectangle only; laying out text again would cost a thousand times more.
class HexTextView : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kLines = 30;
  static constexpr int kLineChars = 95;  // 32 numbers, a space between each two
  static constexpr int kCells = 960;
  static constexpr int kCharWidth = 6;
  static constexpr int kLineHeight = 8;

  explicit HexTextView(QWidget* parent = nullptr);

  // Shows these bytes; repaints the cells whose number changed.
  void setBytes(const std::array<std::uint8_t, kCells>& bytes);
  // The same for the listed cells only (0..959); the others are taken as unchanged.
  void setCells(const std::array<std::uint8_t, kCells>& bytes, const std::vector<int>& cells);

  // The text as shown, lines joined with "\n".
  QString plainText() const;

  // The selection runs over character positions of plainText(): position
  // 96 * line + column, column 95 being the end of the line.
  int selectionStart() const;
  int selectionEnd() const;
  void setSelection(int anchor, int position);
  QString selectedText() const;  // lines joined with "\n", as plainText()
  void selectAll();
  void copy() const;  // the selection to the clipboard; nothing when there is none

  // The menu its context menu shows: Copy and Select All. The caller owns it.
  QMenu* createContextMenu();

  // Where a cell's two digits are painted, in this widget's coordinates.
  QRect cellRect(int cell) const;
  // What a changed cell repaints: its digits and the space after them, so
  // that neighbouring cells' rectangles touch. The window system's backing
  // store keeps a record of the rectangles sent to it, and touching ones
  // merge into a band per line instead of a rectangle per cell.
  QRect repaintRect(int cell) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  enum : int { kSpace = 16, kGlyphs = 17 };
  int glyphAt(int line, int column) const;
  bool isSelected(int position) const;
  // The character position nearest to the point (between characters), or
  // the one under it.
  int positionAt(QPoint point, bool between) const;
  void buildGlyphs();
  void drawChars(int line, int from, int to);  // columns from..to-1 of a line
  void drawCell(uchar* bits, qsizetype stride, int cell);  // its two digits, into picture_'s bits
  void drawAll();
  void selectionChanged(int oldStart, int oldEnd);
  void offerSelection() const;  // to the desktop's primary selection, where there is one

  std::array<std::uint8_t, kCells> bytes_{};
  // Each character, plain and selected, scale x scale device pixels per pixel.
  std::array<std::array<std::vector<quint32>, kGlyphs>, 2> glyphs_;
  // Each tile number's two digits side by side, plain and selected: a shift
  // redraws all 960 numbers, one copy each.
  std::array<std::array<std::vector<quint32>, 256>, 2> numbers_;
  QImage picture_;  // the area inside the frame
  int scale_ = 1;
  bool pictureStale_ = false;  // bytes_ changed while hidden: drawn at the next paint
  int bandTop_ = 0;  // where a line's 8 rows start, from the top of its text line
  int anchor_ = 0;
  int cursor_ = 0;
  bool dragging_ = false;
};

class frmHexViewer : public QWidget {
  Q_OBJECT

 public:
  // owner: the window the viewer opens centred on and stays in front of.
  frmHexViewer(ScreenDocument& document, QWidget* owner = nullptr);

  // Rebuilds the text from the document's name table, shown or not.
  void SetupViewer();

  // The text exactly as SetupViewer built it.
  const QString& text() const { return text_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnDocumentChanged(const DocumentChange& change);

  const ScreenDocument& doc;
  HexTextView* txtHex = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QString text_;
  bool loaded_ = false;
};
