#pragma once
// The renderers: functions of the tables they are given, never of shared
// state, so the editor's views and the command line draw any screen alike.

#include <array>
#include <cstdint>

#include "render/canvas.h"
#include "scene/cells.h"
#include "scene/nes_view.h"
#include "screen_data/att_table.h"
#include "screen_data/name_table.h"
#include "screen_data/palette.h"
#include "screen_data/pat_table.h"

// The four colours of palette set `set` (0..7).
std::array<Colour, 4> SetColours(const clsPalette& palette, int set, const ColourLook& look);

// The four tables a screen is composed from, read only.
struct ScreenTables {
  const clsNameTable& names;
  const clsAttTable& attributes;
  const clsPatTable& patterns;
  const clsPalette& palette;
};

// The 256 x 240 composed screen; with the NES view on, as the PPU shows it
// with the view's PPUMASK value (nes_colours.h): pixel value 0 of every set
// in entry 0, the leftmost 8 pixels or the whole screen the backdrop when
// PPUMASK hides the background there, greyscale and emphasis.
void RenderScreen(const ScreenTables& tables, const ColourLook& look, Canvas& dest, const NesView& nes);
// One cell (column 0..31, row 0..29) of the composed screen; no refresh.
void RenderScreenCell(const ScreenTables& tables, const ColourLook& look, int column, int row,
                      Canvas& dest, const NesView& nes);
// The cells of a rectangle of the screen, the palette's colours worked out
// once for them all. No refresh.
void RenderScreenCells(const ScreenTables& tables, const ColourLook& look, const Rect& cells, Canvas& dest,
                       const NesView& nes);
// The 128 x 128 pattern table in the given colours.
void RenderPatternTable(const clsPatTable& patterns, const std::array<Colour, 4>& colours,
                        Canvas& dest);
// One tile of the pattern table at `scale` times its size, its top left at (x, y); no refresh.
void RenderTile(const clsPatTable& patterns, int tile, const std::array<Colour, 4>& colours,
                int scale, int x, int y, Canvas& dest);
// The 256 x 240 attribute map in the fixed map colours.
void RenderAttributeMap(const clsAttTable& attributes, Canvas& dest);
// One 32 x 32 block (0..63) of the attribute map; no refresh.
void RenderAttributeBlock(const clsAttTable& attributes, int block, Canvas& dest);

// The four colours cell (i, j) of a block shows when the block lies with its
// top left at map cell (x, y) of the scene: its own quadrant's palette set
// when it carries them, else the set of the cell it covers (the map's last
// cell past the edge).
std::array<Colour, 4> BlockCellColours(const Scene& scene, const CellBlock& block, int x, int y, int i, int j,
                                       const ColourLook& look);
