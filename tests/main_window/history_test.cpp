// Undo and redo from the main window and the hex viewer, the Edit menu, the
// unsaved mark in the title and the question before closing.
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <filesystem>

#include "editors/editor_test_support.h"
#include "main_window_fixture.h"

namespace {

// Drives the window with simulated mouse, key, menu and close events, then reads the outcome from
// the document, the drawn canvas, the menu texts and the title. Edits follow one path: a press on
// the pattern table picks a tile, a press on the name table puts it in a cell. File and question
// dialogs take scripted answers, which have to be queued before the event that opens them. The
// name table files are zero after byte 0, so that byte tells which file is loaded and whether a
// save reached the disk.
class HistoryTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowAndSettle(window.get());
  }
  // A name table is 32 by 30 cells of one byte each, hence the 960.
  std::string writeNameTable(const std::string& name, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(960, 0);
    bytes[0] = first;
    return folder.write(name, bytes);
  }
  void loadNameTable(const std::string& path) {
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    action("menuFileNameTableLoad")->trigger();
  }
  // Sixteen tiles of 8 by 8 pixels make a row, and the added 1 puts the press inside the tile:
  // tile 0x12 is 18, so column 2, row 1, pressed at (17, 9).
  void selectTile(int tile) { press("picPatternTable", 8 * (tile % 16) + 1, 8 * (tile / 16) + 1); }
  // Sends a close request as the window manager would; true when it was accepted.
  bool requestClose() {
    // A Qt event starts out accepted, so false means that the window turned the request down.
    // sendEvent returns only after delivery, which makes the flag final by then.
    QCloseEvent event;
    QApplication::sendEvent(window.get(), &event);
    return event.isAccepted();
  }
};

TEST_F(HistoryTest, CtrlZTakesBackAPlacedTileAndTheMenuNamesTheStep) {
  // The pixel makes tile 5 look different from tile 0. Were they alike, the canvas comparisons
  // below would pass whether or not undo redrew anything.
  TestDocument().SetPixel(5, 0, 0, 3);
  // The drawn pixel is set-up, not a step the keys below may take back.
  TestDocument().StartHistoryHere();
  // The pixel went straight into the document, so the window is refreshed before the picture to
  // compare with is taken.
  window->UpdateEditor();
  const Canvas before = canvas("picNameTable");
  selectTile(5);
  // This presses at (34, 50), which is column 4, row 6, so byte 6 * 32 + 4 = 196 changes.
  press("picNameTable", 8 * 4 + 2, 8 * 6 + 2);
  ASSERT_EQ(NameTable().getByte(6 * 32 + 4), 5);
  EXPECT_EQ(action("menuEditUndo")->text(), "Undo Place Tile");
  EXPECT_TRUE(action("menuEditUndo")->isEnabled());
  EXPECT_FALSE(action("menuEditRedo")->isEnabled());
  const Canvas placed = canvas("picNameTable");

  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(NameTable().getByte(6 * 32 + 4), 0);
  EXPECT_EQ(canvas("picNameTable").pixels(), before.pixels());
  EXPECT_EQ(action("menuEditUndo")->text(), "Undo");
  EXPECT_FALSE(action("menuEditUndo")->isEnabled());
  EXPECT_EQ(action("menuEditRedo")->text(), "Redo Place Tile");

  // Both redo shortcuts are tried, Ctrl+Shift+Z here and Ctrl+Y below, with an undo between them
  // so that the second has something to redo.
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(canvas("picNameTable").pixels(), placed.pixels());
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(NameTable().getByte(6 * 32 + 4), 5);
}

// Picking a tile, stepping through the palettes and switching the check boxes leave the document's
// bytes alone, and so does writing a value the cell already holds. The count starts at 0, so a
// single stray step would show.
TEST_F(HistoryTest, NoStepForGesturesThatChangeNoByte) {
  selectTile(0);
  press("picNameTable", 10, 10);  // tile 0 where tile 0 already is
  click("cmdNextPal");
  click("cmdPrevPal");
  QTest::mouseClick(find<QCheckBox>("chkGridNAT"), Qt::LeftButton);
  QTest::mouseClick(find<QCheckBox>("chkGreyscale"), Qt::LeftButton);
  EXPECT_EQ(TestDocument().history().count(), 0);
  EXPECT_FALSE(action("menuEditUndo")->isEnabled());
  EXPECT_EQ(window->windowTitle(), kTitle);
}

TEST_F(HistoryTest, UndoInTheHexViewerWindowAndItsTextFollows) {
  selectTile(0x12);
  press("picNameTable", 1, 1);
  frmHexViewer* viewer = openHexViewer();
  ShowAndSettle(viewer);
  ASSERT_TRUE(viewer->text().startsWith("12 "));
  // Key shortcuts go by the active window, so without this the test could not tell an undo from
  // the viewer from one in the main window.
  ASSERT_EQ(QApplication::activeWindow(), viewer);
  QTest::keyClick(viewer, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(viewer->text().startsWith("00 "));
  EXPECT_EQ(NameTable().getByte(0), 0);
}

// A load is one step that carries the label and the bound file along with the bytes. Two undos
// walk from second.nat to first.nat to no file at all, where Save has nothing to write to and is
// disabled.
TEST_F(HistoryTest, UndoingALoadGivesBackTheLabelTheSaveItemAndTheFile) {
  loadNameTable(writeNameTable("first.nat", 0x11));
  loadNameTable(writeNameTable("second.nat", 0x22));
  ASSERT_EQ(label(0)->text(), "second.nat");
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(label(0)->text(), "first.nat");
  EXPECT_EQ(NameTable().getByte(0), 0x11);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(label(0)->text(), "Name Table");
  EXPECT_FALSE(action("menuFileNameTableSave")->isEnabled());
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), Palette().Hex2Color(0));
  QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(label(0)->text(), "first.nat");
  EXPECT_TRUE(action("menuFileNameTableSave")->isEnabled());
}

// One undo has to make the document clean again, so the first press, made before tile 3 is picked,
// may not leave a change of its own. The [*] is Qt's placeholder for the modified mark, and it is
// in the title only while there are changes.
TEST_F(HistoryTest, TheTitleMarksUnsavedChangesOnlyWhileThereAreSome) {
  EXPECT_EQ(window->windowTitle(), kTitle);
  EXPECT_FALSE(window->isWindowModified());
  press("picNameTable", 1, 1);
  selectTile(3);
  press("picNameTable", 1, 1);
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(window->windowTitle(), kTitle + "[*]");
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(window->windowTitle(), kTitle);
}

TEST_F(HistoryTest, ClosingWithoutUnsavedChangesAsksNothing) {
  EXPECT_TRUE(requestClose());
  EXPECT_TRUE(dialogs.questions.empty());
}

struct CloseCase {
  const char* name;
  int answer;          // Save All, Discard, Cancel; -1: the box closed
  bool hasFile;        // the changed table has a file to save to
  bool closes;
  bool savedToFile;
};

class CloseQuestionTest : public HistoryTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestionTest, AsksFirstAndDoesWhatTheAnswerSays) {
  const CloseCase& c = GetParam();
  // The file is written even when it is not loaded, so the last check can read it in each case:
  // with no file bound, its byte 0 must still be 0.
  const std::string path = writeNameTable("screen.nat", 0);
  if (c.hasFile) loadNameTable(path);
  selectTile(7);
  press("picNameTable", 1, 1);
  dialogs.messages.clear();
  dialogs.questionAnswers.push_back(c.answer);

  EXPECT_EQ(requestClose(), c.closes);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].buttons, QStringList({"Save All", "Discard", "Cancel"}));
  EXPECT_TRUE(dialogs.questions[0].informative.contains("Name Table"));
  EXPECT_EQ(dialogs.questions[0].title, kTitle);
  EXPECT_EQ(ReadFileBytes(path)[0], c.savedToFile ? 7 : 0);
}

// Save All with no file bound cannot finish, so the window has to stay open rather than lose the
// tile; closing the box counts as Cancel.
const CloseCase kCloseCases[] = {
    {"SaveAllSavesAndCloses", 0, true, true, true},
    {"SaveAllWithoutAFileStays", 0, false, false, false},
    {"DiscardCloses", 1, true, true, false},
    {"CancelStays", 2, true, false, false},
    {"ClosingTheBoxStays", -1, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestionTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Answer 2 is Cancel, so the window stays. Exactly one question also rules out asking once for the
// menu item and again for the close.
TEST_F(HistoryTest, ExitAsksTheSameQuestion) {
  press("picNameTable", 1, 1);
  selectTile(2);
  press("picNameTable", 1, 1);
  dialogs.questionAnswers.push_back(2);
  action("menuFileExit")->trigger();
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
