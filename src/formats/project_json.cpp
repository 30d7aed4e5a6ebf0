#include "formats/project_json.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_set>

namespace {

constexpr int kMaxDepth = 64;
constexpr std::size_t kCutDigits = 19;  // digits in a row the library is given
constexpr std::size_t kMessageCharacters = 40;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool StartsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool HasBom(const std::string& s) { return s.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// Whether the library could take a number of the text past a double's
// range (19 digits in a row, or an exponent of three): only then need the
// feed below look at each byte.
bool MayOverflow(const std::string& s) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (IsDigit(c)) {
      if (++run >= kCutDigits) return true;
      continue;
    }
    run = 0;
    if (c == 'e' || c == 'E') {
      std::size_t k = i + 1;
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      std::size_t digits = 0;
      while (k < s.size() && IsDigit(static_cast<unsigned char>(s[k])) && digits < 3) ++k, ++digits;
      if (digits == 3) return true;
    }
  }
  return false;
}

// The text as the library reads it, one byte at a time. The library tells
// the reader of a value but not where it began: that is the first byte,
// after the end of what the reader was told of last, that is no space and
// no separator. The library also turns a number past a double's range into
// an error, where the project reads numbers by their digits, so a long run
// of digits is cut before the library sees it (that can't change whether
// the text is JSON) and the bytes left out are remembered for positions.
class Feed {
 public:
  explicit Feed(const std::string& text)
      : s_(text), watch_(MayOverflow(text)), since_(HasBom(text) ? 3 : 0) {
    if (watch_) Settle();
  }

  bool done() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }
  void advance() {
    if (!watch_) {
      ++pos_;
      return;
    }
    Track(static_cast<unsigned char>(s_[pos_]));
    ++pos_;
    ++fed_;
    Settle();
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Whether a byte can begin a token the reader is told of: a value, a key
  // or a bracket, not a space or a separator.
  static bool Starts(unsigned char c) { return !IsSpace(c) && c != ',' && c != ':'; }

  // Where the token after the last one the reader was told of begins, when
  // the library has read as far; kNone before.
  std::size_t Next() const {
    std::size_t i = since_;
    while (i < pos_ && !Starts(static_cast<unsigned char>(s_[i]))) ++i;
    return i < pos_ ? i : kNone;
  }
  // The reader was told of a token that ends before byte end; by default,
  // where the library is (it reads past the end of a number only).
  void Told(std::size_t end = kNone) { since_ = end == kNone ? pos_ : end; }

  // The library takes a NUL outside a string for the end of the text. After
  // a whole value, the NUL it stopped at, or kNone.
  std::size_t StoppedAtNul() const { return pos_ > 0 && s_[pos_ - 1] == '\0' ? pos_ - 1 : kNone; }

  // The byte of the text that was the library's byte fedIndex.
  std::size_t Original(std::size_t fedIndex) const {
    if (!watch_) return std::min(fedIndex, s_.size());
    std::size_t skipped = 0;
    for (const auto& [at, total] : skips_) {
      if (at > fedIndex) break;
      skipped = total;
    }
    return std::min(fedIndex + skipped, s_.size());
  }

 private:
  enum class Part { None, Whole, Fraction, Exponent };

  // Enough digits for any value a project holds, and few enough that the
  // library's double never overflows: at most 19 digits times 10^99.
  static std::size_t Most(Part p) { return p == Part::Exponent ? 2 : kCutDigits; }

  void Track(unsigned char c) {
    if (inString_) {
      if (escaped_) {
        escaped_ = false;
      } else if (c == '\\') {
        escaped_ = true;
      } else if (c == '"') {
        inString_ = false;
      }
      return;
    }
    if (c == '"') {
      inString_ = true;
      part_ = Part::None;
      return;
    }
    const bool digit = IsDigit(c);
    const bool sign = signAllowed_ && (c == '+' || c == '-');
    signAllowed_ = false;
    switch (part_) {
      case Part::None:
        if (digit || c == '-') {
          part_ = Part::Whole;
          digits_ = digit ? 1 : 0;
        }
        break;
      case Part::Whole:
      case Part::Fraction:
        if (digit) {
          ++digits_;
        } else if (c == '.' && part_ == Part::Whole) {
          part_ = Part::Fraction;
          digits_ = 0;
        } else if (c == 'e' || c == 'E') {
          part_ = Part::Exponent;
          digits_ = 0;
          signAllowed_ = true;
        } else {
          part_ = Part::None;
        }
        break;
      case Part::Exponent:
        if (digit) {
          ++digits_;
        } else if (!sign) {
          part_ = Part::None;
        }
        break;
    }
  }

  void Settle() {
    bool skipped = false;
    while (!done() && !inString_ && part_ != Part::None && IsDigit(static_cast<unsigned char>(s_[pos_])) &&
           digits_ >= Most(part_)) {
      ++pos_;
      ++skipped_;
      skipped = true;
    }
    if (skipped) skips_.emplace_back(fed_, skipped_);
  }

  const std::string& s_;
  const bool watch_;     // whether numbers are watched for runs of digits to cut
  std::size_t since_;    // where the reader was told of a token last
  std::size_t pos_ = 0;  // in the text
  std::size_t fed_ = 0;  // bytes the library has had, while numbers are watched
  bool inString_ = false;
  bool escaped_ = false;
  bool signAllowed_ = false;
  Part part_ = Part::None;
  std::size_t digits_ = 0;
  std::size_t skipped_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> skips_;  // (fed byte, bytes left out before it)
};

// The library's way in: an input iterator over the feed.
class FeedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  FeedIterator() = default;
  explicit FeedIterator(Feed* feed) : feed_(feed) {}
  char operator*() const { return feed_->peek(); }
  FeedIterator& operator++() {
    feed_->advance();
    return *this;
  }
  bool operator==(const FeedIterator& o) const { return AtEnd() == o.AtEnd(); }
  bool operator!=(const FeedIterator& o) const { return !(*this == o); }

 private:
  bool AtEnd() const { return !feed_ || feed_->done(); }
  Feed* feed_ = nullptr;
};

std::string Unexpected(unsigned char c) {
  if (c >= 0x20 && c < 0x7F) return std::string("unexpected '") + static_cast<char>(c) + "'";
  return "an unexpected character";
}

// Where the number that begins at i ends, by JSON's grammar.
std::size_t NumberEnd(const std::string& s, std::size_t i) {
  const auto digits = [&s](std::size_t k) {
    while (k < s.size() && IsDigit(static_cast<unsigned char>(s[k]))) ++k;
    return k;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0') {
    ++i;
  } else {
    i = digits(i);
  }
  if (i + 1 < s.size() && s[i] == '.' && IsDigit(static_cast<unsigned char>(s[i + 1]))) i = digits(i + 1);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && IsDigit(static_cast<unsigned char>(s[k]))) i = digits(k);
  }
  return i;
}

// What the library found, in this program's words, at the byte it points to.
JsonError LibraryError(const std::string& text, const Feed& feed, std::size_t position, const std::string& what) {
  std::string context;
  std::string rest = what;
  if (const std::size_t p = what.find("while parsing "); p != std::string::npos) {
    const std::size_t dash = what.find(" - ", p);
    if (dash != std::string::npos) {
      context = what.substr(p + 14, dash - p - 14);
      rest = what.substr(dash + 3);
    }
  }
  const std::size_t lastRead = rest.find("; last read: '");
  const bool lexer = lastRead != std::string::npos;
  const std::size_t at = feed.Original(position > 0 ? position - 1 : 0);  // the byte the library stopped at
  const std::size_t next = feed.Next();
  const std::size_t start = next == Feed::kNone ? at : next;  // where the token it stopped in began
  const bool atEnd = at >= text.size();
  const auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };

  if (IsDigit(byte(start)) && start > 0 && IsDigit(byte(start - 1))) {
    return {start, "a number may not start with 0"};
  }
  static const std::string kAfterTheEnd = "expected end of input";
  if (context == "value" && rest.size() >= kAfterTheEnd.size() &&
      rest.compare(rest.size() - kAfterTheEnd.size(), kAfterTheEnd.size(), kAfterTheEnd) == 0) {
    return {start, "more text after the end of the project"};
  }
  if (lexer && (context == "value" || (context == "object key" && byte(start) == '"'))) {
    const std::string words = rest.substr(0, lastRead);
    if (StartsWith(words, "invalid string: missing closing quote")) return {at, "a string that does not end"};
    if (StartsWith(words, "invalid string: control character")) return {at, "a control character inside a string"};
    if (StartsWith(words, "invalid string: forbidden character after backslash")) {
      return {at, atEnd ? "a string that does not end" : "an unknown escape in a string"};
    }
    if (StartsWith(words, "invalid string: '\\u' must be followed by 4 hex digits")) {
      return {at, atEnd ? "the text ends inside a \\u escape" : "four hexadecimal digits expected after \\u"};
    }
    if (StartsWith(words, "invalid string: surrogate")) return {at, "a \\u escape of half a surrogate pair"};
    if (StartsWith(words, "invalid string: ill-formed UTF-8")) return {at, "text that is not UTF-8"};
    if (StartsWith(words, "invalid number")) {
      return {at, atEnd ? "a number that ends too early" : "a digit expected in a number"};
    }
    if (StartsWith(words, "invalid literal")) return {start, Unexpected(byte(start))};
    if (StartsWith(words, "invalid BOM")) return {start, "an unexpected character"};
    return {at, words};
  }
  if (!lexer && atEnd) return {at, "the text ends too early"};
  if (context == "object key") return {start, "a key in double quotes expected"};
  if (context == "object separator") return {start, "':' expected after a key"};
  if (context == "array") return {start, "',' or ']' expected"};
  if (context == "object") return {start, "',' or '}' expected"};
  return {start, Unexpected(byte(start))};
}

// Builds the value as the library reads it, keeping what the shape asks
// for, and checks what JSON allows but a project file does not: a key twice
// in one object, values nested too deeply.
class Builder {
 public:
  Builder(const std::string& text, Feed& feed, const JsonShape& shape, Json& root, std::vector<std::uint32_t>& places,
          std::unordered_map<std::size_t, std::size_t>& counts)
      : text_(text), feed_(feed), shape_(shape), root_(root), places_(places), counts_(counts) {}

  const JsonError& error() const { return error_; }

  bool null() { return Add(Json(nullptr), false); }
  bool boolean(bool b) { return Add(Json(b), false); }
  bool number_integer(Json::number_integer_t n) { return Number(Json(n)); }
  bool number_unsigned(Json::number_unsigned_t n) { return Number(Json(n)); }
  bool number_float(Json::number_float_t n, const std::string&) { return Number(Json(n)); }
  bool string(std::string& s) { return Add(Json(std::move(s)), false); }
  bool binary(Json::binary_t&) { return Fail(feed_.Next(), "an unexpected character"); }
  bool start_object(std::size_t) { return Add(Json(Json::value_t::object), true); }
  bool start_array(std::size_t) { return Add(Json(Json::value_t::array), true); }
  bool end_object() { return End(); }
  bool end_array() { return End(); }

  bool key(std::string& name) {
    const std::size_t at = feed_.Next();
    feed_.Told();
    Frame& f = stack_.back();
    // A few keys are looked through; an object of many gets a table, so
    // that any object is read in time linear in its keys.
    constexpr std::size_t kFew = 16;
    bool twice = false;
    if (!f.many) {
      const auto first = keys_.begin() + static_cast<std::ptrdiff_t>(f.firstKey);
      twice = std::find(first, keys_.end(), name) != keys_.end();
      if (!twice) {
        keys_.push_back(name);
        if (keys_.size() - f.firstKey == kFew) {
          f.many = std::make_unique<std::unordered_set<std::string>>(
              std::make_move_iterator(keys_.begin() + static_cast<std::ptrdiff_t>(f.firstKey)),
              std::make_move_iterator(keys_.end()));
          keys_.resize(f.firstKey);
        }
      }
    } else {
      twice = !f.many->insert(name).second;
    }
    if (twice) return Fail(at, "the key \"" + CutForMessage(name) + "\" comes twice");
    f.next = f.value ? f.shape->key(name) : nullptr;
    if (f.next) f.nextKey = std::move(name);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    error_ = LibraryError(text_, feed_, position, e.what());
    return false;
  }

 private:
  struct Frame {
    Json* value = nullptr;  // null when the text's value is not kept
    const JsonShape* shape = nullptr;
    std::size_t index = 0;  // in places_
    std::size_t items = 0;
    std::size_t firstKey = 0;  // in keys_: this object's keys, while it has few
    std::unique_ptr<std::unordered_set<std::string>> many;
    const JsonShape* next = nullptr;  // the shape of the value after the last key; null: not kept
    std::string nextKey;
  };

  bool Fail(std::size_t at, std::string words) {
    error_ = {at, std::move(words)};
    return false;
  }

  bool Number(Json&& v) {
    // A whole part cut short by the feed gave the library a smaller number
    // than the text's; what is kept is as far past any range as the text's.
    const std::size_t at = feed_.Next();
    const bool negative = at < text_.size() && text_[at] == '-';
    const std::size_t first = negative ? at + 1 : at;
    std::size_t end = first;
    while (end < text_.size() && IsDigit(static_cast<unsigned char>(text_[end]))) ++end;
    if (end - first > kCutDigits) v = Json(negative ? -1e300 : 1e300);
    return Add(std::move(v), false, true);
  }

  bool Add(Json&& v, bool container, bool number = false) {
    const std::size_t at = feed_.Next();
    feed_.Told(number ? NumberEnd(text_, at) : Feed::kNone);
    if (stack_.size() > static_cast<std::size_t>(kMaxDepth)) return Fail(at, "values nested too deeply");
    Json* slot = nullptr;
    const JsonShape* shape = nullptr;
    if (stack_.empty()) {
      root_ = std::move(v);
      slot = &root_;
      shape = &shape_;
    } else if (Frame& f = stack_.back(); f.value && f.value->is_array()) {
      ++f.items;
      if (f.shape->items && f.items <= f.shape->most) {
        auto& items = f.value->get_ref<Json::array_t&>();
        items.push_back(std::move(v));
        slot = &items.back();
        shape = f.shape->items;
      }
    } else if (f.value && f.next) {
      // The keys were checked already; the map's own insert would look through them again.
      auto& members = static_cast<Json::object_t::Container&>(f.value->get_ref<Json::object_t&>());
      members.emplace_back(std::move(f.nextKey), std::move(v));
      slot = &members.back().second;
      shape = f.next;
      f.next = nullptr;
    }
    if (slot) places_.push_back(static_cast<std::uint32_t>(at));
    if (container) {
      // An object's members are few and known; they are found room for at once.
      if (slot && slot->is_object()) {
        static_cast<Json::object_t::Container&>(slot->get_ref<Json::object_t&>()).reserve(shape->keys.size());
      }
      Frame& f = stack_.emplace_back();
      f.value = slot;
      f.shape = shape;
      f.index = slot ? places_.size() - 1 : 0;
      f.firstKey = keys_.size();
    }
    return true;
  }

  bool End() {
    feed_.Told();
    const Frame& f = stack_.back();
    if (f.value && f.value->is_array() && f.items > f.value->size()) counts_[f.index] = f.items;
    keys_.resize(f.firstKey);
    stack_.pop_back();
    return true;
  }

  const std::string& text_;
  Feed& feed_;
  const JsonShape& shape_;
  Json& root_;
  std::vector<std::uint32_t>& places_;
  std::unordered_map<std::size_t, std::size_t>& counts_;
  std::vector<Frame> stack_;
  std::vector<std::string> keys_;  // the keys of every open object of few, outermost first
  JsonError error_;
};

bool Visit(const Json& node, const Json& target, std::size_t& index) {
  if (&node == &target) return true;
  ++index;
  if (node.is_object()) {
    for (const auto& member : node.get_ref<const Json::object_t&>()) {
      if (Visit(member.second, target, index)) return true;
    }
  } else if (node.is_array()) {
    for (const Json& item : node.get_ref<const Json::array_t&>()) {
      if (Visit(item, target, index)) return true;
    }
  }
  return false;
}

// The values of root at the given places in the text's order, found in one walk.
void FindByIndex(const Json& node, std::size_t& index, const std::unordered_map<std::size_t, std::size_t>& wanted,
                 std::unordered_map<const Json*, std::size_t>& found) {
  if (const auto it = wanted.find(index++); it != wanted.end()) found.emplace(&node, it->second);
  if (node.is_object()) {
    for (const auto& member : node.get_ref<const Json::object_t&>()) FindByIndex(member.second, index, wanted, found);
  } else if (node.is_array()) {
    for (const Json& item : node.get_ref<const Json::array_t&>()) FindByIndex(item, index, wanted, found);
  }
}

}  // namespace

const JsonShape* JsonShape::key(const std::string& name) const {
  for (const auto& [k, shape] : keys) {
    if (name == k) return shape;
  }
  return otherKeys;
}

bool JsonDocument::Read(const std::string& text, const JsonShape& shape, JsonError* error) {
  text_ = &text;
  root_ = Json();
  places_.clear();
  counts_.clear();
  std::unordered_map<std::size_t, std::size_t> counts;
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    *error = {0, "the text is too long"};
    return false;
  }
  Feed feed(text);
  Builder builder(text, feed, shape, root_, places_, counts);
  const bool read = Json::sax_parse(FeedIterator(&feed), FeedIterator(), &builder);
  if (!read || feed.StoppedAtNul() != Feed::kNone) {
    *error = read ? JsonError{feed.StoppedAtNul(), "more text after the end of the project"} : builder.error();
    root_ = Json();
    places_.clear();
    return false;
  }
  // Values move while the text is read; once it is, they stay where they are.
  if (!counts.empty()) {
    std::size_t index = 0;
    FindByIndex(root_, index, counts, counts_);
  }
  return true;
}

std::size_t JsonDocument::Index(const Json& v) const {
  std::size_t index = 0;
  return Visit(root_, v, index) ? index : places_.size();
}

std::size_t JsonDocument::Where(const Json& v) const {
  const std::size_t i = Index(v);
  return i < places_.size() ? places_[i] : 0;
}

std::size_t JsonDocument::Count(const Json& array) const {
  if (!array.is_array()) return 0;
  const auto it = counts_.find(&array);
  return it == counts_.end() ? array.size() : it->second;
}

std::string JsonDocument::TakeString(const Json& v) {
  // v is of root_, which this document owns and may change.
  return std::move(const_cast<Json&>(v).get_ref<std::string&>());
}

std::pair<std::size_t, std::size_t> JsonDocument::Span(const Json& number) const {
  const std::string& s = *text_;
  const std::size_t begin = Where(number);
  return {begin, NumberEnd(s, begin)};
}

std::string JsonDocument::Written(const Json& v) const {
  if (v.is_string()) return CutForMessage(v.get_ref<const std::string&>());
  if (!v.is_number() || !text_) return CutForMessage(v.dump());
  const auto [begin, end] = Span(v);
  return CutForMessage(text_->substr(begin, std::min(end - begin, 4 * kMessageCharacters)));
}

bool JsonDocument::IsWhole(const Json& number) const {
  if (number.is_number_integer()) return true;
  if (!number.is_number() || !text_) return false;
  const auto [begin, end] = Span(number);
  return std::none_of(text_->begin() + static_cast<std::ptrdiff_t>(begin),
                      text_->begin() + static_cast<std::ptrdiff_t>(end),
                      [](char c) { return c == '.' || c == 'e' || c == 'E'; });
}

std::string JsonDocument::At(std::size_t offset) const {
  std::size_t line = 1;
  std::size_t column = 1;
  if (text_) {
    const std::string& s = *text_;
    // A byte order mark is no part of the text.
    for (std::size_t i = HasBom(s) ? 3 : 0; i < std::min(offset, s.size()); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if (StartsCharacter(c)) {
        ++column;
      }
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string CutForMessage(const std::string& value) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!StartsCharacter(static_cast<unsigned char>(value[i]))) continue;
    if (characters == kMessageCharacters) return value.substr(0, i) + "\u2026";
    ++characters;
  }
  return value;
}
