#pragma once
// Raw files with no header: the four tables, CHR banks inside bigger files,
// and exported files. Plain POSIX, no toolkit, so a command-line tool can use
// it as it is.
//
// Only regular files are read or written (symbolic links are followed): a
// FIFO, a device or a socket is refused at once, before anything could block
// on it. Every save writes the whole new file beside the old one and renames
// it over it, so a failure half way leaves the old file as it was.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace raw_file {

struct Result {
  bool ok = true;
  // Empty when ok; otherwise "<base name>: <plain words>", e.g.
  // "game.chr: not a regular file" or "x.nat: no space left on the device".
  std::string reason;
  explicit operator bool() const { return ok; }
};

// Reads size bytes starting at byte offset of path into out; bytes past the
// end of a shorter file are zero. fileSize (optional) receives the file's
// length. Fails without touching out (or fileSize).
Result ReadAt(const std::string& path, std::uint64_t offset, std::uint8_t* out, std::size_t size,
              std::uint64_t* fileSize = nullptr);

// The file's length in bytes (regular files only).
Result FileSize(const std::string& path, std::uint64_t* size);

struct Piece {
  std::uint64_t offset;
  const std::uint8_t* bytes;
  std::size_t size;
};

// Writes the pieces into path: every other byte of an existing file stays as
// it was, a longer file keeps its tail, a gap before a piece past the end of a
// shorter file is zero-filled, a missing file is created (0666 less the
// umask). Where pieces overlap, the later one wins. The file keeps its
// permission bits; a symbolic link stays a link and its target is replaced.
Result WritePieces(const std::string& path, const std::vector<Piece>& pieces);
Result WriteAt(const std::string& path, std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);

// Writes exactly these bytes as the whole new content of path (for exported
// files: PNG, C source...). An existing file keeps its permission bits.
Result WriteWhole(const std::string& path, const std::uint8_t* bytes, std::size_t size);

// The table classes' view: the first size bytes of the file.
// ReadPrefix is ReadAt(path, 0, ...); WritePrefix is WriteAt(path, 0, ...).
bool ReadPrefix(const std::string& path, std::uint8_t* out, std::size_t size);
bool WritePrefix(const std::string& path, const std::uint8_t* bytes, std::size_t size);

template <std::size_t N>
bool ReadPrefix(const std::string& path, std::array<std::uint8_t, N>& out) {
  return ReadPrefix(path, out.data(), N);
}

template <std::size_t N>
bool WritePrefix(const std::string& path, const std::array<std::uint8_t, N>& bytes) {
  return WritePrefix(path, bytes.data(), N);
}

namespace test_hooks {
// Stands in for rename(2) at the last step of a save when set, so a test can
// see what a failed rename leaves behind. Never set outside tests.
extern int (*rename)(const char* from, const char* to);
}  // namespace test_hooks

}  // namespace raw_file
