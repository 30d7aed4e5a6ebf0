/*
 * Lets the user recolour the attribute table block by block: a click on the map picks one of 64
 * blocks, and a click on one of four quadrant swatches writes the chosen palette set into that
 * block's byte. The handlers do not redraw the map themselves. They write to the shared document,
 * whose Changed signal comes back to redraw the map and the swatches, so changes made elsewhere
 * take the same path. That path works only while editorOpen is true, which loading or activating
 * the window sets.
 */
#include "editors/frm_att_edit.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <cmath>

#include "document/screen_document.h"
#include "display/undo_actions.h"
#include "render/render.h"
#include "display/canvas_widget.h"
#include "display/colour_qt.h"
#include "display/dialogs.h"
#include "display/swatch.h"
#include "render/pointer_cell.h"
#include "screen_data/bin_text.h"

namespace {

constexpr int kMapWidth = 256;
constexpr int kMapHeight = 240;
// The map is 256 pixels high; its last 16 rows lie below the canvas and
// still belong to block row 7.
constexpr int kMapBlockExtent = 256;
constexpr int kBlockSize = 32;
constexpr double kCharacterWidth = 8.0;

// Takes two binary digits, so "10" gives entry 2; the mask keeps the index within 0 to 3.
Colour MapColourOf(const std::string& twoDigits) {
  return kMapColours[static_cast<std::size_t>(Bin2Dec(twoDigits) & 3)];
}

}  // namespace

QFont AttEditorFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  // Whatever the fixed-pitch font's own advance, pad or squeeze it to 8
  // pixels so the column numbers stand over their blocks.
  const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
  // The difference may be negative: an advance of 7 adds one pixel per character, one of 9 takes
  // one away. An advance of zero leaves the spacing alone.
  if (advance > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, kCharacterWidth - advance);
  return font;
}

frmAttEdit::frmAttEdit(ScreenDocument& document)
    : EditorWindow(QStringLiteral("frmAttEdit"), QStringLiteral("Attribute Table Editor"), 440,
                   280),
      doc(document) {
  setFont(AttEditorFont());
  BuildControls();
  AddUndoRedoItems(*this, doc);
  // Passing this as the context ends the connection with the window, so a document that lives
  // longer never calls into a destroyed editor.
  connect(&doc, &ScreenDocument::Changed, this, [this](const DocumentChange& change) {
    if (!editorOpen) return;
    if (change.look || change.touches(TableKind::Palette)) UpdatePaletteLabels();
    if (change.touches(TableKind::AttributeTable)) {
      RenderAttributeMap(doc.attributes(), picmain->canvas());
      ShowSelectedBlock();
    }
  });
}

void frmAttEdit::BuildControls() {
  picmain =
      new CanvasWidget(this, QStringLiteral("picmain"), kMapWidth, kMapHeight, SystemWindowColour());
  picmain->move(16, 16);
  const Colour gridColour = SystemWindowTextColour();
  // Seven lines at 32, 64 and so on up to 224 part eight blocks; the outer edges get none.
  for (int i = 0; i < 7; ++i) {
    const int at = kBlockSize * (i + 1);
    picmain->addLine({QStringLiteral("vertline(%1)").arg(i), at, 0, at, 256, gridColour, true});
  }
  for (int i = 0; i < 7; ++i) {
    const int at = kBlockSize * (i + 1);
    picmain->addLine({QStringLiteral("horiline(%1)").arg(i), 0, at, 256, at, gridColour, true});
  }
  connect(picmain, &CanvasWidget::MouseUp, this, &frmAttEdit::picmain_MouseUp);

  // Two leading spaces put each digit at the middle of its block: the 0 starts 16 pixels in and
  // the 1 at 48, four characters further on. This holds only while a character is 8 pixels wide.
  Label1[0] = new QLabel(QStringLiteral("  0   1   2   3   4   5   6   7"), this);
  Label1[0]->setGeometry(16, 0, 257, 17);
  for (int i = 1; i <= 8; ++i) {
    Label1[i] = new QLabel(QString::number(i - 1), this);
    Label1[i]->setGeometry(0, 24 + 32 * (i - 1), 17, 17);
    Label1[i]->setAlignment(Qt::AlignCenter);
  }
  for (int i = 0; i <= 8; ++i) Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));

  auto* group = new QButtonGroup(this);
  for (int k = 0; k < 4; ++k) {
    lbllegendpalette[k] = new Swatch(this, QStringLiteral("lbllegendpalette(%1)").arg(k), true);
    lbllegendpalette[k]->setGeometry(296, 24 + 40 * k, 9, 17);
    lbllegendpalette[k]->setBackColor(kMapColours[k]);

    // Too narrow for a caption: only the button itself shows.
    optpalette[k] = new QRadioButton(this);
    optpalette[k]->setObjectName(QStringLiteral("optpalette(%1)").arg(k));
    optpalette[k]->setGeometry(312, 24 + 40 * k, 17, 17);
    group->addButton(optpalette[k], k);
  }
  optpalette[0]->setChecked(true);

  for (int i = 0; i < 16; ++i) {
    lblpalette[i] = new Swatch(this, QStringLiteral("lblpalette(%1)").arg(i), true);
    // Four entries to a row, each row level with the legend swatch and option button of its set.
    // Entry 6 lands in row 1, column 2, at x 384, y 56. Swatches are one pixel wider than their
    // step, so neighbours share an edge.
    lblpalette[i]->setGeometry(336 + 24 * (i % 4), 16 + 40 * (i / 4), 25, 33);
  }

  lbltilenumber = new QLabel(QStringLiteral("X: 0  Y: 0"), this);
  lbltilenumber->setObjectName(QStringLiteral("lbltilenumber"));
  lbltilenumber->setGeometry(288, 192, 81, 17);
  lbltilenumber->setAlignment(Qt::AlignCenter);

  // Quadrants run top left, top right, bottom left, bottom right; the bit positions used below
  // depend on this order.
  static constexpr int kQuadrantX[4] = {296, 328, 296, 328};
  static constexpr int kQuadrantY[4] = {208, 208, 240, 240};
  for (int q = 0; q < 4; ++q) {
    lblmapeditor[q] = new Swatch(this, QStringLiteral("lblmapeditor(%1)").arg(q), true);
    lblmapeditor[q]->setGeometry(kQuadrantX[q], kQuadrantY[q], 33, 33);
    lblmapeditor[q]->setBackColor(kMapColours[0]);
    // The index is captured by value because the loop variable is gone by the time of a click.
    connect(lblmapeditor[q], &Swatch::Click, this, [this, q] { lblmapeditor_Click(q); });
  }
}

// editorOpen is set last, so document changes are ignored until the first drawing is done.
void frmAttEdit::Form_Load() {
  UpdatePaletteLabels();
  RenderAttributeMap(doc.attributes(), picmain->canvas());
  editorOpen = true;
}

void frmAttEdit::Form_Activate() {
  UpdatePaletteLabels();
  RenderAttributeMap(doc.attributes(), picmain->canvas());
  editorOpen = true;
}

// Colours depend on the document's look as well as on the palette entries, so a change of either
// has to come through here.
void frmAttEdit::UpdatePaletteLabels() {
  for (int i = 0; i < 16; ++i) {
    lblpalette[i]->setBackColor(doc.palette().Hex2Color(doc.palette().getPalette(i), doc.look()));
  }
}

int frmAttEdit::ChosenPaletteSet() const {
  for (int k = 0; k < 4; ++k) {
    if (optpalette[k]->isChecked()) return k;
  }
  return 0;
}

// Any mouse button selects. The selection moves only once both coordinates have passed, which
// keeps the block index, row times 8 plus column, within 0 to 63.
void frmAttEdit::picmain_MouseUp(int, int, double x, double y) {
  const int bx = CellUnderPointer(x, kMapWidth, kBlockSize);
  const int by = CellUnderPointer(y, kMapBlockExtent, kBlockSize);
  if (bx < 0 || by < 0) {
    Dialogs().MsgBox(QStringLiteral("Error: picmain_MouseUp()!"), kStyleError,
                     QStringLiteral("Error"));
    return;
  }
  selectedBlockX = bx;
  selectedBlockY = by;
  ShowSelectedBlock();
  lbltilenumber->setText(QStringLiteral("X: %1  Y: %2").arg(bx).arg(by));
}

// Quadrant 0 sits in the lowest two bits, the last two digits of the string. A byte of 11100100
// therefore shows sets 0, 1, 2 and 3 in quadrants 0 to 3.
void frmAttEdit::ShowSelectedBlock() {
  const std::string s =
      Dec2Bin(doc.attributes().getAttByte(static_cast<std::int16_t>(selectedBlockY * 8 + selectedBlockX)));
  for (int i = 0; i < 4; ++i) {
    lblmapeditor[i]->setBackColor(MapColourOf(s.substr(static_cast<std::size_t>(6 - 2 * i), 2)));
  }
}

// Replaces two digits of the block's byte and keeps the other six. With set 3 chosen, a click on
// quadrant 2 of a zero byte replaces the digits at position 2, giving 00110000, or 48.
void frmAttEdit::lblmapeditor_Click(int index) {
  const auto block = static_cast<std::int16_t>(selectedBlockY * 8 + selectedBlockX);
  std::string s = Dec2Bin(doc.attributes().getAttByte(block));
  const int k = ChosenPaletteSet();
  const std::string code = Dec2Bin(k).substr(6, 2);
  lblmapeditor[index]->setBackColor(kMapColours[static_cast<std::size_t>(k)]);
  s.replace(static_cast<std::size_t>(6 - 2 * index), 2, code);
  // The document's change redraws the map; setting the set a quadrant has
  // already changes nothing and is no step.
  doc.SetAttributeByte(block, static_cast<std::uint8_t>(Bin2Dec(s)));
}
