// The palette editor with the NES view on: entries 4, 8 and 12 struck out
// with their tool tip, and the entries the NES keeps in one byte set together.
#include <gtest/gtest.h>

#include <memory>

#include "display/swatch.h"
#include "editors/editor_test_support.h"
#include "editors/frm_pal_edit.h"

namespace {

// Compared word for word while the view is on. With the view off, the same entries must have an
// empty tip.
const QString kTip = QStringLiteral("Not shown by the NES while rendering: pixel value 0 of every set shows entry 0");

class PalEditNesTest : public ::testing::Test {
 protected:
  // The distinct colours make the two entries of a pair differ at first, so that setting them
  // together is a visible change.
  void SetUp() override {
    ResetSharedTables();
    FillDistinctPalette();
  }
  // The document is shared between tests, so the view is switched off again here; left on, it
  // would change what later palette tests see.
  void TearDown() override {
    if (editor) editor->close();
    TestDocument().setNesView(false);
  }
  void Open() {
    editor = std::make_unique<frmPalEdit>(TestDocument());
    ShowAndSettle(editor.get());
  }
  Swatch* Entry(int i) { return editor->findChild<Swatch*>(QStringLiteral("lblPal(%1)").arg(i)); }
  QWidget* Strike(int i) { return editor->findChild<QWidget*>(QStringLiteral("lblPalStrike(%1)").arg(i)); }
  // The order is essential: the first click picks the master colour, the second gives the picked
  // colour to the entry.
  void Set(int entry, int master) {
    QTest::mouseClick(editor->findChild<Swatch*>(QStringLiteral("lblnespal(%1)").arg(master)), Qt::LeftButton);
    QTest::mouseClick(Entry(entry), Qt::LeftButton);
  }
  std::unique_ptr<frmPalEdit> editor;
};

TEST_F(PalEditNesTest, EntriesFourEightAndTwelveAreStruckOutWithTheViewOn) {
  Open();
  for (int i : {4, 8, 12}) {
    // The strikes exist as hidden widgets as soon as the editor opens, and switching the view only
    // shows or hides them. The editor must react to this without being opened again.
    ASSERT_NE(Strike(i), nullptr) << i;
    EXPECT_FALSE(Strike(i)->isVisible()) << i;
    EXPECT_TRUE(Entry(i)->toolTip().isEmpty()) << i;
  }
  TestDocument().setNesView(true);
  for (int i : {4, 8, 12}) {
    EXPECT_TRUE(Strike(i)->isVisible()) << i;
    EXPECT_EQ(Entry(i)->toolTip(), kTip) << i;
    // The line runs corner to corner across the swatch's colour.
    const QImage picture = Entry(i)->grab().toImage();
    // On a swatch of 17 x 17 pixels this is (8, 8), a point of the diagonal from bottom left to
    // top right. The point (3, 3) lies off that diagonal and gives the plain colour to compare
    // with.
    const QColor line = picture.pixelColor(picture.width() / 2, picture.height() - 1 - picture.height() / 2);
    EXPECT_NE(line, picture.pixelColor(3, 3)) << i;
  }
  // Entry 20 shares its byte with entry 4 but is not struck out, so it needs no tip.
  for (int i : {0, 1, 16, 20}) EXPECT_TRUE(Entry(i)->toolTip().isEmpty()) << i;
  TestDocument().setNesView(false);
  EXPECT_FALSE(Strike(8)->isVisible());
}

TEST_F(PalEditNesTest, MirroredEntriesAreSetTogetherAsOneStep) {
  Open();
  TestDocument().setNesView(true);
  const struct {
    // The two numbers of a pair differ by 16. Some cases start from the lower entry and some from
    // the upper, since the mirroring has to work both ways.
    int entry, mirror;
  } cases[] = {{0, 16}, {16, 0}, {4, 20}, {24, 8}, {12, 28}};
  int master = 0x30;
  for (const auto& c : cases) {
    const int steps = TestDocument().history().count();
    // Each case uses a new colour, 0x31 to 0x35. Otherwise the second case, which sets the first
    // pair again from its other end, could pass on the colour already there.
    Set(c.entry, ++master);
    EXPECT_EQ(Palette().getPalette(c.entry), master) << c.entry;
    EXPECT_EQ(Palette().getPalette(c.mirror), master) << c.entry;
    EXPECT_EQ(TestDocument().history().count(), steps + 1) << "one step";
  }
  // Takes back the last case only, and both of its entries must return together.
  TestDocument().Undo();
  EXPECT_EQ(Palette().getPalette(12), DistinctMasterColour(12));
  EXPECT_EQ(Palette().getPalette(28), DistinctMasterColour(28));

  // Entry 17 is also 16 above entry 1, but only entries with pixel value 0 are shared.
  const std::uint8_t before17 = Palette().getPalette(17);
  Set(1, 0x05);
  EXPECT_EQ(Palette().getPalette(17), before17) << "other entries stand alone";

  TestDocument().setNesView(false);
  Set(0, 0x06);
  EXPECT_EQ(Palette().getPalette(0), 0x06);
  // Entry 16 still holds 0x32 from the second case above, so it would change if the pair were
  // still set together.
  EXPECT_NE(Palette().getPalette(16), 0x06) << "with the view off each entry is its own";
}

}  // namespace
