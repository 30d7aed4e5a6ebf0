// Saving what has no file yet: after Import Image, Save All asks once for a
// name and writes the screen file, the CHR file and the palette as the
// command line's import does, binding the tables to them. The import's
// report says where Save All will write.
#include <filesystem>
#include <sstream>

#include "cli/command_line.h"
#include "main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

RecordedMessage Message(const QString& text, int style) { return {text, style, kTitle}; }

const QString kPrompt = QStringLiteral("Save the tables that have no file as:");

class ImportSaveTest : public MainWindowTest {
 protected:
  // A picture that every table has something of: tiles, names, palette
  // entries, and two palette sets (the left half's colours and the right
  // half's don't fit one set), so attributes too.
  std::string picture() {
    const Colour colours[2][3] = {
        {MasterPalette()[0x16], MasterPalette()[0x2A], MasterPalette()[0x0F]},
        {MasterPalette()[0x12], MasterPalette()[0x1A], MasterPalette()[0x30]}};
    return MainWindowTest::picture("art.png", 256, 240, [&](int x, int y) {
      return colours[x < 128 ? 0 : 1][(x / 8 + y / 8 + (x * y) % 3) % 3];
    });
  }
  void load(const char* item, const std::string& path) {
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    action(QLatin1String(item))->trigger();
  }
  void saveAll() { action("menuFileSaveAll")->trigger(); }  // Ctrl+S

  // What `tilequill import PICTURE -o STEM` writes, in a folder of its own.
  std::string commandLineImport(const std::string& picturePath) {
    fs::create_directory(folder.path() / "cli");
    const std::string stem = folder.file("cli/art");
    std::string args[] = {"tilequill", "import", picturePath, "-o", stem};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(5, argv, out, err), 0) << err.str();
    return stem;
  }
  std::string path(const std::string& name) const { return folder.file(name); }
  const FileBinding& binding(TableKind kind) const { return TestDocument().binding(kind); }
};

// One question, three files byte for byte as the command line writes them,
// every table bound to its new file and nothing left unsaved.
TEST_F(ImportSaveTest, SaveAllAfterAnImportAsksOnceAndWritesTheThreeFiles) {
  const std::string art = picture();
  import(art);
  dialogs.messages.clear();
  dialogs.saveAnswers.push_back(QString::fromStdString(path("potato")));
  saveAll();

  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].prompt, kPrompt);
  EXPECT_EQ(dialogs.saves[0].initDir, folderPath() + QLatin1Char('/')) << "the working folder";
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_TRUE(dialogs.prompts.empty()) << "no Save As";
  EXPECT_EQ(dialogs.messages,
            std::vector<RecordedMessage>{Message(
                QStringLiteral("Saved: Name Table (potato.nam), Attribute Table (potato.nam), "
                               "Pattern Table (potato.chr), Palette (potato.pal)"),
                0)});

  const std::string cli = commandLineImport(art);
  for (const char* extension : {".nam", ".chr", ".pal"}) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(ReadFileBytes(path("potato") + extension), ReadFileBytes(cli + extension));
  }
  EXPECT_EQ(ReadFileBytes(path("potato.nam")).size(), 1024u);
  EXPECT_EQ(ReadFileBytes(path("potato.chr")).size(), 4096u);
  EXPECT_EQ(ReadFileBytes(path("potato.pal")).size(), 32u);

  EXPECT_EQ(binding(TableKind::NameTable), (FileBinding{path("potato.nam"), 0, "potato.nam", true}));
  EXPECT_EQ(binding(TableKind::AttributeTable),
            (FileBinding{path("potato.nam"), 960, "potato.nam", true}));
  EXPECT_EQ(binding(TableKind::PatternTable), (FileBinding{path("potato.chr"), 0, "potato.chr", false}));
  EXPECT_EQ(binding(TableKind::Palette), (FileBinding{path("potato.pal"), 0, "potato.pal", false}));
  EXPECT_EQ(label(0)->text(), "potato.nam");
  EXPECT_EQ(label(1)->text(), "potato.chr");
  EXPECT_EQ(label(2)->text(), "potato.nam");
  EXPECT_EQ(label(3)->text(), "potato.pal");
  EXPECT_FALSE(TestDocument().isModified());
  EXPECT_EQ(window->windowTitle(), kTitle);

  // The next Save All writes those files where they are, without asking.
  TestDocument().PlaceTile(3, 0, 0x07);
  saveAll();
  EXPECT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(ReadFileBytes(path("potato.nam"))[3], 0x07);
}

struct TypedNameCase {
  const char* name;
  const char* typed;   // %1: the working folder
  const char* stem;    // where the files go, %1 as above
};
void PrintTo(const TypedNameCase& c, std::ostream* os) { *os << c.name; }

class TypedNameTest : public ImportSaveTest, public ::testing::WithParamInterface<TypedNameCase> {};

// The files take their own extensions whatever was typed.
TEST_P(TypedNameTest, AnExtensionTypedIsDropped) {
  const TypedNameCase& c = GetParam();
  fs::create_directory(folder.path() / "out");
  import(picture());
  dialogs.saveAnswers.push_back(QString::fromUtf8(c.typed).arg(folderPath()));
  saveAll();
  const QString stem = QString::fromUtf8(c.stem).arg(folderPath());
  for (const char* extension : {".nam", ".chr", ".pal"}) {
    EXPECT_TRUE(QFileInfo::exists(stem + QLatin1String(extension))) << extension;
  }
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
    if (entry.is_regular_file()) made.push_back(entry.path().lexically_relative(folder.path()).string());
  }
  std::sort(made.begin(), made.end());
  const std::string base = fs::path(stem.toStdString()).lexically_relative(folder.path()).string();
  EXPECT_EQ(made, (std::vector<std::string>{"art.png", base + ".chr", base + ".nam", base + ".pal"}));
  EXPECT_FALSE(TestDocument().isModified());
}

const TypedNameCase kTypedNames[] = {
    {"Plain", "%1/potato", "%1/potato"},
    {"ScreenExtension", "%1/potato.nam", "%1/potato"},
    {"OtherExtension", "%1/potato.png", "%1/potato"},
    {"DotsInTheName", "%1/level.1.chr", "%1/level.1"},
    {"AnotherFolder", "%1/out/title.pal", "%1/out/title"},
};
INSTANTIATE_TEST_SUITE_P(Names, TypedNameTest, ::testing::ValuesIn(kTypedNames),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancel saves the tables that have files, as Save All always did, and says
// which still need one.
TEST_F(ImportSaveTest, CancelSavesOnlyTheTablesThatHaveFiles) {
  const std::string nat = folder.write("level.nat", std::vector<std::uint8_t>(960, 0));
  load("menuFileNameTableLoad", nat);
  import(picture());
  dialogs.messages.clear();
  saveAll();

  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.messages,
            std::vector<RecordedMessage>{Message(
                QStringLiteral("Saved: Name Table (level.nat)\n"
                               "No file yet (use Save As): Pattern Table, Attribute Table, Palette"),
                48)});
  const auto& names = TestDocument().names().bytes();
  EXPECT_EQ(ReadFileBytes(nat), std::vector<std::uint8_t>(names.begin(), names.end()));
  EXPECT_EQ(binding(TableKind::NameTable).path, nat);
  for (TableKind kind : {TableKind::PatternTable, TableKind::AttributeTable, TableKind::Palette}) {
    EXPECT_TRUE(binding(kind).path.empty());
    EXPECT_TRUE(TestDocument().isModified(kind));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2)
      << "art.png and level.nat only";
}

// Only changed tables without a file get new files; the name and attribute
// tables go into the screen file together when either has none.
TEST_F(ImportSaveTest, OnlyTheTablesWithoutAFileGetNewFiles) {
  const std::string chr = folder.write("tiles.chr", std::vector<std::uint8_t>(4096, 0));
  const std::string att = folder.write("level.att", std::vector<std::uint8_t>(64, 0));
  load("menuFilePatternTableLoad", chr);
  load("menuFileAttributeTableLoad", att);
  TestDocument().PlaceTile(0, 0, 0x01);  // the name table: changed, no file
  TestDocument().SetAttributeByte(0, 0x55);
  dialogs.messages.clear();
  dialogs.saveAnswers.push_back(QString::fromStdString(path("scene")));
  saveAll();

  EXPECT_EQ(dialogs.messages,
            std::vector<RecordedMessage>{Message(
                QStringLiteral("Saved: Attribute Table (level.att), Name Table (scene.nam), "
                               "Attribute Table (scene.nam)"),
                0)});
  EXPECT_TRUE(fs::exists(path("scene.nam")));
  EXPECT_FALSE(fs::exists(path("scene.chr"))) << "the pattern table has a file and is unchanged";
  EXPECT_FALSE(fs::exists(path("scene.pal"))) << "the palette is unchanged";
  EXPECT_EQ(ReadFileBytes(att)[0], 0x55) << "its own file keeps its changes too";
  const std::vector<std::uint8_t> screen = ReadFileBytes(path("scene.nam"));
  ASSERT_EQ(screen.size(), 1024u);
  EXPECT_EQ(screen[0], 0x01);
  EXPECT_EQ(screen[960], 0x55);
  EXPECT_EQ(binding(TableKind::AttributeTable).path, path("scene.nam"));
  EXPECT_EQ(binding(TableKind::PatternTable).path, chr);
  EXPECT_TRUE(binding(TableKind::Palette).path.empty());
}

// Files of those names already there: one question for all of them.
TEST_F(ImportSaveTest, ExistingFilesAreReplacedOnlyWhenTheUserSaysSo) {
  folder.write("potato.chr", {1, 2, 3});
  folder.write("potato.pal", {4, 5, 6});
  import(picture());
  for (int answer : {1, 0}) {  // Cancel, then Replace
    SCOPED_TRACE(answer);
    dialogs.questions.clear();
    dialogs.questionAnswers.push_back(answer);
    dialogs.saveAnswers.push_back(QString::fromStdString(path("potato")));
    saveAll();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, "potato.chr and potato.pal already exist. Replace them?");
    EXPECT_EQ(dialogs.questions[0].buttons, QStringList({"Replace", "Cancel"}));
    EXPECT_EQ(fs::exists(path("potato.nam")), answer == 0);
    EXPECT_EQ(ReadFileBytes(path("potato.chr")).size(), answer == 0 ? 4096u : 3u);
    EXPECT_EQ(TestDocument().isModified(), answer != 0);
  }
}

// A new file that can't be written says why; its table keeps its changes
// and stays without a file, the others are saved.
TEST_F(ImportSaveTest, ANewFileThatCantBeWrittenSaysWhy) {
  fs::create_directory(folder.path() / "potato.pal");
  import(picture());
  dialogs.messages.clear();
  dialogs.saveAnswers.push_back(QString::fromStdString(path("potato")));
  saveAll();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            Message(QStringLiteral("Saved: Name Table (potato.nam), Attribute Table (potato.nam), "
                                   "Pattern Table (potato.chr)\nNot saved: Palette (potato.pal)"),
                    48));
  EXPECT_EQ(dialogs.messages[0].informative, "potato.pal: is a folder");
  EXPECT_TRUE(TestDocument().isModified(TableKind::Palette));
  EXPECT_TRUE(binding(TableKind::Palette).path.empty());
  EXPECT_FALSE(TestDocument().isModified(TableKind::PatternTable));
}

// --- The import's report --------------------------------------------------

QString LastLine(const QString& text) { return text.split(QLatin1Char('\n')).last(); }

TEST_F(ImportSaveTest, TheReportEndsWithWhereSaveAllWrites) {
  const std::string art = picture();
  import(art);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(LastLine(dialogs.messages[0].text), "These tables have no files yet.");
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Imported "))) << "the report first";

  // Bound to the files the first Save All made: an import keeps them.
  dialogs.saveAnswers.push_back(QString::fromStdString(path("potato")));
  saveAll();
  dialogs.messages.clear();
  import(art);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(LastLine(dialogs.messages[0].text), "Save All writes potato.nam, potato.chr and potato.pal.");
  EXPECT_EQ(binding(TableKind::NameTable).path, path("potato.nam"));
  EXPECT_EQ(binding(TableKind::Palette).path, path("potato.pal"));
}

TEST_F(ImportSaveTest, TheReportNamesEachBoundFileOnce) {
  struct Step {
    const char* item;
    const char* file;
    std::size_t size;
    const char* lastLine;
  };
  const Step steps[] = {
      {"menuFileNameTableLoad", "a.nat", 960, "Save All writes a.nat; the other tables have no files yet."},
      {"menuFilePatternTableLoad", "b.chr", 8192,
       "Save All writes a.nat and b.chr; the other tables have no files yet."},
      {"menuFileAttributeTableLoad", "c.att", 64,
       "Save All writes a.nat, b.chr and c.att; the other tables have no files yet."},
      {"menuFilePaletteLoad", "d.pal", 32, "Save All writes a.nat, b.chr, c.att and d.pal."},
      {"menuFileScreenLoad", "e.nam", 1024, "Save All writes e.nam, b.chr and d.pal."},
  };
  const std::string art = picture();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.file);
    dialogs.itemAnswers.push_back(1);  // the second bank of b.chr
    load(step.item, folder.write(step.file, std::vector<std::uint8_t>(step.size, 0)));
    dialogs.messages.clear();
    import(art);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(LastLine(dialogs.messages[0].text), QLatin1String(step.lastLine));
  }
}

}  // namespace
