#pragma once
// The Sprites window: the scene's metasprites and the sprites they are made
// of. The list of metasprites with New, Duplicate, Rename and Delete; the
// sprite pattern table at 2x in the chosen sprite palette set, where a press
// picks the tile to place; the palette set (4-7) and the sprite size; and a
// 128 x 128 canvas at 2x around the origin, where a press on an empty place
// puts the tile there as a new sprite (snapped to 8 pixels unless Shift is
// held) and a press on a sprite selects it and a drag moves it. With a
// sprite selected, H and V flip it, B puts it behind the background or in
// front, 4-7 set its palette set, Delete removes it and the arrow keys move
// it by a pixel; Raise and Lower change its place in the list. Every change
// is one step of the shared history.

#include <QMainWindow>
#include <functional>
#include <vector>

#include "document/screen_document.h"
#include "render/canvas.h"

class CanvasWidget;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmSprites : public QMainWindow {
  Q_OBJECT

 public:
  frmSprites(ScreenDocument& doc, QWidget* parent);

  // The canvas is 128 x 128 sprite pixels around the origin, shown at 2x.
  static constexpr int kCanvasPixels = 128;
  static constexpr int kScale = 2;
  static constexpr int kOrigin = kCanvasPixels / 2;

  // Window state: the sprite of the selected metasprite that is selected
  // (-1: none), the tile a press places and the palette set it gets.
  int selectedSprite() const { return selectedSprite_; }
  void setSelectedSprite(int index);
  int placeTile() const { return placeTile_; }
  int placeSet() const { return placeSet_; }
  CanvasWidget* spriteCanvas() const { return picSprites_; }
  CanvasWidget* patternCanvas() const { return picPatterns_; }
  QString crowdedText() const;

  // The text of the crowded-rows line: "Scanlines with more than 8 sprites: 3 (rows 120–122)".
  static QString CrowdedRowsText(const std::vector<int>& rows);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnDocumentChanged(const DocumentChange& change);
  void ShowAll();  // everything the window shows, afresh
  void ShowList();
  void ShowStage();
  void DrawPatterns();
  void DrawCanvas();
  void ShowCrowdedRows();
  void UpdateButtons();
  const Metasprite* metasprite() const { return doc_.sprites().selectedMetasprite(); }
  // The topmost sprite (earliest in the list) under canvas pixel (x, y), or -1.
  int SpriteAt(int x, int y) const;
  void CanvasDown(int button, int shift, double x, double y);
  void CanvasMove(int buttons, int shift, double x, double y);
  void CanvasUp(int button, int shift, double x, double y);
  void PatternsDown(int button, int shift, double x, double y);
  void ChangeSelected(const std::function<void(Sprite&)>& change, const QString& stepName);
  void Rename();

  ScreenDocument& doc_;
  QListWidget* lstMetasprites_ = nullptr;
  QPushButton* cmdNew_ = nullptr;
  QPushButton* cmdDuplicate_ = nullptr;
  QPushButton* cmdRename_ = nullptr;
  QPushButton* cmdDelete_ = nullptr;
  CanvasWidget* picPatterns_ = nullptr;
  QRadioButton* optSet_[4] = {};
  QCheckBox* chkTall_ = nullptr;
  QLabel* lblPatterns_ = nullptr;
  CanvasWidget* picSprites_ = nullptr;
  QLabel* lblCrowded_ = nullptr;
  QSpinBox* spnX_ = nullptr;
  QSpinBox* spnY_ = nullptr;
  QPushButton* cmdRaise_ = nullptr;
  QPushButton* cmdLower_ = nullptr;
  Canvas pixels_{kCanvasPixels, kCanvasPixels};  // the metasprite at 1x
  Canvas shown_{kCanvasPixels, kCanvasPixels};   // what the canvas shows of it
  bool firstDraw_ = true;

  int selectedSprite_ = -1;
  int placeTile_ = 0;
  int placeSet_ = kFirstSpriteSet;
  bool dragging_ = false;
  int dragFromX_ = 0, dragFromY_ = 0;  // canvas pixels where the drag began
  Sprite dragStart_;
  bool stale_ = false;
  bool showing_ = false;  // filling the controls from the document
};
