#include "formats/picture_bytes.h"

#include <cstring>

namespace {

// The answer of a walk over one format's structure.
enum class Walk { Whole, EndsEarly, CannotTell };

struct Reader {
  const std::uint8_t* bytes;
  std::size_t size;

  bool Has(std::uint64_t at, std::uint64_t count) const { return at <= size && count <= size - at; }
  std::uint32_t U16le(std::size_t at) const { return bytes[at] | bytes[at + 1] << 8; }
  std::uint32_t U32le(std::size_t at) const {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  }
  std::uint32_t U32be(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  }
  bool Starts(const char* magic, std::size_t n) const { return size >= n && std::memcmp(bytes, magic, n) == 0; }
};

// Chunks of length, type, data and CRC until IEND.
Walk Png(const Reader& r) {
  std::uint64_t at = 8;
  for (;;) {
    if (!r.Has(at, 8)) return Walk::EndsEarly;
    const std::uint32_t length = r.U32be(static_cast<std::size_t>(at));
    if (length > 0x7FFFFFFFu) return Walk::CannotTell;
    const bool end = std::memcmp(r.bytes + at + 4, "IEND", 4) == 0;
    if (!r.Has(at, 12ull + length)) return Walk::EndsEarly;
    if (end) return Walk::Whole;
    at += 12ull + length;
  }
}

// An RLE8 or RLE4 stream ends at its end-of-bitmap code, or once every row
// has been given.
Walk BmpRle(const Reader& r, std::uint64_t at, std::uint64_t rows, bool rle4) {
  std::uint64_t row = 0;
  for (;;) {
    if (row >= rows) return Walk::Whole;
    if (!r.Has(at, 2)) return Walk::EndsEarly;
    const std::uint8_t count = r.bytes[at];
    const std::uint8_t code = r.bytes[at + 1];
    at += 2;
    if (count > 0) continue;  // a run of one value
    if (code == 0) {
      ++row;
    } else if (code == 1) {
      return Walk::Whole;
    } else if (code == 2) {
      if (!r.Has(at, 2)) return Walk::EndsEarly;
      row += r.bytes[at + 1];
      at += 2;
    } else {
      // That many pixels given one by one, padded to a 16-bit boundary.
      std::uint64_t n = rle4 ? (code + 1u) / 2 : code;
      n += n & 1;
      if (!r.Has(at, n)) return Walk::EndsEarly;
      at += n;
    }
  }
}

Walk Bmp(const Reader& r) {
  if (!r.Has(0, 18)) return Walk::EndsEarly;
  const std::uint64_t dataAt = r.U32le(10);
  const std::uint32_t headerSize = r.U32le(14);
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  if (headerSize == 12) {
    if (!r.Has(0, 26)) return Walk::EndsEarly;
    width = r.U16le(18);
    height = r.U16le(20);
    bits = r.U16le(24);
  } else if (headerSize >= 40) {
    if (!r.Has(0, 34)) return Walk::EndsEarly;
    const auto w = static_cast<std::int32_t>(r.U32le(18));
    const auto h = static_cast<std::int32_t>(r.U32le(22));
    // A negative height is a picture stored top row first.
    width = w < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(w)) : static_cast<std::uint64_t>(w);
    height = h < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(h)) : static_cast<std::uint64_t>(h);
    bits = r.U16le(28);
    compression = r.U32le(30);
  } else {
    return Walk::CannotTell;
  }
  if (!r.Has(0, 14ull + headerSize)) return Walk::EndsEarly;
  switch (compression) {
    case 0:    // rows as they are
    case 3:    // rows with bit masks
    case 6: {  // rows with bit masks and alpha
      if (bits == 0 || bits > 64) return Walk::CannotTell;
      const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;
      if (height != 0 && rowBytes > (~0ull - dataAt) / height) return Walk::EndsEarly;
      return r.Has(0, dataAt + rowBytes * height) ? Walk::Whole : Walk::EndsEarly;
    }
    case 1:
    case 2:
      return BmpRle(r, dataAt, height, compression == 2);
    default:
      return Walk::CannotTell;
  }
}

// Sub-blocks of a size byte and that many bytes, until a size of 0; at
// moves past the terminator.
bool GifSubBlocks(const Reader& r, std::uint64_t* at) {
  for (;;) {
    if (!r.Has(*at, 1)) return false;
    const std::uint8_t n = r.bytes[*at];
    *at += 1;
    if (n == 0) return true;
    if (!r.Has(*at, n)) return false;
    *at += n;
  }
}

// Only the first image is imported, so the file is whole once its data is.
Walk Gif(const Reader& r) {
  if (!r.Has(0, 13)) return Walk::EndsEarly;
  std::uint64_t at = 13;
  const std::uint8_t flags = r.bytes[10];
  if (flags & 0x80) at += 3ull << ((flags & 7) + 1);
  for (;;) {
    if (!r.Has(at, 1)) return Walk::EndsEarly;
    const std::uint8_t block = r.bytes[at];
    if (block == 0x21) {  // an extension: its label, then sub-blocks
      at += 2;
      if (!GifSubBlocks(r, &at)) return Walk::EndsEarly;
    } else if (block == 0x2C) {  // an image: its descriptor, colours, code size and data
      if (!r.Has(at, 10)) return Walk::EndsEarly;
      const std::uint8_t imageFlags = r.bytes[at + 9];
      at += 10;
      if (imageFlags & 0x80) at += 3ull << ((imageFlags & 7) + 1);
      at += 1;
      return GifSubBlocks(r, &at) ? Walk::Whole : Walk::EndsEarly;
    } else {
      // The trailer before any image, or bytes that are no block at all.
      return Walk::CannotTell;
    }
  }
}

// Marker segments until the end-of-image marker; after each start of scan,
// the entropy-coded data up to the next marker (0xFF 0x00 is a data byte,
// 0xFF 0xD0-0xD7 a restart marker inside the data).
Walk Jpeg(const Reader& r) {
  std::uint64_t at = 2;
  for (;;) {
    if (!r.Has(at, 2)) return Walk::EndsEarly;
    if (r.bytes[at] != 0xFF) return Walk::CannotTell;
    const std::uint8_t marker = r.bytes[at + 1];
    if (marker == 0xFF) {  // fill byte before a marker
      at += 1;
      continue;
    }
    at += 2;
    if (marker == 0xD9) return Walk::Whole;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
    if (!r.Has(at, 2)) return Walk::EndsEarly;
    const std::uint32_t length = r.bytes[at] << 8 | r.bytes[at + 1];
    if (length < 2) return Walk::CannotTell;
    if (!r.Has(at, length)) return Walk::EndsEarly;
    at += length;
    if (marker != 0xDA) continue;
    for (;;) {
      if (!r.Has(at, 2)) return Walk::EndsEarly;
      if (r.bytes[at] == 0xFF) {
        const std::uint8_t next = r.bytes[at + 1];
        if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) break;
        at += 2;
        continue;
      }
      at += 1;
    }
  }
}

}  // namespace

bool PictureEndsEarly(const std::uint8_t* bytes, std::size_t size) {
  const Reader r{bytes, size};
  Walk walk = Walk::CannotTell;
  if (r.Starts("\x89PNG\r\n\x1A\n", 8)) {
    walk = Png(r);
  } else if (r.Starts("BM", 2)) {
    walk = Bmp(r);
  } else if (r.Starts("GIF87a", 6) || r.Starts("GIF89a", 6)) {
    walk = Gif(r);
  } else if (r.Starts("\xFF\xD8\xFF", 3)) {
    walk = Jpeg(r);
  }
  return walk == Walk::EndsEarly;
}
