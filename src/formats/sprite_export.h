#pragma once
// Metasprites as NES games take them: the neslib layout NES C projects use
// (x, y, tile, attribute for each sprite, 0x80 after the last), as C, ca65
// source or raw bytes, and a metasprite placed on the screen as the 256
// bytes of OAM a DMA from page $02 copies to the PPU. No toolkit.

#include <cstdint>
#include <string>
#include <vector>

#include "rom/nes_rom.h"  // OamBytes: sprite memory as the ROM fills it
#include "scene/sprites.h"

// A metasprite's neslib bytes. A sprite at x -128 would read as the end of
// the list: *error says which, and the result is empty.
std::vector<std::uint8_t> NeslibBytes(const Metasprite& m, std::string* error);

// The name of a metasprite made a C identifier: letters lower-cased, every
// run of other characters one '_' ("Hero walk 1" gives hero_walk_1), a '_'
// before a leading digit or a C keyword.
std::string MetaspriteIdentifier(const std::string& name);
// The identifiers of every metasprite, made unique with _2, _3... and kept
// apart from `table`, the identifier of the table that lists them.
std::vector<std::string> MetaspriteIdentifiers(const SceneSprites& s, const std::string& table);

struct MetaspriteExport {
  std::vector<std::uint8_t> bytes;  // the output
  std::string error;                // why there is none
  bool ok() const { return error.empty(); }
};
// Every metasprite, one after another (bin).
MetaspriteExport MetaspritesBin(const SceneSprites& s);
// One `const unsigned char NAME[]` per metasprite, then
// `const unsigned char* const TABLE[]` listing them.
MetaspriteExport MetaspritesC(const SceneSprites& s, const std::string& table);
// ca65: each metasprite's label and .byte lines, then TABLE: and a .word line;
// everything exported. An empty segment leaves the .segment line out.
MetaspriteExport MetaspritesAsm(const SceneSprites& s, const std::string& table, const std::string& segment);
