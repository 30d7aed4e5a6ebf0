#pragma once
// Cells on the system clipboard, shared by the screen view and the map: as
// the hex viewer's text and as a picture for other programs, and with their
// attribute quadrants for this program's own paste.

#include <QImage>
#include <optional>

#include "scene/cells.h"

void PutCellsOnClipboard(const CellBlock& block, const QImage& picture);
// The block the clipboard holds: the last copy when the clipboard still has
// its text, else any rectangle of hexadecimal numbers another program put
// there; nothing for other text or pictures.
std::optional<CellBlock> CellsOnClipboard();
bool ClipboardHasCells();
