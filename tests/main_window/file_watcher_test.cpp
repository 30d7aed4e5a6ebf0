// Following bound files on disk: another program's change reloads a clean
// table at once, asks about a changed one, comes once per burst, keeps one
// box per file, and the document's own saves and deleted files change
// nothing. The checks are made by hand (CheckNow); one test follows a change
// through the file system's events and the settling timer.
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "main_window/file_watcher.h"
#include "document/screen_document.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace {

// Writes the file in place, as an editor that truncates and rewrites does.
// Writes in quick succession differ in size too: a file system's clock may
// give them the same time.
void Rewrite(const std::string& path, std::uint8_t first, std::size_t size = 960) {
  std::vector<std::uint8_t> bytes(size, 0);
  bytes[0] = first;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes a new file beside it and renames it over, as build tools do.
void Replace(const std::string& path, std::uint8_t first) {
  Rewrite(path + ".new", first);
  std::filesystem::rename(path + ".new", path);
}

// A FIFO renamed over the file: a name that can't be read as a table.
void ReplaceByFifo(const std::string& path) {
  const std::string fifo = path + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::rename(fifo, path);
}

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.write("screen.nat", std::vector<std::uint8_t>(960, 0));
    ASSERT_TRUE(doc.Load(TableKind::NameTable, path, QStringLiteral("screen.nat")));
    steps = doc.history().count();
  }
  // What the settling timer does once a burst of events is over.
  void Settle() { watcher.CheckNow(); }
  int newSteps() { return doc.history().count() - steps; }

  TempDir dir;
  ScriptedDialogs dialogs;
  ScreenDocument doc;
  FileWatcher watcher{doc};
  std::string path;
  int steps = 0;
};

// A file bound on a screen other than the one shown is followed as well.
TEST_F(FileWatcherTest, FilesOfEveryScreenAreFollowed) {
  doc.ResizeMap(2, 1);
  doc.setCurrentScreen(1);
  const std::string other = dir.write("other.nat", std::vector<std::uint8_t>(960, 0));
  ASSERT_TRUE(doc.Load(TableKind::NameTable, other, QStringLiteral("other.nat")));
  doc.setCurrentScreen(0);
  Settle();
  Rewrite(other, 0x37);
  Settle();
  EXPECT_EQ(doc.scene().screens[1].names.getByte(0), 0x37);
  EXPECT_EQ(doc.names().getByte(0), 0) << "screen 0 keeps its own file's bytes";
  EXPECT_EQ(doc.history().undoText(), "Reload from Disk");
  EXPECT_FALSE(doc.isModified());
}

TEST_F(FileWatcherTest, AFileRewrittenInPlaceReloadsACleanTable) {
  Rewrite(path, 0x42);
  Settle();
  EXPECT_EQ(doc.names().getByte(0), 0x42);
  EXPECT_EQ(newSteps(), 1);
  EXPECT_EQ(doc.history().undoText(), "Reload from Disk");
  EXPECT_FALSE(doc.isModified());
  EXPECT_TRUE(dialogs.questions.empty());
  doc.Undo();
  EXPECT_EQ(doc.names().getByte(0), 0);
}

TEST_F(FileWatcherTest, AFileReplacedByARenameIsStillFollowed) {
  Replace(path, 0x10);
  Settle();
  EXPECT_EQ(doc.names().getByte(0), 0x10);
  Replace(path, 0x11);
  Settle();
  EXPECT_EQ(doc.names().getByte(0), 0x11);
  EXPECT_EQ(newSteps(), 2);
}

TEST_F(FileWatcherTest, TwoWritesBetweenTwoLooksAreOneReload) {
  Rewrite(path, 0x01);
  Rewrite(path, 0x02);
  Settle();
  Settle();
  EXPECT_EQ(doc.names().getByte(0), 0x02);
  EXPECT_EQ(newSteps(), 1);
}

// The file system's events start the settling timer, and the timer looks:
// nobody calls CheckNow here. A burst of writes is one reload.
TEST_F(FileWatcherTest, EventsReachTheDocumentThroughTheSettlingTimer) {
  Rewrite(path, 0x01);
  Rewrite(path, 0x02);
  EXPECT_TRUE(QTest::qWaitFor([&] { return doc.names().getByte(0) == 0x02; }, 10000));
  EXPECT_EQ(newSteps(), 1);
  EXPECT_EQ(doc.history().undoText(), "Reload from Disk");
}

TEST_F(FileWatcherTest, OwnSavesAreNoChange) {
  doc.PlaceTile(0, 0, 0x33);
  ASSERT_TRUE(doc.Save(TableKind::NameTable));
  Settle();
  EXPECT_EQ(newSteps(), 1) << "only the placed tile";
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_FALSE(doc.isModified());
}

TEST_F(FileWatcherTest, ADeletedFileIsLeftAloneAndSaveWritesItAgain) {
  doc.PlaceTile(1, 0, 0x44);
  std::filesystem::remove(path);
  Settle();
  EXPECT_EQ(doc.names().getByte(1), 0x44);
  EXPECT_TRUE(doc.isModified());
  EXPECT_EQ(newSteps(), 1);
  EXPECT_TRUE(dialogs.questions.empty());
  ASSERT_TRUE(doc.Save(TableKind::NameTable));
  Settle();
  EXPECT_EQ(ReadFileBytes(path)[1], 0x44);
  EXPECT_EQ(newSteps(), 1);
}

struct AskCase {
  const char* name;
  int answer;  // 0 Reload, 1 Keep mine
  std::uint8_t cellAfter;
};

class UnsavedChangeTest : public FileWatcherTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(UnsavedChangeTest, AsksBeforeThrowingEditsAway) {
  doc.PlaceTile(0, 0, 0x55);
  dialogs.questionAnswers.push_back(GetParam().answer);
  Rewrite(path, 0x66);
  Settle();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].text, "screen.nat changed on disk. Reload it and lose your changes?");
  EXPECT_EQ(dialogs.questions[0].buttons, QStringList({"Reload", "Keep mine"}));
  EXPECT_EQ(doc.names().getByte(0), GetParam().cellAfter);
  EXPECT_EQ(doc.isModified(), GetParam().answer != 0);
}

const AskCase kAskCases[] = {{"Reload", 0, 0x66}, {"KeepMine", 1, 0x55}};
INSTANTIATE_TEST_SUITE_P(Answers, UnsavedChangeTest, ::testing::ValuesIn(kAskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A project's file missing at open is a zero fill, unsaved; the file put
// back replaces the fill without a question, and Save All then has nothing
// of zeros to write over it. Only a table the user drew on is asked about.
TEST_F(FileWatcherTest, AMissingFileThatComesBackLoadsUnlessTheUserEditedItsTable) {
  const struct {
    const char* name;
    bool edit;
    std::size_t questions;
    std::uint8_t cellAfter;  // of cell 1, which the edit places
    bool modifiedAfter;
  } cases[] = {
      {"OnlyTheZeroFill", false, 0, 0x21, false},
      {"EditedAndKept", true, 1, 0x44, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenDocument maker;
    ASSERT_TRUE(maker.Load(TableKind::NameTable, dir.write("lvl-1.nat", std::vector<std::uint8_t>(960, 0x21)),
                           QStringLiteral("lvl-1.nat")));
    const std::string project = dir.file("lvl.tilequill");
    ASSERT_TRUE(maker.SaveProjectAs(project));
    const std::vector<std::uint8_t> kept = ReadFileBytes(dir.file("lvl-1.nat"));
    std::filesystem::remove(dir.file("lvl-1.nat"));
    dialogs.questions.clear();
    ASSERT_TRUE(doc.OpenProject(project));
    Settle();
    EXPECT_EQ(doc.names().getByte(1), 0);
    if (c.edit) doc.PlaceTile(1, 0, 0x44);
    dialogs.questionAnswers.push_back(1);  // Keep mine, should it ask
    dir.write("lvl-1.nat", kept);
    Settle();
    EXPECT_EQ(dialogs.questions.size(), c.questions);
    if (!dialogs.questions.empty()) {
      EXPECT_EQ(dialogs.questions[0].text, "lvl-1.nat changed on disk. Reload it and lose your changes?");
    }
    dialogs.questionAnswers.clear();
    EXPECT_EQ(doc.names().getByte(1), c.cellAfter);
    EXPECT_EQ(doc.isModified(), c.modifiedAfter);
    if (!c.edit) {
      ASSERT_TRUE(doc.SaveProject().ok());
      EXPECT_EQ(ReadFileBytes(dir.file("lvl-1.nat")), kept);
    }
  }
}

TEST_F(FileWatcherTest, BothTablesOfAScreenFileReloadTogether) {
  std::vector<std::uint8_t> bytes(1024, 0);
  const std::string screen = dir.write("both.nam", bytes);
  ASSERT_TRUE(doc.LoadScreen(screen, QStringLiteral("both.nam")));
  const int before = doc.history().count();
  bytes[0] = 7;
  bytes[960] = 0xE4;
  std::ofstream(screen, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), 1024);
  Settle();
  EXPECT_EQ(doc.names().getByte(0), 7);
  EXPECT_EQ(doc.attributes().getAttByte(0), 0xE4);
  EXPECT_EQ(doc.history().count(), before + 1);
}

// --- One box per file ------------------------------------------------------

// A file replaced by a FIFO again and again while its error box is up gets
// no box on top of that box: each box, once closed, is followed by one look
// at the file, which takes every change made while it was up.
TEST_F(FileWatcherTest, ChangesWhileAnErrorBoxIsUpAreTakenOnceItCloses) {
  int depth = 0;
  int deepest = 0;
  int boxes = 0;
  dialogs.onMessage = [&](const RecordedMessage&) {
    ++depth;
    deepest = std::max(deepest, depth);
    ++boxes;
    if (boxes <= 3) {
      // Four replacements per box, each looked at as the timer would while
      // the box's own event loop runs.
      for (int i = 0; i < 4; ++i) {
        ReplaceByFifo(path);
        watcher.CheckNow();
      }
    } else if (boxes == 4) {
      Replace(path, 0x42);  // a good file again
      watcher.CheckNow();
    }
    --depth;
  };
  ReplaceByFifo(path);
  Settle();

  EXPECT_EQ(deepest, 1);
  ASSERT_EQ(boxes, 4) << "the first box and one after each box that saw changes";
  for (const RecordedMessage& m : dialogs.messages) {
    EXPECT_EQ(m.text, "An Error Occurred!");
    EXPECT_EQ(m.style, 48);
    EXPECT_EQ(m.informative, "screen.nat: not a regular file");
  }
  EXPECT_EQ(doc.names().getByte(0), 0x42) << "the good file, once the last box closed";
  EXPECT_EQ(newSteps(), 1);
  Settle();
  EXPECT_EQ(boxes, 4);
}

// The same for the question about unsaved changes: a change while it is up
// asks again once it is answered "Keep mine"; "Reload" reads the file as it
// is by then and asks nothing more.
TEST_F(FileWatcherTest, ChangesWhileTheQuestionIsUpAreAskedAboutOnceItCloses) {
  doc.PlaceTile(0, 0, 0x55);
  int depth = 0;
  int deepest = 0;
  dialogs.onQuestion = [&](const RecordedQuestion&) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (dialogs.questions.size() == 1) {
      Rewrite(path, 0x77, 958);
      watcher.CheckNow();
    } else if (dialogs.questions.size() == 2) {
      Rewrite(path, 0x78, 957);
      watcher.CheckNow();
    }
    --depth;
  };
  dialogs.questionAnswers = {1, 0};  // Keep mine, then Reload
  Rewrite(path, 0x66, 959);
  Settle();

  EXPECT_EQ(deepest, 1);
  ASSERT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(doc.names().getByte(0), 0x78);
  EXPECT_FALSE(doc.isModified());
  EXPECT_EQ(newSteps(), 2) << "the placed tile and one reload";
  Settle();
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_TRUE(dialogs.messages.empty());
}

// Another file's change while one file's box is up is its own: it is taken
// at once, in a box of its own.
TEST_F(FileWatcherTest, AnotherFilesChangeWhileABoxIsUpIsTakenAtOnce) {
  const std::string other = dir.write("tiles.chr", std::vector<std::uint8_t>(4096, 0));
  ASSERT_TRUE(doc.Load(TableKind::PatternTable, other, QStringLiteral("tiles.chr")));
  const int before = doc.history().count();
  std::vector<std::string> reasons;
  dialogs.onMessage = [&](const RecordedMessage& m) {
    reasons.push_back(m.informative.toStdString());
    if (reasons.size() == 1) {
      std::vector<std::uint8_t> chr(4000, 0);
      chr[0] = 0xFF;
      dir.write("tiles.chr", chr);
      watcher.CheckNow();
      EXPECT_EQ(doc.patterns().chrBytes()[0], 0xFF) << "reloaded while the other box is up";
    }
  };
  ReplaceByFifo(path);
  Settle();
  EXPECT_EQ(reasons, std::vector<std::string>{"screen.nat: not a regular file"});
  EXPECT_EQ(doc.history().count(), before + 1);
}

}  // namespace
