#include "display/swatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/canvas_widget.h"
#include "display/colour_qt.h"

Swatch::Swatch(QWidget* parent, const QString& name, bool bordered) : QLabel(parent) {
  setObjectName(name);
  setAutoFillBackground(true);
  if (bordered) setFrameShape(QFrame::Box);
  back_ = SystemWindowColour();
  fore_ = SystemWindowTextColour();
  ApplyColours();
}

void Swatch::setBackColor(Colour colour) {
  if (back_ == colour) return;
  back_ = colour;
  ApplyColours();
}

void Swatch::setForeColor(Colour colour) {
  if (fore_ == colour) return;
  fore_ = colour;
  ApplyColours();
}

void Swatch::ApplyColours() {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(back_));
  pal.setColor(QPalette::WindowText, ToQColor(fore_));
  setPalette(pal);
}

// A bare swatch is its colour inside a one-pixel box: the main window shows
// 32 of them, and the label's own drawing goes through the style's frame and
// text layout for nothing. The background is already filled.
void Swatch::paintEvent(QPaintEvent* event) {
  if (!text().isEmpty() || !pixmap().isNull() || frameShape() != QFrame::Box ||
      frameShadow() != QFrame::Plain || lineWidth() != 1 || midLineWidth() != 0) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect box = frameRect();
  const QColor line = palette().color(QPalette::WindowText);
  painter.fillRect(box.x(), box.y(), box.width(), 1, line);
  painter.fillRect(box.x(), box.bottom(), box.width(), 1, line);
  painter.fillRect(box.x(), box.y() + 1, 1, box.height() - 2, line);
  painter.fillRect(box.right(), box.y() + 1, 1, box.height() - 2, line);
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
