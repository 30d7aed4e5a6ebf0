// The document: one step per gesture, exact undo and redo, no step without a
// change, loads as steps with their bindings, unsaved state, change signals.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/screen_document.h"
#include "support/temp_dir.h"

namespace {

// One row of the parameterised test: how to make a gesture and what it should leave behind. The
// first name becomes part of the test's name, so it must be unique and made of letters and digits.
// The second is the text the undo step must carry.
struct Gesture {
  const char* name;
  const char* stepName;
  std::function<void(ScreenDocument&)> apply;
  // A mask of TableBit values. The test compares it for equality, so a gesture that reports one
  // table too many fails as well.
  unsigned tables;  // what it changes
};

const Gesture kGestures[] = {
    {"PlaceTile", "Place Tile", [](ScreenDocument& d) { d.PlaceTile(3, 4, 0x21); },
     TableBit(TableKind::NameTable)},
    {"Stroke", "Draw Pixels",
     [](ScreenDocument& d) {
       d.BeginGesture(QStringLiteral("Draw Pixels"));
       for (int i = 0; i < 8; ++i) d.SetPixel(0x12, i, i, 1 + i % 3);
       d.EndGesture();
     },
     TableBit(TableKind::PatternTable)},
    {"SetPixels", "Draw Pixels", [](ScreenDocument& d) { d.SetPixels(0x12, {{0, 0}, {7, 7}, {3, 5}}, 2); },
     TableBit(TableKind::PatternTable)},
    {"CopyTile", "Copy Tile", [](ScreenDocument& d) { d.CopyTile(0x01, 0x40); },
     TableBit(TableKind::PatternTable)},
    {"FlipTile", "Flip Tile",
     [](ScreenDocument& d) { d.TransformTile(0x01, &clsPatTable::FlipTileHAxis, "Flip Tile"); },
     TableBit(TableKind::PatternTable)},
    {"ShiftScreen", "Shift Screen",
     [](ScreenDocument& d) { d.ShiftScreen(ScreenDocument::Direction::Left); },
     TableBit(TableKind::NameTable)},
    {"SetAttribute", "Set Attribute", [](ScreenDocument& d) { d.SetAttributeByte(9, 0xE4); },
     TableBit(TableKind::AttributeTable)},
    {"SetPaletteEntry", "Set Palette Entry", [](ScreenDocument& d) { d.SetPaletteEntry(5, 0x16); },
     TableBit(TableKind::Palette)},
};

// A document with something in every table, so every gesture changes bytes.
void Prepare(ScreenDocument& d) {
  ScreenBytes s;
  // Neighbouring cells differ by 7, so shifting the screen by one column changes its bytes.
  for (std::size_t i = 0; i < s.names.size(); ++i) s.names[i] = static_cast<std::uint8_t>(i * 7);
  d.ReplaceTables(s, kAllTables, QStringLiteral("Prepare"));
  // Tile 1 has a pixel at (2, 0): copies and flips of it show.
  d.SetPixel(1, 2, 0, 3);
  // The set-up edits are dropped from the history, so the gesture that follows is step number one
  // and an undo can't go back past this state.
  d.StartHistoryHere();
}

// Every byte of the current screen's tables, as the files would hold them.
struct Tables {
  std::array<std::uint8_t, kNameTableBytes> names;
  std::array<std::uint8_t, kPatternTableBytes> chr;
  std::array<std::uint8_t, kAttributeTableBytes> attributes;
  std::array<std::uint8_t, kPaletteBytes> palette;
  bool operator==(const Tables& o) const {
    return names == o.names && chr == o.chr && attributes == o.attributes && palette == o.palette;
  }
};

// Copies the bytes out, so a snapshot does not follow later edits. The names and attributes are
// those of whichever screen is current at the time.
Tables Snap(const ScreenDocument& d) {
  return {d.names().bytes(), d.patterns().chrBytes(), d.attributes().bytes(), d.palette().bytes()};
}

class GestureTest : public ::testing::TestWithParam<Gesture> {};

// Takes the bytes before and after a gesture and expects undo and redo to land on exactly these
// two states. The check that they differ comes first, since a gesture without effect would pass
// the comparisons that follow.
TEST_P(GestureTest, IsOneStepThatUndoesAndRedoesExactly) {
  ScreenDocument doc;
  Prepare(doc);
  const Tables before = Snap(doc);
  QSignalSpy changes(&doc, &ScreenDocument::Changed);

  GetParam().apply(doc);
  const Tables after = Snap(doc);
  ASSERT_FALSE(before == after);
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(doc.history().undoText(), QLatin1String(GetParam().stepName));
  // A stroke sends a signal for each pixel and the other gestures may send just one, so the test
  // asks for at least one and checks them all.
  ASSERT_GE(changes.count(), 1);
  for (const QList<QVariant>& signal : changes) {
    EXPECT_EQ(signal[0].value<DocumentChange>().tables, GetParam().tables);
  }

  changes.clear();
  doc.Undo();
  EXPECT_TRUE(Snap(doc) == before);
  // Undoing is a single change even for a stroke of eight pixels, so views redraw once.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<DocumentChange>().tables, GetParam().tables);

  changes.clear();
  doc.Redo();
  EXPECT_TRUE(Snap(doc) == after);
  EXPECT_EQ(changes.count(), 1);
}

// Runs the test once for each gesture and ends each test's name with the gesture's own name, so a
// failure says Stroke or CopyTile and not a number.
INSTANTIATE_TEST_SUITE_P(EveryGesture, GestureTest, ::testing::ValuesIn(kGestures),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call here is a valid gesture whose result equals what is already there. A step for it would
// give the user an undo that seems to do nothing, and a signal would cause a redraw for no reason.
TEST(ScreenDocument, GesturesThatChangeNoBytePushNoStepAndSayNothing) {
  ScreenDocument doc;
  Prepare(doc);
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  doc.PlaceTile(0, 0, doc.names().getByte(0));  // the same tile again
  // Columns run from 0 to 31. Taken as a plain index, column 32 of row 0 would be the first cell
  // of row 1, so it has to be ignored and not written there.
  doc.PlaceTile(32, 0, 5);                       // off the screen
  doc.SetAttributeByte(3, doc.attributes().getAttByte(3));
  doc.SetPaletteEntry(7, doc.palette().getPalette(7));
  // Prepare draws in tile 1 alone, so tiles 0x80, 0x81 and 0x90 are still blank for this and the
  // next calls.
  doc.TransformTile(0x80, &clsPatTable::FlipTileVAxis, "Mirror Tile");  // a blank tile
  doc.CopyTile(0x80, 0x81);                                             // blank onto blank
  // Opening and closing a gesture must not leave an empty step when nothing changed in between.
  doc.BeginGesture(QStringLiteral("Draw Pixels"));
  doc.SetPixel(0x90, 1, 1, 0);  // already 0
  doc.EndGesture();
  EXPECT_EQ(doc.history().count(), 0);
  EXPECT_EQ(changes.count(), 0);
}

// While a stroke is open its pixels are already in the table but its step is not yet in the
// history. An undo at that moment would act on the step before, under a stroke still being drawn,
// so it does nothing until the gesture ends.
TEST(ScreenDocument, AStrokeShowsAtOnceAndUndoWaitsForTheRelease) {
  ScreenDocument doc;
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  // An earlier step for a wrong undo to hit. Cell (1, 1) is byte 32 + 1 = 33, which is checked
  // below.
  doc.PlaceTile(1, 1, 9);
  changes.clear();
  doc.BeginGesture(QStringLiteral("Draw Pixels"));
  doc.SetPixel(0, 0, 0, 2);
  EXPECT_EQ(changes.count(), 1) << "each pixel shows while the button is held";
  const auto pixel = changes[0][0].value<DocumentChange>();
  EXPECT_EQ(pixel.firstTile, 0);
  EXPECT_EQ(pixel.lastTile, 0);
  doc.Undo();  // during the stroke: nothing
  EXPECT_EQ(doc.patterns().getPixelValue(0, 0, 0, 0), 2);
  EXPECT_EQ(doc.names().getByte(33), 9);
  // Drawing goes on after the refused undo, and this pixel joins the same step as the first.
  doc.SetPixel(0, 1, 0, 3);
  doc.EndGesture();
  EXPECT_EQ(doc.history().count(), 2);
  // One undo takes back both pixels and leaves the tile placed before the stroke.
  doc.Undo();
  EXPECT_EQ(doc.patterns().getPixelValue(0, 0, 0, 0), 0);
  EXPECT_EQ(doc.patterns().getPixelValue(0, 0, 1, 0), 0);
  EXPECT_EQ(doc.names().getByte(33), 9);
}

// After the undo one step is done and one can be redone. The new edit replaces the second, so the
// count is 2 again and not 3, and two undos reach the blank table.
TEST(ScreenDocument, ANewEditAfterUndoDropsTheRedoSteps) {
  ScreenDocument doc;
  doc.PlaceTile(0, 0, 1);
  doc.PlaceTile(1, 0, 2);
  doc.Undo();
  ASSERT_TRUE(doc.history().canRedo());
  doc.PlaceTile(2, 0, 3);
  EXPECT_FALSE(doc.history().canRedo());
  EXPECT_EQ(doc.history().count(), 2);
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(doc.names().bytes(), clsNameTable{}.bytes());
}

// What each change names: the screen and the cells, or the tiles, exactly.
TEST(ScreenDocument, ChangesNameTheirScreenAndRegion) {
  ScreenDocument doc;
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  const auto last = [&changes] { return changes.last()[0].value<DocumentChange>(); };
  doc.PlaceTile(31, 29, 0xA7);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(last().screen, 0);
  EXPECT_EQ(last().cells, (CellRect{31, 29, 1, 1}));
  EXPECT_FALSE(last().hasTiles());

  doc.ShiftScreen(ScreenDocument::Direction::Up);
  EXPECT_EQ(last().cells, ScreenCellRect()) << "a shift moves every cell";

  doc.SetAttributeByte(63, 0xFF);
  EXPECT_EQ(last().tables, TableBit(TableKind::AttributeTable));
  EXPECT_EQ(last().cells, (CellRect{28, 28, 4, 2})) << "the last block row has two cell rows";
  // A byte holds four areas: the change names the areas whose sets changed.
  doc.SetAttributeByte(9, 0x30);  // block (1, 1), bottom left to set 3
  EXPECT_EQ(last().cells, (CellRect{4, 6, 2, 2}));
  doc.SetAttributeByte(9, 0x34);  // and the top right to set 1
  EXPECT_EQ(last().cells, (CellRect{6, 4, 2, 2}));
  doc.SetAttributeByte(9, 0xC1);  // all four
  EXPECT_EQ(last().cells, (CellRect{4, 4, 4, 4}));
  doc.Undo();
  doc.Undo();
  doc.Undo();

  doc.SetPixel(0x5C, 7, 7, 2);
  EXPECT_EQ(last().firstTile, 0x5C);
  EXPECT_EQ(last().lastTile, 0x5C);
  EXPECT_EQ(last().screen, -1) << "the pattern table is no screen's own";

  // An undo names the same region as the edit did.
  doc.Undo();
  EXPECT_EQ(last().firstTile, 0x5C);
  EXPECT_EQ(last().lastTile, 0x5C);
  doc.Undo();
  EXPECT_EQ(last().cells, (CellRect{28, 28, 4, 2}));
}

// Edits screens through both routes, PlaceTileOn with a screen number and PlaceTile on the current
// one, and checks that neither leaks into another screen. The tile placed before the resize has to
// survive it on screen 0.
TEST(ScreenDocument, AMapOfScreensKeepsEachScreensTablesApart) {
  ScreenDocument doc;
  doc.PlaceTile(0, 0, 0x11);
  doc.ResizeMap(3, 2);
  ASSERT_EQ(doc.scene().screenCount(), 6);
  EXPECT_EQ(doc.history().undoText(), "Resize Map");
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  // Screen 4, column 5, row 6: byte 6 * 32 + 5 = 197 of that screen's names. Screen 4 need not be
  // current for this.
  doc.PlaceTileOn(4, 5, 6, 0x22);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<DocumentChange>().screen, 4);
  EXPECT_EQ(changes[0][0].value<DocumentChange>().cells, (CellRect{5, 6, 1, 1}));
  EXPECT_EQ(doc.names().getByte(0), 0x11) << "the current screen is still screen 0";
  EXPECT_EQ(doc.scene().screens[4].names.getByte(6 * 32 + 5), 0x22);
  EXPECT_TRUE(doc.isModified());

  changes.clear();
  doc.setCurrentScreen(4);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_TRUE(changes[0][0].value<DocumentChange>().currentScreen);
  EXPECT_EQ(doc.names().getByte(6 * 32 + 5), 0x22);
  doc.PlaceTile(0, 0, 0x33);
  EXPECT_EQ(doc.scene().screens[4].names.getByte(0), 0x33);
  EXPECT_EQ(doc.scene().screens[0].names.getByte(0), 0x11);

  // Undoing the tiles and the resize gives back the one screen as it was;
  // the current screen can't stay on a screen that went.
  doc.Undo();
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(doc.scene().screenCount(), 1);
  EXPECT_EQ(doc.currentScreen(), 0);
  EXPECT_EQ(doc.names().getByte(0), 0x11);
  // The first redo brings the six screens back and the second the tile 0x22 on screen 4. The
  // placement of 0x33 stays undone.
  doc.Redo();
  doc.Redo();
  EXPECT_EQ(doc.scene().screens[4].names.getByte(6 * 32 + 5), 0x22);
}

// A selection is part of the document's state but not of its history. Values out of range are
// brought into range before they are compared or stored.
TEST(ScreenDocument, SelectionsAreNoStepsAndSayWhatChanged) {
  ScreenDocument doc;
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  // Only the low eight bits are kept, 0x1FE becoming 0xFE. The next call then sets the value
  // already held and sends no signal, which leaves two signals in all.
  doc.setSelectedTile(0x1FE);
  EXPECT_EQ(doc.selectedTile(), 0xFE);
  doc.setSelectedTile(0xFE);
  doc.setPaletteSet(9);
  EXPECT_EQ(doc.paletteSet(), 1);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_TRUE(changes[0][0].value<DocumentChange>().selectedTile);
  EXPECT_TRUE(changes[1][0].value<DocumentChange>().paletteSet);
  EXPECT_EQ(changes[1][0].value<DocumentChange>().tables, 0u);
  EXPECT_EQ(doc.history().count(), 0);
}

class LoadTest : public ::testing::Test {
 protected:
  // Makes a file of zeros with one byte to recognise it by and returns its path. The size must be
  // at least 1, as the first byte is written without a check.
  std::string write(const std::string& name, std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = first;
    return dir.write(name, bytes);
  }
  TempDir dir;
  ScreenDocument doc;
};

// A load replaces the bytes and the binding together, so its undo must give back both. Otherwise
// the old bytes could later be saved into the new file.
TEST_F(LoadTest, ALoadIsAStepThatGivesBackBytesAndBinding) {
  const std::string first = write("a.nat", 960, 0x11);
  const std::string second = write("b.nat", 960, 0x22);
  ASSERT_TRUE(doc.Load(TableKind::NameTable, first, QStringLiteral("a.nat")));
  // An edit that is never saved. Undoing the second load has to bring it back along with its
  // unsaved state.
  doc.PlaceTile(5, 0, 0x55);
  ASSERT_TRUE(doc.Load(TableKind::NameTable, second, QStringLiteral("b.nat")));
  EXPECT_EQ(doc.history().undoText(), "Load Name Table");
  EXPECT_EQ(doc.binding(TableKind::NameTable).path, second);
  EXPECT_FALSE(doc.isModified(TableKind::NameTable));

  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  doc.Undo();
  EXPECT_EQ(doc.names().getByte(0), 0x11);
  EXPECT_EQ(doc.names().getByte(5), 0x55);
  EXPECT_EQ(doc.binding(TableKind::NameTable).path, first);
  EXPECT_EQ(doc.binding(TableKind::NameTable).label, "a.nat");
  EXPECT_TRUE(doc.isModified(TableKind::NameTable)) << "the placed tile was never saved";
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<DocumentChange>().bindings, TableBit(TableKind::NameTable));

  // The first of these undoes the placed tile and the second the first load, after which the table
  // has no file and is blank as at the start.
  doc.Undo();
  doc.Undo();
  EXPECT_TRUE(doc.binding(TableKind::NameTable).path.empty());
  EXPECT_FALSE(doc.isModified());
  doc.Redo();
  EXPECT_EQ(doc.binding(TableKind::NameTable).path, first);
  EXPECT_FALSE(doc.isModified());
}

TEST_F(LoadTest, AFailedLoadChangesNothingAndTakesNoStep) {
  // Gives the table a byte and the history a step, so it would show if the failed load cleared
  // either of them.
  doc.PlaceTile(0, 0, 4);
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  const raw_file::Result r = doc.Load(TableKind::NameTable, dir.file("missing.nat"), "x");
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.reason.empty());
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(doc.names().getByte(0), 4);
}

// The unsaved state compares bytes with those last loaded or saved, and not positions in the
// history. The save moves that reference, so the undo after it makes the table unsaved although it
// returns to the bytes once loaded.
TEST_F(LoadTest, UnsavedMeansDifferentFromWhatWasLoadedOrSaved) {
  ASSERT_TRUE(doc.Load(TableKind::Palette, write("p.pal", 32, 0x0F), "p.pal"));
  QSignalSpy modified(&doc, &ScreenDocument::ModifiedChanged);
  doc.SetPaletteEntry(1, 0x16);
  EXPECT_TRUE(doc.isModified(TableKind::Palette));
  EXPECT_FALSE(doc.isModified(TableKind::NameTable));
  doc.Undo();
  EXPECT_FALSE(doc.isModified()) << "undone back to the loaded bytes";
  doc.Redo();
  EXPECT_TRUE(doc.isModified());
  ASSERT_TRUE(doc.Save(TableKind::Palette));
  EXPECT_FALSE(doc.isModified());
  doc.Undo();
  EXPECT_TRUE(doc.isModified()) << "undone past the saved bytes";
  // Setting the entry back by hand is as clean as an undo.
  doc.SetPaletteEntry(1, 0x16);
  EXPECT_FALSE(doc.isModified());
  // One signal for each turn of the state: the edit, the undo, the redo, the save, the second undo
  // and the entry set by hand. The load comes before the spy.
  EXPECT_EQ(modified.count(), 6);
}

TEST_F(LoadTest, ScreenFileBindsBothTablesAtTheirOffsets) {
  // Names take 960 bytes and attributes 64, which leaves six bytes past the screen at 1,024. The
  // mark in the last of them shows that a save keeps what follows the tables.
  std::vector<std::uint8_t> bytes(1030, 0);
  bytes[0] = 0x01;
  bytes[960] = 0xE4;
  bytes[1029] = 0x77;
  const std::string path = dir.write("s.nam", bytes);
  ASSERT_TRUE(doc.LoadScreen(path, "s.nam"));
  EXPECT_EQ(doc.names().getByte(0), 0x01);
  EXPECT_EQ(doc.attributes().getAttByte(0), 0xE4);
  EXPECT_EQ(doc.binding(TableKind::AttributeTable).offset, 960u);
  EXPECT_EQ(doc.screenFile(), path);

  // Both tables are edited but one is saved, which shows that each is written at its own offset
  // and keeps its own unsaved state although they share a file. Attribute byte 1 lands at 960 + 1
  // = 961.
  doc.SetAttributeByte(1, 0x55);
  doc.PlaceTile(1, 0, 0x02);
  ASSERT_TRUE(doc.Save(TableKind::AttributeTable));
  std::vector<std::uint8_t> expected = bytes;
  expected[961] = 0x55;
  EXPECT_EQ(ReadFileBytes(path), expected) << "only the attribute bytes, at 960";
  EXPECT_TRUE(doc.isModified(TableKind::NameTable));
  ASSERT_TRUE(doc.SaveScreen());
  expected[1] = 0x02;
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_FALSE(doc.isModified());

  // Either table loaded on its own gets a file of its own.
  ASSERT_TRUE(doc.Load(TableKind::NameTable, write("n.nat", 960, 9), "n.nat"));
  EXPECT_EQ(doc.binding(TableKind::NameTable).offset, 0u);
  EXPECT_TRUE(doc.screenFile().empty());
}

TEST_F(LoadTest, FailedSaveAsKeepsThePreviousFile) {
  const std::string path = write("a.att", 64, 1);
  ASSERT_TRUE(doc.Load(TableKind::AttributeTable, path, "a.att"));
  doc.SetAttributeByte(0, 2);
  // The folder does not exist, so the write fails. The binding may move to the new file after a
  // successful write but not before, or a later plain Save would aim at the wrong place.
  EXPECT_FALSE(doc.SaveAs(TableKind::AttributeTable, dir.file("none/b.att"), "none/b.att"));
  EXPECT_EQ(doc.binding(TableKind::AttributeTable).path, path);
  EXPECT_EQ(doc.binding(TableKind::AttributeTable).label, "a.att");
  EXPECT_TRUE(doc.isModified());
}

TEST_F(LoadTest, ASaveThatFailsAtTheRenameLeavesTheOldFileWhole) {
  // One full bank of 4,096 bytes and 904 bytes of a second, so bank 1 is loaded from a file that
  // ends inside it.
  std::vector<std::uint8_t> old(5000, 0xAB);
  const std::string path = dir.write("tiles.chr", old);
  ASSERT_TRUE(doc.LoadChrBank(path, 1, "tiles.chr : 1"));
  doc.SetPixel(0, 0, 0, 0);
  doc.SetPixel(0, 1, 0, 0);
  // Stands in for the system's rename, the last move of a save, and fails with an I/O error. By
  // then the new contents have been written elsewhere, so the test can see whether the old file
  // survives and the other one is removed.
  raw_file::test_hooks::rename = [](const char*, const char*) {
    errno = EIO;
    return -1;
  };
  const raw_file::Result r = doc.Save(TableKind::PatternTable);
  // The hook is shared state and must be put back before the next save, which is expected to
  // succeed, and before other tests run.
  raw_file::test_hooks::rename = nullptr;
  EXPECT_FALSE(r);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_TRUE(doc.isModified());
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename(), "tiles.chr") << "nothing else left behind";
  }
  ASSERT_TRUE(doc.Save(TableKind::PatternTable));
  const auto saved = ReadFileBytes(path);
  // A partial last bank is saved whole: the file grows to the end of the bank.
  EXPECT_EQ(saved.size(), 8192u);
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.begin() + 4096),
            std::vector<std::uint8_t>(old.begin(), old.begin() + 4096))
      << "bank 0 untouched";
  // 0xAB is 10101011 in binary. Clearing the leftmost bit gives 00101011, which is 0x2B; the bit
  // beside it was 0 already.
  EXPECT_EQ(saved[4096], 0x2B) << "the two leftmost pixels of tile 0, row 0, cleared in bank 1";
}

// Greyscale and the master colours change how bytes are shown and not the bytes. Each setter is
// called twice with the same value, and the second call must be silent, so four calls give two
// signals.
TEST(ScreenDocument, LookChangesSayLookAndNothingElse) {
  ScreenDocument doc;
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  doc.setGreyscale(true);
  doc.setGreyscale(true);
  MasterColours colours{};
  colours[0] = 0x123456;
  doc.setMasterColours(colours);
  doc.setMasterColours(colours);
  ASSERT_EQ(changes.count(), 2);
  for (const QList<QVariant>& signal : changes) {
    const auto change = signal[0].value<DocumentChange>();
    EXPECT_TRUE(change.look);
    EXPECT_EQ(change.tables, 0u);
  }
  // Greyscale masks the colour number with 0x30, so 0x05 becomes 0x00, the entry that was given
  // 0x123456 above.
  EXPECT_EQ(doc.look().Of(0x05), 0x123456u) << "greyscale keeps the column: 0x05 shows 0x00";
  EXPECT_EQ(doc.history().count(), 0);
}

}  // namespace

namespace {

// A stroke keeps the bytes it changed as it went, not a copy of the table:
// each further pixel adds the same few bytes to its step.
TEST(ScreenDocumentHistory, AStrokeHoldsOnlyTheBytesItChanged) {
  // Draws a stroke across the given number of tiles and returns the size of its step. Value 2 sets
  // a bit in one of a tile's two bit planes, so each tile has one changed byte, too far from the
  // next tile's to share a run.
  const auto strokeBytes = [](int pixels) {
    ScreenDocument doc;
    doc.BeginGesture(QStringLiteral("Draw Pixels"));
    for (int i = 0; i < pixels; ++i) doc.SetPixel(i, 3, 3, 2);  // one pixel in each of `pixels` tiles
    doc.SetPixel(0, 5, 5, 1);
    doc.SetPixel(0, 5, 5, 0);  // drawn and taken back: no change
    doc.EndGesture();
    EXPECT_EQ(doc.history().count(), 1);
    return doc.history().step(0)->bytes();
  };
  const std::size_t two = strokeBytes(2);
  const std::size_t three = strokeBytes(3);
  const std::size_t sixtyFour = strokeBytes(64);
  // Comparing two sizes cancels the fixed part of a step, so the test does not depend on how large
  // that is. At 8 bytes a tile, 64 tiles need 62 * 8 = 496 bytes more than two do.
  EXPECT_EQ(three - two, 8u) << "a run header, the old byte and the new one";
  EXPECT_LT(sixtyFour, 1024u) << "nothing like the 16 KB of the table";

  ScreenDocument doc;
  doc.BeginGesture(QStringLiteral("Draw Pixels"));
  doc.SetPixel(9, 0, 0, 3);
  doc.SetPixel(9, 1, 0, 3);
  // The pixel goes from 0 to 3 to 1 within one stroke. Undo has to give 0 and redo 1; keeping the
  // value before the last change would make undo stop at 3.
  doc.SetPixel(9, 0, 0, 1);  // the same pixel again: its first value is kept
  doc.EndGesture();
  doc.Undo();
  EXPECT_EQ(doc.patterns().getPixelValue(9, 0, 0, 0), 0);
  EXPECT_EQ(doc.patterns().getPixelValue(9, 0, 1, 0), 0);
  doc.Redo();
  EXPECT_EQ(doc.patterns().getPixelValue(9, 0, 0, 0), 1);
  EXPECT_EQ(doc.patterns().getPixelValue(9, 0, 1, 0), 3);
}

// A shift is stored as its direction and undone by the opposite shift.
TEST(ScreenDocumentHistory, AShiftStepHoldsItsDirectionOnly) {
  ScreenDocument doc;
  // Places the values 1 to 5 on the diagonal, so a shift along either axis moves them to new
  // cells. These five steps are then dropped from the history.
  for (int i = 0; i < 5; ++i) doc.PlaceTile(i, i, static_cast<std::uint8_t>(i + 1));
  doc.StartHistoryHere();
  const auto before = doc.names().bytes();
  doc.ShiftScreen(ScreenDocument::Direction::Up);
  doc.ShiftScreen(ScreenDocument::Direction::Left);
  const auto after = doc.names().bytes();
  ASSERT_EQ(doc.history().count(), 2);
  EXPECT_LT(doc.history().step(0)->bytes(), 100u) << "none of the table's 960 bytes";
  EXPECT_EQ(doc.names().getByte(0), 2) << "(1, 1) went up and left to (0, 0)";
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(doc.names().bytes(), before);
  doc.Redo();
  doc.Redo();
  EXPECT_EQ(doc.names().bytes(), after);

  // A screen of one tile looks the same shifted: no step.
  ScreenDocument blank;
  blank.ShiftScreen(ScreenDocument::Direction::Down);
  EXPECT_EQ(blank.history().count(), 0);
}

// Past the bound the oldest steps go. If the step the file was saved at goes
// with them, the table stays unsaved: the saved state can't be reached again
// by undoing, and nothing pretends it was.
TEST(ScreenDocumentHistory, TheBoundDropsTheOldestStepsAndNeverFakesTheSavedState) {
  TempDir dir;
  const std::string path = dir.write("a.nat", std::vector<std::uint8_t>(960, 0));
  ScreenDocument doc;
  ASSERT_TRUE(doc.Load(TableKind::NameTable, path, "a.nat"));
  doc.PlaceTile(0, 0, 1);
  // Step 0 is the load, so step 1 is the placement. Its size sets the limit, which lets the test
  // count in steps without knowing how many bytes one takes.
  const std::size_t oneStep = doc.history().step(1)->bytes();
  doc.history().setByteLimit(10 * oneStep);
  // With the first one this makes 30 placements, in columns 0 to 29. The last ten fit the limit,
  // so columns 20 to 29 can be undone and 0 to 19 stay.
  for (int i = 1; i < 30; ++i) doc.PlaceTile(i, 0, 1);
  EXPECT_LE(doc.history().bytes(), 10 * oneStep);
  EXPECT_EQ(doc.history().count(), 10);
  EXPECT_EQ(doc.history().index(), 10);
  while (doc.history().canUndo()) doc.Undo();
  EXPECT_EQ(doc.names().getByte(19), 1) << "the oldest placements can't be undone any more";
  EXPECT_EQ(doc.names().getByte(20), 0);
  EXPECT_TRUE(doc.isModified(TableKind::NameTable)) << "the file still holds zeros";
  // The step that bound the file is gone from the history, but the binding belongs to the table
  // and stays, so Save still knows where to write.
  EXPECT_EQ(doc.binding(TableKind::NameTable).path, path);
  ASSERT_TRUE(doc.Save(TableKind::NameTable));
  EXPECT_FALSE(doc.isModified());
}

}  // namespace
