#pragma once
// The project file's JSON text, apart from what the project means: text read
// into an ordered_json value that remembers where each of its values began
// (for messages that name a line and a column), and a value written back in
// the project's layout, two-space indented, one key to a line (the writer is
// project_json_writer.cpp). Plain C++, no toolkit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// The values a reader keeps. Everything else in the text is read for its
// syntax and dropped at once, so that what a reader passes over, or a value
// of the wrong kind, costs no memory however long it is.
struct JsonShape {
  std::vector<std::pair<std::string_view, const JsonShape*>> keys;  // an object's keys that are kept
  const JsonShape* items = nullptr;                            // an array's items, when they are kept
  std::size_t most = static_cast<std::size_t>(-1);             // items kept; the rest are only counted
  // An object's other keys, kept with this shape; nullptr passes them over.
  // For objects whose keys are another part's to judge (a build's exports).
  const JsonShape* otherKeys = nullptr;

  const JsonShape* key(const std::string& name) const;
};

// Where the text stops being JSON, and why, in words for a person.
struct JsonError {
  std::size_t offset = 0;  // a byte of the text
  std::string words;       // "':' expected after a key"
};

class JsonDocument {
 public:
  // Reads text, which must outlive the document. Fails with *error at the
  // first fault: the JSON library's, a key twice in one object, values
  // nested past 64 deep.
  bool Read(const std::string& text, const JsonShape& shape, JsonError* error);

  const Json& root() const { return root_; }
  // The byte of the text where v (a value of root()) begins. Walks the
  // value, so it is for messages, not for every value.
  std::size_t Where(const Json& v) const;
  // The items an array has in the text, those past its shape's most too.
  std::size_t Count(const Json& array) const;
  // v as the text writes it (a number's own digits), cut for a message.
  std::string Written(const Json& v) const;
  // Whether a number is written without a fraction or an exponent.
  bool IsWhole(const Json& number) const;
  // The string v (a value of root()) moved out, for a reader that keeps
  // it; v stays in its place, empty, so that places of values still hold.
  std::string TakeString(const Json& v);
  // "line 3, column 7" of a byte of the text; columns count characters.
  std::string At(std::size_t offset) const;

 private:
  std::size_t Index(const Json& v) const;
  std::pair<std::size_t, std::size_t> Span(const Json& number) const;  // its bytes in the text

  const std::string* text_ = nullptr;
  Json root_;
  std::vector<std::uint32_t> places_;                    // where each kept value begins, in the text's order
  std::unordered_map<const Json*, std::size_t> counts_;  // the arrays cut at their most, by value
};

// A value in a message, cut at 40 characters with "…" so that a huge one
// can't make the message huge.
std::string CutForMessage(const std::string& value);

// Whether JSON can hold text as a string: well-formed UTF-8.
bool IsJsonText(const std::string& text);

// The text of v: objects one key to a line, arrays without objects on one
// line, and the items of arrays under the keys in oneLineItems (objects of
// a few small values) on one line each. Strings must be JSON text.
std::string WriteJson(const Json& v, const std::vector<std::string>& oneLineItems);
