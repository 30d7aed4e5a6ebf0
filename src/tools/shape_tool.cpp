#include "tools/shape_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/screen_document.h"

namespace {

// Points of one row next to each other become one span.
void AddPoint(std::vector<UnitSpan>& spans, int x, int y) {
  if (!spans.empty() && spans.back().y == y && spans.back().x1 + 1 == x) {
    spans.back().x1 = x;
  } else if (!spans.empty() && spans.back().y == y && spans.back().x0 - 1 == x) {
    spans.back().x0 = x;
  } else {
    spans.push_back({y, x, x});
  }
}

}  // namespace

std::vector<PixelPoint> ShapePixels(Shape shape, PixelPoint from, PixelPoint to) {
  if (shape == Shape::Line) return LinePixels(from.x, from.y, to.x, to.y);
  return RectanglePixels(from.x, from.y, to.x, to.y, shape == Shape::FilledRectangle);
}

std::vector<UnitSpan> ShapeSpans(Shape shape, QPoint from, QPoint to) {
  std::vector<UnitSpan> spans;
  for (const PixelPoint& p : ShapePixels(shape, {from.x(), from.y()}, {to.x(), to.y()})) AddPoint(spans, p.x, p.y);
  return spans;
}

MapPixel MapPixelAt(const Scene& scene, int px, int py) {
  return {(py / 240) * scene.width + px / 256, (px % 256) / 8, (py % 240) / 8, px % 8, py % 8};
}

ShapeTool::ShapeTool(ToolHost& host, Shape shape, int unit) : Tool(host), shape_(shape), unit_(unit) {}

QPoint ShapeTool::UnitAt(const QPointF& pixel) const {
  return QPoint(static_cast<int>(std::floor(pixel.x() / unit_)), static_cast<int>(std::floor(pixel.y() / unit_)));
}

Tool::Took ShapeTool::Press(const ScenePoint& at) {
  if (!at.onScreen) return Took::Declined;
  document().setCurrentScreen(at.screen);
  dragging_ = true;
  from_ = UnitAt(at.pixel);
  Reach(from_);
  return Took::Drag;
}

void ShapeTool::Move(const ScenePoint& at) {
  if (!dragging_) return;
  const QPoint to = UnitAt(at.pixel);
  if (to != to_) Reach(to);
}

void ShapeTool::Release(const ScenePoint& at) {
  if (!dragging_) return;
  Reach(UnitAt(at.pixel));
  dragging_ = false;
  static const QString kLine = ScreenDocument::tr("Line");
  static const QString kRectangle = ScreenDocument::tr("Rectangle");
  BeginStep(shape_ == Shape::Line ? kLine : kRectangle);
  Lay(spans_);
  EndStep();
  spans_.clear();
  preview_.clear();
  host().PreviewChanged();
}

bool ShapeTool::Cancel() {
  if (!dragging_) return false;
  dragging_ = false;
  spans_.clear();
  preview_.clear();
  host().PreviewChanged();
  return true;
}

void ShapeTool::BeginStep(const QString& stepName) { document().BeginGesture(stepName); }

void ShapeTool::EndStep() { document().EndGesture(); }

void ShapeTool::Reach(QPoint to) {
  to_ = to;
  const Scene& scene = document().scene();
  const int columns = scene.width * 256 / unit_, rows = scene.height * 240 / unit_;
  spans_.clear();
  preview_.clear();
  for (UnitSpan s : ShapeSpans(shape_, from_, to_)) {
    if (s.y < 0 || s.y >= rows) continue;
    s.x0 = std::max(s.x0, 0);
    s.x1 = std::min(s.x1, columns - 1);
    if (s.x0 > s.x1) continue;
    spans_.push_back(s);
    Piece piece{QPoint(s.x0 * unit_, s.y * unit_), Canvas((s.x1 - s.x0 + 1) * unit_, unit_)};
    for (int x = s.x0; x <= s.x1; ++x) DrawUnit(x, s.y, piece.picture, (x - s.x0) * unit_, 0);
    preview_.push_back(std::move(piece));
  }
  host().PreviewChanged();
}

void ShapeTool::Paint(ToolPainter& painter) const {
  for (const Piece& piece : preview_) painter.DrawPreview(piece.pixel, piece.picture);
}
