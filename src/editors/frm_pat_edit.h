#pragma once
// The pattern table editor: the whole pattern table at double size, the
// selected tile at eight times its size for drawing, the four colours of one
// palette set, the tile transforms and a tile grid. Every change goes into
// the shared pattern table at once.

#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>

#include "render/canvas.h"
#include "editors/editor_window.h"

class CanvasWidget;
class clsPatTable;
class ScreenDocument;
struct DocumentChange;
class Swatch;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QAction;
class QScrollBar;

class frmPatEdit : public EditorWindow {
  Q_OBJECT

 public:
  explicit frmPatEdit(ScreenDocument& document);
  ~frmPatEdit() override;

 protected:
  void Form_Load() override;
  void Form_Activate() override;

 private:
  void BuildControls();
  void SetupEditor();

  void picpalcolor_MouseDown(int index, int button);
  void picPatternTable_MouseDown(int button, int shift, double x, double y);
  void picPatternTable_MouseMove(int buttons, int shift, double x, double y);
  void picPatternTable_MouseUp(int button, int shift, double x, double y);
  void picTileEditor_MouseUp(int button, int shift, double x, double y);
  void picTileEditor_MouseMove(int buttons, int shift, double x, double y);
  void picTileEditor_MouseDown(int button, int shift, double x, double y);
  void cmdnext_Click();
  void cmdprev_Click();
  void chkShowGrid_Click();
  void hscrGridColor_Change();

  // The seven transform buttons: transform the selected tile, then redraw.
  void TransformSelectedTile(void (clsPatTable::*transform)(std::int16_t, std::int16_t),
                             const QString& stepName);
  void OnDocumentChanged(const DocumentChange& change);

  void StepPaletteSet(int step);
  void DrawPixel(int button, int px, int py);
  void RedrawEditor(int c, int r);
  void WholeRedraw();
  void TileView(int c, int r);
  void RepaintTileSquare(int c, int r);
  void UpdatePaletteColors();
  Colour PixelColour(int value) const;
  void ShowSelectedColours();
  void ShowSelectedTileNumber();  // and frames the tile on the table

  // A rectangle of tiles (in tiles, not pixels) selected with Shift + drag;
  // empty: none.
  void SetTileSelection(const QRect& tiles);
  void CopyTiles();
  void PasteTiles();

  ScreenDocument& doc;
  std::int16_t palOffset = 0;
  Colour palColor0 = 0;
  Colour palColor1 = 0;
  Colour palColor2 = 0;
  Colour palColor3 = 0;
  // Indexed by mouse button number; only 1 (left) and 2 (right) draw.
  std::array<std::int16_t, 3> selColor{};
  std::int16_t selTile = 0;
  bool isDrawing = false;
  int drawingButton = 0;  // the button whose press started the drawing
  std::int16_t lastPixelX = 0;
  std::int16_t lastPixelY = 0;
  std::int16_t dragTileX = 0;
  std::int16_t dragTileY = 0;
  QRect tileSelection;
  bool selectingTiles = false;  // a Shift + left drag is going on
  QPoint selectAnchor;          // the tile that drag started on
  int pointerTile = -1;         // the tile the pointer was last over; -1: never over the table

  CanvasWidget* picPatternTable = nullptr;
  CanvasWidget* picTileEditor = nullptr;
  Canvas picTemp;
  QLabel* lblPicLabels = nullptr;
  QPushButton* cmdShiftUp = nullptr;
  QPushButton* cmdShiftDown = nullptr;
  QPushButton* cmdShiftLeft = nullptr;
  QPushButton* cmdShiftRight = nullptr;
  QPushButton* cmdFlipHAxis = nullptr;
  QPushButton* cmdFlipVAxis = nullptr;
  QPushButton* cmdRotate = nullptr;
  QPushButton* cmdprev = nullptr;
  QPushButton* cmdnext = nullptr;
  std::array<Swatch*, 3> lblselectedcolor{};  // [1] and [2]
  std::array<Swatch*, 4> picpalcolor{};
  QGroupBox* fraGrid = nullptr;
  QCheckBox* chkShowGrid = nullptr;
  QScrollBar* hscrGridColor = nullptr;
  QAction* copyItem = nullptr;
  QAction* pasteItem = nullptr;
};
