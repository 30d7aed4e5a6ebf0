// What the Map window repaints after a change: every pixel the change alters
// lies in the region painted, and the region keeps to the areas changed;
// and at each whole zoom the picture is the map's own pixels, repeated.
#include <QRegion>
#include <functional>
#include <iterator>

#include "map_view_fixture.h"

namespace {

class MapRepaintTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    FillDistinctPalette();
    // Tiles 0-15 each a colour stripe of its own, so cells and sets show.
    EditPatterns([](clsPatTable& p) {
      for (int t = 0; t < 16; ++t) {
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) p.setPixelValue(static_cast<std::int16_t>(t), 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), (x + y + t) % 4);
        }
      }
    });
    for (int s = 0; s < 2; ++s) {
      TestDocument().setCurrentScreen(s);
      SetNameBytes([](int i) { return (i * 7 + i / 32) % 16; });
    }
    TestDocument().setCurrentScreen(0);
    // Room for both screens at 2x: what is out of sight repaints when it comes in sight.
    map->resize(1300, 900);
    QApplication::processEvents();
  }
  void TearDown() override {
    TestDocument().setShowProperties(false);
    MapViewTest::TearDown();
  }
  QImage Shown() const { return view()->grab().toImage(); }

 public:
  // The widget rectangle of area (ax, ay) of a screen.
  QRect Area(int screen, int ax, int ay) const {
    const double z = view()->zoom();
    return QRect(QPoint(static_cast<int>((1 + 257 * screen + 16 * ax) * z), static_cast<int>((1 + 16 * ay) * z)),
                 QSize(static_cast<int>(16 * z), static_cast<int>(16 * z)));
  }
};

// Area (0, 0) of both screens shows tile 5 in all four cells, so both are
// one metatile; area (3, 2) of screen 0 is another.
void TwinAreas(ScreenDocument& doc) {
  for (int s = 0; s < 2; ++s) {
    for (int cell : {0, 1, 32, 33}) doc.PlaceTileOn(s, cell % 32, cell / 32, 5);
  }
}

TEST_F(MapRepaintTest, EveryChangedPixelLiesInTheRepaintAndTheRepaintKeepsToTheChange) {
  const struct Case {
    const char* what;
    int zoomStep;
    MapMode mode;
    bool properties;
    std::function<void(ScreenDocument&)> prepare, change;
    std::vector<QRect (*)(const MapRepaintTest&)> mustChange;
  } cases[] = {
      {"an area's set, its number shown", 2, MapMode::Attributes, false, [](ScreenDocument&) {},
       [](ScreenDocument& doc) { doc.SetAttributeByteOn(0, 0, 0x04); },  // area (1, 0) to set 1
       {[](const MapRepaintTest& t) { return t.Area(0, 1, 0); }}},
      {"an area of the bottom half row", 1, MapMode::Attributes, false, [](ScreenDocument&) {},
       [](ScreenDocument& doc) { doc.SetAttributeByteOn(1, 56, 0x03); },  // screen 1, area (0, 14)
       {[](const MapRepaintTest& t) { return t.Area(1, 0, 14); }}},
      {"a property painted, its twin on the next screen", 2, MapMode::Properties, true, TwinAreas,
       [](ScreenDocument& doc) { doc.PaintPropertyOn(0, 0, 0, 1, true); },
       {[](const MapRepaintTest& t) { return t.Area(0, 0, 0); }, [](const MapRepaintTest& t) { return t.Area(1, 0, 0); }}},
      {"a tile placed over a property's marks", 1, MapMode::Tiles, true,
       [](ScreenDocument& doc) {
         TwinAreas(doc);
         doc.PaintPropertyOn(0, 0, 0, 0, true);
       },
       [](ScreenDocument& doc) { doc.PlaceTileOn(1, 1, 1, 9); },
       {[](const MapRepaintTest& t) { return t.Area(1, 0, 0); }}},
      {"a tile placed at 3x", 3, MapMode::Tiles, false, [](ScreenDocument&) {},
       [](ScreenDocument& doc) { doc.PlaceTileOn(0, 6, 4, 12); },
       {[](const MapRepaintTest& t) { return t.Area(0, 3, 2); }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenDocument& doc = TestDocument();
    c.prepare(doc);
    workspace().setMode(c.mode);
    doc.setShowProperties(c.properties);
    view()->setZoomStep(c.zoomStep);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage before = Shown();
    QRegion region;
    {
      const PaintRecorder recorder(view());
      c.change(doc);
      QApplication::processEvents();
      region = recorder.painted;
    }
    const QImage after = Shown();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0, missed = 0;
    for (int y = 0; y < after.height(); ++y) {
      for (int x = 0; x < after.width(); ++x) {
        if (after.pixel(x, y) == before.pixel(x, y)) continue;
        ++changed;
        if (!region.contains(QPoint(x, y))) ++missed;
      }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(missed, 0) << "of " << changed << " changed pixels";
    for (auto area : c.mustChange) {
      const QRect r = area(*this);
      EXPECT_NE(after.copy(r), before.copy(r)) << "area at " << r.x() << ", " << r.y();
    }
    // A few areas at most: never the whole view.
    const QRect bounds = region.boundingRect();
    EXPECT_FALSE(region.contains(Area(0, 9, 9))) << "repainted " << bounds.width() << " x " << bounds.height();
    ResetSharedTables();
    SetUp();
  }
}

// A repaint of a region of several rectangles draws what a whole repaint
// draws there, the set number two of them share included.
TEST_F(MapRepaintTest, ARegionOfSeveralRectanglesPaintsAsAWholeRepaint) {
  workspace().setMode(MapMode::Attributes);
  view()->setZoomStep(2);
  QApplication::processEvents();
  // Two bands: the top one across area (0, 0), the lower one its left edge,
  // so the set number in the area's corner lies in both.
  const QRegion region = QRegion(2, 2, 32, 10) + QRegion(2, 12, 6, 20);
  ASSERT_EQ(region.rectCount(), 2);
  const auto paint = [this](const QRegion& what) {
    QImage out(view()->size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    view()->render(&out, what.boundingRect().topLeft(), what, QWidget::DrawChildren);
    return out;
  };
  const QImage part = paint(region), whole = paint(QRegion(view()->rect()));
  int wrong = 0;
  for (const QRect& r : region) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) wrong += part.pixel(x, y) == whole.pixel(x, y) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MapRepaintTest, AtEachWholeZoomEveryMapPixelIsRepeated) {
  const QImage& map = view()->picture();
  const QRect screenPixels(1, 1, 48, 40);  // inside screen 0, clear of the lines and the frame
  for (int step = 0; step < static_cast<int>(std::size(MapView::kZooms)); ++step) {
    const double z = MapView::kZooms[step];
    if (z < 1) continue;
    SCOPED_TRACE(z);
    view()->setZoomStep(step);
    const QImage shown = Shown();
    const int k = static_cast<int>(z);
    int wrong = 0;
    for (int y = screenPixels.top(); y <= screenPixels.bottom(); ++y) {
      for (int x = screenPixels.left(); x <= screenPixels.right(); ++x) {
        const QRgb want = map.pixel(x, y);
        for (int j = 0; j < k; ++j) {
          for (int i = 0; i < k; ++i) wrong += shown.pixel(x * k + i, y * k + j) == want ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
