#pragma once
// The map window: every screen of the map at its place, drawn as the screen
// view draws a screen, with a line between screens and a frame around the
// current one. A left press places the selected tile (a drag paints, one
// step), a right press picks the tile under the pointer; both make that
// screen the current one. It zooms from half size to eight times, and shows
// grids and the areas' palette sets over the picture (map_overlays.cpp).

#include <QImage>
#include <QMainWindow>
#include <QPointF>
#include <QWidget>
#include <array>
#include <bitset>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include "document/screen_document.h"
#include "scene/cells.h"
#include "render/canvas.h"
#include "render/sprite_render.h"
#include "tools/tool.h"
#include "tools/tool_box.h"

class MapStatusLine;
class MapWorkspace;
class QAction;
class QFont;
class QPainter;
class QScrollArea;

// Where a point of the map falls: a cell of a screen, or a line between screens.
struct MapPoint {
  bool onScreen = false;
  int screen = 0;
  int column = 0;
  int row = 0;
};

class MapView : public QWidget, public ToolHost {
  Q_OBJECT

 public:
  // The zoom steps, half size to eight times.
  static constexpr double kZooms[] = {0.5, 1, 2, 3, 4, 6, 8};
  static constexpr int kDefaultZoom = 1;

  MapView(ScreenDocument& doc, QWidget* parent);

  int zoomStep() const { return zoom_; }
  double zoom() const { return kZooms[zoom_]; }
  void setZoomStep(int step);
  // The map's own pixels: screens 256 x 240 with a one-pixel line around each.
  const QImage& picture() const;
  // Where a point of the widget falls.
  MapPoint PointAt(QPointF pos) const;
  // The widget rectangle that shows screen s (its pixels, not its lines).
  QRect ScreenRect(int screen) const;

  // Selection and clipboard: a Shift + left drag selects cells of any
  // screens; a paste is a stamp that a left press lays down.
  MapRect selection() const override { return selection_; }
  void Select(const MapRect& cells) override;
  void Copy();
  void Cut();
  void Delete();
  void StartPaste();
  // Escape: the stamp goes, and a gesture that can stop does.
  void DropStamp();
  bool hasStamp() const;
  QPoint stampCell() const;

  // Lines over the picture: around cells, around 16 x 16 areas, and (from
  // 4x up) around pixels; and each area's palette set written on it.
  enum class Grid { Tile, Attribute, Pixel };
  bool grid(Grid g) const { return grids_[static_cast<std::size_t>(g)]; }
  void setGrid(Grid g, bool on);
  bool showsSets() const { return showSets_; }
  void setShowSets(bool on);

  ToolBox& tools() { return tools_; }
  // The scene point under a point of the widget.
  ScenePoint SceneAt(QPointF pos, Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons buttons = {},
                     Qt::KeyboardModifiers modifiers = {}) const;

  // As a tool's host.
  ScreenDocument& document() override { return doc_; }
  Reach reach() const override { return Reach::Map; }
  std::vector<ScenePoint> Trace(const ScenePoint& from, const ScenePoint& to) const override;
  void PreviewChanged() override;
  MapRect visibleCells() const override;
  void ToolStateChanged() override;
  // A passing word for the window's status line.
  void ShowMessage(const QString& text) override;
  bool keepsOtherUses() const override { return keepOtherUses_; }
  void setKeepOtherUses(bool on) { keepOtherUses_ = on; }

 signals:
  // The active tool's status text.
  void StatusChanged(const QString& text);
  void MessageShown(const QString& text);
  // The pointer is over pos of the view, or (left) over it no more.
  void PointerMoved(QPointF pos);
  void PointerLeft();
  // Ctrl + wheel: steps in (positive) or out at pos of the view.
  void ZoomWheeled(int steps, QPointF pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  static constexpr int kScreenWidth = 256;
  static constexpr int kScreenHeight = 240;
  static constexpr int kStrideX = kScreenWidth + 1;   // a screen and the line after it
  static constexpr int kStrideY = kScreenHeight + 1;

  void OnDocumentChanged(const DocumentChange& change);
  void RebuildAll();
  void DrawScreen(int screen);
  // Draws what is not drawn yet of the cells and lines the rectangle of map
  // pixels meets.
  void DrawUndrawn(const QRect& mapRect);
  // Marks a screen to be drawn afresh where it is next needed, and repaints it.
  void Undraw(int screen);
  void DrawCell(int screen, int column, int row);  // into image_, without a repaint
  void StoreCell(int screen, int column, int row);  // scratch_'s cell into image_
  void DrawLines(int screen);                      // the lines around it
  void DrawCells(int screen, const CellRect& cells, int firstTile, int lastTile);
  void CopyCell(int screen, int column, int row);
  void UpdateMapRect(const QRect& mapRect);
  // Repaints the 16 x 16 areas the cells lie in, or every area in sight that
  // looks like metatile `index`: where Show Properties' marks may change.
  void UpdateAreas(int screen, const CellRect& cells);
  void UpdateAreasLike(int index);
  // Each screen a rectangle of the widget meets: its top left in map
  // pixels, and the first and last of its 16 x 16 areas the rectangle meets.
  struct ScreenAreas {
    int screen, x0, y0, ax0, ax1, ay0, ay1;
  };
  std::vector<ScreenAreas> AreasIn(const QRect& area) const;
  QRect MapToWidget(const QRect& mapRect) const;
  std::array<QRect, 4> FrameStrips(int screen) const;  // in the widget
  // The map pixels a rectangle of map cells covers, lines between included.
  QRect MapPixels(const MapRect& cells) const;
  // Draws a tool's preview in map pixels, the lines between screens left clear.
  class PreviewPainter;
  void PaintToolPreview(QPainter& painter) const;
  // Grids and set numbers over the widget rectangle area (map_overlays.cpp).
  void PaintOverlays(QPainter& painter, const QRect& area) const;
  void PaintPropertyMarks(QPainter& painter, const QRect& area) const;
  // The set numbers 0-3 as pictures, white on a shadow, in the bold font of that size.
  const std::array<QImage, 4>& SetDigits(const QFont& base, int pixelSize) const;
  mutable std::array<QImage, 4> setDigits_;
  mutable std::map<int, QImage> propertyMarks_;  // by zoom step << 8 | property byte
  mutable int setDigitsSize_ = 0;
  // The selected metasprite over the current screen (map_sprites.cpp): drawn
  // into the scratch canvas inside area before it is copied.
  void ComposeSprites(int screen, const PixelRect& area);
  void RedrawSprites();  // where they were and are now
  void NoteSpriteAreas();
  // The level's objects over the map (map_objects.cpp).
  void PaintObjects(QPainter& painter, const QRect& area) const;
  void NoteObjects(bool looks);  // repaints where objects were and are; looks: their pictures changed
  std::vector<QRect> ObjectAreas() const;  // map pixels, one for each object
  QRect ObjectMapRect(const QRect& scenePixels) const;
  const QImage& ObjectLook(const std::string& metasprite) const;
  std::vector<QRect> objectAreas_;
  mutable std::map<std::string, QImage> objectLooks_;  // each metasprite drawn once
  PixelRect spriteArea_, markArea_;
  int spriteScreen_ = -1;  // the screen the sprites are drawn over

  // The map pixels of source, each repeated z x z times; kept for the next paint.
  const QImage& Enlarged(const QRect& source, int z);
  static constexpr double kMaxEnlarged = 2560.0 * 1600.0;  // pixels, 16 MB kept for the next paint
  QImage enlarged_, enlargedPart_;

  ScreenDocument& doc_;
  QImage image_;
  // What image_ doesn't hold yet of each screen: its cells, row by row, and
  // (the last bit) the lines around it. Each is drawn when a paint or a
  // reader of the picture first needs it, so that opening or recolouring a
  // large map costs what the view shows.
  static constexpr int kLinesBit = kScreenColumns * kScreenRows;
  std::vector<std::bitset<kLinesBit + 1>> undrawn_;
  Canvas scratch_{kScreenWidth, kScreenHeight};
  int zoom_ = kDefaultZoom;
  int framed_ = 0;  // the screen whose frame is painted
  bool stale_ = false;  // changed while hidden: drawn afresh when shown
  MapRect selection_;
  ToolBox tools_;
  QRect previewArea_;  // the map pixels the tools' preview covers
  std::array<bool, 3> grids_{};
  bool showSets_ = false;
  bool propertiesShown_ = false;  // the view draws Show Properties' marks
  int wheelRest_ = 0;  // eighths of a degree of Ctrl + wheel not yet a whole step
  bool keepOtherUses_ = false;
};

class frmMap : public QMainWindow {
  Q_OBJECT

 public:
  frmMap(ScreenDocument& doc, QWidget* parent);

  MapView* view() const { return view_; }
  MapWorkspace& workspace() const { return *workspace_; }
  // The line at the bottom: what is under the pointer, and passing messages.
  MapStatusLine& statusLine() const { return *statusLine_; }
  // Zooms by one step in or out (or back to 1x), keeping the map point under
  // the pointer (or the middle of the view) where it is.
  void Zoom(int step);
  void ZoomReset();
  // The same about a point of the scroll area's viewport.
  void ZoomAt(int step, QPoint viewportPos);

 private:
  void ZoomTo(int zoomStep, QPoint at);
  QPoint ZoomAnchor() const;
  // Wide enough for every tool bar's controls, as far as the screen allows.
  void FitToolBars();
  void UpdateButtons();

  ScreenDocument& doc_;
  MapView* view_ = nullptr;
  MapWorkspace* workspace_ = nullptr;
  MapStatusLine* statusLine_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QAction* addColumn_ = nullptr;
  QAction* addRow_ = nullptr;
  QAction* removeColumn_ = nullptr;
  QAction* removeRow_ = nullptr;
};
