#pragma once
// A label that shows a colour (BackColor) and may show a caption in its
// ForeColor, and reports mouse presses, releases, clicks and double clicks.

#include <QLabel>

#include "render/canvas.h"

class Swatch : public QLabel {
  Q_OBJECT

 public:
  Swatch(QWidget* parent, const QString& name, bool bordered);

  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);

 signals:
  void MouseDown(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);
  // A release inside the label after a press inside it.
  void Click();
  void DblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ApplyForeColour();

  Colour back_ = 0;
  Colour fore_ = 0;
  bool pressedInside_ = false;
};
