/*
 * Shows the master colours and the palette entries as two groups of swatches and carries a colour
 * from the first to the second. Picking a master colour changes only this window:
 * selectedMasterColor and the frame around the swatch. A click on an entry writes the picked
 * colour to the document, and the Changed signal then repaints the entries through RefreshPalette.
 * Changes are ignored until SetupEditor has drawn everything once and set editorOpen.
 */
#include "editors/frm_pal_edit.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "document/screen_document.h"
#include "display/undo_actions.h"
#include "display/colour_qt.h"
#include "display/swatch.h"

namespace {

constexpr int kMasterColours = 64;
constexpr int kPaletteEntries = 32;

// Sixteen to a row, 24 pixels apart: colour 18 is at (64, 34).
QPoint MasterSwatchPlace(int i) { return {16 + 24 * (i % 16), 10 + 24 * (i / 16)}; }

// Two rows of four sets. Entry 21 is the second of the second set in the lower row, at (32 + 88 +
// 16, 162). Swatches are 17 wide but 16 apart, so neighbours in a set share a pixel column.
QPoint PaletteSwatchPlace(int i) {
  return {32 + 88 * ((i % 16) / 4) + 16 * (i % 4), i < 16 ? 130 : 162};
}

// Goes by the index alone, so the document's look has no effect on the text colour.
bool HasLightText(int index) {
  return (index >= 1 && index <= 3) || (index >= 8 && index <= 15) ||
         (index >= 29 && index <= 31) || index == 46 || index == 47 || index == 62 ||
         index == 63 || index >= kMasterColours;
}

// A diagonal line across a swatch, for the entries the NES never shows;
// clicks go through it to the swatch.
class StrikeOut : public QWidget {
 public:
  // As a child of the swatch it moves and is deleted with it. The size is taken only here, so the
  // swatch must have its geometry already.
  StrikeOut(QWidget* swatch, int entry) : QWidget(swatch) {
    setObjectName(QStringLiteral("lblPalStrike(%1)").arg(entry));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, swatch->width(), swatch->height());
    hide();
  }
  void setColour(Colour colour) {
    colour_ = colour;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(colour_), 1));
    // From the bottom left pixel to the top right one.
    painter.drawLine(0, height() - 1, width() - 1, 0);
  }

 private:
  Colour colour_ = 0;
};

const QString kNotShownTip =
    QStringLiteral("Not shown by the NES while rendering: pixel value 0 of every set shows entry 0");

QFont CaptionFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(11);
  return font;
}

}  // namespace

QString MasterColourCaption(int index) { return QString::number(index, 16).toUpper(); }

Colour MasterColourTextColour(int index) {
  return HasLightText(index) ? SystemWindowColour() : SystemWindowTextColour();
}

frmPalEdit::frmPalEdit(ScreenDocument& document)
    : EditorWindow(QStringLiteral("frmPalEdit"), QStringLiteral("Palette Editor"), 412, 190),
      doc(document) {
  BuildControls();
  AddUndoRedoItems(*this, doc);
  connect(&doc, &ScreenDocument::Changed, this, [this](const DocumentChange& change) {
    if (!editorOpen) return;
    // A new look alters how every index is shown, so both groups are repainted; a palette change
    // concerns the entries alone.
    if (change.look) ShowMasterColours();
    if (change.look || change.touches(TableKind::Palette)) RefreshPalette();
  });
}

void frmPalEdit::BuildControls() {
  const QFont font = CaptionFont();
  for (int i = 0; i < kMasterColours; ++i) {
    auto* swatch = new Swatch(this, QStringLiteral("lblnespal(%1)").arg(i), false);
    const QPoint at = MasterSwatchPlace(i);
    swatch->setGeometry(at.x(), at.y(), 17, 17);
    swatch->setFont(font);
    swatch->setAlignment(Qt::AlignCenter);
    connect(swatch, &Swatch::Click, this, [this, i] { lblnespal_Click(i); });
    lblnespal[i] = swatch;
  }

  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Plain);
  Line1->setLineWidth(1);
  Line1->setGeometry(8, 114, 393, 1);

  for (int i = 0; i < kPaletteEntries; ++i) {
    auto* swatch = new Swatch(this, QStringLiteral("lblPal(%1)").arg(i), true);
    const QPoint at = PaletteSwatchPlace(i);
    swatch->setGeometry(at.x(), at.y(), 17, 17);
    swatch->setFont(font);
    swatch->setAlignment(Qt::AlignCenter);
    connect(swatch, &Swatch::Click, this, [this, i] { lblPal_Click(i); });
    lblPal[i] = swatch;
    // Entries 4, 8 and 12 go to slots 0, 1 and 2, the order RefreshPalette counts on.
    if (i == 4 || i == 8 || i == 12) strikes[static_cast<std::size_t>(i / 4 - 1)] = new StrikeOut(swatch, i);
  }

  // Only a frame around the picked master colour: clicks go through it to
  // the swatch underneath.
  lblsel = new QLabel(this);
  lblsel->setObjectName(QStringLiteral("lblsel"));
  lblsel->setFrameShape(QFrame::Box);
  lblsel->setAutoFillBackground(false);
  lblsel->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblsel->setGeometry(14, 8, 21, 21);
  // Kept above the swatches, which it overlaps.
  lblsel->raise();
}

void frmPalEdit::Form_Load() { SetupEditor(); }
void frmPalEdit::Form_Activate() { SetupEditor(); }

// Runs on load and on each activation, so the picked colour goes back to 0 every time.
void frmPalEdit::SetupEditor() {
  selectedMasterColor = 0;
  lblsel->move(14, 8);
  ShowMasterColours();
  RefreshPalette();
  editorOpen = true;
}

void frmPalEdit::ShowMasterColours() {
  for (int i = 0; i < kMasterColours; ++i) {
    Swatch* swatch = lblnespal[i];
    swatch->setBackColor(doc.palette().Hex2Color(static_cast<std::uint8_t>(i), doc.look()));
    swatch->setText(MasterColourCaption(i));
    swatch->setForeColor(MasterColourTextColour(i));
  }
}

void frmPalEdit::RefreshPalette() {
  for (int i = 0; i < kPaletteEntries; ++i) {
    const std::uint8_t p = doc.palette().getPalette(static_cast<std::int16_t>(i));
    lblPal[i]->setBackColor(doc.palette().Hex2Color(p, doc.look()));
    lblPal[i]->setForeColor(MasterColourTextColour(p));
    lblPal[i]->setText(MasterColourCaption(p));
  }
  // With the NES view on, entries 4, 8 and 12 are struck out: the NES shows entry 0 in their place.
  const bool nes = doc.nesView().on;
  for (int k = 0; k < 3; ++k) {
    const int entry = 4 * (k + 1);
    // The cast holds because BuildControls puts nothing but StrikeOut objects in this array.
    auto* strike = static_cast<StrikeOut*>(strikes[static_cast<std::size_t>(k)]);
    // The line takes the entry's caption colour, so it stands out on the same background.
    strike->setColour(MasterColourTextColour(doc.palette().getPalette(static_cast<std::int16_t>(entry))));
    strike->setVisible(nes);
    lblPal[entry]->setToolTip(nes ? kNotShownTip : QString());
  }
}

void frmPalEdit::lblnespal_Click(int index) {
  selectedMasterColor = static_cast<std::uint8_t>(index);
  const QPoint at = MasterSwatchPlace(index);
  // The frame is 21 pixels wide and the swatch 17, which leaves 2 on each side.
  lblsel->move(at.x() - 2, at.y() - 2);
}

void frmPalEdit::lblPal_Click(int index) {
  // The document's change repaints the entries. As the NES does, the view
  // keeps entries 0/16, 4/20, 8/24 and 12/28 one byte.
  if (doc.nesView().on) {
    doc.SetPaletteEntryMirrored(index, selectedMasterColor);
  } else {
    doc.SetPaletteEntry(index, selectedMasterColor);
  }
}
