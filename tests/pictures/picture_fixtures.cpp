#include "pictures/picture_fixtures.h"

#include <QByteArray>

#include <array>
#include <cstring>

namespace {

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Be32(PictureBytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Le16(PictureBytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

PictureBytes Ihdr(int w, int h, int depth, int colourType) {
  PictureBytes d;
  Be32(d, static_cast<std::uint32_t>(w));
  Be32(d, static_cast<std::uint32_t>(h));
  d.insert(d.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
  return d;
}

PictureBytes Png(const PictureBytes& ihdr, const PictureBytes& idat) {
  PictureBytes out(kPngSignature, kPngSignature + 8);
  for (const PictureBytes& chunk : {PngChunk("IHDR", ihdr), PngChunk("IDAT", idat), PngChunk("IEND", {})}) {
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

// zlib data of bytes: qCompress's output less its 4-byte length in front.
PictureBytes Zlib(const QByteArray& bytes) {
  const QByteArray packed = qCompress(bytes, 9);
  return PictureBytes(packed.begin() + 4, packed.end());
}

}  // namespace

PictureBytes PngChunk(const char* type, const PictureBytes& data) {
  PictureBytes out;
  out.reserve(12 + data.size());
  Be32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc32(out.data() + 4, out.size() - 4));
  return out;
}

PictureBytes BlackPng(int w, int h) {
  // Each row: filter type 0, then w bits of grey 0.
  const qsizetype row = 1 + (w + 7) / 8;
  return Png(Ihdr(w, h, 1, 0), Zlib(QByteArray(row * h, '\0')));
}

PictureBytes PngWithInvalidHeader() { return Png(Ihdr(8, 8, 3, 0), Zlib(QByteArray(8 * 2, '\0'))); }

PictureBytes PngWithBrokenData() {
  return Png(Ihdr(8, 8, 8, 0), PictureBytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12, 0x34});
}

PictureBytes GifFile(int w, int h, const std::vector<int>& indices, const std::vector<QRgb>& colours) {
  PictureBytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Le16(out, w);
  Le16(out, h);
  out.insert(out.end(), {0x81, 0, 0});  // a global table of 4 colours (2 bits)
  for (int i = 0; i < 4; ++i) {
    const QRgb c = i < static_cast<int>(colours.size()) ? colours[i] : 0;
    out.insert(out.end(), {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                           static_cast<std::uint8_t>(qBlue(c))});
  }
  out.push_back(0x2C);
  Le16(out, 0);
  Le16(out, 0);
  Le16(out, w);
  Le16(out, h);
  out.push_back(0);
  out.push_back(2);  // LZW minimum code size: clear is 4, end 5, codes 3 bits

  std::vector<int> codes;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) codes.push_back(4);
    codes.push_back(indices[i]);
  }
  codes.push_back(5);
  PictureBytes data;
  std::uint32_t bits = 0;
  int count = 0;
  for (int code : codes) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += 3;
    while (count >= 8) {
      data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

PictureBytes Cut(PictureBytes bytes, std::size_t drop) {
  bytes.resize(bytes.size() > drop ? bytes.size() - drop : 0);
  return bytes;
}
