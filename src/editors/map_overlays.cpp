// What the map view draws over the picture: the grids, Show Properties'
// marks and, in the Attributes mode, each 16 x 16 area's palette set. Drawn in the widget's
// pixels, so a line stays one pixel wide at every zoom.
#include "editors/map_overlays.h"

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <map>

#include "editors/frm_map.h"
#include "render/property_marks.h"
#include "screen_data/att_table.h"

namespace {

constexpr int kScreenWidth = 256, kScreenHeight = 240;
constexpr int kStrideX = kScreenWidth + 1, kStrideY = kScreenHeight + 1;
// The pixel grid shows only where a pixel is big enough to be aimed at.
constexpr double kPixelGridZoom = 4;

struct GridInfo {
  MapView::Grid grid;
  const char* name;  // object name and settings key
  const char* caption;
};
constexpr GridInfo kGrids[] = {
    {MapView::Grid::Tile, "TileGrid", "Tile Grid"},
    {MapView::Grid::Attribute, "AttributeGrid", "Attribute Grid"},
    {MapView::Grid::Pixel, "PixelGrid", "Pixel Grid"},
};

QString GridKey(const GridInfo& g) { return QStringLiteral("map/grid/%1").arg(QLatin1String(g.name)); }

}  // namespace

void AddGridToggles(QToolBar& bar, MapView& view) {
  QSettings settings;
  for (const GridInfo& g : kGrids) {
    QAction* action = bar.addAction(QLatin1String(g.caption));
    action->setObjectName(QStringLiteral("cmd%1").arg(QLatin1String(g.name)));
    action->setCheckable(true);
    const bool on = settings.value(GridKey(g), false).toBool();
    action->setChecked(on);
    view.setGrid(g.grid, on);
    const MapView::Grid grid = g.grid;
    const QString key = GridKey(g);
    QObject::connect(action, &QAction::toggled, &view, [&view, grid, key](bool checked) {
      view.setGrid(grid, checked);
      QSettings().setValue(key, checked);
    });
  }
}

void MapView::setGrid(Grid g, bool on) {
  bool& shown = grids_[static_cast<std::size_t>(g)];
  if (shown == on) return;
  shown = on;
  update();
}

void MapView::setShowSets(bool on) {
  if (showSets_ == on) return;
  showSets_ = on;
  update();
}

void MapView::PaintOverlays(QPainter& painter, const QRect& area) const {
  const double z = zoom();
  const bool pixels = grid(Grid::Pixel) && z >= kPixelGridZoom;
  const bool properties = doc_.showProperties();
  if (!pixels && !grid(Grid::Tile) && !grid(Grid::Attribute) && !showSets_ && !properties) return;
  const Scene& scene = doc_.scene();
  // The map pixels the area shows, and the screens they belong to.
  const int left = static_cast<int>(std::floor(area.left() / z));
  const int top = static_cast<int>(std::floor(area.top() / z));
  const int right = static_cast<int>(std::ceil((area.right() + 1) / z));
  const int bottom = static_cast<int>(std::ceil((area.bottom() + 1) / z));
  const int firstX = std::max(0, (left - 1) / kStrideX), lastX = std::min(scene.width - 1, right / kStrideX);
  const int firstY = std::max(0, (top - 1) / kStrideY), lastY = std::min(scene.height - 1, bottom / kStrideY);
  const auto widgetX = [z](int mapX) { return static_cast<int>(std::floor(mapX * z)); };
  const auto widgetY = [z](int mapY) { return static_cast<int>(std::floor(mapY * z)); };

  // The lines inside each screen every `step` pixels; its edges are the lines between screens.
  const auto lines = [&](int step, const QColor& colour) {
    painter.setPen(QPen(colour, 0));
    for (int sy = firstY; sy <= lastY; ++sy) {
      const int y0 = 1 + sy * kStrideY;
      const int top0 = widgetY(y0), bottom0 = widgetY(y0 + kScreenHeight) - 1;
      for (int sx = firstX; sx <= lastX; ++sx) {
        const int x0 = 1 + sx * kStrideX;
        const int left0 = widgetX(x0), right0 = widgetX(x0 + kScreenWidth) - 1;
        for (int k = std::max(1, (left - x0) / step); k < kScreenWidth / step && x0 + k * step <= right; ++k) {
          const int x = widgetX(x0 + k * step);
          painter.drawLine(x, std::max(top0, area.top()), x, std::min(bottom0, area.bottom()));
        }
        for (int k = std::max(1, (top - y0) / step); k < kScreenHeight / step && y0 + k * step <= bottom; ++k) {
          const int y = widgetY(y0 + k * step);
          painter.drawLine(std::max(left0, area.left()), y, std::min(right0, area.right()), y);
        }
      }
    }
  };
  if (properties) PaintPropertyMarks(painter, area);
  if (pixels) lines(1, QColor(0, 0, 0, 70));
  if (grid(Grid::Tile)) lines(8, QColor(255, 255, 255, 110));
  if (grid(Grid::Attribute)) lines(16, QColor(0, 200, 255, 200));
  if (!showSets_) return;

  // Each area's set in its top left corner, small enough to leave the
  // tiles in sight, white on a dark shadow so it reads on any colour.
  const int side = static_cast<int>(std::floor(16 * z));
  const std::array<QImage, 4>& digits = SetDigits(painter.font(), std::clamp(side / 3, 7, 16));
  for (int sy = firstY; sy <= lastY; ++sy) {
    const int y0 = 1 + sy * kStrideY;
    for (int sx = firstX; sx <= lastX; ++sx) {
      const int x0 = 1 + sx * kStrideX;
      const clsAttTable& table = scene.screens[static_cast<std::size_t>(sy * scene.width + sx)].attributes;
      for (int ay = std::max(0, (top - y0) / 16); ay < kScreenHeight / 16 && y0 + ay * 16 <= bottom; ++ay) {
        for (int ax = std::max(0, (left - x0) / 16); ax < kScreenWidth / 16 && x0 + ax * 16 <= right; ++ax) {
          const QRect r(QPoint(widgetX(x0 + ax * 16), widgetY(y0 + ay * 16)),
                        QPoint(widgetX(x0 + ax * 16 + 16) - 1, widgetY(y0 + ay * 16 + 16) - 1));
          if (!r.intersects(area)) continue;
          const QImage& digit = digits[static_cast<std::size_t>(CellPaletteSet(table, 2 * ax, 2 * ay))];
          const QRect text = r.adjusted(2, 0, 0, 0);
          painter.drawImage(text.topLeft(), digit,
                            QRect(0, 0, std::min(digit.width(), text.width()), std::min(digit.height(), text.height())));
        }
      }
    }
  }
}

// Laying out text costs several times a cell's repaint, so the four digits
// are drawn once for each size and then copied like any picture.
const std::array<QImage, 4>& MapView::SetDigits(const QFont& base, int pixelSize) const {
  if (setDigitsSize_ == pixelSize) return setDigits_;
  QFont font = base;
  font.setPixelSize(pixelSize);
  font.setBold(true);
  const QFontMetrics metrics(font);
  for (int set = 0; set < 4; ++set) {
    const QString text = QString::number(set);
    QImage digit(metrics.horizontalAdvance(text) + 2, metrics.height() + 1, QImage::Format_ARGB32_Premultiplied);
    digit.fill(Qt::transparent);
    QPainter painter(&digit);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 220));
    painter.drawText(QRect(1, 1, digit.width(), digit.height()), Qt::AlignLeft | Qt::AlignTop, text);
    painter.setPen(Qt::white);
    painter.drawText(digit.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    setDigits_[static_cast<std::size_t>(set)] = std::move(digit);
  }
  setDigitsSize_ = pixelSize;
  return setDigits_;
}

// Each area's marks as a 16 x 16 picture scaled onto it, one picture for
// each property byte the painted areas hold.
void MapView::PaintPropertyMarks(QPainter& painter, const QRect& area) const {
  const double z = zoom();
  const Scene& scene = doc_.scene();
  const unsigned named = NamedPropertyBits(scene.metatiles);
  // Each byte's marks are drawn once at each zoom, already in the window's
  // format and size: scaling and converting a picture costs more than the
  // rest of an area's repaint.
  const auto marksOf = [&](std::uint8_t properties) -> const QImage& {
    const int key = zoomStep() << 8 | properties;
    auto it = propertyMarks_.find(key);
    if (it != propertyMarks_.end()) return it->second;
    QImage picture(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int bit = PropertyMarkAt(properties, x, y);
        const Colour c = bit >= 0 ? PropertyColour(bit) : 0;
        picture.setPixel(x, y, bit >= 0 ? qRgba(RedOf(c), GreenOf(c), BlueOf(c), 255) : qRgba(0, 0, 0, 0));
      }
    }
    const int side = static_cast<int>(std::round(16 * z));
    return propertyMarks_
        .emplace(key, picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied))
        .first->second;
  };
  for (const ScreenAreas& s : AreasIn(area)) {
    // A few areas look their metatiles up one by one; many, through the
    // screen's numbers, which cost a table of the whole set to make.
    const bool many = (s.ax1 - s.ax0 + 1) * (s.ay1 - s.ay0 + 1) > 16;
    const std::vector<int> numbers = many ? AreaNumbers(scene, scene.metatiles.set, s.screen) : std::vector<int>();
    for (int ay = s.ay0; ay <= s.ay1; ++ay) {
      for (int ax = s.ax0; ax <= s.ax1; ++ax) {
        const QRectF r((s.x0 + 16 * ax) * z, (s.y0 + 16 * ay) * z, 16 * z, 16 * z);
        if (!r.intersects(area)) continue;
        const int n = many ? numbers[static_cast<std::size_t>(ay * kAreaColumns + ax)]
                           : FindMetatile(scene.metatiles, AreaOf(scene, s.screen, ax, ay));
        if (n < 0) continue;
        const auto properties =
            static_cast<std::uint8_t>(scene.metatiles.set[static_cast<std::size_t>(n)].properties & named);
        if (properties == 0) continue;
        const QImage& marks = marksOf(properties);
        if (marks.width() == r.width()) {
          painter.drawImage(r.topLeft(), marks);
        } else {
          painter.drawImage(r, marks);
        }
      }
    }
  }
}
