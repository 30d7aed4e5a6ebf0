#pragma once
// Readers for the files that hold more than one table, or a table of a
// different shape from the editor's own: a screen file (name table and
// attributes in one), a CHR file of several 4 KB banks, and a master palette.
// Plain C++ on raw_file, so the editor and the command line load alike.

#include <cstdint>
#include <string>

#include "screen_data/att_table.h"
#include "screen_data/name_table.h"
#include "screen_data/palette.h"
#include "screen_data/pat_table.h"
#include "screen_data/raw_file.h"

constexpr std::size_t kScreenFileBytes = kNameTableBytes + kAttributeTableBytes;  // 1024
constexpr std::size_t kChrBankBytes = kPatternTableBytes;                          // 4096
constexpr std::size_t kMasterPaletteBytes = 64 * 3;                                // 192
// Palette files of emulators that store all eight emphasis variants.
constexpr std::size_t kEmphasisMasterPaletteBytes = 8 * kMasterPaletteBytes;       // 1536

// Bytes 0-959 are the names, 960-1023 the attributes; a shorter file loads
// what it has and the rest is zero. On failure both tables are left untouched.
raw_file::Result ReadScreenFile(const std::string& path, clsNameTable& names,
                                clsAttTable& attributes);

// Every whole or partial 4 KB block of a file is a bank; an empty file still
// has bank 0, so there is always one to load. Counted in 64 bits: a sparse
// file of terabytes has billions of banks.
std::uint64_t ChrBankCount(std::uint64_t fileSize);
// "Bank 1 (bytes 4096–8191)", with an en dash.
std::string ChrBankCaption(int bank);
// The 4096 bytes at 4096 * bank (a partial last bank is zero-filled). A bank
// that the file does not have fails; patterns are left untouched on failure.
raw_file::Result ReadChrBank(const std::string& path, std::int64_t bank, clsPatTable& patterns);

// 64 RGB triples. A 1536-byte file (eight emphasis variants) gives its first
// 64. Any other size fails with "Not a master palette: expected 192 or 1536
// bytes", out untouched.
raw_file::Result ReadMasterPalette(const std::string& path, MasterColours& out);
