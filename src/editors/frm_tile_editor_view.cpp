// The Tile Editor's drawing, its mouse and keys, and its commands.
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>

#include "display/canvas_widget.h"
#include "display/tile_clipboard.h"
#include "editors/frm_tile_editor.h"
#include "render/render.h"
#include "tools/tool_box.h"

namespace {

constexpr Colour kTileLineColour = RGBColour(96, 96, 96);
constexpr int kSwatch = 24;

QString Hex(int tile) { return QStringLiteral("$%1").arg(tile, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

// --- Showing

void frmTileEditor::ShowAll() {
  DrawTable();
  picTable_->setFrame(QRect(16 * (firstTile_ % 16), 16 * (firstTile_ / 16), 16 * columns_, 16 * rows_));
  DrawWholePicture();
  DrawColours();
  ShowLabels();
  UpdateItems();
}

void frmTileEditor::showEvent(QShowEvent* event) {
  if (stale_) {
    stale_ = false;
    ShowAll();
  }
  QMainWindow::showEvent(event);
}

void frmTileEditor::OnDocumentChanged(const DocumentChange& change) {
  const bool colours = change.touches(TableKind::Palette) || change.look;
  const bool tiles = change.touches(table_);
  const bool label = (change.bindings & TableBit(table_)) != 0;
  if (!colours && !tiles && !label && !change.paletteSet) return;
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  if (colours) {
    ShowAll();
    return;
  }
  if (tiles) DrawChangedTiles();
  if (change.paletteSet) DrawColours();
  if (label) ShowLabels();
}

void frmTileEditor::DrawTableTile(int tile) {
  const auto colours = SetColours(doc_.palette(), paletteSet(), doc_.look());
  RenderTile(patterns(), tile, colours, kTableScale, 8 * kTableScale * (tile % 16), 8 * kTableScale * (tile / 16),
             picTable_->canvas());
}

void frmTileEditor::DrawTable() {
  for (int tile = 0; tile < 256; ++tile) DrawTableTile(tile);
  shownPixels_ = patterns().pixels();
  picTable_->canvas().Refresh();
}

void frmTileEditor::DrawChangedTiles() {
  const auto& now = patterns().pixels();
  std::array<bool, 256> changed{};
  bool any = false;
  // The pixels lie tile row fastest, then tile column: the low byte of an
  // index names the tile.
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == shownPixels_[i]) continue;
    const std::size_t t = i & 255;
    changed[(t % 16) * 16 + t / 16] = true;
    any = true;
  }
  if (!any) return;
  shownPixels_ = now;
  const int left = firstTile_ % 16, top = firstTile_ / 16;
  for (int tile = 0; tile < 256; ++tile) {
    if (!changed[static_cast<std::size_t>(tile)]) continue;
    DrawTableTile(tile);
    const int s = 8 * kTableScale;
    picTable_->canvas().Refresh(s * (tile % 16), s * (tile / 16), s, s);
    const int c = tile % 16 - left, r = tile / 16 - top;
    if (c >= 0 && r >= 0 && c < columns_ && r < rows_) DrawPicture(8 * c, 8 * r, 8, 8);
  }
}

void frmTileEditor::DrawPicture(int x, int y, int w, int h) {
  if (!picPicture_ || w <= 0 || h <= 0) return;
  const auto colours = SetColours(doc_.palette(), paletteSet(), doc_.look());
  Canvas& canvas = picPicture_->canvas();
  const int z = zoom_;
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      const Colour colour = colours[static_cast<std::size_t>(PixelAt(px, py))];
      canvas.SetPixels(px * z, py * z, z, z, [colour](int, int) { return colour; });
    }
  }
  const Colour shape = colours[static_cast<std::size_t>(previewValue_ & 3)];
  for (const PixelPoint& p : preview_) {
    if (p.x < x || p.y < y || p.x >= x + w || p.y >= y + h) continue;
    canvas.SetPixels(p.x * z, p.y * z, z, z, [shape](int, int) { return shape; });
  }
  canvas.Refresh(x * z, y * z, w * z, h * z);
}

void frmTileEditor::DrawColours() {
  const auto colours = SetColours(doc_.palette(), paletteSet(), doc_.look());
  Canvas& canvas = picColours_->canvas();
  for (int c = 0; c < 4; ++c) {
    const Colour colour = colours[static_cast<std::size_t>(c)];
    canvas.SetPixels(c * kSwatch, 0, kSwatch, kSwatch, [colour](int, int) { return colour; });
  }
  canvas.Refresh();
  picColours_->setFrame(QRect(doc_.selectedColour() * kSwatch, 0, kSwatch, kSwatch));
}

void frmTileEditor::ShowLabels() {
  lblTable_->setText(doc_.label(table_));
  const int last = firstTile_ + 16 * (rows_ - 1) + columns_ - 1;
  const QString tiles = columns_ * rows_ == 1
                            ? QStringLiteral("Tile %1").arg(Hex(firstTile_))
                            : QStringLiteral("Tiles %1\u2013%2 (%3 \u00D7 %4)").arg(Hex(firstTile_), Hex(last)).arg(columns_).arg(rows_);
  lblSelection_->setText(QStringLiteral("%1  set %2").arg(tiles).arg(paletteSet()));
}

void frmTileEditor::UpdateItems() { rotateItem_->setEnabled(columns_ == rows_); }

void frmTileEditor::MakePictureCanvas() {
  const int w = 8 * columns_ * zoom_, h = 8 * rows_ * zoom_;
  delete scroll_->takeWidget();
  picPicture_ = new CanvasWidget(nullptr, QStringLiteral("picTileCanvas"), w, h, 0);
  picPicture_->setFixedSize(w, h);
  for (int c = 1; c < columns_; ++c) {
    picPicture_->addLine(LineShape{QStringLiteral("lineTileV"), 8 * zoom_ * c, 0, 8 * zoom_ * c, h, kTileLineColour, true});
  }
  for (int r = 1; r < rows_; ++r) {
    picPicture_->addLine(LineShape{QStringLiteral("lineTileH"), 0, 8 * zoom_ * r, w, 8 * zoom_ * r, kTileLineColour, true});
  }
  connect(picPicture_, &CanvasWidget::MouseDown, this, [this](int button, int shift, double x, double y) {
    tools_->Press(PointAt(button, button, shift, x, y));
  });
  connect(picPicture_, &CanvasWidget::MouseMove, this, [this](int buttons, int shift, double x, double y) {
    tools_->Move(PointAt(0, buttons, shift, x, y));
  });
  connect(picPicture_, &CanvasWidget::MouseUp, this, [this](int button, int shift, double x, double y) {
    tools_->Release(PointAt(button, 0, shift, x, y));
  });
  scroll_->setWidget(picPicture_);
  picPicture_->setCursor(tools_->cursor());
}

// --- Mouse and keys

ScenePoint frmTileEditor::PointAt(int button, int buttons, int shift, double x, double y) const {
  ScenePoint at;
  at.pixel = QPointF(x / zoom_, y / zoom_);
  at.onScreen = at.pixel.x() >= 0 && at.pixel.y() >= 0 && at.pixel.x() < pictureWidth() && at.pixel.y() < pictureHeight();
  at.button = QtButtonOf(button);
  at.buttons = QtButtonsOf(buttons);
  at.modifiers = QtModifiersOf(shift);
  at.view = QPointF(x, y);
  return at;
}

int frmTileEditor::TileAt(double x, double y) const {
  const int s = 8 * kTableScale;
  const int c = std::clamp(static_cast<int>(x) / s, 0, 15), r = std::clamp(static_cast<int>(y) / s, 0, 15);
  return 16 * r + c;
}

void frmTileEditor::TableDown(int button, int shift, double x, double y) {
  if (button != kLeftButton || tools_->dragging()) return;
  pressTile_ = TileAt(x, y);
  swapping_ = (shift & 4) != 0;
  SelectBlock(pressTile_, 1, 1);
}

void frmTileEditor::TableMove(int buttons, int, double x, double y) {
  if (pressTile_ < 0 || swapping_ || !(buttons & kLeftButton)) return;
  const int tile = TileAt(x, y);
  const int c0 = pressTile_ % 16, r0 = pressTile_ / 16;
  const int dc = std::clamp(tile % 16 - c0, 1 - kMaxBlock, kMaxBlock - 1);
  const int dr = std::clamp(tile / 16 - r0, 1 - kMaxBlock, kMaxBlock - 1);
  SelectBlock(16 * std::min(r0, r0 + dr) + std::min(c0, c0 + dc), std::abs(dc) + 1, std::abs(dr) + 1);
}

void frmTileEditor::TableUp(int button, int, double x, double y) {
  if (button != kLeftButton) return;
  const int from = pressTile_;
  pressTile_ = -1;
  if (!swapping_ || from < 0) return;
  swapping_ = false;
  const int to = TileAt(x, y);
  if (to != from) SwapTiles(from, to);
}

void frmTileEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    tools_->Cancel();
    return;
  }
  if (tools_->KeyPress(*event)) return;
  QMainWindow::keyPressEvent(event);
}

// --- Commands

void frmTileEditor::FlipHorizontal() { PutBlock(FlippedHorizontally(block()), tr("Flip Horizontal")); }

void frmTileEditor::FlipVertical() { PutBlock(FlippedVertically(block()), tr("Flip Vertical")); }

void frmTileEditor::RotateClockwise() {
  if (columns_ != rows_) return;
  PutBlock(RotatedClockwise(block()), tr("Rotate Clockwise"));
}

void frmTileEditor::Shift(int dx, int dy) {
  static const QString kNames[] = {tr("Shift Up"), tr("Shift Down"), tr("Shift Left"), tr("Shift Right")};
  const QString& name = dy < 0 ? kNames[0] : dy > 0 ? kNames[1] : dx < 0 ? kNames[2] : kNames[3];
  PutBlock(Shifted(block(), dx, dy), name);
}

void frmTileEditor::Clear() {
  TileBlock empty = block();
  std::fill(empty.pixels.begin(), empty.pixels.end(), 0);
  PutBlock(empty, tr("Clear"));
}

void frmTileEditor::SwapTiles(int from, int to) {
  if (tools_->dragging()) return;
  doc_.SwapTilesOf(table_, from, to);
  SelectBlock(to, 1, 1);
}

// This program gets the tiles' CHR bytes, as the pattern table editor puts
// them; other programs a picture in the palette set the window shows.
void frmTileEditor::CopyTiles() {
  const auto chr = patterns().chrBytes();
  ClipboardTiles copied{columns_, rows_, {}};
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      std::copy_n(chr.data() + 16 * (firstTile_ + 16 * r + c), 16, copied.patterns.emplace_back().data());
    }
  }
  const auto colours = SetColours(doc_.palette(), paletteSet(), doc_.look());
  QImage picture(pictureWidth(), pictureHeight(), QImage::Format_RGB32);
  for (int y = 0; y < pictureHeight(); ++y) {
    for (int x = 0; x < pictureWidth(); ++x) {
      const Colour colour = colours[static_cast<std::size_t>(PixelAt(x, y))];
      picture.setPixel(x, y, qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour)));
    }
  }
  PutTilesOnClipboard(copied, picture);
}

void frmTileEditor::PasteTiles() {
  if (tools_->dragging() || doc_.inGesture()) return;
  const std::optional<ClipboardTiles> tiles = TilesOnClipboard();
  if (!tiles) return;
  const int w = tiles->columns, h = tiles->rows;
  TileBlock pasted;
  pasted.columns = w;
  pasted.rows = h;
  pasted.pixels.assign(static_cast<std::size_t>(64 * w * h), 0);
  for (int t = 0; t < w * h; ++t) {
    const TilePattern& chr = tiles->patterns[static_cast<std::size_t>(t)];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int bit = 7 - x;
        pasted.at(8 * (t % w) + x, 8 * (t / w) + y) =
            static_cast<std::uint8_t>(((chr[y] >> bit) & 1) | (((chr[8 + y] >> bit) & 1) << 1));
      }
    }
  }
  doc_.PutTileBlock(table_, firstTile_, pasted, tr("Paste Tiles"));
}
