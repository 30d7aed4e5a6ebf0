#include "cli/png_file.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Pictures bigger than this are no screen; refusing them up front keeps a
// wrongly named huge file from being read whole.
constexpr std::uint64_t kMaxPictureFileBytes = 64u << 20;

// While a picture is decoded, the warnings Qt's decoders pass on ("libpng
// warning: iCCP: known incorrect sRGB profile", common in pictures from
// paint programs) are held back: they say nothing about whether the import
// worked. libpng's fatal errors bypass Qt and still reach standard error.
class QuietQtMessages {
 public:
  QuietQtMessages() : previous_(qInstallMessageHandler(Ignore)) {}
  ~QuietQtMessages() { qInstallMessageHandler(previous_); }
  QuietQtMessages(const QuietQtMessages&) = delete;
  QuietQtMessages& operator=(const QuietQtMessages&) = delete;

 private:
  static void Ignore(QtMsgType, const QMessageLogContext&, const QString&) {}
  QtMessageHandler previous_;
};

}  // namespace

raw_file::Result SaveCanvasPng(const Canvas& canvas, const std::string& path, int scale) {
  if (scale < 1 || scale > 8) return {false, BaseName(path) + ": scale must be 1 to 8"};
  const int w = canvas.width() * scale;
  const int h = canvas.height() * scale;
  QImage image(w, h, QImage::Format_RGB888);
  if (image.isNull()) return {false, BaseName(path) + ": out of memory"};
  const std::vector<Colour>& pixels = canvas.pixels();
  for (int y = 0; y < h; ++y) {
    uchar* line = image.scanLine(y);
    const Colour* source = pixels.data() + static_cast<std::size_t>(y / scale) * canvas.width();
    for (int x = 0; x < w; ++x) {
      const Colour c = source[x / scale];
      *line++ = static_cast<uchar>(RedOf(c));
      *line++ = static_cast<uchar>(GreenOf(c));
      *line++ = static_cast<uchar>(BlueOf(c));
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {false, BaseName(path) + ": could not make the PNG"};
  return raw_file::WriteWhole(path, reinterpret_cast<const std::uint8_t*>(png.constData()),
                              static_cast<std::size_t>(png.size()));
}

bool ReadPicture(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* argb,
                 std::string* reason) {
  // Through raw_file rather than QImage's own open, so a FIFO or a folder is
  // refused with the same words as every other file.
  std::uint64_t size = 0;
  if (raw_file::Result r = raw_file::FileSize(path, &size); !r) {
    if (reason) *reason = r.reason;
    return false;
  }
  if (size > kMaxPictureFileBytes) {
    if (reason) *reason = BaseName(path) + ": too big for a picture of one screen";
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::uint64_t readSize = 0;
  if (raw_file::Result r = raw_file::ReadAt(path, 0, bytes.data(), bytes.size(), &readSize); !r) {
    if (reason) *reason = r.reason;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(readSize, bytes.size())));
  QImage image;
  bool decoded = false;
  if (!bytes.empty()) {
    const QuietQtMessages quiet;
    decoded = image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  }
  if (!decoded) {
    if (reason) *reason = BaseName(path) + ": not a picture that can be read (png, bmp or gif)";
    return false;
  }
  image = image.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width();
  const int height = image.height();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::copy(line, line + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  *w = width;
  *h = height;
  *argb = std::move(pixels);
  return true;
}
