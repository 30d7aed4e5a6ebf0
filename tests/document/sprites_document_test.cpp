// The document's metasprites: every edit one step of the shared history, a
// drag one step however far it goes, the selection no step at all, and the
// unsaved state of sprites that live in the project file.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>

#include "document/screen_document.h"
#include "support/temp_dir.h"

namespace {

// Drives a ScreenDocument through its sprite calls and judges each result by comparing whole
// SceneSprites values and the history's count. The fixture starts from one metasprite with two
// sprites and keeps the count reached so far in steps. ExpectOneStep measures against steps but
// doesn't raise it, so a test making several edits in a row must raise it between them. The later
// tests build their own documents to follow the modified flags through save, open, undo and clear,
// and to load a CHR bank.
Sprite At(int x, int y, int tile = 1) {
  Sprite s;
  s.x = x;
  s.y = y;
  s.tile = static_cast<std::uint8_t>(tile);
  return s;
}

// Needs a selected metasprite, because the pointer is used without a null test.
const std::vector<Sprite>& SpritesOf(const ScreenDocument& doc) {
  return doc.sprites().selectedMetasprite()->sprites;
}

class SpriteEdits : public ::testing::Test {
 protected:
  // The metasprite comes first because AddSprite works on the selected one. The count is read
  // last, so these three edits belong to the baseline.
  void SetUp() override {
    doc.NewMetasprite();
    doc.AddSprite(At(-8, -8, 1));
    doc.AddSprite(At(0, -8, 2));
    steps = doc.history().count();
  }
  // The edit is one step; undo gives back the sprites as they were, redo the edit.
  void ExpectOneStep(const std::function<void()>& edit) {
    // A copy, since the edit changes the document's own value and undo must be compared with the
    // old one.
    const SceneSprites before = doc.sprites();
    edit();
    const SceneSprites after = doc.sprites();
    // Without this, an edit that did nothing would pass both comparisons below.
    EXPECT_NE(after, before);
    EXPECT_EQ(doc.history().count(), steps + 1);
    doc.Undo();
    EXPECT_EQ(doc.sprites(), before);
    doc.Redo();
    EXPECT_EQ(doc.sprites(), after);
  }
  ScreenDocument doc;
  int steps = 0;
};

TEST_F(SpriteEdits, EachEditIsOneStep) {
  ExpectOneStep([&] { doc.NewMetasprite(); });
}
TEST_F(SpriteEdits, DuplicateIsOneStepWithAFreeName) {
  ExpectOneStep([&] { doc.DuplicateMetasprite(0); });
  ASSERT_EQ(doc.sprites().metasprites.size(), 2u);
  EXPECT_EQ(doc.sprites().metasprites[1].name, "Metasprite 1 copy");
  EXPECT_EQ(doc.sprites().metasprites[1].sprites, doc.sprites().metasprites[0].sprites);
  EXPECT_EQ(doc.sprites().selected, 1);
}
TEST_F(SpriteEdits, RenameRefusesTakenAndEmptyNames) {
  doc.NewMetasprite();
  // The second metasprite was a step itself, so the baseline is read again before the refused
  // renames.
  steps = doc.history().count();
  EXPECT_FALSE(doc.RenameMetasprite(1, "Metasprite 1"));
  EXPECT_FALSE(doc.RenameMetasprite(1, ""));
  EXPECT_EQ(doc.history().count(), steps);
  ExpectOneStep([&] { EXPECT_TRUE(doc.RenameMetasprite(1, "Hero")); });
  EXPECT_EQ(doc.sprites().metasprites[1].name, "Hero");
}
TEST_F(SpriteEdits, DeleteIsOneStep) {
  ExpectOneStep([&] { doc.DeleteMetasprite(0); });
  EXPECT_TRUE(doc.sprites().metasprites.empty());
  // ExpectOneStep ends with the edit redone, so the metasprite is gone here. This undo must bring
  // it back selected and with both sprites.
  doc.Undo();
  EXPECT_EQ(SpritesOf(doc).size(), 2u);
}
TEST_F(SpriteEdits, SpriteEditsAreOneStepEach) {
  ExpectOneStep([&] { doc.AddSprite(At(8, 8)); });
  // Raised by hand, as the next ExpectOneStep expects exactly one step more than this.
  ++steps;
  Sprite flipped = SpritesOf(doc)[0];
  flipped.hflip = true;
  ExpectOneStep([&] { doc.SetSprite(0, flipped, "Flip Sprite"); });
  ++steps;
  ExpectOneStep([&] { doc.RemoveSprite(1); });
  ++steps;
  // Three sprites less one leaves two, so index 1 is the last; moving it by -1 returns its new
  // index, 0.
  ExpectOneStep([&] { EXPECT_EQ(doc.MoveSpriteInList(1, -1), 0); });
  ++steps;
  ExpectOneStep([&] { doc.SetSpriteSize(true); });
  ++steps;
  ExpectOneStep([&] { doc.SetStage(10, -20); });
}

TEST_F(SpriteEdits, NothingChangedIsNoStep) {
  doc.SetSprite(0, SpritesOf(doc)[0], "Nothing");
  doc.SetStage(doc.sprites().stageX, doc.sprites().stageY);
  doc.MoveSpriteInList(0, -1);  // already first
  // Two sprites and one metasprite exist, so 7 and 3 are past the end and must be ignored.
  doc.RemoveSprite(7);
  doc.DeleteMetasprite(3);
  EXPECT_EQ(doc.history().count(), steps);
}

TEST_F(SpriteEdits, ValuesAreKeptInRange) {
  // Out-of-range values are pulled to the nearest limit, not refused: x 500 becomes 127, y -900
  // becomes -128, and palette 1 is raised to 4.
  Sprite wild = At(500, -900);
  wild.palette = 1;
  doc.SetSprite(0, wild, "Move Sprite");
  EXPECT_EQ(SpritesOf(doc)[0].x, 127);
  EXPECT_EQ(SpritesOf(doc)[0].y, -128);
  EXPECT_EQ(SpritesOf(doc)[0].palette, 4);
  doc.SetStage(-1000, 1000);
  EXPECT_EQ(doc.sprites().stageX, kMinStage);
  EXPECT_EQ(doc.sprites().stageY, kMaxStage);
}

TEST_F(SpriteEdits, AMetaspriteHoldsAtMost64Sprites) {
  // Starts at 2 because the fixture already holds two sprites; 62 more fill the list.
  for (int i = 2; i < kMaxSprites; ++i) ASSERT_GE(doc.AddSprite(At(i, 0)), 0);
  steps = doc.history().count();
  EXPECT_EQ(doc.AddSprite(At(0, 0)), -1);
  EXPECT_EQ(doc.history().count(), steps);
  EXPECT_EQ(SpritesOf(doc).size(), 64u);
}

TEST_F(SpriteEdits, ADragIsOneStepHoweverManyMovesItMakes) {
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  doc.BeginSpriteGesture("Move Sprite");
  // The positions run from (-7, -7) to (12, 12), each different from the one before, so each call
  // has a change to signal.
  for (int i = 1; i <= 20; ++i) doc.SetSprite(0, At(-8 + i, -8 + i), "Move Sprite");
  EXPECT_EQ(doc.history().count(), steps);
  EXPECT_EQ(changes.count(), 20);  // each move shows at once
  doc.EndSpriteGesture();
  EXPECT_EQ(doc.history().count(), steps + 1);
  EXPECT_EQ(doc.history().undoText(), "Move Sprite");
  doc.Undo();
  EXPECT_EQ(SpritesOf(doc)[0], At(-8, -8, 1));
  // A drag that ends where it began is no step.
  doc.BeginSpriteGesture("Move Sprite");
  doc.SetSprite(0, At(5, 5), "Move Sprite");
  doc.SetSprite(0, At(-8, -8, 1), "Move Sprite");
  doc.EndSpriteGesture();
  // The count alone can't show that nothing was pushed: a new step would replace the undone one
  // and leave the same count. Only the surviving redo tells them apart.
  EXPECT_EQ(doc.history().canRedo(), true);
  EXPECT_EQ(doc.history().count(), steps + 1);
}

TEST_F(SpriteEdits, AnUndoInTheMiddleOfADragEndsItFirst) {
  doc.BeginSpriteGesture("Move Sprite");
  doc.SetSprite(0, At(20, 20), "Move Sprite");
  // The open drag becomes a step first and that step is undone, so the sprite returns to its
  // start.
  doc.Undo();
  EXPECT_FALSE(doc.inSpriteGesture());
  EXPECT_EQ(SpritesOf(doc)[0], At(-8, -8, 1));
}

TEST_F(SpriteEdits, SelectingIsNoStepAndNoChange) {
  doc.NewMetasprite();
  ASSERT_TRUE(doc.isSpritesModified());
  const int count = doc.history().count();
  QSignalSpy changes(&doc, &ScreenDocument::Changed);
  doc.SelectMetasprite(0);
  EXPECT_EQ(doc.sprites().selected, 0);
  EXPECT_EQ(doc.history().count(), count);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_TRUE(changes[0][0].value<DocumentChange>().sprites);
  // Only indices 0 and 1 exist, so the selection stays where it was.
  doc.SelectMetasprite(9);
  EXPECT_EQ(doc.sprites().selected, 0);
}

TEST(SpritesUnsaved, WithoutAProjectAnyMetaspriteIsUnsaved) {
  ScreenDocument doc;
  EXPECT_FALSE(doc.isModified());
  QSignalSpy modified(&doc, &ScreenDocument::ModifiedChanged);
  doc.NewMetasprite();
  EXPECT_TRUE(doc.isSpritesModified());
  EXPECT_TRUE(doc.isModified());
  ASSERT_EQ(modified.count(), 1);
  doc.Undo();
  EXPECT_FALSE(doc.isModified());
}

TEST(SpritesUnsaved, SavedWithTheProjectAndOpenedAgain) {
  TempDir dir;
  ScreenDocument doc;
  doc.NewMetasprite();
  doc.AddSprite(At(-4, 3, 9));
  doc.SetSpriteSize(true);
  doc.SetStage(60, 70);
  const std::string path = dir.file("s.tilequill");
  ASSERT_TRUE(doc.SaveProjectAs(path).ok);
  EXPECT_FALSE(doc.isSpritesModified());
  EXPECT_FALSE(doc.isModified());
  doc.NewMetasprite();
  EXPECT_TRUE(doc.isModified());
  doc.Undo();
  EXPECT_FALSE(doc.isModified());
  // Choosing another metasprite is no unsaved change.
  doc.NewMetasprite();
  ASSERT_TRUE(doc.SaveProjectAs(path).ok);
  doc.SelectMetasprite(0);
  EXPECT_FALSE(doc.isModified());

  ScreenDocument other;
  ASSERT_TRUE(other.OpenProject(path).ok);
  // The project keeps the selection it was saved with.
  SceneSprites saved = doc.sprites();
  // doc has selected 0 since the save, so the saved index is put back before comparing.
  saved.selected = 1;
  EXPECT_EQ(other.sprites(), saved);
  EXPECT_FALSE(other.isModified());
  other.SetStage(61, 70);
  EXPECT_TRUE(other.isSpritesModified());
  // The flag follows the values, not the number of edits: setting 60 again clears it without an
  // undo.
  other.SetStage(60, 70);
  EXPECT_FALSE(other.isSpritesModified());
  other.Clear();
  EXPECT_EQ(other.sprites(), SceneSprites{});
  EXPECT_FALSE(other.isModified());
}

TEST(SpritePatterns, ABankOfACHRFileLoadsIntoTheSpriteTable) {
  TempDir dir;
  std::vector<std::uint8_t> chr(8192, 0);
  chr[4096] = 0x80;  // bank 1, tile 0, pixel (0, 0) plane 0
  const std::string path = dir.write("game.chr", chr);
  ScreenDocument doc;
  ASSERT_TRUE(doc.LoadChrBank(path, 1, "game.chr : 1", TableKind::SpritePatternTable).ok);
  EXPECT_EQ(doc.scene().spritePatterns.getPixelValue(0, 0, 0, 0), 1);
  EXPECT_EQ(doc.scene().patterns.getPixelValue(0, 0, 0, 0), 0);
  EXPECT_EQ(doc.scene().spritePatternsFile.offset, 4096u);
  EXPECT_EQ(doc.label(TableKind::SpritePatternTable), "game.chr : 1");
  EXPECT_EQ(doc.history().undoText(), "Load Sprite Pattern Table");
  // The file holds two banks of 4096 bytes, so bank 2 would start at its very end. The failed load
  // adds no step, which is why the undo below takes back bank 1.
  EXPECT_FALSE(doc.LoadChrBank(path, 2, "game.chr : 2", TableKind::SpritePatternTable).ok);
  doc.Undo();
  EXPECT_EQ(doc.scene().spritePatterns.getPixelValue(0, 0, 0, 0), 0);
}

}  // namespace
