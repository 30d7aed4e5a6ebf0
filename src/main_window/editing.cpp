// Editing on the main window itself: placing and picking tiles, shifting the
// screen, stepping the palette set and showing the hex viewer.
#include <QLabel>

#include "display/canvas_widget.h"
#include "render/pointer_cell.h"
#include "display/swatch.h"
#include "editors/frm_hex_viewer.h"
#include "editors/frm_map.h"
#include "main_window/frm_main.h"

void frmMain::picNameTable_MouseDown(int button, int shift, double x, double y) {
  const Canvas& canvas = picNameTable->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  if (column < 0 || row < 0) return;  // a press is always on the canvas; be sure
  // Ctrl + left press fills the region of the pressed tile, in this screen.
  if (button == kLeftButton && (shift & 2)) {
    doc.FillCellsOn(doc.currentScreen(), column, row, static_cast<std::uint8_t>(doc.selectedTile()), false);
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
  if (tile == doc.selectedTile()) {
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

frmMap& frmMain::MapWindow() {
  if (!mapWindow) mapWindow = new frmMap(doc, this);
  return *mapWindow;
}
