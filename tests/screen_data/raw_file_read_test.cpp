// Reading spans of raw files: what lies past the end is zero, and a failure
// says why in words and leaves the caller's buffer alone.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "screen_data/raw_file.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

// Reads spans and lengths from temporary files and a few system paths, and compares both the data
// and the exact wording of failures. Buffers start filled with 0xEE and sizes at 12345, so a test
// can tell what a call wrote. After a success these markers must have given way to file bytes,
// zeros and the real length; after a failure they must still be there.
TEST(RawFileReadAt, ReadsTheSpanAndZeroesWhatLiesPastTheEnd) {
  TempDir dir;
  const std::uint64_t kLength = 1000;
  const auto bytes = RandomBytes(kLength, 1);
  const std::string path = dir.write("x.nat", bytes);

  struct Case {
    const char* what;
    std::uint64_t offset;
    std::size_t size;
  };
  // With a file of 1000 bytes, the 64-byte span at 960 gets 40 bytes from the file and then 24
  // zeros.
  const Case cases[] = {
      {"name table at the start", 0, 960},
      {"attribute table right after it", 960, 40},
      {"span running past the end", 960, 64},
      {"span starting at the end", kLength, 16},
      {"span far past the end", 5000, 16},
      {"offset no file can reach", std::numeric_limits<std::uint64_t>::max() - 3, 8},
      {"nothing", 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> expected(c.size, 0);
    for (std::size_t i = 0; i < c.size; ++i) {
      // Compares by subtraction, because offset + i can wrap: the largest offset here is 2^64 - 4,
      // so at i = 4 the sum would be 0 and wrongly pick the file's first byte.
      if (c.offset < kLength && i < kLength - c.offset) expected[i] = bytes[c.offset + i];
    }
    std::vector<std::uint8_t> out(c.size, 0xEE);
    std::uint64_t fileSize = 12345;
    const raw_file::Result r = raw_file::ReadAt(path, c.offset, out.data(), c.size, &fileSize);
    // Running past the end, or starting beyond it, is a success and not an error.
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(out, expected);
    // The size reported is that of the whole file, whatever span was asked for, even an empty one.
    EXPECT_EQ(fileSize, kLength);
  }
}

TEST(RawFileReadAt, FailureSaysWhyAndTouchesNothing) {
  TempDir dir;
  const std::string base = dir.path().string();
  dir.write("a.txt", RandomBytes(10, 2));
  std::filesystem::create_symlink(dir.file("gone.nat"), dir.file("dangling.nat"));

  struct Case {
    const char* what;
    std::string path;
    std::string reason;
  };
  // A reason opens with the last part of the path, even when the path ends in a slash. For a
  // missing folder it names the file's whole parent, sub/missing, and not just the first part that
  // is absent; a relative path stays relative.
  const Case cases[] = {
      {"empty name", "", "no file name"},
      {"missing file", dir.file("x.nat"), "x.nat: no such file"},
      {"missing folder", dir.file("sub/missing/x.nat"),
       "x.nat: the folder " + base + "/sub/missing does not exist"},
      {"missing folder, named as given", "tilequill-no-such-folder/sub/x.nat",
       "x.nat: the folder tilequill-no-such-folder/sub does not exist"},
      {"file where a folder should be", dir.file("a.txt/x.nat"), "x.nat: " + base + "/a.txt is not a folder"},
      {"folder", base + "/", dir.path().filename().string() + ": is a folder"},
      {"link to nothing", dir.file("dangling.nat"), "dangling.nat: the symbolic link points to no file"},
      // Opens fine and every read fails with EIO.
      {"read error", "/proc/self/mem", "mem: input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> out(64, 0xEE);
    std::uint64_t fileSize = 12345;
    const raw_file::Result r = raw_file::ReadAt(c.path, 0, out.data(), out.size(), &fileSize);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(out, std::vector<std::uint8_t>(64, 0xEE));
    EXPECT_EQ(fileSize, 12345u);
    EXPECT_FALSE(raw_file::ReadPrefix(c.path, out.data(), out.size()));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.nat"))) << "a read must never create a file";
  // Nor may reading through a dangling link create the file it points to.
  EXPECT_FALSE(std::filesystem::exists(dir.file("gone.nat")));
}

TEST(RawFileReadAt, UnreadableFileIsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits don't stop root";
  TempDir dir;
  const std::string path = dir.write("locked.chr", RandomBytes(16, 3));
  // Clears all permission bits, the owner's too, so opening for reading fails.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  std::vector<std::uint8_t> out(16, 0xEE);
  const raw_file::Result r = raw_file::ReadAt(path, 0, out.data(), out.size());
  EXPECT_EQ(r.reason, "locked.chr: permission denied");
  EXPECT_EQ(out, std::vector<std::uint8_t>(16, 0xEE));
}

TEST(RawFileSize, GivesTheLengthOfRegularFilesOnly) {
  TempDir dir;
  // The same name is rewritten at each length. Length 0 is included because an empty file is a
  // success with size 0, not a failure.
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{960}, std::size_t{70000}}) {
    SCOPED_TRACE(length);
    const std::string path = dir.write("f.bin", RandomBytes(length, 4));
    // The marker differs from all four lengths, so a call that left it alone can't pass.
    std::uint64_t size = 12345;
    ASSERT_TRUE(raw_file::FileSize(path, &size));
    EXPECT_EQ(size, length);
  }

  struct Case {
    std::string path;
    std::string reason;
  };
  // Folders and devices are refused with a reason instead of being given some length.
  const Case failures[] = {
      {"", "no file name"},
      {dir.file("none.bin"), "none.bin: no such file"},
      {dir.file("sub/none.bin"), "none.bin: the folder " + dir.path().string() + "/sub does not exist"},
      {dir.path().string(), dir.path().filename().string() + ": is a folder"},
      {"/dev/zero", "zero: not a regular file"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.path);
    std::uint64_t size = 12345;
    const raw_file::Result r = raw_file::FileSize(c.path, &size);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(size, 12345u);
  }
}

}  // namespace
