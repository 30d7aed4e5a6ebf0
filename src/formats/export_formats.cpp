#include "formats/export_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

std::optional<std::vector<std::uint8_t>> EncodeRle(const std::vector<std::uint8_t>& data,
                                                   std::string* error) {
  std::array<bool, 256> seen{};
  for (std::uint8_t b : data) seen[b] = true;
  int tag = 0;
  while (tag < 256 && seen[static_cast<std::size_t>(tag)]) ++tag;
  if (tag == 256) {
    if (error) *error = "all 256 byte values occur in the data, leaving none free for the RLE tag";
    return std::nullopt;
  }

  // Why a greedy run-by-run choice is the shortest: the last byte is always the
  // byte written just before, so every maximal run of a value starts with that
  // value as a literal, and no token can reach across two runs. Runs are
  // therefore coded independently. For the R = L - 1 bytes after a run's first,
  // k repeat tokens (2 bytes, at most 255 each) and m literals must give
  // 255k + m >= R; with R = 255q + r the least 2k + m is 2q + min(r, 2):
  // q full tokens, then a literal for r == 1 or one more token for r >= 2.
  const auto t = static_cast<std::uint8_t>(tag);
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + 3);
  out.push_back(t);
  for (std::size_t i = 0; i < data.size();) {
    const std::uint8_t value = data[i];
    std::size_t end = i + 1;
    while (end < data.size() && data[end] == value) ++end;
    out.push_back(value);
    std::size_t more = end - i - 1;
    while (more >= 255) {
      out.push_back(t);
      out.push_back(255);
      more -= 255;
    }
    if (more == 1) {
      out.push_back(value);
    } else if (more >= 2) {
      out.push_back(t);
      out.push_back(static_cast<std::uint8_t>(more));
    }
    i = end;
  }
  out.push_back(t);
  out.push_back(0);
  return out;
}

namespace {

// Appends the values 16 a line, each line begun with lead.
template <typename Value>
void Lines(std::string& text, const std::vector<std::uint8_t>& bytes, const char* lead,
           const char* separator, bool commaAtLineEnd, Value value) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool first = i % 16 == 0;
    const bool last = i + 1 == bytes.size();
    if (first) text += lead;
    value(text, bytes[i]);
    if (last || i % 16 == 15) {
      if (!last && commaAtLineEnd) text += ',';
      text += '\n';
    } else {
      text += separator;
    }
  }
}

void AppendHex(std::string& s, std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  s += kDigits[b >> 4];
  s += kDigits[b & 15];
}

}  // namespace

std::string CArray(const std::string& id, const std::vector<std::uint8_t>& bytes) {
  std::string text = "const unsigned char " + id + "[" + std::to_string(bytes.size()) + "] = {\n";
  text.reserve(text.size() + bytes.size() * 6 + bytes.size() / 16 * 4 + 8);
  Lines(text, bytes, "  ", ", ", true, [](std::string& s, std::uint8_t b) {
    s += "0x";
    AppendHex(s, b);
  });
  text += "};\n";
  return text;
}

std::string AsmBytes(const std::string& id, const std::vector<std::uint8_t>& bytes, const std::string& segment) {
  std::string text = ".export " + id + "\n";
  if (!segment.empty()) text += ".segment \"" + segment + "\"\n";
  text += id + ":\n";
  text.reserve(text.size() + bytes.size() * 4 + bytes.size() / 16 * 8 + 8);
  Lines(text, bytes, "  .byte ", ",", false, [](std::string& s, std::uint8_t b) {
    s += '$';
    AppendHex(s, b);
  });
  return text;
}

std::string CIdentifier(const std::string& text) {
  std::string base = text;
  if (const std::size_t slash = base.find_last_of('/'); slash != std::string::npos) {
    base = base.substr(slash + 1);
  }
  // A leading dot is a hidden file's name, not an extension.
  if (const std::size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) {
    base.erase(dot);
  }
  std::string id;
  for (unsigned char c : base) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    id += word ? static_cast<char>(c) : '_';
  }
  if (id.empty()) return "data";
  static const char* const kKeywords[] = {
      "auto",     "break",   "case",     "char",   "const",    "continue", "default",  "do",
      "double",   "else",    "enum",     "extern", "float",    "for",      "goto",     "if",
      "inline",   "int",     "long",     "register", "restrict", "return", "short",    "signed",
      "sizeof",   "static",  "struct",   "switch", "typedef",  "union",    "unsigned", "void",
      "volatile", "while",   "bool",     "true",   "false",    "asm"};
  bool keyword = false;
  for (const char* k : kKeywords) keyword = keyword || id == k;
  if (keyword || (id[0] >= '0' && id[0] <= '9')) id.insert(id.begin(), '_');
  return id;
}

bool IsIdentifier(const std::string& id) {
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) return false;
  for (unsigned char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

bool IsAsmReserved(const std::string& id) {
  static const char* const kWords[] = {
      "adc", "and", "asl", "bcc", "bcs", "beq", "bit", "bmi", "bne", "bpl", "brk", "bvc", "bvs", "clc",
      "cld", "cli", "clv", "cmp", "cpx", "cpy", "dec", "dex", "dey", "eor", "inc", "inx", "iny", "jmp",
      "jsr", "lda", "ldx", "ldy", "lsr", "nop", "ora", "pha", "php", "pla", "plp", "rol", "ror", "rti",
      "rts", "sbc", "sec", "sed", "sei", "sta", "stx", "sty", "tax", "tay", "tsx", "txa", "txs", "tya",
      "a",   "x",   "y",   "z",   "f"};
  std::string lower = id;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* w) { return lower == w; });
}

std::string AsmIdentifier(const std::string& text) {
  std::string id = CIdentifier(text);
  if (IsAsmReserved(id)) id.insert(id.begin(), '_');
  return id;
}

const ExportFormat* FindExportFormat(const std::string& word) {
  for (const ExportFormat& f : ExportFormats()) {
    if (word == f.word) return &f;
  }
  return nullptr;
}
