// The document's 4 x 4 metatiles: painting a block (a whole one, a half one
// on the last row) as one step and a stroke as one, the brush switching
// between tile, metatile and 4 x 4 metatile, and both sets from the map as
// one step.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "document/screen_document.h"
#include "support/metatile_make.h"

namespace {

class Metatile4DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.ResizeMap(2, 1);
    MetatileSet set;
    set.set = {MakeMetatile(0x11, 0x12, 0x21, 0x22, 1), MakeMetatile(0x33, 0x34, 0x43, 0x44, 3)};
    set.blocks = {Metatile4{{0, 1, 1, 0}}};
    doc.SetMetatiles(set, "Metatiles");
    doc.StartHistoryHere();
  }
  ScreenDocument doc;
};

TEST_F(Metatile4DocumentTest, PaintingABlockSetsItsCellsAndItsAttributeByteAsOneStep) {
  struct Case {
    const char* name;
    int screen, column, row;  // any cell of the block
    int bx, by, cellRows;
    int changedBytes;
  };
  const Case cases[] = {
      {"top left", 0, 0, 0, 0, 0, 4, 17},
      {"right edge of the second screen, its last cell", 1, 31, 3, 7, 0, 4, 17},
      {"the last whole row", 0, 9, 27, 2, 6, 4, 17},
      {"a half block", 1, 12, 29, 3, 7, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSignalSpy changed(&doc, &ScreenDocument::Changed);
    const std::vector<std::uint8_t> before = ScreenTableBytes(doc.scene());
    doc.PaintMetatile4On(c.screen, c.column, c.row, 0);
    const std::array<int, 4> areas = BlockAreas(doc.scene(), doc.metatiles(), c.screen, c.bx, c.by);
    EXPECT_EQ(areas[0], 0);
    EXPECT_EQ(areas[1], 1);
    EXPECT_EQ(areas[2], c.cellRows == 4 ? 1 : -1);
    const std::vector<std::uint8_t> after = ScreenTableBytes(doc.scene());
    int changedBytes = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changedBytes += after[i] != before[i];
    EXPECT_EQ(changedBytes, c.changedBytes);
    const std::uint8_t attribute = doc.scene().screens[static_cast<std::size_t>(c.screen)].attributes.getAttByte(
        static_cast<std::int16_t>(8 * c.by + c.bx));
    EXPECT_EQ(attribute, c.cellRows == 4 ? (0x01 | 3 << 2 | 3 << 4 | 1 << 6) : (0x01 | 3 << 2));
    ASSERT_EQ(changed.count(), 1);
    const auto change = changed.at(0).at(0).value<DocumentChange>();
    EXPECT_EQ(change.screen, c.screen);
    EXPECT_EQ(change.cells, (CellRect{4 * c.bx, 4 * c.by, 4, c.cellRows}));
    EXPECT_EQ(doc.history().count(), 1);
    EXPECT_EQ(doc.history().undoText(), "Paint Metatiles");
    doc.PaintMetatile4On(c.screen, c.column, c.row, 0);
    EXPECT_EQ(doc.history().count(), 1) << "a block that shows it already is no change";
    doc.Undo();
    EXPECT_EQ(ScreenTableBytes(doc.scene()), before);
    doc.StartHistoryHere();
  }
  doc.PaintMetatile4On(0, 0, 0, 1);
  doc.PaintMetatile4On(2, 0, 0, 0);
  doc.PaintMetatile4On(0, 0, 30, 0);
  EXPECT_EQ(doc.history().count(), 0) << "no such 4 x 4 metatile, screen or cell";
}

TEST_F(Metatile4DocumentTest, AStrokeOfBlocksIsOneStep) {
  doc.BeginGesture("Paint Metatiles");
  for (int column = 0; column < 32; column += 2) doc.PaintMetatile4On(0, column, 5, 0);
  doc.EndGesture();
  EXPECT_EQ(doc.history().count(), 1);
  for (int bx = 0; bx < 8; ++bx) EXPECT_EQ(BlockAreas(doc.scene(), doc.metatiles(), 0, bx, 1)[1], 1) << bx;
  doc.Undo();
  EXPECT_EQ(ScreenTableBytes(doc.scene()), std::vector<std::uint8_t>(2 * 1024, 0));
}

TEST_F(Metatile4DocumentTest, TheBrushIsTheTileTheMetatileOrTheBlockLastChosen) {
  EXPECT_FALSE(doc.metatile4Brush());
  doc.setSelectedMetatile4(3);
  EXPECT_FALSE(doc.metatile4Brush()) << "no such block";
  doc.setSelectedMetatile4(0);
  EXPECT_TRUE(doc.metatile4Brush());
  EXPECT_FALSE(doc.metatileBrush());
  doc.setSelectedMetatile(1);
  EXPECT_TRUE(doc.metatileBrush());
  EXPECT_FALSE(doc.metatile4Brush());
  doc.setSelectedMetatile4(0);
  doc.setSelectedTile(5);
  EXPECT_FALSE(doc.metatileBrush());
  EXPECT_FALSE(doc.metatile4Brush());
  EXPECT_EQ(doc.history().count(), 0) << "choosing is no edit";
}

TEST_F(Metatile4DocumentTest, FromMapMakesBothSetsAsOneStepOrChangesNothing) {
  doc.PaintMetatile4On(1, 4, 8, 0);
  doc.StartHistoryHere();
  const Metatiles4FromMapResult made = doc.MakeMetatiles4FromMap();
  ASSERT_TRUE(made.fits());
  EXPECT_EQ(doc.metatiles().set, (std::vector<Metatile>{MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(0x11, 0x12, 0x21, 0x22, 1),
                                                       MakeMetatile(0x33, 0x34, 0x43, 0x44, 3)}));
  EXPECT_EQ(doc.metatiles().blocks, (std::vector<Metatile4>{Metatile4{{0, 0, 0, 0}}, Metatile4{{1, 2, 2, 1}}}));
  EXPECT_EQ(doc.history().count(), 1);
  EXPECT_EQ(doc.history().undoText(), "Metatiles from Map");
  doc.Undo();
  EXPECT_EQ(doc.metatiles().blocks, (std::vector<Metatile4>{Metatile4{{0, 1, 1, 0}}}));
  EXPECT_EQ(doc.metatiles().size(), 2);

  // 257 different areas: nothing changes.
  doc.BeginGesture("Set Up");
  for (int i = 0; i < 257; ++i) doc.PlaceTileOn(i / 240, 2 * (i % 240 % 16), 2 * (i % 240 / 16), static_cast<std::uint8_t>(i % 256));
  doc.PlaceTileOn(1, 31, 29, 1);
  doc.EndGesture();
  const MetatileSet before = doc.metatiles();
  EXPECT_FALSE(doc.MakeMetatiles4FromMap().fits());
  EXPECT_EQ(doc.metatiles(), before);
}

}  // namespace
