#pragma once
// Tiles on the system clipboard, shared by the pattern table editor and the
// Tile Editor: their CHR bytes in this program's own format (columns, rows,
// then 16 bytes a tile, row by row), beside a picture for other programs.

#include <QImage>
#include <optional>
#include <vector>

#include "scene/tile_cleanup.h"

struct ClipboardTiles {
  int columns = 0;
  int rows = 0;
  std::vector<TilePattern> patterns;  // row by row
};

void PutTilesOnClipboard(const ClipboardTiles& tiles, const QImage& picture);
// The tiles the clipboard holds in this program's format, if any: a block of
// 1 to 16 tiles each way, its bytes all there.
std::optional<ClipboardTiles> TilesOnClipboard();
