// Saving into raw files: the pieces land where they belong and nothing else
// changes, the file keeps its permission bits, a symbolic link keeps being a
// link, and a save that fails leaves the old file whole.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "screen_data/raw_file.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives the mode of the file at the end of a path: stat follows links, and the mask drops the file
// type bits so the result compares directly with octal such as 0640. If stat fails, the zeroed
// struct yields 0 and the test carries on with a recorded failure.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Points at the first differing byte instead of printing two long dumps.
::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  // Lengths must agree before std::mismatch runs: with three iterators it reads expected for as
  // long as actual lasts, so a shorter expected would be read past its end.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "length " << actual.size() << ", expected " << expected.size();
  }
  const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
  // Has to come before diff.first is dereferenced. Two empty vectors also end here as equal.
  if (diff.first == actual.end()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "byte " << (diff.first - actual.begin()) << " is "
                                       << int{*diff.first} << ", expected " << int{*diff.second};
}

// Owns the data of one piece. WritePieces is handed a pointer and a length taken from here, so
// this object has to outlive the call.
struct PieceBytes {
  std::uint64_t offset;
  Bytes bytes;
};

// What the file should hold: the old bytes, zero up to the furthest piece,
// then each piece in turn.
Bytes Model(const std::optional<Bytes>& old, const std::vector<PieceBytes>& pieces) {
  // A missing file and an empty one both start as zero bytes; from there the rules are the same.
  Bytes out = old.value_or(Bytes{});
  for (const PieceBytes& p : pieces) {
    // Only ever grows. With 100 old bytes and a 64-byte piece at 960 the size becomes 1024 and
    // bytes 100 to 959 are zero; a piece that ends inside the file leaves the size alone.
    out.resize(std::max<std::size_t>(out.size(), p.offset + p.bytes.size()), 0);
    // List order decides overlaps: 50 bytes of AA at 0, then 50 of BB at 25, leave AA in 0 to 24,
    // BB in 25 to 74 and the old bytes from 75 on.
    std::copy(p.bytes.begin(), p.bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(p.offset));
  }
  return out;
}

TEST(RawFileWritePieces, WritesThePiecesAndKeepsEveryOtherByte) {
  struct Case {
    const char* what;
    std::optional<Bytes> old;  // none: no file yet
    std::vector<PieceBytes> pieces;
  };
  // The offsets sit on edges. In the first case two pieces touch at 960 and the last one is the
  // final byte of 5000. The missing file gets its pieces out of offset order and ends 24 bytes
  // long with zeros in 4 to 15. In the big file one piece crosses 65536, one starts at twice that,
  // and the last stretches the file to 300003 bytes.
  const Case cases[] = {
      {"tables inside a longer file", RandomBytes(5000, 1),
       {{0, RandomBytes(960, 2)}, {960, RandomBytes(64, 3)}, {4000, RandomBytes(32, 4)}, {4999, {0x5A}}}},
      {"piece past the end of a shorter file leaves a zero gap", RandomBytes(100, 5), {{960, RandomBytes(64, 6)}}},
      {"piece across the end", RandomBytes(500, 7), {{400, RandomBytes(200, 8)}}},
      {"missing file", std::nullopt, {{16, RandomBytes(8, 9)}, {0, RandomBytes(4, 10)}}},
      {"empty file", Bytes{}, {{0, RandomBytes(32, 11)}}},
      {"overlapping pieces, the later wins", RandomBytes(100, 12), {{0, Bytes(50, 0xAA)}, {25, Bytes(50, 0xBB)}}},
      {"no pieces", RandomBytes(300, 13), {}},
      {"several slices of a big file", RandomBytes(200000, 14),
       {{65530, RandomBytes(20, 15)}, {131072, RandomBytes(5, 16)}, {199999, {0x77}}, {300000, RandomBytes(3, 17)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("screen.bin");
    // Without old bytes nothing is written here, so the save itself has to create the file.
    if (c.old) dir.write("screen.bin", *c.old);
    std::vector<raw_file::Piece> pieces;
    for (const PieceBytes& p : c.pieces) pieces.push_back({p.offset, p.bytes.data(), p.bytes.size()});

    const raw_file::Result r = raw_file::WritePieces(path, pieces);
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(r.reason, "");
    EXPECT_TRUE(SameBytes(ReadFileBytes(path), Model(c.old, c.pieces)));
    // Comparing the whole listing catches a leftover under any name, not just an expected one.
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"screen.bin"}) << "no temporary file left";
  }
}

TEST(RawFileWriteAt, IsOnePieceAndWritePrefixIsItsStart) {
  TempDir dir;
  const Bytes old = RandomBytes(5000, 20);
  const Bytes chr = RandomBytes(4096, 21);
  const std::string path = dir.write("bank.chr", old);

  ASSERT_TRUE(raw_file::WriteAt(path, 512, chr.data(), chr.size()));
  // Bytes 0 to 511 and 4608 to 4999 are still the old ones.
  EXPECT_TRUE(SameBytes(ReadFileBytes(path), Model(old, {{512, chr}})));

  ASSERT_TRUE(raw_file::WritePrefix(path, chr.data(), chr.size()));
  // The model keeps the first piece because the prefix covers only 0 to 4095; bytes 4096 to 4607
  // still hold the last 512 bytes of the earlier write.
  EXPECT_TRUE(SameBytes(ReadFileBytes(path), Model(old, {{512, chr}, {0, chr}})));
}

// Here the expected content is the given bytes alone, without Model, since no old byte may
// survive. The empty case passes length 0, possibly with a null pointer, and must still succeed
// and leave a file of length 0.
TEST(RawFileWriteWhole, TheBytesBecomeTheWholeFile) {
  struct Case {
    const char* what;
    std::optional<Bytes> old;
    Bytes bytes;
  };
  const Case cases[] = {
      {"longer file is cut to the new length", RandomBytes(5000, 30), RandomBytes(100, 31)},
      {"shorter file grows", RandomBytes(10, 32), RandomBytes(3000, 33)},
      {"new file", std::nullopt, RandomBytes(77, 34)},
      {"nothing empties the file", RandomBytes(50, 35), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("tiles.png");
    if (c.old) dir.write("tiles.png", *c.old);
    const raw_file::Result r = raw_file::WriteWhole(path, c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(r) << r.reason;
    EXPECT_TRUE(SameBytes(ReadFileBytes(path), c.bytes));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"tiles.png"});
  }
}

// Sets the umask for one scope; it is process-wide.
class ScopedUmask {
 public:
  // umask installs the new mask and returns the previous one in a single call, which is how old_
  // gets its value.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  // Runs on an early return from a failed ASSERT too, so later tests don't inherit the mask.
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// The expected mode is 0666 with the mask's bits cleared: 027 gives 0640, 077 gives 0600, and 0
// leaves 0666. Both ways of saving are held to it.
TEST(RawFileWrite, NewFileGetsTheModeOpenWouldGiveIt) {
  const Bytes bytes = RandomBytes(64, 40);
  for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}, mode_t{0}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    // Declared ahead of dir, so the folder is made and destroyed while this mask is in force.
    ScopedUmask scoped(mask);
    TempDir dir;
    ASSERT_TRUE(raw_file::WriteAt(dir.file("a.att"), 0, bytes.data(), bytes.size()));
    ASSERT_TRUE(raw_file::WriteWhole(dir.file("b.png"), bytes.data(), bytes.size()));
    EXPECT_EQ(ModeOf(dir.file("a.att")), 0666 & ~mask);
    EXPECT_EQ(ModeOf(dir.file("b.png")), 0666 & ~mask);
  }
}

// Two of the modes matter most. 0444 has no write bit, yet the save must succeed; 0666 would
// shrink to 0644 if the kept bits were passed through the umask of 022.
TEST(RawFileWrite, ExistingFileKeepsItsPermissionBits) {
  ScopedUmask scoped(022);
  const Bytes bytes = RandomBytes(64, 41);
  for (mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0755}, mode_t{0444}, mode_t{0666}}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    TempDir dir;
    const std::string table = dir.write("x.pal", RandomBytes(32, 42));
    const std::string picture = dir.write("x.png", RandomBytes(32, 43));
    // chmod ignores the umask, so the file has exactly the listed bits before the save.
    ASSERT_EQ(::chmod(table.c_str(), mode), 0);
    ASSERT_EQ(::chmod(picture.c_str(), mode), 0);
    ASSERT_TRUE(raw_file::WriteAt(table, 0, bytes.data(), bytes.size()));
    ASSERT_TRUE(raw_file::WriteWhole(picture, bytes.data(), bytes.size()));
    EXPECT_EQ(ModeOf(table), mode);
    EXPECT_EQ(ModeOf(picture), mode);
    // The 64 new bytes cover all 32 old ones, so no tail is left to compare.
    EXPECT_EQ(ReadFileBytes(table), bytes);
  }
}

TEST(RawFileWrite, SaveThroughALinkReplacesTheFileItNames) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds, made in order
    std::string saved;                                       // the name the save is given
    std::string real;                                        // the file that should change
  };
  // A relative link is resolved from the folder it sits in. In the chain, links/c.nat leads to
  // a.nat, that to links/b.nat, and that to real/x.nat, so resolving from the top folder would go
  // astray. The last case ends at a name that doesn't exist, and the save must create the file
  // there.
  const Case cases[] = {
      {"absolute link", {{"x.nat", "@/real/x.nat"}}, "x.nat", "real/x.nat"},
      {"relative link", {{"x.nat", "real/x.nat"}}, "x.nat", "real/x.nat"},
      {"relative link out of its folder", {{"links/x.nat", "../real/x.nat"}}, "links/x.nat", "real/x.nat"},
      {"chain of links",
       {{"links/b.nat", "../real/x.nat"}, {"a.nat", "links/b.nat"}, {"links/c.nat", "../a.nat"}},
       "links/c.nat",
       "real/x.nat"},
      {"link to a file not there yet", {{"links/new.nat", "../real/new.nat"}}, "links/new.nat", "real/new.nat"},
  };
  const Bytes old = RandomBytes(1000, 50);
  const Bytes bytes = RandomBytes(960, 51);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    fs::create_directory(dir.path() / "links");
    dir.write("real/x.nat", old);
    // Bits that differ from the 0644 a new file would get under a umask of 022, so lost bits show
    // up.
    ASSERT_EQ(::chmod(dir.file("real/x.nat").c_str(), 0640), 0);
    for (const auto& [link, to] : c.links) {
      // A leading @ stands for the temporary folder, whose path isn't known until now:
      // "@/real/x.nat" becomes an absolute path. Other targets are stored as written and needn't
      // exist.
      fs::create_symlink(to[0] == '@' ? dir.path().string() + to.substr(1) : to, dir.path() / link);
    }
    // Taken after the links are made. The real folder is left out because it may rightly gain a
    // file, and is checked on its own below.
    const auto before = std::make_pair(Listing(dir.path()), Listing(dir.path() / "links"));
    // Has to be asked before the save, which creates the file in the last case.
    const bool realExisted = fs::exists(dir.path() / c.real);

    const raw_file::Result r = raw_file::WriteAt(dir.file(c.saved), 0, bytes.data(), bytes.size());
    ASSERT_TRUE(r) << r.reason;

    for (const auto& [link, to] : c.links) {
      // is_symlink looks at the entry itself, so it turns false if a rename has put a regular file
      // over the link.
      EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << link << " must stay a link";
    }
    // An existing file keeps its last 40 of 1000 bytes after the 960 new ones; a new file holds
    // just the 960.
    EXPECT_TRUE(SameBytes(ReadFileBytes(dir.file(c.real)), realExisted ? Model(old, {{0, bytes}}) : bytes));
    if (realExisted) {
      EXPECT_EQ(ModeOf(dir.file(c.real)), 0640);
    }
    EXPECT_EQ(std::make_pair(Listing(dir.path()), Listing(dir.path() / "links")), before);
    std::vector<std::string> real = {"x.nat"};
    // Goes in front because Listing is sorted.
    if (!realExisted) real.insert(real.begin(), "new.nat");
    EXPECT_EQ(Listing(dir.path() / "real"), real);
  }
}

TEST(RawFileWrite, FailureSaysWhyAndCreatesNothing) {
  TempDir dir;
  const std::string base = dir.path().string();
  dir.write("a.txt", RandomBytes(10, 60));
  // Each link names the other, so following them never reaches a file.
  fs::create_symlink("loop2.nat", dir.path() / "loop1.nat");
  fs::create_symlink("loop1.nat", dir.path() / "loop2.nat");
  const Bytes bytes = RandomBytes(64, 61);

  struct Case {
    const char* what;
    std::string path;
    std::uint64_t offset;
    std::string reason;
  };
  // A reason starts with the last part of the name given and repeats the folder as it was given,
  // relative or absolute. In the last case the end of the piece, offset plus 64, wraps round to 53
  // in 64 bits, so an unchecked sum would look like a small file.
  const Case cases[] = {
      {"empty name", "", 0, "no file name"},
      {"missing folder", dir.file("sub/missing/x.nat"), 0,
       "x.nat: the folder " + base + "/sub/missing does not exist"},
      {"missing folder, named as given", "tilequill-no-such-folder/sub/x.nat", 0,
       "x.nat: the folder tilequill-no-such-folder/sub does not exist"},
      {"file where a folder should be", dir.file("a.txt/x.nat"), 0, "x.nat: " + base + "/a.txt is not a folder"},
      {"folder", base, 0, dir.path().filename().string() + ": is a folder"},
      {"links in a loop", dir.file("loop1.nat"), 0, "loop1.nat: too many symbolic links"},
      {"offset past any file", dir.file("far.nat"), std::numeric_limits<std::uint64_t>::max() - 10,
       "far.nat: the file is too large"},
  };
  const auto before = Listing(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raw_file::Result r = raw_file::WriteAt(c.path, c.offset, bytes.data(), bytes.size());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, c.reason);
    // WriteWhole and WritePrefix take no offset, so the oversized offset concerns WriteAt alone.
    if (c.offset == 0) {
      r = raw_file::WriteWhole(c.path, bytes.data(), bytes.size());
      EXPECT_EQ(r.reason, c.reason);
      EXPECT_FALSE(raw_file::WritePrefix(c.path, bytes.data(), bytes.size()));
    }
    EXPECT_EQ(Listing(dir.path()), before);
  }
  // The same seed yields the same bytes, so the original content needn't be kept.
  EXPECT_EQ(ReadFileBytes(dir.file("a.txt")), RandomBytes(10, 60));
  // A relative name resolves against the working directory, outside the folder that the listings
  // watch.
  EXPECT_FALSE(fs::exists("tilequill-no-such-folder"));
}

TEST(RawFileWrite, ReadOnlyFolderIsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits don't stop root";
  TempDir dir;
  fs::create_directory(dir.path() / "locked");
  // 0555 still lets the folder be entered and listed but no entry be created in it.
  ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
  const Bytes bytes = RandomBytes(8, 62);
  const raw_file::Result r = raw_file::WriteAt(dir.file("locked/x.nat"), 0, bytes.data(), bytes.size());
  // EXPECT rather than ASSERT, so the chmod at the end of the test is reached even when this
  // fails.
  EXPECT_EQ(r.reason, "x.nat: permission denied");
  EXPECT_TRUE(Listing(dir.path() / "locked").empty());
  ::chmod(dir.file("locked").c_str(), 0755);
}

// What the save had put together when it came to the rename, which the hook
// then refuses the way a real file system might.
struct SeenAtRename {
  std::string from;
  std::string to;
  // Has to be captured during the call, since the temporary file should be gone once the save
  // returns.
  Bytes content;
  mode_t mode = 0;
  // Tells a save that never reached the rename (0) from one that tried again (2 or more).
  int calls = 0;
};
// Global because FailingRename takes just the two paths and has no argument for a place to record
// things.
SeenAtRename seen;

int FailingRename(const char* from, const char* to) {
  ++seen.calls;
  seen.from = from;
  seen.to = to;
  seen.content = ReadFileBytes(from);
  seen.mode = ModeOf(from);
  // Set last, because reading the file and its mode above may change errno. The save's reason is
  // expected to be the text for this error.
  errno = EIO;
  return -1;
}

class ScopedRenameHook {
 public:
  // Clears the record before installing the hook, so the counts of one case don't run into the
  // next.
  ScopedRenameHook() {
    seen = SeenAtRename{};
    raw_file::test_hooks::rename = FailingRename;
  }
  ~ScopedRenameHook() { raw_file::test_hooks::rename = nullptr; }
};

TEST(RawFileWrite, FailedRenameLeavesTheOldFileWholeAndNoTemporaryFile) {
  ScopedUmask scoped(022);
  struct Case {
    const char* what;
    std::optional<Bytes> old;
    std::string saved;  // through a link when it isn't x.nat
  };
  const Case cases[] = {
      {"existing file", RandomBytes(3000, 70), "x.nat"},
      {"new file", std::nullopt, "x.nat"},
      {"existing file through a link", RandomBytes(3000, 71), "link.nat"},
  };
  const Bytes bytes = RandomBytes(960, 72);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.file("real/x.nat");
    if (c.old) {
      dir.write("real/x.nat", *c.old);
      // 0604 can't be confused with the 0644 that a new file gets under the umask of 022.
      ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    }
    // Made in every case; for the new file it dangles, as its target doesn't exist.
    fs::create_symlink("real/x.nat", dir.path() / "link.nat");
    const std::string saved = c.saved == "x.nat" ? target : dir.file(c.saved);
    const auto before = std::make_pair(Listing(dir.path()), Listing(dir.path() / "real"));

    ScopedRenameHook hook;
    const raw_file::Result r = raw_file::WriteAt(saved, 0, bytes.data(), bytes.size());
    EXPECT_FALSE(r);
    // The reason names the file as the caller did, so a save through the link says link.nat,
    // although the rename aims at x.nat.
    EXPECT_EQ(r.reason, c.saved + ": input/output error");

    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.to, target);
    // rename can't cross file systems, and staying in the target's folder, not the link's, avoids
    // that.
    EXPECT_EQ(fs::path(seen.from).parent_path(), fs::path(target).parent_path()) << "temporary file beside the target";
    EXPECT_EQ(fs::path(seen.from).filename().string()[0], '.') << "temporary file hidden: " << seen.from;
    EXPECT_TRUE(SameBytes(seen.content, Model(c.old, {{0, bytes}}))) << "the whole new file before the rename";
    // The bits must be right before the rename, or the target would appear for a moment with
    // others.
    EXPECT_EQ(seen.mode, c.old ? 0604 : 0644);

    if (c.old) {
      EXPECT_TRUE(SameBytes(ReadFileBytes(target), *c.old));
    }
    EXPECT_FALSE(fs::exists(seen.from));
    // For the new file this is also what shows that the target was not created.
    EXPECT_EQ(std::make_pair(Listing(dir.path()), Listing(dir.path() / "real")), before);
  }
}

}  // namespace
