#pragma once
// Shows a Canvas one to one and forwards mouse events with their fractional
// positions. Line shapes and a frame lie over the image: they are painted
// after it and never become part of it, so pixel reads, StretchBlt and
// exports never see them.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "render/canvas.h"

// Mouse buttons as the handlers number them.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

// The handlers' button and modifier numbers back as Qt's, for the views that
// hand a canvas's presses on to tools (modifiers: 1 Shift, 2 Ctrl, 4 Alt).
Qt::MouseButtons QtButtonsOf(int buttons);
// One button; any the handlers don't number is `other`.
Qt::MouseButton QtButtonOf(int button, Qt::MouseButton other = Qt::NoButton);
Qt::KeyboardModifiers QtModifiersOf(int shift);

struct LineShape {
  QString name;  // "lineVertNAT(3)"
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
  Colour BorderColor = 0;
  bool Visible = false;
};

class CanvasWidget : public QWidget {
  Q_OBJECT

 public:
  CanvasWidget(QWidget* parent, const QString& name, int width, int height, Colour back);

  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }

  // Adds a line over the canvas and returns its index.
  int addLine(const LineShape& line);
  const LineShape& line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
  const LineShape* findLine(const QString& name) const;
  int lineCount() const { return static_cast<int>(lines_.size()); }
  void setLineVisible(int index, bool visible);
  void setLineColor(int index, Colour colour);

  // A 1-pixel frame along the inside of rect (canvas pixels), over the image
  // and the lines; an empty rect shows none. Each of its pixels is black or
  // white, whichever stands out from the canvas pixel under it, so the frame
  // shows on any tile.
  void setFrame(const QRect& rect);
  QRect frame() const { return frame_; }
  // A selected rectangle, drawn as a dashed frame over the view; empty: none.
  void setSelection(const QRect& rect);
  QRect selection() const { return selection_; }
  // A picture laid over the view at half opacity with its top left at pos
  // (a stamp waiting to be laid down); a null picture: none.
  void setStamp(const QImage& picture, QPoint pos);
  bool hasStamp() const { return !stamp_.isNull(); }
  QPoint stampPos() const { return stampPos_; }
  const QImage& stamp() const { return stamp_; }

 signals:
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int buttons, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);
  void DblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Convert(int x, int y, int w, int h);
  void ConvertPending();

  Canvas canvas_;
  QImage image_;       // the canvas's pixels as last refreshed
  QRect unconverted_;  // refreshed while hidden, not in image_ yet
  std::vector<LineShape> lines_;
  QRect frame_;
  QRect selection_;
  QImage stamp_;
  QPoint stampPos_;
};

// Button and modifier numbers of a Qt mouse event, as the handlers take them.
int ButtonNumber(Qt::MouseButton button);
int ButtonState(Qt::MouseButtons buttons);
int ShiftState(Qt::KeyboardModifiers modifiers);
