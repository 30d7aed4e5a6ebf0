// The document's metatiles: painting an area as one step and a stroke of
// them as one, the set's changes in the history, the brush switching between
// tile and metatile, From Map, and the set saved with the project.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "document/screen_document.h"
#include "support/temp_dir.h"
#include "support/metatile_make.h"

namespace {

class MetatileDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.ResizeMap(2, 1);
    MetatileSet set;
    set.set = {MakeMetatile(0x11, 0x12, 0x21, 0x22, 1), MakeMetatile(0x33, 0x34, 0x43, 0x44, 3)};
    doc.SetMetatiles(set, "Metatiles");
    // Resizing the map and installing the set are setup, so the history starts after them: a
    // test's first edit is step 1, and undo cannot take the set away.
    doc.StartHistoryHere();
  }
  ScreenDocument doc;
};

TEST_F(MetatileDocumentTest, PaintingAnAreaSetsItsFourCellsAndItsQuadrantAsOneStep) {
  struct Case {
    const char* name;
    int screen, column, row;  // any cell of the area
    int ax, ay;
  };
  const Case cases[] = {
      {"top left, pressed on its first cell", 0, 0, 0, 0, 0},
      {"top right, pressed on its last cell", 0, 31, 1, 15, 0},
      {"bottom left", 0, 1, 28, 0, 14},
      {"bottom right of the second screen", 1, 30, 29, 15, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSignalSpy changed(&doc, &ScreenDocument::Changed);
    const std::vector<std::uint8_t> before = ScreenTableBytes(doc.scene());
    doc.PaintMetatileOn(c.screen, c.column, c.row, 1);
    EXPECT_TRUE(AreaOf(doc.scene(), c.screen, c.ax, c.ay).looksLike(doc.metatiles().set[1]));
    const std::vector<std::uint8_t> after = ScreenTableBytes(doc.scene());
    int changedBytes = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changedBytes += after[i] != before[i];
    EXPECT_EQ(changedBytes, 5);
    ASSERT_EQ(changed.count(), 1);
    const auto change = changed.at(0).at(0).value<DocumentChange>();
    EXPECT_EQ(change.screen, c.screen);
    EXPECT_EQ(change.cells, (CellRect{2 * c.ax, 2 * c.ay, 2, 2})) << "the views redraw four cells";
    EXPECT_EQ(doc.history().count(), 1);
    EXPECT_EQ(doc.history().undoText(), "Paint Metatiles");
    doc.Undo();
    EXPECT_EQ(ScreenTableBytes(doc.scene()), before);
    doc.StartHistoryHere();
  }
  doc.PaintMetatileOn(0, 0, 0, 7);
  doc.PaintMetatileOn(2, 0, 0, 0);
  doc.PaintMetatileOn(0, 32, 0, 0);
  EXPECT_EQ(doc.history().count(), 0) << "no such metatile, screen or cell";
}

TEST_F(MetatileDocumentTest, AStrokeIsOneStepAndAnAreaAlreadyLikeTheMetatileIsNoChange) {
  doc.BeginGesture("Paint Metatiles");
  for (int column = 0; column < 64; ++column) doc.PaintMetatileOn(column / 32, column % 32, 5, 0);
  doc.PaintMetatileOn(0, 0, 4, 1);  // the stroke passes the same area again with the other metatile
  doc.EndGesture();
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_TRUE(AreaOf(doc.scene(), 1, 15, 2).looksLike(doc.metatiles().set[0]));
  EXPECT_TRUE(AreaOf(doc.scene(), 0, 0, 2).looksLike(doc.metatiles().set[1]));
  doc.Undo();
  EXPECT_EQ(ScreenTableBytes(doc.scene()), std::vector<std::uint8_t>(2 * (960 + 64), 0)) << "all of it undone";
  doc.Redo();
  EXPECT_TRUE(AreaOf(doc.scene(), 1, 15, 2).looksLike(doc.metatiles().set[0]));

  const int steps = doc.history().count();
  doc.PaintMetatileOn(1, 31, 5, 0);
  EXPECT_EQ(doc.history().count(), steps) << "that area is the metatile already";
}

TEST_F(MetatileDocumentTest, TheBrushIsTheTileOrTheMetatileLastChosen) {
  QSignalSpy changed(&doc, &ScreenDocument::Changed);
  EXPECT_FALSE(doc.metatileBrush());
  doc.setSelectedMetatile(1);
  EXPECT_TRUE(doc.metatileBrush());
  EXPECT_EQ(doc.selectedMetatile(), 1);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_TRUE(changed.at(0).at(0).value<DocumentChange>().metatiles);
  // The tile already selected, chosen again, is the brush again.
  doc.setSelectedTile(doc.selectedTile());
  EXPECT_FALSE(doc.metatileBrush());
  ASSERT_EQ(changed.count(), 2);
  EXPECT_TRUE(changed.at(1).at(0).value<DocumentChange>().selectedTile);
  doc.setSelectedTile(doc.selectedTile());
  EXPECT_EQ(changed.count(), 2) << "nothing changed";
  doc.setSelectedMetatile(5);
  EXPECT_FALSE(doc.metatileBrush()) << "no metatile 5";
  EXPECT_EQ(doc.history().count(), 0) << "choosing is no edit";

  // A set undone away leaves no metatile to paint with.
  doc.setSelectedMetatile(1);
  // The selected metatile vanishes with the set, so the brush must fall back to the tile.
  doc.SetMetatiles(MetatileSet{}, "Delete Metatile");
  EXPECT_FALSE(doc.metatileBrush());
  doc.Undo();
  EXPECT_TRUE(doc.metatiles().has(doc.selectedMetatile()));
}

TEST_F(MetatileDocumentTest, EveryChangeOfTheSetIsOneStepThatUndoAndRedoFollow) {
  QSignalSpy changed(&doc, &ScreenDocument::Changed);
  MetatileSet set = doc.metatiles();
  set.set.erase(set.set.begin());
  set.flags[2] = "Water";
  // The last metatile is selected on purpose: once the set shrinks to one, index 1 no longer
  // exists and the selection has to move to 0.
  doc.setSelectedMetatile(1);
  doc.SetMetatiles(set, "Delete Metatile");
  EXPECT_EQ(doc.metatiles().size(), 1);
  EXPECT_EQ(doc.selectedMetatile(), 0) << "the selection stays inside the set";
  EXPECT_EQ(doc.history().undoText(), "Delete Metatile");
  doc.SetMetatiles(set, "Delete Metatile");
  EXPECT_EQ(doc.history().count(), 1) << "the same set is no step";
  // Drops the signals of the edits above, so that entry 0 below is the one undo sends.
  changed.clear();
  doc.Undo();
  EXPECT_EQ(doc.metatiles().size(), 2);
  EXPECT_EQ(doc.metatiles().flags[2], "Flag 2");
  ASSERT_GE(changed.count(), 1);
  EXPECT_TRUE(changed.at(0).at(0).value<DocumentChange>().metatiles);
  doc.Redo();
  EXPECT_EQ(doc.metatiles(), set);

  MetatileSet tooMany;
  tooMany.set.resize(257);
  doc.SetMetatiles(tooMany, "New Metatile");
  EXPECT_EQ(doc.metatiles(), set) << "a set holds at most 256";
}

TEST_F(MetatileDocumentTest, FromMapReplacesTheSetAsOneStepOrChangesNothing) {
  // Fills the first area with tiles 1 to 4 in the order top left, top right, bottom left, bottom
  // right. The attribute byte 2 then gives that area palette 2 through its lowest two bits.
  for (int i = 0; i < 4; ++i) doc.PlaceTileOn(0, i % 2, i / 2, static_cast<std::uint8_t>(i + 1));
  doc.SetAttributeByte(0, 2);
  doc.StartHistoryHere();
  MetatilesFromMapResult made = doc.MakeMetatilesFromMap();
  // Two screens of 16 x 15 areas make 480.
  EXPECT_EQ(made.areas, 480);
  EXPECT_EQ(made.distinct, 2);
  EXPECT_EQ(doc.metatiles().set, (std::vector<Metatile>{MakeMetatile(1, 2, 3, 4, 2), MakeMetatile(0, 0, 0, 0, 0)}));
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(doc.history().undoText(), "Metatiles from Map");

  // Top-left tiles 0-255 in the first 256 areas, and the empty areas after them.
  doc.BeginGesture("Paint Tiles");
  // Area i is on screen i / 240, at column i % 240 % 16 and row i % 240 / 16, doubled to reach its
  // top left cell; i = 255 gives screen 1, cell (30, 0). Area 0 keeps its tiles 1 to 4, so there
  // are 1 + 255 different areas plus the empty one: 257, one more than a set holds.
  for (int i = 1; i < 256; ++i) doc.PlaceTileOn(i / 240, 2 * (i % 240 % 16), 2 * (i % 240 / 16), static_cast<std::uint8_t>(i));
  doc.EndGesture();
  const MetatileSet before = doc.metatiles();
  const int steps = doc.history().count();
  made = doc.MakeMetatilesFromMap();
  EXPECT_FALSE(made.fits());
  EXPECT_EQ(made.distinct, 257);
  EXPECT_EQ(doc.metatiles(), before);
  EXPECT_EQ(doc.history().count(), steps);
}

// Joins the 16 pattern bytes of each tile the set names, in set order. The result depends on how
// the tiles look and not on their numbers, so it must stay the same when a clean-up renumbers
// them.
std::vector<std::uint8_t> SetTilesChr(const ScreenDocument& doc) {
  std::vector<std::uint8_t> chr;
  const auto all = doc.scene().patterns.chrBytes();
  for (const Metatile& m : doc.metatiles().set) {
    for (std::uint8_t t : m.tiles) chr.insert(chr.end(), all.begin() + 16 * t, all.begin() + 16 * t + 16);
  }
  return chr;
}

TEST_F(MetatileDocumentTest, TileCleanUpsRenumberTheSetInTheirOwnStep) {
  // 0x12 and 0x21 look the same and only the set uses them; a cell uses 0x34.
  doc.SetPixel(0x12, 0, 0, 1);
  doc.SetPixel(0x21, 0, 0, 1);
  doc.SetPixel(0x34, 1, 0, 2);
  doc.PlaceTileOn(0, 0, 0, 0x34);
  doc.StartHistoryHere();
  using Tiles = std::array<std::uint8_t, 4>;
  struct Case {
    const char* name;
    ScreenDocument::TileCleanup what;
    const char* step;
    Tiles first, second;
  };
  // The set's blank tiles are duplicates of tile 0.
  const Case cases[] = {
      {"duplicates", ScreenDocument::TileCleanup::RemoveDuplicates, "Remove Duplicates", {0, 0x12, 0x12, 0},
       {0, 0x34, 0, 0}},
      {"pack: the map's 0 and 0x34, then the set's", ScreenDocument::TileCleanup::Pack, "Pack Tiles", {2, 3, 4, 5},
       {6, 1, 7, 8}},
  };
  const MetatileSet setBefore = doc.metatiles();
  const auto chrBefore = doc.scene().patterns.chrBytes();
  const auto namesBefore = doc.scene().screens[0].names.bytes();
  const std::vector<std::uint8_t> looks = SetTilesChr(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSignalSpy changed(&doc, &ScreenDocument::Changed);
    EXPECT_TRUE(doc.CleanUpTiles(c.what).changed);
    // Removing duplicates turns blank 0x11 and 0x22 into 0 and 0x21 into 0x12. Packing numbers
    // tiles by first use: the map's 0 and 0x34 become 0 and 1, then 0x11, 0x12, 0x21 and 0x22
    // become 2 to 5, and 0x34 in the second metatile is already 1.
    EXPECT_EQ(doc.metatiles().set[0].tiles, c.first);
    EXPECT_EQ(doc.metatiles().set[1].tiles, c.second);
    EXPECT_EQ(SetTilesChr(doc), looks);
    EXPECT_EQ(doc.history().count(), 1);
    EXPECT_EQ(doc.history().undoText(), c.step);
    ASSERT_GE(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<DocumentChange>().metatiles) << "the Metatiles window redraws";
    doc.Undo();
    EXPECT_EQ(doc.metatiles(), setBefore) << "one undo takes back the tiles and the set";
    EXPECT_EQ(doc.scene().patterns.chrBytes(), chrBefore);
    EXPECT_EQ(doc.scene().screens[0].names.bytes(), namesBefore);
    doc.Redo();
    EXPECT_EQ(doc.metatiles().set[0].tiles, c.first);
    EXPECT_EQ(SetTilesChr(doc), looks);
    // Takes the clean-up back again after the redo, so the next case starts from the same tiles.
    doc.Undo();
    doc.StartHistoryHere();
  }
  // No cell uses 0x12 or 0x21, so a clean-up that looked at the map alone would wipe their pixels
  // and report a change.
  EXPECT_FALSE(doc.CleanUpTiles(ScreenDocument::TileCleanup::RemoveUnused).changed)
      << "the tiles only the set uses are used";
  EXPECT_EQ(SetTilesChr(doc), looks);
  EXPECT_EQ(doc.history().count(), 0);

  // Blank tiles: packing moves no pixels and no cell, only the set's numbers.
  ScreenDocument blank;
  MetatileSet set;
  set.set = {MakeMetatile(0x40, 0x41, 0x50, 0x51, 0)};
  blank.SetMetatiles(set, "Metatiles");
  blank.StartHistoryHere();
  blank.CleanUpTiles(ScreenDocument::TileCleanup::Pack);
  // The empty map uses tile 0, which keeps its number, so the set's four tiles follow as 1 to 4.
  // The step must be recorded although patterns and cells stay as they were.
  EXPECT_EQ(blank.metatiles().set[0].tiles, (Tiles{1, 2, 3, 4}));
  EXPECT_EQ(blank.history().count(), 1);
  blank.Undo();
  EXPECT_EQ(blank.metatiles(), set);
}

TEST(MetatileProject, TheSetIsSavedWithTheProjectAndMakesItUnsaved) {
  TempDir dir;
  const std::string path = dir.file("level.tilequill");
  ScreenDocument doc;
  ASSERT_TRUE(doc.SaveProjectAs(path));
  EXPECT_FALSE(doc.isModified());
  MetatileSet set;
  set.set = {MakeMetatile(9, 8, 7, 6, 2)};
  set.set[0].properties = 0x05;
  set.flags[0] = "Solid";
  doc.SetMetatiles(set, "New Metatile");
  EXPECT_TRUE(doc.isProjectModified());
  EXPECT_TRUE(doc.isModified());
  doc.Undo();
  // The unsaved state follows the contents, not the number of edits, so undoing back to the saved
  // set clears it.
  EXPECT_FALSE(doc.isProjectModified()) << "as the project file holds it again";
  doc.Redo();
  ASSERT_TRUE(doc.SaveProject().ok());
  EXPECT_FALSE(doc.isModified());

  ScreenDocument again;
  ASSERT_TRUE(again.OpenProject(path));
  EXPECT_EQ(again.metatiles(), set);
  EXPECT_FALSE(again.isModified());
  // Opening a project is no step, so undo cannot lead back to the empty document before it.
  EXPECT_FALSE(again.history().canUndo());
}

// Without a project nothing can keep a set: it is unsaved until Project >
// Save As, so closing asks before it is lost.
TEST(MetatileProject, ASetWithoutAProjectIsUnsavedUntilOneKeepsIt) {
  TempDir dir;
  ScreenDocument doc;
  QSignalSpy modified(&doc, &ScreenDocument::ModifiedChanged);
  EXPECT_FALSE(doc.isModified());
  MetatileSet set;
  set.set = {MakeMetatile(1, 2, 3, 4, 1)};
  doc.SetMetatiles(set, "New Metatile");
  EXPECT_TRUE(doc.isMetatilesModified());
  EXPECT_TRUE(doc.isModified());
  // One signal for the one change from saved to unsaved, though the metatiles and the document as
  // a whole both report it.
  EXPECT_EQ(modified.count(), 1);
  doc.Undo();
  EXPECT_FALSE(doc.isModified()) << "an empty set again, as a new scene has it";
  doc.Redo();
  ASSERT_TRUE(doc.SaveProjectAs(dir.file("level.tilequill")));
  EXPECT_FALSE(doc.isMetatilesModified());
  EXPECT_FALSE(doc.isModified());
}

}  // namespace
