// Editing on the main window itself: placing and picking tiles, shifting the
// screen, stepping the palette set and showing the hex viewer.
#include <QLabel>

#include "app/shared_tables.h"
#include "display/canvas_widget.h"
#include "display/pointer_cell.h"
#include "display/swatch.h"
#include "editors/frm_hex_viewer.h"
#include "main_window/frm_main.h"

void frmMain::picNameTable_MouseDown(int, int, double x, double y) {
  const Canvas& canvas = picNameTable->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  if (column < 0 || row < 0) return;  // a press is always on the canvas; be sure
  const auto tile = static_cast<std::uint8_t>(PatTable().getSelectedTile());
  NameTable().UpdateUserChange(picNameTable->canvas(), static_cast<std::int16_t>(column),
                               static_cast<std::int16_t>(row), tile, AttTable());
  RefreshHexViewer();
}

void frmMain::picPatternTable_MouseDown(int, int, double x, double y) {
  const Canvas& canvas = picPatternTable->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  if (column < 0 || row < 0) return;
  const int tile = 16 * row + column;
  PatTable().setSelectedTile(static_cast<std::int16_t>(tile));
  lblPicLabels[4]->setText(QStringLiteral("#%1").arg(tile, 2, 16, QLatin1Char('0')).toUpper());
  DrawSelectedTile();
}

void frmMain::cmdShiftUp_Click() {
  NameTable().ShiftScreenUp(picNameTable->canvas());
  RefreshHexViewer();
}

void frmMain::cmdShiftDown_Click() {
  NameTable().ShiftScreenDown(picNameTable->canvas());
  RefreshHexViewer();
}

void frmMain::cmdShiftLeft_Click() {
  NameTable().ShiftScreenLeft(picNameTable->canvas());
  RefreshHexViewer();
}

void frmMain::cmdShiftRight_Click() {
  NameTable().ShiftScreenRight(picNameTable->canvas());
  RefreshHexViewer();
}

void frmMain::cmdPrevPal_Click() { StepPaletteSet(-4); }

void frmMain::cmdNextPal_Click() { StepPaletteSet(4); }

// The eight sets form a ring, sprite sets included.
void frmMain::StepPaletteSet(int step) {
  palOffset = static_cast<std::int16_t>((palOffset + step) & 31);
  ReadPaletteSetColours();
  DrawPatternTable();
  DrawSelectedTile();
}

void frmMain::cmdViewHex_Click() {
  frmHexViewer& viewer = HexViewer();
  viewer.show();
  viewer.raise();
  viewer.activateWindow();
}

frmHexViewer& frmMain::HexViewer() {
  if (!hexViewer) hexViewer = new frmHexViewer(this);
  return *hexViewer;
}

// A viewer not made yet needs nothing: it builds its text when it is made.
void frmMain::RefreshHexViewer() {
  if (hexViewer) hexViewer->SetupViewer();
}
