/*
 * Puts cells on the system clipboard as text and remembers the last block copied, so a paste whose
 * text still matches returns that block instead of parsing the text.
 */
#include "display/cell_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
CellBlock& LastCopy() {
  static CellBlock block;
  return block;
}
}  // namespace

void PutCellsOnClipboard(const CellBlock& block, const QImage& picture) {
  LastCopy() = block;
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(BlockText(block)));
  if (!picture.isNull()) data->setImageData(picture);
  // The clipboard takes ownership of data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<CellBlock> CellsOnClipboard() {
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  // The width test passes over the block as it stands before any copy.
  if (LastCopy().w > 0 && text == BlockText(LastCopy())) return LastCopy();
  return ParseBlockText(text);
}

bool ClipboardHasCells() { return CellsOnClipboard().has_value(); }
