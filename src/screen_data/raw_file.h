#pragma once
// Fixed-size raw table files: every table is read from and written to the
// start of its file, byte for byte, with no header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace raw_file {

// Reads up to size bytes from the start of path into out; bytes past the end
// of a shorter file become zero. Fails without touching out when the path is
// empty, names no file, a folder, or a file that can't be read. Never creates
// a file.
bool ReadPrefix(const std::string& path, std::uint8_t* out, std::size_t size);

// Overwrites the first size bytes of path, creating it if missing and never
// shortening a longer file. Every write and the close are checked, so a full
// disk is a failure, not a silent success.
bool WritePrefix(const std::string& path, const std::uint8_t* bytes, std::size_t size);

template <std::size_t N>
bool ReadPrefix(const std::string& path, std::array<std::uint8_t, N>& out) {
  return ReadPrefix(path, out.data(), N);
}

template <std::size_t N>
bool WritePrefix(const std::string& path, const std::array<std::uint8_t, N>& bytes) {
  return WritePrefix(path, bytes.data(), N);
}

}  // namespace raw_file
