// Following bound files on disk: another program's change reloads a clean
// table at once, asks about a changed one, comes once per burst, and the
// document's own saves and deleted files change nothing.
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "main_window/file_watcher.h"
#include "document/screen_document.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace {

// Writes the file in place, as an editor that truncates and rewrites does.
void Rewrite(const std::string& path, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(960, 0);
  bytes[0] = first;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes a new file beside it and renames it over, as build tools do.
void Replace(const std::string& path, std::uint8_t first) {
  Rewrite(path + ".new", first);
  std::filesystem::rename(path + ".new", path);
}

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.write("screen.nat", std::vector<std::uint8_t>(960, 0));
    ASSERT_TRUE(doc.Load(TableKind::NameTable, path, QStringLiteral("screen.nat")));
    steps = doc.history().count();
  }
  // Long enough for the events and the settling time, with room to spare.
  static void Settle() { QTest::qWait(FileWatcher::kSettleMs * 3); }
  int newSteps() { return doc.history().count() - steps; }

  TempDir dir;
  ScriptedDialogs dialogs;
  ScreenDocument doc;
  FileWatcher watcher{doc};
  std::string path;
  int steps = 0;
};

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

TEST_F(FileWatcherTest, TwoWritesWithin50MsAreOneReload) {
  Rewrite(path, 0x01);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Rewrite(path, 0x02);
  Settle();
  EXPECT_EQ(doc.names().getByte(0), 0x02);
  EXPECT_EQ(newSteps(), 1);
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

}  // namespace
