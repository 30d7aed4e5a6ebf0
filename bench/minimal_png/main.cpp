// The least a program linking Qt GUI can do to write one 256 x 240 PNG: the
// floor that `tilequill render`, started as a process, is measured against.
// It encodes the pixels it is given, so both programs compress the same
// picture and the comparison is of everything else.
//
//   minimal_png PIXELS.rgb OUT.png          QImage::save, nothing more
//   minimal_png --sync PIXELS.rgb OUT.png   the same bytes written as tilequill
//                                           writes every file: a temporary
//                                           file, fsync, rename, fsync of the
//                                           folder
// PIXELS.rgb: 256 x 240 pixels of 3 bytes (red, green, blue), row by row.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 240;

bool ReadPixels(const char* path, QImage& image) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (int y = 0; y < kHeight && ok; ++y) {
    ok = ::read(fd, image.scanLine(y), kWidth * 3) == kWidth * 3;
  }
  return ::close(fd) == 0 && ok;
}

bool WriteSynced(const std::string& path, const QByteArray& bytes) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size() &&
                       ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) return false;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = ::fsync(dir) == 0;
  return ::close(dir) == 0 && synced;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sync = argc == 4 && std::strcmp(argv[1], "--sync") == 0;
  if (argc != 3 && !sync) return 2;
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  if (!ReadPixels(argv[argc - 2], image)) return 1;
  const char* out = argv[argc - 1];
  if (!sync) return image.save(QString::fromLocal8Bit(out), "PNG") ? 0 : 1;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "PNG") && WriteSynced(out, png) ? 0 : 1;
}
