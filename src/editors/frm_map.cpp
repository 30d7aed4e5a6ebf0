#include "editors/frm_map.h"

#include <QAction>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "display/cell_clipboard.h"
#include "display/colour_qt.h"
#include "display/dialogs.h"
#include "display/undo_actions.h"
#include "editors/map_overlays.h"
#include "editors/map_status.h"
#include "editors/map_workspace.h"
#include "render/render.h"
#include "tools/stamp_tool.h"
#include "tools/tool_bindings.h"
#include "program.h"

namespace {

const QColor kLineColour(64, 64, 64);

// n colours as RGB888 bytes, four pixels to three words where it can: byte
// by byte, the copy cost more than rendering the screen it copies.
void StoreRgb888(uchar* out, const Colour* in, int n) {
  static_assert(sizeof(Colour) == 4 && RGBColour(1, 2, 3) == 0x030201u, "red in the low byte");
  int x = 0;
  for (; Q_BYTE_ORDER == Q_LITTLE_ENDIAN && x + 4 <= n; x += 4, in += 4, out += 12) {
    const std::uint32_t p0 = in[0] & 0xFFFFFFu, p1 = in[1] & 0xFFFFFFu, p2 = in[2] & 0xFFFFFFu,
                        p3 = in[3] & 0xFFFFFFu;
    // Little-endian words: the bytes R G B of each pixel in turn.
    const std::uint32_t words[3] = {p0 | p1 << 24, p1 >> 8 | p2 << 16, p2 >> 16 | p3 << 8};
    std::memcpy(out, words, sizeof words);
  }
  for (; x < n; ++x, ++in) {
    *out++ = static_cast<uchar>(RedOf(*in));
    *out++ = static_cast<uchar>(GreenOf(*in));
    *out++ = static_cast<uchar>(BlueOf(*in));
  }
}

// The index is not checked here, so callers pass a screen that exists in the scene.
ScreenTables TablesOf(const Scene& scene, int screen) {
  const SceneScreen& s = scene.screens[static_cast<std::size_t>(screen)];
  return {s.names, s.attributes, scene.patterns, scene.palette};
}

}  // namespace

// --- MapView

MapView::MapView(ScreenDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc), tools_(*this, MapBindings()) {
  setObjectName(QStringLiteral("picMap"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The status line follows the pointer, and typed text needs the keys.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  connect(&doc_, &ScreenDocument::Changed, this, &MapView::OnDocumentChanged);
  RebuildAll();
}

// Steps outside the table of zooms are clamped, so callers may pass the current step plus or minus
// one unchecked. The picture stays as it is; only the widget's size and the scaling in paintEvent
// change.
void MapView::setZoomStep(int step) {
  step = std::clamp(step, 0, static_cast<int>(std::size(kZooms)) - 1);
  if (step == zoom_) return;
  zoom_ = step;
  setFixedSize(static_cast<int>(std::ceil(image_.width() * zoom())),
               static_cast<int>(std::ceil(image_.height() * zoom())));
  update();
}

// Each screen takes a stride of its own pixels plus one line pixel, after a first line at 0. Map
// pixel x 300 gives 299: screen column 1 (stride 257), 42 pixels into it, so cell column 5. Points
// on a line or past the map return with onScreen unset.
MapPoint MapView::PointAt(QPointF pos) const {
  MapPoint p;
  const int mx = static_cast<int>(std::floor(pos.x() / zoom()));
  const int my = static_cast<int>(std::floor(pos.y() / zoom()));
  // Must come before the divisions: they round towards zero, so pixel 0 would give screen 0 with a
  // remainder of -1 and pass the tests below.
  if (mx < 1 || my < 1) return p;
  const int sx = (mx - 1) / kStrideX;
  const int sy = (my - 1) / kStrideY;
  const int lx = (mx - 1) % kStrideX;
  const int ly = (my - 1) % kStrideY;
  const Scene& scene = doc_.scene();
  if (lx >= kScreenWidth || ly >= kScreenHeight || sx >= scene.width || sy >= scene.height) return p;
  p.onScreen = true;
  p.screen = sy * scene.width + sx;
  p.column = lx / 8;
  p.row = ly / 8;
  return p;
}

// Rounds outwards, so that a repaint covers widget pixels the rectangle only partly touches. At a
// zoom of 1.5, x 1 and width 8 run from 1.5 to 13.5 and become 1 to 14.
QRect MapView::MapToWidget(const QRect& r) const {
  const double z = zoom();
  const int left = static_cast<int>(std::floor(r.x() * z));
  const int top = static_cast<int>(std::floor(r.y() * z));
  const int right = static_cast<int>(std::ceil((r.x() + r.width()) * z));
  const int bottom = static_cast<int>(std::ceil((r.y() + r.height()) * z));
  return QRect(left, top, right - left, bottom - top);
}

// Screens are numbered row by row: in a map 3 wide, screen 4 is at column 1, row 1.
QRect MapView::ScreenRect(int screen) const {
  const int w = doc_.scene().width;
  return MapToWidget(QRect(1 + (screen % w) * kStrideX, 1 + (screen / w) * kStrideY, kScreenWidth, kScreenHeight));
}

void MapView::UpdateMapRect(const QRect& mapRect) { update(MapToWidget(mapRect)); }

// A screen's frame lies on the lines around it, in the gap between screens
// and the map's margin, and never on the screen: its outermost pixels are
// the ones a level's seams are checked by. Its colour is one no NES palette
// has next to the grey lines. It is painted as four strips, where a paint
// crosses them: stroking the whole outline cost more than the rest of a
// cell's paint.
std::array<QRect, 4> MapView::FrameStrips(int screen) const {
  const int w = doc_.scene().width;
  const int x = (screen % w) * kStrideX;
  const int y = (screen / w) * kStrideY;
  const QRect outer = MapToWidget(QRect(x, y, kStrideX + 1, kStrideY + 1));
  // The screen's widget pixels rounded inwards, so a pixel the screen only
  // partly covers at a zoom below 1 goes to the frame rather than hiding it.
  const double z = zoom();
  const int left = static_cast<int>(std::ceil((x + 1) * z));
  const int top = static_cast<int>(std::ceil((y + 1) * z));
  const int right = static_cast<int>(std::floor((x + 1 + kScreenWidth) * z));
  const int bottom = static_cast<int>(std::floor((y + 1 + kScreenHeight) * z));
  const int outerRight = outer.left() + outer.width();
  const int outerBottom = outer.top() + outer.height();
  return {QRect(outer.left(), outer.top(), outer.width(), top - outer.top()),
          QRect(outer.left(), bottom, outer.width(), outerBottom - bottom),
          QRect(outer.left(), top, left - outer.left(), bottom - top),
          QRect(right, top, outerRight - right, bottom - top)};
}

void MapView::RebuildAll() {
  const Scene& scene = doc_.scene();
  const int w = scene.width * kStrideX + 1;
  const int h = scene.height * kStrideY + 1;
  // Three bytes a pixel: a 16 x 16 map is 4113 x 3857 pixels, 48 MB so, 63 MB at four.
  if (image_.width() != w || image_.height() != h) image_ = QImage(w, h, QImage::Format_RGB888);
  undrawn_.assign(static_cast<std::size_t>(scene.screenCount()), std::bitset<kLinesBit + 1>().set());
  // The sprites are drawn where the scene has them now, whichever cells of
  // the current screen are drawn first.
  NoteSpriteAreas();
  framed_ = doc_.currentScreen();
  setFixedSize(static_cast<int>(std::ceil(w * zoom())), static_cast<int>(std::ceil(h * zoom())));
  update();
}

void MapView::Undraw(int screen) {
  undrawn_[static_cast<std::size_t>(screen)].set();
  if (screen == doc_.currentScreen()) NoteSpriteAreas();
  update(ScreenRect(screen));
}

// The picture is drawn as it is asked for; what it shows is the same either
// way, so asking stays a const look at it.
const QImage& MapView::picture() const {
  auto* self = const_cast<MapView*>(this);
  self->DrawUndrawn(image_.rect());
  return image_;
}

void MapView::DrawUndrawn(const QRect& mapRect) {
  if (mapRect.isEmpty()) return;
  const Scene& scene = doc_.scene();
  // Only the screens whose blocks (the screen and the line on each side)
  // the rectangle meets: a paint of one cell of the largest map looks at
  // four screens at most, not 256.
  const auto first = [](int pixel, int stride) { return std::max(0, (pixel - 1) / stride); };
  const auto last = [](int pixel, int stride, int count) { return std::min(count - 1, pixel / stride); };
  for (int sy = first(mapRect.top(), kStrideY); sy <= last(mapRect.bottom(), kStrideY, scene.height); ++sy) {
    for (int sx = first(mapRect.left(), kStrideX); sx <= last(mapRect.right(), kStrideX, scene.width); ++sx) {
      const int screen = sy * scene.width + sx;
      std::bitset<kLinesBit + 1>& pending = undrawn_[static_cast<std::size_t>(screen)];
      if (pending.none()) continue;
      const int x0 = 1 + sx * kStrideX;
      const int y0 = 1 + sy * kStrideY;
      const QRect cells = mapRect & QRect(x0, y0, kScreenWidth, kScreenHeight);
      if (pending.all() && cells.size() == QSize(kScreenWidth, kScreenHeight)) {
        DrawScreen(screen);
        continue;
      }
      if (pending[kLinesBit]) DrawLines(screen);
      if (cells.isEmpty()) continue;
      for (int row = (cells.top() - y0) / 8; row <= (cells.bottom() - y0) / 8; ++row) {
        for (int column = (cells.left() - x0) / 8; column <= (cells.right() - x0) / 8; ++column) {
          if (pending[static_cast<std::size_t>(row * kScreenColumns + column)]) DrawCell(screen, column, row);
        }
      }
    }
  }
}

void MapView::DrawLines(int screen) {
  const int w = doc_.scene().width;
  const int x0 = 1 + (screen % w) * kStrideX;
  const int y0 = 1 + (screen / w) * kStrideY;
  const uchar grey[3] = {static_cast<uchar>(kLineColour.red()), static_cast<uchar>(kLineColour.green()),
                         static_cast<uchar>(kLineColour.blue())};
  const auto line = [&grey](uchar* at, int pixels) {
    for (int x = 0; x < pixels; ++x, at += 3) std::memcpy(at, grey, 3);
  };
  line(image_.scanLine(y0 - 1) + 3 * (x0 - 1), kScreenWidth + 2);
  line(image_.scanLine(y0 + kScreenHeight) + 3 * (x0 - 1), kScreenWidth + 2);
  for (int y = 0; y < kScreenHeight; ++y) {
    uchar* row = image_.scanLine(y0 + y);
    line(row + 3 * (x0 - 1), 1);
    line(row + 3 * (x0 + kScreenWidth), 1);
  }
  undrawn_[static_cast<std::size_t>(screen)].reset(kLinesBit);
}

// Renders the screen into the scratch canvas, as the screen view does, and
// copies its pixels to the screen's place in the map, with the lines around
// it: a line is drawn by each screen beside it, whichever comes first.
void MapView::DrawScreen(int screen) {
  RenderScreen(TablesOf(doc_.scene(), screen), doc_.look(), scratch_, doc_.nesView());
  ComposeSprites(screen, ScreenPixelRect());
  const int w = doc_.scene().width;
  const int x0 = 1 + (screen % w) * kStrideX;
  const int y0 = 1 + (screen / w) * kStrideY;
  const std::vector<Colour>& pixels = scratch_.pixels();
  for (int y = 0; y < kScreenHeight; ++y) {
    StoreRgb888(image_.scanLine(y0 + y) + 3 * x0, pixels.data() + static_cast<std::size_t>(y) * kScreenWidth,
                kScreenWidth);
  }
  DrawLines(screen);
  undrawn_[static_cast<std::size_t>(screen)].reset();
}

void MapView::DrawCell(int screen, int column, int row) {
  RenderScreenCell(TablesOf(doc_.scene(), screen), doc_.look(), column, row, scratch_, doc_.nesView());
  StoreCell(screen, column, row);
}

// The cell as the scratch canvas holds it, the sprites over it, into image_.
void MapView::StoreCell(int screen, int column, int row) {
  ComposeSprites(screen, {8 * column, 8 * row, 8, 8});
  const int w = doc_.scene().width;
  const int x0 = 1 + (screen % w) * kStrideX + 8 * column;
  const int y0 = 1 + (screen / w) * kStrideY + 8 * row;
  const std::vector<Colour>& pixels = scratch_.pixels();
  for (int y = 0; y < 8; ++y) {
    StoreRgb888(image_.scanLine(y0 + y) + 3 * x0,
                pixels.data() + static_cast<std::size_t>(8 * row + y) * kScreenWidth + 8 * column, 8);
  }
  undrawn_[static_cast<std::size_t>(screen)].reset(static_cast<std::size_t>(row * kScreenColumns + column));
}

// A cell not drawn yet is left to be drawn when it is needed, as it is then.
void MapView::CopyCell(int screen, int column, int row) {
  if (undrawn_[static_cast<std::size_t>(screen)][static_cast<std::size_t>(row * kScreenColumns + column)]) return;
  DrawCell(screen, column, row);
  const int w = doc_.scene().width;
  UpdateMapRect(QRect(1 + (screen % w) * kStrideX + 8 * column, 1 + (screen / w) * kStrideY + 8 * row, 8, 8));
}

// The cells of the rectangle and those showing one of the tiles.
void MapView::DrawCells(int screen, const CellRect& cells, int firstTile, int lastTile) {
  if (undrawn_[static_cast<std::size_t>(screen)].all()) return;
  // No tiles to look for: the rectangle's cells alone, not a walk over all
  // 960, and one repaint of them all rather than one for each.
  if (firstTile > lastTile) {
    const auto& pending = undrawn_[static_cast<std::size_t>(screen)];
    const int w = doc_.scene().width;
    RenderScreenCells(TablesOf(doc_.scene(), screen), doc_.look(), cells, scratch_, doc_.nesView());
    QRect drawn;
    for (int row = std::max(cells.y, 0); row < std::min(cells.y + cells.h, kScreenRows); ++row) {
      for (int column = std::max(cells.x, 0); column < std::min(cells.x + cells.w, kScreenColumns); ++column) {
        if (pending[static_cast<std::size_t>(row * kScreenColumns + column)]) continue;
        StoreCell(screen, column, row);
        drawn |= QRect(1 + (screen % w) * kStrideX + 8 * column, 1 + (screen / w) * kStrideY + 8 * row, 8, 8);
      }
    }
    if (!drawn.isEmpty()) UpdateMapRect(drawn);
    return;
  }
  const auto& bytes = doc_.scene().screens[static_cast<std::size_t>(screen)].names.bytes();
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int tile = bytes[static_cast<std::size_t>(row * kScreenColumns + column)];
      if (cells.contains(column, row) || (tile >= firstTile && tile <= lastTile)) CopyCell(screen, column, row);
    }
  }
}

void MapView::OnDocumentChanged(const DocumentChange& change) {
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  const Scene& scene = doc_.scene();
  const bool looks = change.sprites || change.look || change.touches(TableKind::SpritePatternTable) ||
                     change.touches(TableKind::Palette) || change.touches(TableKind::PatternTable);
  if (change.objects || change.mapSize || (looks && !doc_.objects().objects.empty())) NoteObjects(looks);
  if (change.mapSize) {
    // Cells of a map of another size are other cells.
    selection_ = {};
    DropStamp();
  }
  if (change.look || change.mapSize || change.touches(TableKind::Palette)) {
    RebuildAll();
    return;
  }
  // A property's marks cover its whole area, which a changed cell or set may change.
  if (doc_.showProperties() != propertiesShown_) {
    propertiesShown_ = doc_.showProperties();
    update();
  } else if (doc_.showProperties()) {
    if (change.metatile >= 0) {
      UpdateAreasLike(change.metatile);
    } else if (change.metatiles) {
      update();
    }
    if (change.tables & kScreenTables) {
      if (scene.hasScreen(change.screen) && !change.cells.empty()) {
        UpdateAreas(change.screen, change.cells);
      } else {
        update();
      }
    }
  }
  if (change.currentScreen) {
    // The frame moved: where it was and where it is now repaint, no more.
    for (const QRect& strip : FrameStrips(framed_)) update(strip);
    framed_ = doc_.currentScreen();
    for (const QRect& strip : FrameStrips(framed_)) update(strip);
  }
  if (change.sprites || change.currentScreen || change.touches(TableKind::SpritePatternTable) ||
      (doc_.sprites().tall && change.touches(TableKind::PatternTable))) {
    RedrawSprites();
  }
  const bool patterns = change.touches(TableKind::PatternTable);
  const bool fewTiles = patterns && change.hasTiles() && change.lastTile - change.firstTile < 16;
  if (patterns && !fewTiles) {
    for (int s = 0; s < scene.screenCount(); ++s) Undraw(s);
    return;
  }
  const bool screenTables = (change.touches(TableKind::NameTable) || change.touches(TableKind::AttributeTable)) &&
                            scene.hasScreen(change.screen) && !change.currentScreen;
  if (screenTables && (change.cells == ScreenCellRect() || change.cells.empty())) {
    Undraw(change.screen);
  } else if (screenTables) {
    DrawCells(change.screen, change.cells, 0, -1);
  }
  if (fewTiles) {
    for (int s = 0; s < scene.screenCount(); ++s) DrawCells(s, CellRect{}, change.firstTile, change.lastTile);
  }
}

void MapView::UpdateAreas(int screen, const CellRect& cells) {
  const int w = doc_.scene().width;
  const CellRect areas = AreaCells(cells);
  UpdateMapRect(QRect(1 + (screen % w) * kStrideX + 8 * areas.x, 1 + (screen / w) * kStrideY + 8 * areas.y,
                      8 * areas.w, 8 * areas.h));
}

// Only the areas in sight: those out of it are painted when they come in
// sight, and a walk over all of a large map's areas would cost more than
// the repaint.
void MapView::UpdateAreasLike(int index) {
  const Scene& scene = doc_.scene();
  if (!scene.metatiles.has(index)) return;
  const Metatile& metatile = scene.metatiles.set[static_cast<std::size_t>(index)];
  for (const ScreenAreas& s : AreasIn(visibleRegion().boundingRect())) {
    const auto& names = scene.screens[static_cast<std::size_t>(s.screen)].names.bytes();
    for (int ay = s.ay0; ay <= s.ay1; ++ay) {
      for (int ax = s.ax0; ax <= s.ax1; ++ax) {
        // The top left tile tells most areas apart without the rest.
        if (names[static_cast<std::size_t>(2 * ay * kScreenColumns + 2 * ax)] != metatile.tiles[0]) continue;
        if (AreaOf(scene, s.screen, ax, ay).looksLike(metatile)) {
          UpdateMapRect(QRect(s.x0 + 16 * ax, s.y0 + 16 * ay, 16, 16));
        }
      }
    }
  }
}

std::vector<MapView::ScreenAreas> MapView::AreasIn(const QRect& area) const {
  std::vector<ScreenAreas> out;
  if (area.isEmpty()) return out;
  const Scene& scene = doc_.scene();
  const double z = zoom();
  const int left = static_cast<int>(std::floor(area.left() / z)), top = static_cast<int>(std::floor(area.top() / z));
  const int right = static_cast<int>(std::ceil((area.right() + 1) / z));
  const int bottom = static_cast<int>(std::ceil((area.bottom() + 1) / z));
  const int firstX = std::max(0, (left - 1) / kStrideX), lastX = std::min(scene.width - 1, right / kStrideX);
  const int firstY = std::max(0, (top - 1) / kStrideY), lastY = std::min(scene.height - 1, bottom / kStrideY);
  for (int sy = firstY; sy <= lastY; ++sy) {
    const int y0 = 1 + sy * kStrideY;
    for (int sx = firstX; sx <= lastX; ++sx) {
      const int x0 = 1 + sx * kStrideX;
      out.push_back({sy * scene.width + sx, x0, y0, std::clamp((left - x0) / 16, 0, kAreaColumns - 1),
                     std::clamp((right - x0) / 16, 0, kAreaColumns - 1), std::clamp((top - y0) / 16, 0, kAreaRows - 1),
                     std::clamp((bottom - y0) / 16, 0, kAreaRows - 1)});
    }
  }
  return out;
}

void MapView::showEvent(QShowEvent* event) {
  if (stale_) {
    stale_ = false;
    RebuildAll();
  }
  QWidget::showEvent(event);
}

void MapView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const double z = zoom();
  const QRect area = event->rect();
  // Only the map pixels under each rectangle of the region are drawn and
  // scaled. They are handed over as a picture of their own: given the whole
  // map, the painter would convert whole rows of it, 4113 pixels wide on the
  // largest map, to paint one cell.
  for (const QRect& r : event->region()) {
    const int sx = static_cast<int>(std::floor(r.x() / z));
    const int sy = static_cast<int>(std::floor(r.y() / z));
    const int ex = std::min(image_.width(), static_cast<int>(std::ceil((r.x() + r.width()) / z)) + 1);
    const int ey = std::min(image_.height(), static_cast<int>(std::ceil((r.y() + r.height()) / z)) + 1);
    if (ex <= sx || ey <= sy) continue;
    const QRect source(sx, sy, ex - sx, ey - sy);
    DrawUndrawn(source);
    // A paint is of what is in view; a larger one (the whole widget drawn
    // elsewhere) keeps to the painter's scaling, which needs no copy.
    if (z >= 1 && z == std::floor(z) && source.width() * z * source.height() * z <= kMaxEnlarged) {
      painter.drawImage(QPoint(static_cast<int>(sx * z), static_cast<int>(sy * z)), Enlarged(source, static_cast<int>(z)));
      continue;
    }
    const QImage part(image_.constScanLine(sy) + 3 * sx, source.width(), source.height(), image_.bytesPerLine(),
                      image_.format());
    painter.drawImage(QRectF(sx * z, sy * z, source.width() * z, source.height() * z), part);
  }
  const QColor frameColour(255, 214, 0);
  // Each rectangle alone: areas far apart that repaint together, as those
  // of one metatile do, would make their bounding rectangle a large one.
  // Clipped to it, so that a set number two rectangles meet is blended once.
  if (event->region().rectCount() == 1) {
    PaintOverlays(painter, area);
  } else {
    for (const QRect& r : event->region()) {
      painter.save();
      painter.setClipRect(r, Qt::IntersectClip);
      PaintOverlays(painter, r);
      painter.restore();
    }
  }
  PaintObjects(painter, area);
  for (const QRect& strip : FrameStrips(doc_.currentScreen())) {
    if (strip.intersects(area)) painter.fillRect(strip & area, frameColour);
  }
  PaintToolPreview(painter);
  if (!selection_.empty()) {
    const QRect r = MapToWidget(MapPixels(selection_)).adjusted(0, 0, -1, -1);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(r);
  }
}

namespace {

// Rows of three-byte pixels into rows of four-byte ones, each pixel Z times
// across and each row Z times down; a fixed Z lets the inner loops unroll.
template <int Z>
void EnlargeRows(const uchar* from, qsizetype fromStride, int w, int h, uchar* to, qsizetype toStride) {
  for (int y = 0; y < h; ++y, from += fromStride) {
    uchar* first = to + static_cast<qsizetype>(y) * Z * toStride;
    auto* row = reinterpret_cast<QRgb*>(first);
    const uchar* p = from;
    for (int x = 0; x < w; ++x, p += 3) {
      const QRgb pixel = qRgb(p[0], p[1], p[2]);
      for (int k = 0; k < Z; ++k) *row++ = pixel;
    }
    for (int k = 1; k < Z; ++k) std::memcpy(first + k * toStride, first, static_cast<std::size_t>(w) * Z * 4);
  }
}

// Every zoom of one or more is one of the cases below.
constexpr bool WholeZoomsEnlarge() {
  for (double z : MapView::kZooms) {
    if (z >= 1 && z != 1 && z != 2 && z != 3 && z != 4 && z != 6 && z != 8) return false;
  }
  return true;
}
static_assert(WholeZoomsEnlarge(), "a zoom the map view can't enlarge by");

}  // namespace

// The painter scales a picture through its general transform and converts
// three bytes a pixel on the way, several times the cost of the copy that
// follows; a whole zoom is each pixel repeated, in the format the window
// takes as it is.
const QImage& MapView::Enlarged(const QRect& source, int z) {
  const int w = source.width() * z, h = source.height() * z;
  if (enlarged_.width() < w || enlarged_.height() < h) {
    enlarged_ = QImage(std::max(w, enlarged_.width()), std::max(h, enlarged_.height()), QImage::Format_RGB32);
  }
  const uchar* from = image_.constBits() + source.y() * image_.bytesPerLine() + 3 * source.x();
  const qsizetype fromStride = image_.bytesPerLine(), toStride = enlarged_.bytesPerLine();
  uchar* to = enlarged_.bits();
  const int sw = source.width(), sh = source.height();
  switch (z) {
    case 1: EnlargeRows<1>(from, fromStride, sw, sh, to, toStride); break;
    case 2: EnlargeRows<2>(from, fromStride, sw, sh, to, toStride); break;
    case 3: EnlargeRows<3>(from, fromStride, sw, sh, to, toStride); break;
    case 4: EnlargeRows<4>(from, fromStride, sw, sh, to, toStride); break;
    case 6: EnlargeRows<6>(from, fromStride, sw, sh, to, toStride); break;
    case 8: EnlargeRows<8>(from, fromStride, sw, sh, to, toStride); break;
    default: break;
  }
  enlargedPart_ = QImage(enlarged_.constBits(), w, h, toStride, enlarged_.format());
  return enlargedPart_;
}

// The lines between screens count: cell column 37 starts at 1 + 257 + 5 * 8 = 298. A rectangle
// across a line is wider than its cells: columns 30 to 33 run from 241 to 274, 33 pixels instead
// of 32. Sizes must therefore come from here, not from 8 * w.
QRect MapView::MapPixels(const MapRect& cells) const {
  const auto pixel = [](int cell, int perScreen, int stride) {
    return 1 + (cell / perScreen) * stride + (cell % perScreen) * 8;
  };
  const int left = pixel(cells.x, kScreenColumns, kStrideX);
  const int top = pixel(cells.y, kScreenRows, kStrideY);
  const int right = pixel(cells.x + cells.w - 1, kScreenColumns, kStrideX) + 8;
  const int bottom = pixel(cells.y + cells.h - 1, kScreenRows, kStrideY) + 8;
  return QRect(left, top, right - left, bottom - top);
}

// Only the old and the new selection's frames repaint: a press drops a
// selection that is most often none, and the whole map repainted for it
// cost a press ten times its placement.
void MapView::Select(const MapRect& cells) {
  if (cells == selection_) return;
  if (!selection_.empty()) update(MapToWidget(MapPixels(selection_)));
  selection_ = cells;
  if (!selection_.empty()) update(MapToWidget(MapPixels(selection_)));
}

void MapView::Copy() {
  if (selection_.empty()) return;
  const CellBlock block = CopyBlock(doc_.scene(), selection_);
  DrawUndrawn(MapPixels(selection_));
  PutCellsOnClipboard(block, image_.copy(MapPixels(selection_)));
}

void MapView::Cut() {
  if (selection_.empty()) return;
  // Has to come before the fill, which overwrites the cells being copied. Cut leaves tile 0
  // behind, whereas Delete leaves the selected tile.
  Copy();
  static const QString kStepName = ScreenDocument::tr("Cut");
  doc_.FillCellRect(selection_, 0, kStepName);
}

void MapView::Delete() {
  if (selection_.empty()) return;
  static const QString kStepName = ScreenDocument::tr("Delete");
  doc_.FillCellRect(selection_, static_cast<std::uint8_t>(doc_.selectedTile()), kStepName);
}

void MapView::StartPaste() {
  std::string refusal;
  std::optional<CellBlock> block = CellsOnClipboard(&refusal);
  if (!refusal.empty()) {
    Dialogs().MsgBox(QString::fromStdString(refusal), kStyleWarning, QLatin1String(kProgramTitle));
    return;
  }
  if (!block) return;
  ScenePoint at = SceneAt(mapFromGlobal(QCursor::pos()));
  if (!at.onScreen) at = SceneAt(QPointF(1.5 * zoom(), 1.5 * zoom()));  // the first cell
  tools_.Hold(std::make_unique<StampTool>(*this, std::move(*block)), at);
}

void MapView::DropStamp() { tools_.Cancel(); }

bool MapView::hasStamp() const { return dynamic_cast<const StampTool*>(tools_.held()) != nullptr; }

QPoint MapView::stampCell() const {
  const auto* stamp = dynamic_cast<const StampTool*>(tools_.held());
  return stamp ? stamp->cell() : QPoint();
}

// --- The tools' host

ScenePoint MapView::SceneAt(QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers) const {
  ScenePoint at;
  at.view = pos;
  at.button = button;
  at.buttons = buttons;
  at.modifiers = modifiers;
  // Map pixels less the outer line, then less one line for every screen passed.
  const double mx = pos.x() / zoom() - 1;
  const double my = pos.y() / zoom() - 1;
  at.pixel = QPointF(mx - std::floor(mx / kStrideX), my - std::floor(my / kStrideY));
  const MapPoint p = PointAt(pos);
  if (!p.onScreen) return at;
  at.onScreen = true;
  at.screen = p.screen;
  at.column = p.column;
  at.row = p.row;
  const MapRect screen = ScreenCells(doc_.scene(), p.screen);
  at.mapColumn = screen.x + p.column;
  at.mapRow = screen.y + p.row;
  return at;
}

// The way is walked in steps shorter than a cell, half a cell at 1x.
std::vector<ScenePoint> MapView::Trace(const ScenePoint& from, const ScenePoint& to) const {
  const QPointF way = to.view - from.view;
  const double step = 4 * zoom();
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(way.x(), way.y()) / step)));
  std::vector<ScenePoint> points;
  points.reserve(static_cast<std::size_t>(steps));
  for (int i = 1; i <= steps; ++i) {
    points.push_back(SceneAt(from.view + way * (static_cast<double>(i) / steps), to.button, to.buttons, to.modifiers));
  }
  return points;
}

class MapView::PreviewPainter : public ToolPainter {
 public:
  // Without a painter it only finds where the preview lies.
  PreviewPainter(const MapView& view, QPainter* painter) : view_(view), painter_(painter) {}
  void DrawPreview(QPoint pixel, const Canvas& picture) override {
    if (picture.width() <= 0 || picture.height() <= 0 || pixel.x() < 0 || pixel.y() < 0) return;
    const QRect area(MapX(pixel.x()), MapY(pixel.y()), MapX(pixel.x() + picture.width() - 1) + 1 - MapX(pixel.x()),
                     MapY(pixel.y() + picture.height() - 1) + 1 - MapY(pixel.y()));
    bounds = bounds.united(area);
    if (!painter_) return;
    const Scene& scene = view_.doc_.scene();
    const int w = scene.width * kScreenWidth, h = scene.height * kScreenHeight;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int j = 0; j < picture.height() && pixel.y() + j < h; ++j) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(MapY(pixel.y() + j) - area.y()));
      for (int i = 0; i < picture.width() && pixel.x() + i < w; ++i) {
        const Colour c = picture.GetPixel(i, j);
        line[MapX(pixel.x() + i) - area.x()] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
      }
    }
    painter_->setOpacity(0.5);
    painter_->drawImage(view_.MapToWidget(area), image);
    painter_->setOpacity(1.0);
  }
  void DrawFrame(const QRect& pixels) override {
    if (pixels.isEmpty() || pixels.x() < 0 || pixels.y() < 0) return;
    const QRect area(MapX(pixels.x()), MapY(pixels.y()), MapX(pixels.right()) + 1 - MapX(pixels.x()),
                     MapY(pixels.bottom()) + 1 - MapY(pixels.y()));
    bounds = bounds.united(area);
    if (!painter_) return;
    // White outside black, so it shows on any colour.
    const QRect r = view_.MapToWidget(area);
    painter_->setPen(QPen(Qt::white, 1));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(r.adjusted(0, 0, -1, -1));
    painter_->setPen(QPen(Qt::black, 1));
    painter_->drawRect(r.adjusted(1, 1, -2, -2));
  }
  QRect bounds;  // map pixels

 private:
  static int MapX(int x) { return 1 + (x / kScreenWidth) * kStrideX + x % kScreenWidth; }
  static int MapY(int y) { return 1 + (y / kScreenHeight) * kStrideY + y % kScreenHeight; }
  const MapView& view_;
  QPainter* painter_;
};

void MapView::PaintToolPreview(QPainter& painter) const {
  PreviewPainter preview(*this, &painter);
  tools_.Paint(preview);
}

// The cells of the part of the map the scroll area shows, lines between
// screens counted with the cells beside them.
MapRect MapView::visibleCells() const {
  const QRect seen = visibleRegion().boundingRect();
  if (seen.isEmpty()) return {};
  const Scene& scene = doc_.scene();
  const auto cell = [this](int at, int perScreen, int stride, int screens) {
    const int p = std::max(0, static_cast<int>(std::floor(at / zoom())) - 1);
    const int screen = std::min(p / stride, screens - 1);
    return screen * perScreen + std::min((p - screen * stride) / 8, perScreen - 1);
  };
  const int x0 = cell(seen.left(), kScreenColumns, kStrideX, scene.width);
  const int x1 = cell(seen.right() + 1, kScreenColumns, kStrideX, scene.width);
  const int y0 = cell(seen.top(), kScreenRows, kStrideY, scene.height);
  const int y1 = cell(seen.bottom() + 1, kScreenRows, kStrideY, scene.height);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void MapView::PreviewChanged() {
  PreviewPainter where(*this, nullptr);
  tools_.Paint(where);
  update(MapToWidget(previewArea_.united(where.bounds)));
  previewArea_ = where.bounds;
}

void MapView::ToolStateChanged() {
  const QCursor cursor = tools_.cursor();
  if (cursor.shape() == Qt::ArrowCursor) {
    unsetCursor();
  } else {
    setCursor(cursor);
  }
  emit StatusChanged(tools_.status());
}

void MapView::ShowMessage(const QString& text) { emit MessageShown(text); }

void MapView::mousePressEvent(QMouseEvent* event) {
  const ScenePoint at = SceneAt(event->position(), event->button(), event->buttons(), event->modifiers());
  if (at.onScreen) tools_.Press(at);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  // Moves with no button held matter only to a tool that follows the pointer.
  if (event->buttons() != Qt::NoButton || tools_.followsPointer()) {
    tools_.Move(SceneAt(event->position(), Qt::NoButton, event->buttons(), event->modifiers()));
  }
  emit PointerMoved(event->position());
}

void MapView::leaveEvent(QEvent* event) {
  emit PointerLeft();
  QWidget::leaveEvent(event);
}

void MapView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    wheelRest_ = 0;
    event->ignore();  // the scroll area scrolls
    return;
  }
  // A notch is 120 eighths of a degree; a touch pad sends them in pieces.
  wheelRest_ += event->angleDelta().y();
  const int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  if (steps != 0) emit ZoomWheeled(steps, event->position());
  event->accept();
}

// Keys a tool takes (typed text) go to it before the window's shortcuts.
bool MapView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && tools_.takesKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  tools_.Release(SceneAt(event->position(), event->button(), event->buttons(), event->modifiers()));
}

void MapView::keyPressEvent(QKeyEvent* event) {
  if (!tools_.KeyPress(*event)) QWidget::keyPressEvent(event);
}

// --- frmMap

frmMap::frmMap(ScreenDocument& doc, QWidget* parent) : QMainWindow(parent, Qt::Window), doc_(doc) {
  setObjectName(QStringLiteral("frmMap"));
  setWindowTitle(QStringLiteral("Map"));
  auto* bar = addToolBar(QStringLiteral("Map"));
  bar->setObjectName(QStringLiteral("tlbMap"));
  bar->setMovable(false);
  auto add = [this, bar](const char* name, const QString& caption, int dw, int dh) {
    QAction* action = bar->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, caption, dw, dh] {
      doc_.ResizeMap(doc_.scene().width + dw, doc_.scene().height + dh, caption);
    });
    return action;
  };
  addColumn_ = add("cmdAddColumn", QStringLiteral("Add Column"), 1, 0);
  addRow_ = add("cmdAddRow", QStringLiteral("Add Row"), 0, 1);
  removeColumn_ = add("cmdRemoveColumn", QStringLiteral("Remove Column"), -1, 0);
  removeRow_ = add("cmdRemoveRow", QStringLiteral("Remove Row"), 0, -1);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("scrMap"));
  view_ = new MapView(doc_, scroll_);
  scroll_->setWidget(view_);
  setCentralWidget(scroll_);
  resize(560, 540);
  bar->addSeparator();
  AddGridToggles(*bar, *view_);

  addToolBarBreak();
  auto* toolBar = addToolBar(QStringLiteral("Tools"));
  toolBar->setObjectName(QStringLiteral("tlbMapTools"));
  toolBar->setMovable(false);
  addToolBarBreak();
  auto* optionsBar = addToolBar(QStringLiteral("Drawing"));
  optionsBar->setObjectName(QStringLiteral("tlbMapDrawing"));
  optionsBar->setMovable(false);
  workspace_ = new MapWorkspace(*this, *toolBar, *optionsBar, *view_, doc_);

  auto shortcut = [this](const QList<QKeySequence>& keys, const std::function<void()>& run) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
  };
  shortcut({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { Zoom(1); });
  shortcut({QKeySequence::ZoomOut}, [this] { Zoom(-1); });
  shortcut({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { ZoomReset(); });
  shortcut({QKeySequence::Copy}, [this] { view_->Copy(); });
  shortcut({QKeySequence::Cut}, [this] { view_->Cut(); });
  shortcut({QKeySequence::Paste}, [this] { view_->StartPaste(); });
  shortcut({QKeySequence::Delete}, [this] { view_->Delete(); });
  shortcut({QKeySequence(Qt::Key_Escape)}, [this] { view_->DropStamp(); });
  statusLine_ = new MapStatusLine(*statusBar(), *view_, doc_, [this] { return workspace_->mode() == MapMode::Pixels; });
  // A tool's word on what it does stands over the pointer's line while it has one.
  connect(view_, &MapView::StatusChanged, this, [this](const QString& text) { statusBar()->showMessage(text); });
  connect(view_, &MapView::ZoomWheeled, this, [this](int steps, QPointF pos) {
    ZoomAt(steps, scroll_->viewport()->mapFromGlobal(view_->mapToGlobal(pos.toPoint())));
  });
  shortcut({QKeySequence::SelectAll}, [this] { view_->Select(ScreenCells(doc_.scene(), doc_.currentScreen())); });
  AddUndoRedoItems(*this, doc_);

  connect(&doc_, &ScreenDocument::Changed, this, [this](const DocumentChange& c) {
    if (c.mapSize) UpdateButtons();
  });
  UpdateButtons();
  FitToolBars();
}

void frmMap::FitToolBars() {
  int widest = 0;
  for (const QToolBar* bar : findChildren<QToolBar*>()) widest = std::max(widest, bar->sizeHint().width());
  const QScreen* screen = this->screen();
  const int room = screen ? screen->availableGeometry().width() : widest;
  // The window's margins come on top of the bars' own widths.
  const int wanted = std::min(room, widest + 16);
  if (wanted > width()) resize(wanted, height());
}

// ResizeMap is called without a range check in the button's handler; disabling the buttons at 1
// and at kMaxMapSide is what keeps them within the limits.
void frmMap::UpdateButtons() {
  const Scene& scene = doc_.scene();
  addColumn_->setEnabled(scene.width < kMaxMapSide);
  addRow_->setEnabled(scene.height < kMaxMapSide);
  removeColumn_->setEnabled(scene.width > 1);
  removeRow_->setEnabled(scene.height > 1);
}

void frmMap::Zoom(int step) { ZoomTo(view_->zoomStep() + step, ZoomAnchor()); }

void frmMap::ZoomReset() { ZoomTo(MapView::kDefaultZoom, ZoomAnchor()); }

void frmMap::ZoomAt(int step, QPoint viewportPos) { ZoomTo(view_->zoomStep() + step, viewportPos); }

QPoint frmMap::ZoomAnchor() const {
  QWidget* viewport = scroll_->viewport();
  const QPoint at = viewport->mapFromGlobal(QCursor::pos());
  return viewport->rect().contains(at) ? at : viewport->rect().center();
}

void frmMap::ZoomTo(int zoomStep, QPoint at) {
  QScrollBar* h = scroll_->horizontalScrollBar();
  QScrollBar* v = scroll_->verticalScrollBar();
  const double old = view_->zoom();
  const QPointF mapPoint((h->value() + at.x()) / old, (v->value() + at.y()) / old);
  view_->setZoomStep(zoomStep);
  const double now = view_->zoom();
  h->setValue(static_cast<int>(std::lround(mapPoint.x() * now - at.x())));
  v->setValue(static_cast<int>(std::lround(mapPoint.y() * now - at.y())));
  statusLine_->Refresh();
}
