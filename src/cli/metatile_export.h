#pragma once
// The export of a scene's metatiles: the set as six arrays, and the map as
// metatile numbers. No widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/export_formats.h"
#include "scene/metatiles.h"

// The six arrays of the set one after another as raw bytes (bin), or each
// under its own name, ID_tl, ID_tr, ID_bl, ID_br, ID_attr and ID_props, as C
// arrays (c) or ca65 source (asm, in one segment).
std::vector<std::uint8_t> MetatileSetExport(const MetatileSet& set, ExportForm form, const std::string& id,
                                            const std::string& segment);
