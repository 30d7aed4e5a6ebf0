// The edits of the tile editor, on either pattern table: pixels, blocks of
// tiles and the swap of two tiles, each one step of the shared history.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/document_steps.h"

using document_diff::AppendDiff;
using document_diff::PixelOffset;

namespace {

bool IsPatternKind(TableKind table) {
  return table == TableKind::PatternTable || table == TableKind::SpritePatternTable;
}

// The background table's changes name their tiles; the sprite table's
// views redraw it whole, as they do for a load.
DocumentChange PatternChange(TableKind table, int firstTile, int lastTile) {
  DocumentChange what;
  what.tables = TableBit(table);
  if (table == TableKind::PatternTable) {
    what.firstTile = firstTile;
    what.lastTile = lastTile;
  }
  return what;
}

}  // namespace

void ScreenDocument::SetTablePixel(TableKind table, int tile, int x, int y, int value) {
  if (!IsPatternKind(table) || static_cast<unsigned>(x) >= 8 || static_cast<unsigned>(y) >= 8) return;
  static const QString kStepName = tr("Draw Pixels");
  EditByte(kStepName, {table, 0}, PixelOffset(tile, x, y), static_cast<std::uint8_t>(value & 3),
           PatternChange(table, tile & 255, tile & 255));
}

void ScreenDocument::PutTileBlock(TableKind table, int firstTile, const TileBlock& block, const QString& stepName) {
  if (!IsPatternKind(table) || static_cast<unsigned>(firstTile) > 255 || block.columns < 1 || block.rows < 1 ||
      block.pixels.size() != static_cast<std::size_t>(block.width() * block.height())) {
    return;
  }
  const int left = firstTile & 15, top = firstTile / 16;
  const int right = std::min(15, left + block.columns - 1), bottom = std::min(15, top + block.rows - 1);
  clsPatTable& patterns = table == TableKind::PatternTable ? scene_.patterns : scene_.spritePatterns;
  EditRegions(stepName, {{table, 0}}, [&] { WriteTileBlock(patterns, firstTile, block); },
              PatternChange(table, 16 * top + left, 16 * bottom + right));
}

// The cells, metatiles and sprites follow in the same step: an undo must
// not leave them pointing at the tiles' old places.
void ScreenDocument::SwapTilesOf(TableKind table, int a, int b) {
  if (!IsPatternKind(table) || static_cast<unsigned>(a) > 255 || static_cast<unsigned>(b) > 255 || a == b) return;
  if (gestureOpen_) EndGesture();
  static const QString kStepName = tr("Swap Tiles");
  const bool sprites = table == TableKind::SpritePatternTable;
  std::vector<Region> regions = {{table, 0}};
  if (!sprites) {
    for (int s = 0; s < scene_.screenCount(); ++s) regions.push_back({TableKind::NameTable, s});
  }
  std::vector<std::vector<std::uint8_t>> before;
  for (const Region& r : regions) before.push_back(RegionBytes(r));
  const MetatileSet metatilesBefore = scene_.metatiles;
  const SceneSprites spritesBefore = scene_.sprites;
  if (!SwapTiles(scene_, sprites, a, b)) return;
  Diff diff;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    AppendDiff(diff, regions[i].kind, regions[i].screen, before[i], RegionBytes(regions[i]));
  }
  const bool setChanged = scene_.metatiles != metatilesBefore;
  const bool spritesChanged = scene_.sprites != spritesBefore;
  std::vector<std::unique_ptr<HistoryStep>> steps;
  if (!diff.empty()) steps.push_back(std::make_unique<TableStep>(*this, kStepName, std::move(diff), std::vector<BindingChange>{}));
  if (setChanged) steps.push_back(MetatileStepFrom(kStepName, metatilesBefore));
  if (spritesChanged) steps.push_back(SpritesStepFrom(kStepName, spritesBefore));
  if (steps.empty()) return;
  history_.push(steps.size() == 1 ? steps.front().release() : JoinSteps(kStepName, std::move(steps)).release());
  UpdateModified(regions);
  if (setChanged) UpdateProjectModified();
  if (spritesChanged) UpdateSpritesModified();

  DocumentChange change = PatternChange(table, std::min(a, b), std::max(a, b));
  change.metatiles = setChanged;
  change.sprites = spritesChanged;
  if (!sprites) {
    change.tables |= TableBit(TableKind::NameTable);
    change.screen = current_;
    change.cells = ScreenCellRect();
  }
  Emit(change);
  if (sprites) return;
  EmitOtherScreensNames();
}
