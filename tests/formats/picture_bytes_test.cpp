// Whether a picture file holds all its headers promise, on files put
// together byte by byte: every cut of each is caught, from the first byte
// that names the format up to the last one the picture needs, and nothing
// after that (or in another format) counts as cut.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/picture_bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Add(Bytes& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
}
void Le16(Bytes& b, int v) { Add(b, {v & 0xFF, (v >> 8) & 0xFF}); }
void Le32(Bytes& b, std::int64_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void Be32(Bytes& b, std::uint32_t v) { Add(b, {int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}); }

void PngChunk(Bytes& b, const char* type, std::size_t size) {
  Be32(b, static_cast<std::uint32_t>(size));
  b.insert(b.end(), type, type + 4);
  for (std::size_t i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(i * 13));
  Add(b, {0x12, 0x34, 0x56, 0x78});  // the CRC, which this walk doesn't check
}

Bytes Png() {
  Bytes b;
  Add(b, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  PngChunk(b, "IHDR", 13);
  PngChunk(b, "IDAT", 40);
  PngChunk(b, "IDAT", 0);
  PngChunk(b, "IEND", 0);
  return b;
}

// A BITMAPINFOHEADER picture: 14 + 40 bytes of header, colours, then data.
Bytes BmpInfo(int w, int h, int bits, int compression, int colours) {
  Bytes b = {'B', 'M'};
  Le32(b, 0);  // the file's size, which writers often get wrong: not relied on
  Le32(b, 0);
  Le32(b, 14 + 40 + 4 * colours);
  Le32(b, 40);
  Le32(b, w);
  Le32(b, h);
  Le16(b, 1);
  Le16(b, bits);
  Le32(b, compression);
  for (int i = 0; i < 5; ++i) Le32(b, 0);
  for (int i = 0; i < 4 * colours; ++i) b.push_back(static_cast<std::uint8_t>(i));
  return b;
}

Bytes BmpRows(int h) {
  // 3 pixels of 24 bits: 9 bytes a row, padded to 12.
  Bytes b = BmpInfo(3, h, 24, 0, 0);
  for (int i = 0; i < 12 * std::abs(h); ++i) b.push_back(static_cast<std::uint8_t>(i));
  return b;
}

Bytes BmpCore() {
  // BITMAPCOREHEADER, 1 bit a pixel, 2 colours of 3 bytes: rows of 4 bytes.
  Bytes b = {'B', 'M'};
  Le32(b, 0);
  Le32(b, 0);
  Le32(b, 14 + 12 + 6);
  Le32(b, 12);
  Le16(b, 20);
  Le16(b, 3);
  Le16(b, 1);
  Le16(b, 1);
  Add(b, {0, 0, 0, 255, 255, 255});
  for (int i = 0; i < 12; ++i) b.push_back(0xA5);
  return b;
}

Bytes BmpRle8(bool endMarker) {
  Bytes b = BmpInfo(6, 3, 8, 1, 4);
  Add(b, {4, 1, 2, 2, 0, 0});        // row 0: a run of 4, a run of 2, end of line
  Add(b, {0, 3, 1, 2, 3, 0, 0, 0});  // row 1: 3 pixels given one by one (padded), end of line
  Add(b, {0, 2, 1, 0});              // a move one pixel right, no rows down
  Add(b, {5, 3});                    // row 2: a run of 5
  if (endMarker) {
    Add(b, {0, 1});
  } else {
    Add(b, {0, 0});  // the last row's end of line ends the picture as well
  }
  return b;
}

Bytes Gif() {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Le16(b, 3);
  Le16(b, 2);
  Add(b, {0x80, 0, 0});                        // 2 global colours
  Add(b, {0, 0, 0, 255, 255, 255});
  Add(b, {0x21, 0xF9, 4, 0, 0, 0, 0, 0});      // graphic control extension
  Add(b, {0x21, 0xFE, 3, 'h', 'i', '!', 0});   // comment
  Add(b, {0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0x80});  // image, 2 local colours
  Add(b, {1, 2, 3, 4, 5, 6});
  Add(b, {2, 4, 0x8C, 0x2D, 0x99, 0x87, 2, 0x10, 0x05, 0});  // code size, two sub-blocks, end
  return b;
}

Bytes Jpeg() {
  Bytes b = {0xFF, 0xD8};
  Add(b, {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  Add(b, {0xFF, 0xFF, 0xDB, 0, 4, 9, 9});  // a fill byte before the marker
  Add(b, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
  Add(b, {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56});  // stuffed 0xFF, a restart marker
  Add(b, {0xFF, 0xC4, 0, 3, 7});                       // a table between scans
  Add(b, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0x9A});
  Add(b, {0xFF, 0xD9});
  return b;
}

struct Fixture {
  const char* name;
  Bytes bytes;
  std::size_t magic;   // bytes that name the format
  std::size_t needed;  // bytes the picture needs; any after them are extra
};

class PictureBytesTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(PictureBytesTest, EveryCutIsCaughtAndOnlyCuts) {
  const Fixture& f = GetParam();
  ASSERT_LE(f.needed, f.bytes.size());
  for (std::size_t n = 0; n <= f.bytes.size(); ++n) {
    const bool expected = n >= f.magic && n < f.needed;
    EXPECT_EQ(PictureEndsEarly(f.bytes.data(), n), expected) << "the first " << n << " of " << f.bytes.size();
  }
  Bytes longer = f.bytes;
  longer.insert(longer.end(), 100, 0xEE);
  EXPECT_FALSE(PictureEndsEarly(longer.data(), longer.size())) << "bytes after the end are no cut";
}

Bytes WithTrailer(Bytes b) {
  b.push_back(0x3B);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureBytesTest,
    ::testing::Values(Fixture{"Png", Png(), 8, Png().size()},
                      Fixture{"BmpBottomUp", BmpRows(4), 2, 54 + 48},
                      Fixture{"BmpTopDown", BmpRows(-4), 2, 54 + 48},
                      Fixture{"BmpCoreHeader", BmpCore(), 2, BmpCore().size()},
                      Fixture{"BmpRle8EndMarker", BmpRle8(true), 2, BmpRle8(true).size()},
                      Fixture{"BmpRle8LastRow", BmpRle8(false), 2, BmpRle8(false).size()},
                      Fixture{"GifWithoutTrailer", Gif(), 6, Gif().size()},
                      Fixture{"GifTrailer", WithTrailer(Gif()), 6, Gif().size()},
                      Fixture{"Jpeg", Jpeg(), 3, Jpeg().size()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBytes, OtherBytesAreForTheDecoderToJudge) {
  const Bytes cases[] = {
      {},
      {'h', 'e', 'l', 'l', 'o'},
      {'G', 'I', 'F', '8', '7'},              // not yet a GIF's magic
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A},  // nor a PNG's
      {'I', 'I', 42, 0, 8, 0, 0, 0},          // a TIFF
  };
  for (const Bytes& b : cases) EXPECT_FALSE(PictureEndsEarly(b.data(), b.size()));

  // A GIF whose first block is no block at all, and a BMP with a header of
  // no known size, are left to the decoder too.
  Bytes gif = Gif();
  gif[13 + 6] = 0x77;
  EXPECT_FALSE(PictureEndsEarly(gif.data(), gif.size()));
  Bytes bmp = BmpRows(2);
  bmp[14] = 20;
  EXPECT_FALSE(PictureEndsEarly(bmp.data(), bmp.size() - 10));
}

TEST(PictureBytes, HeadersPromisingMoreThanAnyFileHoldsAreCut) {
  Bytes huge = BmpInfo(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0);
  EXPECT_TRUE(PictureEndsEarly(huge.data(), huge.size()));
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngChunk(png, "IHDR", 13);
  Be32(png, 0x7FFFFFFF);
  png.insert(png.end(), {'I', 'D', 'A', 'T', 1, 2, 3});
  EXPECT_TRUE(PictureEndsEarly(png.data(), png.size()));
}

}  // namespace
