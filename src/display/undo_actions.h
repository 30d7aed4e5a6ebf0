#pragma once
// Undo and Redo for a window: two actions that follow the document's history
// ("Undo Place Tile", disabled when there is nothing to undo) and answer the
// desktop's keys while that window is active.

class QMenu;
class QWidget;
class ScreenDocument;

// Adds the two actions to window (so their keys work in it) and, when menu
// is given, to menu as well.
void AddUndoRedoItems(QWidget& window, ScreenDocument& doc, QMenu* menu = nullptr);
