#pragma once
// A tmpfs of 64 KiB mounted in a temporary folder, for tests of writes that
// run out of room: FillLeaving(pages) fills it with a file and gives back
// that many 4 KiB pages. Tests skip where no tmpfs can be mounted (not root).

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

class SmallDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "can't mount a tmpfs here: " << std::strerror(errno);
    }
    mounted = true;
  }
  void TearDown() override {
    if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
  }
  void FillLeaving(int pages) {
    const std::string filler = (mountPoint / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<std::uint8_t> block(4096, 0x11);
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    ASSERT_EQ(::ftruncate(fd, size - pages * 4096), 0);
    ::close(fd);
  }

  TempDir dir;
  std::filesystem::path mountPoint = dir.path() / "small";
  bool mounted = false;
};
