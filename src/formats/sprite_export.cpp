#include "formats/sprite_export.h"

#include <algorithm>
#include <cctype>

#include "formats/export_formats.h"

std::vector<std::uint8_t> NeslibBytes(const Metasprite& m, std::string* error) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(4 * m.sprites.size() + 1);
  for (std::size_t i = 0; i < m.sprites.size(); ++i) {
    const Sprite& s = m.sprites[i];
    if (s.x == -128) {
      if (error) {
        *error = "sprite " + std::to_string(i) + " of \"" + m.name +
                 "\" is at x -128, which neslib reads as the end of the metasprite";
      }
      return {};
    }
    bytes.push_back(static_cast<std::uint8_t>(s.x & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(s.y & 0xFF));
    bytes.push_back(s.tile);
    bytes.push_back(SpriteAttribute(s));
  }
  bytes.push_back(0x80);
  return bytes;
}

std::string MetaspriteIdentifier(const std::string& name) {
  std::string id;
  bool gap = false;
  for (const unsigned char c : name) {
    if (std::isalnum(c) && c < 0x80) {
      if (gap && !id.empty()) id += '_';
      gap = false;
      id += static_cast<char>(std::tolower(c));
    } else if (c == '_') {
      id += '_';
      gap = false;
    } else {
      gap = true;
    }
  }
  if (id.empty()) return "metasprite";
  // CIdentifier knows the keywords and the leading digit.
  return CIdentifier(id);
}

std::vector<std::string> MetaspriteIdentifiers(const SceneSprites& s, const std::string& table) {
  std::vector<std::string> ids;
  const auto taken = [&](const std::string& id) {
    if (id == table) return true;
    for (const std::string& other : ids) {
      if (other == id) return true;
    }
    return false;
  };
  for (const Metasprite& m : s.metasprites) {
    const std::string base = MetaspriteIdentifier(m.name);
    std::string id = base;
    for (int n = 2; taken(id); ++n) id = base + "_" + std::to_string(n);
    ids.push_back(id);
  }
  return ids;
}

namespace {

// Every metasprite's bytes, or the first reason there are none.
bool AllBytes(const SceneSprites& s, std::vector<std::vector<std::uint8_t>>* all, std::string* error) {
  if (s.metasprites.empty()) {
    *error = "there are no metasprites";
    return false;
  }
  for (const Metasprite& m : s.metasprites) {
    all->push_back(NeslibBytes(m, error));
    if (all->back().empty()) return false;
  }
  return true;
}

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

}  // namespace

MetaspriteExport MetaspritesBin(const SceneSprites& s) {
  MetaspriteExport out;
  std::vector<std::vector<std::uint8_t>> all;
  if (!AllBytes(s, &all, &out.error)) return out;
  for (const auto& bytes : all) out.bytes.insert(out.bytes.end(), bytes.begin(), bytes.end());
  return out;
}

MetaspriteExport MetaspritesC(const SceneSprites& s, const std::string& table) {
  MetaspriteExport out;
  std::vector<std::vector<std::uint8_t>> all;
  if (!AllBytes(s, &all, &out.error)) return out;
  const std::vector<std::string> ids = MetaspriteIdentifiers(s, table);
  std::string text;
  for (std::size_t i = 0; i < all.size(); ++i) {
    text += "const unsigned char " + ids[i] + "[] = {\n";
    const std::vector<std::uint8_t>& bytes = all[i];
    // One sprite to a line, the end mark on its own.
    for (std::size_t k = 0; k < bytes.size(); k += 4) {
      text += "  ";
      for (std::size_t j = k; j < std::min(k + 4, bytes.size()); ++j) {
        text += "0x" + Hex2(bytes[j]);
        if (j + 1 < bytes.size()) text += j + 1 == k + 4 ? "," : ", ";
      }
      text += "\n";
    }
    text += "};\n\n";
  }
  text += "const unsigned char* const " + table + "[] = {\n";
  for (std::size_t i = 0; i < ids.size(); ++i) text += "  " + ids[i] + (i + 1 < ids.size() ? ",\n" : "\n");
  text += "};\n";
  out.bytes.assign(text.begin(), text.end());
  return out;
}

MetaspriteExport MetaspritesAsm(const SceneSprites& s, const std::string& table, const std::string& segment) {
  MetaspriteExport out;
  std::vector<std::vector<std::uint8_t>> all;
  if (!AllBytes(s, &all, &out.error)) return out;
  std::vector<std::string> ids = MetaspriteIdentifiers(s, table);
  // A label ca65 would read as an instruction or a register gets a '_' in front.
  for (std::string& id : ids) {
    while (IsAsmReserved(id)) id.insert(id.begin(), '_');
  }
  std::string text = ".export " + table;
  for (const std::string& id : ids) text += ", " + id;
  text += "\n";
  if (!segment.empty()) text += ".segment \"" + segment + "\"\n";
  for (std::size_t i = 0; i < all.size(); ++i) {
    text += ids[i] + ":\n";
    const std::vector<std::uint8_t>& bytes = all[i];
    for (std::size_t k = 0; k < bytes.size(); k += 4) {
      text += "  .byte ";
      for (std::size_t j = k; j < std::min(k + 4, bytes.size()); ++j) {
        text += "$" + Hex2(bytes[j]) + (j + 1 < std::min(k + 4, bytes.size()) ? "," : "");
      }
      text += "\n";
    }
  }
  text += table + ":\n  .word ";
  for (std::size_t i = 0; i < ids.size(); ++i) text += ids[i] + (i + 1 < ids.size() ? "," : "\n");
  out.bytes.assign(text.begin(), text.end());
  return out;
}
