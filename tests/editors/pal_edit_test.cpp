// The palette editor: picking master colours, assigning them to palette
// entries, captions and text colours, greyscale and set-up on activation.
#include <QLabel>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "support/document_tables.h"
#include "display/colour_qt.h"
#include "display/swatch.h"
#include "editors/editor_test_support.h"
#include "editors/frm_pal_edit.h"

namespace {

// Copies the 32 entries, so a test can change one element of the copy and compare the whole
// palette with it after an edit.
std::array<std::uint8_t, 32> AllEntries() {
  std::array<std::uint8_t, 32> entries{};
  for (int i = 0; i < 32; ++i) entries[i] = Palette().getPalette(i);
  return entries;
}

// Master colours whose caption is drawn in the window colour; the others use the window text
// colour. Index 0 is not in the set, so its caption is dark.
const std::set<int> kLightTextIndices = {1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15,
                                         29, 30, 31, 46, 47, 62, 63};

class PalEditTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedTables(); }
  // Greyscale is shared between tests, so it goes back to 0 even after tests that never set it.
  void TearDown() override {
    if (editor) editor->close();
    SetTestGreyscale(0);
  }

  // Can be called again in the same test: a new editor replaces the old one, and the frame pointer
  // is looked up anew. A failed ASSERT leaves only this function, not the test that called it.
  void Open() {
    editor = std::make_unique<frmPalEdit>(TestDocument());
    ShowAndSettle(editor.get());
    frame = editor->findChild<QLabel*>("lblsel");
    ASSERT_NE(frame, nullptr);
  }
  Swatch* Master(int i) {
    return editor->findChild<Swatch*>(QStringLiteral("lblnespal(%1)").arg(i));
  }
  Swatch* Entry(int i) { return editor->findChild<Swatch*>(QStringLiteral("lblPal(%1)").arg(i)); }
  // Pick must come before Assign: the picked colour is kept until the next pick or activation, so
  // several entries can be assigned after one pick.
  void Pick(int master) { QTest::mouseClick(Master(master), Qt::LeftButton); }
  void Assign(int entry) { QTest::mouseClick(Entry(entry), Qt::LeftButton); }

  std::unique_ptr<frmPalEdit> editor;
  // A child of the editor and owned by it, so the pointer is valid only as long as that editor
  // exists.
  QLabel* frame = nullptr;
};

TEST_F(PalEditTest, OpensWithEveryMasterColourAndTheStartingPalette) {
  Open();
  EXPECT_TRUE(editor->isEditorOpen());
  EXPECT_EQ(editor->windowTitle(), "Palette Editor");
  EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
  for (int i = 0; i < 64; ++i) {
    Swatch* master = Master(i);
    ASSERT_NE(master, nullptr) << i;
    // Sixteen swatches to a row, 24 pixels apart. Colour 0x3F is in column 15 of row 3, at 16 +
    // 360 = 376 and 10 + 72 = 82.
    EXPECT_EQ(master->geometry(), QRect(16 + 24 * (i % 16), 10 + 24 * (i / 16), 17, 17)) << i;
    EXPECT_EQ(master->BackColor(), MasterPalette()[i]) << i;
    // Upper case hexadecimal without a leading zero, so colour 13 reads "D".
    EXPECT_EQ(master->text(), QString::number(i, 16).toUpper()) << i;
    EXPECT_EQ(master->ForeColor(),
              kLightTextIndices.count(i) ? SystemWindowColour() : SystemWindowTextColour())
        << i;
  }
  EXPECT_EQ(Master(0x3F)->text(), "3F");
  for (int i = 0; i < 32; ++i) {
    Swatch* entry = Entry(i);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->BackColor(), RGBColour(128, 128, 128)) << i;
    EXPECT_EQ(entry->text(), "0");
    EXPECT_EQ(entry->ForeColor(), SystemWindowTextColour());
  }
  // Sets are 88 pixels apart and their entries 16. Entry 5 is entry 1 of set 1, hence 88 + 16.
  // Entries from 16 on form the lower row at y = 162, where 31 is entry 3 of set 3.
  EXPECT_EQ(Entry(5)->geometry(), QRect(32 + 88 + 16, 130, 17, 17));
  EXPECT_EQ(Entry(31)->geometry(), QRect(32 + 88 * 3 + 48, 162, 17, 17));
  // Two pixels larger than swatch 0 on each side, which is at (16, 10) and 17 pixels wide.
  EXPECT_EQ(frame->geometry(), QRect(14, 8, 21, 21));
}

TEST_F(PalEditTest, FrameLetsClicksThroughToTheSwatchUnderIt) {
  Open();
  // childAt passes over widgets that are transparent for the mouse. Without that the frame itself
  // would be found here, and a click on the framed swatch would not reach it.
  EXPECT_EQ(editor->childAt(frame->geometry().center()), Master(0));
  Pick(0x2C);
  EXPECT_EQ(editor->childAt(frame->geometry().center()), Master(0x2C));
}

TEST_F(PalEditTest, AssigningThePickedColourChangesOnlyThatEntry) {
  // Done before the editor opens, and with distinct values, so that a change to any entry other
  // than 5 is noticed.
  for (int i = 0; i < 32; ++i) TestDocument().SetPaletteEntry(i, DistinctMasterColour(i));
  Open();
  auto expected = AllEntries();
  expected[5] = 0x16;

  Pick(0x16);
  Assign(5);

  EXPECT_EQ(AllEntries(), expected);
  EXPECT_EQ(Palette().getPalette(5), 22);
  EXPECT_EQ(Entry(5)->BackColor(), RGBColour(255, 34, 0));
  EXPECT_EQ(Entry(5)->text(), "16");
  EXPECT_EQ(Entry(5)->ForeColor(), SystemWindowTextColour());
  // The stored palette was compared above; this loop checks that the other swatches also kept
  // their displayed colour.
  for (int i = 0; i < 32; ++i) {
    if (i == 5) continue;
    EXPECT_EQ(Entry(i)->BackColor(), Palette().Hex2Color(DistinctMasterColour(i))) << i;
  }
}

TEST_F(PalEditTest, EntryClickedFirstTakesMasterColourZero) {
  TestDocument().SetPaletteEntry(20, 0x2A);
  Open();
  // No colour has been picked yet, so the entry takes 0, the framed colour, and loses its old
  // value 0x2A.
  Assign(20);
  EXPECT_EQ(Palette().getPalette(20), 0);
  EXPECT_EQ(Entry(20)->text(), "0");
}

struct FrameCase {
  int master;
  // The frame's expected corner is (14 + 24 * column, 8 + 24 * row). For 0x2E that is column 14 of
  // row 2, so 14 + 336 = 350 and 8 + 48 = 56.
  QPoint frameAt;
  const char* caption;
  bool lightText;
};

class PalEditFrameTest : public PalEditTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PalEditFrameTest, PickFramesTheMasterSwatchAndAssignsItsLook) {
  const FrameCase& param = GetParam();
  Open();
  Pick(param.master);
  EXPECT_EQ(frame->pos(), param.frameAt);
  Assign(17);
  EXPECT_EQ(Palette().getPalette(17), param.master);
  EXPECT_EQ(Entry(17)->text(), param.caption);
  EXPECT_EQ(Entry(17)->BackColor(), MasterPalette()[param.master]);
  EXPECT_EQ(Entry(17)->ForeColor(),
            param.lightText ? SystemWindowColour() : SystemWindowTextColour());
}

INSTANTIATE_TEST_SUITE_P(Masters, PalEditFrameTest,
                         ::testing::Values(FrameCase{0x0D, {326, 8}, "D", true},
                                           FrameCase{0x00, {14, 8}, "0", false},
                                           FrameCase{0x20, {14, 56}, "20", false},
                                           FrameCase{0x2E, {350, 56}, "2E", true},
                                           FrameCase{0x3F, {374, 80}, "3F", true}));

TEST_F(PalEditTest, GreyscaleShowsGreyButStoresTheIndex) {
  // Set before opening, so the editor paints its swatches grey from the start.
  SetTestGreyscale(1);
  Open();
  EXPECT_EQ(Master(0x16)->BackColor(), RGBColour(199, 199, 199));
  Pick(0x16);
  Assign(2);
  // Greyscale is a matter of display only: the entry keeps index 0x16, which without greyscale is
  // a red.
  EXPECT_EQ(Palette().getPalette(2), 0x16);
  EXPECT_EQ(Entry(2)->BackColor(), RGBColour(199, 199, 199));
  EXPECT_EQ(Entry(2)->text(), "16");
}

TEST_F(PalEditTest, EntriesPastTheMasterPaletteOpenWithTheirOwnCaption) {
  struct Case {
    std::uint8_t value;
    const char* caption;
  };
  // The master palette ends at 0x3F, so these values have no swatch to copy a caption or text
  // colour from. The editor has to work both out for itself and must not read past the 64 colours.
  const Case cases[] = {{0x40, "40"}, {0xFF, "FF"}, {0x7D, "7D"}};
  for (int greyscale = 0; greyscale <= 1; ++greyscale) {
    SetTestGreyscale(static_cast<std::uint8_t>(greyscale));
    for (int i = 0; i < 3; ++i) TestDocument().SetPaletteEntry(7 + i, cases[i].value);
    Open();
    for (int i = 0; i < 3; ++i) {
      Swatch* entry = Entry(7 + i);
      // The look carries the greyscale setting, so it is passed on here for the expected colour to
      // match in both rounds.
      EXPECT_EQ(entry->BackColor(), Palette().Hex2Color(cases[i].value, TestDocument().look()))
          << cases[i].caption;
      EXPECT_EQ(entry->text(), cases[i].caption);
      EXPECT_EQ(entry->ForeColor(), SystemWindowColour());
    }
    // Opening the editor does not clamp the stored value to the master palette.
    EXPECT_EQ(Palette().getPalette(7), 0x40);
    editor->close();
  }
  SetTestGreyscale(0);
  EXPECT_EQ(Palette().Hex2Color(0x40), 0u);
}

TEST_F(PalEditTest, ActivationRereadsThePaletteAndResetsThePick) {
  Open();
  Pick(0x16);
  Assign(5);
  TestDocument().SetPaletteEntry(3, 0x2A);

  // Activation reads the palette again and puts the pick back to colour 0, but it does not touch
  // what has been assigned.
  SendActivate(editor.get());

  EXPECT_EQ(frame->pos(), QPoint(14, 8));
  EXPECT_EQ(Entry(3)->text(), "2A");
  EXPECT_EQ(Entry(3)->BackColor(), MasterPalette()[0x2A]);
  EXPECT_EQ(Entry(5)->text(), "16");
  // Shows that the reset goes beyond the frame: entry 9 would become 0x16 if the earlier pick were
  // still in force.
  Assign(9);
  EXPECT_EQ(Palette().getPalette(9), 0);
  EXPECT_EQ(Palette().getPalette(5), 0x16);
}

}  // namespace
