// Editing on the main window itself: placing and picking tiles, shifting the
// screen, stepping the palette set and showing the hex viewer.
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <cstdlib>

#include "display/canvas_widget.h"
#include "display/cell_clipboard.h"
#include "display/colour_qt.h"
#include "render/render.h"
#include "render/pointer_cell.h"
#include "display/swatch.h"
#include "editors/frm_hex_viewer.h"
#include "editors/frm_map.h"
#include "editors/frm_metatiles.h"
#include "editors/frm_sizes.h"
#include "main_window/frm_main.h"

void frmMain::picNameTable_MouseDown(int button, int shift, double x, double y) {
  const Canvas& canvas = picNameTable->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  if (column < 0 || row < 0) return;  // a press is always on the canvas; be sure
  if (button == kMiddleButton && StartStageDrag(x, y)) return;
  // A stamp waiting to be laid down goes where the press is.
  if (stamp) {
    if (button == kLeftButton) {
      MoveStamp(column, row);
      const MapRect screen = ScreenCellsInMap();
      doc.PasteBlock(screen.x + stampColumn, screen.y + stampRow, *stamp);
      DropStamp();
    }
    return;
  }
  // Shift + left drag selects a rectangle of cells.
  if (button == kLeftButton && (shift & 1)) {
    selecting = true;
    selectFromColumn = column;
    selectFromRow = row;
    const MapRect screen = ScreenCellsInMap();
    Select({screen.x + column, screen.y + row, 1, 1});
    return;
  }
  Select({});
  // Ctrl + left press fills the region of the pressed tile, in this screen.
  if (button == kLeftButton && (shift & 2)) {
    doc.FillCellsOn(doc.currentScreen(), column, row, static_cast<std::uint8_t>(doc.selectedTile()), false);
    return;
  }
  if (doc.metatileBrush() && button != kLeftButton) {
    doc.PaintMetatileOn(doc.currentScreen(), column, row, doc.selectedMetatile());
    return;
  }
  if (doc.metatileBrush()) {
    // A stroke of metatiles, area after area, is one step.
    static const QString kStepName = ScreenDocument::tr("Paint Metatiles");
    doc.BeginGesture(kStepName);
    paintingMetatiles = true;
    strokeColumn = column;
    strokeRow = row;
    doc.PaintMetatileOn(doc.currentScreen(), column, row, doc.selectedMetatile());
    return;
  }
  doc.PlaceTile(column, row, static_cast<std::uint8_t>(doc.selectedTile()));
}

void frmMain::picPatternTable_MouseDown(int, int, double x, double y) {
  const Canvas& canvas = picPatternTable->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  if (column < 0 || row < 0) return;
  const int tile = 16 * row + column;
  // A pick draws the preview even when it picks the tile already selected.
  if (tile == doc.selectedTile() && !doc.metatileBrush()) {
    DrawSelectedTile();
  } else {
    doc.setSelectedTile(tile);
  }
}

void frmMain::cmdShiftUp_Click() { doc.ShiftScreen(ScreenDocument::Direction::Up); }

void frmMain::cmdShiftDown_Click() { doc.ShiftScreen(ScreenDocument::Direction::Down); }

void frmMain::cmdShiftLeft_Click() { doc.ShiftScreen(ScreenDocument::Direction::Left); }

void frmMain::cmdShiftRight_Click() { doc.ShiftScreen(ScreenDocument::Direction::Right); }

void frmMain::cmdPrevPal_Click() { StepPaletteSet(-1); }

void frmMain::cmdNextPal_Click() { StepPaletteSet(1); }

// The eight sets form a ring, sprite sets included.
void frmMain::StepPaletteSet(int step) { doc.setPaletteSet(doc.paletteSet() + step); }

namespace {
// A window beside the main one, shown and brought to the front.
void Present(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}
}  // namespace

void frmMain::cmdViewHex_Click() { Present(HexViewer()); }

frmHexViewer& frmMain::HexViewer() {
  if (!hexViewer) hexViewer = new frmHexViewer(doc, this);
  return *hexViewer;
}

// The screens of the map in a ring, row by row.
void frmMain::StepScreen(int step) {
  const int count = doc.scene().screenCount();
  doc.setCurrentScreen(((doc.currentScreen() + step) % count + count) % count);
}

void frmMain::menuViewMap_Click() { Present(MapWindow()); }

void frmMain::menuViewMetatiles_Click() { Present(MetatilesWindow()); }

void frmMain::menuViewSizes_Click() {
  if (!sizesWindow) sizesWindow = new frmSizes(doc, this);
  Present(*sizesWindow);
}

frmMetatiles& frmMain::MetatilesWindow() {
  if (!metatilesWindow) metatilesWindow = new frmMetatiles(doc, this);
  return *metatilesWindow;
}

frmMap& frmMain::MapWindow() {
  if (!mapWindow) mapWindow = new frmMap(doc, this);
  return *mapWindow;
}

// --- Selection and clipboard on the screen view.

MapRect frmMain::ScreenCellsInMap() const { return ScreenCells(doc.scene(), doc.currentScreen()); }

void frmMain::BuildClipboardItems(QMenu* menuEdit) {
  const struct {
    QAction** item;
    const char* name;
    const char* caption;
    QKeySequence::StandardKey key;
    void (frmMain::*run)();
  } kItems[] = {
      {&cutItem, "menuEditCut", "Cut", QKeySequence::Cut, &frmMain::CutSelection},
      {&copyItem, "menuEditCopy", "Copy", QKeySequence::Copy, &frmMain::CopySelection},
      {&pasteItem, "menuEditPaste", "Paste", QKeySequence::Paste, &frmMain::StartPaste},
      {&deleteItem, "menuEditDelete", "Delete", QKeySequence::Delete, &frmMain::DeleteSelection},
  };
  for (const auto& k : kItems) {
    QAction* a = menuEdit->addAction(QLatin1String(k.caption));
    a->setObjectName(QLatin1String(k.name));
    a->setShortcut(k.key);
    const auto run = k.run;
    connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    *k.item = a;
  }
  auto* selectAll = new QAction(this);
  selectAll->setObjectName(QStringLiteral("actSelectAll"));
  selectAll->setShortcut(QKeySequence::SelectAll);
  connect(selectAll, &QAction::triggered, this, [this] { Select(ScreenCellsInMap()); });
  addAction(selectAll);
  dropStampItem = new QAction(this);
  dropStampItem->setObjectName(QStringLiteral("actDropStamp"));
  dropStampItem->setShortcut(QKeySequence(Qt::Key_Escape));
  dropStampItem->setEnabled(false);
  connect(dropStampItem, &QAction::triggered, this, &frmMain::DropStamp);
  addAction(dropStampItem);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &frmMain::UpdateClipboardItems);
  // Reading the clipboard waits on whichever program owns it, however slow:
  // the window comes up first, and Paste follows once the event loop runs.
  UpdateSelectionItems();
  pasteItem->setEnabled(false);
  QMetaObject::invokeMethod(this, &frmMain::UpdateClipboardItems, Qt::QueuedConnection);
}

void frmMain::Select(const MapRect& cells) {
  selection = cells;
  const MapRect screen = ScreenCellsInMap();
  picNameTable->setSelection(cells.empty() ? QRect()
                                           : QRect(8 * (cells.x - screen.x), 8 * (cells.y - screen.y),
                                                   8 * cells.w, 8 * cells.h));
  UpdateSelectionItems();
}

void frmMain::UpdateSelectionItems() {
  if (!cutItem) return;
  const bool selected = !selection.empty();
  cutItem->setEnabled(selected);
  copyItem->setEnabled(selected);
  deleteItem->setEnabled(selected);
}

// Reading the clipboard asks its owner for the text, a wait on the window
// system each time: done when the clipboard changes, never per press.
void frmMain::UpdateClipboardItems() {
  if (!cutItem) return;
  UpdateSelectionItems();
  pasteItem->setEnabled(ClipboardHasCells());
}

void frmMain::picNameTable_MouseMove(int buttons, int, double x, double y) {
  const int column = std::clamp(static_cast<int>(x) / 8, 0, kScreenColumns - 1);
  const int row = std::clamp(static_cast<int>(y) / 8, 0, kScreenRows - 1);
  if (stamp) {
    MoveStamp(column, row);
    return;
  }
  if (paintingMetatiles && (buttons & kLeftButton)) {
    // Every cell on the way from the last one, however fast the pointer moved.
    const int steps = std::max(std::abs(column - strokeColumn), std::abs(row - strokeRow));
    for (int i = 1; i <= steps; ++i) {
      doc.PaintMetatileOn(doc.currentScreen(), strokeColumn + (column - strokeColumn) * i / steps,
                          strokeRow + (row - strokeRow) * i / steps, doc.selectedMetatile());
    }
    strokeColumn = column;
    strokeRow = row;
    return;
  }
  if (!selecting || !(buttons & kLeftButton)) return;
  const MapRect screen = ScreenCellsInMap();
  Select(RectBetween(doc.scene(), screen.x + selectFromColumn, screen.y + selectFromRow, screen.x + column,
                     screen.y + row));
}

void frmMain::picNameTable_MouseUp(int button, int, double, double) {
  if (button != kLeftButton) return;
  selecting = false;
  if (paintingMetatiles) {
    paintingMetatiles = false;
    doc.EndGesture();
  }
}

// The system clipboard gets the cells as the hex viewer's text and as a
// picture of them as drawn; the program keeps their quadrants for its own paste.
void frmMain::CopySelection() {
  if (selection.empty()) return;
  const CellBlock clipboard = CopyBlock(doc.scene(), selection);
  const MapRect screen = ScreenCellsInMap();
  PutCellsOnClipboard(clipboard, CanvasImage(picNameTable->canvas(),
                                             QRect(8 * (selection.x - screen.x), 8 * (selection.y - screen.y),
                                                   8 * selection.w, 8 * selection.h)));
  UpdateClipboardItems();
}

void frmMain::CutSelection() {
  if (selection.empty()) return;
  CopySelection();
  static const QString kStepName = ScreenDocument::tr("Cut");
  doc.FillCellRect(selection, 0, kStepName);
}

void frmMain::DeleteSelection() {
  if (selection.empty()) return;
  static const QString kStepName = ScreenDocument::tr("Delete");
  doc.FillCellRect(selection, static_cast<std::uint8_t>(doc.selectedTile()), kStepName);
}

// Paste makes a stamp that follows the pointer; a left press lays it down.
// Text that is not a rectangle of hexadecimal numbers makes none.
void frmMain::StartPaste() {
  std::optional<CellBlock> block = CellsOnClipboard();
  if (!block) return;
  stamp = std::move(block);
  picNameTable->setMouseTracking(true);
  dropStampItem->setEnabled(true);
  const QPoint at = picNameTable->mapFromGlobal(QCursor::pos());
  MoveStamp(std::clamp(at.x() / 8, 0, kScreenColumns - 1), std::clamp(at.y() / 8, 0, kScreenRows - 1));
}

// The stamp snapped to cells, or to quadrants when it carries them, drawn as
// it would look laid down there.
void frmMain::MoveStamp(int column, int row) {
  if (!stamp) return;
  if (stamp->quadrants) {
    column &= ~1;
    row &= ~1;
  }
  stampColumn = column;
  stampRow = row;
  const MapRect screen = ScreenCellsInMap();
  Canvas cells(8 * stamp->w, 8 * stamp->h);
  for (int j = 0; j < stamp->h; ++j) {
    for (int i = 0; i < stamp->w; ++i) {
      RenderTile(doc.patterns(), stamp->tiles[static_cast<std::size_t>(j * stamp->w + i)],
                 BlockCellColours(doc.scene(), *stamp, screen.x + column, screen.y + row, i, j, doc.look()), 1,
                 8 * i, 8 * j, cells);
    }
  }
  picNameTable->setStamp(CanvasImage(cells), QPoint(8 * column, 8 * row));
}

void frmMain::DropStamp() {
  stamp.reset();
  picNameTable->setStamp(QImage(), QPoint());
  picNameTable->setMouseTracking(false);
  dropStampItem->setEnabled(false);
}
