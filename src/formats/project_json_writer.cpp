#include "formats/project_json.h"

#include <algorithm>

namespace {

// A string as JSON writes it. The library escapes; earlier versions wrote
// backspace and form feed as \u escapes, and projects keep their bytes.
void AppendString(std::string& out, const std::string& s) {
  // Keys, hexadecimal bytes and most names are plain ASCII, which JSON holds as it is.
  if (std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  const std::string dumped = Json(s).dump();
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    if (dumped[i] == '\\' && i + 1 < dumped.size()) {
      const char e = dumped[++i];
      if (e == 'b') {
        out += "\\u0008";
      } else if (e == 'f') {
        out += "\\u000c";
      } else {
        out += '\\';
        out += e;
      }
    } else {
      out += dumped[i];
    }
  }
}

bool HoldsObject(const Json& array) {
  return std::any_of(array.begin(), array.end(), [](const Json& item) { return item.is_object(); });
}

void Indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(2 * depth), ' '); }

void Write(std::string& out, const Json& v, int depth, bool oneLine, const std::vector<std::string>& oneLineItems) {
  switch (v.type()) {
    case Json::value_t::string:
      AppendString(out, v.get_ref<const std::string&>());
      return;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      return;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      return;
    case Json::value_t::array: {
      if (!HoldsObject(v)) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
          if (i > 0) out += ", ";
          Write(out, v[i], depth + 1, true, oneLineItems);
        }
        out += ']';
        return;
      }
      out += "[\n";
      for (std::size_t i = 0; i < v.size(); ++i) {
        Indent(out, depth + 1);
        Write(out, v[i], depth + 1, oneLine, oneLineItems);
        out += i + 1 < v.size() ? ",\n" : "\n";
      }
      Indent(out, depth);
      out += ']';
      return;
    }
    case Json::value_t::object: {
      const auto& members = v.get_ref<const Json::object_t&>();
      out += oneLine ? "{" : "{\n";
      std::size_t i = 0;
      for (const auto& [key, value] : members) {
        if (!oneLine) Indent(out, depth + 1);
        AppendString(out, key);
        out += ": ";
        const bool itemsOnOneLine =
            oneLine || std::find(oneLineItems.begin(), oneLineItems.end(), key) != oneLineItems.end();
        Write(out, value, depth + 1, value.is_array() ? itemsOnOneLine : oneLine, oneLineItems);
        const bool last = ++i == members.size();
        if (oneLine) {
          if (!last) out += ", ";
        } else {
          out += last ? "\n" : ",\n";
        }
      }
      if (!oneLine) Indent(out, depth);
      out += '}';
      return;
    }
    default:
      out += v.dump();
      return;
  }
}

}  // namespace

bool IsJsonText(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

std::string WriteJson(const Json& v, const std::vector<std::string>& oneLineItems) {
  std::string out;
  Write(out, v, 0, false, oneLineItems);
  out += '\n';
  return out;
}
