#include "display/tile_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

namespace {
const QString kTilesMimeType = QStringLiteral("application/x-tilequill-tiles");
}  // namespace

void PutTilesOnClipboard(const ClipboardTiles& tiles, const QImage& picture) {
  QByteArray bytes;
  bytes.append(static_cast<char>(tiles.columns));
  bytes.append(static_cast<char>(tiles.rows));
  for (const TilePattern& p : tiles.patterns) bytes.append(reinterpret_cast<const char*>(p.data()), 16);
  auto* data = new QMimeData;
  data->setImageData(picture);
  data->setData(kTilesMimeType, bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<ClipboardTiles> TilesOnClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(kTilesMimeType)) return std::nullopt;
  const QByteArray bytes = data->data(kTilesMimeType);
  if (bytes.size() < 2) return std::nullopt;
  ClipboardTiles tiles;
  tiles.columns = static_cast<unsigned char>(bytes[0]);
  tiles.rows = static_cast<unsigned char>(bytes[1]);
  const int w = tiles.columns, h = tiles.rows;
  if (w < 1 || w > 16 || h < 1 || h > 16 || bytes.size() != 2 + 16 * w * h) return std::nullopt;
  tiles.patterns.resize(static_cast<std::size_t>(w * h));
  for (std::size_t t = 0; t < tiles.patterns.size(); ++t) {
    std::copy_n(bytes.constData() + 2 + 16 * t, 16, reinterpret_cast<char*>(tiles.patterns[t].data()));
  }
  return tiles;
}
