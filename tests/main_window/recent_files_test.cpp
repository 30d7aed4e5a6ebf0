// File > Open Recent: the ten files opened last through the File menu, a
// drop or the command line, newest first, kept between runs; choosing one
// opens it by its extension, a vanished one says why and goes.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <filesystem>

#include "main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

// The title is filled in as kTitle, so comparing with a recorded message checks text, style and
// title in one go. The informative text is not set here and is checked on its own.
RecordedMessage Message(const char* text, int style) { return {QString::fromUtf8(text), style, kTitle}; }

class RecentFilesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // What other tests opened is no part of this one's list.
    QSettings().remove(QStringLiteral("recentFiles"));
    // The key has to be gone by now, because a window reads the stored list when it is built, as
    // the second frmMain in the tests below shows.
    MainWindowTest::SetUp();
  }
  // The base class goes first, so that whatever a closing window might still store is removed with
  // the rest.
  void TearDown() override {
    MainWindowTest::TearDown();
    QSettings().remove(QStringLiteral("recentFiles"));
  }

  // The entries shown, as paths relative to the test folder, newest first.
  std::vector<std::string> entries(const frmMain& w) const {
    std::vector<std::string> shown;
    // The order of the actions in the menu is the order of the list, so nothing is sorted here.
    for (const QAction* a : w.findChild<QMenu*>(QStringLiteral("menuFileRecent"))->actions()) {
      // An entry without a file stays in the menu as a hidden action, so visibility decides
      // whether it counts.
      if (a->isSeparator() || !a->isVisible() || a->objectName() == QLatin1String("menuFileRecentClear")) {
        continue;
      }
      // The path comes from the action's data, since its text also carries a number and a mnemonic
      // mark.
      shown.push_back(fs::path(a->data().toString().toStdString()).lexically_relative(folder.path()).string());
    }
    return shown;
  }
  std::vector<std::string> entries() const { return entries(*window); }
  // i counts from 0, the newest, while the text shown counts from 1.
  QAction* entry(int i) const { return action(QStringLiteral("menuFileRecent(%1)").arg(i)); }

  // Gives a zero-filled file whose first byte can serve as a marker. The size check matters
  // because an empty vector has no bytes[0] to write to.
  std::string file(const std::string& name, std::size_t size, std::uint8_t first = 0) const {
    std::vector<std::uint8_t> bytes(size, 0);
    if (size > 0) bytes[0] = first;
    return folder.write(name, bytes);
  }
  void load(const char* item, const std::string& path) {
    // The answer must be queued before the trigger, which runs the handler and its open dialog
    // before it returns.
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    action(QLatin1String(item))->trigger();
  }
  void drop(const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // The enter event has to come first, since Qt passes a drop on to the widget that accepted the
    // enter. Neither event owns data, which therefore has to outlive both calls.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
  }
  std::string picture(const char* name) const {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    const std::string path = folder.file(name);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }
};

TEST_F(RecentFilesTest, TheSubmenuComesAfterTheTablesAndStartsEmpty) {
  QStringList fileItems;
  for (const QAction* a : find<QMenu>("menuFile")->actions()) {
    if (a->isSeparator()) {
      fileItems << QStringLiteral("-");
    } else {
      fileItems << a->text();
    }
  }
  // indexOf gives -1 for a text that is missing, and -1 would pass the "before Import Image" check
  // below, so presence is settled first.
  ASSERT_GE(fileItems.indexOf("Open Recent"), 0);
  EXPECT_EQ(fileItems.indexOf("Open Recent"), fileItems.indexOf("Sprite Pattern Table") + 1)
      << "after Screen, Project and Sprite Pattern Table";
  EXPECT_LT(fileItems.indexOf("Open Recent"), fileItems.indexOf("Import Image\u2026"));
  EXPECT_TRUE(entries().empty());
  QStringList items;
  for (const QAction* a : find<QMenu>("menuFileRecent")->actions()) {
    if (a->isVisible()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  }
  // With no files listed, the separator and Clear Menu are what is left to see, and there is
  // nothing to clear.
  EXPECT_EQ(items, QStringList({"-", "Clear Menu"}));
  EXPECT_FALSE(action("menuFileRecentClear")->isEnabled());
}

// Every way of opening a file counts, newest first; opening one again
// moves it to the top. The list outlives the window.
TEST_F(RecentFilesTest, FilesOpenedAnyWayComeFirstAndARepeatMovesToTheTop) {
  load("menuFileNameTableLoad", file("a.nat", 960));
  load("menuFilePatternTableLoad", file("b.chr", 4096));
  load("menuFileScreenLoad", file("c.nam", 1024));
  load("menuFileImport", picture("d.png"));
  load("menuFileMasterPaletteLoad", file("e.pal", 192));
  drop(file("f.att", 64));
  ASSERT_TRUE(window->OpenFiles({QString::fromStdString(file("g.pal", 32))}).isEmpty());  // the command line
  // Opened from a to g, so listed from g to a.
  EXPECT_EQ(entries(), (std::vector<std::string>{"g.pal", "f.att", "e.pal", "d.png", "c.nam", "b.chr", "a.nat"}));
  // The label is the position, a space and the full path. The & makes the digit the key that picks
  // the entry.
  EXPECT_EQ(entry(0)->text(), QStringLiteral("&1 ") + QString::fromStdString(folder.file("g.pal")));
  EXPECT_TRUE(action("menuFileRecentClear")->isEnabled());

  // b.chr is at index 5 of seven. It moves to index 0 and leaves no second copy behind.
  load("menuFilePatternTableLoad", folder.file("b.chr"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"b.chr", "g.pal", "f.att", "e.pal", "d.png", "c.nam", "a.nat"}));

  // The first window is still open here, so the list must already be stored and not wait for a
  // close.
  frmMain next(TestDocument());
  EXPECT_EQ(entries(next), entries());
}

TEST_F(RecentFilesTest, OnlyTheTenLastAreKept) {
  QStringList paths;
  for (int i = 0; i < 12; ++i) paths << QString::fromStdString(file("t" + std::to_string(i) + ".nat", 960));
  ASSERT_TRUE(window->OpenFiles(paths).isEmpty());
  std::vector<std::string> expected;
  // Of t0 to t11 the last ten are t11 down to t2; t0 and t1 drop out.
  for (int i = 11; i >= 2; --i) expected.push_back("t" + std::to_string(i) + ".nat");
  EXPECT_EQ(entries(), expected);
  // The tenth entry has 0 as its key, since 1 belongs to the first.
  EXPECT_EQ(entry(9)->text(), QStringLiteral("1&0 ") + QString::fromStdString(folder.file("t2.nat")));
  // The stored list is cut too, not just the menu.
  EXPECT_EQ(QSettings().value(QStringLiteral("recentFiles")).toStringList().size(), 10);
}

// A file that failed to open, or that the extension rule could not open
// again, is not listed.
TEST_F(RecentFilesTest, FailedLoadsAndUnknownExtensionsAreNotListed) {
  // missing.nat was never written, so this load fails.
  load("menuFileNameTableLoad", folder.file("missing.nat"));
  load("menuFileNameTableLoad", file("level.bin", 960));
  EXPECT_EQ(label(0)->text(), "level.bin") << "loaded, but not by its extension";
  EXPECT_FALSE(window->OpenFiles({QString::fromStdString(file("notes.txt", 3))}).isEmpty());
  drop(folder.file("gone.chr"));
  EXPECT_TRUE(entries().empty());
}

// Choosing an entry opens the file by its extension, as a drop would, and
// brings it to the top.
TEST_F(RecentFilesTest, ChoosingAnEntryOpensItByItsExtension) {
  ASSERT_TRUE(window->OpenFiles({QString::fromStdString(file("tiles.chr", 4096, 0x80)),
                                 QString::fromStdString(file("title.nam", 1024, 0x21))})
                  .isEmpty());
  // With the tables reset, the marker bytes 0x80 and 0x21 seen below must come from the entries
  // chosen, not from the OpenFiles call above.
  ResetSharedTables();
  window->UpdateEditor();
  dialogs.messages.clear();
  ASSERT_EQ(entries(), (std::vector<std::string>{"title.nam", "tiles.chr"}));

  entry(1)->trigger();
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("File loaded successfully!", 0)});
  EXPECT_EQ(PatTable().chrBytes()[0], 0x80);
  EXPECT_EQ(label(1)->text(), "tiles.chr");
  EXPECT_EQ(entries(), (std::vector<std::string>{"tiles.chr", "title.nam"}));

  // The first choice swapped the two entries, so index 1 is now title.nam.
  entry(1)->trigger();
  EXPECT_EQ(NameTable().getByte(0), 0x21);
  EXPECT_EQ(TestDocument().screenFile(), folder.file("title.nam"));
}

// A file that is gone says why in the usual box, and its entry goes; the
// others stay.
TEST_F(RecentFilesTest, AVanishedFileSaysWhyAndLeavesTheMenu) {
  ASSERT_TRUE(window->OpenFiles({QString::fromStdString(file("a.nat", 960)),
                                 QString::fromStdString(file("b.att", 64))})
                  .isEmpty());
  fs::remove(folder.file("a.nat"));
  dialogs.messages.clear();
  const int steps = TestDocument().history().count();

  // b.att was opened last, so a.nat is at index 1.
  entry(1)->trigger();
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("An Error Occurred!", 48)});
  EXPECT_EQ(dialogs.messages[0].informative, "a.nat: no such file");
  EXPECT_EQ(entries(), std::vector<std::string>{"b.att"});
  EXPECT_EQ(TestDocument().history().count(), steps);
  // The action can still be found by name; it is hidden, not deleted.
  EXPECT_FALSE(entry(1)->isVisible());
}

TEST_F(RecentFilesTest, ClearMenuEmptiesTheList) {
  ASSERT_TRUE(window->OpenFiles({QString::fromStdString(file("a.nat", 960))}).isEmpty());
  action("menuFileRecentClear")->trigger();
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(action("menuFileRecentClear")->isEnabled());
  EXPECT_TRUE(QSettings().value(QStringLiteral("recentFiles")).toStringList().isEmpty());
  // A new window starts from the stored list, so this shows that clearing reached the settings.
  frmMain next(TestDocument());
  EXPECT_TRUE(entries(next).empty());
}

}  // namespace
