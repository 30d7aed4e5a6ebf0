// What each change repaints: the region each view is asked to paint, as the
// toolkit delivers it to the real widgets. A change costs what it changed.
#include <QPaintEvent>
#include <QRegion>
#include <map>

#include "main_window_fixture.h"

namespace {

// Collects the regions that paint events ask each watched widget to paint.
class PaintRegions : public QObject {
 public:
  // An event filter sees each event before the widget does, so the real widgets can be watched
  // without subclassing them.
  void watch(QWidget* widget) { widget->installEventFilter(this); }
  // A widget that got no paint event has no entry, and an empty region stands for that.
  QRegion of(QWidget* widget) const {
    const auto it = regions.find(widget);
    return it == regions.end() ? QRegion() : it->second;
  }
  std::map<QObject*, QRegion> regions;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    // Regions are united, since one change may arrive as several paint events.
    if (event->type() == QEvent::Paint) regions[target] += static_cast<QPaintEvent*>(event)->region();
    // Returning false passes the event on; with true the widget would never paint.
    return false;
  }
};

class DamageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Exposure brings a full paint of its own, which has to happen before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Tile 7 shows at two cells; the selection is tile 2.
    PokeNameTable(0, 7);
    PokeNameTable(5 * 32 + 10, 7);
    TestDocument().setSelectedTile(2);
    for (const char* name : {"picNameTable", "picPatternTable", "picAttributeTable", "picSelectedTile"}) {
      paints.watch(view(name));
    }
    // Repaints caused by the setup must be delivered now, or the first call of Painted would count
    // them as part of its change.
    Settle();
  }
  void Settle() {
    // Handling an event in the first pass can post another repaint; the second pass delivers it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // What each view painted for the change.
  std::map<std::string, QRegion> Painted(const std::function<void()>& change) {
    // The order matters: forget old regions, make the change, then let its paint events arrive
    // before reading them.
    paints.regions.clear();
    change();
    Settle();
    std::map<std::string, QRegion> out;
    for (const char* name : {"picNameTable", "picPatternTable", "picAttributeTable", "picSelectedTile"}) {
      out[name] = paints.of(view(name));
    }
    return out;
  }
  static QRegion Cell(int column, int row) { return QRegion(8 * column, 8 * row, 8, 8); }
  QRegion Whole(const char* name) const { return QRegion(view(name)->rect()); }

  PaintRegions paints;
};

TEST_F(DamageTest, APlacedTileRepaintsItsCellOnly) {
  // The last cell covers (248, 232) to the screen's corner, and the regions are compared for
  // equality, so one extra pixel fails the test.
  auto painted = Painted([] { TestDocument().PlaceTile(31, 29, 0x42); });
  EXPECT_EQ(painted["picNameTable"], Cell(31, 29));
  EXPECT_TRUE(painted["picPatternTable"].isEmpty());
  EXPECT_TRUE(painted["picAttributeTable"].isEmpty());
  EXPECT_TRUE(painted["picSelectedTile"].isEmpty());

  painted = Painted([] { TestDocument().Undo(); });
  EXPECT_EQ(painted["picNameTable"], Cell(31, 29)) << "its undo too";
}

TEST_F(DamageTest, APixelRepaintsItsTileWhereverItShows) {
  // The arguments are tile, x, y and value. SetUp put tile 7 at cells (0, 0) and (10, 5), so one
  // pixel edit must repaint two separate cells.
  auto painted = Painted([] { TestDocument().SetPixel(7, 3, 3, 2); });
  EXPECT_EQ(painted["picNameTable"], Cell(0, 0) + Cell(10, 5));
  // Tile 7 is in column 7 of the first row of 16, hence x = 7 * 8 = 56.
  EXPECT_EQ(painted["picPatternTable"], QRegion(56, 0, 8, 8));
  EXPECT_TRUE(painted["picAttributeTable"].isEmpty());
  EXPECT_TRUE(painted["picSelectedTile"].isEmpty()) << "the preview shows tile 2";

  // Tile 2 is the selected one, so this is the reverse case: the preview repaints and the screen
  // doesn't.
  painted = Painted([] { TestDocument().SetPixel(2, 0, 0, 1); });
  EXPECT_EQ(painted["picSelectedTile"], Whole("picSelectedTile"));
  EXPECT_TRUE(painted["picNameTable"].isEmpty()) << "no cell shows tile 2";
}

TEST_F(DamageTest, AnAttributeRepaintsItsBlockOnTheMapAndTheScreen) {
  auto painted = Painted([] { TestDocument().SetAttributeByte(9, 0xFF); });
  // Eight blocks make a row, so byte 9 is block column 1, row 1, and a block is 32 pixels square
  // on both views.
  EXPECT_EQ(painted["picAttributeTable"], QRegion(32, 32, 32, 32));
  EXPECT_EQ(painted["picNameTable"], QRegion(32, 32, 32, 32));
  EXPECT_TRUE(painted["picPatternTable"].isEmpty());
}

TEST_F(DamageTest, LoadsShiftsAndColoursRepaintEverything) {
  std::vector<std::uint8_t> names(960);
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = static_cast<std::uint8_t>(i);
  const std::string path = folder.write("whole.nat", names);
  raw_file::Result loaded;
  // The load runs inside the measured change, so its result is captured by reference and checked
  // afterwards.
  auto painted = Painted([&] { loaded = TestDocument().Load(TableKind::NameTable, path, "whole.nat"); });
  ASSERT_TRUE(loaded) << loaded.reason;
  EXPECT_EQ(painted["picNameTable"], Whole("picNameTable"));

  painted = Painted([] { TestDocument().ShiftScreen(ScreenDocument::Direction::Left); });
  EXPECT_EQ(painted["picNameTable"], Whole("picNameTable"));

  // Entry 1 is in the first palette set, the one the pattern table and the preview show at start,
  // so both repaint along with the screen.
  painted = Painted([] { TestDocument().SetPaletteEntry(1, 0x16); });
  EXPECT_EQ(painted["picNameTable"], Whole("picNameTable"));
  EXPECT_EQ(painted["picPatternTable"], Whole("picPatternTable"));
  EXPECT_EQ(painted["picSelectedTile"], Whole("picSelectedTile"));
}

TEST_F(DamageTest, APlacedTileRepaintsOneCellOfTheHexViewer) {
  QTest::mouseClick(find<QPushButton>("cmdViewHex"), Qt::LeftButton);
  auto* viewer = window->findChild<frmHexViewer*>();
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
  QWidget* hex = viewer->findChild<QWidget*>("txtHex");
  ASSERT_NE(hex, nullptr);
  // The viewer's first full painting is settled and then cleared, which leaves only the placed
  // tile to be measured.
  paints.watch(hex);
  Settle();
  paints.regions.clear();
  TestDocument().PlaceTile(4, 2, 0xAB);
  Settle();
  // The bounding rectangle also spans separate pieces, so a second repaint far from the cell would
  // break the limits below.
  const QRect painted = paints.of(hex).boundingRect();
  ASSERT_FALSE(painted.isEmpty());
  // Two digits of one line: a small part of one row of the grid.
  EXPECT_LT(painted.width(), hex->width() / 16);
  EXPECT_LT(painted.height(), hex->height() / 16);
}

}  // namespace
