#include "screen_data/raw_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace raw_file {
namespace {

// Closes on every path; a failed close counts as a failed operation.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

bool ReadPrefix(const std::string& path, std::uint8_t* out, std::size_t size) {
  if (path.empty()) return false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;

  // Read into a scratch buffer first so a failure half-way leaves out as it was.
  std::vector<std::uint8_t> buffer(size, 0);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.get(), buffer.data() + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (!fd.Close()) return false;
  std::memcpy(out, buffer.data(), size);
  return true;
}

bool WritePrefix(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  if (path.empty()) return false;
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.ok()) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return false;

  std::size_t put = 0;
  while (put < size) {
    ssize_t n = ::write(fd.get(), bytes + put, size - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    put += static_cast<std::size_t>(n);
  }
  // A delayed write error on a regular file only shows up on sync.
  if (S_ISREG(st.st_mode) && ::fsync(fd.get()) != 0) return false;
  return fd.Close();
}

}  // namespace raw_file
