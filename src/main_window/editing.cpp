// Editing on the main window itself: the screen view's tools, picking tiles,
// shifting the screen, stepping the palette set and showing the hex viewer.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "display/canvas_widget.h"
#include "display/cell_clipboard.h"
#include "display/colour_qt.h"
#include "render/pointer_cell.h"
#include "display/swatch.h"
#include "editors/frm_hex_viewer.h"
#include "editors/frm_map.h"
#include "editors/frm_metatiles.h"
#include "editors/frm_sizes.h"
#include "editors/frm_tile_editor.h"
#include "main_window/frm_main.h"
#include "main_window/screen_view_tools.h"
#include "tools/stamp_tool.h"

// The screen view's presses, drags and previews are its tools'.
void frmMain::BuildScreenTools() {
  screenTools = new ScreenViewTools(
      doc, picNameTable, {[this] { return selection; }, [this](const MapRect& cells) { Select(cells); }}, this);
  connect(screenTools, &ScreenViewTools::StatusChanged, this, [this](const QString& text) {
    // The window has no status line until a tool has something to say.
    if (!text.isEmpty() || findChild<QStatusBar*>()) statusBar()->showMessage(text);
  });
  connect(screenTools, &ScreenViewTools::HoldingChanged, this, [this](bool holding) {
    if (dropStampItem) dropStampItem->setEnabled(holding);
  });
}

void frmMain::picPatternTable_MouseDown(int, int, double x, double y) {
  const Canvas& canvas = picPatternTable->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  if (column < 0 || row < 0) return;
  const int tile = 16 * row + column;
  // A pick draws the preview even when it picks the tile already selected.
  if (tile == doc.selectedTile() && !doc.metatileBrush() && !doc.metatile4Brush()) {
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

// A window beside the main one, shown and brought to the front.
void frmMain::Present(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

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
  if (!metatilesWindow) {
    metatilesWindow = new frmMetatiles(doc, this);
    ShareKeys(*metatilesWindow);
  }
  return *metatilesWindow;
}

void frmMain::menuViewTileEditor_Click() { Present(TileEditorWindow()); }

frmTileEditor& frmMain::TileEditorWindow() {
  if (!tileEditorWindow) {
    tileEditorWindow = new frmTileEditor(doc, this);
    ShareKeys(*tileEditorWindow);
  }
  return *tileEditorWindow;
}

frmMap& frmMain::MapWindow() {
  if (!mapWindow) {
    mapWindow = new frmMap(doc, this);
    ShareKeys(*mapWindow);
  }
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
  // Reading the clipboard waits on whichever program owns it, however slow,
  // and a change of owner comes with no action of the user's: a change only
  // offers Paste again, and the clipboard is read when the user opens the
  // Edit menu or pastes.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { pasteItem->setEnabled(true); });
  connect(menuEdit, &QMenu::aboutToShow, this, &frmMain::UpdateClipboardItems);
  UpdateSelectionItems();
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
// system each time: done when the Edit menu opens, never per change.
void frmMain::UpdateClipboardItems() {
  if (!cutItem) return;
  UpdateSelectionItems();
  pasteItem->setEnabled(ClipboardHasCells());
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
  pasteItem->setEnabled(true);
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
  std::string refusal;
  std::optional<CellBlock> block = CellsOnClipboard(&refusal);
  if (!refusal.empty()) {
    Dialogs().MsgBox(QString::fromStdString(refusal), kStyleWarning, QLatin1String(kProgramTitle));
    return;
  }
  if (!block) return;
  screenTools->Hold(std::make_unique<StampTool>(*screenTools, std::move(*block)));
}

void frmMain::DropStamp() { screenTools->tools().Cancel(); }

// The range clean-up leaves alone, typed as $20-$5F or 0x20-0x5F; a range
// that is none says why and is asked for again as it was typed.
void frmMain::KeepTiles() {
  QString text = QString::fromStdString(TileRangeText(doc.keepTiles()));
  for (;;) {
    const std::optional<QString> answer = Dialogs().EditText(
        QStringLiteral("Tiles that clean-up keeps as they are, as $20-$5F (empty: none):"), text,
        QLatin1String(kProgramTitle));
    if (!answer) return;
    std::string reason;
    const std::optional<TileRange> range = ParseTileRange(answer->toStdString(), &reason);
    if (range) {
      doc.setKeepTiles(*range);
      return;
    }
    Dialogs().MsgBox(QStringLiteral("That is no range of tiles."), kStyleWarning, QLatin1String(kProgramTitle),
                     QString::fromStdString(reason));
    text = *answer;
  }
}
