#include "editors/frm_sprites.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "display/canvas_widget.h"
#include "display/colour_qt.h"
#include "display/dialogs.h"
#include "display/undo_actions.h"
#include "program.h"
#include "render/render.h"
#include "render/sprite_render.h"

namespace {

constexpr Colour kGridColour = RGBColour(72, 72, 72);
constexpr Colour kCrossColour = RGBColour(255, 255, 0);

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

// Rounds towards minus infinity, where C++ integer division rounds towards zero: FloorDiv(-3, 8)
// is -1, but -3 / 8 is 0. Without it, the cells on either side of the origin would both become
// cell 0.
int FloorDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

}  // namespace

// Gives the number of rows and then the rows themselves, with neighbours joined into runs: 3, 4,
// 5, 9 becomes "4 (rows 3–5, 9)". Runs are found only if the rows come in ascending order without
// duplicates. An empty list gives just the count 0.
QString frmSprites::CrowdedRowsText(const std::vector<int>& rows) {
  QString text = QStringLiteral("Scanlines with more than 8 sprites: %1").arg(rows.size());
  if (rows.empty()) return text;
  QStringList runs;
  for (std::size_t i = 0; i < rows.size();) {
    // The run covers rows[i] up to rows[end - 1]. Since end starts at i + 1, each pass consumes at
    // least one row and the loop must finish.
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    runs << (end - i == 1 ? QString::number(rows[i])
                          : QStringLiteral("%1\u2013%2").arg(rows[i]).arg(rows[end - 1]));
    i = end;
  }
  // Singular or plural follows the number of rows, not of runs: 3 and 4 form one run but still
  // read "rows 3–4".
  return text + QStringLiteral(" (%1 %2)").arg(rows.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                                               runs.join(QStringLiteral(", ")));
}

frmSprites::frmSprites(ScreenDocument& doc, QWidget* parent) : QMainWindow(parent, Qt::Window), doc_(doc) {
  setObjectName(QStringLiteral("frmSprites"));
  setWindowTitle(QStringLiteral("Sprites"));
  auto* client = new QWidget(this);
  setCentralWidget(client);
  auto* row = new QHBoxLayout(client);

  // The metasprites.
  auto* listColumn = new QVBoxLayout;
  lstMetasprites_ = new QListWidget(client);
  lstMetasprites_->setObjectName(QStringLiteral("lstMetasprites"));
  lstMetasprites_->setMinimumWidth(150);
  listColumn->addWidget(lstMetasprites_);
  auto* listButtons = new QGridLayout;
  cmdNew_ = Button("cmdNew", QStringLiteral("New"), client);
  cmdDuplicate_ = Button("cmdDuplicate", QStringLiteral("Duplicate"), client);
  cmdRename_ = Button("cmdRename", QStringLiteral("Rename"), client);
  cmdDelete_ = Button("cmdDelete", QStringLiteral("Delete"), client);
  listButtons->addWidget(cmdNew_, 0, 0);
  listButtons->addWidget(cmdDuplicate_, 0, 1);
  listButtons->addWidget(cmdRename_, 1, 0);
  listButtons->addWidget(cmdDelete_, 1, 1);
  listColumn->addLayout(listButtons);
  row->addLayout(listColumn);

  // The sprite pattern table, the palette set and the size.
  auto* patternColumn = new QVBoxLayout;
  picPatterns_ = new CanvasWidget(client, QStringLiteral("picSpritePatterns"), 128 * kScale, 128 * kScale, 0);
  picPatterns_->setFixedSize(128 * kScale, 128 * kScale);
  patternColumn->addWidget(picPatterns_);
  lblPatterns_ = new QLabel(client);
  lblPatterns_->setObjectName(QStringLiteral("lblSpritePatterns"));
  patternColumn->addWidget(lblPatterns_);
  auto* setBox = new QGroupBox(QStringLiteral("Palette set"), client);
  setBox->setObjectName(QStringLiteral("fraSpriteSet"));
  auto* setRow = new QHBoxLayout(setBox);
  for (int i = 0; i < 4; ++i) {
    optSet_[i] = new QRadioButton(QString::number(kFirstSpriteSet + i), setBox);
    optSet_[i]->setObjectName(QStringLiteral("optSet%1").arg(kFirstSpriteSet + i));
    setRow->addWidget(optSet_[i]);
    connect(optSet_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on || placeSet_ == kFirstSpriteSet + i) return;
      placeSet_ = kFirstSpriteSet + i;
      DrawPatterns();
    });
  }
  optSet_[0]->setChecked(true);
  patternColumn->addWidget(setBox);
  chkTall_ = new QCheckBox(QStringLiteral("8 \u00D7 16"), client);
  chkTall_->setObjectName(QStringLiteral("chkTall"));
  patternColumn->addWidget(chkTall_);
  patternColumn->addStretch();
  row->addLayout(patternColumn);

  // The canvas, the crowded rows, the stage and the order.
  auto* canvasColumn = new QVBoxLayout;
  picSprites_ = new CanvasWidget(client, QStringLiteral("picSprites"), kCanvasPixels * kScale,
                                 kCanvasPixels * kScale, 0);
  picSprites_->setFixedSize(kCanvasPixels * kScale, kCanvasPixels * kScale);
  picSprites_->setFocusPolicy(Qt::ClickFocus);
  const int side = kCanvasPixels * kScale;
  for (int at = 8 * kScale; at < side; at += 8 * kScale) {
    picSprites_->addLine(LineShape{QStringLiteral("lineGridV"), at, 0, at, side, kGridColour, true});
    picSprites_->addLine(LineShape{QStringLiteral("lineGridH"), 0, at, side, at, kGridColour, true});
  }
  const int mid = kOrigin * kScale;
  picSprites_->addLine(LineShape{QStringLiteral("lineCrossH"), mid - 6, mid, mid + 7, mid, kCrossColour, true});
  picSprites_->addLine(LineShape{QStringLiteral("lineCrossV"), mid, mid - 6, mid, mid + 7, kCrossColour, true});
  canvasColumn->addWidget(picSprites_);
  lblCrowded_ = new QLabel(client);
  lblCrowded_->setObjectName(QStringLiteral("lblCrowded"));
  canvasColumn->addWidget(lblCrowded_);
  auto* stageRow = new QHBoxLayout;
  const auto spin = [&](const char* name, const QString& caption) {
    auto* label = new QLabel(caption, client);
    auto* box = new QSpinBox(client);
    box->setObjectName(QLatin1String(name));
    box->setRange(kMinStage, kMaxStage);
    // Typing 208 passes through 2 and 20: the stage moves, one step, once
    // the number is finished (Enter or leaving the box); the arrows still
    // move it a step each.
    box->setKeyboardTracking(false);
    label->setBuddy(box);
    stageRow->addWidget(label);
    stageRow->addWidget(box);
    return box;
  };
  spnX_ = spin("spnStageX", QStringLiteral("X"));
  spnY_ = spin("spnStageY", QStringLiteral("Y"));
  cmdRaise_ = Button("cmdRaise", QStringLiteral("Raise"), client);
  cmdLower_ = Button("cmdLower", QStringLiteral("Lower"), client);
  stageRow->addWidget(cmdRaise_);
  stageRow->addWidget(cmdLower_);
  canvasColumn->addLayout(stageRow);
  canvasColumn->addStretch();
  row->addLayout(canvasColumn);

  connect(lstMetasprites_, &QListWidget::currentRowChanged, this, [this](int index) {
    if (!showing_ && index >= 0) doc_.SelectMetasprite(index);
  });
  connect(lstMetasprites_, &QListWidget::itemDoubleClicked, this, [this] { Rename(); });
  connect(cmdNew_, &QPushButton::clicked, this, [this] { doc_.NewMetasprite(); });
  connect(cmdDuplicate_, &QPushButton::clicked, this, [this] { doc_.DuplicateMetasprite(doc_.sprites().selected); });
  connect(cmdRename_, &QPushButton::clicked, this, [this] { Rename(); });
  connect(cmdDelete_, &QPushButton::clicked, this, [this] { doc_.DeleteMetasprite(doc_.sprites().selected); });
  connect(chkTall_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) doc_.SetSpriteSize(on);
  });
  const auto stage = [this] {
    if (!showing_) doc_.SetStage(spnX_->value(), spnY_->value());
  };
  connect(spnX_, qOverload<int>(&QSpinBox::valueChanged), this, stage);
  connect(spnY_, qOverload<int>(&QSpinBox::valueChanged), this, stage);
  connect(cmdRaise_, &QPushButton::clicked, this, [this] {
    setSelectedSprite(doc_.MoveSpriteInList(selectedSprite_, -1));
  });
  connect(cmdLower_, &QPushButton::clicked, this, [this] {
    setSelectedSprite(doc_.MoveSpriteInList(selectedSprite_, 1));
  });
  connect(picSprites_, &CanvasWidget::MouseDown, this, &frmSprites::CanvasDown);
  connect(picSprites_, &CanvasWidget::MouseMove, this, &frmSprites::CanvasMove);
  connect(picSprites_, &CanvasWidget::MouseUp, this, &frmSprites::CanvasUp);
  connect(picPatterns_, &CanvasWidget::MouseDown, this, &frmSprites::PatternsDown);
  connect(&doc_, &ScreenDocument::Changed, this, &frmSprites::OnDocumentChanged);
  AddUndoRedoItems(*this, doc_);

  ShowAll();
}

// ShowList comes first because it may drop selectedSprite_, which DrawCanvas and UpdateButtons
// then read.
void frmSprites::ShowAll() {
  ShowList();
  ShowStage();
  DrawPatterns();
  DrawCanvas();
  ShowCrowdedRows();
  UpdateButtons();
}

void frmSprites::showEvent(QShowEvent* event) {
  if (stale_) {
    stale_ = false;
    ShowAll();
  }
  QMainWindow::showEvent(event);
}

void frmSprites::OnDocumentChanged(const DocumentChange& change) {
  // The background pattern table counts too, because the canvas can draw sprite pixels from either
  // table. A change of look alters the colours in both views.
  const bool patterns = change.touches(TableKind::SpritePatternTable) || change.touches(TableKind::PatternTable) ||
                        change.touches(TableKind::Palette) || change.look;
  if (!change.sprites && !patterns && !change.bindings) return;
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  // The crowded rows are worked out from the metasprite, the sprite height and the stage position,
  // so changes to tiles or colours leave them alone.
  if (change.sprites) {
    ShowList();
    ShowStage();
    ShowCrowdedRows();
  }
  // A change of bindings alone needs only the pattern view, which also shows the table's label.
  if (patterns || change.bindings) DrawPatterns();
  if (patterns || change.sprites) DrawCanvas();
  UpdateButtons();
}

// Items are rebuilt only when their number changes; otherwise just the differing names are
// replaced, which keeps the current row. Ends by dropping a sprite selection that no longer fits
// the metasprite.
void frmSprites::ShowList() {
  const SceneSprites& s = doc_.sprites();
  // Must be set before clear() and setCurrentRow(), since both can fire currentRowChanged and
  // would select another metasprite in the document.
  showing_ = true;
  if (lstMetasprites_->count() != static_cast<int>(s.metasprites.size())) {
    lstMetasprites_->clear();
    for (const Metasprite& m : s.metasprites) lstMetasprites_->addItem(QString::fromStdString(m.name));
  } else {
    for (int i = 0; i < lstMetasprites_->count(); ++i) {
      const QString name = QString::fromStdString(s.metasprites[static_cast<std::size_t>(i)].name);
      if (lstMetasprites_->item(i)->text() != name) lstMetasprites_->item(i)->setText(name);
    }
  }
  const int selected = s.hasSelected() ? s.selected : -1;
  if (lstMetasprites_->currentRow() != selected) {
    lstMetasprites_->setCurrentRow(selected);
    // The index belonged to the metasprite shown before and would point at an unrelated sprite in
    // the new one. A rebuilt list has no current row, so it also ends up here if a metasprite is
    // selected.
    selectedSprite_ = -1;
  }
  if (chkTall_->isChecked() != s.tall) chkTall_->setChecked(s.tall);
  showing_ = false;
  const Metasprite* m = metasprite();
  // The same metasprite may have fewer sprites than before, for instance after an undo.
  if (!m || selectedSprite_ >= static_cast<int>(m->sprites.size())) selectedSprite_ = -1;
}

void frmSprites::ShowStage() {
  // A spin box given its own value again still redraws its text.
  showing_ = true;
  // This fires valueChanged while Y may still hold its old value; showing_ keeps that mixed pair
  // out of the document.
  if (spnX_->value() != doc_.sprites().stageX) spnX_->setValue(doc_.sprites().stageX);
  if (spnY_->value() != doc_.sprites().stageY) spnY_->setValue(doc_.sprites().stageY);
  showing_ = false;
}

void frmSprites::UpdateButtons() {
  const bool any = metasprite() != nullptr;
  cmdDuplicate_->setEnabled(any);
  cmdRename_->setEnabled(any);
  cmdDelete_->setEnabled(any);
  const int count = any ? static_cast<int>(metasprite()->sprites.size()) : 0;
  // Raise needs a sprite before the selected one and Lower one after it. With three sprites and
  // index 2, Lower is off because 3 < 3 fails; with index -1 both are off.
  cmdRaise_->setEnabled(selectedSprite_ > 0);
  cmdLower_->setEnabled(selectedSprite_ >= 0 && selectedSprite_ + 1 < count);
}

// Selects a sprite of the current metasprite; an index outside its list means none. Also redraws
// the canvas, since that places the frame, and updates the buttons.
void frmSprites::setSelectedSprite(int index) {
  const Metasprite* m = metasprite();
  // As unsigned, a negative index becomes a huge number, so one comparison rejects both ends of
  // the range.
  if (!m || static_cast<unsigned>(index) >= m->sprites.size()) index = -1;
  selectedSprite_ = index;
  if (index >= 0) {
    const int set = m->sprites[static_cast<std::size_t>(index)].palette;
    // Checking the button also sets placeSet_ through its handler, so the next sprite placed uses
    // the same set as this one. The clamp keeps the index inside the four buttons.
    optSet_[std::clamp(set - kFirstSpriteSet, 0, 3)]->setChecked(true);
  }
  DrawCanvas();
  UpdateButtons();
}

QString frmSprites::crowdedText() const { return lblCrowded_->text(); }

void frmSprites::ShowCrowdedRows() {
  const Metasprite* m = metasprite();
  const SceneSprites& s = doc_.sprites();
  // Without a metasprite the empty list gives a count of 0 instead of leaving the previous text.
  const QString text = CrowdedRowsText(m ? CrowdedRows(*m, s.tall, s.stageX, s.stageY) : std::vector<int>{});
  if (lblCrowded_->text() != text) lblCrowded_->setText(text);
}

// Draws all 256 tiles in the colours of placeSet_ and frames the tile that the next new sprite
// will use.
void frmSprites::DrawPatterns() {
  const Scene& scene = doc_.scene();
  const auto colours = SetColours(scene.palette, placeSet_, doc_.look());
  Canvas& canvas = picPatterns_->canvas();
  for (int tile = 0; tile < 256; ++tile) {
    // The low four bits are the column and the rest the row: tile 37 goes to column 5, row 2.
    RenderTile(scene.spritePatterns, tile, colours, kScale, 8 * kScale * (tile & 15), 8 * kScale * (tile / 16), canvas);
  }
  canvas.Refresh();
  const int w = doc_.sprites().tall ? 2 : 1;
  // Tall sprites use an even tile and the odd one after it, so with tile 37 chosen the frame
  // covers 36 and 37.
  const int first = doc_.sprites().tall ? placeTile_ & 0xFE : placeTile_;
  picPatterns_->setFrame(QRect(8 * kScale * (first & 15), 8 * kScale * (first / 16), 8 * kScale * w, 8 * kScale));
  lblPatterns_->setText(doc_.label(TableKind::SpritePatternTable));
}

// Later sprites first, so that earlier ones cover them, as on the PPU; all
// of them, however many share a row: this is where a crowded row is mended.
void frmSprites::DrawCanvas() {
  const Scene& scene = doc_.scene();
  const ColourLook& look = doc_.look();
  // Starts from palette entry 0 everywhere; it stays visible where no sprite has an opaque pixel.
  pixels_.SetPixels(0, 0, kCanvasPixels, kCanvasPixels,
                    [backdrop = look.Of(scene.palette.getPalette(0))](int, int) { return backdrop; });
  const Metasprite* m = metasprite();
  const bool tall = doc_.sprites().tall;
  const auto pixelOf = [&scene](int table, int tile, int x, int y) {
    const clsPatTable& t = table == 0 ? scene.patterns : scene.spritePatterns;
    return static_cast<int>(t.getPixelValue(tile & 15, (tile & 255) / 16, x, y));
  };
  if (m) {
    for (auto it = m->sprites.rbegin(); it != m->sprites.rend(); ++it) {
      const Sprite& s = *it;
      const auto colours = SetColours(scene.palette, s.palette, look);
      const int left = kOrigin + s.x;
      const int top = kOrigin + s.y;
      for (int y = 0; y < (tall ? 16 : 8); ++y) {
        for (int x = 0; x < 8; ++x) {
          const int v = SpritePixel(s, tall, x, y, pixelOf);
          // Value 0 is transparent and must leave what lies beneath: the backdrop or a sprite
          // further down the list.
          if (v != 0) pixels_.SetPixel(left + x, top + y, colours[static_cast<std::size_t>(v)]);
        }
      }
    }
  }
  // Only the pixels that changed since the last draw are enlarged and shown:
  // a sprite nudged by a pixel is a few hundred of them, not the whole canvas.
  const std::vector<Colour>& now = pixels_.pixels();
  const std::vector<Colour>& was = shown_.pixels();
  // The box starts inside out, so right stays -1 if nothing differs and the block below is
  // skipped.
  int left = kCanvasPixels, top = kCanvasPixels, right = -1, bottom = -1;
  for (int y = 0; y < kCanvasPixels; ++y) {
    const Colour* a = now.data() + static_cast<std::size_t>(y) * kCanvasPixels;
    const Colour* b = was.data() + static_cast<std::size_t>(y) * kCanvasPixels;
    // Comparing whole rows first skips untouched ones cheaply. On the first draw every pixel
    // counts as changed, because the widget has not yet been given what shown_ holds.
    if (std::equal(a, a + kCanvasPixels, b) && !firstDraw_) continue;
    for (int x = 0; x < kCanvasPixels; ++x) {
      if (a[x] == b[x] && !firstDraw_) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    top = std::min(top, y);
    bottom = y;
  }
  if (right >= 0) {
    Canvas& canvas = picSprites_->canvas();
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    // i and j count enlarged pixels from the corner of the changed box, so dividing by kScale
    // repeats each sprite pixel as a square of kScale by kScale.
    canvas.SetPixels(kScale * left, kScale * top, kScale * w, kScale * h, [&](int i, int j) {
      return now[static_cast<std::size_t>(top + j / kScale) * kCanvasPixels + static_cast<std::size_t>(left + i / kScale)];
    });
    canvas.Refresh(kScale * left, kScale * top, kScale * w, kScale * h);
    shown_ = pixels_;
    firstDraw_ = false;
  }
  // Done even when no pixel changed, since selecting another sprite moves only the frame.
  if (m && selectedSprite_ >= 0 && selectedSprite_ < static_cast<int>(m->sprites.size())) {
    const Sprite& s = m->sprites[static_cast<std::size_t>(selectedSprite_)];
    picSprites_->setFrame(QRect(kScale * (kOrigin + s.x), kScale * (kOrigin + s.y), 8 * kScale,
                                (tall ? 16 : 8) * kScale));
  } else {
    picSprites_->setFrame(QRect());
  }
}

// Takes unscaled canvas pixels and returns the first sprite whose rectangle holds the point, or
// -1. As earlier sprites are drawn on top, the first match is the uppermost. Transparent pixels
// count as hits.
int frmSprites::SpriteAt(int x, int y) const {
  const Metasprite* m = metasprite();
  if (!m) return -1;
  const int height = doc_.sprites().tall ? 16 : 8;
  for (std::size_t i = 0; i < m->sprites.size(); ++i) {
    const Sprite& s = m->sprites[i];
    const int left = kOrigin + s.x;
    const int top = kOrigin + s.y;
    if (x >= left && x < left + 8 && y >= top && y < top + height) return static_cast<int>(i);
  }
  return -1;
}

// A left press on a sprite selects it and starts a drag; elsewhere it places a new sprite with the
// chosen tile and set.
void frmSprites::CanvasDown(int button, int shift, double x, double y) {
  if (button != kLeftButton) return;
  if (!metasprite()) {
    Dialogs().MsgBox(QStringLiteral("There is no metasprite to place the sprite in: make one with New."),
                     kStyleNoIcon, QLatin1String(kProgramTitle));
    return;
  }
  const int px = std::clamp(static_cast<int>(std::floor(x / kScale)), 0, kCanvasPixels - 1);
  const int py = std::clamp(static_cast<int>(std::floor(y / kScale)), 0, kCanvasPixels - 1);
  const int hit = SpriteAt(px, py);
  if (hit >= 0) {
    setSelectedSprite(hit);
    static const QString kStepName = tr("Move Sprite");
    // Opens the gesture that CanvasUp closes, so the SetSprite calls of one drag fall inside it.
    doc_.BeginSpriteGesture(kStepName);
    dragging_ = true;
    dragFromX_ = px;
    dragFromY_ = py;
    // The sprite as it was at the press; CanvasMove works from this copy, not from the last
    // position.
    dragStart_ = metasprite()->sprites[static_cast<std::size_t>(hit)];
    return;
  }
  Sprite s;
  // With Shift the sprite lands on the exact pixel, otherwise on the 8-pixel cell under the
  // pointer: an offset of 13 becomes 8, and -3 becomes -8.
  const bool free = (shift & 1) != 0;
  s.x = free ? px - kOrigin : 8 * FloorDiv(px - kOrigin, 8);
  s.y = free ? py - kOrigin : 8 * FloorDiv(py - kOrigin, 8);
  // For 8 × 16 sprites the PPU reads bit 0 of the tile number as the choice of pattern table, and
  // 1 means the second. Tile 36 is therefore stored as 37, for the pair 36 and 37.
  s.tile = static_cast<std::uint8_t>(doc_.sprites().tall ? (placeTile_ & 0xFE) | 1 : placeTile_);
  s.palette = placeSet_;
  const int added = doc_.AddSprite(s);
  // A negative result means that no sprite was added, so the selection stays as it was.
  if (added >= 0) {
    setSelectedSprite(added);
  } else {
    Dialogs().MsgBox(QStringLiteral("A metasprite holds at most %1 sprites, as the PPU's sprite memory does.")
                         .arg(kMaxSprites),
                     kStyleWarning, QLatin1String(kProgramTitle));
  }
}

void frmSprites::CanvasMove(int buttons, int shift, double x, double y) {
  if (!dragging_ || !(buttons & kLeftButton) || !metasprite()) return;
  // Not clamped as in CanvasDown, so a sprite can be dragged past the edge of the canvas.
  const int px = static_cast<int>(std::floor(x / kScale));
  const int py = static_cast<int>(std::floor(y / kScale));
  int dx = px - dragFromX_;
  int dy = py - dragFromY_;
  if (!(shift & 1)) {
    // The distance is snapped, not the position, so a sprite off the grid keeps its offset: from x
    // = 3, a move of 13 rounds to 16 and gives 19. Half a tile rounds away from zero, so 4 already
    // moves it by 8.
    dx = 8 * static_cast<int>(std::lround(dx / 8.0));
    dy = 8 * static_cast<int>(std::lround(dy / 8.0));
  }
  // Adding the whole distance to the starting copy keeps rounding from building up over many mouse
  // moves.
  Sprite s = dragStart_;
  s.x += dx;
  s.y += dy;
  static const QString kStepName = tr("Move Sprite");
  doc_.SetSprite(selectedSprite_, s, kStepName);
}

void frmSprites::CanvasUp(int button, int, double, double) {
  // A release after placing a new sprite gets here without a drag and must not end a gesture that
  // was never begun.
  if (button != kLeftButton || !dragging_) return;
  dragging_ = false;
  doc_.EndSpriteGesture();
}

// Any button picks the tile for the next new sprite; sprites already placed keep theirs. The
// clamps hold positions beyond the edge to the outermost tiles, so the result stays within 0 to
// 255.
void frmSprites::PatternsDown(int, int, double x, double y) {
  const int column = std::clamp(static_cast<int>(x) / (8 * kScale), 0, 15);
  const int row = std::clamp(static_cast<int>(y) / (8 * kScale), 0, 15);
  placeTile_ = 16 * row + column;
  DrawPatterns();
}

// Applies the change to a copy and hands that to the document under the given step name, so the
// document's own sprite is not altered behind its back. Does nothing without a valid selection.
void frmSprites::ChangeSelected(const std::function<void(Sprite&)>& change, const QString& stepName) {
  const Metasprite* m = metasprite();
  if (!m || selectedSprite_ < 0 || selectedSprite_ >= static_cast<int>(m->sprites.size())) return;
  Sprite s = m->sprites[static_cast<std::size_t>(selectedSprite_)];
  change(s);
  doc_.SetSprite(selectedSprite_, s, stepName);
}

void frmSprites::keyPressEvent(QKeyEvent* event) {
  static const QString kFlip = tr("Flip Sprite");
  static const QString kPriority = tr("Sprite Priority");
  static const QString kSet = tr("Sprite Palette");
  static const QString kNudge = tr("Move Sprite");
  const int key = event->key();
  // Keeps shortcuts such as Ctrl+V from being taken for the plain letter keys. Shift is not
  // tested, so it makes no difference here.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  switch (key) {
    case Qt::Key_H: ChangeSelected([](Sprite& s) { s.hflip = !s.hflip; }, kFlip); break;
    case Qt::Key_V: ChangeSelected([](Sprite& s) { s.vflip = !s.vflip; }, kFlip); break;
    case Qt::Key_B: ChangeSelected([](Sprite& s) { s.behind = !s.behind; }, kPriority); break;
    case Qt::Key_4:
    case Qt::Key_5:
    case Qt::Key_6:
    case Qt::Key_7: {
      // The digit key codes are consecutive, so the distance from Key_4 is the button's index as
      // well.
      const int set = kFirstSpriteSet + (key - Qt::Key_4);
      ChangeSelected([set](Sprite& s) { s.palette = set; }, kSet);
      // Setting the button also changes the set for new sprites; without a selected sprite these
      // keys leave it alone.
      if (selectedSprite_ >= 0) optSet_[set - kFirstSpriteSet]->setChecked(true);
      break;
    }
    case Qt::Key_Delete:
      if (selectedSprite_ >= 0) {
        doc_.RemoveSprite(selectedSprite_);
        // The next sprite moves into the freed index, so keeping the old one would let a second
        // Delete remove it too.
        setSelectedSprite(-1);
      }
      break;
    // The arrow keys move by single pixels, without the 8-pixel snapping of a drag.
    case Qt::Key_Left: ChangeSelected([](Sprite& s) { --s.x; }, kNudge); break;
    case Qt::Key_Right: ChangeSelected([](Sprite& s) { ++s.x; }, kNudge); break;
    case Qt::Key_Up: ChangeSelected([](Sprite& s) { --s.y; }, kNudge); break;
    case Qt::Key_Down: ChangeSelected([](Sprite& s) { ++s.y; }, kNudge); break;
    // Returns before accept(), so keys not handled here stay with the base class.
    default: QMainWindow::keyPressEvent(event); return;
  }
  event->accept();
}

void frmSprites::Rename() {
  const int index = doc_.sprites().selected;
  if (!metasprite()) return;
  const QString answer = Dialogs().InputBox(QStringLiteral("New name:"), QStringLiteral("Rename Metasprite"));
  const QString name = answer.trimmed();
  // An answer of nothing but spaces counts as empty and leaves the name as it was.
  if (name.isEmpty()) return;
  if (MetaspriteNameTaken(doc_.sprites(), name.toStdString(), index)) {
    Dialogs().MsgBox(QStringLiteral("A metasprite named \u201C%1\u201D already exists.").arg(name), kStyleWarning,
                     QLatin1String(kProgramTitle));
    return;
  }
  doc_.RenameMetasprite(index, name.toStdString());
}
