// Steps that change the map's size (Add and Remove Column or Row, map
// import) hold table bytes and the map's size, never the files: a Save As
// made after such a step must hold whatever the history does later.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "document/screen_document.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::uint8_t> Names(std::uint8_t fill) { return std::vector<std::uint8_t>(kNameTableBytes, fill); }

ScreenBytes ImportedScreen(std::uint8_t tile) {
  ScreenBytes s;
  s.names.fill(tile);
  s.attributes.fill(0x55);
  return s;
}

// The ways a map's size changes, each ending at two screens across.
struct Grow {
  const char* name;
  std::function<void(ScreenDocument&)> apply;
  int steps;
};

const Grow kGrows[] = {
    {"AddColumn", [](ScreenDocument& d) { d.ResizeMap(2, 1, QStringLiteral("Add Column")); }, 1},
    {"ImportMap",
     [](ScreenDocument& d) {
       d.ImportMap(2, 1, {ImportedScreen(3), ImportedScreen(4)}, ImportedScreen(0), QStringLiteral("Import Image"));
     },
     1},
    {"RemoveRowOfATwoByTwo",
     [](ScreenDocument& d) {
       d.ResizeMap(2, 2, QStringLiteral("Add Row"));
       d.ResizeMap(2, 1, QStringLiteral("Remove Row"));
     },
     2},
};

void PrintTo(const Grow& grow, std::ostream* os) { *os << grow.name; }

class MapStepFiles : public ::testing::TestWithParam<Grow> {
 protected:
  TempDir dir;
  ScreenDocument doc;
};

// Add Column, a tile on the new screen, Save As; undone and redone, the new
// screen is still the saved file's table and has nothing unsaved.
TEST_P(MapStepFiles, RedoneGrowthKeepsTheNewScreensSaveAs) {
  GetParam().apply(doc);
  doc.setCurrentScreen(1);
  doc.PlaceTile(5, 5, 9);
  const std::string b = dir.file("b.nat");
  ASSERT_TRUE(doc.SaveAs(TableKind::NameTable, b, QStringLiteral("b.nat")));
  const std::vector<std::uint8_t> saved = ReadFileBytes(b);
  for (int i = 0; i <= GetParam().steps; ++i) doc.Undo();
  for (int i = 0; i <= GetParam().steps; ++i) doc.Redo();
  ASSERT_EQ(doc.scene().width, 2);
  EXPECT_EQ(doc.bindingOn(1, TableKind::NameTable).path, b);
  EXPECT_EQ(doc.bindingOn(1, TableKind::NameTable).label, "b.nat");
  EXPECT_FALSE(doc.isModifiedOn(1, TableKind::NameTable));
  EXPECT_EQ(ReadFileBytes(b), saved);
}

// A screen bound to a.nat, a growth of the map, a Save As to b.nat; the
// growth undone, Save writes b.nat and leaves a.nat as it was.
TEST_P(MapStepFiles, UndoneGrowthSavesTheFileSavedAsNotTheOldOne) {
  const std::string a = dir.write("a.nat", Names(1));
  ASSERT_TRUE(doc.Load(TableKind::NameTable, a, QStringLiteral("a.nat")));
  GetParam().apply(doc);
  doc.PlaceTile(0, 0, 7);
  const std::string b = dir.file("b.nat");
  ASSERT_TRUE(doc.SaveAs(TableKind::NameTable, b, QStringLiteral("b.nat")));
  for (int i = 0; i <= GetParam().steps; ++i) doc.Undo();
  ASSERT_EQ(doc.scene().width, 1);
  EXPECT_EQ(doc.binding(TableKind::NameTable).path, b);
  ASSERT_TRUE(doc.Save(TableKind::NameTable));
  EXPECT_EQ(ReadFileBytes(a), Names(1));
  std::vector<std::uint8_t> expected(doc.names().bytes().begin(), doc.names().bytes().end());
  EXPECT_EQ(ReadFileBytes(b), expected);
}

INSTANTIATE_TEST_SUITE_P(MapSteps, MapStepFiles, ::testing::ValuesIn(kGrows),
                         [](const auto& info) { return std::string(info.param.name); });

// A removed screen comes back with its file, and a Save As made while it was
// back holds when the removal is redone and undone again.
TEST(MapStepFiles, ARemovedScreenComesBackWithItsLatestFile) {
  TempDir dir;
  ScreenDocument doc;
  doc.ResizeMap(2, 1, QStringLiteral("Add Column"));
  const std::string a = dir.write("a.nat", Names(2));
  doc.setCurrentScreen(1);
  ASSERT_TRUE(doc.Load(TableKind::NameTable, a, QStringLiteral("a.nat")));
  doc.ResizeMap(1, 1, QStringLiteral("Remove Column"));
  doc.Undo();
  ASSERT_EQ(doc.bindingOn(1, TableKind::NameTable).path, a);
  EXPECT_EQ(doc.scene().screens[1].names.getByte(0), 2);
  doc.setCurrentScreen(1);
  const std::string b = dir.file("b.nat");
  ASSERT_TRUE(doc.SaveAs(TableKind::NameTable, b, QStringLiteral("b.nat")));
  doc.Redo();
  doc.Undo();
  EXPECT_EQ(doc.bindingOn(1, TableKind::NameTable).path, b);
  EXPECT_FALSE(doc.isModifiedOn(1, TableKind::NameTable));
  // Before the load the screen had no file: the Save As is the loaded table's, not that one's.
  doc.Undo();
  EXPECT_TRUE(doc.bindingOn(1, TableKind::NameTable).path.empty());
}

// A Save As of a screen that a later growth made, on a place an earlier
// screen had, names only the new screen: undoing back to the earlier one
// gives it its own file again.
TEST(MapStepFiles, ASaveAsNamesOnlyTheScreenThatHasThePlaceNow) {
  TempDir dir;
  ScreenDocument doc;
  doc.ResizeMap(2, 1, QStringLiteral("Add Column"));
  const std::string a = dir.write("a.nat", Names(2));
  doc.setCurrentScreen(1);
  ASSERT_TRUE(doc.Load(TableKind::NameTable, a, QStringLiteral("a.nat")));
  doc.ResizeMap(1, 1, QStringLiteral("Remove Column"));
  doc.ResizeMap(2, 1, QStringLiteral("Add Column"));
  doc.setCurrentScreen(1);
  ASSERT_TRUE(doc.bindingOn(1, TableKind::NameTable).path.empty());
  const std::string b = dir.file("b.nat");
  ASSERT_TRUE(doc.SaveAs(TableKind::NameTable, b, QStringLiteral("b.nat")));
  doc.Undo();
  doc.Undo();
  EXPECT_EQ(doc.bindingOn(1, TableKind::NameTable).path, a);
  doc.Redo();
  doc.Redo();
  EXPECT_EQ(doc.bindingOn(1, TableKind::NameTable).path, b);
}

// Edits of cells across screens tell every screen they change, also when
// the history is at its bound and the push lets the oldest step go (the
// step count then stays the same).
struct CrossEdit {
  const char* name;
  std::function<void(ScreenDocument&)> apply;
};

const CrossEdit kCrossEdits[] = {
    {"Paste",
     [](ScreenDocument& d) {
       CellBlock block;
       block.w = 4;
       block.h = 2;
       block.tiles.assign(8, 0x33);
       d.PasteBlock(30, 10, block);
     }},
    {"Cut", [](ScreenDocument& d) { d.FillCellRect({30, 10, 4, 2}, 0x44, QStringLiteral("Cut")); }},
    {"Delete", [](ScreenDocument& d) { d.FillCellRect({28, 0, 8, 30}, 0x55, QStringLiteral("Delete")); }},
};

void PrintTo(const CrossEdit& edit, std::ostream* os) { *os << edit.name; }

class CellsAcrossScreens : public ::testing::TestWithParam<std::tuple<CrossEdit, std::size_t>> {};

TEST_P(CellsAcrossScreens, EveryScreenChangedIsTold) {
  const auto& [edit, limit] = GetParam();
  ScreenDocument doc;
  doc.ResizeMap(2, 1, QStringLiteral("Add Column"));
  doc.history().setByteLimit(limit);
  doc.PlaceTile(0, 0, 1);
  doc.PlaceTile(1, 0, 1);
  QSignalSpy spy(&doc, &ScreenDocument::Changed);
  edit.apply(doc);
  bool told[2] = {false, false};
  for (const QList<QVariant>& args : spy) {
    const auto change = args.at(0).value<DocumentChange>();
    if (change.touches(TableKind::NameTable, 0)) told[0] = true;
    if (change.touches(TableKind::NameTable, 1)) told[1] = true;
  }
  EXPECT_TRUE(told[0]);
  EXPECT_TRUE(told[1]) << "the screen that isn't the current one";
  doc.Undo();
  EXPECT_EQ(doc.scene().screens[1].names.getByte(10 * kScreenColumns), 0);
}

INSTANTIATE_TEST_SUITE_P(MapSteps, CellsAcrossScreens,
                         ::testing::Combine(::testing::ValuesIn(kCrossEdits),
                                            ::testing::Values(History::kDefaultByteLimit, std::size_t{1})),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 1 ? "AtTheBound" : "");
                         });

}  // namespace
