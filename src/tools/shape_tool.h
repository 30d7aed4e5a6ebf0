#pragma once
// Line, Rectangle and Filled Rectangle: a drag from one unit of the map's
// grid (a pixel, a cell or a 16 x 16 area) to another, shown as a preview
// while the button is held and laid down at the release as one step. Escape
// drops the preview and changes nothing.

#include <QPoint>
#include <QString>
#include <vector>

#include "render/canvas.h"
#include "screen_data/pixel_geometry.h"
#include "tools/tool.h"

enum class Shape { Line, Rectangle, FilledRectangle };

// A run of units of one row, first to last.
struct UnitSpan {
  int y, x0, x1;
  bool operator==(const UnitSpan& o) const { return y == o.y && x0 == o.x0 && x1 == o.x1; }
};

// The points of a shape between two ends (a line) or corners, whatever the
// grid: pixels of a picture, or cells and areas of the map. No point twice.
std::vector<PixelPoint> ShapePixels(Shape shape, PixelPoint from, PixelPoint to);

// The same as runs along each row.
std::vector<UnitSpan> ShapeSpans(Shape shape, QPoint from, QPoint to);

class ShapeTool : public Tool {
 public:
  // unit: the side of the grid's square in map pixels, 1, 8 or 16.
  ShapeTool(ToolHost& host, Shape shape, int unit);

  Took Press(const ScenePoint& at) override;
  void Move(const ScenePoint& at) override;
  void Release(const ScenePoint& at) override;
  bool Cancel() override;
  void Paint(ToolPainter& painter) const override;

 protected:
  // Lays the units down inside the open gesture; every one lies on the map.
  virtual void Lay(const std::vector<UnitSpan>& spans) = 0;
  // Draws unit (x, y) as it would look laid down into picture, its top left at (px, py).
  virtual void DrawUnit(int x, int y, Canvas& picture, int px, int py) const = 0;
  // Opens the gesture Lay works in, and closes it.
  virtual void BeginStep(const QString& stepName);
  virtual void EndStep();
  int unit() const { return unit_; }

 private:
  QPoint UnitAt(const QPointF& pixel) const;
  // The shape to `to`, clipped to the map, and its preview.
  void Reach(QPoint to);

  Shape shape_;
  int unit_;
  bool dragging_ = false;
  QPoint from_, to_;
  std::vector<UnitSpan> spans_;
  struct Piece {
    QPoint pixel;
    Canvas picture;
  };
  std::vector<Piece> preview_;
};

// The screen, cell and pixel of a map pixel on the map.
struct MapPixel {
  int screen, column, row, x, y;
};
MapPixel MapPixelAt(const Scene& scene, int px, int py);
