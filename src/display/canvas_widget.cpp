#include "display/canvas_widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "display/colour_qt.h"

CanvasWidget::CanvasWidget(QWidget* parent, const QString& name, int width, int height,
                           Colour back)
    : QWidget(parent), canvas_(width, height, back) {
  setObjectName(name);
  setFixedSize(width, height);
  // Qt then skips clearing the background, which works because paintEvent first covers the exposed
  // area with the opaque image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Nothing is converted before the widget first shows: a window being
  // built, or hidden, converts once when it is painted.
  unconverted_ = QRect(0, 0, width, height);
  canvas_.setRefreshListener([this](int x, int y, int w, int h) {
    const QRect area(x, y, w, h);
    if (isVisible()) {
      // Pending pixels go first: on the first visible refresh this also creates image_, which
      // Convert needs to write into.
      ConvertPending();
      Convert(x, y, w, h);
    } else {
      // The union is a bounding box: 8 x 8 areas at x = 0 and x = 16 become one 24 x 8 area, gap
      // included.
      unconverted_ |= area;
    }
    update(area);
  });
}

void CanvasWidget::ConvertPending() {
  if (unconverted_.isEmpty()) return;
  // The whole canvas is pending from construction, so a new image is filled completely before it
  // is painted.
  if (image_.isNull()) image_ = QImage(canvas_.width(), canvas_.height(), QImage::Format_RGB32);
  const QRect area = unconverted_;
  unconverted_ = QRect();
  Convert(area.x(), area.y(), area.width(), area.height());
}

// The picture the widget paints is kept between paints; a refresh converts
// only the pixels it names, so a placed tile costs one cell, not the canvas.
void CanvasWidget::Convert(int x, int y, int w, int h) {
  const std::vector<Colour>& pixels = canvas_.pixels();
  const int width = canvas_.width();
  for (int j = y; j < y + h; ++j) {
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(j));
    const Colour* src = pixels.data() + static_cast<std::size_t>(j) * width;
    // Colour has red in the low byte and QRgb has blue there, so the channels are repacked:
    // 0x000000FF becomes 0xFFFF0000. The area must lie within the canvas, as nothing clips it
    // here.
    for (int i = x; i < x + w; ++i) row[i] = qRgb(RedOf(src[i]), GreenOf(src[i]), BlueOf(src[i]));
  }
}

// Lines are only appended, never removed, so a returned index stays good for the widget's life.
int CanvasWidget::addLine(const LineShape& line) {
  lines_.push_back(line);
  update();
  return static_cast<int>(lines_.size()) - 1;
}

// The first line of that name wins. The pointer is good only until the next addLine, which may
// move the vector's storage.
const LineShape* CanvasWidget::findLine(const QString& name) const {
  for (const LineShape& line : lines_) {
    if (line.name == name) return &line;
  }
  return nullptr;
}

void CanvasWidget::setLineVisible(int index, bool visible) {
  // at() throws std::out_of_range for a bad index.
  LineShape& line = lines_.at(static_cast<std::size_t>(index));
  if (line.Visible == visible) return;
  line.Visible = visible;
  update();
}

void CanvasWidget::setLineColor(int index, Colour colour) {
  LineShape& line = lines_.at(static_cast<std::size_t>(index));
  if (line.BorderColor == colour) return;
  line.BorderColor = colour;
  update();
}

void CanvasWidget::setFrame(const QRect& rect) {
  if (rect == frame_) return;
  // Both the old frame's pixels and the new one's need painting.
  update(frame_);
  frame_ = rect;
  update(frame_);
}

void CanvasWidget::setSelection(const QRect& rect) {
  if (rect == selection_) return;
  update(selection_.adjusted(-1, -1, 1, 1));
  selection_ = rect;
  update(selection_.adjusted(-1, -1, 1, 1));
}

void CanvasWidget::setStamp(const QImage& picture, QPoint pos) {
  // The old place is repainted to erase the stamp, then the new one to show it. A null picture has
  // size 0 x 0, so removing a stamp repaints just the old place.
  update(QRect(stampPos_, stamp_.size()));
  stamp_ = picture;
  stampPos_ = pos;
  update(QRect(stampPos_, stamp_.size()));
}

namespace {

// Black over light pixels, white over dark ones.
QColor Contrasting(Colour under) {
  // The weights add up to 1000, so the threshold of 128 is scaled to match. Pure green gives 587 *
  // 255 = 149685 and gets black; pure red gives 76245 and gets white.
  const int luma = 299 * RedOf(under) + 587 * GreenOf(under) + 114 * BlueOf(under);
  return luma >= 128 * 1000 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

void CanvasWidget::paintEvent(QPaintEvent* event) {
  ConvertPending();
  QPainter painter(this);
  const QRect area = event->rect();
  painter.drawImage(area.topLeft(), image_, area);
  for (const LineShape& line : lines_) {
    if (!line.Visible) continue;
    painter.setPen(QPen(ToQColor(line.BorderColor), 1));
    painter.drawLine(line.X1, line.Y1, line.X2, line.Y2);
  }
  if (!stamp_.isNull()) {
    painter.setOpacity(0.5);
    painter.drawImage(stampPos_, stamp_);
    painter.setOpacity(1.0);
  }
  if (!selection_.isEmpty()) {
    // Black and white dashes show on any colour.
    const QRect r = selection_.adjusted(0, 0, -1, -1);
    // The solid white outline goes down first and shows through the gaps of the black dashes. The
    // rectangle was shrunk by one because drawRect with a 1-pixel pen reaches one pixel past its
    // width and height.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(r);
  }
  // A frame partly outside is clipped, so its edge then runs along the canvas border. An empty
  // frame leaves the whole method, so anything painted after this point would be skipped with it.
  const QRect f = frame_.intersected(QRect(0, 0, canvas_.width(), canvas_.height()));
  if (f.isEmpty()) return;
  auto mark = [&](int x, int y) { painter.fillRect(x, y, 1, 1, Contrasting(canvas_.GetPixel(x, y))); };
  for (int x = f.left(); x <= f.right(); ++x) {
    mark(x, f.top());
    if (f.bottom() != f.top()) mark(x, f.bottom());
  }
  // The rows above and below already hold the corners, so the sides start and stop one pixel in.
  for (int y = f.top() + 1; y < f.bottom(); ++y) {
    mark(f.left(), y);
    if (f.right() != f.left()) mark(f.right(), y);
  }
}

int ButtonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

// Several buttons can be held at once, so their numbers combine: left and middle give 1 | 4 = 5.
int ButtonState(Qt::MouseButtons buttons) {
  int state = 0;
  if (buttons & Qt::LeftButton) state |= kLeftButton;
  if (buttons & Qt::RightButton) state |= kRightButton;
  if (buttons & Qt::MiddleButton) state |= kMiddleButton;
  return state;
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
  int state = 0;
  if (modifiers & Qt::ShiftModifier) state |= 1;
  if (modifiers & Qt::ControlModifier) state |= 2;
  if (modifiers & Qt::AltModifier) state |= 4;
  return state;
}

Qt::MouseButtons QtButtonsOf(int buttons) {
  Qt::MouseButtons held;
  if (buttons & kLeftButton) held |= Qt::LeftButton;
  if (buttons & kRightButton) held |= Qt::RightButton;
  if (buttons & kMiddleButton) held |= Qt::MiddleButton;
  return held;
}

Qt::MouseButton QtButtonOf(int button, Qt::MouseButton other) {
  switch (button) {
    case kLeftButton:
      return Qt::LeftButton;
    case kRightButton:
      return Qt::RightButton;
    case kMiddleButton:
      return Qt::MiddleButton;
    default:
      return other;
  }
}

Qt::KeyboardModifiers QtModifiersOf(int shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift & 1) modifiers |= Qt::ShiftModifier;
  if (shift & 2) modifiers |= Qt::ControlModifier;
  if (shift & 4) modifiers |= Qt::AltModifier;
  return modifiers;
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(ButtonNumber(event->button()), ShiftState(event->modifiers()),
                 event->position().x(), event->position().y());
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
  // Qt gives no single button for a move, so the set of held buttons is sent instead.
  emit MouseMove(ButtonState(event->buttons()), ShiftState(event->modifiers()),
                 event->position().x(), event->position().y());
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(ButtonNumber(event->button()), ShiftState(event->modifiers()),
               event->position().x(), event->position().y());
}

// The second press of a double click is still a press: drawing and placing
// tiles must not skip it.
void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  emit DblClick();
}
