#include "editors/frm_pat_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/screen_document.h"
#include "display/undo_actions.h"
#include "render/render.h"
#include "display/canvas_widget.h"
#include "display/colour_qt.h"
#include "display/swatch.h"
#include "display/tile_clipboard.h"
#include "editors/picture_buttons.h"
#include "render/pointer_cell.h"

namespace {

constexpr int kTableSize = 256;  // the pattern table canvas, twice the natural size
constexpr int kTileSize = 64;    // the tile canvas, eight times a tile
constexpr int kGridLines = 15;
constexpr int kPictureSize = 24;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int w, int h) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, h);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QPushButton* MakePictureButton(QWidget* parent, const char* name, const QPixmap& picture, int x,
                               int y) {
  QPushButton* button = MakeButton(parent, name, QString(), x, y, 32, 32);
  button->setIcon(QIcon(picture));
  button->setIconSize(picture.size());
  return button;
}

// Tiles on the clipboard for this program's own paste: the width and height
// in tiles, one byte each, then each tile's 16 CHR bytes, row by row.

QString TileCaption(int tile) {
  return QStringLiteral("#%1").arg(tile, 2, 16, QLatin1Char('0')).toUpper();
}

// Sets the size x size block at (x, y) to one colour; true when any of its
// pixels had another. A drawn pixel changes one block of the tile view and
// one of its square on the table, and only those are shown again: a stroke's
// moves then never repaint what the move before has just sent to the window
// system, which would make the toolkit wait for the window system first.
bool FillBlock(Canvas& canvas, int x, int y, int size, Colour colour) {
  bool changed = false;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      if (canvas.GetPixel(x + i, y + j) == colour) continue;
      canvas.SetPixel(x + i, y + j, colour);
      changed = true;
    }
  }
  return changed;
}

// One refresh of the changed rectangle; none when nothing changed.
void RefreshChanged(Canvas& canvas, const QRect& changed) {
  if (!changed.isEmpty()) canvas.Refresh(changed.x(), changed.y(), changed.width(), changed.height());
}

}  // namespace

frmPatEdit::frmPatEdit(ScreenDocument& document)
    : EditorWindow(QStringLiteral("frmPatEdit"), QStringLiteral("Pattern Table Editor"), 272, 456),
      doc(document),
      picTemp(128, 128, SystemWindowColour()) {
  BuildControls();
  AddUndoRedoItems(*this, doc);
  copyItem = new QAction(QStringLiteral("Copy"), this);
  copyItem->setObjectName(QStringLiteral("menuEditCopy"));
  copyItem->setShortcuts(QKeySequence::Copy);
  connect(copyItem, &QAction::triggered, this, [this] { CopyTiles(); });
  addAction(copyItem);
  pasteItem = new QAction(QStringLiteral("Paste"), this);
  pasteItem->setObjectName(QStringLiteral("menuEditPaste"));
  pasteItem->setShortcuts(QKeySequence::Paste);
  connect(pasteItem, &QAction::triggered, this, [this] { PasteTiles(); });
  addAction(pasteItem);
  connect(&doc, &ScreenDocument::Changed, this, &frmPatEdit::OnDocumentChanged);
}

// A stroke cut short by the window closing is still one step.
frmPatEdit::~frmPatEdit() { doc.EndGesture(); }

// Another window's edit, an undo or a redo: show the table as it is now.
void frmPatEdit::OnDocumentChanged(const DocumentChange& change) {
  if (!editorOpen) return;
  if (change.look || change.touches(TableKind::Palette)) {
    UpdatePaletteColors();
    ShowSelectedColours();
    RedrawEditor(selTile & 15, (selTile & 240) / 16);
    return;
  }
  if (!change.touches(TableKind::PatternTable)) return;
  if (!change.hasTiles() || change.lastTile - change.firstTile >= 32) {
    RedrawEditor(selTile & 15, (selTile & 240) / 16);
    return;
  }
  for (int tile = change.firstTile; tile <= change.lastTile; ++tile) RepaintTileSquare(tile & 15, tile / 16);
  if (change.touchesTile(selTile & 255)) {
    TileView(selTile & 15, (selTile & 240) / 16);
  }
}

void frmPatEdit::BuildControls() {
  picPatternTable =
      new CanvasWidget(this, QStringLiteral("picPatternTable"), kTableSize, kTableSize,
                       SystemWindowColour());
  picPatternTable->move(8, 8);
  for (int i = 0; i < kGridLines; ++i) {
    const int at = 16 * (i + 1);
    picPatternTable->addLine({QStringLiteral("lineHoriz(%1)").arg(i), 0, at, kTableSize, at, 0,
                              false});
  }
  for (int i = 0; i < kGridLines; ++i) {
    const int at = 16 * (i + 1);
    picPatternTable->addLine({QStringLiteral("lineVert(%1)").arg(i), at, 0, at, kTableSize, 0,
                              false});
  }
  connect(picPatternTable, &CanvasWidget::MouseDown, this, &frmPatEdit::picPatternTable_MouseDown);
  connect(picPatternTable, &CanvasWidget::MouseMove, this, &frmPatEdit::picPatternTable_MouseMove);
  connect(picPatternTable, &CanvasWidget::MouseUp, this, &frmPatEdit::picPatternTable_MouseUp);
  // A paste goes where the pointer is, so it is followed without a button held too.
  picPatternTable->setMouseTracking(true);

  lblPicLabels = new QLabel(QStringLiteral("#00"), this);
  lblPicLabels->setObjectName(QStringLiteral("lblPicLabels"));
  lblPicLabels->setGeometry(8, 272, 24, 17);

  cmdShiftUp = MakeButton(this, "cmdShiftUp", QStringLiteral("/\\"), 58, 272, 30, 15);
  picTileEditor = new CanvasWidget(this, QStringLiteral("picTileEditor"), kTileSize, kTileSize,
                                   SystemWindowColour());
  picTileEditor->move(40, 288);
  connect(picTileEditor, &CanvasWidget::MouseDown, this, &frmPatEdit::picTileEditor_MouseDown);
  connect(picTileEditor, &CanvasWidget::MouseMove, this, &frmPatEdit::picTileEditor_MouseMove);
  connect(picTileEditor, &CanvasWidget::MouseUp, this, &frmPatEdit::picTileEditor_MouseUp);
  cmdShiftLeft = MakeButton(this, "cmdShiftLeft", QStringLiteral("<"), 24, 304, 15, 30);
  cmdShiftRight = MakeButton(this, "cmdShiftRight", QStringLiteral(">"), 104, 304, 15, 30);
  cmdShiftDown = MakeButton(this, "cmdShiftDown", QStringLiteral("\\/"), 56, 352, 30, 15);

  for (int b = 1; b <= 2; ++b) {
    auto* swatch = new Swatch(this, QStringLiteral("lblselectedcolor(%1)").arg(b), true);
    swatch->setGeometry(b == 1 ? 176 : 208, 272, 17, 17);
    swatch->setToolTip(QStringLiteral("Current Color"));
    lblselectedcolor[b] = swatch;
  }

  cmdprev = MakeButton(this, "cmdprev", QStringLiteral("<-"), 136, 296, 17, 25);
  cmdprev->setToolTip(QStringLiteral("Previous Palette Set"));
  for (int i = 0; i < 4; ++i) {
    auto* box = new Swatch(this, QStringLiteral("picpalcolor(%1)").arg(i), true);
    box->setGeometry(152 + 24 * i, 296, 25, 25);
    box->setToolTip(QStringLiteral("Palette"));
    connect(box, &Swatch::MouseDown, this,
            [this, i](int button, int, double, double) { picpalcolor_MouseDown(i, button); });
    picpalcolor[i] = box;
  }
  cmdnext = MakeButton(this, "cmdnext", QStringLiteral("->"), 248, 296, 17, 25);
  cmdnext->setToolTip(QStringLiteral("Next Palette Set"));

  cmdFlipVAxis = MakePictureButton(this, "cmdFlipVAxis", FlipVAxisPicture(kPictureSize), 136, 328);
  cmdFlipHAxis = MakePictureButton(this, "cmdFlipHAxis", FlipHAxisPicture(kPictureSize), 184, 328);
  cmdRotate = MakePictureButton(this, "cmdRotate", RotatePicture(kPictureSize), 232, 328);

  fraGrid = new QGroupBox(QStringLiteral("Grid"), this);
  fraGrid->setObjectName(QStringLiteral("fraGrid"));
  fraGrid->setGeometry(136, 376, 129, 73);
  chkShowGrid = new QCheckBox(QStringLiteral("Show Grid"), fraGrid);
  chkShowGrid->setObjectName(QStringLiteral("chkShowGrid"));
  chkShowGrid->setGeometry(16, 16, 97, 17);
  hscrGridColor = new QScrollBar(Qt::Horizontal, fraGrid);
  hscrGridColor->setObjectName(QStringLiteral("hscrGridColor"));
  hscrGridColor->setGeometry(8, 40, 113, 17);
  hscrGridColor->setRange(0, 255);
  hscrGridColor->setValue(0);
  // The colour follows the value once it is set, not the thumb while dragged.
  hscrGridColor->setTracking(false);
  connect(chkShowGrid, &QCheckBox::toggled, this, [this] { chkShowGrid_Click(); });
  connect(hscrGridColor, &QScrollBar::valueChanged, this, [this] { hscrGridColor_Change(); });

  connect(cmdnext, &QPushButton::clicked, this, [this] { cmdnext_Click(); });
  connect(cmdprev, &QPushButton::clicked, this, [this] { cmdprev_Click(); });
  struct TransformButton {
    QPushButton* button;
    void (clsPatTable::*transform)(std::int16_t, std::int16_t);
    const char* stepName;
  };
  const TransformButton transforms[] = {
      {cmdShiftUp, &clsPatTable::ShiftTileUp, "Shift Tile"},
      {cmdShiftDown, &clsPatTable::ShiftTileDown, "Shift Tile"},
      {cmdShiftLeft, &clsPatTable::ShiftTileLeft, "Shift Tile"},
      {cmdShiftRight, &clsPatTable::ShiftTileRight, "Shift Tile"},
      {cmdFlipHAxis, &clsPatTable::FlipTileHAxis, "Flip Tile"},
      {cmdFlipVAxis, &clsPatTable::FlipTileVAxis, "Mirror Tile"},
      {cmdRotate, &clsPatTable::Rotate45Degrees, "Rotate Tile"},
  };
  for (const TransformButton& t : transforms) {
    connect(t.button, &QPushButton::clicked, this,
            [this, t] { TransformSelectedTile(t.transform, QLatin1String(t.stepName)); });
  }
}

void frmPatEdit::Form_Load() { SetupEditor(); }
void frmPatEdit::Form_Activate() { SetupEditor(); }

void frmPatEdit::SetupEditor() {
  palOffset = 0;
  UpdatePaletteColors();
  WholeRedraw();
  editorOpen = true;
  selTile = 0;
  StretchBlt(picTileEditor->canvas(), 0, 0, kTileSize, kTileSize, picPatternTable->canvas(), 0, 0,
             16, 16);
  picTileEditor->canvas().Refresh();
  ShowSelectedTileNumber();
  selColor[1] = 0;
  selColor[2] = 1;
  ShowSelectedColours();
}

Colour frmPatEdit::PixelColour(int value) const {
  switch (value & 3) {
    case 0:
      return palColor0;
    case 1:
      return palColor1;
    case 2:
      return palColor2;
    default:
      return palColor3;
  }
}

void frmPatEdit::UpdatePaletteColors() {
  const auto colours = SetColours(doc.palette(), palOffset / 4, doc.look());
  for (int i = 0; i < 4; ++i) picpalcolor[i]->setBackColor(colours[i]);
  palColor0 = colours[0];
  palColor1 = colours[1];
  palColor2 = colours[2];
  palColor3 = colours[3];
}

// Drawn at natural size and enlarged in one copy, so the visible canvas
// never shows a half-drawn table.
void frmPatEdit::WholeRedraw() {
  RenderPatternTable(doc.patterns(), {palColor0, palColor1, palColor2, palColor3}, picTemp);
  StretchBlt(picPatternTable->canvas(), 0, 0, kTableSize, kTableSize, picTemp, 0, 0, 128, 128);
  picPatternTable->canvas().Refresh();
}

void frmPatEdit::TileView(int c, int r) {
  Canvas& tile = picTileEditor->canvas();
  QRect changed;
  for (int py = 0; py < 8; ++py) {
    for (int px = 0; px < 8; ++px) {
      const Colour colour = PixelColour(doc.patterns().getPixelValue(c, r, px, py));
      if (FillBlock(tile, 8 * px, 8 * py, 8, colour)) changed |= QRect(8 * px, 8 * py, 8, 8);
    }
  }
  RefreshChanged(tile, changed);
}

void frmPatEdit::RedrawEditor(int c, int r) {
  WholeRedraw();
  TileView(c, r);
}

void frmPatEdit::RepaintTileSquare(int c, int r) {
  Canvas& table = picPatternTable->canvas();
  QRect changed;
  for (int qy = 0; qy < 8; ++qy) {
    for (int qx = 0; qx < 8; ++qx) {
      const Colour colour = PixelColour(doc.patterns().getPixelValue(c, r, qx, qy));
      const int x = 16 * c + 2 * qx;
      const int y = 16 * r + 2 * qy;
      if (FillBlock(table, x, y, 2, colour)) changed |= QRect(x, y, 2, 2);
    }
  }
  // Only the tile's pixels that changed are shown again, not the whole table.
  RefreshChanged(table, changed);
}

// The two drawing swatches show the boxes the buttons draw with, in the
// colours those boxes have now.
void frmPatEdit::ShowSelectedColours() {
  for (int button : {kLeftButton, kRightButton}) {
    lblselectedcolor[button]->setBackColor(PixelColour(selColor[button]));
  }
}

// The number under the tile view, and a frame around the tile on the table.
void frmPatEdit::ShowSelectedTileNumber() {
  lblPicLabels->setText(TileCaption(selTile));
  picPatternTable->setFrame(QRect(16 * (selTile & 15), 16 * ((selTile & 240) / 16), 16, 16));
}

void frmPatEdit::picpalcolor_MouseDown(int index, int button) {
  // Only the left and the right button have a drawing colour.
  if (button != kLeftButton && button != kRightButton) return;
  selColor[button] = static_cast<std::int16_t>(index);
  lblselectedcolor[button]->setBackColor(PixelColour(index));
}

void frmPatEdit::picPatternTable_MouseDown(int button, int shift, double x, double y) {
  const int c = CellUnderPointer(x, kTableSize, 16);
  const int r = CellUnderPointer(y, kTableSize, 16);
  if (c >= 0 && r >= 0) pointerTile = 16 * r + c;
  // Another button pressed during a selecting drag leaves the drag alone.
  if (selectingTiles) return;
  if ((shift & 1) && button == kLeftButton) {
    if (c < 0 || r < 0) return;
    selectingTiles = true;
    selectAnchor = QPoint(c, r);
    SetTileSelection(QRect(c, r, 1, 1));
    return;
  }
  SetTileSelection(QRect());
  // A drag is one gesture: the history waits for its release.
  doc.BeginGesture(tr("Copy Tile"));
  dragTileX = static_cast<std::int16_t>(c);
  dragTileY = static_cast<std::int16_t>(r);
}

void frmPatEdit::picPatternTable_MouseMove(int buttons, int, double x, double y) {
  const int c = CellUnderPointer(x, kTableSize, 16);
  const int r = CellUnderPointer(y, kTableSize, 16);
  if (c >= 0 && r >= 0) pointerTile = 16 * r + c;
  if (!selectingTiles || !(buttons & kLeftButton)) return;
  // Off the canvas the rectangle stops at the table's edge.
  const int cx = std::clamp(static_cast<int>(std::floor(x)) / 16, 0, 15);
  const int cy = std::clamp(static_cast<int>(std::floor(y)) / 16, 0, 15);
  SetTileSelection(QRect(QPoint(std::min(cx, selectAnchor.x()), std::min(cy, selectAnchor.y())),
                         QPoint(std::max(cx, selectAnchor.x()), std::max(cy, selectAnchor.y()))));
}

void frmPatEdit::picPatternTable_MouseUp(int button, int shift, double x, double y) {
  if (selectingTiles) {
    if (button == kLeftButton) {
      picPatternTable_MouseMove(kLeftButton, shift, x, y);
      selectingTiles = false;
    }
    return;
  }
  const int c = CellUnderPointer(x, kTableSize, 16);
  const int r = CellUnderPointer(y, kTableSize, 16);
  // A release off the canvas names no tile: nothing to copy onto or select.
  if (c < 0 || r < 0) {
    doc.EndGesture();
    return;
  }
  if (c != dragTileX || r != dragTileY) {
    if (dragTileX >= 0 && dragTileY >= 0) doc.CopyTile(16 * dragTileY + dragTileX, 16 * r + c);
    RedrawEditor(c, r);
  }
  doc.EndGesture();
  selTile = static_cast<std::int16_t>(r * 16 + c);
  TileView(c, r);
  ShowSelectedTileNumber();
}

void frmPatEdit::SetTileSelection(const QRect& tiles) {
  tileSelection = tiles;
  picPatternTable->setSelection(tiles.isEmpty() ? QRect()
                                                : QRect(16 * tiles.x(), 16 * tiles.y(), 16 * tiles.width(),
                                                        16 * tiles.height()));
}

// The selected rectangle, or the selected tile when there is none. Other
// programs get a picture of the tiles at their natural size in the colours
// they are drawn in; this program gets their CHR bytes as well.
void frmPatEdit::CopyTiles() {
  const QRect tiles = tileSelection.isEmpty() ? QRect(selTile & 15, (selTile & 240) / 16, 1, 1) : tileSelection;
  const auto chr = doc.patterns().chrBytes();
  ClipboardTiles copied{tiles.width(), tiles.height(), {}};
  QImage picture(8 * tiles.width(), 8 * tiles.height(), QImage::Format_RGB32);
  const Canvas& table = picPatternTable->canvas();
  for (int j = 0; j < tiles.height(); ++j) {
    for (int i = 0; i < tiles.width(); ++i) {
      const int c = tiles.x() + i;
      const int r = tiles.y() + j;
      TilePattern& pattern = copied.patterns.emplace_back();
      std::copy_n(chr.data() + 16 * (16 * r + c), 16, pattern.data());
      for (int py = 0; py < 8; ++py) {
        for (int px = 0; px < 8; ++px) {
          const Colour colour = table.GetPixel(16 * c + 2 * px, 16 * r + 2 * py);
          picture.setPixel(8 * i + px, 8 * j + py, qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour)));
        }
      }
    }
  }
  PutTilesOnClipboard(copied, picture);
}

// The copied tiles with their top left at the tile under the pointer (the
// selected tile when the pointer has never been over the table).
void frmPatEdit::PasteTiles() {
  if (doc.inGesture()) return;
  const std::optional<ClipboardTiles> tiles = TilesOnClipboard();
  if (!tiles) return;
  doc.PasteTilePatterns(pointerTile >= 0 ? pointerTile : selTile & 255, tiles->columns, tiles->patterns);
}

void frmPatEdit::DrawPixel(int button, int px, int py) {
  const int tc = selTile & 15;
  const int tr = (selTile & 240) / 16;
  isDrawing = true;
  drawingButton = button;
  lastPixelX = static_cast<std::int16_t>(px);
  lastPixelY = static_cast<std::int16_t>(py);
  // The document's change redraws the pixel here and its tile on the table.
  doc.SetPixel(16 * tr + tc, px, py, selColor[button]);
}

void frmPatEdit::picTileEditor_MouseDown(int button, int shift, double x, double y) {
  // The middle button has no drawing colour.
  if (button != kLeftButton && button != kRightButton) return;
  const int px = CellUnderPointer(x, kTileSize, 8);
  const int py = CellUnderPointer(y, kTileSize, 8);
  if (px < 0 || py < 0) return;
  // Ctrl + press fills the pixels of the pressed one's value that touch it.
  if (shift & 2) {
    doc.FillTile(selTile & 255, px, py, selColor[button]);
    return;
  }
  // The whole stroke, press to release, is one step.
  doc.BeginGesture(tr("Draw Pixels"));
  DrawPixel(button, px, py);
}

void frmPatEdit::picTileEditor_MouseMove(int, int, double x, double y) {
  if (x < 0 || y < 0 || x > kTileSize - 1 || y > kTileSize - 1) return;
  if (!isDrawing) return;
  const int px = CellUnderPointer(x, kTileSize, 8);
  const int py = CellUnderPointer(y, kTileSize, 8);
  if (px == lastPixelX && py == lastPixelY) return;
  // With several buttons held, the one that started the drawing keeps drawing.
  DrawPixel(drawingButton, px, py);
}

void frmPatEdit::picTileEditor_MouseUp(int, int, double, double) {
  doc.EndGesture();
  isDrawing = false;
  lastPixelX = -1;
  lastPixelY = -1;
}

void frmPatEdit::StepPaletteSet(int step) {
  palOffset = static_cast<std::int16_t>((palOffset + step) & 31);
  UpdatePaletteColors();
  ShowSelectedColours();
  RedrawEditor(selTile & 15, (selTile & 240) / 16);
}

void frmPatEdit::cmdnext_Click() { StepPaletteSet(4); }
void frmPatEdit::cmdprev_Click() { StepPaletteSet(-4); }

void frmPatEdit::TransformSelectedTile(
    void (clsPatTable::*transform)(std::int16_t, std::int16_t), const QString& stepName) {
  doc.TransformTile(selTile & 255, transform, stepName);
  RedrawEditor(selTile & 15, (selTile & 240) / 16);
}

void frmPatEdit::chkShowGrid_Click() {
  const bool show = chkShowGrid->isChecked();
  for (int i = 0; i < picPatternTable->lineCount(); ++i) picPatternTable->setLineVisible(i, show);
}

void frmPatEdit::hscrGridColor_Change() {
  const Colour colour = static_cast<Colour>(hscrGridColor->value()) << 16;
  for (int i = 0; i < picPatternTable->lineCount(); ++i) picPatternTable->setLineColor(i, colour);
}
