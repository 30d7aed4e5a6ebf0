#pragma once
// The brush the windows place: the selected tile, or the selected metatile
// while it is the brush.

#include "tools/tool.h"

// Places the brush on the cell of the point (for a metatile, on the 16 x 16
// area holding it): a step of its own, or part of the gesture under way.
// Nothing between screens.
void PlaceBrush(ScreenDocument& doc, const ScenePoint& at);
