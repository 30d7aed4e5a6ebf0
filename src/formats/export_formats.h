#pragma once
// Table bytes as the files other NES tools take: RLE-packed, a C array, or
// ca65 .byte lines.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The RLE that NES screen tools and their 6502 decoders share. The first byte
// is a tag, a value that does not occur in the data (the smallest free one).
// Any other byte stands for itself and becomes "the last byte"; the tag then N
// (1-255) repeats the last byte N more times; the tag then 0 ends the stream.
// The output is the shortest this scheme allows. Data in which all 256 values
// occur leaves no tag: the result is empty and *error (if given) says why.
std::optional<std::vector<std::uint8_t>> EncodeRle(const std::vector<std::uint8_t>& data,
                                                   std::string* error);

// const unsigned char ID[SIZE] = { ... }; with 16 values a line in 0x hex.
std::string CArray(const std::string& id, const std::vector<std::uint8_t>& bytes);
// "ID:" then ".byte $xx,..." lines of 16 values, for ca65.
std::string AsmBytes(const std::string& id, const std::vector<std::uint8_t>& bytes);

// The base name of a path, less its last extension, made into a C identifier
// (which also suits ca65): other characters become '_', a leading digit or a
// C keyword gets a '_' in front, and nothing at all becomes "data".
std::string CIdentifier(const std::string& text);
