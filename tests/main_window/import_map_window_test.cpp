// Import Image of a picture of several screens: a question, then the map as
// one step; and with Shift held, the picture mapped into the palette as it is.
#include <QImage>
#include <QTest>
#include <algorithm>

#include "main_window_fixture.h"
#include "render/render.h"

namespace {

class ImportMapWindowTest : public MainWindowTest {
 protected:
  // What screen s of the document shows at (x, y).
  Colour Shows(int s, int x, int y) const {
    const Scene& scene = TestDocument().scene();
    Canvas canvas(256, 240);
    const SceneScreen& screen = scene.screens[static_cast<std::size_t>(s)];
    RenderScreen({screen.names, screen.attributes, scene.patterns, scene.palette}, TestDocument().look(), canvas, NesView{});
    return canvas.GetPixel(x, y);
  }
};

// Left a red square, right a blue one: two screens of one table.
Colour TwoScreens(int x, int y) {
  const Colour black = MasterPalette()[0x0F];
  // The remainder puts a 32 by 32 square in the top left corner of each screen, and x itself picks
  // the colour: x = 259 leaves 3, inside the square, and is past 255, so blue.
  if (y < 32 && x % 256 < 32) return MasterPalette()[x < 256 ? 0x16 : 0x12];
  return black;
}

TEST_F(ImportMapWindowTest, APictureOfTwoScreensAsksThenMakesTheMapAsOneStep) {
  // A cell that is not zero gives undo something to bring back. The index is read after it, so
  // that only the import counts.
  PokeNameTable(5, 0x21);
  const int stepsBefore = TestDocument().history().index();
  const std::array<std::uint8_t, kNameTableBytes> namesBefore = NameTable().bytes();
  dialogs.questionAnswers.push_back(0);
  import(picture("wide.png", 512, 240, TwoScreens));

  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text,
            QString::fromUtf8("The picture holds 2 \u00D7 1 screens. Import it as a map of 2 \u00D7 1 screens?"));
  EXPECT_EQ(dialogs.questions[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("Cancel")}));
  const Scene& scene = TestDocument().scene();
  ASSERT_EQ(scene.width, 2);
  ASSERT_EQ(scene.height, 1);
  // Two opposite corners of the square, then a point to the right of it and one far off in the
  // black.
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 31}, {40, 10}, {200, 200}}) {
    EXPECT_EQ(Shows(0, x, y), TwoScreens(x, y)) << x << "," << y;
    EXPECT_EQ(Shows(1, x, y), TwoScreens(256 + x, y)) << x << "," << y;
  }
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Imported exactly: ")))
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(TestDocument().history().index(), stepsBefore + 1);

  TestDocument().Undo();
  EXPECT_EQ(TestDocument().scene().width, 1);
  EXPECT_EQ(TestDocument().scene().screens.size(), 1u);
  EXPECT_EQ(NameTable().bytes(), namesBefore);
  TestDocument().Redo();
  EXPECT_EQ(TestDocument().scene().width, 2);
  EXPECT_EQ(Shows(1, 3, 3), MasterPalette()[0x12]);
}

// At 256 by 480 the picture is one screen wide and two high, which is enough to bring up the
// question; answer 1 is Cancel.
TEST_F(ImportMapWindowTest, CancelLeavesEverythingAsItWas) {
  const int stepsBefore = TestDocument().history().index();
  dialogs.questionAnswers.push_back(1);
  import(picture("tall.png", 256, 480, [](int, int) { return MasterPalette()[0x16]; }));
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(TestDocument().scene().height, 1);
  EXPECT_EQ(TestDocument().history().index(), stepsBefore);
}

TEST_F(ImportMapWindowTest, ShiftKeepsTheCurrentPaletteAndSaysSo) {
  std::array<std::uint8_t, kPaletteBytes> palette{};
  palette.fill(0x0F);
  palette[1] = 0x27;  // an orange, no red
  palette[17] = 0x3C;
  for (std::size_t i = 0; i < palette.size(); ++i) TestDocument().SetPaletteEntry(static_cast<int>(i), palette[i]);
  const auto red = [](int x, int y) { return x < 8 && y < 8 ? MasterPalette()[0x16] : MasterPalette()[0x0F]; };
  // Of the 64 cells of 8 by 8 pixels the first is all red and the other 63 are all black, hence
  // the 2 tiles in the message below.
  const std::string path = picture("red.png", 64, 64, red);

  QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
  import(path);
  // Shift has to be up again before the second import, which runs without it.
  QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);

  EXPECT_EQ(Palette().bytes(), palette) << "not one entry changed";
  EXPECT_EQ(Shows(0, 2, 2), MasterPalette()[0x27]) << "red as the nearest the palette has";
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Imported into the current palette: 2 tiles, ")))
      << dialogs.messages[0].text.toStdString();

  // Without Shift the palette is the picture's.
  import(path);
  const auto& now = Palette().bytes();
  // The red may land in any of the first 16 entries; the test does not fix the slot.
  EXPECT_NE(std::find(now.begin(), now.begin() + 16, 0x16), now.begin() + 16);
  EXPECT_EQ(Shows(0, 2, 2), MasterPalette()[0x16]);
}

}  // namespace
