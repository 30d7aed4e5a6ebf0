// Files that hold more than one table, or a table of another shape, through
// the File menu: screen files (name table + attributes), CHR files of several
// banks, and master palettes.
#include <QCheckBox>
#include <QMenu>
#include <QSettings>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "editors/frm_pal_edit.h"
#include "main_window_fixture.h"

namespace {


// Like the recorder, this keeps text, style and title; the title is the same for every message
// expected here.
RecordedMessage Message(const QString& text, int style) { return {text, style, kTitle}; }
RecordedMessage Message(const char* text, int style) { return Message(QString::fromUtf8(text), style); }

// A byte for every offset of a file, different from its neighbours and never
// what a fresh table holds.
std::uint8_t FileByte(std::size_t i) { return static_cast<std::uint8_t>(1 + (i * 7 + i / 256) % 255); }

// The values run from 1 to 255, so 0 can stand for "not in the file". The i / 256 term keeps
// blocks from looking alike: byte 0 is 1, byte 960 is 94 and byte 4096 is 129, so data read from a
// wrong offset shows up.
std::vector<std::uint8_t> FileBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = FileByte(i);
  return bytes;
}

// What a write of `piece` at `offset` makes of `file`: every other byte kept,
// a gap before the piece zero-filled.
void Overwrite(std::vector<std::uint8_t>& file, std::size_t offset,
               const std::vector<std::uint8_t>& piece) {
  // The size only grows, so a longer file keeps its tail. Writing 64 bytes at 960 to an empty file
  // gives 1024 bytes, the first 960 of them zero. This must precede the copy, which would
  // otherwise run past the end.
  if (file.size() < offset + piece.size()) file.resize(offset + piece.size(), 0);
  std::copy(piece.begin(), piece.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Returns a copy, so an expected value taken now does not change when the table is filled again.
std::vector<std::uint8_t> NamesInMemory() {
  const auto& b = NameTable().bytes();
  return {b.begin(), b.end()};
}
std::vector<std::uint8_t> AttributesInMemory() {
  const auto& b = AttTable().bytes();
  return {b.begin(), b.end()};
}
std::vector<std::uint8_t> ChrInMemory() {
  // Held in one variable so that begin and end belong to the same sequence.
  const auto b = PatTable().chrBytes();
  return {b.begin(), b.end()};
}

// Fills the name table and attribute table with bytes of their own, seeded
// so that each save of a test writes something new.
void FillNames(int seed) {
  // The step is 3 here and 5 for the attributes, so that one table saved in place of the other
  // does not pass for it.
  SetNameBytes([seed](int i) { return i * 3 + seed; });
}
void FillAttributes(int seed) {
  SetAttributeBytes([seed](int i) { return i * 5 + seed; });
}

// Pads to two digits and uses capitals: 5 becomes "05" and 171 becomes "AB".
QString HexByte(std::uint8_t value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }


// --- Screen files ---------------------------------------------------------

class ScreenFileTest : public MainWindowTest {
 protected:
  void trigger(const char* name) const { action(QLatin1String(name))->trigger(); }
  void loadScreen(const std::string& path) {
    // Queued first, because the trigger opens the dialog and takes the answer before it returns.
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    trigger("menuFileScreenLoad");
  }
  bool enabled(const char* name) const { return action(QLatin1String(name))->isEnabled(); }
};

TEST_F(ScreenFileTest, SubmenuComesAfterThePaletteWithLoadSaveAndSaveAs) {
  QStringList items;
  for (const QAction* a : find<QMenu>("menuFileScreen")->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"Load", "Save", "Save As"}));
  const QList<QAction*> file = find<QMenu>("menuFile")->actions();
  // Gives the position in the File menu, separators included, or -1 for a name that is not there.
  // A missing Screen submenu cannot pass, since the right-hand side below is at least 0.
  const auto at = [&](const char* name) {
    for (int i = 0; i < file.size(); ++i) {
      if (file[i]->objectName() == QLatin1String(name)) return i;
    }
    return -1;
  };
  EXPECT_EQ(at("menuFileScreen"), at("menuFilePalette") + 1);
}

struct ScreenSizeCase {
  const char* name;
  std::size_t size;
};
// GoogleTest finds this by its argument's type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ScreenSizeCase& c, std::ostream* os) { *os << c.name; }

class ScreenFileSizeTest : public ScreenFileTest,
                           public ::testing::WithParamInterface<ScreenSizeCase> {};

// Loads what the file has, then each Save writes its own range at its own
// offset; every byte of the file is checked after each write.
TEST_P(ScreenFileSizeTest, LoadsWhatItHasAndEachSaveWritesOnlyItsRange) {
  const std::size_t size = GetParam().size;
  std::vector<std::uint8_t> file = FileBytes(size);
  const std::string path = folder.write("title.nam", file);
  frmHexViewer* viewer = openHexViewer();
  // The viewer is closed but still exists; its text is expected to follow the load all the same.
  viewer->close();
  // Cleared after the viewer has come and gone, so that the counts below belong to the load alone.
  resetRefreshes();

  loadScreen(path);
  ASSERT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("File loaded successfully!", 0)});
  ASSERT_EQ(dialogs.opens.size(), 1u);
  EXPECT_EQ(dialogs.opens[0].filter, "Screen (*.nam)|*.nam|All files (*.*)|*.*");
  for (int i = 0; i < static_cast<int>(kNameTableBytes); ++i) {
    // Names beyond the end of the file must read 0, not what the table held before. ASSERT stops
    // at the first wrong byte instead of reporting up to 960 of them.
    ASSERT_EQ(NameTable().getByte(static_cast<std::int16_t>(i)), i < static_cast<int>(size) ? FileByte(i) : 0)
        << "name " << i;
  }
  for (int i = 0; i < static_cast<int>(kAttributeTableBytes); ++i) {
    // Attribute 0 is byte 960 of the file. A file of exactly 960 bytes has none, so all 64 are
    // expected to be 0.
    const std::size_t at = kNameTableBytes + i;
    ASSERT_EQ(AttTable().getAttByte(static_cast<std::int16_t>(i)), at < size ? FileByte(at) : 0)
        << "attribute " << i;
  }
  // Two of the four counters move, and by one each, although a single load filled both tables.
  EXPECT_EQ(refreshes(), (Refreshes{1, 0, 1, 0}));
  EXPECT_TRUE(viewer->text().startsWith(HexByte(NameTable().getByte(0)) + QLatin1Char(' ')));
  EXPECT_EQ(label(0)->text(), "title.nam");
  EXPECT_EQ(label(2)->text(), "title.nam");
  EXPECT_TRUE(enabled("menuFileNameTableSave"));
  EXPECT_TRUE(enabled("menuFileAttributeTableSave"));
  EXPECT_TRUE(enabled("menuFileScreenSave"));
  // A screen file brings no pattern table, so that table still has no file to save to.
  EXPECT_FALSE(enabled("menuFilePatternTableSave"));

  FillNames(1);
  // The attributes change as well before the names are saved. If that save wrote them too, the
  // comparison with the whole file would fail.
  FillAttributes(2);
  trigger("menuFileNameTableSave");
  EXPECT_EQ(dialogs.messages.back(), Message("File saved!", 0));
  // The expected file takes in the names alone. For the empty file this makes 960 bytes, and the
  // attribute save below brings it to 1024.
  Overwrite(file, 0, NamesInMemory());
  ASSERT_EQ(ReadFileBytes(path), file) << "name table save";

  trigger("menuFileAttributeTableSave");
  EXPECT_EQ(dialogs.messages.back(), Message("File saved!", 0));
  Overwrite(file, kNameTableBytes, AttributesInMemory());
  ASSERT_EQ(ReadFileBytes(path), file) << "attribute table save";

  // New seeds, so both ranges have to be written again; a save that skipped one would leave the
  // bytes of the earlier save.
  FillNames(3);
  FillAttributes(4);
  trigger("menuFileScreenSave");
  EXPECT_EQ(dialogs.messages.back(), Message("File saved!", 0));
  Overwrite(file, 0, NamesInMemory());
  Overwrite(file, kNameTableBytes, AttributesInMemory());
  ASSERT_EQ(ReadFileBytes(path), file) << "screen save";
  // Files of 0 and 960 bytes have grown to 1024, while the one of 2000 keeps its length.
  EXPECT_EQ(file.size(), std::max<std::size_t>(size, 1024));
}

// 960 ends just where the attributes would begin. 2000 leaves 976 bytes after the two tables that
// no save may touch.
const ScreenSizeCase kScreenSizes[] = {
    {"Exact", 1024}, {"NamesOnly", 960}, {"Empty", 0}, {"LongerKeepsItsTail", 2000}};

// The case name becomes the end of the test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFileSizeTest, ::testing::ValuesIn(kScreenSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// After a screen load, a table loaded on its own has a file of its own and
// the other keeps its place in the screen file.
TEST_F(ScreenFileTest, ATableLoadedOnItsOwnAfterwardsGetsItsOwnFile) {
  std::vector<std::uint8_t> screen = FileBytes(1024);
  const std::string screenPath = folder.write("title.nam", screen);
  loadScreen(screenPath);
  std::vector<std::uint8_t> own(64, 0x11);
  const std::string ownPath = folder.write("own.att", own);
  dialogs.openAnswers.push_back(QString::fromStdString(ownPath));
  trigger("menuFileAttributeTableLoad");
  ASSERT_EQ(dialogs.messages.back(), Message("File loaded successfully!", 0));

  EXPECT_EQ(label(2)->text(), "own.att");
  EXPECT_EQ(label(0)->text(), "title.nam");
  // The two tables no longer share one file, so there is no screen to save.
  EXPECT_FALSE(enabled("menuFileScreenSave"));
  // The offset must go back from 960 to 0, or the save below would write past the 64 bytes of
  // own.att.
  EXPECT_EQ(TestDocument().binding(TableKind::AttributeTable).offset, 0u);

  FillAttributes(9);
  // Both tables now differ from both files, so a write to the wrong file or range would be seen.
  FillNames(8);
  trigger("menuFileAttributeTableSave");
  EXPECT_EQ(ReadFileBytes(ownPath), AttributesInMemory()) << "written at byte 0 of its own file";
  EXPECT_EQ(ReadFileBytes(screenPath), screen) << "the screen file is not touched";
  trigger("menuFileNameTableSave");
  // screen has kept its old attributes, so this also checks that the names went out alone.
  Overwrite(screen, 0, NamesInMemory());
  EXPECT_EQ(ReadFileBytes(screenPath), screen);

  // The same for the name table, loaded on its own from a file of its own.
  loadScreen(screenPath);
  std::vector<std::uint8_t> names(960, 0x22);
  const std::string namesPath = folder.write("own.nat", names);
  dialogs.openAnswers.push_back(QString::fromStdString(namesPath));
  trigger("menuFileNameTableLoad");
  EXPECT_EQ(TestDocument().binding(TableKind::NameTable).offset, 0u);
  EXPECT_FALSE(enabled("menuFileScreenSave"));
  FillAttributes(7);
  trigger("menuFileAttributeTableSave");
  // Memory holds names of 0x22 by now, but the screen file must keep the names saved before and
  // take just bytes 960 to 1023.
  Overwrite(screen, kNameTableBytes, AttributesInMemory());
  EXPECT_EQ(ReadFileBytes(screenPath), screen) << "the attributes stay at 960 in the screen file";
  EXPECT_EQ(ReadFileBytes(namesPath), names);
}

TEST_F(ScreenFileTest, SaveWithoutAScreenFileSaysSo) {
  EXPECT_FALSE(enabled("menuFileScreenSave"));
  // Both tables with files of their own are still no screen file.
  dialogs.openAnswers.push_back(QString::fromStdString(folder.write("a.nat", FileBytes(960))));
  trigger("menuFileNameTableLoad");
  dialogs.openAnswers.push_back(QString::fromStdString(folder.write("a.att", FileBytes(64))));
  trigger("menuFileAttributeTableLoad");
  EXPECT_FALSE(enabled("menuFileScreenSave"));
  dialogs.messages.clear();

  // Enabled by hand so that the trigger reaches the handler, which has to check for a screen file
  // itself and not rely on the disabled item.
  action("menuFileScreenSave")->setEnabled(true);
  trigger("menuFileScreenSave");
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("No screen file!", 0)});
  // The refusal must come before any write, so a.nat still has the bytes it was made with.
  EXPECT_EQ(ReadFileBytes(folder.file("a.nat")), FileBytes(960));
}

TEST_F(ScreenFileTest, CancelledAndFailedLoadsChangeNothing) {
  // No answer is queued, which counts as a cancelled dialog.
  trigger("menuFileScreenLoad");
  EXPECT_EQ(dialogs.messages.back(), Message("No file loaded!", 0));
  loadScreen(folder.file("gone.nam"));
  EXPECT_EQ(dialogs.messages.back(), Message("An Error Occurred!", 48));
  EXPECT_EQ(dialogs.messages.back().informative, "gone.nam: no such file");
  EXPECT_EQ(label(0)->text(), "Name Table");
  EXPECT_EQ(label(2)->text(), "Attribute Table");
  EXPECT_FALSE(enabled("menuFileScreenSave"));
  EXPECT_EQ(TestDocument().history().count(), 0);
}

TEST_F(ScreenFileTest, SaveAsWritesBothTablesAndBindsThemToTheNewFile) {
  FillNames(5);
  FillAttributes(6);
  // With no name queued the prompt counts as cancelled, and the folder must stay empty.
  trigger("menuFileScreenSaveAs");
  EXPECT_EQ(dialogs.messages.back(), Message("No file saved!", 0));
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0].prompt, "New filename:");
  EXPECT_EQ(dialogs.prompts[0].title, "Tilequill v 0.50.0 - Screen");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  dialogs.inputAnswers.push_back(QStringLiteral("new.nam"));
  trigger("menuFileScreenSaveAs");
  EXPECT_EQ(dialogs.messages.back(), Message("File saved!", 0));
  std::vector<std::uint8_t> expected = NamesInMemory();
  // The 960 bytes of names grow to 1024 as the attributes are added at the end.
  Overwrite(expected, kNameTableBytes, AttributesInMemory());
  EXPECT_EQ(ReadFileBytes(folder.file("new.nam")), expected);
  EXPECT_EQ(label(0)->text(), "new.nam");
  EXPECT_EQ(label(2)->text(), "new.nam");
  EXPECT_TRUE(enabled("menuFileScreenSave"));
  // Save As binds as a load does: the attributes sit behind the names, so a later save of them
  // alone goes to byte 960.
  EXPECT_EQ(TestDocument().binding(TableKind::AttributeTable).offset, 960u);
}

// --- CHR banks ------------------------------------------------------------

struct BankCase {
  const char* name;
  std::size_t size;
  int answer;           // the bank chosen; -1 cancels
  QStringList items;    // empty: no question
  // The caption expected after the load, with the bank number if a bank was asked for. The
  // cancelled case returns before this is read, so it is empty there.
  const char* label;
};
void PrintTo(const BankCase& c, std::ostream* os) { *os << c.name; }

class ChrBankTest : public MainWindowTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(ChrBankTest, AsksForABankOfALongFileAndSavesItInPlace) {
  const BankCase& c = GetParam();
  std::vector<std::uint8_t> file = FileBytes(c.size);
  const std::string path = folder.write("game.chr", file);
  dialogs.openAnswers.push_back(QString::fromStdString(path));
  // Queued even where no question is expected; the check on choices below shows whether one was
  // asked.
  dialogs.itemAnswers.push_back(c.answer);
  action("menuFilePatternTableLoad")->trigger();

  if (c.items.isEmpty()) {
    EXPECT_TRUE(dialogs.choices.empty());
  } else {
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(dialogs.choices[0].items, c.items);
    EXPECT_EQ(dialogs.choices[0].title, kTitle);
  }
  // A cancelled choice must leave caption, save item, table bytes and history as they were. The
  // return also keeps -1 away from the unsigned offset below.
  if (c.answer < 0) {
    EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("No file loaded!", 0)});
    EXPECT_EQ(label(1)->text(), "Pattern Table");
    EXPECT_FALSE(action("menuFilePatternTableSave")->isEnabled());
    EXPECT_EQ(ChrInMemory(), std::vector<std::uint8_t>(4096, 0));
    EXPECT_EQ(TestDocument().history().count(), 0);
    return;
  }
  ASSERT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("File loaded successfully!", 0)});
  EXPECT_EQ(label(1)->text(), QLatin1String(c.label));
  const std::size_t offset = 4096u * static_cast<std::size_t>(c.answer);
  std::vector<std::uint8_t> bank(4096, 0);
  // The bank is cut off at the end of the file and stays zero after it. Bank 3 of 12293 bytes
  // starts at 12288, so it has 5 bytes of the file and 4091 zeros.
  for (std::size_t i = 0; i < 4096 && offset + i < c.size; ++i) bank[i] = file[offset + i];
  EXPECT_EQ(ChrInMemory(), bank);

  std::array<std::uint8_t, 4096> drawn{};
  for (std::size_t i = 0; i < drawn.size(); ++i) drawn[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  // Changes the table in memory only, so the file differs from it until the save.
  EditTables(TableBit(TableKind::PatternTable), [&](ScreenBytes& tables) { tables.chr = drawn; });
  action("menuFilePatternTableSave")->trigger();
  EXPECT_EQ(dialogs.messages.back(), Message("File saved!", 0));
  // A whole bank is written even where the file had less: 100 bytes become 4096, and 12293 become
  // 16384 when bank 3 is saved. Other banks keep their bytes.
  Overwrite(file, offset, ChrInMemory());
  EXPECT_EQ(ReadFileBytes(path), file);
}

// These must stay above kBankCases, which copies them while the file's globals are set up in
// order. Both ends are inclusive, and bank n starts at 4096 * n.
const QString kBank0 = QString::fromUtf8("Bank 0 (bytes 0\u20134095)");
const QString kBank1 = QString::fromUtf8("Bank 1 (bytes 4096\u20138191)");
const QString kBank2 = QString::fromUtf8("Bank 2 (bytes 8192\u201312287)");
const QString kBank3 = QString::fromUtf8("Bank 3 (bytes 12288\u201316383)");

// 12 * 1024 + 5 bytes are three full banks and 5 bytes more, which makes four to choose from. The
// last is listed with its full range although the file ends inside it.
const BankCase kBankCases[] = {
    {"OneBankAsksNothing", 4096, 0, {}, "game.chr"},
    {"ShortFileAsksNothing", 100, 0, {}, "game.chr"},
    {"SecondOfTwo", 8192, 1, {kBank0, kBank1}, "game.chr : 1"},
    {"FirstOfTwo", 8192, 0, {kBank0, kBank1}, "game.chr : 0"},
    {"MiddleKeepsTheOthers", 12 * 1024 + 5, 1, {kBank0, kBank1, kBank2, kBank3}, "game.chr : 1"},
    {"PartialLastBank", 12 * 1024 + 5, 3, {kBank0, kBank1, kBank2, kBank3}, "game.chr : 3"},
    {"CancelLoadsNothing", 8192, -1, {kBank0, kBank1}, ""},
};

INSTANTIATE_TEST_SUITE_P(Banks, ChrBankTest, ::testing::ValuesIn(kBankCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- CHR files of very many banks ------------------------------------------

struct ManyBanksCase {
  const char* name;
  std::uint64_t size;  // a sparse file: no disk is used for its holes
  int answer;          // the bank chosen; -1 cancels
  int lastBank;        // the spin box's maximum; 0: the list is shown instead
};
void PrintTo(const ManyBanksCase& c, std::ostream* os) { *os << c.name; }

class ManyBanksTest : public MainWindowTest, public ::testing::WithParamInterface<ManyBanksCase> {};

// A file of more than 32 banks asks for the bank's number in a spin box over
// every bank, the bank's bytes beside it, and loads that bank alone; up to
// 32 banks are still a list.
TEST_P(ManyBanksTest, AsksForTheBankNumberAndLoadsThatBank) {
  const ManyBanksCase& c = GetParam();
  const std::string path = folder.file("huge.chr");
  std::vector<std::uint8_t> bank(4096);
  // The rest of the file is a hole that reads as zeros, so loading any other bank would not give
  // this pattern.
  for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = static_cast<std::uint8_t>(i * 13 + 7);
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, which is what makes a file of 16 GiB practical in a
    // test.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.size)), 0);
    if (c.answer >= 0) {
      // Worked out in off_t, because 4096 * 4194303 is 17179865088 and does not fit in an int.
      const auto at = static_cast<off_t>(4096) * c.answer;
      // The bank lies inside the length set above, so the write does not make the file longer.
      ASSERT_EQ(::pwrite(fd, bank.data(), bank.size(), at), static_cast<ssize_t>(bank.size()));
    }
    ::close(fd);
  }
  dialogs.openAnswers.push_back(QString::fromStdString(path));
  // Both kinds of answer are queued, as the dialog shown depends on the number of banks; the
  // checks below make sure that just one was asked.
  dialogs.numberAnswers.push_back(c.answer);
  dialogs.itemAnswers.push_back(c.answer);
  action("menuFilePatternTableLoad")->trigger();

  // At 32 banks the list is still used, so no number may have been asked for.
  if (c.lastBank == 0) {
    EXPECT_TRUE(dialogs.numbers.empty());
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(dialogs.choices[0].items.size(), 32);
  } else {
    EXPECT_TRUE(dialogs.choices.empty()) << "no list of the banks";
    ASSERT_EQ(dialogs.numbers.size(), 1u);
    const RecordedNumber& asked = dialogs.numbers[0];
    EXPECT_EQ(asked.prompt, "Bank to load:");
    EXPECT_EQ(asked.title, kTitle);
    EXPECT_EQ(asked.minimum, 0);
    EXPECT_EQ(asked.maximum, c.lastBank);
    // describe is the function handed to the dialog for the text beside the spin box. It is called
    // here directly, for the first banks and the last.
    EXPECT_EQ(asked.describe(0), QString::fromUtf8("bytes 0\u20134095"));
    EXPECT_EQ(asked.describe(1), QString::fromUtf8("bytes 4096\u20138191"));
    // For 33 banks the last is number 32, which starts at 131072 and ends at 135168, the size of
    // the file.
    const std::uint64_t last = 4096ull * static_cast<std::uint64_t>(c.lastBank);
    EXPECT_EQ(asked.describe(c.lastBank),
              QStringLiteral("bytes %1\u2013%2").arg(last).arg(last + 4095));
    EXPECT_EQ(last + 4096, c.size) << "the last bank ends where the file does";
  }
  if (c.answer < 0) {
    EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("No file loaded!", 0)});
    EXPECT_EQ(label(1)->text(), "Pattern Table");
    EXPECT_EQ(TestDocument().history().count(), 0);
    return;
  }
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("File loaded successfully!", 0)});
  EXPECT_EQ(ChrInMemory(), bank);
  EXPECT_EQ(label(1)->text(), QStringLiteral("huge.chr : %1").arg(c.answer));
  // The offset must survive beyond 32 bits, or a later save would land in another bank.
  EXPECT_EQ(TestDocument().binding(TableKind::PatternTable).offset, 4096ull * c.answer);
}

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
// 32 and 33 banks lie on either side of the switch from list to number. 2 GiB is one more than a
// signed 32-bit integer can hold, and the last bank of 16 GiB starts beyond the unsigned range
// too.
const ManyBanksCase kManyBanksCases[] = {
    {"ThirtyTwoBanksAreStillAList", 32 * 4096, 31, 0},
    {"ThirtyThreeBanksAskForTheNumber", 33 * 4096, 32, 32},
    {"TwoGigabytes", 2 * kGiB, 300000, 524287},
    {"SixteenGigabytesLastBank", 16 * kGiB, 4194303, 4194303},
    {"SixteenGigabytesCancelled", 16 * kGiB, -1, 4194303},
};

INSTANTIATE_TEST_SUITE_P(Banks, ManyBanksTest, ::testing::ValuesIn(kManyBanksCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Master palettes ------------------------------------------------------


constexpr char kMasterKey[] = "masterPalette";

// 64 RGB triples, none of them a colour of the built-in palette's.
std::vector<std::uint8_t> MasterBytes(std::size_t size) {
  // Bytes after the first 192 stay 0xEE, so in a file of 1536 bytes colours taken from a later
  // part would not match.
  std::vector<std::uint8_t> bytes(size, 0xEE);
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 192); i += 3) {
    const auto n = static_cast<std::uint8_t>(i / 3);
    bytes[i] = static_cast<std::uint8_t>(3 * n + 1);
    // The size checks matter for 191 bytes, where the last triple has no third byte.
    if (i + 1 < size) bytes[i + 1] = static_cast<std::uint8_t>(250 - n);
    if (i + 2 < size) bytes[i + 2] = static_cast<std::uint8_t>(4 * n + 2);
  }
  return bytes;
}

// The colour MasterBytes gives index n, as a Colour (0x00BBGGRR).
Colour LoadedColour(int n) {
  // Must match MasterBytes. Index 0 gives 1, 250 and 2, so 0x0002FA01. At index 63 the parts are
  // 190, 187 and 254, so none of them overflows a byte.
  const Colour r = static_cast<Colour>(3 * n + 1);
  const Colour g = static_cast<Colour>(250 - n);
  const Colour b = static_cast<Colour>(4 * n + 2);
  return r | (g << 8) | (b << 16);
}


class MasterPaletteTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Removed before the base class sets up, so that a window does not start with a palette
    // remembered by another test.
    QSettings().remove(QLatin1String(kMasterKey));
    MainWindowTest::SetUp();
    // Kept because expectColours works out each colour from its palette index, and restart needs
    // the bytes again after its reset.
    entries = DistinctPalette();
    UseDistinctPalette();
    // The palette is set-up: only what a test does may be a step.
    TestDocument().StartHistoryHere();
  }
  void TearDown() override {
    // The window goes before the key, so that nothing it might store on closing is left for other
    // tests.
    MainWindowTest::TearDown();
    QSettings().remove(QLatin1String(kMasterKey));
  }
  void loadMaster(const std::string& path) {
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    action("menuFileMasterPaletteLoad")->trigger();
  }
  // Every swatch and the first pixel of each view, in the colours of master.
  void expectColours(const std::function<Colour(int)>& master, bool greyscale = false) const {
    // Greyscale clears the low four bits of the index before the lookup, so 0x16 is shown as 0x10
    // and 0x27 as 0x20.
    const auto colourOf = [&](std::uint8_t index) { return master(greyscale ? index & 0x30 : index); };
    for (int i = 0; i < 32; ++i) EXPECT_EQ(swatch(i)->BackColor(), colourOf(entries[i])) << "swatch " << i;
    // The first pixel of all three views is expected in palette entry 0.
    EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), colourOf(entries[0]));
    EXPECT_EQ(canvas("picPatternTable").GetPixel(0, 0), colourOf(entries[0]));
    EXPECT_EQ(canvas("picSelectedTile").GetPixel(0, 0), colourOf(entries[0]));
  }
  // A window started afresh, as at the next start of the program.
  void restart() {
    // The old window is destroyed before the reset and before the next is built, so two never
    // exist at once and the new one can take its colours from the settings alone.
    window.reset();
    ResetSharedTables();
    // The reset takes the palette with it, so it is put back before the new window first draws.
    SetPaletteBytes([this](int i) { return entries[static_cast<std::size_t>(i)]; });
    window = std::make_unique<frmMain>(TestDocument());
    window->show();
  }
  static Colour BuiltIn(int n) { return MasterPalette()[n]; }

  std::array<std::uint8_t, 32> entries{};
};

TEST_F(MasterPaletteTest, SubmenuHoldsLoadAndBuiltIn) {
  QStringList items;
  for (const QAction* a : find<QMenu>("menuFileMasterPalette")->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"Load\u2026", "Built-in"}));
}

struct MasterCase {
  const char* name;
  std::size_t size;
  // True for 192 bytes, which is 64 colours of three bytes, and for 1536, which is eight times
  // that.
  bool loads;
};
void PrintTo(const MasterCase& c, std::ostream* os) { *os << c.name; }

class MasterPaletteSizeTest : public MasterPaletteTest,
                              public ::testing::WithParamInterface<MasterCase> {};

// The new colours are everywhere at once, each view drawn once; a file of
// another size is refused and nothing changes.
TEST_P(MasterPaletteSizeTest, SizeDecides) {
  const MasterCase& c = GetParam();
  // Drops the redraws caused by setting up the palette, so the counts below belong to the load.
  resetRefreshes();
  loadMaster(folder.write("emulator.pal", MasterBytes(c.size)));
  if (!c.loads) {
    EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message(
                                    "Not a master palette: expected 192 or 1536 bytes", 48)});
    EXPECT_EQ(refreshes(), (Refreshes{0, 0, 0, 0}));
    expectColours(BuiltIn);
    // A refused file must not be remembered either, or the next start would try it.
    EXPECT_FALSE(QSettings().contains(QLatin1String(kMasterKey)));
    return;
  }
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("File loaded successfully!", 0)});
  EXPECT_EQ(refreshes(), (Refreshes{1, 1, 1, 1})) << "one redraw of every view";
  expectColours(LoadedColour);
  EXPECT_EQ(TestDocument().history().count(), 0) << "how colours look is no edit";

  // The editors show the loaded colours too.
  frmPalEdit editor(TestDocument());
  editor.show();
  for (int i = 0; i < 64; ++i) {
    const auto* master = editor.findChild<Swatch*>(QStringLiteral("lblnespal(%1)").arg(i));
    // Stops the test if a swatch is missing, as the next line would follow a null pointer.
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->BackColor(), LoadedColour(i)) << i;
  }
  editor.close();

  // Greyscale still keeps only the column of each index.
  find<QCheckBox>("chkGreyscale")->setChecked(true);
  expectColours(LoadedColour, true);
  // Switched off again so that the checks after the restart compare full colours.
  find<QCheckBox>("chkGreyscale")->setChecked(false);

  // Remembered for the next start.
  restart();
  expectColours(LoadedColour);

  // Built-in goes back, and is what the next start shows.
  action("menuFileMasterPaletteBuiltIn")->trigger();
  expectColours(BuiltIn);
  // If Built-in changed the colours but left the remembered file in place, this restart would
  // bring the loaded ones back.
  restart();
  expectColours(BuiltIn);
}

// 191 and 0 show that the size has to match exactly: a file that is nearly long enough is not
// padded.
const MasterCase kMasterCases[] = {
    {"Plain", 192, true},
    {"EmphasisVariantsUseTheFirst", 1536, true},
    {"OneByteShort", 191, false},
    {"Empty", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Sizes, MasterPaletteSizeTest, ::testing::ValuesIn(kMasterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterPaletteTest, ARefusedFileKeepsThePaletteLoadedBefore) {
  loadMaster(folder.write("good.pal", MasterBytes(192)));
  loadMaster(folder.write("bad.pal", MasterBytes(200)));
  EXPECT_EQ(dialogs.messages.back(), Message("Not a master palette: expected 192 or 1536 bytes", 48));
  expectColours(LoadedColour);
  // The restart reads whatever file is remembered. Had bad.pal replaced good.pal there, the
  // built-in colours would show.
  restart();
  expectColours(LoadedColour);
}

TEST_F(MasterPaletteTest, CancelLoadsNothing) {
  // No answer is queued, so the dialog counts as cancelled.
  action("menuFileMasterPaletteLoad")->trigger();
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("No file loaded!", 0)});
  expectColours(BuiltIn);
}

// A remembered file that is gone or no longer a master palette is passed
// over at start-up, without a message.
TEST_F(MasterPaletteTest, ARememberedFileGoneOrBadIsIgnoredAtStart) {
  const std::string path = folder.write("remembered.pal", MasterBytes(192));
  loadMaster(path);
  // Drops the message of the load itself, so that the check further down sees just what the
  // restarts say.
  dialogs.messages.clear();

  std::filesystem::remove(path);
  restart();
  expectColours(BuiltIn);

  // Written under the same name, so the remembered path leads to a file again, but one byte short.
  folder.write("remembered.pal", MasterBytes(191));
  restart();
  expectColours(BuiltIn);
  EXPECT_TRUE(dialogs.messages.empty());

  // Still remembered: it counts again once it is good again.
  folder.write("remembered.pal", MasterBytes(1536));
  // What is remembered is the path and not the colours, so the file is read afresh at each start.
  // Two failed starts in between must not have removed it from the settings.
  restart();
  expectColours(LoadedColour);
}

}  // namespace
