// Reading picture files through Qt: every format gives its pixels, a file
// cut short is refused whatever its format, a picture larger than the
// screen is refused by its header's size, and each failure has its kind.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/picture_file.h"
#include "import/import_picture.h"
#include "pictures/picture_fixtures.h"
#include "support/temp_dir.h"

namespace {

using raw_file::ErrorKind;

QImage Gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
  }
  return image;
}

PictureBytes Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return PictureBytes(bytes.begin(), bytes.end());
}

const std::vector<QRgb> kGifColours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(10, 20, 30)};

std::vector<int> GifIndices(int w, int h) {
  std::vector<int> indices;
  for (int i = 0; i < w * h; ++i) indices.push_back((i * 7 + i / w) % 4);
  return indices;
}

struct Read {
  raw_file::Result result;
  int w = -1;
  int h = -1;
  std::vector<std::uint32_t> argb{0xDEADBEEF};
};

Read ReadBytes(const TempDir& dir, const std::string& name, const PictureBytes& bytes) {
  Read read;
  read.result = ReadPicture(dir.write(name, bytes), &read.w, &read.h, &read.argb);
  return read;
}

TEST(ReadPicture, EveryFormatGivesItsPixels) {
  TempDir dir;
  const QImage image = Gradient(24, 16);
  const struct {
    const char* name;
    PictureBytes bytes;
    bool lossless;
  } cases[] = {
      {"p.png", Encoded(image, "png"), true},
      {"p.bmp", Encoded(image, "bmp"), true},
      {"p.jpg", Encoded(image, "jpg"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadBytes(dir, c.name, c.bytes);
    ASSERT_TRUE(read.result) << read.result.reason;
    EXPECT_EQ(read.result.kind, ErrorKind::None);
    ASSERT_EQ(read.w, 24);
    ASSERT_EQ(read.h, 16);
    ASSERT_EQ(read.argb.size(), 24u * 16u);
    if (!c.lossless) continue;
    for (int i = 0; i < 24 * 16; ++i) ASSERT_EQ(read.argb[i], image.pixel(i % 24, i / 24)) << "pixel " << i;
  }

  const std::vector<int> indices = GifIndices(13, 9);
  const Read gif = ReadBytes(dir, "p.gif", GifFile(13, 9, indices, kGifColours));
  ASSERT_TRUE(gif.result) << gif.result.reason;
  ASSERT_EQ(gif.w, 13);
  ASSERT_EQ(gif.h, 9);
  for (int i = 0; i < 13 * 9; ++i) ASSERT_EQ(gif.argb[i], kGifColours[indices[i]] | 0xFF000000u) << "pixel " << i;
}

// Decoders that would fill what is missing and call it a picture (BMP,
// GIF, JPEG) are refused just as libpng refuses a cut PNG.
TEST(ReadPicture, EveryFormatCutShortIsRefused) {
  TempDir dir;
  const QImage image = Gradient(40, 30);
  const struct {
    const char* name;
    PictureBytes whole;
    std::size_t trailer;  // bytes at the end that the picture can do without
  } formats[] = {
      {"cut.png", Encoded(image, "png"), 0},
      {"cut.bmp", Encoded(image, "bmp"), 0},
      {"cut.jpg", Encoded(image, "jpg"), 0},
      // The first image is the one imported; the trailer after it adds nothing.
      {"cut.gif", GifFile(40, 30, GifIndices(40, 30), kGifColours), 1},
  };
  for (const auto& f : formats) {
    if (f.trailer > 0) {
      const Read read = ReadBytes(dir, f.name, Cut(f.whole, f.trailer));
      EXPECT_TRUE(read.result) << f.name << ": " << read.result.reason;
    }
    for (const std::size_t drop : {f.trailer + 1, f.trailer + 2, f.trailer + 17, f.whole.size() / 2,
                                   f.whole.size() - 40}) {
      SCOPED_TRACE(std::string(f.name) + " less " + std::to_string(drop) + " bytes");
      const Read read = ReadBytes(dir, f.name, Cut(f.whole, drop));
      EXPECT_FALSE(read.result.ok);
      EXPECT_EQ(read.result.kind, ErrorKind::TruncatedPicture);
      EXPECT_EQ(read.result.reason, std::string(f.name) + ": not a whole picture (the file ends early)");
      EXPECT_EQ(read.w, -1);
      EXPECT_EQ(read.argb, std::vector<std::uint32_t>{0xDEADBEEF});
    }
  }
}

TEST(ReadPicture, LargerThanTheScreenIsToldBySizeWithoutDecoding) {
  TempDir dir;
  const struct {
    int w;
    int h;
  } cases[] = {{8000, 8000}, {4000, 4000}, {257, 240}, {256, 241}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const Read read = ReadBytes(dir, "big.png", BlackPng(c.w, c.h));
    EXPECT_EQ(read.result.kind, ErrorKind::PictureTooLarge);
    EXPECT_EQ(read.result.reason, tq_import::PictureTooLargeMessage(c.w, c.h));
    EXPECT_EQ(read.w, -1);
  }
  EXPECT_EQ(tq_import::PictureTooLargeMessage(8000, 8000),
            "The picture is 8000 \u00D7 8000 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240.");

  const Read screen = ReadBytes(dir, "screen.png", BlackPng(256, 240));
  ASSERT_TRUE(screen.result) << screen.result.reason;
  EXPECT_EQ(screen.argb, std::vector<std::uint32_t>(256 * 240, 0xFF000000u));
}

TEST(ReadPicture, FailuresSayWhichKind) {
  TempDir dir;
  dir.write("notes.png", {'h', 'e', 'l', 'l', 'o'});
  dir.write("empty.gif", {});
  dir.write("header.png", PngWithInvalidHeader());
  dir.write("data.png", PngWithBrokenData());
  const std::string notPicture = ": not a picture that can be read (png, bmp or gif)";
  const struct {
    std::string path;
    ErrorKind kind;
    std::string reason;
  } cases[] = {
      {dir.file("notes.png"), ErrorKind::NotPicture, "notes.png" + notPicture},
      {dir.file("empty.gif"), ErrorKind::NotPicture, "empty.gif" + notPicture},
      {dir.file("header.png"), ErrorKind::NotPicture, "header.png" + notPicture},
      {dir.file("data.png"), ErrorKind::NotPicture, "data.png" + notPicture},
      {dir.file("none.png"), ErrorKind::Missing, "none.png: no such file"},
      {dir.path().string(), ErrorKind::NotRegularFile, dir.path().filename().string() + ": is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int w = -1;
    int h = -1;
    std::vector<std::uint32_t> argb;
    const raw_file::Result r = ReadPicture(c.path, &w, &h, &argb);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(w, -1);
  }
}

TEST(CanvasPng, TheBytesSaveCanvasPngWrites) {
  TempDir dir;
  Canvas canvas(5, 3);
  canvas.SetPixel(4, 2, RGBColour(9, 8, 7));
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(CanvasPng(canvas, 2, &png));
  ASSERT_TRUE(SaveCanvasPng(canvas, dir.file("c.png"), 2));
  EXPECT_EQ(ReadFileBytes(dir.file("c.png")), png);
  QImage image;
  ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(image.size(), QSize(10, 6));
  EXPECT_EQ(image.pixel(9, 5), qRgb(9, 8, 7));
  EXPECT_FALSE(CanvasPng(canvas, 9, &png));
}

}  // namespace
