// Sprites in the windows: the Sprite Pattern Table's place and flows in the
// File menu, the Sprites window's edits (each press, drag and key one step),
// the crowded rows' line, and the selected metasprite over the screen view
// and the map as the PPU composes it, with its stage dragged by the middle
// button.
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSettings>
#include <QApplication>
#include <QFocusEvent>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <iterator>

#include "display/colour_qt.h"
#include "editors/frm_map.h"
#include "editors/frm_sprites.h"
#include "main_window_fixture.h"
#include "render/render.h"
#include "render/sprite_render.h"

namespace {

RecordedMessage Message(const char* text, int style) {
  return {QLatin1String(text), style, kTitle};
}

// Sprite tile 1: value 1 everywhere but a transparent top-left pixel.
void DrawSpriteTile(const TempDir& folder) {
  std::vector<std::uint8_t> chr(4096, 0);
  for (int row = 0; row < 8; ++row) chr[16 + row] = row == 0 ? 0x7F : 0xFF;
  const std::string path = folder.write("sprites.chr", chr);
  ASSERT_TRUE(TestDocument().LoadChrBank(path, 0, "sprites.chr", TableKind::SpritePatternTable).ok);
}

class SpritesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    QSettings().remove(QStringLiteral("showSprites"));
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QSettings().remove(QStringLiteral("showSprites"));
  }
  frmSprites* openSprites() {
    action(QStringLiteral("menuViewSprites"))->trigger();
    auto* w = window->findChild<frmSprites*>(QStringLiteral("frmSprites"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // A press, a move and a release on the Sprites canvas at canvas pixels (2x).
  static void canvasPress(frmSprites* w, double x, double y, int shift = 0) {
    emit w->spriteCanvas()->MouseDown(kLeftButton, shift, x, y);
    emit w->spriteCanvas()->MouseUp(kLeftButton, shift, x, y);
  }
  static void key(frmSprites* w, Qt::Key k) { QTest::keyClick(w->spriteCanvas(), k); }
  const std::vector<Sprite>& sprites() const { return TestDocument().sprites().selectedMetasprite()->sprites; }
  int steps() const { return TestDocument().history().count(); }
};

}  // namespace

TEST_F(SpritesTest, TheSpritePatternTableComesAfterProjectInTheFileMenu) {
  auto* menu = find<QMenu>(QStringLiteral("menuFile"));
  QStringList captions;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) captions << a->text();
  }
  ASSERT_GE(captions.size(), 7);
  EXPECT_EQ(captions.mid(0, 7), (QStringList{"Name Table", "Pattern Table", "Attribute Table", "Palette", "Screen",
                                              "Project", "Sprite Pattern Table"}));
  auto* sub = find<QMenu>(QStringLiteral("menuFileSpritePatternTable"));
  QStringList items;
  for (QAction* a : sub->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Load", "Save", "Save As"}));
}

TEST_F(SpritesTest, SpritePatternTableLoadAsksForTheBankAndSavesThere) {
  std::vector<std::uint8_t> chr(8192, 0);
  chr[4096] = 0x80;
  const std::string path = folder.write("game.chr", chr);
  EXPECT_FALSE(action(QStringLiteral("menuFileSpritePatternTableSave"))->isEnabled());

  dialogs.openAnswers.push_back(QString::fromStdString(path));
  dialogs.itemAnswers.push_back(1);
  action(QStringLiteral("menuFileSpritePatternTableLoad"))->trigger();
  ASSERT_EQ(dialogs.choices.size(), 1u);
  EXPECT_EQ(dialogs.choices[0].prompt, "Bank to load:");
  EXPECT_EQ(dialogs.choices[0].items.size(), 2);
  EXPECT_EQ(dialogs.messages.back(), Message("File loaded successfully!", 0));
  EXPECT_EQ(TestDocument().scene().spritePatterns.getPixelValue(0, 0, 0, 0), 1);
  EXPECT_EQ(TestDocument().scene().patterns.getPixelValue(0, 0, 0, 0), 0);
  EXPECT_EQ(TestDocument().label(TableKind::SpritePatternTable), "game.chr : 1");
  EXPECT_TRUE(action(QStringLiteral("menuFileSpritePatternTableSave"))->isEnabled());

  // A cancelled bank box loads nothing.
  dialogs.openAnswers.push_back(QString::fromStdString(path));
  action(QStringLiteral("menuFileSpritePatternTableLoad"))->trigger();
  EXPECT_EQ(dialogs.messages.back(), Message("No file loaded!", 0));

  // Save writes bank 1 and leaves bank 0 alone.
  Scene changed = TestDocument().scene();
  dialogs.inputAnswers.push_back(QStringLiteral("copy.chr"));
  action(QStringLiteral("menuFileSpritePatternTableSaveAs"))->trigger();
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0].title, kTitle + ": Save Sprite Pattern Table As...");
  EXPECT_EQ(dialogs.messages.back(), Message("File saved!", 0));
  EXPECT_EQ(ReadFileBytes(folder.file("copy.chr")), std::vector<std::uint8_t>(chr.begin() + 4096, chr.end()));
}

TEST_F(SpritesTest, TheWindowsListAndButtonsMakeOneStepEach) {
  frmSprites* w = openSprites();
  auto* list = w->findChild<QListWidget*>(QStringLiteral("lstMetasprites"));
  ASSERT_NE(list, nullptr);
  const int start = steps();
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdNew")), Qt::LeftButton);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Metasprite 1");
  EXPECT_EQ(list->item(1)->text(), "Metasprite 2");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(steps(), start + 2);

  dialogs.inputAnswers.push_back(QStringLiteral("Metasprite 1"));
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdRename")), Qt::LeftButton);
  EXPECT_EQ(dialogs.messages.back(), (RecordedMessage{QStringLiteral("A metasprite named \u201CMetasprite 1\u201D already exists."), 48, kTitle}));
  EXPECT_EQ(steps(), start + 2);
  dialogs.inputAnswers.push_back(QStringLiteral(" Hero walk 1 "));
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdRename")), Qt::LeftButton);
  EXPECT_EQ(list->item(1)->text(), "Hero walk 1");
  EXPECT_EQ(steps(), start + 3);

  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDuplicate")), Qt::LeftButton);
  EXPECT_EQ(list->item(2)->text(), "Hero walk 1 copy");
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdDelete")), Qt::LeftButton);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(steps(), start + 5);
  list->setCurrentRow(0);
  EXPECT_EQ(TestDocument().sprites().selected, 0);
  EXPECT_EQ(steps(), start + 5);
  TestDocument().Undo();
  EXPECT_EQ(list->count(), 3);
}

TEST_F(SpritesTest, CanvasPressesKeysAndDragsAreOneStepEach) {
  DrawSpriteTile(folder);
  frmSprites* w = openSprites();
  TestDocument().NewMetasprite();
  // Tile 1 of the sprite table, palette set 6.
  emit w->patternCanvas()->MouseDown(kLeftButton, 0, 16 + 3, 3);
  EXPECT_EQ(w->placeTile(), 1);
  w->findChild<QRadioButton*>(QStringLiteral("optSet6"))->setChecked(true);
  EXPECT_EQ(w->placeSet(), 6);

  // The origin is at canvas pixel (128, 128): a press at sprite pixel (-3, 5)
  // snaps to (-8, 0); with Shift it stays where it is.
  int start = steps();
  canvasPress(w, 2 * (64 - 3) + 1, 2 * (64 + 5) + 1);
  ASSERT_EQ(sprites().size(), 1u);
  EXPECT_EQ(sprites()[0].x, -8);
  EXPECT_EQ(sprites()[0].y, 0);
  EXPECT_EQ(sprites()[0].tile, 1);
  EXPECT_EQ(sprites()[0].palette, 6);
  EXPECT_EQ(steps(), start + 1);
  canvasPress(w, 2 * (64 + 20) + 1, 2 * (64 + 30) + 1, 1);
  ASSERT_EQ(sprites().size(), 2u);
  EXPECT_EQ(sprites()[1].x, 20);
  EXPECT_EQ(sprites()[1].y, 30);
  EXPECT_EQ(w->selectedSprite(), 1);

  struct KeyCase {
    Qt::Key key;
    std::function<bool(const Sprite&)> holds;
  };
  const KeyCase keys[] = {
      {Qt::Key_H, [](const Sprite& s) { return s.hflip; }},
      {Qt::Key_V, [](const Sprite& s) { return s.vflip; }},
      {Qt::Key_B, [](const Sprite& s) { return s.behind; }},
      {Qt::Key_5, [](const Sprite& s) { return s.palette == 5; }},
      {Qt::Key_Left, [](const Sprite& s) { return s.x == 19; }},
      {Qt::Key_Down, [](const Sprite& s) { return s.x == 19 && s.y == 31; }},
  };
  for (const KeyCase& k : keys) {
    start = steps();
    key(w, k.key);
    EXPECT_TRUE(k.holds(sprites()[1])) << QKeySequence(k.key).toString().toStdString();
    EXPECT_EQ(steps(), start + 1) << QKeySequence(k.key).toString().toStdString();
  }

  // A drag of the first sprite by 16 x 6 canvas pixels, 8 x 3 sprite
  // pixels, snapped to 8 across and 0 down, as one step.
  start = steps();
  const double fromX = 2 * (64 - 8) + 3, fromY = 2 * 64 + 3;
  emit w->spriteCanvas()->MouseDown(kLeftButton, 0, fromX, fromY);
  EXPECT_EQ(w->selectedSprite(), 0);
  for (int i = 1; i <= 8; ++i) emit w->spriteCanvas()->MouseMove(kLeftButton, 0, fromX + 2 * i, fromY + (6 * i) / 8);
  emit w->spriteCanvas()->MouseUp(kLeftButton, 0, fromX + 16, fromY + 6);
  EXPECT_EQ(sprites()[0].x, 0);
  EXPECT_EQ(sprites()[0].y, 0);
  EXPECT_EQ(steps(), start + 1);
  EXPECT_EQ(TestDocument().history().undoText(), "Move Sprite");

  // Raise and Lower move it in the list; Delete removes it.
  w->setSelectedSprite(1);
  start = steps();
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdRaise")), Qt::LeftButton);
  EXPECT_EQ(w->selectedSprite(), 0);
  EXPECT_TRUE(sprites()[0].hflip);
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdLower")), Qt::LeftButton);
  EXPECT_EQ(w->selectedSprite(), 1);
  key(w, Qt::Key_Delete);
  EXPECT_EQ(sprites().size(), 1u);
  EXPECT_EQ(steps(), start + 3);
  EXPECT_EQ(w->selectedSprite(), -1);
  // No sprite selected: the keys do nothing.
  start = steps();
  key(w, Qt::Key_H);
  EXPECT_EQ(steps(), start);
}

TEST_F(SpritesTest, APressThatCanPlaceNothingSaysWhy) {
  frmSprites* w = openSprites();
  canvasPress(w, 100, 100);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "There is no metasprite to place the sprite in: make one with New.");
  TestDocument().NewMetasprite();
  for (int i = 0; i < kMaxSprites; ++i) TestDocument().AddSprite(Sprite{});
  const int start = steps();
  canvasPress(w, 20, 20);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1], (RecordedMessage{QStringLiteral("A metasprite holds at most 64 sprites, as the PPU's sprite memory does."), 48, kTitle}));
  EXPECT_EQ(steps(), start);
  EXPECT_EQ(sprites().size(), 64u);
}

TEST_F(SpritesTest, TheCanvasDrawsEarlierSpritesOverLaterOnes) {
  DrawSpriteTile(folder);
  UseDistinctPalette();
  frmSprites* w = openSprites();
  TestDocument().NewMetasprite();
  Sprite a;
  a.tile = 1;
  a.palette = 4;
  Sprite b = a;
  b.palette = 5;
  b.x = 4;
  TestDocument().AddSprite(a);
  TestDocument().AddSprite(b);
  const Canvas& c = w->spriteCanvas()->canvas();
  const ColourLook& look = TestDocument().look();
  const Colour set4 = look.Of(Palette().getPalette(17));
  const Colour set5 = look.Of(Palette().getPalette(21));
  const Colour backdrop = look.Of(Palette().getPalette(0));
  EXPECT_EQ(c.GetPixel(2 * (64 + 5), 2 * (64 + 2)), set4);  // both: the first wins
  EXPECT_EQ(c.GetPixel(2 * (64 + 9), 2 * (64 + 2)), set5);
  EXPECT_EQ(c.GetPixel(2 * 64, 2 * 64), backdrop);  // sprite 0's transparent pixel
  EXPECT_EQ(c.GetPixel(2 * (64 + 4), 2 * 64), set4);  // sprite 1's transparent pixel, over sprite 0
}

TEST_F(SpritesTest, TheCrowdedRowsLineNamesTheRows) {
  EXPECT_EQ(frmSprites::CrowdedRowsText({}), "Scanlines with more than 8 sprites: 0");
  EXPECT_EQ(frmSprites::CrowdedRowsText({120, 121, 122}), "Scanlines with more than 8 sprites: 3 (rows 120\u2013122)");
  EXPECT_EQ(frmSprites::CrowdedRowsText({7}), "Scanlines with more than 8 sprites: 1 (row 7)");
  EXPECT_EQ(frmSprites::CrowdedRowsText({1, 2, 9}), "Scanlines with more than 8 sprites: 3 (rows 1\u20132, 9)");

  frmSprites* w = openSprites();
  TestDocument().NewMetasprite();
  for (int i = 0; i < 8; ++i) {
    Sprite s;
    s.x = 10 * i - 40;
    s.y = 8;
    TestDocument().AddSprite(s);
  }
  Sprite ninth;
  ninth.y = 3;  // rows 3-10 from the origin: shares 8-10 with the eight
  TestDocument().AddSprite(ninth);
  TestDocument().SetStage(120, 112);
  EXPECT_EQ(w->crowdedText(), "Scanlines with more than 8 sprites: 3 (rows 120\u2013122)");
  auto* x = w->findChild<QSpinBox*>(QStringLiteral("spnStageX"));
  auto* y = w->findChild<QSpinBox*>(QStringLiteral("spnStageY"));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(x->value(), 120);
  const int start = steps();
  y->setValue(100);
  EXPECT_EQ(TestDocument().sprites().stageY, 100);
  EXPECT_EQ(steps(), start + 1);
  EXPECT_EQ(w->crowdedText(), "Scanlines with more than 8 sprites: 3 (rows 108\u2013110)");
}

// A number typed into a stage box is one step once it is finished, however
// many digits it took: on Enter, or on leaving the box.
TEST_F(SpritesTest, ATypedStagePositionIsOneStepWhenFinished) {
  frmSprites* w = openSprites();
  TestDocument().NewMetasprite();
  const struct {
    const char* box;
    const char* typed;
    bool byEnter;
    int x, y;
  } cases[] = {
      {"spnStageY", "208", true, 120, 208},
      {"spnStageY", "96", false, 120, 96},
      {"spnStageX", "200", true, 200, 112},
      {"spnStageX", "17", false, 17, 112},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed + (c.byEnter ? " Enter" : " focus out"));
    TestDocument().SetStage(120, 112);
    auto* box = w->findChild<QSpinBox*>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    const int start = steps();
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(c.typed));
    EXPECT_EQ(steps(), start) << "nothing while typing";
    if (c.byEnter) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(box, &out);
    }
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(TestDocument().sprites().stageX, c.x);
    EXPECT_EQ(TestDocument().sprites().stageY, c.y);
  }
}

TEST_F(SpritesTest, TheScreenViewAndTheMapShowTheSpritesAsComposed) {
  DrawSpriteTile(folder);
  UseDistinctPalette();
  TestDocument().NewMetasprite();
  Sprite s;
  s.tile = 1;
  s.palette = 7;
  s.x = -8;
  s.y = -8;
  TestDocument().AddSprite(s);
  TestDocument().SetStage(40, 50);
  const Colour sprite = TestDocument().look().Of(Palette().getPalette(29));
  const Colour backdrop = TestDocument().look().Of(Palette().getPalette(0));
  Canvas& screen = canvas("picNameTable");
  EXPECT_EQ(screen.GetPixel(33, 43), backdrop) << "Show Sprites is off at start";

  frmMap* map = nullptr;
  action(QStringLiteral("menuViewMap"))->trigger();
  map = window->findChild<frmMap*>();
  ASSERT_NE(map, nullptr);
  const auto mapPixel = [&](int x, int y) { return QColor(map->view()->picture().pixel(1 + x, 1 + y)); };

  action(QStringLiteral("menuViewShowSprites"))->trigger();
  EXPECT_TRUE(QSettings().value(QStringLiteral("showSprites")).toBool());
  EXPECT_EQ(screen.GetPixel(33, 43), sprite);
  EXPECT_EQ(screen.GetPixel(32, 42), backdrop);  // the tile's transparent pixel
  EXPECT_EQ(screen.GetPixel(40, 43), backdrop);
  EXPECT_EQ(mapPixel(33, 43), ToQColor(sprite));

  // A middle drag moves the stage, as one step; where the sprite was is drawn again.
  const int start = steps();
  emit view("picNameTable")->MouseDown(kMiddleButton, 0, 100, 100);
  for (int i = 1; i <= 10; ++i) emit view("picNameTable")->MouseMove(kMiddleButton, 0, 100 + i, 100 + 2 * i);
  emit view("picNameTable")->MouseUp(kMiddleButton, 0, 110, 120);
  EXPECT_EQ(TestDocument().sprites().stageX, 50);
  EXPECT_EQ(TestDocument().sprites().stageY, 70);
  EXPECT_EQ(steps(), start + 1);
  EXPECT_EQ(NameTable().getByte(12 * 32 + 12), 0) << "the middle press placed no tile";
  EXPECT_EQ(screen.GetPixel(33, 43), backdrop);
  EXPECT_EQ(screen.GetPixel(43, 63), sprite);
  EXPECT_EQ(mapPixel(33, 43), ToQColor(backdrop));
  EXPECT_EQ(mapPixel(43, 63), ToQColor(sprite));

  // Nine sprites on a row: the row is marked red at its left end.
  for (int i = 1; i < 9; ++i) {
    Sprite more = s;
    more.x = 16 * i;
    TestDocument().AddSprite(more);
  }
  EXPECT_EQ(screen.GetPixel(0, 62), kCrowdedRowColour);
  EXPECT_EQ(screen.GetPixel(0, 69), kCrowdedRowColour);
  EXPECT_NE(screen.GetPixel(0, 70), kCrowdedRowColour);
  EXPECT_EQ(screen.GetPixel(42 + 16 * 8 + 1, 63), backdrop) << "the ninth sprite of the row is not drawn";
  TestDocument().Undo();
  EXPECT_NE(screen.GetPixel(0, 62), kCrowdedRowColour);

  action(QStringLiteral("menuViewShowSprites"))->trigger();
  EXPECT_EQ(screen.GetPixel(43, 63), backdrop);
  EXPECT_EQ(mapPixel(43, 63), ToQColor(backdrop));
  // With sprites hidden a middle press places a tile, as before.
  TestDocument().setSelectedTile(5);
  emit view("picNameTable")->MouseDown(kMiddleButton, 0, 100, 100);
  EXPECT_EQ(NameTable().getByte(12 * 32 + 12), 5);
}

TEST_F(SpritesTest, UnsavedMetaspritesAreNamedWhenClosing) {
  TestDocument().NewMetasprite();
  EXPECT_TRUE(window->isWindowModified());
  dialogs.questionAnswers.push_back(2);  // Cancel
  window->close();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].informative, "Unsaved changes: Metasprites");
}

// With the NES view on, the cells a moved sprite or stage leaves are drawn
// again in the NES's look, the same as a full redraw: in both the screen
// view and the map. Set 1 everywhere makes the looks differ there (the
// editor shows each set's own entry 4 for pixel value 0, the NES entry 0).
TEST_F(SpritesTest, WithTheNesViewTheCellsLeftAreDrawnInItsLook) {
  DrawSpriteTile(folder);
  UseDistinctPalette();
  ScreenBytes sets;
  sets.attributes.fill(0x55);
  TestDocument().ReplaceTables(sets, TableBit(TableKind::AttributeTable), QStringLiteral("Sets"));
  TestDocument().NewMetasprite();
  Sprite s;
  s.tile = 1;
  s.x = -8;
  s.y = -8;
  TestDocument().AddSprite(s);
  TestDocument().SetStage(40, 50);
  action(QStringLiteral("menuViewMap"))->trigger();
  frmMap* map = window->findChild<frmMap*>();
  ASSERT_NE(map, nullptr);
  action(QStringLiteral("menuViewShowSprites"))->trigger();
  TestDocument().setNesView(true);

  const ScreenDocument& doc = TestDocument();
  Canvas fresh(256, 240), editorLook(256, 240);
  const ScreenTables tables{doc.names(), doc.attributes(), doc.patterns(), doc.palette()};
  RenderScreen(tables, doc.look(), fresh, doc.nesView());
  RenderScreen(tables, doc.look(), editorLook, NesView{});
  ASSERT_NE(fresh.GetPixel(33, 43), editorLook.GetPixel(33, 43)) << "the looks must differ where the sprite was";

  const struct {
    const char* name;
    std::function<void()> move;
  } moves[] = {
      {"stage", [] { TestDocument().SetStage(60, 90); }},
      {"sprite", [] {
         Sprite moved = TestDocument().sprites().selectedMetasprite()->sprites[0];
         moved.x += 30;
         TestDocument().SetSprite(0, moved, QStringLiteral("Move Sprite"));
       }},
  };
  // The cells under the sprite before each move: pixels 32..39 x 42..49, then 52..59 x 82..89.
  const QRect left[] = {{32, 40, 8, 16}, {48, 80, 16, 16}};
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    SCOPED_TRACE(moves[i].name);
    moves[i].move();
    const Canvas& screen = canvas("picNameTable");
    for (int y = left[i].top(); y <= left[i].bottom(); ++y) {
      for (int x = left[i].left(); x <= left[i].right(); ++x) {
        ASSERT_EQ(screen.GetPixel(x, y), fresh.GetPixel(x, y)) << "screen view at (" << x << ", " << y << ")";
        ASSERT_EQ(QColor(map->view()->picture().pixel(1 + x, 1 + y)), ToQColor(fresh.GetPixel(x, y)))
            << "map at (" << x << ", " << y << ")";
      }
    }
  }
}
