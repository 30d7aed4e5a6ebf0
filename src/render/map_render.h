#pragma once
// A whole map of screens as one picture, for the command line's --map.

#include "render/canvas.h"
#include "scene/scene.h"

// Screen (x, y) of the map at (256 x, 240 y), each drawn as RenderScreen
// draws it with the shared pattern table and palette and the scene's NES view; dest is
// 256 width x 240 height, or the part of the map it holds.
void RenderMap(const Scene& scene, const ColourLook& look, Canvas& dest);
