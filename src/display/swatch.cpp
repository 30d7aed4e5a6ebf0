#include "display/swatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/canvas_widget.h"
#include "display/colour_qt.h"

// The swatch fills its own background with BackColor, so a new colour is a
// repaint and not a new palette (a palette change goes through every
// child and the style); only the caption's colour, ForeColor, lives in the
// palette, where the label's drawing takes it from.
Swatch::Swatch(QWidget* parent, const QString& name, bool bordered) : QLabel(parent) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (bordered) setFrameShape(QFrame::Box);
  back_ = SystemWindowColour();
  fore_ = SystemWindowTextColour();
  ApplyForeColour();
}

void Swatch::setBackColor(Colour colour) {
  if (back_ == colour) return;
  back_ = colour;
  update();
}

void Swatch::setForeColor(Colour colour) {
  if (fore_ == colour) return;
  fore_ = colour;
  ApplyForeColour();
}

void Swatch::ApplyForeColour() {
  const QColor fore = ToQColor(fore_);
  if (palette().color(QPalette::WindowText) == fore) return;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, fore);
  setPalette(pal);
}

// A bare swatch is its colour inside a one-pixel box: the main window shows
// 32 of them, and the label's own drawing would go through the style's frame
// and text layout for nothing.
void Swatch::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!text().isEmpty() || !pixmap().isNull() || frameShape() != QFrame::Box ||
      frameShadow() != QFrame::Plain || lineWidth() != 1 || midLineWidth() != 0 ||
      frameRect() != rect()) {
    painter.fillRect(rect(), ToQColor(back_));
    painter.end();
    QLabel::paintEvent(event);
    return;
  }
  // The box's colour under all of it, the swatch's inside the line.
  const QRect box = frameRect();
  painter.fillRect(box, ToQColor(fore_));
  painter.fillRect(box.adjusted(1, 1, -1, -1), ToQColor(back_));
}

void Swatch::mousePressEvent(QMouseEvent* event) {
  pressedInside_ = true;
  emit MouseDown(ButtonNumber(event->button()), ShiftState(event->modifiers()),
                 event->position().x(), event->position().y());
}

void Swatch::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  const bool wasPressed = pressedInside_;
  if (event->buttons() == Qt::NoButton) pressedInside_ = false;
  emit MouseUp(ButtonNumber(event->button()), ShiftState(event->modifiers()),
               event->position().x(), event->position().y());
  // A click is the left button's, as on any label.
  if (wasPressed && inside && event->button() == Qt::LeftButton) emit Click();
}

void Swatch::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  emit DblClick();
}
