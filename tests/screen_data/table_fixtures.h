#pragma once
// Small fixtures shared by the data-layer and renderer tests: deterministic
// random bytes, and the four tables read from and written to their files
// through raw_file's fixed-size readers and writers, as a table file is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "screen_data/raw_file.h"
#include "support/test_tables.h"
#include "support/temp_dir.h"

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(byte(gen));
  return out;
}

// The names of the entries of a folder, sorted: what a save left behind.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A table's bytes from the start of its file; a failed read leaves the table as it was.
template <typename Table>
bool ReadTable(const std::string& path, Table& table) {
  auto bytes = table.bytes();
  if (!raw_file::ReadPrefix(path, bytes)) return false;
  table.setBytes(bytes);
  return true;
}
inline bool ReadTable(const std::string& path, clsPatTable& table) {
  auto bytes = table.chrBytes();
  if (!raw_file::ReadPrefix(path, bytes)) return false;
  table.setChrBytes(bytes);
  return true;
}

// A table's bytes written over the start of its file.
template <typename Table>
bool WriteTable(const std::string& path, const Table& table) {
  return raw_file::WritePrefix(path, table.bytes());
}
inline bool WriteTable(const std::string& path, const clsPatTable& table) {
  return raw_file::WritePrefix(path, table.chrBytes());
}

// Loads bytes into table through a file in dir; fails the test if the read does.
template <typename Table>
void LoadBytes(Table& table, const TempDir& dir, const std::string& name,
               const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(ReadTable(dir.write(name, bytes), table)) << name;
}

// The 4096 CHR bytes that the pixel grid of table stands for, worked out
// here rather than by the class, so a test can compare the two.
inline std::vector<std::uint8_t> EncodeChr(const clsPatTable& table) {
  std::vector<std::uint8_t> chr(kPatternTableBytes, 0);
  for (int t = 0; t < 256; ++t) {
    for (int y = 0; y < 8; ++y) {
      std::uint8_t plane0 = 0;
      std::uint8_t plane1 = 0;
      for (int x = 0; x < 8; ++x) {
        const int v = table.getPixelValue(t % 16, t / 16, x, y);
        plane0 = static_cast<std::uint8_t>(plane0 | ((v & 1) << (7 - x)));
        plane1 = static_cast<std::uint8_t>(plane1 | (((v >> 1) & 1) << (7 - x)));
      }
      chr[16 * t + y] = plane0;
      chr[16 * t + 8 + y] = plane1;
    }
  }
  return chr;
}

// The value of pixel (x, y) of tile t in a CHR image, decoded here.
inline int ChrPixel(const std::vector<std::uint8_t>& chr, int t, int x, int y) {
  const int bit = 7 - x;
  return ((chr[16 * t + y] >> bit) & 1) + 2 * ((chr[16 * t + 8 + y] >> bit) & 1);
}
