// A tool added the way every tool is, by its own file and one registering
// line, works in both hosts: it gets the plain left press once chosen, its
// drag and release, draws its preview, shows its cursor and status text and
// makes its own step; the keys every tool shares still go where they went.
#include <QStatusBar>
#include <QTest>

#include "document/screen_document.h"
#include "hosts_fixture.h"
#include "tools/tool_registry.h"

namespace {

constexpr std::uint8_t kProbeTile = 0x77;
constexpr Colour kPreviewColour = RGBColour(255, 0, 0);

// Lays its tile where the press and the release were, as one step, and
// shows a red cell where the pointer is while it drags.
class ProbeTool : public Tool {
 public:
  using Tool::Tool;
  Took Press(const ScenePoint& at) override {
    document().BeginGesture(QStringLiteral("Probe"));
    Lay(at);
    dragging_ = true;
    at_ = at;
    host().PreviewChanged();
    return Took::Drag;
  }
  void Move(const ScenePoint& at) override {
    at_ = at;
    host().PreviewChanged();
  }
  void Release(const ScenePoint& at) override {
    Lay(at);
    document().EndGesture();
    dragging_ = false;
    host().PreviewChanged();
  }
  void Paint(ToolPainter& painter) const override {
    if (dragging_) painter.DrawPreview(QPoint(8 * at_.mapColumn, 8 * at_.mapRow), Canvas(8, 8, kPreviewColour));
  }
  QCursor cursor() const override { return QCursor(Qt::CrossCursor); }
  QString status() const override { return QStringLiteral("Probing"); }

 private:
  void Lay(const ScenePoint& at) { document().PlaceTileOn(at.screen, at.column, at.row, kProbeTile); }
  bool dragging_ = false;
  ScenePoint at_;
};

}  // namespace

TILEQUILL_TOOL(ProbeTool, "test-probe", "Probe")

namespace {

class RegisteredToolTest : public HostsTest, public ::testing::WithParamInterface<Host> {
 protected:
  QImage Shown() const { return widget(GetParam())->grab().toImage(); }
  // What the view shows at the middle of a cell of screen 0, tools' layers included.
  QRgb ShownAt(const QImage& shot, int column, int row) const {
    const QPointF at = At(GetParam(), 8 * column + 4, 8 * row + 4);
    return shot.pixel(static_cast<int>(at.x()), static_cast<int>(at.y()));
  }
  QRgb DrawnAt(int column, int row) const {
    const Colour c = screenView()->canvas().GetPixel(8 * column + 4, 8 * row + 4);
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
  }
};

TEST_P(RegisteredToolTest, ChosenItTakesThePlainLeftPressDrawsAndMakesItsStep) {
  const Host host = GetParam();
  ScreenDocument& doc = TestDocument();
  doc.StartHistoryHere();
  ASSERT_TRUE(tools(host).Choose("test-probe"));
  EXPECT_EQ(tools(host).chosen(), "test-probe");
  EXPECT_EQ(widget(host)->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(hostWindow(host)->statusBar()->currentMessage(), "Probing");

  Mouse(host, QEvent::MouseButtonPress, {8 * 2 + 3, 8 * 3 + 3}, Qt::LeftButton, Qt::LeftButton);
  Mouse(host, QEvent::MouseMove, {8 * 9 + 3, 8 * 3 + 3}, Qt::NoButton, Qt::LeftButton);
  const QImage during = Shown();
  EXPECT_NE(ShownAt(during, 9, 3), DrawnAt(9, 3)) << "the preview lies over the cell under the pointer";
  EXPECT_EQ(qRed(ShownAt(during, 9, 3)), 255 / 2 + qRed(DrawnAt(9, 3)) / 2) << "half opaque";
  EXPECT_EQ(ShownAt(during, 8, 3), DrawnAt(8, 3)) << "and nowhere else";
  Mouse(host, QEvent::MouseButtonRelease, {8 * 9 + 3, 8 * 3 + 3}, Qt::LeftButton, Qt::NoButton);

  EXPECT_EQ(doc.names().getByte(3 * 32 + 2), kProbeTile);
  EXPECT_EQ(doc.names().getByte(3 * 32 + 9), kProbeTile);
  EXPECT_EQ(doc.names().getByte(3 * 32 + 5), 0) << "nothing on the way: the probe lays two cells";
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(doc.history().undoText(), "Probe");
  QApplication::processEvents();
  EXPECT_EQ(ShownAt(Shown(), 9, 3), DrawnAt(9, 3)) << "the preview went with the release";
  ExpectViewsShowTheDocument();

  // The keys every tool shares still work while it is chosen.
  Gesture(host, {{8 * 1 + 3, 8 * 1 + 3}, {8 * 2 + 3, 8 * 2 + 3}}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(Selection(host), (MapRect{1, 1, 2, 2}));
  EXPECT_EQ(doc.history().count(), 1);

  doc.Undo();
  EXPECT_EQ(doc.names().getByte(3 * 32 + 2), 0);
  EXPECT_EQ(doc.names().getByte(3 * 32 + 9), 0);

  // Chosen no more, the host's own plain press is back.
  ASSERT_TRUE(tools(host).Choose(""));
  EXPECT_NE(widget(host)->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(hostWindow(host)->statusBar()->currentMessage(), "");
  doc.setSelectedTile(0x12);
  Gesture(host, {{8 * 6 + 3, 8 * 6 + 3}}, Qt::LeftButton);
  EXPECT_EQ(doc.names().getByte(6 * 32 + 6), 0x12);
}

TEST_P(RegisteredToolTest, AnIdNoToolHasChoosesNothing) {
  const Host host = GetParam();
  ASSERT_TRUE(tools(host).Choose("test-probe"));
  EXPECT_FALSE(tools(host).Choose("no-such-tool"));
  EXPECT_EQ(tools(host).chosen(), "test-probe");
}

INSTANTIATE_TEST_SUITE_P(Tools, RegisteredToolTest, ::testing::Values(Host::ScreenView, Host::Map),
                         [](const auto& info) { return std::string(info.param == Host::ScreenView ? "ScreenView" : "Map"); });

TEST(ToolRegistry, HoldsEveryToolOnceByItsId) {
  for (const char* id : {"place", "paint", "pick", "fill", "select", "stage", "test-probe"}) {
    const ToolInfo* info = FindTool(id);
    ASSERT_NE(info, nullptr) << id << ": linked in and registered";
    EXPECT_EQ(info->id, id);
  }
  EXPECT_FALSE(RegisterTool({"paint", QStringLiteral("Another Paint"), FindTool("place")->make}))
      << "a second tool of an id is refused";
  EXPECT_EQ(FindTool("paint")->caption, "Paint");
  EXPECT_FALSE(RegisterTool({"nothing", QStringLiteral("Nothing"), nullptr}));
  EXPECT_EQ(FindTool("nothing"), nullptr);
}

}  // namespace
