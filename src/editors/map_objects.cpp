// The level's objects over the map: each drawn with its type's metasprite,
// or as a box of its type's size with the type's name. They lie at scene
// pixels, so one may cross the line between two screens.
#include <QPainter>
#include <algorithm>

#include "editors/frm_map.h"
#include "render/sprite_render.h"

namespace {
constexpr int kScreenWidth = 256, kScreenHeight = 240;
constexpr int kStrideX = kScreenWidth + 1, kStrideY = kScreenHeight + 1;
int MapX(int x) { return 1 + (x / kScreenWidth) * kStrideX + x % kScreenWidth; }
int MapY(int y) { return 1 + (y / kScreenHeight) * kStrideY + y % kScreenHeight; }
// A colour no NES colour is: where a metasprite leaves it, the map shows through.
constexpr Colour kKey = RGBColour(1, 254, 3);
}  // namespace

QRect MapView::ObjectMapRect(const QRect& pixels) const {
  if (pixels.isEmpty()) return {};
  const int x0 = MapX(std::max(0, pixels.x())), y0 = MapY(std::max(0, pixels.y()));
  return QRect(x0, y0, MapX(std::max(0, pixels.right())) + 1 - x0, MapY(std::max(0, pixels.bottom())) + 1 - y0);
}

// The metasprite with its origin at the object's top-left; its picture's
// offset from there is in the image's offset.
const QImage& MapView::ObjectLook(const std::string& metasprite) const {
  auto it = objectLooks_.find(metasprite);
  if (it != objectLooks_.end()) return it->second;
  QImage image;
  const Scene& scene = doc_.scene();
  const auto m = std::find_if(scene.sprites.metasprites.begin(), scene.sprites.metasprites.end(),
                              [&](const Metasprite& s) { return s.name == metasprite; });
  if (m != scene.sprites.metasprites.end() && !m->sprites.empty()) {
    constexpr int kStageX = 128, kStageY = 120;
    const PixelRect bounds = MetaspriteBounds(*m, scene.sprites.tall, kStageX, kStageY);
    if (!bounds.empty()) {
      Canvas canvas(kScreenWidth, kScreenHeight, kKey);
      const SpriteTables tables{scene.patterns, scene.spritePatterns, scene.palette};
      ::ComposeSprites(*m, scene.sprites.tall, kStageX, kStageY, tables, [](int, int) { return false; }, doc_.look(),
                     SpriteOptions{}, canvas);
      image = QImage(bounds.w, bounds.h, QImage::Format_ARGB32);
      for (int y = 0; y < bounds.h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bounds.w; ++x) {
          const Colour c = canvas.GetPixel(bounds.x + x, bounds.y + y);
          line[x] = c == kKey ? qRgba(0, 0, 0, 0) : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        }
      }
      image.setOffset(QPoint(bounds.x - kStageX, bounds.y - kStageY));
    }
  }
  return objectLooks_.emplace(metasprite, std::move(image)).first->second;
}

std::vector<QRect> MapView::ObjectAreas() const {
  const SceneObjects& objects = doc_.objects();
  std::vector<QRect> areas;
  areas.reserve(objects.objects.size());
  const Scene& scene = doc_.scene();
  for (const LevelObject& o : objects.objects) {
    if (!ObjectOnMap(o, scene.width, scene.height)) {
      areas.emplace_back();
      continue;
    }
    QRect r(o.x, o.y, kDefaultObjectSide, kDefaultObjectSide);
    if (static_cast<unsigned>(o.type) < objects.types.size()) {
      const ObjectType& t = objects.types[static_cast<std::size_t>(o.type)];
      r.setSize(QSize(std::max(1, t.width), std::max(1, t.height)));
      if (!t.metasprite.empty()) {
        const QImage& look = ObjectLook(t.metasprite);
        if (!look.isNull()) r = r.united(QRect(o.x + look.offset().x(), o.y + look.offset().y(), look.width(), look.height()));
      }
    }
    areas.push_back(ObjectMapRect(r));
  }
  return areas;
}

// Only what moved repaints: a drag among a thousand objects touches two
// rectangles, not the map.
void MapView::NoteObjects(bool looks) {
  if (looks) objectLooks_.clear();
  std::vector<QRect> now = ObjectAreas();
  const std::size_t common = std::min(now.size(), objectAreas_.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (now[i] != objectAreas_[i] || looks) {
      update(MapToWidget(objectAreas_[i]));
      update(MapToWidget(now[i]));
    }
  }
  for (std::size_t i = common; i < now.size(); ++i) update(MapToWidget(now[i]));
  for (std::size_t i = common; i < objectAreas_.size(); ++i) update(MapToWidget(objectAreas_[i]));
  objectAreas_ = std::move(now);
}

void MapView::PaintObjects(QPainter& painter, const QRect& area) const {
  const SceneObjects& objects = doc_.objects();
  if (objects.objects.empty()) return;
  QFont font = painter.font();
  font.setPixelSize(std::max(7, static_cast<int>(8 * std::min(zoom(), 2.0))));
  painter.setFont(font);
  const Scene& scene = doc_.scene();
  for (const LevelObject& o : objects.objects) {
    if (!ObjectOnMap(o, scene.width, scene.height)) continue;
    const ObjectType* type =
        static_cast<unsigned>(o.type) < objects.types.size() ? &objects.types[static_cast<std::size_t>(o.type)] : nullptr;
    const int w = type ? std::max(1, type->width) : kDefaultObjectSide;
    const int h = type ? std::max(1, type->height) : kDefaultObjectSide;
    const QRect box = MapToWidget(ObjectMapRect(QRect(o.x, o.y, w, h)));
    const QImage* look = type && !type->metasprite.empty() ? &ObjectLook(type->metasprite) : nullptr;
    if (look && !look->isNull()) {
      const QRect where(o.x + look->offset().x(), o.y + look->offset().y(), look->width(), look->height());
      if (where.x() < 0 || where.y() < 0) continue;
      const QRect target = MapToWidget(ObjectMapRect(where));
      if (target.intersects(area)) painter.drawImage(target, *look);
      continue;
    }
    if (!box.intersects(area)) continue;
    painter.fillRect(box, QColor(255, 0, 200, 70));
    painter.setPen(QPen(QColor(255, 0, 200), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (type) {
      painter.setPen(Qt::white);
      painter.drawText(box.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(type->name));
    }
  }
}
