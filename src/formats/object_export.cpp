#include "formats/object_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "formats/export_content.h"
#include "formats/export_formats.h"
#include "formats/project_json.h"
#include "formats/sprite_export.h"

namespace {

// A C string literal of the text: what isn't printable ASCII as octal, so
// any byte survives whatever the compiler's character set.
std::string CString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

// ca65 string pieces, quotes and numbers, then the zero.
std::string AsmString(const std::string& text) {
  std::string out;
  bool open = false;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"') {
      if (!open) {
        if (!out.empty()) out += ", ";
        out += '"';
        open = true;
      }
      out += static_cast<char>(c);
    } else {
      if (open) out += '"';
      open = false;
      if (!out.empty()) out += ", ";
      out += std::to_string(c);
    }
  }
  if (open) out += '"';
  return (out.empty() ? "" : out + ", ") + "0";
}

std::string Hex(std::uint8_t b) {
  static const char* const kDigits = "0123456789abcdef";
  return std::string{kDigits[b >> 4], kDigits[b & 15]};
}

// Objects a smaller map left beyond its edge are in no export; the user is
// told once, not once an object.
std::vector<std::string> OutsideWarnings(const Scene& scene) {
  const LevelObject* first = nullptr;
  std::size_t outside = 0;
  for (const LevelObject& o : scene.objects.objects) {
    if (ObjectOnMap(o, scene.width, scene.height)) continue;
    if (!first) first = &o;
    ++outside;
  }
  if (!first) return {};
  const std::string at = "(" + std::to_string(first->x) + ", " + std::to_string(first->y) + ")";
  if (outside == 1) return {"an object at " + at + " is outside the map: left out"};
  return {std::to_string(outside) + " objects are outside the map, the first at " + at + ": left out"};
}

}  // namespace

ObjectList ObjectListOf(const Scene& scene, int screen) {
  ObjectList list;
  list.warnings = OutsideWarnings(scene);
  const bool wholeMap = screen < 0;
  for (const LevelObject* o : ObjectsInOrder(scene.objects, scene.width, scene.height, screen)) {
    if (static_cast<std::size_t>(o->type) >= scene.objects.types.size()) {
      list.warnings.push_back("an object at (" + std::to_string(o->x) + ", " + std::to_string(o->y) +
                              ") has no type: left out");
      continue;
    }
    ObjectRecord r = ObjectRecordOf(scene.objects, *o, wholeMap);
    for (std::size_t k = 0; k < r.textAt.size(); ++k) {
      const std::size_t number = list.texts.size();
      r.bytes[r.textAt[k]] = static_cast<std::uint8_t>(number & 0xFF);
      r.bytes[r.textAt[k] + 1] = static_cast<std::uint8_t>(number >> 8);
      list.textAt.push_back(list.bytes.size() + r.textAt[k]);
      list.texts.push_back(r.texts[k]);
    }
    list.bytes.insert(list.bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  list.bytes.push_back(kObjectsEnd);
  return list;
}

std::string ObjectsC(const ObjectList& list, const std::string& id) {
  std::string text;
  if (!list.texts.empty()) {
    text += "const char* const " + id + "_text[" + std::to_string(list.texts.size()) + "] = {\n";
    for (const std::string& t : list.texts) text += "  " + CString(t) + ",\n";
    text += "};\n\n";
  }
  return text + CArray(id, list.bytes);
}

std::string ObjectsAsm(const ObjectList& list, const std::string& id, const std::string& segment) {
  std::string text = ".export " + id + "\n";
  if (!segment.empty()) text += ".segment \"" + segment + "\"\n";
  text += id + ":\n";
  std::size_t next = 0;  // the next text field
  std::string line;
  int onLine = 0;
  const auto flush = [&] {
    if (onLine > 0) text += "  .byte " + line + "\n";
    line.clear();
    onLine = 0;
  };
  for (std::size_t i = 0; i < list.bytes.size(); ++i) {
    if (next < list.textAt.size() && list.textAt[next] == i) {
      flush();
      text += "  .addr " + id + "_text_" + std::to_string(next) + "\n";
      ++next;
      ++i;  // its second byte
      continue;
    }
    line += (onLine ? ",$" : "$") + Hex(list.bytes[i]);
    if (++onLine == 16) flush();
  }
  flush();
  for (std::size_t k = 0; k < list.texts.size(); ++k) {
    text += id + "_text_" + std::to_string(k) + ":\n  .byte " + AsmString(list.texts[k]) + "\n";
  }
  return text;
}

std::string ObjectsJson(const Scene& scene, int screen) {
  Json list = Json::array();
  const bool wholeMap = screen < 0;
  for (const LevelObject* o : ObjectsInOrder(scene.objects, scene.width, scene.height, screen)) {
    if (static_cast<std::size_t>(o->type) >= scene.objects.types.size()) continue;
    const ObjectType& type = scene.objects.types[static_cast<std::size_t>(o->type)];
    const LevelObject full = WithValues(type, *o);
    Json j = Json::object();
    j["type"] = type.name;
    j["number"] = o->type;
    j["x"] = wholeMap ? o->x : o->x % (kScreenColumns * 8);
    j["y"] = wholeMap ? o->y : o->y % (kScreenRows * 8);
    Json fields = Json::object();
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
      const ObjectField& f = type.fields[i];
      const std::string& v = full.values[i];
      switch (f.kind) {
        case FieldKind::Int: fields[f.name] = std::atoi(v.c_str()); break;
        case FieldKind::Bool: fields[f.name] = v == "true"; break;
        case FieldKind::Text:
        case FieldKind::List: fields[f.name] = v; break;
      }
    }
    j["fields"] = std::move(fields);
    list.push_back(std::move(j));
  }
  Json root = Json::object();
  root["objects"] = std::move(list);
  return WriteJson(root, {"objects"});
}

std::string ObjectsHeaderLines(const Scene& scene, const ObjectList& list, const std::string& id) {
  std::string text = "extern const unsigned char " + id + "[];\n#define " + id + "_SIZE " +
                     std::to_string(list.bytes.size()) + "\n";
  if (!list.texts.empty()) {
    text += "extern const char* const " + id + "_text[];\n#define " + id + "_TEXT_COUNT " +
            std::to_string(list.texts.size()) + "\n";
  }
  std::vector<std::string> taken;
  for (std::size_t t = 0; t < scene.objects.types.size(); ++t) {
    std::string name = MetaspriteIdentifier(scene.objects.types[t].name);
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (!name.empty() && name.front() == '_') name.erase(0, 1);
    std::string macro = id + "_TYPE_" + name;
    const std::string base = macro;
    for (int n = 2; std::find(taken.begin(), taken.end(), macro) != taken.end(); ++n) macro = base + "_" + std::to_string(n);
    taken.push_back(macro);
    text += "#define " + macro + " " + std::to_string(t) + "\n";
  }
  return text;
}

namespace {

bool OnlyObjects(ExportShape shape) { return shape == ExportShape::Objects; }

ExportOutput WriteJsonObjects(const ExportRow&, const Scene& scene, const ExportRequest& request) {
  ExportOutput out;
  const std::string text = ObjectsJson(scene, request.wholeMap ? -1 : request.screen);
  out.bytes.assign(text.begin(), text.end());
  out.warnings = OutsideWarnings(scene);
  return out;
}

}  // namespace

ExportRow JsonRow() {
  return {{ExportForm::Json, "json", ".json", "JSON", "the objects with their field names, for scripts (--table objects)",
           false},
          0,
          nullptr,
          OnlyObjects,
          nullptr,
          WriteJsonObjects};
}
