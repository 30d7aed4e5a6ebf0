#include "tools/stamp_tool.h"

#include <utility>

#include "document/screen_document.h"
#include "render/render.h"

StampTool::StampTool(ToolHost& host, CellBlock block)
    : Tool(host), block_(std::move(block)), picture_(8 * block_.w, 8 * block_.h) {}

Tool::Took StampTool::Press(const ScenePoint& at) {
  if (at.button != Qt::LeftButton || !at.onScreen) return Took::Done;
  ScreenDocument& doc = document();
  MoveTo(at.mapColumn, at.mapRow);
  doc.setCurrentScreen(at.screen);
  doc.PasteBlock(x_, y_, block_);
  finished_ = true;
  return Took::Done;
}

void StampTool::Move(const ScenePoint& at) {
  if (at.onScreen) MoveTo(at.mapColumn, at.mapRow);
}

// Drawn as the cells would look laid down there: their own quadrants' sets,
// or those of the cells below.
void StampTool::MoveTo(int x, int y) {
  if (block_.quadrants) {
    x &= ~1;
    y &= ~1;
  }
  x_ = x;
  y_ = y;
  placed_ = true;
  const ScreenDocument& doc = document();
  for (int j = 0; j < block_.h; ++j) {
    for (int i = 0; i < block_.w; ++i) {
      RenderTile(doc.patterns(), block_.tiles[static_cast<std::size_t>(j * block_.w + i)],
                 BlockCellColours(doc.scene(), block_, x, y, i, j, doc.look()), 1, 8 * i, 8 * j, picture_);
    }
  }
  host().PreviewChanged();
}

void StampTool::Paint(ToolPainter& painter) const {
  if (placed_) painter.DrawPreview(QPoint(8 * x_, 8 * y_), picture_);
}
