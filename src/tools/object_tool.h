#pragma once
// The map's Objects mode: where a press places or takes an object. The grid
// placed objects snap to is the user's choice, remembered between runs.

#include <QRect>

class ScreenDocument;

// 8 or 16 pixels.
int ObjectSnap();
void SetObjectSnap(int pixels);
// A scene pixel snapped down to the grid; Shift places freely.
int SnappedObjectPixel(double pixel, int snap, bool free);
// The object under a scene pixel, the one placed last where they overlap; -1 for none.
int ObjectAt(const ScreenDocument& doc, int x, int y);
// The scene pixels an object covers: its type's size at its place; none for
// one outside the map.
QRect ObjectRect(const ScreenDocument& doc, int index);
