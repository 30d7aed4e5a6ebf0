// Today's gestures as tools, each driven through both hosts: the document's
// bytes, the step, the selection and every view's picture afterwards, and
// undo bringing the bytes back. Where the two hosts differ on purpose (a
// right press places on the screen view and picks in the map, a fill stays
// in the screen or crosses the map) the case says what each does.
#include <array>
#include <functional>

#include "hosts_fixture.h"
#include "support/sprite_make.h"

namespace {

constexpr std::uint8_t kBrushTile = 0x21;
constexpr std::uint8_t kWall = 0x30;    // across row 10 of both screens
constexpr std::uint8_t kPicked = 0x44;  // at cell (5, 2) of screen 0

// Both screens' tables, as a case expects them.
struct Tables {
  std::array<std::array<std::uint8_t, 960>, 2> names{};
  std::array<std::array<std::uint8_t, 64>, 2> attributes{};
  void Set(int screen, int column, int row, std::uint8_t tile) {
    names[static_cast<std::size_t>(screen)][static_cast<std::size_t>(row * 32 + column)] = tile;
  }
  // Metatile 1 (tiles 2 3 / 4 5, palette set 1) on area (ax, ay).
  void Metatile(int screen, int ax, int ay) {
    Set(screen, 2 * ax, 2 * ay, 2);
    Set(screen, 2 * ax + 1, 2 * ay, 3);
    Set(screen, 2 * ax, 2 * ay + 1, 4);
    Set(screen, 2 * ax + 1, 2 * ay + 1, 5);
    attributes[static_cast<std::size_t>(screen)][static_cast<std::size_t>((ay / 2) * 8 + ax / 2)] |=
        static_cast<std::uint8_t>(1 << (2 * ((ay % 2) * 2 + ax % 2)));
  }
  bool operator==(const Tables& o) const { return names == o.names && attributes == o.attributes; }
};

Tables Start() {
  Tables t;
  for (int s = 0; s < 2; ++s) {
    for (int c = 0; c < 32; ++c) t.Set(s, c, 10, kWall);
  }
  t.Set(0, 5, 2, kPicked);
  return t;
}

Tables Now() {
  Tables t;
  for (std::size_t s = 0; s < 2; ++s) {
    const SceneScreen& screen = TestDocument().scene().screens[s];
    for (std::size_t i = 0; i < 960; ++i) t.names[s][i] = screen.names.bytes()[i];
    for (std::size_t i = 0; i < 64; ++i) t.attributes[s][i] = screen.attributes.bytes()[i];
  }
  return t;
}

// What a gesture leaves in one host.
struct Outcome {
  void (*change)(Tables& t) = nullptr;  // from Start(); null: nothing
  const char* step = nullptr;           // the new step's name; null: no step
  int selectedTile = kBrushTile;
  int selectedMetatile = 1;
  MapRect selection;
  QPoint stage{120, 112};
};

Outcome Nothing() { return {}; }
Outcome Steps(void (*change)(Tables& t), const char* step) {
  Outcome o;
  o.change = change;
  o.step = step;
  return o;
}
Outcome Picks(int tile, int metatile) {
  Outcome o;
  o.selectedTile = tile;
  o.selectedMetatile = metatile;
  return o;
}
Outcome Selects(const MapRect& cells) {
  Outcome o;
  o.selection = cells;
  return o;
}
Outcome MovesStage(QPoint stage) {
  Outcome o;
  o.step = "Move Stage";
  o.stage = stage;
  return o;
}

struct GestureCase {
  const char* name;
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
  std::vector<QPoint> path;  // scene pixels of screen 0
  bool metatileBrush;
  bool sprites;  // Show Sprites on, a metasprite selected
  Outcome screenView, map;
};

QPoint InCell(int column, int row) { return {8 * column + 3, 8 * row + 3}; }

// Rows 0-9 of the first `screens` screens, all but the picked tile's cell.
void FillAboveTheWall(Tables& t, int screens) {
  for (int s = 0; s < screens; ++s) {
    for (int r = 0; r < 10; ++r) {
      for (int c = 0; c < 32; ++c) {
        if (s != 0 || c != 5 || r != 2) t.Set(s, c, r, kBrushTile);
      }
    }
  }
}

// Areas 0-3 of area row 7 (cells 0-7 of rows 14 and 15).
void PaintFourAreas(Tables& t) {
  for (int a = 0; a < 4; ++a) t.Metatile(0, a, 7);
}

const GestureCase kCases[] = {
    {"APressPlacesTheTile", Qt::LeftButton, {}, {InCell(3, 4)}, false, false,
     Steps([](Tables& t) { t.Set(0, 3, 4, kBrushTile); }, "Place Tile"),
     Steps([](Tables& t) { t.Set(0, 3, 4, kBrushTile); }, "Paint Tiles")},
    {"ADragPaintsInTheMapOnly", Qt::LeftButton, {}, {InCell(1, 1), InCell(6, 1)}, false, false,
     Steps([](Tables& t) { t.Set(0, 1, 1, kBrushTile); }, "Place Tile"),
     Steps(
         [](Tables& t) {
           for (int c = 1; c <= 6; ++c) t.Set(0, c, 1, kBrushTile);
         },
         "Paint Tiles")},
    {"ARightPressPlacesOnTheScreenAndPicksInTheMap", Qt::RightButton, {}, {InCell(5, 2)}, false, false,
     Steps([](Tables& t) { t.Set(0, 5, 2, kBrushTile); }, "Place Tile"), Picks(kPicked, 1)},
    {"AMiddlePressPlacesOnTheScreenOnly", Qt::MiddleButton, {}, {InCell(7, 7)}, false, false,
     Steps([](Tables& t) { t.Set(0, 7, 7, kBrushTile); }, "Place Tile"), Nothing()},
    {"CtrlPressFillsTheScreenOrTheMap", Qt::LeftButton, Qt::ControlModifier, {InCell(3, 3)}, false, false,
     Steps([](Tables& t) { FillAboveTheWall(t, 1); }, "Fill"), Steps([](Tables& t) { FillAboveTheWall(t, 2); }, "Fill")},
    {"ShiftDragSelects", Qt::LeftButton, Qt::ShiftModifier, {InCell(5, 3), InCell(4, 1), InCell(2, 2)}, false, false,
     Selects({2, 2, 4, 2}), Selects({2, 2, 4, 2})},
    {"AMetatileDragPaintsEveryAreaOnTheWay", Qt::LeftButton, {}, {InCell(0, 14), InCell(7, 15)}, true, false,
     Steps(PaintFourAreas, "Paint Metatiles"), Steps(PaintFourAreas, "Paint Metatiles")},
    {"ARightPressWithTheMetatileBrushPaintsOrPicksTheArea", Qt::RightButton, {}, {InCell(5, 2)}, true, false,
     Steps([](Tables& t) { t.Metatile(0, 2, 1); }, "Paint Metatiles"), Picks(kBrushTile, 2)},
    {"AMiddleDragMovesTheStageOnTheScreenView", Qt::MiddleButton, {}, {{100, 100}, {104, 103}, {110, 120}}, false,
     true, MovesStage({130, 132}), Nothing()},
};

struct HostCase {
  Host host;
  const GestureCase* gesture;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << HostName(c.host) << ": " << c.gesture->name; }

class GestureTest : public HostsTest, public ::testing::WithParamInterface<HostCase> {
 protected:
  void SetUp() override {
    HostsTest::SetUp();
    ScreenDocument& doc = TestDocument();
    for (int s = 0; s < 2; ++s) {
      for (int c = 0; c < 32; ++c) doc.PlaceTileOn(s, c, 10, kWall);
    }
    doc.PlaceTileOn(0, 5, 2, kPicked);
    MetatileSet set;
    set.set.resize(3);
    set.set[1] = MakeMetatileOf({2, 3, 4, 5}, 1);
    set.set[2] = MakeMetatileOf({0, kPicked, 0, 0}, 0);
    doc.SetMetatiles(set, QStringLiteral("Set Up"));
    doc.NewMetasprite();
    doc.AddSprite(MakeSprite(0, 0, 1, 4));
    doc.SetStage(120, 112);
    doc.setSelectedTile(kBrushTile);
    doc.StartHistoryHere();
  }
  static Metatile MakeMetatileOf(std::array<std::uint8_t, 4> tiles, int palette) {
    Metatile m;
    m.tiles = tiles;
    m.palette = static_cast<std::uint8_t>(palette);
    return m;
  }
};

TEST_P(GestureTest, DoesWhatTheHostsKeysHaveAlwaysDone) {
  const HostCase& c = GetParam();
  const GestureCase& g = *c.gesture;
  const Outcome& expected = c.host == Host::ScreenView ? g.screenView : g.map;
  ScreenDocument& doc = TestDocument();
  if (g.metatileBrush) doc.setSelectedMetatile(1);
  doc.setShowSprites(g.sprites);

  Gesture(c.host, g.path, g.button, g.modifiers);

  Tables want = Start();
  if (expected.change) expected.change(want);
  EXPECT_TRUE(Now() == want) << "the tables after the gesture";
  if (expected.step) {
    EXPECT_EQ(doc.history().count(), 1) << "one step";
    EXPECT_EQ(doc.history().undoText(), QLatin1String(expected.step));
  } else {
    EXPECT_EQ(doc.history().count(), 0) << "no step";
  }
  EXPECT_EQ(doc.selectedTile(), expected.selectedTile);
  if (g.metatileBrush) {
    EXPECT_EQ(doc.selectedMetatile(), expected.selectedMetatile);
  }
  EXPECT_EQ(Selection(c.host), expected.selection);
  EXPECT_EQ(QPoint(doc.sprites().stageX, doc.sprites().stageY), expected.stage);
  EXPECT_EQ(doc.currentScreen(), 0);
  EXPECT_FALSE(doc.inGesture()) << "the release ended the stroke";
  ExpectViewsShowTheDocument();

  if (expected.step) {
    doc.Undo();
    EXPECT_TRUE(Now() == Start()) << "undone as one step";
    EXPECT_EQ(QPoint(doc.sprites().stageX, doc.sprites().stageY), QPoint(120, 112));
    ExpectViewsShowTheDocument();
  }
}

std::vector<HostCase> AllHostCases() {
  std::vector<HostCase> cases;
  for (const GestureCase& g : kCases) {
    for (Host host : {Host::ScreenView, Host::Map}) cases.push_back({host, &g});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tools, GestureTest, ::testing::ValuesIn(AllHostCases()), [](const auto& info) {
  return std::string(info.param.host == Host::ScreenView ? "ScreenView_" : "Map_") + info.param.gesture->name;
});

// A press elsewhere drops the selection, whatever the tool; a Shift press
// starts a new one.
TEST_F(HostsTest, APlainPressDropsTheSelectionInBothHosts) {
  for (Host host : {Host::ScreenView, Host::Map}) {
    SCOPED_TRACE(HostName(host));
    Gesture(host, {InCell(1, 1), InCell(3, 2)}, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(Selection(host), (MapRect{1, 1, 3, 2}));
    Gesture(host, {InCell(20, 20)}, Qt::RightButton);
    EXPECT_EQ(Selection(host), MapRect{});
  }
}

// One gesture at a time: a press of another button during a drag ends the
// drag, whose step is whole, before the press does its own work.
TEST_F(HostsTest, APressDuringADragEndsTheDragFirst) {
  ScreenDocument& doc = TestDocument();
  doc.PlaceTileOn(0, 9, 9, 0x66);
  doc.setSelectedTile(0x21);
  doc.StartHistoryHere();
  Mouse(Host::Map, QEvent::MouseButtonPress, InCell(1, 1), Qt::LeftButton, Qt::LeftButton);
  Mouse(Host::Map, QEvent::MouseMove, InCell(4, 1), Qt::NoButton, Qt::LeftButton);
  Mouse(Host::Map, QEvent::MouseButtonPress, InCell(9, 9), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_FALSE(doc.inGesture());
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(doc.history().undoText(), "Paint Tiles");
  EXPECT_EQ(doc.selectedTile(), 0x66) << "the right press picked";
  Mouse(Host::Map, QEvent::MouseMove, InCell(8, 1), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
  Mouse(Host::Map, QEvent::MouseButtonRelease, InCell(8, 1), Qt::LeftButton, Qt::RightButton);
  EXPECT_EQ(doc.scene().screens[0].names.getByte(1 * 32 + 6), 0) << "the ended drag paints no more";
  EXPECT_EQ(doc.history().count(), 1);
  doc.Undo();
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(doc.scene().screens[0].names.getByte(1 * 32 + c), 0) << c;
  ExpectViewsShowTheDocument();
}

}  // namespace
