// A palette is saved at the size its file had: a 16-byte .pal stays 16
// bytes, unless entries it doesn't hold were edited and the user lets it grow.
#include "main_window_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Counting(std::size_t size) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(0x01 + i);
  return b;
}

class PaletteFileSizeTest : public MainWindowTest {
 protected:
  // colors.pal of `size` bytes, loaded.
  std::string LoadPalette(std::size_t size) {
    const std::string path = folder.write("colors.pal", Counting(size));
    EXPECT_TRUE(TestDocument().Load(TableKind::Palette, path, QStringLiteral("colors.pal")).ok);
    return path;
  }
};

}  // namespace

// Each way a save starts: the Palette's own Save and Save All, with the
// answer to the question where one is asked.
TEST_F(PaletteFileSizeTest, SavedAtTheSizeItWasLoadedWith) {
  const QString question = QStringLiteral("colors.pal holds 16 bytes; save all 32?");
  const QStringList buttons = {QStringLiteral("Yes"), QStringLiteral("Keep 16"), QStringLiteral("Cancel")};
  const struct {
    const char* name;
    std::size_t loaded;
    int entry;            // the entry edited
    const char* command;  // the menu item that saves
    int answer;           // -2: no question is asked
    std::size_t written;  // 0: the file is left as it was
    bool modifiedAfter;
  } cases[] = {
      {"16 bytes, entry 3, Save", 16, 3, "menuFilePaletteSave", -2, 16, false},
      {"16 bytes, entry 3, Save All", 16, 3, "menuFileSaveAll", -2, 16, false},
      {"16 bytes, entry 20, Yes", 16, 20, "menuFilePaletteSave", 0, 32, false},
      {"16 bytes, entry 20, Keep 16", 16, 20, "menuFilePaletteSave", 1, 16, false},
      {"16 bytes, entry 20, Cancel", 16, 20, "menuFilePaletteSave", 2, 0, true},
      {"16 bytes, entry 20, closed", 16, 20, "menuFilePaletteSave", -1, 0, true},
      {"16 bytes, entry 20, Save All, Keep 16", 16, 20, "menuFileSaveAll", 1, 16, false},
      {"16 bytes, entry 20, Save All, Cancel", 16, 20, "menuFileSaveAll", 2, 0, true},
      {"32 bytes, entry 20, Save", 32, 20, "menuFilePaletteSave", -2, 32, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = LoadPalette(c.loaded);
    TestDocument().SetPaletteEntry(c.entry, 0x30);
    dialogs.questions.clear();
    if (c.answer != -2) dialogs.questionAnswers.push_back(c.answer);
    action(QLatin1String(c.command))->trigger();
    if (c.answer == -2) {
      EXPECT_TRUE(dialogs.questions.empty());
    } else {
      ASSERT_EQ(dialogs.questions.size(), 1u);
      EXPECT_EQ(dialogs.questions[0].text, question);
      EXPECT_EQ(dialogs.questions[0].buttons, buttons);
    }
    Bytes expected = Counting(c.loaded);
    if (c.written) {
      expected.resize(c.written, 0);
      if (static_cast<std::size_t>(c.entry) < c.written) expected[static_cast<std::size_t>(c.entry)] = 0x30;
    }
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(TestDocument().isModified(TableKind::Palette), c.modifiedAfter);
    dialogs.questionAnswers.clear();
  }
}

// Once grown, the file is a whole palette and saves as one without asking;
// kept at 16, an entry past it edited again asks again.
TEST_F(PaletteFileSizeTest, TheAnswerHoldsForTheFileAsItIsNow) {
  const std::string path = LoadPalette(16);
  TestDocument().SetPaletteEntry(20, 0x30);
  dialogs.questionAnswers.push_back(1);
  action("menuFilePaletteSave")->trigger();
  EXPECT_EQ(ReadFileBytes(path).size(), 16u);
  TestDocument().SetPaletteEntry(21, 0x31);
  dialogs.questionAnswers.push_back(0);
  action("menuFilePaletteSave")->trigger();
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(ReadFileBytes(path).size(), 32u);
  TestDocument().SetPaletteEntry(22, 0x32);
  action("menuFilePaletteSave")->trigger();
  EXPECT_EQ(dialogs.questions.size(), 2u) << "a whole file asks nothing";
  EXPECT_EQ(ReadFileBytes(path)[22], 0x32);
}
