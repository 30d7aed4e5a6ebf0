// Editing on the main window: placing and picking tiles, shifting the
// screen, stepping the palette set and showing the hex viewer.
#include <functional>

#include "main_window_fixture.h"

namespace {

// Every tile gets its own pattern: pixel (x, y) of tile t is (t + x + 2y) mod 4.
void DistinctTiles() {
  // Tiles are addressed by column and row in a 16 x 16 table: tile 0x21 is column 1, row 2.
  EditPatterns([](clsPatTable& patterns) {
    for (int t = 0; t < 256; ++t) {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          patterns.setPixelValue(static_cast<std::int16_t>(t % 16), static_cast<std::int16_t>(t / 16),
                                 static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                 static_cast<std::int16_t>((t + x + 2 * y) % 4));
        }
      }
    }
  });
}

// A copy of the whole table lets a test compare all 960 cells at once, so a stray write anywhere
// shows.
std::array<std::uint8_t, 960> NameTableBytes() {
  std::array<std::uint8_t, 960> bytes{};
  for (int i = 0; i < 960; ++i) bytes[i] = NameTable().getByte(static_cast<std::int16_t>(i));
  return bytes;
}

}  // namespace

// One press and the cell it must reach. The position is in canvas pixels and is a double because
// halves of a pixel are tested too.
struct Placement {
  const char* name;
  int button;
  double x, y;
  int column, row;
};

// GoogleTest finds this through the type's own namespace and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class PlacementTest : public MainWindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, PlacesTheSelectedTileInTheCellUnderThePointer) {
  const Placement& p = GetParam();
  const auto entries = DistinctPalette();
  DistinctTiles();
  UseDistinctPalette();
  // The viewer is open before the press, so its text has to follow the edit.
  frmHexViewer* viewer = openHexViewer();
  press("picPatternTable", 8 * 1 + 3, 8 * 2 + 3);  // tile 0x21
  // Picking the tile refreshes the preview, so the counters restart here and count the placement
  // alone.
  resetRefreshes();

  press("picNameTable", p.x, p.y, p.button);

  std::array<std::uint8_t, 960> expected{};
  // All other cells stay 0 in the expected table, so the comparison also proves that no second
  // cell changed.
  expected[p.row * 32 + p.column] = 0x21;
  EXPECT_EQ(NameTableBytes(), expected);
  EXPECT_EQ(refreshes(), (Refreshes{1, 0, 0, 0}));
  const Canvas& screen = canvas("picNameTable");
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The attributes are still zero, so the screen draws with entries 0 to 3. Pixel (0, 0) of
      // tile 0x21 has value 33 % 4 = 1 and takes entries[1].
      EXPECT_EQ(screen.GetPixel(8 * p.column + x, 8 * p.row + y),
                MasterPalette()[entries[(0x21 + x + 2 * y) % 4]])
          << x << "," << y;
    }
  }
  EXPECT_EQ(viewer->text(), NameTableHexText(NameTable()));
  // A line takes 97 characters with its ending and a cell takes 3: column 12 of row 6 starts at 6
  // * 97 + 36 = 618.
  EXPECT_EQ(viewer->text().mid((p.row * 97) + p.column * 3, 2), "21");
}

// Positions round to the nearest pixel and halves go to the even one: 7.5 and 8.5 both become 8,
// column 1, while 6.5 becomes 6, row 0. 255.5 would round to 256, past the edge, and must still
// give column 31.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, PlacementTest,
    ::testing::Values(Placement{"TopLeft", kLeftButton, 0, 0, 0, 0},
                      Placement{"BottomRightRightButton", kRightButton, 255, 239, 31, 29},
                      Placement{"MiddleButton", kMiddleButton, 100, 50, 12, 6},
                      Placement{"FarHalfOfLastPixel", kLeftButton, 255.5, 239.5, 31, 29},
                      Placement{"HalfRoundsUpToEven", kLeftButton, 7.5, 15.5, 1, 2},
                      Placement{"HalfRoundsDownToEven", kLeftButton, 8.5, 6.5, 1, 0},
                      Placement{"BelowHalfRoundsDown", kLeftButton, 7.49, 7.4, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AtStartUpAPressPlacesTileZero) {
  // The cell gets another tile first, or placing tile 0 would leave no trace to check.
  PokeNameTable(5 * 32 + 3, 0x33);
  press("picNameTable", 8 * 3, 8 * 5);
  EXPECT_EQ(NameTable().getByte(5 * 32 + 3), 0);
}

// One press on the pattern table, the tile it must select, and the caption: "#" with two
// upper-case hex digits.
struct Pick {
  const char* name;
  int button;
  double x, y;
  int tile;
  const char* caption;
};

void PrintTo(const Pick& p, std::ostream* os) { *os << p.name; }

class PickTest : public MainWindowTest, public ::testing::WithParamInterface<Pick> {};

TEST_P(PickTest, SelectsTheTileUnderThePointerAndShowsIt) {
  const Pick& p = GetParam();
  DistinctTiles();
  UseDistinctPalette();
  // Leaving the first palette set shows that the preview follows the current set and doesn't just
  // draw with entries 0 to 3.
  click("cmdNextPal");
  resetRefreshes();

  press("picPatternTable", p.x, p.y, p.button);

  EXPECT_EQ(TestDocument().selectedTile(), p.tile);
  EXPECT_EQ(label(4)->text(), QLatin1String(p.caption));
  EXPECT_EQ(refreshes(), (Refreshes{0, 0, 0, 1}));
  const Canvas& patterns = canvas("picPatternTable");
  const Canvas& preview = canvas("picSelectedTile");
  const int left = 8 * (p.tile % 16), top = 8 * (p.tile / 16);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The preview is the tile enlarged eight times, so x / 8 and y / 8 lead back to the source
      // pixel. ASSERT stops at the first difference instead of reporting up to 4096.
      ASSERT_EQ(preview.GetPixel(x, y), patterns.GetPixel(left + x / 8, top + y / 8))
          << x << "," << y;
    }
  }
  // In the current set (entries 4 to 7), the tile's own pixels.
  EXPECT_EQ(preview.GetPixel(8, 0), MasterPalette()[DistinctPalette()[4 + (p.tile + 1) % 4]]);
}

// 7.5 and 8.5 both round to 8, so that press lands in column 1, row 1, tile 0x11. 127.5 would
// round to 128, off the table, and must still select the last tile.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, PickTest,
    ::testing::Values(Pick{"LastTile", kLeftButton, 127, 127, 255, "#FF"},
                      Pick{"SecondTileRightButton", kRightButton, 8, 0, 1, "#01"},
                      Pick{"TileTenMiddleButton", kMiddleButton, 80, 0, 10, "#0A"},
                      Pick{"FirstTile", kLeftButton, 0, 0, 0, "#00"},
                      Pick{"FarHalfOfLastPixel", kLeftButton, 127.5, 127.5, 255, "#FF"},
                      Pick{"HalfRoundsToEven", kLeftButton, 7.5, 8.5, 0x11, "#11"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Shift {
  const char* button;
  int rowFrom, columnFrom;  // the old cell (r + rowFrom, c + columnFrom) lands in (r, c)
  // Clicks that bring the screen back to its start: 30 for the rows, 32 for the columns.
  int repeatsToRestore;
};

void PrintTo(const Shift& p, std::ostream* os) { *os << p.button; }

class ShiftTest : public MainWindowTest, public ::testing::WithParamInterface<Shift> {};

TEST_P(ShiftTest, MovesTheWholeScreenOneCellWithWrapAround) {
  const Shift& s = GetParam();
  // The i / 32 term keeps the rows distinct. With i * 7 alone, rows 8 apart would be equal, since
  // 8 * 224 = 1792 is a multiple of 256, and a shift by the wrong number of rows could pass.
  SetNameBytes([](int i) { return i * 7 + i / 32; });
  const auto before = NameTableBytes();
  frmHexViewer* viewer = openHexViewer();
  // A closed viewer must keep following the table: its text is compared after the shifts without
  // opening it again.
  viewer->close();
  resetRefreshes();

  click(s.button);

  std::array<std::uint8_t, 960> expected{};
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 32; ++c) {
      // Adding 30 or 32 before the remainder keeps the index from going negative: for a shift
      // down, row 0 takes (0 - 1 + 30) % 30 = 29, the old last row.
      expected[r * 32 + c] = before[((r + s.rowFrom + 30) % 30) * 32 + (c + s.columnFrom + 32) % 32];
    }
  }
  EXPECT_EQ(NameTableBytes(), expected);
  EXPECT_EQ(refreshes(), (Refreshes{1, 0, 0, 0}));
  EXPECT_EQ(viewer->text(), NameTableHexText(NameTable()));

  // Starts at 1 because the click above was the first of the round.
  for (int i = 1; i < s.repeatsToRestore; ++i) click(s.button);
  EXPECT_EQ(NameTableBytes(), before);
  EXPECT_EQ(viewer->text(), NameTableHexText(NameTable()));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ShiftTest,
                         ::testing::Values(Shift{"cmdShiftUp", 1, 0, 30},
                                           Shift{"cmdShiftDown", -1, 0, 30},
                                           Shift{"cmdShiftLeft", 0, 1, 32},
                                           Shift{"cmdShiftRight", 0, -1, 32}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(MainWindowTest, PaletteButtonsStepThroughAllEightSetsInARing) {
  const auto entries = DistinctPalette();
  UseDistinctPalette();
  // Tile 0 shows pixel values 0 to 3 along its top row.
  for (int v = 0; v < 4; ++v) TestDocument().SetPixel(0, v, 0, v);
  window->UpdateEditor();
  // Selects tile 0, so the preview shows the same four colours as the table, each 8 pixels wide.
  press("picPatternTable", 0, 0);

  struct Direction {
    const char* button;
    int step;
  };
  for (const Direction& d : {Direction{"cmdNextPal", 4}, Direction{"cmdPrevPal", -4}}) {
    int offset = 0;
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(std::string(d.button) + " " + std::to_string(i));
      resetRefreshes();
      click(d.button);
      // A set is four entries, and the mask closes the ring at both ends: 28 + 4 gives 0, and 0 -
      // 4 gives 28.
      offset = (offset + d.step) & 31;
      // The current set affects the pattern table and the preview; the screen takes its sets from
      // the attributes and isn't redrawn.
      EXPECT_EQ(refreshes(), (Refreshes{0, 1, 0, 1}));
      for (int v = 0; v < 4; ++v) {
        const Colour expected = MasterPalette()[entries[offset + v]];
        EXPECT_EQ(canvas("picPatternTable").GetPixel(v, 0), expected) << v;
        EXPECT_EQ(canvas("picSelectedTile").GetPixel(8 * v, 0), expected) << v;
      }
      EXPECT_EQ(label(4)->text(), "#00");
    }
    // Eight steps of four come to 32, so each direction ends on the first set, where the next one
    // starts.
    EXPECT_EQ(offset, 0);
  }

  // "<-" from the first set goes to the last sprite set, entries 28 to 31.
  click("cmdPrevPal");
  EXPECT_EQ(canvas("picPatternTable").GetPixel(3, 0), MasterPalette()[entries[31]]);
}

TEST_F(MainWindowTest, ViewHexShowsOneModelessViewerBesideTheWindow) {
  EXPECT_EQ(window->findChild<frmHexViewer*>(), nullptr);  // made on first use
  frmHexViewer* viewer = openHexViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_FALSE(viewer->isModal());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isEnabled());

  // Closing must only hide the viewer: the same pointer is used again below, and the second click
  // has to show it rather than make another.
  viewer->close();
  click("cmdViewHex");
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(window->findChildren<frmHexViewer*>().size(), 1);
}

TEST_F(MainWindowTest, AViewerMadeAfterEditsShowsTheCurrentTable) {
  // The last tile goes into the last cell before any viewer exists, so the text can end in FF only
  // if a new viewer reads the current table.
  press("picPatternTable", 127, 127);
  press("picNameTable", 255, 239);
  frmHexViewer* viewer = openHexViewer();
  EXPECT_TRUE(viewer->text().endsWith(" FF"));
}

namespace {

// Ctrl + left press on the screen fills the region of the pressed tile with
// the selected one, within the screen, as one step.
TEST_F(MainWindowTest, CtrlPressOnTheScreenFillsTheRegionOfThePressedTile) {
  for (int column = 0; column < 32; ++column) PokeNameTable(5 * 32 + column, 0x30);  // a wall across row 5
  TestDocument().setSelectedTile(0x41);
  // The wall is in place before the history starts, which leaves the fill as the only step
  // counted.
  TestDocument().StartHistoryHere();
  // A real click on the widget carries the Ctrl key through Qt's own event path. Cell (4, 9) is
  // below the wall, so the fill may reach rows 6 to 29 only.
  QTest::mouseClick(view("picNameTable"), Qt::LeftButton, Qt::ControlModifier, QPoint(8 * 4 + 3, 8 * 9 + 3));
  EXPECT_EQ(TestDocument().history().undoText(), "Fill");
  EXPECT_EQ(TestDocument().history().count(), 1);
  EXPECT_EQ(NameTable().getByte(29 * 32 + 31), 0x41) << "below the wall";
  EXPECT_EQ(NameTable().getByte(0), 0) << "above the wall";
  EXPECT_EQ(NameTable().getByte(5 * 32), 0x30);
  // Cell (4, 2) is above the wall in an area still full of tile 0. If this press filled too, its
  // neighbour (5, 2) would change.
  QTest::mouseClick(view("picNameTable"), Qt::LeftButton, {}, QPoint(8 * 4 + 3, 8 * 2 + 3));
  EXPECT_EQ(NameTable().getByte(2 * 32 + 4), 0x41) << "a plain press still places one tile";
  EXPECT_EQ(NameTable().getByte(2 * 32 + 5), 0);
}

}  // namespace
