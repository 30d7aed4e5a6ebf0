#pragma once
// Colours as the PPU makes them: greyscale, emphasis, and which palette
// entry a background pixel shows. Shared by the screen views, the map, PNG
// export and the command line.

#include <array>
#include <cstdint>

#include "scene/nes_view.h"
#include "screen_data/palette.h"

// The colour master colour index `index` shows with PPUMASK's greyscale and
// emphasis bits of `view` (look's greyscale counts too); the PPU keeps six
// bits of an index. With the view off it is look.Of(index), as the editor
// always shows it.
Colour NesColour(std::uint8_t index, const ColourLook& look, const NesView& view);

// A colour darkened as the emphasis bits `emphasis` (0-7, red in bit 0)
// darken it on a master palette without emphasis sets.
Colour EmphasisedColour(Colour colour, int emphasis);

// The four colours of background set 0-3 as the screen shows them. With the
// view on, pixel value 0 of every set shows entry 0, the backdrop, as the PPU
// does; entries 4, 8 and 12 are never shown. Entry 0 is then the byte the
// PPU holds after all 32 palette bytes are written: entry 16's, which shares
// it and is written last.
std::array<Colour, 4> ScreenSetColours(const clsPalette& palette, int set, const ColourLook& look,
                                       const NesView& view);

// The colour the PPU shows where there is no background: entry 0 (with the
// view on, the value of entry 16, as above).
Colour BackdropColour(const clsPalette& palette, const ColourLook& look, const NesView& view);
