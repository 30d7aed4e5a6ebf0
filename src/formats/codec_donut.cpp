// Donut, a codec of CHR tiles: each block of 64 bytes (four tiles, eight
// planes of 8 bytes, each tile's low plane L before its high plane M) is a
// header byte and what it asks for:
//   bit 7  L = M XOR L, after decoding      bit 6  M = M XOR L
//   bit 5  L planes predict from 0xFF       bit 4  M planes predict from 0xFF
//   bits 3-1  000 every plane blank; 010 L blank, M pb8; 100 L pb8, M blank;
//             110 every plane pb8; 001 a byte follows, a bit per plane from
//             the MSB: 1 pb8, 0 blank; 011 a byte follows likewise, and one
//             pb8 plane is decoded and used for every plane whose bit is 1
//   bit 0  each plane flipped over its diagonal (rows become columns)
//   0x2A   the 64 bytes as they are; any other 1x1 in bits 3-1, or bits 7 and
//          6 both set, is no block
// A pb8 plane is a byte whose bits, from the MSB, say for each of the 8 rows
// whether it repeats the row before (1) or is the next literal byte (0); the
// row before the first is the plane's prediction, 0x00 or 0xFF. A blank plane
// is eight rows of its prediction.

#include <algorithm>
#include <array>

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

constexpr std::size_t kBlock = 64;
constexpr std::uint8_t kRaw = 0x2A;
using Plane = std::array<std::uint8_t, 8>;

Plane Flip(const Plane& p) {
  Plane out{};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (p[static_cast<std::size_t>(c)] & (0x80 >> r)) out[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80 >> c);
    }
  }
  return out;
}

bool IsL(int plane) { return plane % 2 == 0; }

std::uint8_t Prediction(std::uint8_t header, int plane) {
  return (header & (IsL(plane) ? 0x20 : 0x10)) ? 0xFF : 0x00;
}

void Pb8(const Plane& p, std::uint8_t prediction, std::vector<std::uint8_t>& out) {
  std::uint8_t flags = 0;
  std::uint8_t last = prediction;
  std::vector<std::uint8_t> literals;
  for (int r = 0; r < 8; ++r) {
    if (p[static_cast<std::size_t>(r)] == last) {
      flags |= static_cast<std::uint8_t>(0x80 >> r);
    } else {
      literals.push_back(p[static_cast<std::size_t>(r)]);
      last = p[static_cast<std::size_t>(r)];
    }
  }
  out.push_back(flags);
  out.insert(out.end(), literals.begin(), literals.end());
}

bool IsBlank(const Plane& p, std::uint8_t prediction) {
  for (std::uint8_t b : p) {
    if (b != prediction) return false;
  }
  return true;
}

// The shortest encoding of one block under one header's XOR, prediction and
// flip bits (the plane bits chosen here).
std::vector<std::uint8_t> EncodeWith(const std::array<Plane, 8>& block, std::uint8_t header) {
  std::array<Plane, 8> stored = block;
  for (int t = 0; t < 4; ++t) {
    Plane& l = stored[static_cast<std::size_t>(2 * t)];
    Plane& m = stored[static_cast<std::size_t>(2 * t + 1)];
    for (int r = 0; r < 8; ++r) {
      const auto i = static_cast<std::size_t>(r);
      if (header & 0x80) l[i] ^= m[i];
      if (header & 0x40) m[i] ^= l[i];
    }
  }
  if (header & 0x01) {
    for (Plane& p : stored) p = Flip(p);
  }
  std::uint8_t used = 0;
  bool lUsed = false, mUsed = false;
  for (int i = 0; i < 8; ++i) {
    if (!IsBlank(stored[static_cast<std::size_t>(i)], Prediction(header, i))) {
      used |= static_cast<std::uint8_t>(0x80 >> i);
      (IsL(i) ? lUsed : mUsed) = true;
    }
  }
  std::vector<std::uint8_t> planes;
  for (int i = 0; i < 8; ++i) {
    if (used & (0x80 >> i)) Pb8(stored[static_cast<std::size_t>(i)], Prediction(header, i), planes);
  }
  // The plane bits without an extra byte fit when every L (or M) plane is
  // blank or none is.
  std::vector<std::uint8_t> best;
  const auto consider = [&](std::vector<std::uint8_t> candidate) {
    if (best.empty() || candidate.size() < best.size()) best = std::move(candidate);
  };
  const auto fixed = [&](bool l, bool m, std::uint8_t bits) {
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(header | bits)};
    for (int i = 0; i < 8; ++i) {
      if (IsL(i) ? l : m) Pb8(stored[static_cast<std::size_t>(i)], Prediction(header, i), out);
    }
    consider(std::move(out));
  };
  if (!lUsed && !mUsed) fixed(false, false, 0x00);
  if (!lUsed) fixed(false, true, 0x04);
  if (!mUsed) fixed(true, false, 0x08);
  fixed(true, true, 0x0C);
  std::vector<std::uint8_t> listed = {static_cast<std::uint8_t>(header | 0x02), used};
  listed.insert(listed.end(), planes.begin(), planes.end());
  consider(std::move(listed));
  // One plane for all the planes that aren't blank, when they are the same
  // rows under the first one's prediction.
  int first = -1;
  bool same = true;
  for (int i = 0; i < 8; ++i) {
    if (!(used & (0x80 >> i))) continue;
    if (first < 0) {
      first = i;
    } else if (stored[static_cast<std::size_t>(i)] != stored[static_cast<std::size_t>(first)]) {
      same = false;
    }
  }
  if (same) {
    std::vector<std::uint8_t> shared = {static_cast<std::uint8_t>(header | 0x06), used};
    if (first >= 0) Pb8(stored[static_cast<std::size_t>(first)], Prediction(header, first), shared);
    consider(std::move(shared));
  }
  return best;
}

std::size_t Pb8Size(const Plane& p, std::uint8_t prediction) {
  std::size_t size = 1;
  std::uint8_t last = prediction;
  for (std::uint8_t b : p) {
    size += b != last;
    last = b;
  }
  return size;
}

// What EncodeWith would write, counted without writing it: the search tries
// 24 headers a block and writes only the winner.
std::size_t SizeWith(const std::array<Plane, 8>& block, std::uint8_t header) {
  std::array<Plane, 8> stored = block;
  for (int t = 0; t < 4; ++t) {
    Plane& l = stored[static_cast<std::size_t>(2 * t)];
    Plane& m = stored[static_cast<std::size_t>(2 * t + 1)];
    for (std::size_t r = 0; r < 8; ++r) {
      if (header & 0x80) l[r] ^= m[r];
      if (header & 0x40) m[r] ^= l[r];
    }
  }
  std::size_t lSize = 0, mSize = 0, used = 0;
  bool lUsed = false, mUsed = false, same = true;
  int first = -1;
  for (int i = 0; i < 8; ++i) {
    const Plane& plane = stored[static_cast<std::size_t>(i)];
    const std::uint8_t prediction = Prediction(header, i);
    const std::size_t size = Pb8Size(plane, prediction);
    (IsL(i) ? lSize : mSize) += size;
    if (IsBlank(plane, prediction)) continue;
    (IsL(i) ? lUsed : mUsed) = true;
    used += size;
    if (first < 0) {
      first = i;
    } else if (plane != stored[static_cast<std::size_t>(first)]) {
      same = false;
    }
  }
  std::size_t best = 1 + lSize + mSize;
  if (!lUsed && !mUsed) best = 1;
  if (!lUsed) best = std::min(best, 1 + mSize);
  if (!mUsed) best = std::min(best, 1 + lSize);
  best = std::min(best, 2 + used);
  if (same) {
    best = std::min(best, 2 + (first >= 0 ? Pb8Size(stored[static_cast<std::size_t>(first)], Prediction(header, first)) : 0));
  }
  return best;
}

std::optional<std::vector<std::uint8_t>> EncodeDonut(const std::vector<std::uint8_t>& data, std::string* error) {
  if (data.size() % kBlock != 0) {
    if (error) *error = "donut packs whole blocks of 64 bytes (four tiles), not " + std::to_string(data.size()) + " bytes";
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  for (std::size_t at = 0; at < data.size(); at += kBlock) {
    std::array<Plane, 8> block{}, flipped{};
    for (std::size_t i = 0; i < kBlock; ++i) block[i / 8][i % 8] = data[at + i];
    for (std::size_t i = 0; i < 8; ++i) flipped[i] = Flip(block[i]);
    // Flipping commutes with the XOR of planes, so the flipped block stands
    // for every header with bit 0 set.
    std::size_t bestSize = 1 + kBlock;
    int bestHeader = -1;
    for (std::uint8_t xors : {0x00, 0x40, 0x80}) {
      for (std::uint8_t predictions = 0; predictions < 4; ++predictions) {
        for (std::uint8_t flip = 0; flip < 2; ++flip) {
          const auto header = static_cast<std::uint8_t>(xors | predictions << 4 | flip);
          const std::size_t size = SizeWith(flip ? flipped : block, header);
          if (size < bestSize) {
            bestSize = size;
            bestHeader = header;
          }
        }
      }
    }
    if (bestHeader < 0) {
      out.push_back(kRaw);
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + kBlock));
    } else {
      const auto best = EncodeWith(block, static_cast<std::uint8_t>(bestHeader));
      out.insert(out.end(), best.begin(), best.end());
    }
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeDonut(const std::vector<std::uint8_t>& stream, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  const auto next = [&](std::uint8_t& b) {
    if (i >= stream.size()) return false;
    b = stream[i++];
    return true;
  };
  const auto pb8 = [&](std::uint8_t prediction, Plane& p) {
    std::uint8_t flags = 0;
    if (!next(flags)) return false;
    std::uint8_t last = prediction;
    for (int r = 0; r < 8; ++r) {
      if (!(flags & (0x80 >> r)) && !next(last)) return false;
      p[static_cast<std::size_t>(r)] = last;
    }
    return true;
  };
  while (i < stream.size()) {
    const std::size_t at = i;
    const std::uint8_t header = stream[i++];
    if (header == kRaw) {
      if (stream.size() - i < kBlock) return fail(kStreamEndsEarly);
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(i),
                 stream.begin() + static_cast<std::ptrdiff_t>(i + kBlock));
      i += kBlock;
      continue;
    }
    const std::uint8_t kind = (header >> 1) & 7;
    if (header >= 0xC0 || (kind & 5) == 5) {
      return fail("has no block header 0x" + std::string(1, "0123456789ABCDEF"[header >> 4]) +
                  "0123456789ABCDEF"[header & 15] + " (byte " + std::to_string(at) + ")");
    }
    std::uint8_t used = 0;
    switch (kind) {
      case 0: used = 0x00; break;
      case 2: used = 0x55; break;
      case 4: used = 0xAA; break;
      case 6: used = 0xFF; break;
      default:
        if (!next(used)) return fail(kStreamEndsEarly);
    }
    std::array<Plane, 8> planes{};
    bool haveShared = false;
    Plane shared{};
    for (int p = 0; p < 8; ++p) {
      Plane& plane = planes[static_cast<std::size_t>(p)];
      const std::uint8_t prediction = Prediction(header, p);
      if (!(used & (0x80 >> p))) {
        plane.fill(prediction);
      } else if (kind == 3) {
        if (!haveShared && !pb8(prediction, shared)) return fail(kStreamEndsEarly);
        haveShared = true;
        plane = shared;
      } else if (!pb8(prediction, plane)) {
        return fail(kStreamEndsEarly);
      }
      if (header & 0x01) plane = Flip(plane);
    }
    for (int t = 0; t < 4; ++t) {
      Plane& l = planes[static_cast<std::size_t>(2 * t)];
      Plane& m = planes[static_cast<std::size_t>(2 * t + 1)];
      for (std::size_t r = 0; r < 8; ++r) {
        if (header & 0x40) m[r] ^= l[r];
        if (header & 0x80) l[r] ^= m[r];
      }
    }
    for (const Plane& p : planes) out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

}  // namespace

extern const ExportCodec kCodec_donut;
const ExportCodec kCodec_donut = {"donut", "donut-packed", "Donut (pattern tables)", ".donut",
                                  "donut, for pattern tables: a header byte and its planes for each 64-byte block",
                                  EncodeDonut, DecodeDonut, "donut", false, true};
