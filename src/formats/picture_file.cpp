#include "formats/picture_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>

#include "formats/picture_bytes.h"
#include "import/import_picture.h"
#include "screen_data/names.h"

namespace {

using raw_file::ErrorKind;

raw_file::Result Fail(const std::string& path, ErrorKind kind, const std::string& words) {
  return {kind, BaseName(path) + ": " + words};
}

// Pictures bigger than this are no map of screens (16 x 16 screens, 4096 x
// 3840, are 47 MB as a plain BMP); refusing them up front keeps a wrongly
// named huge file from being read whole.
constexpr std::uint64_t kMaxPictureFileBytes = 64u << 20;

// While a picture is decoded, the warnings Qt's decoders pass on ("libpng
// warning: iCCP: known incorrect sRGB profile", common in pictures from
// paint programs, or libjpeg's "premature end of data segment") are held
// back: the reader's own answer says whether the picture can be used.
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

// libpng reports a fatal error ("libpng error: Read Error") with its own
// fprintf to standard error before Qt hears of it, so no message handler
// sees it. While a decoder runs, standard error goes to a file in memory
// instead; afterwards its lines go on to the real standard error, less
// libpng's, so that nothing else written meanwhile is lost.
class HeldStandardError {
 public:
  HeldStandardError() {
    std::fflush(stderr);
    held_ = ::memfd_create("tilequill-decoder-messages", MFD_CLOEXEC);
    if (held_ < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
      Close();
      return;
    }
  }
  ~HeldStandardError() {
    if (held_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(held_, buffer, sizeof buffer, at);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
    Close();
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      end = end == std::string::npos ? text.size() : end + 1;
      if (text.compare(start, 7, "libpng ") != 0) {
        (void)!::write(STDERR_FILENO, text.data() + start, end - start);
      }
      start = end;
    }
  }
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;

 private:
  void Close() {
    if (saved_ >= 0) ::close(saved_);
    if (held_ >= 0) ::close(held_);
    saved_ = held_ = -1;
  }
  int held_ = -1;
  int saved_ = -1;
};

const char kNotAPicture[] = "not a picture that can be read (png, bmp or gif)";
const char kEndsEarly[] = "not a whole picture (the file ends early)";

}  // namespace

raw_file::Result CanvasPng(const Canvas& canvas, int scale, std::vector<std::uint8_t>* png) {
  if (scale < 1 || scale > 8) return {ErrorKind::Other, "scale must be 1 to 8"};
  const int w = canvas.width() * scale;
  const int h = canvas.height() * scale;
  QImage image(w, h, QImage::Format_RGB888);
  if (image.isNull()) return {ErrorKind::Other, "out of memory"};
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
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {ErrorKind::Other, "could not make the PNG"};
  png->assign(bytes.constBegin(), bytes.constEnd());
  return {};
}

raw_file::Result SaveCanvasPng(const Canvas& canvas, const std::string& path, int scale) {
  std::vector<std::uint8_t> png;
  if (raw_file::Result r = CanvasPng(canvas, scale, &png); !r) return {r.kind, BaseName(path) + ": " + r.reason};
  return raw_file::WriteWhole(path, png.data(), png.size());
}

raw_file::Result ReadPicture(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* argb) {
  // Through raw_file rather than QImage's own open, so a FIFO or a folder is
  // refused with the same words as every other file.
  std::uint64_t size = 0;
  if (raw_file::Result r = raw_file::FileSize(path, &size); !r) return r;
  if (size > kMaxPictureFileBytes) return Fail(path, ErrorKind::TooBig, "too big for a picture of a map of screens");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::uint64_t readSize = 0;
  if (raw_file::Result r = raw_file::ReadAt(path, 0, bytes.data(), bytes.size(), &readSize); !r) return r;
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(readSize, bytes.size())));
  if (bytes.empty()) return Fail(path, ErrorKind::NotPicture, kNotAPicture);

  const HeldStandardError heldBack;
  const QuietQtMessages quiet;
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return Fail(path, ErrorKind::NotPicture, kNotAPicture);
  // The header's size first: a picture far larger than the screen would
  // otherwise be decoded whole (or refused by Qt's memory limit) only to be
  // turned away for its size.
  const QSize header = reader.size();
  if (header.isValid()) {
    if (std::string why = tq_import::PictureTooLargeMessage(header.width(), header.height()); !why.empty()) {
      return {ErrorKind::PictureTooLarge, why};
    }
  }
  if (PictureEndsEarly(bytes.data(), bytes.size())) return Fail(path, ErrorKind::TruncatedPicture, kEndsEarly);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return Fail(path, ErrorKind::NotPicture, kNotAPicture);
  if (std::string why = tq_import::PictureTooLargeMessage(image.width(), image.height()); !why.empty()) {
    return {ErrorKind::PictureTooLarge, why};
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
  return {};
}
