#pragma once
// What a file holds, judged by its name and its size, in the loaders' words
// (the rule itself is the readers' table, formats/readers.h), and the sizes
// each kind of table file usually has. Plain C++, no toolkit.

#include <cstdint>
#include <string>

#include "screen_data/raw_file.h"

enum class FileLoader {
  Screen,          // .nam: names and attributes
  NameTable,       // .nat
  AttributeTable,  // .att
  PatternTable,    // .chr, .bkg, .spr: bank 0, without a question
  Palette,         // .pal of any other size
  MasterPalette,   // .pal of 192 or 1536 bytes
  Picture,         // .png, .bmp, .gif: a picture to import
  Project,         // .tilequill: a whole scene of many files
  Unknown,         // anything else
};

// Whether ChooseLoader needs the file's size to decide for this name: only
// a .pal file, which is a palette or a master palette by its size.
bool LoaderNeedsSize(const std::string& path);

// The loader for a file by the extension of its name (the part of the base
// name after its last dot, in any case); size counts only where
// LoaderNeedsSize says so.
FileLoader ChooseLoader(const std::string& path, std::uint64_t size = 0);

// "NAME: not a file Tilequill knows by its extension", of kind UnknownExtension.
raw_file::Result UnknownExtension(const std::string& fileName);

// The table files whose sizes have a usual form.
enum class TableFile { Screen, NameTable, AttributeTable, PatternTable, Palette };

// Empty for a size the kind of file usually has (960 or 1024 bytes for a
// screen or a name table, 64 for attributes, 16 or 32 for a palette, any
// whole number of 4 KB banks or less than one bank for patterns). Otherwise
// what was made of the file, in words to follow its name, e.g. "4096 bytes,
// not a name table (960 bytes) or a screen (1024 bytes); using its first 960".
std::string OddSizeNote(TableFile kind, std::uint64_t size);
