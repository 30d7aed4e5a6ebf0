// ZX02, the 6502's cut of ZX0: LZ77 with interlaced Elias-gamma codes, read
// a bit at a time from bytes that sit in the stream where the next bit is
// first needed, between the literal and offset bytes. The stream starts with
// literals and the offset 1, then:
//   literals          Elias(n) and n bytes (never two in a row)
//   repeat match      0, Elias(n): n bytes from the last offset (after literals only)
//   new offset match  1, Elias((d-1)/128 + 1), a byte ((d-1)%128 << 1 | the length
//                     code's first bit), Elias(n-1): n bytes from distance d
//   end               a new offset whose high code is 256
// An Elias code is a 1 before each bit that follows the leading 1 and a 0 at
// the end, read into 8 bits as the 6502 does: 256 is eight zero bits, and a
// new offset's length code of 256 wraps to a match of one byte. After a
// literal a 0 bit chooses the repeat match; after a match a 0 bit chooses
// literals, and in both places a 1 bit a new offset.

#include <algorithm>
#include <limits>

#include "formats/export_table.h"
#include "formats/packing_split.h"

namespace {

constexpr std::size_t kMaxBlock = 256;
constexpr std::size_t kMaxOffset = 254 * 128 + 128;  // a high code of 255

int EliasBits(std::size_t value) {
  int bits = 1;
  while (value > 1) {
    bits += 2;
    value >>= 1;
  }
  return bits;
}

std::size_t HighCode(std::size_t offset) { return (offset - 1) / 128 + 1; }

// A new offset match's bits: its choice bit, the high code, the low byte (which
// carries the length code's first bit) and the rest of the length code.
int NewMatchBits(std::size_t offset, std::size_t length) {
  return 1 + EliasBits(HighCode(offset)) + 8 + EliasBits(length == 1 ? 256 : length - 1) - 1;
}

class BitWriter {
 public:
  void bit(bool b) {
    if (mask_ == 0) {
      at_ = out.size();
      out.push_back(0);
      mask_ = 0x80;
    }
    if (b) out[at_] |= mask_;
    mask_ >>= 1;
  }
  void byte(std::uint8_t b) { out.push_back(b); }
  // Elias(value), its first bit already written by the caller when skipFirst.
  void elias(std::size_t value, bool skipFirst = false) {
    int top = 0;
    while ((value >> (top + 1)) != 0) ++top;
    for (int i = top - 1; i >= 0; --i) {
      if (!skipFirst) bit(true);
      skipFirst = false;
      bit(((value >> i) & 1) != 0);
    }
    if (!skipFirst) bit(false);
  }
  static bool firstBit(std::size_t value) { return value > 1; }
  std::vector<std::uint8_t> out;

 private:
  std::size_t at_ = 0;
  std::uint8_t mask_ = 0;
};

// One step of a parse: the bytes up to `end` are made, the last block being
// literals or a match, `offset` the last offset; `bits` all it took.
struct Node {
  int bits;
  std::uint32_t end;
  std::uint32_t offset;
  std::int32_t parent;  // -1: the start
  bool literal;
};

// The parse keeps, for every offset, the newest block ending with literals and
// with a match at that offset (a repeat match can only reuse the offset the
// literals before it inherited) and, for every position, the cheapest block
// ending there: a new offset match may follow any block. A new offset match
// of n bytes ending here is as cheap as the cheapest place n bytes back plus
// its length code, whatever the offset, so the best length for each longest
// match is worked out once a position.
std::optional<std::vector<std::uint8_t>> EncodeZx02(const std::vector<std::uint8_t>& data, std::string* error) {
  if (data.empty()) {
    if (error) *error = "ZX02 has no stream of no bytes: its first block is at least one literal";
    return std::nullopt;
  }
  const std::size_t n = data.size();
  const std::size_t window = std::min(n, kMaxOffset);
  std::vector<Node> nodes;
  nodes.reserve(n * 8);
  constexpr std::int32_t kNone = -1;
  std::vector<std::int32_t> lastLiteral(window + 1, kNone), lastMatch(window + 1, kNone);
  std::vector<std::size_t> matchRun(window + 1, 0);
  std::vector<std::int32_t> best(n + 1, kNone);  // the cheapest node ending at each position
  std::vector<std::size_t> bestLength(kMaxBlock + 1, 0);
  // The start: before the first literals, offset 1, and no choice bit.
  nodes.push_back({-1, 0, 1, kNone, false});
  lastMatch[1] = 0;
  const auto add = [&](const Node& node) {
    nodes.push_back(node);
    const auto id = static_cast<std::int32_t>(nodes.size() - 1);
    if (best[node.end] == kNone || nodes[static_cast<std::size_t>(best[node.end])].bits > node.bits) best[node.end] = id;
    return id;
  };
  for (std::size_t p = 1; p <= n; ++p) {
    std::size_t lengthsKnown = 0;
    const std::size_t top = std::min(p, window);
    for (std::size_t o = 1; o <= top; ++o) {
      const bool matches = o < p && data[p - 1] == data[p - 1 - o];
      if (!matches) {
        matchRun[o] = 0;
        // Literals from the newest match at this offset up to here.
        if (lastMatch[o] != kNone) {
          const Node& m = nodes[static_cast<std::size_t>(lastMatch[o])];
          const std::size_t length = p - m.end;
          if (length <= kMaxBlock) {
            const int bits = m.bits + 1 + EliasBits(length) + 8 * static_cast<int>(length);
            lastLiteral[o] = add({bits, static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(o), lastMatch[o], true});
          }
        }
        continue;
      }
      std::int32_t chosen = kNone;
      int chosenBits = std::numeric_limits<int>::max();
      if (lastLiteral[o] != kNone) {
        const Node& l = nodes[static_cast<std::size_t>(lastLiteral[o])];
        const std::size_t length = p - l.end;
        if (length <= kMaxBlock && length <= matchRun[o] + 1) {
          chosenBits = l.bits + 1 + EliasBits(length);
          chosen = lastLiteral[o];
        }
      }
      ++matchRun[o];
      const std::size_t longest = std::min(matchRun[o], kMaxBlock);
      while (lengthsKnown < longest) {
        const std::size_t len = ++lengthsKnown;
        bestLength[len] = len > 1 ? bestLength[len - 1] : 0;
        const std::int32_t from = best[p - len];
        if (p - len == 0 || from == kNone) continue;
        const int bits = nodes[static_cast<std::size_t>(from)].bits + EliasBits(len == 1 ? 256 : len - 1);
        if (bestLength[len] == 0) {
          bestLength[len] = len;
        } else {
          const std::size_t b = bestLength[len];
          const int have = nodes[static_cast<std::size_t>(best[p - b])].bits + EliasBits(b == 1 ? 256 : b - 1);
          if (bits < have) bestLength[len] = len;
        }
      }
      const std::size_t len = bestLength[longest];
      std::int32_t from = kNone;
      if (len != 0) {
        from = best[p - len];
        const int bits = nodes[static_cast<std::size_t>(from)].bits + NewMatchBits(o, len);
        if (bits < chosenBits) {
          chosenBits = bits;
          chosen = from;
        }
      }
      if (chosen != kNone) {
        lastMatch[o] = add({chosenBits, static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(o), chosen, false});
      }
    }
    if (best[p] == kNone) {
      // Every chain fell behind by more than one block of literals: start
      // literals from the cheapest block within reach, which always exists
      // since the block before a position is at most 256 back.
      for (std::size_t back = 1; back <= std::min(p, kMaxBlock); ++back) {
        const std::int32_t from = best[p - back];
        if (from == kNone || nodes[static_cast<std::size_t>(from)].literal) continue;
        const std::uint32_t offset = nodes[static_cast<std::size_t>(from)].offset;
        const int bits = nodes[static_cast<std::size_t>(from)].bits + 1 + EliasBits(back) + 8 * static_cast<int>(back);
        if (best[p] == kNone || bits < nodes[static_cast<std::size_t>(best[p])].bits) {
          const std::int32_t id = add({bits, static_cast<std::uint32_t>(p), offset, from, true});
          if (offset <= window) lastLiteral[offset] = id;
        }
      }
      if (p <= kMaxBlock && best[p] == kNone) {
        lastLiteral[1] = add({EliasBits(p) + 8 * static_cast<int>(p), static_cast<std::uint32_t>(p), 1, 0, true});
      }
    }
    if (best[p] == kNone) {
      if (error) *error = "no ZX02 stream found for byte " + std::to_string(p - 1);
      return std::nullopt;
    }
  }

  std::vector<std::int32_t> chain;
  for (std::int32_t at = best[n]; at > 0; at = nodes[static_cast<std::size_t>(at)].parent) chain.push_back(at);
  std::reverse(chain.begin(), chain.end());
  BitWriter w;
  std::size_t lastOffset = 1;
  bool afterLiteral = false, first = true;
  for (const std::int32_t id : chain) {
    const Node& node = nodes[static_cast<std::size_t>(id)];
    const Node& prev = nodes[static_cast<std::size_t>(node.parent)];
    const std::size_t begin = prev.end, length = node.end - prev.end;
    if (node.literal) {
      if (!first) w.bit(false);
      w.elias(length);
      for (std::size_t i = begin; i < node.end; ++i) w.byte(data[i]);
      afterLiteral = true;
    } else if (afterLiteral && node.offset == lastOffset && prev.literal) {
      w.bit(false);
      w.elias(length);
      afterLiteral = false;
    } else {
      w.bit(true);
      w.elias(HighCode(node.offset));
      const std::size_t code = length == 1 ? 256 : length - 1;
      w.byte(static_cast<std::uint8_t>(((node.offset - 1) % 128) << 1 | (BitWriter::firstBit(code) ? 1 : 0)));
      w.elias(code, true);
      lastOffset = node.offset;
      afterLiteral = false;
    }
    first = false;
  }
  w.bit(true);
  w.elias(256);
  return std::move(w.out);
}

class BitReader {
 public:
  explicit BitReader(const std::vector<std::uint8_t>& stream) : s_(stream) {}
  bool ok = true;
  std::uint8_t byte() {
    if (at_ >= s_.size()) {
      ok = false;
      return 0;
    }
    return s_[at_++];
  }
  bool bit() {
    if (mask_ == 0) {
      group_ = byte();
      mask_ = 0x80;
    }
    const bool b = (group_ & mask_) != 0;
    mask_ >>= 1;
    return b;
  }
  // An Elias code; `first` is its first control bit when the caller has it.
  std::size_t elias(int first = -1) {
    std::size_t value = 1;
    for (bool more = first >= 0 ? first == 1 : bit(); more && ok; more = bit()) {
      value = value << 1 | (bit() ? 1 : 0);
      if (value > 256) {
        tooLong = true;
        return 0;
      }
    }
    return value;
  }
  bool tooLong = false;
  std::size_t left() const { return s_.size() - at_; }

 private:
  const std::vector<std::uint8_t>& s_;
  std::size_t at_ = 0;
  std::uint8_t group_ = 0;
  std::uint8_t mask_ = 0;
};

std::optional<std::vector<std::uint8_t>> DecodeZx02(const std::vector<std::uint8_t>& stream, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  BitReader r(stream);
  std::vector<std::uint8_t> out;
  std::size_t offset = 1;
  const auto copy = [&](std::size_t length) {
    if (offset > out.size()) return false;
    for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - offset]);
    return true;
  };
  enum { Literal, AfterLiteral, AfterMatch } state = Literal;
  for (;;) {
    if (!r.ok) return fail(kStreamEndsEarly);
    if (r.tooLong) return fail("has a code longer than 8 bits");
    if (state == Literal) {
      const std::size_t length = r.elias();
      for (std::size_t i = 0; i < length && r.ok; ++i) out.push_back(r.byte());
      state = AfterLiteral;
      continue;
    }
    if (!r.bit()) {
      if (state == AfterMatch) {
        state = Literal;
        continue;
      }
      const std::size_t length = r.elias();
      if (!r.ok || r.tooLong) continue;
      if (!copy(length)) return fail("reaches back before its start");
      state = AfterMatch;
      continue;
    }
    const std::size_t high = r.elias();
    if (!r.ok || r.tooLong) continue;
    if (high == 256) {
      if (r.left() > 0) return fail(BytesPastEnd(r.left()));
      return out;
    }
    const std::uint8_t low = r.byte();
    const std::size_t code = r.elias(low & 1);
    if (!r.ok || r.tooLong) continue;
    offset = (high - 1) * 128 + (low >> 1) + 1;
    if (!copy((code & 0xFF) + 1)) return fail("reaches back before its start");
    state = AfterMatch;
  }
}

}  // namespace

extern const ExportCodec kCodec_zx02;
const ExportCodec kCodec_zx02 = {"zx02", "ZX02-packed", "ZX02", ".zx02",
                                 "ZX02 (LZ77 with interlaced Elias-gamma codes, starting offset 1)", EncodeZx02,
                                 DecodeZx02, "ZX02", false, false};
