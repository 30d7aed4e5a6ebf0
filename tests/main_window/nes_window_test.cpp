// The main window's NES parts: View > As the NES Shows It (remembered, and a
// project's own), the PPUMASK boxes it brings to life, the check's window
// and File > Export NES ROM.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QSettings>
#include <QTimer>

#include "editors/editor_window.h"
#include "main_window/main_window_fixture.h"
#include "rom/nes_rom.h"

namespace {

// PPUMASK bits 1 to 7, by box.
const struct {
  // Bit 0, greyscale, has no row here, because its box stays enabled in both views and has a test
  // of its own.
  const char* name;
  std::uint8_t bit;
} kBoxes[] = {{"chkDisBkgClip", 0x02}, {"chkDisSprClip", 0x04}, {"chkEnBkgRend", 0x08}, {"chkEnSprRend", 0x10},
              {"chkIntRed", 0x20},     {"chkIntGreen", 0x40},   {"chkIntBlue", 0x80}};

// Each test starts with the view off and a palette in which the two views differ at screen pixel
// (0, 0): entry 4 holds $16 and entry 0 holds $0F. One pixel therefore tells which view drew the
// screen.
class NesWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Tile 0 of every cell, set 1 on the top-left quadrant: its pixels are value 0.
    SetPaletteBytes([](int i) { return static_cast<std::uint8_t>(i == 0 ? 0x0F : i == 4 ? 0x16 : i == 16 ? 0x0F : 0x20 + i % 12); });
    TestDocument().SetAttributeByte(0, 0x01);
    window->UpdateEditor();
  }
  // The view, the mask and the stored setting all outlive the window, so each is put back here. A
  // "nesView" key left behind would turn the view on in the next test's window.
  void TearDown() override {
    TestDocument().setNesView(false);
    TestDocument().setPpuMask(ppu_mask::kAtStart);
    QSettings().remove(QStringLiteral("nesView"));
    MainWindowTest::TearDown();
  }
  QCheckBox* box(const char* name) const { return find<QCheckBox>(QLatin1String(name)); }
  QAction* nesView() const { return action(QStringLiteral("menuViewNesView")); }
  Colour Master(std::uint8_t index) const { return MasterPalette()[index]; }
};

TEST_F(NesWindowTest, OffAtStartDrawsAsBefore) {
  ASSERT_TRUE(nesView()->isCheckable());
  EXPECT_EQ(nesView()->text(), "As the NES Shows It");
  EXPECT_FALSE(nesView()->isChecked());
  // The boxes stay unchecked even though the start value has bits set: while the view is off they
  // do not show the document's mask.
  for (const auto& b : kBoxes) {
    EXPECT_FALSE(box(b.name)->isEnabled()) << b.name;
    EXPECT_FALSE(box(b.name)->isChecked()) << b.name;
  }
  EXPECT_TRUE(box("chkGreyscale")->isEnabled());
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), Master(0x16)) << "set 1's value 0 in entry 4, as before";
}

TEST_F(NesWindowTest, OnTheBoxesShowBitsOneToSevenAndTheScreenTheBackdrop) {
  nesView()->trigger();
  EXPECT_TRUE(TestDocument().nesView().on);
  for (const auto& b : kBoxes) {
    EXPECT_TRUE(box(b.name)->isEnabled()) << b.name;
    // The start value is 0x1E, as the greyscale test shows, so the two clip boxes and the two
    // rendering boxes (0x02 to 0x10) are checked and the three colour boxes are not.
    EXPECT_EQ(box(b.name)->isChecked(), (ppu_mask::kAtStart & b.bit) != 0) << b.name;
    EXPECT_FALSE(box(b.name)->toolTip().isEmpty()) << "the boxes keep their tool tips";
  }
  // The pixel is still value 0 of set 1, but the view draws entry 0 ($0F) for value 0 of any
  // background set, not entry 4 ($16).
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), Master(0x0F));
  EXPECT_EQ(QSettings().value(QStringLiteral("nesView")).toBool(), true);

  // Remembered for the next window.
  window.reset();
  // Switched off in the document once the old window is gone, so only the stored setting can turn
  // the view on again when the next window is made.
  TestDocument().setNesView(false);
  window = std::make_unique<frmMain>(TestDocument());
  window->show();
  EXPECT_TRUE(nesView()->isChecked());
  EXPECT_TRUE(TestDocument().nesView().on);
}

TEST_F(NesWindowTest, EachBoxIsItsBitAndTheValueWaitsWhileTheViewIsOff) {
  nesView()->trigger();
  std::uint8_t mask = ppu_mask::kAtStart;
  for (const auto& b : kBoxes) {
    box(b.name)->click();
    // A click flips one bit, so exclusive-or follows it whether the box was checked or not. The
    // first click takes 0x1E to 0x1C, and after all seven the mask is 0xE0; the second round flips
    // every bit back.
    mask ^= b.bit;
    EXPECT_EQ(TestDocument().nesView().ppumask, mask) << b.name;
  }
  for (const auto& b : kBoxes) box(b.name)->click();
  mask = ppu_mask::kAtStart;
  EXPECT_EQ(TestDocument().nesView().ppumask, mask) << "every box back";
  box("chkEnBkgRend")->setChecked(false);
  // The mask is now 0x16. The complement is an int, so it is cast back to a byte before it is
  // combined.
  mask &= static_cast<std::uint8_t>(~0x08);
  EXPECT_EQ(canvas("picNameTable").GetPixel(100, 100), Master(0x0F)) << "no background: the backdrop";

  nesView()->trigger();
  // Turning the view off clears and disables the boxes without writing that state into the mask.
  // If the clearing counted as clicks, 0x16 would lose its bits here.
  EXPECT_EQ(TestDocument().nesView().ppumask, mask) << "kept";
  for (const auto& b : kBoxes) EXPECT_FALSE(box(b.name)->isChecked() || box(b.name)->isEnabled()) << b.name;
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), Master(0x16)) << "drawn as before";
  nesView()->trigger();
  EXPECT_FALSE(box("chkEnBkgRend")->isChecked());
  EXPECT_TRUE(box("chkEnSprRend")->isChecked() == ((mask & 0x10) != 0));
}

TEST_F(NesWindowTest, GreyscaleIsBitZeroInBothViews) {
  box("chkGreyscale")->click();
  EXPECT_EQ(TestDocument().nesView().ppumask, 0x1F);
  // Greyscale keeps only the brightness bits of a colour index: $16 & $30 is $10 here, and with
  // the view on the backdrop gives $0F & $30, which is $00.
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), Master(0x10));
  nesView()->trigger();
  EXPECT_TRUE(box("chkGreyscale")->isChecked());
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), Master(0x00));
  box("chkGreyscale")->click();
  EXPECT_EQ(TestDocument().nesView().ppumask, 0x1E);
}

TEST_F(NesWindowTest, AProjectKeepsItsOwnChoice) {
  const std::string nam = folder.write("r.nam", std::vector<std::uint8_t>(1024, 0));
  // The 8192 hex digits are 4096 pattern bytes and the 64 digits are 32 palette bytes. One
  // 1024-byte file serves both parts of the screen: 960 names, then the attributes from offset
  // 960. The mask 22 is 0x16, the start value without background rendering (0x08).
  const std::string text = "{\"tilequill\": 1, \"map\": {\"width\": 1, \"height\": 1},"
                           " \"patterns\": {\"background\": {\"bytes\": \"" + std::string(8192, '0') + "\"}},"
                           " \"palette\": {\"bytes\": \"" + std::string(64, '0') + "\"}, \"nesView\": true, \"ppumask\": 22,"
                           " \"screens\": [{\"names\": {\"file\": \"r.nam\"}, \"attributes\": {\"file\": \"r.nam\", \"offset\": 960}}]}";
  const std::string project = folder.write("p.tilequill", std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_TRUE(TestDocument().OpenProject(project).ok);
  EXPECT_TRUE(nesView()->isChecked());
  EXPECT_FALSE(box("chkEnBkgRend")->isChecked());
  EXPECT_TRUE(box("chkEnSprRend")->isChecked());
  // Opening the project sets the action and the boxes from its values, and that must not count as
  // an edit; only the user's own switch below does.
  EXPECT_FALSE(TestDocument().isProjectModified());
  nesView()->trigger();
  EXPECT_TRUE(TestDocument().isProjectModified()) << "the project holds the choice";
}

// Runs act on the check's window once it is up, then closes it.
void WhileCheckIsUp(std::function<void(QDialog*, QListWidget*)> act) {
  // Call this before triggering the check: the trigger does not return until the window closes, so
  // the timer has to be waiting already and fires from the window's own event loop. The function
  // is copied into the timer because this call has returned by then.
  QTimer::singleShot(0, [act] {
    QDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "frmNesCheck" && w->isVisible()) dialog = qobject_cast<QDialog*>(w);
    }
    if (!dialog) {
      ADD_FAILURE() << "no check window";
      return;
    }
    act(dialog, dialog->findChild<QListWidget*>(QStringLiteral("lstNesProblems")));
    // The action under test waits for the window to close, so it is closed here unless act has
    // done so already.
    if (dialog->isVisible()) dialog->reject();
  });
}

TEST_F(NesWindowTest, TheCheckListsEveryProblemAndOpensThePaletteEditor) {
  QStringList lines;
  WhileCheckIsUp([&](QDialog*, QListWidget* list) {
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  });
  action(QStringLiteral("menuEditCheckNes"))->trigger();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], "palette entry 4 ($16) differs from entry 0 ($0F): the NES shows entry 0 there");

  bool editorShown = false;
  WhileCheckIsUp([&](QDialog*, QListWidget* list) {
    // The closer is queued before the double-click, because the signal may not return until the
    // palette editor it opens has been closed.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmPalEdit" && w->isVisible()) {
          editorShown = true;
          w->close();
        }
      }
    });
    emit list->itemDoubleClicked(list->item(0));
  });
  action(QStringLiteral("menuEditCheckNes"))->trigger();
  EXPECT_TRUE(editorShown);
}

TEST_F(NesWindowTest, NoProblemsSaysSo) {
  SetPaletteBytes([](int i) { return static_cast<std::uint8_t>(i % 4 == 0 ? 0x0F : 0x20 + i % 4); });
  // It starts at -1 so that a check window that never came up cannot pass for an empty list.
  int count = -1;
  WhileCheckIsUp([&](QDialog*, QListWidget* list) { count = list->count(); });
  action(QStringLiteral("menuEditCheckNes"))->trigger();
  EXPECT_EQ(count, 0);
}

TEST_F(NesWindowTest, ExportPngIsTheScreenAsTheNesShowsIt) {
  nesView()->trigger();
  box("chkDisBkgClip")->click();  // the background hidden in the leftmost 8 pixels
  dialogs.saveAnswers.push_back(QString::fromStdString(folder.file("nes.png")));
  action(QStringLiteral("menuFileExportScreen"))->trigger();
  const QImage png(QString::fromStdString(folder.file("nes.png")));
  ASSERT_FALSE(png.isNull());
  // The points lie on both sides of the clip edge: columns 0 and 7 are in the hidden strip, and
  // column 8 is the first one outside it. The PNG is compared with the canvas, so both must clip
  // alike.
  for (const QPoint p : {QPoint(0, 0), QPoint(7, 100), QPoint(8, 0), QPoint(200, 200)}) {
    const Colour c = canvas("picNameTable").GetPixel(p.x(), p.y());
    EXPECT_EQ(png.pixel(p), qRgb(RedOf(c), GreenOf(c), BlueOf(c))) << p.x() << ", " << p.y();
  }
  EXPECT_EQ(canvas("picNameTable").GetPixel(7, 100), Master(0x0F));
}

TEST_F(NesWindowTest, ExportRomWritesTheCurrentScreen) {
  QAction* item = action(QStringLiteral("menuFileExportRom"));
  EXPECT_EQ(item->text(), QString::fromUtf8("Export NES ROM\u2026"));
  dialogs.saveAnswers.push_back(QString::fromStdString(folder.file("game.nes")));
  item->trigger();
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_TRUE(dialogs.saves[0].initDir.endsWith("/test.nes")) << dialogs.saves[0].initDir.toStdString();
  EXPECT_TRUE(dialogs.saves[0].filter.contains("*.nes"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "File saved!");
  const std::vector<std::uint8_t> rom = ReadFileBytes(folder.file("game.nes"));
  EXPECT_EQ(rom, BuildNesRom(TestDocument().scene(), 0, Mirroring::Vertical));

  // No answer is queued this time, which the scripted dialog takes as a cancel. The next try names
  // a folder that does not exist, so the write itself fails and gives the other message.
  item->trigger();  // cancelled
  EXPECT_EQ(dialogs.messages.back().text, "No file saved!");
  dialogs.saveAnswers.push_back(QString::fromStdString(folder.file("missing/game.nes")));
  item->trigger();
  EXPECT_EQ(dialogs.messages.back().text, "An Error Occurred!");
}

}  // namespace
