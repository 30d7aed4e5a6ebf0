// What the map view paints: at every zoom its pixels are the whole picture
// scaled as the toolkit scales it with the current screen's frame filled in
// on the lines around it, never on the screen; a paint of any part of the view shows that part of the
// whole; and the picture, however much of it was drawn before a change, is
// what a view made afresh draws.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor_test_support.h"
#include "editors/frm_map.h"
#include "support/temp_dir.h"

namespace {

class MapPaintTest : public ::testing::Test {
 protected:
  // A 3 x 2 map whose screens differ, so a screen drawn at another's place
  // or left out shows.
  void SetUp() override {
    ResetSharedTables();
    ScreenDocument& doc = TestDocument();
    doc.ResizeMap(3, 2);
    std::mt19937 random(29);
    for (int s = 0; s < doc.scene().screenCount(); ++s) {
      doc.setCurrentScreen(s);
      SetNameBytes([&](int) { return static_cast<int>(random() & 255); });
      SetAttributeBytes([&](int) { return static_cast<int>(random() & 255); });
    }
    EditTables(TableBit(TableKind::PatternTable) | TableBit(TableKind::Palette), [&](ScreenBytes& t) {
      for (auto& b : t.chr) b = static_cast<std::uint8_t>(random());
      for (auto& p : t.palette) p = static_cast<std::uint8_t>(random() % 0x3D);
    });
    doc.setCurrentScreen(4);
    map = std::make_unique<frmMap>(doc, nullptr);
    map->resize(900, 600);
    ShowAndSettle(map.get());
  }
  void TearDown() override { map.reset(); }
  MapView* view() const { return map->view(); }

  // The view painted whole into a picture of its size.
  QImage Painted(const QRegion& region = QRegion()) const {
    QImage out(view()->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    view()->render(&out, QPoint(), region.isEmpty() ? QRegion(view()->rect()) : region,
                   QWidget::DrawChildren);
    return out;
  }

  // The view as a whole redraw shows it: the picture scaled in one piece and
  // the frame filled in on the widget pixels of the lines around the current
  // screen that no pixel of the screen covers whole.
  QImage Expected() const {
    QImage out = Unframed();
    const double z = view()->zoom();
    const int s = TestDocument().currentScreen();
    const int w = TestDocument().scene().width;
    const auto at = [z](double v, bool up) { return static_cast<int>(up ? std::ceil(v * z) : std::floor(v * z)); };
    const int mx = (s % w) * 257, my = (s / w) * 241;
    const QRect outer(QPoint(at(mx, false), at(my, false)), QPoint(at(mx + 258, true) - 1, at(my + 242, true) - 1));
    const QRect screen(QPoint(at(mx + 1, true), at(my + 1, true)), QPoint(at(mx + 257, false) - 1, at(my + 241, false) - 1));
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
      for (int x = outer.left(); x <= outer.right(); ++x) {
        if (!screen.contains(x, y) && out.rect().contains(x, y)) out.setPixel(x, y, QColor(255, 214, 0).rgba());
      }
    }
    return out;
  }

  // The picture scaled, without a frame.
  QImage Unframed() const {
    const QImage& picture = view()->picture();
    const double z = view()->zoom();
    QImage out(view()->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawImage(QRectF(0, 0, picture.width() * z, picture.height() * z), picture, QRectF(picture.rect()));
    return out;
  }

  std::unique_ptr<frmMap> map;
};

// The first pixel where two pictures differ, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + QString::number(a.pixel(x, y), 16).toStdString() +
               " for " + QString::number(b.pixel(x, y), 16).toStdString();
      }
    }
  }
  return {};
}

TEST_F(MapPaintTest, EveryZoomShowsTheWholePictureScaledAndFramed) {
  for (int zoom = 0; zoom < static_cast<int>(std::size(MapView::kZooms)); ++zoom) {
    view()->setZoomStep(zoom);
    for (int current : {0, 4, 5}) {
      TestDocument().setCurrentScreen(current);
      SCOPED_TRACE("zoom " + std::to_string(view()->zoom()) + ", screen " + std::to_string(current));
      EXPECT_EQ(FirstDifference(Painted(), Expected()), "");
    }
  }
}

// The current screen's frame hides none of its pixels: at each whole zoom the
// screen, to its outermost ring, shows as the unframed picture, and the lines
// around it are the frame's colour.
TEST_F(MapPaintTest, TheFrameLeavesEveryPixelOfTheScreenVisible) {
  for (int zoom = 0; zoom < static_cast<int>(std::size(MapView::kZooms)); ++zoom) {
    view()->setZoomStep(zoom);
    const int z = static_cast<int>(view()->zoom());
    if (z != view()->zoom()) continue;
    for (int current : {0, 4, 5}) {
      TestDocument().setCurrentScreen(current);
      SCOPED_TRACE("zoom " + std::to_string(z) + ", screen " + std::to_string(current));
      const int w = TestDocument().scene().width;
      const QRect screen((1 + (current % w) * 257) * z, (1 + (current / w) * 241) * z, 256 * z, 240 * z);
      const QImage painted = Painted();
      const QRect shown = screen & painted.rect();
      EXPECT_EQ(FirstDifference(painted.copy(shown), Unframed().copy(shown)), "");
      const QRgb frame = QColor(255, 214, 0).rgba();
      EXPECT_EQ(painted.pixel(screen.left() - 1, screen.top()), frame) << "the line to its left";
      EXPECT_EQ(painted.pixel(screen.left(), screen.top() - 1), frame) << "the line above";
      EXPECT_NE(painted.pixel(screen.left(), screen.top()), frame) << "its corner pixel shows";
    }
  }
}

// Each part painted on its own, in a view that has drawn nothing yet, then
// the whole: each part must show what the whole shows there. The parts cross
// the frame, lines between screens, the map's edge, and single cells.
TEST_F(MapPaintTest, APaintOfAnyPartShowsThatPartOfTheWhole) {
  const QRect parts[] = {
      {0, 0, 8, 8},         {3, 250, 17, 3},    {256, 1, 3, 300},   {257 * 2 - 3, 241 - 2, 20, 6},
      {600, 300, 140, 90},  {1, 241, 700, 1},   {770, 480, 9, 9},   {257 + 100, 241 + 50, 1, 1},
  };
  for (int zoom = 0; zoom < static_cast<int>(std::size(MapView::kZooms)); ++zoom) {
    map = std::make_unique<frmMap>(TestDocument(), nullptr);
    map->resize(900, 600);
    view()->setZoomStep(zoom);
    ShowAndSettle(map.get());
    QImage partly(view()->size(), QImage::Format_ARGB32_Premultiplied);
    partly.fill(Qt::transparent);
    for (const QRect& part : parts) {
      const QRect r = part & view()->rect();
      if (r.isEmpty()) continue;
      view()->render(&partly, r.topLeft(), QRegion(r), QWidget::DrawChildren);
    }
    const QImage whole = Painted();
    for (const QRect& part : parts) {
      const QRect r = part & view()->rect();
      if (r.isEmpty()) continue;
      SCOPED_TRACE("zoom " + std::to_string(view()->zoom()) + ", part at " + std::to_string(r.x()) + ", " +
                   std::to_string(r.y()));
      EXPECT_EQ(FirstDifference(partly.copy(r), whole.copy(r)), "");
    }
  }
}

// After each change the picture is what a view made now draws, whether the
// screens it touches were drawn before it or not.
TEST_F(MapPaintTest, ThePictureFollowsEveryChangeAsAFreshViewDrawsIt) {
  struct Change {
    const char* name;
    void (*make)(ScreenDocument&);
  };
  const Change changes[] = {
      {"a tile in view", [](ScreenDocument& d) { d.PlaceTileOn(0, 2, 2, 0x31); }},
      {"a tile where a screen shows in part", [](ScreenDocument& d) { d.PlaceTileOn(1, 1, 1, 0x32); }},
      {"a tile where it doesn't", [](ScreenDocument& d) { d.PlaceTileOn(1, 20, 1, 0x33); }},
      {"a tile on the current screen", [](ScreenDocument& d) { d.PlaceTileOn(4, 3, 5, 0x77); }},
      {"a tile on a screen out of view", [](ScreenDocument& d) { d.PlaceTileOn(2, 31, 29, 0x12); }},
      {"an attribute byte", [](ScreenDocument& d) { d.SetAttributeByte(9, 0x1B); }},
      {"a pixel of a tile", [](ScreenDocument& d) { d.SetPixel(0x40, 2, 2, 3); }},
      {"a palette entry", [](ScreenDocument& d) { d.SetPaletteEntry(5, 0x21); }},
      {"the whole pattern table", [](ScreenDocument& d) {
         ScreenBytes t;
         t.chr.fill(0x5A);
         d.ReplaceTables(t, TableBit(TableKind::PatternTable), QStringLiteral("Fill"));
       }},
      {"a shift of the current screen", [](ScreenDocument& d) { d.ShiftScreen(ScreenDocument::Direction::Up); }},
      {"another current screen", [](ScreenDocument& d) { d.setCurrentScreen(0); }},
      {"undo", [](ScreenDocument& d) { d.Undo(); }},
  };
  // A small window, so that before each change only the top left of the
  // map has been painted, the screens beside it only in part.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    map = std::make_unique<frmMap>(TestDocument(), nullptr);
    map->resize(300, 280);
    ShowAndSettle(map.get());
    QApplication::processEvents();
    c.make(TestDocument());
    QApplication::processEvents();
    MapView fresh(TestDocument(), nullptr);
    EXPECT_EQ(FirstDifference(view()->picture(), fresh.picture()), "");
    EXPECT_EQ(FirstDifference(Painted(), Expected()), "");
  }
}

// The selected metasprite over the current screen, which the view shows
// only in part: the cells drawn first, one by one, show it as a whole
// redraw does.
TEST_F(MapPaintTest, SpritesOverAScreenInViewOnlyInPartAreWhereAWholeRedrawHasThem) {
  TempDir folder;
  std::vector<std::uint8_t> chr(4096, 0);
  for (int i = 16; i < 32; ++i) chr[static_cast<std::size_t>(i)] = 0xA5;  // tile 1, every colour number
  ASSERT_TRUE(TestDocument()
                  .LoadChrBank(folder.write("sprites.chr", chr), 0, "sprites.chr", TableKind::SpritePatternTable)
                  .ok);
  TestDocument().NewMetasprite();
  Sprite s;
  s.tile = 1;
  s.palette = 5;
  TestDocument().AddSprite(s);
  TestDocument().SetStage(4, 4);
  TestDocument().setShowSprites(true);
  // Screen 1's left columns are all of it in view.
  TestDocument().setCurrentScreen(1);
  map = std::make_unique<frmMap>(TestDocument(), nullptr);
  map->resize(300, 280);
  ShowAndSettle(map.get());
  QApplication::processEvents();
  MapView fresh(TestDocument(), nullptr);
  EXPECT_EQ(FirstDifference(view()->picture(), fresh.picture()), "");
  TestDocument().setShowSprites(false);
  MapView without(TestDocument(), nullptr);
  EXPECT_NE(fresh.picture().copy(258 + 4, 1 + 4, 8, 9), without.picture().copy(258 + 4, 1 + 4, 8, 9))
      << "the sprite shows";
}

// The view as it was, with what a change asked to repaint painted over it,
// must be the view a whole redraw shows now: for another current screen that
// is its frame and the old one's, and not the whole map.
TEST_F(MapPaintTest, AnotherCurrentScreenRepaintsWhereTheFramesWereAndAre) {
  for (int zoom = 0; zoom < static_cast<int>(std::size(MapView::kZooms)); ++zoom) {
    view()->setZoomStep(zoom);
    for (int next : {1, 5, 0}) {
      SCOPED_TRACE("zoom " + std::to_string(view()->zoom()) + ", to screen " + std::to_string(next));
      QApplication::processEvents();
      QImage shown = Painted();
      auto recorder = std::make_unique<PaintRecorder>(view());
      TestDocument().setCurrentScreen(next);
      QApplication::processEvents();
      const QRegion asked = recorder->painted;
      recorder.reset();
      long long area = 0;
      for (const QRect& r : asked) area += static_cast<long long>(r.width()) * r.height();
      EXPECT_LT(area, static_cast<long long>(view()->width()) * view()->height() / 4) << "not the whole map";
      if (!asked.isEmpty()) view()->render(&shown, asked.boundingRect().topLeft(), asked, QWidget::DrawChildren);
      // Only what is in view is ever asked for.
      const QRect inView = view()->visibleRegion().boundingRect();
      EXPECT_EQ(FirstDifference(shown.copy(inView), Expected().copy(inView)), "");
    }
  }
}

}  // namespace
