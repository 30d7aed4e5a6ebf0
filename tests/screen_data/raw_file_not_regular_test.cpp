// Files that are not regular files are refused at once, and a file system
// that runs out of room, or refuses the rename, never costs the old file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "screen_data/raw_file.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Runs call on a thread of its own and fails the test, instead of hanging
// it, when the call hasn't returned within two seconds. A call stuck on the
// FIFO is let go by opening the FIFO's other end.
raw_file::Result WithinTwoSeconds(const std::function<raw_file::Result()>& call, const std::string& fifo) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(2s) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "the call blocked";
  if (!fifo.empty()) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    done.wait_for(200ms);
    if (fd >= 0) ::close(fd);
  }
  return done.get();
}

class UnixSocket {
 public:
  explicit UnixSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof addr.sun_path);
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  }
  ~UnixSocket() { ::close(fd_); }

 private:
  int fd_;
};

TEST(RawFileSpecialFiles, AreRefusedAtOnceAndNothingIsCreated) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.nat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  UnixSocket socket(dir.file("sock.nat"));
  fs::create_symlink(fifo, dir.path() / "to_pipe.nat");
  fs::create_directory(dir.path() / "folder.chr");

  // Root saving into the real /dev would, were the refusal ever to break, put
  // a regular file in place of the device for the whole machine. So saves go
  // to copies of the device nodes made here, and to /dev itself only when we
  // couldn't change it anyway.
  const bool root = ::geteuid() == 0;
  fs::create_directory(dir.path() / "dev");
  const bool nodes = ::mknod(dir.file("dev/zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                     ::mknod(dir.file("dev/urandom").c_str(), S_IFCHR | 0666, makedev(1, 9)) == 0 &&
                     ::mknod(dir.file("dev/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  const auto node = [&](const std::string& name) { return nodes ? dir.file("dev/" + name) : "/dev/" + name; };
  fs::create_symlink(node("zero"), dir.path() / "to_zero.chr");

  struct Case {
    const char* what;
    std::string path;
    std::string reason;
    bool save;  // safe to try saving to
  };
  const Case cases[] = {
      {"FIFO", fifo, "pipe.nat: not a regular file", true},
      {"link to a FIFO", dir.file("to_pipe.nat"), "to_pipe.nat: not a regular file", true},
      {"socket", dir.file("sock.nat"), "sock.nat: not a regular file", true},
      {"/dev/zero", "/dev/zero", "zero: not a regular file", !root},
      {"/dev/urandom", "/dev/urandom", "urandom: not a regular file", !root},
      {"/dev/full", "/dev/full", "full: not a regular file", !root},
      {"node like /dev/zero", node("zero"), "zero: not a regular file", nodes || !root},
      {"node like /dev/urandom", node("urandom"), "urandom: not a regular file", nodes || !root},
      {"node like /dev/full", node("full"), "full: not a regular file", nodes || !root},
      {"link to a device", dir.file("to_zero.chr"), "to_zero.chr: not a regular file", nodes || !root},
      {"folder", dir.file("folder.chr"), "folder.chr: is a folder", true},
  };
  const auto before = Listing(dir.path());
  const auto devBefore = Listing("/dev");
  const Bytes bytes = RandomBytes(64, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out(64, 0xEE);
    std::uint64_t size = 12345;
    EXPECT_EQ(WithinTwoSeconds([&] { return raw_file::ReadAt(c.path, 0, out.data(), out.size(), &size); }, fifo)
                  .reason,
              c.reason);
    EXPECT_EQ(out, Bytes(64, 0xEE));
    EXPECT_EQ(WithinTwoSeconds([&] { return raw_file::FileSize(c.path, &size); }, fifo).reason, c.reason);
    EXPECT_EQ(size, 12345u);
    EXPECT_FALSE(WithinTwoSeconds(
        [&] { return raw_file::Result{raw_file::ReadPrefix(c.path, out.data(), out.size()), ""}; }, fifo));
    if (!c.save) continue;
    EXPECT_EQ(WithinTwoSeconds([&] { return raw_file::WriteAt(c.path, 0, bytes.data(), bytes.size()); }, fifo)
                  .reason,
              c.reason);
    EXPECT_EQ(WithinTwoSeconds([&] { return raw_file::WriteWhole(c.path, bytes.data(), bytes.size()); }, fifo)
                  .reason,
              c.reason);
    EXPECT_FALSE(WithinTwoSeconds(
        [&] { return raw_file::Result{raw_file::WritePrefix(c.path, bytes.data(), bytes.size()), ""}; }, fifo));
  }
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_TRUE(Listing(dir.path() / "folder.chr").empty());
  EXPECT_EQ(Listing("/dev"), devBefore) << "no temporary file next to a device";
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays a FIFO";
  for (const char* name : {"zero", "urandom", "full"}) {
    ASSERT_EQ(::stat(node(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << name << " stays a device";
  }
}

// A 64 KiB tmpfs of our own, mounted over a folder of the temporary folder,
// so running out of room is real and quick. Needs root (or CAP_SYS_ADMIN).
class RawFileSmallFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "can't mount a tmpfs here: " << std::strerror(errno);
    }
    mounted = true;
  }
  void TearDown() override {
    for (const std::string& path : extraMounts) ::umount2(path.c_str(), MNT_DETACH);
    if (mounted) ::umount2(small.c_str(), MNT_DETACH);
  }

  std::string SmallFile(const std::string& name) const { return (small / name).string(); }

  // Writes 4 KiB blocks until the file system says it is full.
  void Fill() {
    const int fd = ::open(SmallFile("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const Bytes block(4096, 0x11);
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }

  TempDir dir;
  fs::path small = dir.path() / "small";
  bool mounted = false;
  std::vector<std::string> extraMounts;
};

TEST_F(RawFileSmallFileSystem, NewFileOnAFullDiskLeavesNothingBehind) {
  Fill();
  const Bytes bytes = RandomBytes(960, 2);
  raw_file::Result r = raw_file::WriteAt(SmallFile("x.nat"), 0, bytes.data(), bytes.size());
  EXPECT_FALSE(r);
  EXPECT_EQ(r.reason, "x.nat: no space left on the device");
  r = raw_file::WriteWhole(SmallFile("x.png"), bytes.data(), bytes.size());
  EXPECT_EQ(r.reason, "x.png: no space left on the device");
  EXPECT_EQ(Listing(small), std::vector<std::string>{"filler"});
}

TEST_F(RawFileSmallFileSystem, SaveThatDoesNotFitLeavesTheOldFileByteForByte) {
  struct Case {
    const char* what;
    std::size_t oldSize;
    bool fill;  // fill the disk after writing the old file
  };
  const Case cases[] = {
      {"old file and its copy don't fit together", 40 * 1024, false},
      {"disk already full", 960, true},
  };
  const Bytes bytes = RandomBytes(960, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(small)) fs::remove(entry.path());
    const Bytes old = RandomBytes(c.oldSize, 4);
    const std::string path = SmallFile("x.nat");
    {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, old.data(), old.size()), static_cast<ssize_t>(old.size()));
      ::close(fd);
    }
    if (c.fill) Fill();
    const auto before = Listing(small);

    raw_file::Result r = raw_file::WriteAt(path, 0, bytes.data(), bytes.size());
    EXPECT_EQ(r.reason, "x.nat: no space left on the device");
    EXPECT_FALSE(raw_file::WritePrefix(path, bytes.data(), bytes.size()));
    if (c.fill) {
      r = raw_file::WriteWhole(path, bytes.data(), bytes.size());
      EXPECT_EQ(r.reason, "x.nat: no space left on the device");
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Listing(small), before);
  }
}

// The new file must be put together beside the file the link names: a
// temporary file beside the link would be on the wrong file system for the
// rename.
TEST_F(RawFileSmallFileSystem, LinkToAnotherFileSystemReplacesItsTarget) {
  const Bytes old = RandomBytes(1000, 5);
  const Bytes bytes = RandomBytes(960, 6);
  const std::string outside = dir.write("outside.nat", old);
  fs::create_symlink(outside, small / "in.nat");
  dir.write("small/inside.nat", old);
  fs::create_symlink(SmallFile("inside.nat"), dir.path() / "out.nat");

  for (const std::string& link : {SmallFile("in.nat"), dir.file("out.nat")}) {
    SCOPED_TRACE(link);
    const raw_file::Result r = raw_file::WriteAt(link, 0, bytes.data(), bytes.size());
    ASSERT_TRUE(r) << r.reason;
    EXPECT_TRUE(fs::is_symlink(link));
    Bytes expected = old;
    std::copy(bytes.begin(), bytes.end(), expected.begin());
    EXPECT_EQ(ReadFileBytes(link), expected);
  }
  EXPECT_EQ(Listing(small), (std::vector<std::string>{"in.nat", "inside.nat"}));
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"out.nat", "outside.nat", "small"}));
}

// A file with another file mounted over it can't be renamed over (EBUSY): a
// real rename failure that even root meets.
TEST_F(RawFileSmallFileSystem, RenameRefusedLeavesTheOldFileWhole) {
  const Bytes old = RandomBytes(2000, 7);
  const std::string source = dir.write("source.nat", old);
  const std::string path = SmallFile("x.nat");
  dir.write("small/x.nat", {});
  if (::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "can't bind-mount a file here: " << std::strerror(errno);
  }
  extraMounts.push_back(path);
  const auto before = Listing(small);

  const Bytes bytes = RandomBytes(960, 8);
  const raw_file::Result r = raw_file::WriteAt(path, 0, bytes.data(), bytes.size());
  EXPECT_FALSE(r);
  EXPECT_EQ(r.reason, "x.nat: the file is in use");
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(Listing(small), before);
}

}  // namespace
