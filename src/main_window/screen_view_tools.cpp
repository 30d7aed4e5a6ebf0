#include "main_window/screen_view_tools.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/canvas_widget.h"
#include "display/colour_qt.h"
#include "document/screen_document.h"
#include "render/pointer_cell.h"
#include "tools/tool_bindings.h"

namespace {

// Any other button places a tile, as every button on this view does.
Qt::MouseButton QtButton(int button) { return QtButtonOf(button, Qt::ExtraButton1); }

// The pictures a tool draws, gathered for the canvas's one stamp layer.
class Gathered : public ToolPainter {
 public:
  void DrawPreview(QPoint pixel, const Canvas& picture) override { pictures.push_back({pixel, picture}); }
  std::vector<std::pair<QPoint, Canvas>> pictures;
};

}  // namespace

ScreenViewTools::ScreenViewTools(ScreenDocument& doc, CanvasWidget* view, Selection selection, QObject* parent)
    : QObject(parent), doc_(doc), view_(view), selection_(std::move(selection)), tools_(*this, ScreenViewBindings()) {
  connect(view_, &CanvasWidget::MouseDown, this,
          [this](int button, int shift, double x, double y) {
            const ScenePoint at = PressPoint(button, shift, x, y);
            if (at.onScreen) tools_.Press(at);
          });
  connect(view_, &CanvasWidget::MouseMove, this,
          [this](int buttons, int shift, double x, double y) { tools_.Move(MovePoint(buttons, shift, x, y)); });
  connect(view_, &CanvasWidget::MouseUp, this, [this](int button, int shift, double x, double y) {
    ScenePoint at = MovePoint(0, shift, x, y);
    at.button = QtButton(button);
    tools_.Release(at);
  });
  view_->installEventFilter(this);
}

ScenePoint ScreenViewTools::PointAtCell(int column, int row, double x, double y) const {
  ScenePoint at;
  const MapRect screen = ScreenCells(doc_.scene(), doc_.currentScreen());
  at.onScreen = true;
  at.screen = doc_.currentScreen();
  at.column = column;
  at.row = row;
  at.mapColumn = screen.x + column;
  at.mapRow = screen.y + row;
  at.pixel = QPointF(8 * screen.x + x, 8 * screen.y + y);
  at.view = QPointF(x, y);
  return at;
}

ScenePoint ScreenViewTools::PressPoint(int button, int shift, double x, double y) const {
  const Canvas& canvas = view_->canvas();
  const int column = CellUnderPointer(x, canvas.width(), 8);
  const int row = CellUnderPointer(y, canvas.height(), 8);
  ScenePoint at = PointAtCell(std::max(column, 0), std::max(row, 0), x, y);
  at.onScreen = column >= 0 && row >= 0;  // a press is always on the canvas; be sure
  at.button = QtButton(button);
  at.buttons = QtButtonsOf(button) | at.button;
  at.modifiers = QtModifiersOf(shift);
  return at;
}

ScenePoint ScreenViewTools::MovePoint(int buttons, int shift, double x, double y) const {
  ScenePoint at = PointAtCell(std::clamp(static_cast<int>(x) / 8, 0, kScreenColumns - 1),
                              std::clamp(static_cast<int>(y) / 8, 0, kScreenRows - 1), x, y);
  at.buttons = QtButtonsOf(buttons);
  at.modifiers = QtModifiersOf(shift);
  return at;
}

void ScreenViewTools::Hold(std::unique_ptr<Tool> tool) {
  const QPoint at = view_->mapFromGlobal(QCursor::pos());
  tools_.Hold(std::move(tool), MovePoint(0, 0, at.x(), at.y()));
}

std::vector<ScenePoint> ScreenViewTools::Trace(const ScenePoint& from, const ScenePoint& to) const {
  std::vector<ScenePoint> points;
  const int steps = std::max(std::abs(to.column - from.column), std::abs(to.row - from.row));
  for (int i = 1; i <= steps; ++i) {
    ScenePoint p = PointAtCell(from.column + (to.column - from.column) * i / steps,
                               from.row + (to.row - from.row) * i / steps, to.view.x(), to.view.y());
    p.buttons = to.buttons;
    p.modifiers = to.modifiers;
    points.push_back(p);
  }
  return points;
}

// The canvas has one layer over it for a stamp: one picture goes there as it
// is, several are laid together first.
MapRect ScreenViewTools::visibleCells() const { return ScreenCells(doc_.scene(), doc_.currentScreen()); }

void ScreenViewTools::PreviewChanged() {
  Gathered gathered;
  tools_.Paint(gathered);
  const MapRect screen = ScreenCells(doc_.scene(), doc_.currentScreen());
  const QPoint origin(8 * screen.x, 8 * screen.y);
  if (gathered.pictures.empty()) {
    view_->setStamp(QImage(), QPoint());
    return;
  }
  if (gathered.pictures.size() == 1) {
    const auto& [at, picture] = gathered.pictures.front();
    view_->setStamp(CanvasImage(picture), at - origin);
    return;
  }
  QRect area;
  for (const auto& [at, picture] : gathered.pictures) area |= QRect(at, QSize(picture.width(), picture.height()));
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  for (const auto& [at, picture] : gathered.pictures) painter.drawImage(at - area.topLeft(), CanvasImage(picture));
  painter.end();
  view_->setStamp(layer, area.topLeft() - origin);
}

void ScreenViewTools::ToolStateChanged() {
  const QCursor cursor = tools_.cursor();
  if (cursor.shape() == Qt::ArrowCursor) {
    view_->unsetCursor();
  } else {
    view_->setCursor(cursor);
  }
  view_->setMouseTracking(tools_.followsPointer());
  emit StatusChanged(tools_.status());
  emit HoldingChanged(tools_.held() != nullptr);
}

bool ScreenViewTools::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress && tools_.KeyPress(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QObject::eventFilter(watched, event);
}
