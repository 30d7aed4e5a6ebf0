/*
 * Draws each button picture with a QPainter on its own transparent square pixmap. Positions and
 * arrow heads scale with the requested size, while lines stay 2 pixels thick. Both flip pictures
 * get their arrows from DoubleArrow, and it and the rotate picture finish their red lines with
 * ArrowHead.
 */
#include "editors/picture_buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kLineColour(0, 0, 0);
const QColor kArrowColour(255, 0, 0);

QPixmap BlankPicture(int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap holds undefined pixels until it is filled.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A filled arrow head whose point is tip, pointing along angleDegrees
// (0 = right, 90 = up, as Qt's arcs count).
void ArrowHead(QPainter& painter, QPointF tip, double angleDegrees, double length) {
  // Widget y grows downwards, so the sine's sign is turned: at 90 degrees back is (0, length),
  // below the tip, and the head points up.
  const double a = qDegreesToRadians(angleDegrees);
  const QPointF back(-std::cos(a) * length, std::sin(a) * length);
  // At right angles to back and 0.6 of the length each way, so the head's base is 1.2 lengths
  // wide.
  const QPointF side(-std::sin(a) * length * 0.6, -std::cos(a) * length * 0.6);
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip + back + side);
  head.lineTo(tip + back - side);
  head.closeSubpath();
  painter.fillPath(head, kArrowColour);
}

// The two points must differ, since their distance is a divisor, and angleDegrees must match the
// direction from the first to the second.
void DoubleArrow(QPainter& painter, QPointF from, QPointF to, double angleDegrees, double head) {
  painter.setPen(QPen(kArrowColour, 2, Qt::SolidLine, Qt::FlatCap));
  const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  // The shaft stops 0.8 of a head short of each tip, so its square ends hide inside the heads
  // instead of blunting the points.
  painter.drawLine(from + along * head * 0.8, to - along * head * 0.8);
  ArrowHead(painter, to, angleDegrees, head);
  ArrowHead(painter, from, angleDegrees + 180.0, head);
}

}  // namespace

QPixmap FlipVAxisPicture(int size) {
  QPixmap pixmap = BlankPicture(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const double mid = size / 2.0;
  painter.setPen(QPen(kLineColour, 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(mid, 1), QPointF(mid, size - 1));
  DoubleArrow(painter, QPointF(2, mid), QPointF(size - 2, mid), 0.0, size / 4.0);
  return pixmap;
}

QPixmap FlipHAxisPicture(int size) {
  QPixmap pixmap = BlankPicture(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const double mid = size / 2.0;
  painter.setPen(QPen(kLineColour, 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(1, mid), QPointF(size - 1, mid));
  // Runs from bottom to top to agree with the angle of 90.
  DoubleArrow(painter, QPointF(mid, size - 2), QPointF(mid, 2), 90.0, size / 4.0);
  return pixmap;
}

QPixmap RotatePicture(int size) {
  QPixmap pixmap = BlankPicture(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  // The arc runs anticlockwise over the top from the upper right to the
  // lower left of a circle in the upper left of the picture.
  const double radius = size * 0.3;
  const QPointF centre(size * 0.42, size * 0.42);
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  const double startAngle = 20.0;
  const double spanAngle = 200.0;
  painter.setPen(QPen(kArrowColour, 2, Qt::SolidLine, Qt::FlatCap));
  // Qt measures arcs in sixteenths of a degree, so 20 and 200 become 320 and 3200.
  painter.drawArc(circle, static_cast<int>(startAngle * 16), static_cast<int>(spanAngle * 16));
  // The arc ends at 220 degrees, lower left; the head there points along 310, down and to the
  // right.
  const double endAngle = qDegreesToRadians(startAngle + spanAngle);
  const QPointF end(centre.x() + radius * std::cos(endAngle),
                    centre.y() - radius * std::sin(endAngle));
  // Anticlockwise travel: the tangent is the radius turned by 90 degrees.
  ArrowHead(painter, end + QPointF(std::cos(endAngle + M_PI / 2), -std::sin(endAngle + M_PI / 2)) * 2.0,
            startAngle + spanAngle + 90.0, size / 4.5);

  QFont font = painter.font();
  // Three eighths of the size, but at least 6 pixels: size 32 gives 12, size 8 gives 6.
  font.setPixelSize(std::max(6, size * 3 / 8));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kLineColour);
  painter.drawText(QRectF(size * 0.35, size * 0.5, size * 0.65, size * 0.5),
                   Qt::AlignRight | Qt::AlignBottom, QStringLiteral("45\u00B0"));
  return pixmap;
}
