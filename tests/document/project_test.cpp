// The document's projects: a 3 x 2 map saved and opened again table for
// table, names that follow the project's folder, bad project files that
// change nothing, referenced files that are gone, and the unsaved state of
// the project beside that of its tables.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/screen_document.h"
#include "formats/screen_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Fills a buffer with a repeatable pattern, so a test can make the same bytes again. The i / 300
// term keeps the pattern from repeating every 256 bytes. With seed 1, byte 0 is 29, byte 4096 is
// 29 + 13 = 42 and byte 8192 is 29 + 27 = 56, so a CHR bank read from the wrong place does not
// compare equal. Two neighbouring seeds differ by 29 at every index.
Bytes Counting(std::size_t size, unsigned seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 5 + seed * 29 + i / 300);
  return b;
}

// Binary mode keeps line endings as they are on disk, so texts compare byte for byte. A file that
// can't be opened gives an empty string, which then fails the searches made in it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// opened straight away. Truncating matters where one name is written again and again: a shorter
// text must not keep the tail of a longer one.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Tables for a screen that has no file. The attributes use seed + 1, so they never equal the start
// of the names. The sizes, 960 and 64, are those of the two tables in a screen file.
ScreenBytes Inline(unsigned seed) {
  ScreenBytes s;
  const Bytes names = Counting(960, seed);
  const Bytes attributes = Counting(64, seed + 1);
  std::copy(names.begin(), names.end(), s.names.begin());
  std::copy(attributes.begin(), attributes.end(), s.attributes.begin());
  return s;
}

// Every table of a scene with its binding's file and offset.
struct Snapshot {
  int width, height;
  std::vector<Bytes> bytes;
  std::vector<std::pair<std::string, std::uint64_t>> files;
  bool operator==(const Snapshot& o) const {
    return width == o.width && height == o.height && bytes == o.bytes && files == o.files;
  }
};

// Flattens a document into two lists in step with each other: the three shared tables first, then
// names and attributes for each screen. A 3 x 2 map gives 3 + 6 * 2 = 15 entries in each.
// Comparing two snapshots therefore covers bytes, files and offsets at once, but not labels,
// history or the current screen.
Snapshot Snap(const ScreenDocument& doc) {
  Snapshot s{doc.scene().width, doc.scene().height, {}, {}};
  const auto add = [&](TableKind kind, int screen) {
    s.bytes.push_back(TableBytes(doc.scene(), kind, screen));
    const FileBinding& b = doc.scene().binding(kind, screen);
    // Paths are compared in absolute form, so two spellings of one file are equal. An empty path
    // stays empty, which keeps a table without a file distinct from one that has a file.
    s.files.emplace_back(b.path.empty() ? std::string() : AbsoluteFileName(b.path), b.offset);
  };
  // The patterns and the palette are shared by all screens, so the screen number passed for them
  // is just 0.
  add(TableKind::PatternTable, 0);
  add(TableKind::SpritePatternTable, 0);
  add(TableKind::Palette, 0);
  for (int i = 0; i < doc.scene().screenCount(); ++i) {
    add(TableKind::NameTable, i);
    add(TableKind::AttributeTable, i);
  }
  return s;
}

// A 3 x 2 map: screens 0 and 3 in .nam files, 1 and 4 in .nat/.att pairs,
// 2 and 5 kept in the project; a bank of a CHR file and a palette file.
class ProjectDocument : public ::testing::Test {
 protected:
  // The files must be on disk before Build loads them. Each gets a seed of its own, for instance
  // 10 for s0.nam, 13 for s3.nam, 21 for s1.nat and 31 for s1.att, so a table read from another
  // screen's file is noticed.
  void SetUp() override {
    for (int s = 0; s < 6; ++s) {
      const std::string n = std::to_string(s);
      if (s % 3 == 0) dir.write("s" + n + ".nam", Counting(1024, 10u + s));
      if (s % 3 == 1) {
        dir.write("s" + n + ".nat", Counting(960, 20u + s));
        dir.write("s" + n + ".att", Counting(64, 30u + s));
      }
    }
    dir.write("game.chr", Counting(3 * 4096, 1));
    dir.write("game.pal", Counting(32, 2));
    Build(doc);
  }

  // Brings a document to the state the tests start from. The map is resized first, because screens
  // 1 to 5 do not exist before that, and each screen is made current before its loads, which go to
  // the current screen. It returns void because the ASSERT macros leave the function with a plain
  // return.
  void Build(ScreenDocument& d) const {
    d.ResizeMap(3, 2);
    for (int s = 0; s < 6; ++s) {
      const std::string n = std::to_string(s);
      d.setCurrentScreen(s);
      if (s % 3 == 0) {
        ASSERT_TRUE(d.LoadScreen(dir.file("s" + n + ".nam"), "s.nam").ok);
      }
      if (s % 3 == 1) {
        ASSERT_TRUE(d.Load(TableKind::NameTable, dir.file("s" + n + ".nat"), "s.nat").ok);
        ASSERT_TRUE(d.Load(TableKind::AttributeTable, dir.file("s" + n + ".att"), "s.att").ok);
      }
      // Replacing the tables gives them bytes but no file, so these screens have to be kept inside
      // the project itself.
      if (s % 3 == 2) d.ReplaceTables(Inline(40u + s), kScreenTables, "Set Up");
    }
    // Bank 2 is the last of the three in game.chr, counted from 0. The test of bad files relies on
    // this: bank 3 is the first one past the end.
    ASSERT_TRUE(d.LoadChrBank(dir.file("game.chr"), 2, "game.chr : 2").ok);
    ASSERT_TRUE(d.Load(TableKind::Palette, dir.file("game.pal"), "game.pal").ok);
    // Leaves a screen other than 0 current, so a current screen that was not saved would show up
    // after opening.
    d.setCurrentScreen(4);
  }

  std::string project() const { return dir.file("level1.tilequill"); }

  // Declared before the document, so the folder is destroyed after it.
  TempDir dir;
  ScreenDocument doc;
};

// Opens the saved project in a second document that already has an edit and a setting of its own.
// That shows what opening replaces (tables, history, current screen) and what it leaves alone
// (greyscale).
TEST_F(ProjectDocument, SavedAndOpenedAgainTableForTable) {
  ASSERT_TRUE(doc.SaveProjectAs(project()).ok);
  EXPECT_EQ(doc.projectPath(), project());
  EXPECT_FALSE(doc.isModified()) << "the tables without a file are in the project now";

  ScreenDocument opened;
  opened.setGreyscale(true);
  opened.PlaceTile(0, 0, 1);
  // The spy starts after the two preparing calls, whose own signals would otherwise be counted
  // with the one from opening.
  QSignalSpy changes(&opened, &ScreenDocument::Changed);
  // A successful open has to empty the list, so it starts with an entry that must be gone
  // afterwards.
  std::vector<std::string> unreadable = {"untouched"};
  ASSERT_TRUE(opened.OpenProject(project(), &unreadable).ok);
  EXPECT_TRUE(unreadable.empty());
  EXPECT_TRUE(Snap(opened) == Snap(doc));
  EXPECT_EQ(opened.currentScreen(), 4);
  EXPECT_EQ(opened.projectPath(), project());
  EXPECT_FALSE(opened.isModified());
  EXPECT_FALSE(opened.history().canUndo()) << "opening starts a new history";
  EXPECT_TRUE(opened.greyscale()) << "how colours are shown is the window's, not the project's";
  // One change that names everything, as a fresh start does.
  ASSERT_EQ(changes.count(), 1);
  const auto change = changes[0][0].value<DocumentChange>();
  EXPECT_TRUE(change.project && change.mapSize && change.currentScreen && change.look);
  // The mask asks that every table is named and ignores other bits that might be set.
  EXPECT_EQ(change.tables & kAllTables, kAllTables);
  EXPECT_EQ(change.screen, 4);

  // Bindings as a load makes them: screen files and banks labelled as the File menu labels them.
  opened.setCurrentScreen(0);
  EXPECT_EQ(opened.screenFile(), dir.file("s0.nam"));
  EXPECT_EQ(opened.label(TableKind::PatternTable), "game.chr : 2");
  opened.setCurrentScreen(2);
  // Screen 2 is one of the two kept in the project. Without a file its label falls back to the
  // name of the table.
  EXPECT_TRUE(opened.binding(TableKind::NameTable).path.empty());
  EXPECT_EQ(opened.label(TableKind::NameTable), "Name Table");

  // What was read is known: an edit and its undo make the table unsaved and saved again.
  opened.PlaceTile(3, 3, 0x77);
  EXPECT_TRUE(opened.isModified(TableKind::NameTable));
  opened.Undo();
  EXPECT_FALSE(opened.isModified());
}

// Edits one table of each sort, a screen file, a table kept in the project and the palette file,
// and follows where each ends up. The new values all differ from what the seeds gave, so none of
// the edits is a no-op.
TEST_F(ProjectDocument, SaveWritesTheChangedTablesThenTheProject) {
  ASSERT_TRUE(doc.SaveProjectAs(project()).ok);
  const std::string before = ReadText(project());
  doc.setCurrentScreen(3);
  // Column 1 of row 0 is byte 1 of the names, and these begin at offset 0 of the .nam file. That
  // is why byte 1 of s3.nam is checked after the save.
  doc.PlaceTile(1, 0, 0xAB);  // in s3.nam
  doc.setCurrentScreen(5);
  doc.SetAttributeByte(2, 0x1B);  // kept in the project
  doc.SetPaletteEntry(0, 0x21);
  // Read before the save, to compare with afterwards: s1.nat belongs to a table that was not
  // edited.
  const Bytes nat1 = ReadFileBytes(dir.file("s1.nat"));
  ASSERT_TRUE(doc.isModified());
  EXPECT_FALSE(doc.isProjectModified()) << "bytes are the tables' changes, not the project's";

  const ScreenDocument::ProjectSaveResult saved = doc.SaveProject();
  EXPECT_TRUE(saved.ok());
  // The list is in the order of writing: shared tables, then screens, then the project. Screen 5's
  // attributes have no entry of their own, as they go out with the project file.
  EXPECT_EQ(saved.saved, (std::vector<std::string>{"game.pal", "s3.nam", "level1.tilequill"}));
  EXPECT_FALSE(doc.isModified());
  EXPECT_EQ(ReadFileBytes(dir.file("s3.nam"))[1], 0xAB);
  EXPECT_EQ(ReadFileBytes(dir.file("game.pal"))[0], 0x21);
  EXPECT_EQ(ReadFileBytes(dir.file("s1.nat")), nat1) << "an unchanged table is not written";
  const std::string after = ReadText(project());
  EXPECT_NE(after, before);
  // Moving to another screen does not make the project unsaved, yet a save records the screen that
  // is current at that moment.
  EXPECT_NE(after.find("\"current\": 5"), std::string::npos);

  ScreenDocument opened;
  ASSERT_TRUE(opened.OpenProject(project()).ok);
  EXPECT_TRUE(Snap(opened) == Snap(doc));
  EXPECT_EQ(opened.currentScreen(), 5);
  EXPECT_EQ(opened.attributes().getAttByte(2), 0x1B);
}

// Saving under a new name moves the document to the new project file and touches no table file. An
// edit pending in s0.nam must therefore stay pending, with the old bytes still on disk.
TEST_F(ProjectDocument, SaveAsWritesOnlyTheProjectUnderItsNewName) {
  ASSERT_TRUE(doc.SaveProjectAs(project()).ok);
  doc.setCurrentScreen(0);
  doc.PlaceTile(0, 0, 0x42);
  const Bytes nam = ReadFileBytes(dir.file("s0.nam"));
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  ASSERT_TRUE(doc.SaveProjectAs(dir.file("copy.tilequill")).ok);
  EXPECT_EQ(doc.projectPath(), dir.file("copy.tilequill"));
  EXPECT_EQ(ReadFileBytes(dir.file("s0.nam")), nam) << "the tables keep their files and are not written";
  EXPECT_TRUE(doc.isModified(TableKind::NameTable));
  ASSERT_GE(changes.count(), 1);
  EXPECT_TRUE(changes.last()[0].value<DocumentChange>().project) << "the title names the new file";
  EXPECT_NE(ReadText(dir.file("copy.tilequill")).find("\"file\": \"s0.nam\""), std::string::npos);

  // A project that can't be written leaves the project as it was.
  const raw_file::Result r = doc.SaveProjectAs(dir.file("no/such/folder.tilequill"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(doc.projectPath(), dir.file("copy.tilequill"));
}

// Places files on both sides of the project's folder. Those under game/ are written relative to
// it, game/gfx/game.chr as gfx/game.chr, and those outside it with their full path. After the
// folder is renamed both sorts must still be found.
TEST_F(ProjectDocument, NamesAreRelativeUnderTheProjectsFolderSoItCanMove) {
  fs::create_directories(dir.file("outside"));
  const std::string master = dir.write("outside/nes.pal", Counting(192, 5));
  MasterColours colours{};
  ASSERT_TRUE(ReadMasterPalette(master, colours).ok);
  doc.setMasterPalette(colours, master);
  fs::create_directories(dir.file("game/gfx"));
  fs::rename(dir.file("game.chr"), dir.file("game/gfx/game.chr"));
  fs::rename(dir.file("s0.nam"), dir.file("game/s0.nam"));
  // The renames above moved the files on disk while the document still names the old places, so
  // both are loaded again to bind them where they are now. Bank 1 is used this time instead of
  // bank 2.
  ASSERT_TRUE(doc.LoadChrBank(dir.file("game/gfx/game.chr"), 1, "game.chr : 1").ok);
  doc.setCurrentScreen(0);
  ASSERT_TRUE(doc.LoadScreen(dir.file("game/s0.nam"), "s0.nam").ok);
  ASSERT_TRUE(doc.SaveProjectAs(dir.file("game/level1.tilequill")).ok);
  const std::string text = ReadText(dir.file("game/level1.tilequill"));
  EXPECT_NE(text.find("\"file\": \"gfx/game.chr\""), std::string::npos);
  EXPECT_NE(text.find("\"file\": \"s0.nam\""), std::string::npos);
  EXPECT_NE(text.find("\"file\": \"" + dir.file("s1.nat") + "\""), std::string::npos);
  EXPECT_NE(text.find("\"file\": \"" + master + "\""), std::string::npos);

  // The project's folder moves; what lies under it comes along, the rest stays where it is.
  fs::rename(dir.file("game"), dir.file("moved"));
  ScreenDocument opened;
  std::vector<std::string> unreadable;
  ASSERT_TRUE(opened.OpenProject(dir.file("moved/level1.tilequill"), &unreadable).ok);
  EXPECT_TRUE(unreadable.empty());
  EXPECT_EQ(opened.scene().patternsFile.path, dir.file("moved/gfx/game.chr"));
  EXPECT_EQ(opened.scene().screens[0].namesFile.path, dir.file("moved/s0.nam"));
  // s1.nat lies beside the project's folder and not in it, so its full path still holds after the
  // move.
  EXPECT_EQ(opened.scene().screens[1].namesFile.path, dir.file("s1.nat"));
  EXPECT_EQ(opened.masterPaletteFile(), master);
  EXPECT_TRUE(opened.masterColours() == colours);
  EXPECT_EQ(TableBytes(opened.scene(), TableKind::PatternTable, 0), TableBytes(doc.scene(), TableKind::PatternTable, 0));
}

// Each bad project file: the message, and the document exactly as it was.
TEST_F(ProjectDocument, BadProjectFilesChangeNothing) {
  doc.setCurrentScreen(1);
  doc.PlaceTile(2, 2, 0x5A);
  const Snapshot before = Snap(doc);
  const int steps = doc.history().count();
  // Saving gives a valid text that the cases then spoil one value at a time. EXPECT is used
  // because the lambda returns a string, and ASSERT needs a function returning void.
  const std::string good = [&] {
    EXPECT_TRUE(doc.SaveProjectAs(project()).ok);
    return ReadText(project());
  }();
  const std::string projectBefore = doc.projectPath();
  // Works on a copy of the good text and changes the first match alone. For the offset case that
  // is the attribute table of screen 0, as the expected message says. A value that isn't found
  // fails the check here, so a change of format can't quietly turn a bad file into a good one.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Lines and columns in the messages count from 1 and point at the offending character: in the
  // line with "map" the brace is at column 9, after two spaces, five characters and a space. An
  // attribute table takes 64 bytes, so in a file of 1,024 bytes the last offset with room for it
  // is 960.
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"NotJson", "{\n  \"tilequill\": 1,\n  \"map\" {\n",
       "bad.tilequill: not a project file (line 3, column 9: ':' expected after a key)"},
      {"Newer", replaced("\"tilequill\": 1", "\"tilequill\": 2"),
       "bad.tilequill was written by a newer Tilequill (format 2)"},
      {"NoScreensWide", replaced("\"width\": 3", "\"width\": 0"),
       "bad.tilequill: the map's width, 0, is out of range: 1 to 16 (line 4, column 14)"},
      {"SeventeenHigh", replaced("\"height\": 2", "\"height\": 17"),
       "bad.tilequill: the map's height, 17, is out of range: 1 to 16 (line 5, column 15)"},
      {"BankPastTheEnd", replaced("\"bank\": 2", "\"bank\": 3"),
       "bad.tilequill: the background patterns are bank 3 of game.chr, past the file's end (it has banks 0\u20132)"},
      {"NoRoomForTheTable", replaced("\"offset\": 960", "\"offset\": 2000"),
       "bad.tilequill: the attribute table of screen 0 is at byte 2,000 of s0.nam, which leaves no room for it "
       "(the file has 1,024 bytes)"},
  };
  // Both spies start after the save that made the good text, so the zero counts below speak for
  // the failed opens alone.
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  QSignalSpy modified(&doc, &ScreenDocument::ModifiedChanged);
  for (const auto& c : cases) {
    WriteText(dir.file("bad.tilequill"), c.text);
    // A failed open must leave the caller's list as it is, unlike a successful one, which empties
    // it.
    std::vector<std::string> unreadable = {"untouched"};
    const raw_file::Result r = doc.OpenProject(dir.file("bad.tilequill"), &unreadable);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.kind, raw_file::ErrorKind::NotProject) << c.name;
    EXPECT_EQ(r.reason, c.message) << c.name;
    EXPECT_EQ(unreadable, std::vector<std::string>{"untouched"}) << c.name;
  }
  // A project file that isn't there is the file's own failure.
  const raw_file::Result missing = doc.OpenProject(dir.file("gone.tilequill"));
  EXPECT_EQ(missing.kind, raw_file::ErrorKind::Missing);
  EXPECT_EQ(missing.reason, "gone.tilequill: no such file");

  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(modified.count(), 0);
  EXPECT_TRUE(Snap(doc) == before);
  EXPECT_EQ(doc.history().count(), steps);
  EXPECT_EQ(doc.projectPath(), projectBefore);
  EXPECT_EQ(doc.currentScreen(), 1);
}

// A project can open although files it names are gone. The tables concerned are zero-filled and
// keep their bindings, and they count as unsaved, so a save creates the files again.
TEST_F(ProjectDocument, AMissingFileOpensZeroFilledWithAWarningAndSaveWritesIt) {
  ASSERT_TRUE(doc.SaveProjectAs(project()).ok);
  fs::remove(dir.file("s3.nam"));
  fs::remove(dir.file("game.pal"));
  ScreenDocument opened;
  std::vector<std::string> unreadable;
  ASSERT_TRUE(opened.OpenProject(project(), &unreadable).ok);
  // Reported with the shared tables first and then the screens, the same order in which a save
  // writes them.
  EXPECT_EQ(unreadable, (std::vector<std::string>{"game.pal: no such file", "s3.nam: no such file"}));
  opened.setCurrentScreen(3);
  EXPECT_EQ(opened.names().bytes(), clsNameTable{}.bytes());
  EXPECT_EQ(opened.screenFile(), dir.file("s3.nam")) << "still bound, so that a save writes it";
  EXPECT_EQ(opened.palette().bytes(), clsPalette{}.bytes());
  EXPECT_TRUE(opened.isModified(TableKind::NameTable));
  EXPECT_TRUE(opened.isModified(TableKind::Palette));
  EXPECT_FALSE(opened.isModified(TableKind::PatternTable));
  EXPECT_TRUE(opened.isModified()) << "closing asks, for the files are not there";
  // The project names the same files as before, so nothing in the project file itself has to
  // change.
  EXPECT_FALSE(opened.isProjectModified());

  opened.SetPaletteEntry(3, 0x2A);
  const ScreenDocument::ProjectSaveResult saved = opened.SaveProject();
  EXPECT_TRUE(saved.ok());
  EXPECT_FALSE(opened.isModified());
  // One .nam file holds 960 bytes of names and 64 of attributes, so the new file has 1,024 zeros.
  EXPECT_EQ(ReadFileBytes(dir.file("s3.nam")), Bytes(1024, 0));
  Bytes palette(32, 0);
  palette[3] = 0x2A;
  EXPECT_EQ(ReadFileBytes(dir.file("game.pal")), palette);
}

// Walks one saved project through the ways it can come to differ from its file: map size, a
// table's file and the master palette's file. Each step is taken back or saved before the next, so
// every check starts from a saved state.
TEST_F(ProjectDocument, TheProjectIsUnsavedWhenItsMapOrAFileDiffers) {
  ASSERT_TRUE(doc.SaveProjectAs(project()).ok);
  ASSERT_FALSE(doc.isModified());
  QSignalSpy modified(&doc, &ScreenDocument::ModifiedChanged);
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  // The spy is never cleared, so this is a running total: 1 after the resize and 2 after its undo.
  const auto projectChanges = [&changes] {
    int n = 0;
    for (const QList<QVariant>& c : changes) n += c[0].value<DocumentChange>().project ? 1 : 0;
    return n;
  };

  doc.setCurrentScreen(0);
  doc.setCurrentScreen(5);
  EXPECT_FALSE(doc.isModified()) << "moving between screens is no change";
  EXPECT_EQ(modified.count(), 0);

  doc.ResizeMap(3, 3);
  EXPECT_TRUE(doc.isProjectModified());
  EXPECT_TRUE(doc.isModified());
  ASSERT_EQ(modified.count(), 1);
  EXPECT_EQ(projectChanges(), 1);
  doc.Undo();
  EXPECT_FALSE(doc.isModified());
  EXPECT_EQ(modified.count(), 2);
  EXPECT_EQ(projectChanges(), 2);

  // Another file for a table, by a load or a Save As; undone, the project is as saved.
  doc.setCurrentScreen(1);
  const std::string other = dir.write("other.nat", Counting(960, 77));
  ASSERT_TRUE(doc.Load(TableKind::NameTable, other, "other.nat").ok);
  EXPECT_TRUE(doc.isProjectModified());
  EXPECT_FALSE(doc.isModified(TableKind::NameTable)) << "the table holds what its new file holds";
  doc.Undo();
  EXPECT_FALSE(doc.isModified());
  // A Save As writes the table and binds it to the new file. The table is then saved, but the
  // project still names s1.att until it is saved too.
  ASSERT_TRUE(doc.SaveAs(TableKind::AttributeTable, dir.file("new.att"), "new.att").ok);
  EXPECT_TRUE(doc.isProjectModified());
  EXPECT_TRUE(doc.SaveProject().ok());
  EXPECT_FALSE(doc.isModified());
  EXPECT_NE(ReadText(project()).find("\"file\": \"new.att\""), std::string::npos);

  // The same file named another way is the same file.
  doc.setCurrentScreen(4);
  // The added "./" makes another string for the same file. A plain comparison of the strings would
  // call the project unsaved.
  ASSERT_TRUE(doc.Load(TableKind::NameTable, dir.file("./s4.nat"), "s4.nat").ok);
  EXPECT_FALSE(doc.isProjectModified());

  // The master palette's file counts; the built-in colours are no file.
  MasterColours colours{};
  ASSERT_TRUE(ReadMasterPalette(dir.write("nes.pal", Counting(192, 3)), colours).ok);
  doc.setMasterPalette(colours, dir.file("nes.pal"));
  EXPECT_TRUE(doc.isProjectModified());
  doc.setMasterPalette(BuiltInMasterColours(), "");
  EXPECT_FALSE(doc.isProjectModified());

  // A table the project keeps is unsaved while its bytes differ from the project's.
  doc.setCurrentScreen(2);
  // Adding 1 always gives another byte value, with 255 wrapping to 0, so the edit can't turn out
  // to be a no-op.
  doc.PlaceTile(0, 0, static_cast<std::uint8_t>(doc.names().getByte(0) + 1));
  EXPECT_TRUE(doc.isModified(TableKind::NameTable));
  EXPECT_FALSE(doc.isProjectModified());
  doc.Undo();
  EXPECT_FALSE(doc.isModified());

  // Screens cut off by a smaller map and brought back empty differ from what the project keeps.
  doc.ResizeMap(2, 2, "Resize Map");
  doc.ResizeMap(3, 2, "Resize Map");
  EXPECT_FALSE(doc.isProjectModified()) << "the same size, and the same files where there are files";
  EXPECT_TRUE(doc.isModified()) << "screen 2's kept tables are empty now";
  doc.Undo();
  doc.Undo();
  EXPECT_FALSE(doc.isModified());

  // Without a project nothing is the project's.
  doc.Clear();
  EXPECT_TRUE(doc.projectPath().empty());
  // With no project open there is no saved map size to differ from, and the tables of the new
  // screen are blank.
  doc.ResizeMap(2, 1);
  EXPECT_FALSE(doc.isProjectModified());
  EXPECT_FALSE(doc.isModified());
}

// A save goes on after a table fails: the failure is reported with its reason, the project is
// still written, and the palette stays unsaved so it can be tried again.
TEST_F(ProjectDocument, ATableThatCanNotBeWrittenIsReportedAndTheProjectStillSaved) {
  fs::create_directories(dir.file("sub"));
  const std::string pal = dir.write("sub/p.pal", Counting(32, 9));
  ASSERT_TRUE(doc.Load(TableKind::Palette, pal, "p.pal").ok);
  ASSERT_TRUE(doc.SaveProjectAs(project()).ok);
  doc.SetPaletteEntry(1, 0x11);
  fs::remove_all(dir.file("sub"));
  const ScreenDocument::ProjectSaveResult saved = doc.SaveProject();
  EXPECT_FALSE(saved.ok());
  // The failed file is named relative to the project's folder, while the reason gives the bare
  // file name and the folder that is gone.
  EXPECT_EQ(saved.failed, std::vector<std::string>{"sub/p.pal"});
  EXPECT_EQ(saved.reasons, std::vector<std::string>{"p.pal: the folder " + dir.file("sub") + " does not exist"});
  EXPECT_EQ(saved.saved, std::vector<std::string>{"level1.tilequill"});
  EXPECT_TRUE(doc.isModified(TableKind::Palette));
}

// With no project path there is nowhere to write, so the result is a failure with an empty list of
// saved files.
TEST(ProjectDocumentAlone, SaveWithoutAProjectSaysSo) {
  ScreenDocument doc;
  const ScreenDocument::ProjectSaveResult saved = doc.SaveProject();
  EXPECT_FALSE(saved.ok());
  EXPECT_TRUE(saved.saved.empty());
}

}  // namespace
