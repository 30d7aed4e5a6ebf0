#include "display/swatch.h"

#include <QMouseEvent>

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
