#pragma once
// The 6502 decoders of src/rom/decoders, one for each codec the NES can
// unpack to the PPU with rendering off, and the test ROM's program as built
// with each of them. Both are made at build time (cmake/rom_decoders.cmake).
// Plain C++, no toolkit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The codecs with a decoder, in the order of their names' listing.
const std::vector<std::string>& DecoderCodecs();

// The ca65 source of the codec's decoder, or "" when it has none.
std::string DecoderSource(const std::string& codec);

// The test ROM's 16 KB program with screens in that codec ("" for screens as
// they are) and the donut decoder; empty when there is no such program.
struct RomProgram {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
};
RomProgram PackedRomProgram(const std::string& screenCodec);
