#pragma once
// A control that paints from a picture of itself, drawn once and kept until
// what it shows changes. Uncovering or repainting the whole main window asks
// every control to paint, and the style's drawing (text layout, gradients,
// rounded corners) costs far more than copying a picture.
//
// The picture holds the control as it looks in place: what its parent paints
// under it first, then the control over that, in the backing store's opaque
// format. Copying it over the parent is then the very pixels the style's
// drawing gives, blended corners and text included. Where a sibling lies
// under the control, one of the two must draw nothing there, or the control
// is left to the style (the picture would lack the sibling).
//
// A look is kept once the style has drawn it twice, so a caption that
// changes at every paint costs no pictures. The picture is dropped when
// ShownState() differs from the kept one, on a resize, on any change event
// (enabled, palette, font, style, activation), when the parent's size
// changes and when the parent or a sibling under it is drawn by the style.
// An empty state means "draw with the style this time": a scroll bar under
// the pointer, a pressed button, an open menu, where the style shows states
// the control does not tell.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <functional>

QString ShownState(const QGroupBox& box);
QString ShownState(const QScrollBar& bar);
QString ShownState(const QAbstractButton& button);
QString ShownState(const QLabel& label);
QString ShownState(const QMenuBar& bar);

// The picture of one kept control and what it was drawn for.
class KeptPicture {
 public:
  virtual ~KeptPicture() = default;
  bool HasPicture() const { return !picture_.isNull(); }
  void DropPicture() {
    picture_ = QImage();
    refused_.clear();
    styled_.clear();
  }

 protected:
  // Paints the event's region from the picture if it was drawn for this
  // state and size; false when the caller must draw with the style.
  bool PaintKept(QWidget& widget, const QString& state, QPaintEvent* event);
  // After a paint with the style: the kept children's pictures hold this
  // control's old look under them, and a picture of its new look is drawn
  // once the paint is over (a widget can't be drawn into a picture while it
  // is painting).
  void AfterStylePaint(QWidget& widget, std::function<QString()> state);
  bool Drawing() const { return drawing_; }

 private:
  void Keep(QWidget& widget, const QString& state);
  bool Overlaps(QWidget& widget, qreal ratio, QRegion* showsThrough);

  QImage picture_;
  QString state_;
  QSize parentSize_;
  // Where a sibling under this control shows through it: never painted from
  // the picture, which lacks the sibling.
  QRegion showsThrough_;
  QString refused_;  // the state no exact picture could be drawn for
  QString styled_;   // the state the style last drew
  bool drawing_ = false;
  bool keepPending_ = false;
};

template <typename Control>
class Kept : public Control, public KeptPicture {
 public:
  using Control::Control;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!Drawing() && PaintKept(*this, ShownState(*this), event)) return;
    Control::paintEvent(event);
    if (!Drawing()) AfterStylePaint(*this, [this] { return ShownState(*this); });
  }
  void resizeEvent(QResizeEvent* event) override {
    DropPicture();
    Control::resizeEvent(event);
  }
  void changeEvent(QEvent* event) override {
    DropPicture();
    Control::changeEvent(event);
  }
};
