#include "scene/objects.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "screen_data/name_table.h"

namespace {

constexpr int kScreenPixelsAcross = kScreenColumns * 8;
constexpr int kScreenPixelsDown = kScreenRows * 8;

// A whole number written plainly, as the field boxes and the project write them.
bool WholeNumber(const std::string& text, long* out) {
  if (text.empty() || text.size() > 12) return false;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  *out = n;
  return true;
}

}  // namespace

const char* FieldKindWord(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Bool: return "bool";
    case FieldKind::Text: return "text";
    case FieldKind::List: return "list";
  }
  return "int";
}

bool FieldKindOfWord(const std::string& word, FieldKind* kind) {
  for (FieldKind k : {FieldKind::Int, FieldKind::Bool, FieldKind::Text, FieldKind::List}) {
    if (word == FieldKindWord(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

std::string FieldDefault(const ObjectField& field) {
  if (!field.initial.empty() && FieldValueProblem(field, field.initial).empty()) return field.initial;
  switch (field.kind) {
    case FieldKind::Int: return std::to_string(field.min <= 0 && 0 <= field.max ? 0 : field.min);
    case FieldKind::Bool: return "false";
    case FieldKind::Text: return "";
    case FieldKind::List: return field.choices.empty() ? "" : field.choices.front();
  }
  return "";
}

std::string FieldValueProblem(const ObjectField& field, const std::string& value) {
  switch (field.kind) {
    case FieldKind::Int: {
      long n = 0;
      const std::string range = "from " + std::to_string(field.min) + " to " + std::to_string(field.max);
      if (!WholeNumber(value, &n)) return "must be a whole number " + range + ", not '" + value + "'";
      if (n < field.min || n > field.max) return "must be " + range + ", not " + value;
      return "";
    }
    case FieldKind::Bool:
      return value == "true" || value == "false" ? "" : "must be true or false, not '" + value + "'";
    case FieldKind::Text:
      // Written as a zero-terminated string: a zero inside would end it early.
      return value.find('\0') == std::string::npos ? "" : "can't hold a zero byte";
    case FieldKind::List: {
      if (std::find(field.choices.begin(), field.choices.end(), value) != field.choices.end()) return "";
      std::string list;
      for (std::size_t i = 0; i < field.choices.size(); ++i) list += (i ? ", " : "") + field.choices[i];
      return "must be one of " + list + ", not '" + value + "'";
    }
  }
  return "";
}

std::string TypeProblem(const ObjectType& type) {
  if (type.name.empty()) return "an object type needs a name";
  if (type.width < 1 || type.width > 256 || type.height < 1 || type.height > 256) {
    return "the size of " + type.name + " must be from 1 to 256 pixels each way";
  }
  std::set<std::string> names;
  for (const ObjectField& f : type.fields) {
    const std::string which = "the field " + f.name + " of " + type.name;
    if (f.name.empty()) return "a field of " + type.name + " needs a name";
    if (!names.insert(f.name).second) return type.name + " has two fields named " + f.name;
    if (f.kind == FieldKind::Int && (f.min > f.max || f.min < -32768 || f.max > 65535 || (f.min < 0 && f.max > 32767))) {
      return which + " has a range no two bytes hold (" + std::to_string(f.min) + " to " + std::to_string(f.max) + ")";
    }
    if (f.kind == FieldKind::List) {
      if (f.choices.empty()) return which + " is a list without choices";
      if (f.choices.size() > static_cast<std::size_t>(kMaxListChoices)) return which + " has more than 256 choices";
      if (std::set<std::string>(f.choices.begin(), f.choices.end()).size() != f.choices.size()) {
        return which + " lists a choice twice";
      }
    }
    if (!f.initial.empty()) {
      if (const std::string problem = FieldValueProblem(f, f.initial); !problem.empty()) {
        return "the default of " + which + " " + problem;
      }
    }
  }
  return "";
}

LevelObject WithValues(const ObjectType& type, LevelObject object) {
  object.values.resize(type.fields.size());
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    if (!FieldValueProblem(type.fields[i], object.values[i]).empty()) object.values[i] = FieldDefault(type.fields[i]);
  }
  return object;
}

int IntFieldBytes(const ObjectField& field) {
  const bool fitsUnsigned = field.min >= 0 && field.max <= 255;
  const bool fitsSigned = field.min >= -128 && field.max <= 127;
  return fitsUnsigned || fitsSigned ? 1 : 2;
}

bool ObjectOnMap(const LevelObject& object, int mapWidth, int mapHeight) {
  return object.x >= 0 && object.y >= 0 && object.x < mapWidth * kScreenPixelsAcross &&
         object.y < mapHeight * kScreenPixelsDown;
}

std::vector<const LevelObject*> ObjectsInOrder(const SceneObjects& objects, int mapWidth, int mapHeight, int screen) {
  std::vector<const LevelObject*> out;
  for (const LevelObject& o : objects.objects) {
    if (!ObjectOnMap(o, mapWidth, mapHeight)) continue;
    if (screen >= 0) {
      const int on = (o.y / kScreenPixelsDown) * mapWidth + o.x / kScreenPixelsAcross;
      if (on != screen) continue;
    }
    out.push_back(&o);
  }
  std::stable_sort(out.begin(), out.end(), [](const LevelObject* a, const LevelObject* b) {
    return a->x != b->x ? a->x < b->x : a->y < b->y;
  });
  return out;
}

ObjectRecord ObjectRecordOf(const SceneObjects& objects, const LevelObject& object, bool wholeMap) {
  ObjectRecord r;
  const auto word = [&](int v) {
    r.bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    r.bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  r.bytes.push_back(static_cast<std::uint8_t>(object.type));
  if (wholeMap) {
    word(object.x);
    word(object.y);
  } else {
    r.bytes.push_back(static_cast<std::uint8_t>(object.x % kScreenPixelsAcross));
    r.bytes.push_back(static_cast<std::uint8_t>(object.y % kScreenPixelsDown));
  }
  if (static_cast<std::size_t>(object.type) >= objects.types.size()) return r;
  const ObjectType& type = objects.types[static_cast<std::size_t>(object.type)];
  const LevelObject full = WithValues(type, object);
  std::size_t boolAt = 0;
  int bools = 0;
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    const ObjectField& f = type.fields[i];
    const std::string& v = full.values[i];
    switch (f.kind) {
      case FieldKind::Int: {
        const int n = std::atoi(v.c_str());
        if (IntFieldBytes(f) == 1) {
          r.bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
        } else {
          word(n);
        }
        break;
      }
      case FieldKind::Bool:
        if (bools == 0) {
          boolAt = r.bytes.size();
          r.bytes.push_back(0);
        }
        if (v == "true" && bools < 8) r.bytes[boolAt] |= static_cast<std::uint8_t>(1u << bools);
        ++bools;
        // Past eight bools a type starts another byte.
        if (bools == 8) bools = 0;
        break;
      case FieldKind::List: {
        const auto at = std::find(f.choices.begin(), f.choices.end(), v);
        r.bytes.push_back(static_cast<std::uint8_t>(at - f.choices.begin()));
        break;
      }
      case FieldKind::Text:
        r.textAt.push_back(r.bytes.size());
        r.texts.push_back(v);
        r.bytes.push_back(0);
        r.bytes.push_back(0);
        break;
    }
  }
  return r;
}
