/*
 * Carries a project between three forms: JSON text, a ProjectFile and a Scene. Reading goes from
 * ReadProjectFile to ParseProjectText, where JsonReader builds a tree of Json values and
 * ProjectChecker turns that tree into a ProjectFile; LoadProjectScene then opens the table files
 * it names. Saving runs the other way, through ProjectOfScene and then WriteProjectText, which
 * makes its checks before it writes the first character. The two readers report trouble by
 * throwing, and ParseProjectText turns those exceptions into a raw_file::Result. File names are
 * made absolute in a ProjectFile, and in the text are relative to the project's folder where the
 * file lies inside it.
 */
#include "formats/project_file.h"

#include "formats/emphasis_sets.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "formats/screen_files.h"

namespace {

namespace fs = std::filesystem;
using raw_file::ErrorKind;

// A path without a slash comes back whole; one that ends in a slash gives an empty name.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A reader's reason without the base name it starts with.
std::string Words(const std::string& path, const std::string& reason) {
  // For path "/a/b.chr" the reason "b.chr: gone" becomes "gone", so that a caller can put a longer
  // name in front without naming the file twice. A reason without the prefix passes unchanged.
  const std::string prefix = BaseName(path) + ": ";
  return reason.compare(0, prefix.size(), prefix) == 0 ? reason.substr(prefix.size()) : reason;
}

// Whether text is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// Returns the length of the sequence at i, 0 when it is not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  // The lead byte is read before any length test, so i must be less than text.size().
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop below, which reads the following bytes without looking for the end
  // of the text.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length: the smallest code that needs that many bytes, with entries 0 and 1 as
  // padding. The bytes C1 BF decode to 0x7F, which is below 0x80 and would have fitted in one
  // byte, so they are refused as overlong.
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// An empty text passes.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Takes a code up to 0x10FFFF that is no half of a surrogate pair, and does not check this itself:
// String refuses lone halves and joins pairs before it calls. For 0xD7, the top bits 3 give C3 and
// the low six bits 0x17 give 97, so the bytes are C3 97.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// --- JSON: a value tree that remembers where each value began.

struct Json {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  // Where the value's first character stands, both counted from 1. ProjectChecker quotes them in
  // its messages, after the reader itself is gone.
  int line = 1;
  int column = 1;
  bool boolean = false;
  std::string text;  // a string's value; a number as written
  std::vector<Json> items;
  // In the order of the text. JsonReader refuses a key that comes twice, so the first match in
  // find is the one match.
  std::vector<std::pair<std::string, Json>> members;

  // Null when the key is missing, which is how ProjectChecker tells optional keys from given ones.
  // The pointer leads into members and is good only while that vector is unchanged.
  const Json* find(const std::string& key) const {
    for (const auto& [name, value] : members) {
      if (name == key) return &value;
    }
    return nullptr;
  }
};

// Thrown by JsonReader, which knows no file name; ParseProjectText puts the name in front.
struct SyntaxError {
  int line;
  int column;
  std::string what;
};

// A strict reader of RFC 8259 JSON. Columns count characters, not bytes.
class JsonReader {
 public:
  // Keeps a reference, not a copy, so the text has to outlive the reader.
  explicit JsonReader(const std::string& text) : s_(text) {}

  // The position is not reset, so a reader serves for one call. Skipping a byte order mark moves
  // pos_ alone, which leaves the first character after it at column 1.
  Json Document() {
    // A byte order mark is no part of the text.
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    SkipSpace();
    Json value = Value(0);
    SkipSpace();
    if (!AtEnd()) Fail("more text after the end of the project");
    return value;
  }

 private:
  // Value, Object and Array call one another, so this bounds the use of the stack. The root is at
  // depth 0: 65 arrays one inside another are read, and a value inside the innermost is refused.
  static constexpr int kMaxDepth = 64;

  // Blames the place the reader has reached. Where the fault lies further back, as with a repeated
  // key, the caller throws a SyntaxError with a saved position instead.
  [[noreturn]] void Fail(const std::string& what) const { throw SyntaxError{line_, column_, what}; }
  bool AtEnd() const { return pos_ >= s_.size(); }
  // Reads without a bounds check, so the caller must know that the end isn't reached, by AtEnd or
  // NeedMore.
  unsigned char Peek() const { return static_cast<unsigned char>(s_[pos_]); }
  // Moves by one byte. The continuation bytes of a UTF-8 sequence leave the column alone, so a
  // two-byte character such as U+00D7 counts as one column.
  void Advance() {
    const unsigned char c = Peek();
    ++pos_;
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column_;
    }
  }
  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) Advance();
  }
  void NeedMore() const {
    if (AtEnd()) Fail("the text ends too early");
  }
  // Quotes the character only if it is printable ASCII; a control character or a single byte of a
  // longer sequence would spoil the message.
  [[noreturn]] void Unexpected() const {
    const unsigned char c = Peek();
    if (c >= 0x20 && c < 0x7F) Fail(std::string("unexpected '") + static_cast<char>(c) + "'");
    Fail("an unexpected character");
  }

  // Has to be called before the value's first character is passed, or the position noted is wrong.
  Json Start(Json::Type type) const {
    Json v;
    v.type = type;
    v.line = line_;
    v.column = column_;
    return v;
  }

  // Expects the space before the value to be skipped already, and leaves pos_ just after the
  // value. The first character alone decides which reader takes over.
  Json Value(int depth) {
    if (depth > kMaxDepth) Fail("values nested too deeply");
    NeedMore();
    switch (Peek()) {
      case '{': return Object(depth);
      case '[': return Array(depth);
      case '"': {
        Json v = Start(Json::Type::String);
        v.text = String();
        return v;
      }
      case 't': return Literal("true", Json::Type::Boolean, true);
      case 'f': return Literal("false", Json::Type::Boolean, false);
      case 'n': return Literal("null", Json::Type::Null, false);
      default: break;
    }
    if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return Number();
    Unexpected();
  }

  // Checks the word before moving, so a misspelt one is reported at its first letter. Letters that
  // follow directly, as in "truex", are left for the caller, which finds no comma, bracket or end
  // there and fails.
  Json Literal(const char* word, Json::Type type, bool value) {
    Json v = Start(type);
    v.boolean = value;
    const std::size_t n = std::strlen(word);
    if (s_.compare(pos_, n, word) != 0) Unexpected();
    for (std::size_t i = 0; i < n; ++i) Advance();
    return v;
  }

  Json Number() {
    Json v = Start(Json::Type::Number);
    const std::size_t begin = pos_;
    const auto digit = [this] { return !AtEnd() && Peek() >= '0' && Peek() <= '9'; };
    // At least one digit is needed wherever this is called, which is what refuses "-", "1." and
    // "1e".
    const auto digits = [&] {
      if (!digit()) {
        if (AtEnd()) Fail("a number that ends too early");
        Fail("a digit expected in a number");
      }
      while (digit()) Advance();
    };
    if (Peek() == '-') Advance();
    if (!AtEnd() && Peek() == '0') {
      Advance();
      // "0" and "0.5" pass, "01" does not.
      if (digit()) Fail("a number may not start with 0");
    } else {
      digits();
    }
    if (!AtEnd() && Peek() == '.') {
      Advance();
      digits();
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      Advance();
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) Advance();
      digits();
    }
    // Kept as written: Whole works out the value later, and messages can quote exactly what the
    // user typed.
    v.text = s_.substr(begin, pos_ - begin);
    return v;
  }

  // Starts on the first digit and ends after the fourth. For "00d7" the code goes 0, 0, 13, 13 *
  // 16 + 7 = 215, which is 0xD7.
  unsigned Hex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) Fail("the text ends inside a \\u escape");
      const unsigned char c = Peek();
      unsigned nibble = 0;
      if (c >= '0' && c <= '9') {
        nibble = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        nibble = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        nibble = c - 'A' + 10;
      } else {
        Fail("four hexadecimal digits expected after \\u");
      }
      code = code * 16 + nibble;
      Advance();
    }
    return code;
  }

  // Called with pos_ on the opening quote, and leaves it after the closing one. The result is
  // well-formed UTF-8, because plain characters go through Utf8Length and escapes through
  // AppendUtf8 with lone surrogates refused. It may hold a NUL, given as an escape, so FileName
  // tests for that.
  std::string String() {
    Advance();  // the opening quote
    std::string out;
    for (;;) {
      if (AtEnd()) Fail("a string that does not end");
      const unsigned char c = Peek();
      if (c == '"') {
        Advance();
        return out;
      }
      if (c < 0x20) Fail("a control character inside a string");
      if (c == '\\') {
        Advance();
        if (AtEnd()) Fail("a string that does not end");
        const unsigned char e = Peek();
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            Advance();
            std::uint32_t code = Hex4();
            if (code >= 0xDC00 && code <= 0xDFFF) Fail("a \\u escape of half a surrogate pair");
            if (code >= 0xD800 && code <= 0xDBFF) {
              // The second half must follow at once as an escape of its own. Near the end of the
              // text compare sees fewer than two characters, which differ, so no separate test for
              // the end is needed.
              if (s_.compare(pos_, 2, "\\u") != 0) Fail("a \\u escape of half a surrogate pair");
              Advance();
              Advance();
              const std::uint32_t low = Hex4();
              if (low < 0xDC00 || low > 0xDFFF) Fail("a \\u escape of half a surrogate pair");
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, code);
            continue;  // Hex4 moved past the digits
          }
          default: Fail("an unknown escape in a string");
        }
        Advance();
        continue;
      }
      // The sequence is checked and copied whole, so the loop never stands in the middle of a
      // character and mistakes a part of it for something else.
      const std::size_t n = Utf8Length(s_, pos_);
      if (n == 0) Fail("text that is not UTF-8");
      out.append(s_, pos_, n);
      for (std::size_t i = 0; i < n; ++i) Advance();
    }
  }

  Json Object(int depth) {
    Json v = Start(Json::Type::Object);
    Advance();
    SkipSpace();
    NeedMore();
    if (Peek() == '}') {
      Advance();
      return v;
    }
    for (;;) {
      SkipSpace();
      NeedMore();
      if (Peek() != '"') Fail("a key in double quotes expected");
      // Saved before String moves past the key, so that a repeated key is reported where it
      // begins.
      const int keyLine = line_;
      const int keyColumn = column_;
      std::string key = String();
      if (v.find(key)) throw SyntaxError{keyLine, keyColumn, "the key \"" + key + "\" comes twice"};
      SkipSpace();
      NeedMore();
      if (Peek() != ':') Fail("':' expected after a key");
      Advance();
      SkipSpace();
      Json member = Value(depth + 1);
      v.members.emplace_back(std::move(key), std::move(member));
      SkipSpace();
      NeedMore();
      if (Peek() == ',') {
        // The loop now insists on another key, so a comma before the closing brace, as in {"a":
        // 1,}, is an error.
        Advance();
        continue;
      }
      if (Peek() == '}') {
        Advance();
        return v;
      }
      Fail("',' or '}' expected");
    }
  }

  // Elements are read at depth + 1, which is how nesting is counted against kMaxDepth.
  Json Array(int depth) {
    Json v = Start(Json::Type::Array);
    Advance();
    SkipSpace();
    NeedMore();
    if (Peek() == ']') {
      Advance();
      return v;
    }
    for (;;) {
      SkipSpace();
      v.items.push_back(Value(depth + 1));
      SkipSpace();
      NeedMore();
      if (Peek() == ',') {
        // Another value has to follow, so "[1,]" fails in Value, at the bracket.
        Advance();
        continue;
      }
      if (Peek() == ']') {
        Advance();
        return v;
      }
      Fail("',' or ']' expected");
    }
  }

  const std::string& s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// --- The project in the tree.

struct ProjectError {
  // The finished sentence, with the project's base name already in it; ParseProjectText passes it
  // on unchanged.
  std::string message;
};

// What Whole gives for a number too long to hold. It lies above kMaxOffset and above an int's
// range, so the range check that follows still refuses the number.
constexpr long long kHuge = std::numeric_limits<long long>::max();
// Far past any file's end, still clear of overflow when a table's size is added.
constexpr std::uint64_t kMaxOffset = std::uint64_t{1} << 62;

class ProjectChecker {
 public:
  // projectPath_ is a reference, so the string passed in must outlive the checker.
  explicit ProjectChecker(const std::string& projectPath)
      : projectPath_(projectPath), base_(BaseName(projectPath)) {}

  // Turns the tree into a ProjectFile and throws ProjectError at the first thing that doesn't fit.
  // Keys are looked up by name, so their order in the text doesn't matter and an unknown key is
  // passed over in silence. An optional key that is missing leaves the ProjectFile's initial
  // value, except for the sprite patterns, which are filled in.
  ProjectFile Check(const Json& root) {
    if (root.type != Json::Type::Object) NotProject(root, "a project is an object in braces");
    const Json* version = root.find("tilequill");
    if (!version) NotProject(root, "no \"tilequill\" format number");
    const long long format = Whole(*version, "\"tilequill\"");
    if (format < 1) NotProject(*version, "\"tilequill\" must be a format number from 1");
    // Tested before the rest is looked at, so that a project of a later format is called newer
    // rather than blamed for keys this reader doesn't understand.
    if (format > kProjectFormat) {
      throw ProjectError{base_ + " was written by a newer Tilequill (format " + version->text + ")"};
    }

    ProjectFile p;
    const Json& map = Member(root, "map", "the project");
    NeedObject(map, "\"map\"");
    p.width = MapSide(Member(map, "width", "\"map\""), "width");
    p.height = MapSide(Member(map, "height", "\"map\""), "height");
    // MapSide has held both sides to 1 to kMaxMapSide, so count is at least 1 and the range below
    // is not empty. A 2 x 2 map takes 0 to 3 as its current screen.
    const int count = p.width * p.height;
    if (const Json* current = map.find("current")) {
      const long long c = Whole(*current, "\"current\"");
      if (c < 0 || c >= count) {
        OutOfRange(*current, "the current screen, " + current->text + ", is out of range: 0 to " +
                                 std::to_string(count - 1));
      }
      p.current = static_cast<int>(c);
    }

    const Json& patterns = Member(root, "patterns", "the project");
    NeedObject(patterns, "\"patterns\"");
    p.patterns = Table(Member(patterns, "background", "\"patterns\""), TableKind::PatternTable,
                       "the background patterns");
    if (const Json* sprites = patterns.find("sprites")) {
      p.sprites = Table(*sprites, TableKind::SpritePatternTable, "the sprite patterns");
    } else {
      // Filled rather than left empty: with no file and no bytes, CheckTable would refuse the
      // table when the project is saved again.
      p.sprites.bytes.assign(kPatternTableBytes, 0);
    }
    p.palette = Table(Member(root, "palette", "the project"), TableKind::Palette, "the palette");
    if (const Json* master = root.find("masterPalette")) {
      NeedObject(*master, "\"masterPalette\"");
      p.masterPalette = FileName(Member(*master, "file", "\"masterPalette\""), "the master palette");
    }
    if (const Json* view = root.find("nesView")) {
      if (view->type != Json::Type::Boolean) NotProject(*view, "\"nesView\" must be true or false");
      p.nesView = view->boolean;
    }
    if (const Json* mask = root.find("ppumask")) {
      const long long m = Whole(*mask, "\"ppumask\"");
      if (m < 0 || m > 255) OutOfRange(*mask, "the PPUMASK value, " + mask->text + ", is out of range: 0 to 255");
      p.ppumask = static_cast<int>(m);
    }

    const Json& screens = Member(root, "screens", "the project");
    if (screens.type != Json::Type::Array) NotProject(screens, "\"screens\" must be an array");
    // One entry for each screen of the map, so a 2 x 2 map needs exactly four. The later steps
    // find a screen by its index here.
    if (screens.items.size() != static_cast<std::size_t>(count)) {
      OutOfRange(screens, "the map is " + std::to_string(p.width) + " \u00D7 " + std::to_string(p.height) +
                              " screens, but \"screens\" holds " + std::to_string(screens.items.size()));
    }
    for (std::size_t i = 0; i < screens.items.size(); ++i) {
      const Json& screen = screens.items[i];
      const std::string which = "screen " + std::to_string(i);
      NeedObject(screen, which);
      ProjectScreen s;
      s.names = Table(Member(screen, "names", which), TableKind::NameTable, "the name table of " + which);
      s.attributes = Table(Member(screen, "attributes", which), TableKind::AttributeTable,
                           "the attribute table of " + which);
      p.screens.push_back(std::move(s));
    }
    if (const Json* metatiles = root.find("metatiles")) p.metatiles = Metatiles(*metatiles);
    if (const Json* sprites = root.find("sprites")) p.metasprites = Sprites(*sprites);
    return p;
  }

  // "sprites": {"size", "selected", "stage", "metasprites": [{"name", "sprites": [...]}]}.
  SceneSprites Sprites(const Json& v) const {
    // Reads the keys by need, not by their order in the text: "selected" comes last because its
    // range depends on how many metasprites were read. Keys that are missing leave what
    // SceneSprites starts with.
    NeedObject(v, "\"sprites\"");
    SceneSprites out;
    if (const Json* size = v.find("size")) {
      if (size->type != Json::Type::String || (size->text != "8x8" && size->text != "8x16")) {
        NotProject(*size, "the sprite size must be \"8x8\" or \"8x16\"");
      }
      out.tall = size->text == "8x16";
    }
    if (const Json* stage = v.find("stage")) {
      if (stage->type != Json::Type::Array || stage->items.size() != 2) {
        NotProject(*stage, "\"stage\" must be two whole numbers, [x, y]");
      }
      out.stageX = Ranged(stage->items[0], "the stage's x", kMinStage, kMaxStage);
      out.stageY = Ranged(stage->items[1], "the stage's y", kMinStage, kMaxStage);
    }
    if (const Json* list = v.find("metasprites")) {
      if (list->type != Json::Type::Array) NotProject(*list, "\"metasprites\" must be an array");
      for (std::size_t i = 0; i < list->items.size(); ++i) {
        const Json& m = list->items[i];
        const std::string which = "metasprite " + std::to_string(i);
        NeedObject(m, which);
        Metasprite meta;
        const Json& name = Member(m, "name", which);
        if (name.type != Json::Type::String || name.text.empty()) NotProject(name, "the name of " + which + " must be a text");
        meta.name = name.text;
        // meta is not in out yet, so its own name can't count as taken.
        if (MetaspriteNameTaken(out, meta.name)) OutOfRange(name, "two metasprites are named \"" + meta.name + "\"");
        const Json& sprites = Member(m, "sprites", which);
        if (sprites.type != Json::Type::Array) NotProject(sprites, "the sprites of " + which + " must be an array");
        if (sprites.items.size() > static_cast<std::size_t>(kMaxSprites)) {
          OutOfRange(sprites, which + " has " + std::to_string(sprites.items.size()) + " sprites; the most is " +
                                  std::to_string(kMaxSprites));
        }
        for (std::size_t k = 0; k < sprites.items.size(); ++k) {
          const Json& e = sprites.items[k];
          const std::string of = "sprite " + std::to_string(k) + " of " + which;
          NeedObject(e, of);
          Sprite sp;
          sp.x = Ranged(Member(e, "x", of), "the x of " + of, kMinSpriteOffset, kMaxSpriteOffset);
          sp.y = Ranged(Member(e, "y", of), "the y of " + of, kMinSpriteOffset, kMaxSpriteOffset);
          sp.tile = static_cast<std::uint8_t>(Ranged(Member(e, "tile", of), "the tile of " + of, 0, 255));
          // Without the key, the sprite keeps the palette that a new Sprite has.
          if (const Json* set = e.find("palette")) sp.palette = Ranged(*set, "the palette of " + of, kFirstSpriteSet, kLastSpriteSet);
          sp.hflip = Flag(e, "hflip", of);
          sp.vflip = Flag(e, "vflip", of);
          sp.behind = Flag(e, "behind", of);
          meta.sprites.push_back(sp);
        }
        out.metasprites.push_back(std::move(meta));
      }
    }
    if (const Json* selected = v.find("selected")) {
      // Three metasprites allow 0 to 2. An empty list still allows 0, which is also the least that
      // AppendSprites writes.
      const long long most = std::max<long long>(0, static_cast<long long>(out.metasprites.size()) - 1);
      out.selected = Ranged(*selected, "the selected metasprite", 0, most);
    }
    return out;
  }

 private:
  std::string At(const Json& v) const {
    return "line " + std::to_string(v.line) + ", column " + std::to_string(v.column);
  }
  // For a value that is missing or of the wrong form, while OutOfRange is for one of the right
  // form that can't be accepted. They differ only in their wording: both throw ProjectError and
  // end as ErrorKind::NotProject.
  [[noreturn]] void NotProject(const Json& at, const std::string& what) const {
    throw ProjectError{base_ + ": not a project file (" + At(at) + ": " + what + ")"};
  }
  [[noreturn]] void OutOfRange(const Json& at, const std::string& what) const {
    throw ProjectError{base_ + ": " + what + " (" + At(at) + ")"};
  }

  void NeedObject(const Json& v, const std::string& name) const {
    if (v.type != Json::Type::Object) NotProject(v, name + " must be an object");
  }
  // A missing key has no place of its own, so the message gives the place of the object that
  // should hold it. The reference leads into the tree passed to Check.
  const Json& Member(const Json& object, const std::string& key, const std::string& name) const {
    const Json* v = object.find(key);
    if (!v) NotProject(object, name + " has no \"" + key + "\"");
    return *v;
  }

  // A whole number, saturated far past any range asked of it.
  long long Whole(const Json& v, const std::string& name) const {
    // Judged by how the number is written, not by its value: 1.0 and 1e3 are refused too.
    if (v.type != Json::Type::Number || v.text.find_first_of(".eE") != std::string::npos) {
      NotProject(v, name + " must be a whole number");
    }
    const bool negative = v.text[0] == '-';
    long long value = 0;
    for (std::size_t i = negative ? 1 : 0; i < v.text.size(); ++i) {
      const int d = v.text[i] - '0';
      // The test comes before the multiplication, so nothing overflows. With a 64-bit long long,
      // 922337203685477580 followed by 7 still gives kHuge exactly, while an 8 would pass it and
      // is held at kHuge. Once there, the value stays there whatever digits follow.
      value = value > (kHuge - d) / 10 ? kHuge : value * 10 + d;
    }
    // Negating can't overflow, as value is at most kHuge and -kHuge fits.
    return negative ? -value : value;
  }

  // Both limits are allowed values. They must lie within an int's range themselves, because the
  // result is cast to int after the check.
  int Ranged(const Json& v, const std::string& name, long long lo, long long hi) const {
    const long long n = Whole(v, name);
    if (n < lo || n > hi) {
      OutOfRange(v, name + ", " + v.text + ", is out of range: " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return static_cast<int>(n);
  }

  // A missing key means false, but a key of another type, such as 1 or "true", is an error and not
  // a guess.
  bool Flag(const Json& object, const char* key, const std::string& name) const {
    const Json* v = object.find(key);
    if (!v) return false;
    if (v->type != Json::Type::Boolean) NotProject(*v, std::string("\"") + key + "\" of " + name + " must be true or false");
    return v->boolean;
  }

  int MapSide(const Json& v, const char* side) const {
    const long long n = Whole(v, std::string("\"") + side + "\"");
    if (n < 1 || n > kMaxMapSide) {
      OutOfRange(v, std::string("the map's ") + side + ", " + v.text + ", is out of range: 1 to " +
                        std::to_string(kMaxMapSide));
    }
    return static_cast<int>(n);
  }

  std::string FileName(const Json& v, const std::string& name) const {
    if (v.type != Json::Type::String) NotProject(v, "the file of " + name + " must be a string");
    if (v.text.empty()) NotProject(v, "the file of " + name + " has no name");
    // A string can hold a NUL through an escape, and the system's file calls would take the name
    // to end there.
    if (v.text.find('\0') != std::string::npos) NotProject(v, "the file of " + name + " holds a NUL");
    return ResolveProjectFileName(projectPath_, v.text);
  }

  // Both "flags" and "set" may be missing, which leaves the parts of a new MetatileSet in place.
  MetatileSet Metatiles(const Json& v) const {
    NeedObject(v, "\"metatiles\"");
    MetatileSet m;
    if (const Json* flags = v.find("flags")) {
      if (flags->type != Json::Type::Array) NotProject(*flags, "the metatile flags must be an array");
      // The number of names has to match exactly, not just stay below a limit; this also keeps the
      // index into m.flags in range.
      if (flags->items.size() != kMetatileFlags) {
        OutOfRange(*flags, "the metatile flags are " + std::to_string(flags->items.size()) + " names, not " +
                               std::to_string(kMetatileFlags));
      }
      for (std::size_t i = 0; i < flags->items.size(); ++i) {
        const Json& name = flags->items[i];
        if (name.type != Json::Type::String) NotProject(name, "the name of metatile flag " + std::to_string(i) + " must be a string");
        m.flags[i] = name.text;
      }
    }
    if (const Json* set = v.find("set")) {
      if (set->type != Json::Type::Array) NotProject(*set, "the metatile set must be an array");
      if (set->items.size() > static_cast<std::size_t>(kMaxMetatiles)) {
        OutOfRange(*set, "the metatile set holds " + std::to_string(set->items.size()) + " metatiles; a set holds at most " +
                             std::to_string(kMaxMetatiles));
      }
      for (std::size_t i = 0; i < set->items.size(); ++i) {
        const Json& item = set->items[i];
        const std::string which = "metatile " + std::to_string(i);
        NeedObject(item, which);
        Metatile t;
        const Json& tiles = Member(item, "tiles", which);
        if (tiles.type != Json::Type::Array || tiles.items.size() != 4) {
          NotProject(tiles, "the tiles of " + which + " must be an array of four tile numbers");
        }
        for (std::size_t k = 0; k < 4; ++k) {
          t.tiles[k] = static_cast<std::uint8_t>(Ranged(tiles.items[k], "a tile of " + which, 0, 255));
        }
        if (const Json* palette = item.find("palette")) {
          t.palette = static_cast<std::uint8_t>(Ranged(*palette, "the palette set of " + which, 0, 3));
        }
        if (const Json* properties = item.find("properties")) {
          t.properties = static_cast<std::uint8_t>(Ranged(*properties, "the property byte of " + which, 0, 255));
        }
        m.set.push_back(t);
      }
    }
    return m;
  }

  // Exactly one of "file" and "bytes" must be given. In the result an empty file means that the
  // table lives in bytes, and the writer and LoadProjectScene both go by that. FileName refuses an
  // empty name, so a table in a file can't be taken for one kept in the project.
  ProjectTable Table(const Json& v, TableKind kind, const std::string& name) const {
    NeedObject(v, name);
    const Json* file = v.find("file");
    const Json* bytes = v.find("bytes");
    if (file && bytes) NotProject(v, name + " has both \"file\" and \"bytes\"");
    if (!file && !bytes) NotProject(v, name + " has neither \"file\" nor \"bytes\"");
    ProjectTable t;
    const std::size_t size = KindInfo(kind).bytes;
    if (bytes) {
      if (bytes->type != Json::Type::String) NotProject(*bytes, "the bytes of " + name + " must be a string");
      const std::string& hex = bytes->text;
      // Two digits make a byte. A table kept in the project has to be complete: a short one is
      // refused, not padded.
      if (hex.size() != 2 * size) {
        OutOfRange(*bytes, "the bytes of " + name + " are " + std::to_string(hex.size()) +
                               " hexadecimal digits, not " + std::to_string(2 * size));
      }
      t.bytes.resize(size);
      for (std::size_t i = 0; i < hex.size(); ++i) {
        const char c = hex[i];
        int nibble = 0;
        if (c >= '0' && c <= '9') {
          nibble = c - '0';
        } else if (c >= 'a' && c <= 'f') {
          nibble = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
          nibble = c - 'A' + 10;
        } else {
          NotProject(*bytes, "the bytes of " + name + " must be hexadecimal digits");
        }
        // The first digit of a pair is pushed up by the second: "3f" gives 3, then 3 << 4 | 15 =
        // 0x3F. resize has set the byte to 0 beforehand.
        t.bytes[i / 2] = static_cast<std::uint8_t>(t.bytes[i / 2] << 4 | nibble);
      }
      return t;
    }
    t.file = FileName(*file, name);
    const bool banks = kind == TableKind::PatternTable || kind == TableKind::SpritePatternTable;
    // Pattern tables are placed by bank and the others by byte. The key that doesn't fit the kind
    // is not looked at, so an "offset" given for patterns has no effect.
    if (const Json* place = v.find(banks ? "bank" : "offset")) {
      const long long n = Whole(*place, banks ? "\"bank\"" : "\"offset\"");
      // Banks stop at an int's largest value because LoadProjectScene hands the bank to
      // ReadChrBank as an int.
      const long long most = banks ? std::numeric_limits<int>::max() : static_cast<long long>(kMaxOffset);
      if (n < 0 || n > most) {
        OutOfRange(*place, std::string("the ") + (banks ? "bank" : "offset") + " of " + name + ", " + place->text +
                               ", is out of range: 0 to " + std::to_string(most));
      }
      // In memory the place is in bytes for both forms: with banks of 4 KB, bank 2 becomes 8192.
      // The product is taken in 64 bits, as the largest bank would overflow 32.
      t.offset = static_cast<std::uint64_t>(n) * (banks ? kChrBankBytes : 1);
    }
    return t;
  }

  const std::string& projectPath_;
  std::string base_;
};

// --- Writing.

void AppendString(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Appends pieces of indented JSON to a string that it doesn't own. It keeps no record of what is
// open: the caller pairs Open with Close, gives the depth, and says through last whether a comma
// must follow, since JSON allows none after the last member. Keys are written without escaping, so
// they have to be plain names.
class ProjectWriter {
 public:
  ProjectWriter(const std::string& projectPath, std::string& out) : projectPath_(projectPath), out_(out) {}

  // `"key": {` on a line of its own, at the depth given.
  void Open(int depth, const char* key) {
    Indent(depth);
    out_ += '"';
    out_ += key;
    out_ += "\": {\n";
  }
  void Close(int depth, bool last) {
    Indent(depth);
    out_ += last ? "}\n" : "},\n";
  }
  void Number(int depth, const char* key, std::uint64_t value, bool last) {
    Indent(depth);
    out_ += '"';
    out_ += key;
    out_ += "\": " + std::to_string(value) + (last ? "\n" : ",\n");
  }
  void File(int depth, const std::string& file, bool last) {
    Indent(depth);
    out_ += "\"file\": ";
    // The reverse of the reader's ResolveProjectFileName, so a project and the files beside it can
    // be moved together.
    AppendString(out_, ProjectFileName(projectPath_, file));
    out_ += last ? "\n" : ",\n";
  }
  // placeKey: "offset", "bank", or nullptr for an offset written only when it isn't 0.
  void Table(int depth, const char* key, const ProjectTable& t, const char* placeKey, bool last) {
    Open(depth, key);
    // The same test by which Table in ProjectChecker tells its two forms apart.
    if (t.file.empty()) {
      static const char kHex[] = "0123456789abcdef";
      Indent(depth + 1);
      out_ += "\"bytes\": \"";
      for (const std::uint8_t b : t.bytes) {
        out_ += kHex[b >> 4];
        out_ += kHex[b & 15];
      }
      out_ += "\"\n";
    } else if (placeKey && std::strcmp(placeKey, "bank") == 0) {
      File(depth + 1, t.file, false);
      // Written for bank 0 too. The offset should be a multiple of a bank, as only the quotient is
      // kept: 8192 gives bank 2 with banks of 4 KB.
      Number(depth + 1, "bank", t.offset / kChrBankBytes, true);
    } else if (placeKey || t.offset != 0) {
      // Names and attributes pass "offset" and so show it even at 0, while the palette passes
      // nullptr and gets here only with an offset other than 0.
      File(depth + 1, t.file, false);
      Number(depth + 1, "offset", t.offset, true);
    } else {
      File(depth + 1, t.file, true);
    }
    Close(depth, last);
  }
  void Indent(int depth) { out_.append(static_cast<std::size_t>(2 * depth), ' '); }

 private:
  const std::string& projectPath_;
  std::string& out_;
};

// "metatiles" after "screens": the flag names on one line, a metatile to a line.
void WriteMetatiles(std::string& out, const MetatileSet& m) {
  out += "  \"metatiles\": {\n    \"flags\": [";
  for (std::size_t i = 0; i < m.flags.size(); ++i) {
    if (i > 0) out += ", ";
    AppendString(out, m.flags[i]);
  }
  out += "],\n    \"set\": [";
  for (std::size_t i = 0; i < m.set.size(); ++i) {
    const Metatile& t = m.set[i];
    out += i == 0 ? "\n" : ",\n";
    // The mask keeps the palette within the 0 to 3 that the reader accepts.
    out += "      {\"tiles\": [" + std::to_string(t.tiles[0]) + ", " + std::to_string(t.tiles[1]) + ", " +
           std::to_string(t.tiles[2]) + ", " + std::to_string(t.tiles[3]) + "], \"palette\": " +
           std::to_string(t.palette & 3) + ", \"properties\": " + std::to_string(t.properties) + "}";
  }
  out += m.set.empty() ? "]\n" : "\n    ]\n";
  // The newline has to stay the last character: WriteProjectText puts a comma just before it when
  // sprites follow.
  out += "  }\n";
}

// The sprites, a sprite to a line.
void AppendSprites(std::string& out, const SceneSprites& s) {
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  out += "  \"sprites\": {\n";
  out += std::string("    \"size\": \"") + (s.tall ? "8x16" : "8x8") + "\",\n";
  // A selection below 0 is written as 0, since the reader refuses negative numbers.
  out += "    \"selected\": " + std::to_string(std::max(s.selected, 0)) + ",\n";
  out += "    \"stage\": [" + std::to_string(s.stageX) + ", " + std::to_string(s.stageY) + "],\n";
  out += "    \"metasprites\": [";
  for (std::size_t i = 0; i < s.metasprites.size(); ++i) {
    const Metasprite& m = s.metasprites[i];
    out += i == 0 ? "\n" : ",\n";
    out += "      {\n        \"name\": ";
    AppendString(out, m.name);
    out += ",\n        \"sprites\": [";
    for (std::size_t k = 0; k < m.sprites.size(); ++k) {
      const Sprite& sp = m.sprites[k];
      out += k == 0 ? "\n" : ",\n";
      out += "          {\"x\": " + std::to_string(sp.x) + ", \"y\": " + std::to_string(sp.y) +
             ", \"tile\": " + std::to_string(sp.tile) + ", \"palette\": " + std::to_string(sp.palette) +
             ", \"hflip\": " + flag(sp.hflip) + ", \"vflip\": " + flag(sp.vflip) +
             ", \"behind\": " + flag(sp.behind) + "}";
    }
    // An empty list closes on the line where it opened, as "[]".
    out += m.sprites.empty() ? "]\n" : "\n        ]\n";
    out += "      }";
  }
  out += s.metasprites.empty() ? "]\n" : "\n    ]\n";
  out += "  }\n";
}

// Refuses what could not be read back. A table without a file needs its full number of bytes, and
// a table in a file needs a name that a JSON string can hold. Whether that file exists is not
// asked here.
raw_file::Result CheckTable(const ProjectTable& t, TableKind kind, const std::string& name) {
  if (t.file.empty()) {
    if (t.bytes.size() != KindInfo(kind).bytes) return {ErrorKind::Other, name + " has no bytes to keep"};
    return {};
  }
  // File names on Linux may be any bytes, but the project's text has to be UTF-8.
  if (!IsUtf8(t.file)) return {ErrorKind::Other, "the name of " + BaseName(t.file) + " is not UTF-8"};
  return {};
}

// The bank is shown only where there is a choice: offset 8192 in a file of four 4 KB banks gives
// "tiles.chr : 2", and a file of one bank gives "tiles.chr".
std::string BankLabel(const std::string& file, std::uint64_t offset, std::uint64_t size) {
  const int banks = ChrBankCount(size);
  return banks > 1 ? BaseName(file) + " : " + std::to_string(offset / kChrBankBytes) : BaseName(file);
}

std::string Thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so the places still to come don't shift: "1234567" becomes "1234,567" at
  // 4 and "1,234,567" at 1. Numbers of up to three digits skip the loop.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

}  // namespace

// --- Names of files.

std::string AbsoluteFileName(const std::string& path) {
  // Works on the text of the name alone, apart from asking for the current folder, so the file
  // need not exist and links are not followed. One spelling for a path matters because
  // LoadProjectScene compares names as strings.
  fs::path p(path);
  if (p.is_relative()) {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    // If the current folder can't be found out, the name stays relative and is only tidied.
    if (!ec) p = here / p;
  }
  // "/a/./b/../c/" becomes "/a/c/" here and "/a/c" after the loop below, which leaves a lone "/"
  // as it is.
  std::string normal = p.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string ProjectFileName(const std::string& projectPath, const std::string& file) {
  const fs::path folder = fs::path(AbsoluteFileName(projectPath)).parent_path();
  const fs::path absolute(AbsoluteFileName(file));
  const fs::path relative = absolute.lexically_relative(folder);
  // With the project in /work, /work/gfx/b.chr is written as "gfx/b.chr", while /other/b.chr would
  // start with ".." and is written in full. The test for an empty path must come first, because it
  // has no first part to look at.
  if (relative.empty() || relative == "." || *relative.begin() == "..") return absolute.string();
  return relative.string();
}

// Relative names count from the project's folder and not from the current one, so a project opens
// the same way wherever the program was started. A name that climbs out with ".." is accepted and
// tidied.
std::string ResolveProjectFileName(const std::string& projectPath, const std::string& name) {
  if (fs::path(name).is_absolute()) return AbsoluteFileName(name);
  const fs::path folder = fs::path(AbsoluteFileName(projectPath)).parent_path();
  return AbsoluteFileName((folder / name).string());
}

// --- The text.

raw_file::Result WriteProjectText(const ProjectFile& p, const std::string& projectPath, std::string* text) {
  // Both sides are widened before they are multiplied. The reader makes the same demand, so a
  // project that fails here could not be opened again.
  if (p.screens.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)) {
    return {ErrorKind::Other, "the map's screens are not its size"};
  }
  for (const auto& [t, kind, name] :
       {std::make_tuple(&p.patterns, TableKind::PatternTable, "the background patterns"),
        std::make_tuple(&p.sprites, TableKind::SpritePatternTable, "the sprite patterns"),
        std::make_tuple(&p.palette, TableKind::Palette, "the palette")}) {
    // The tuples hold pointers, so the tables are checked without being copied.
    if (raw_file::Result r = CheckTable(*t, kind, name); !r) return r;
  }
  for (std::size_t i = 0; i < p.screens.size(); ++i) {
    const std::string which = " of screen " + std::to_string(i);
    if (raw_file::Result r = CheckTable(p.screens[i].names, TableKind::NameTable, "the name table" + which); !r) {
      return r;
    }
    if (raw_file::Result r =
            CheckTable(p.screens[i].attributes, TableKind::AttributeTable, "the attribute table" + which);
        !r) {
      return r;
    }
  }
  for (const std::string& flag : p.metatiles.flags) {
    if (!IsUtf8(flag)) return {ErrorKind::Other, "a metatile flag's name is not UTF-8"};
  }
  if (!p.masterPalette.empty() && !IsUtf8(p.masterPalette)) {
    return {ErrorKind::Other, "the name of " + BaseName(p.masterPalette) + " is not UTF-8"};
  }

  // Nothing below returns an error, so on failure *text is untouched and on success it holds a
  // complete project.
  std::string out;
  // w appends to this same string, so its calls and the direct additions to out must stay in the
  // order of the text.
  ProjectWriter w(projectPath, out);
  out += "{\n";
  w.Number(1, "tilequill", kProjectFormat, false);
  w.Open(1, "map");
  w.Number(2, "width", static_cast<std::uint64_t>(p.width), false);
  w.Number(2, "height", static_cast<std::uint64_t>(p.height), false);
  // Number takes an unsigned value, so a negative current would turn into a huge one without the
  // max.
  w.Number(2, "current", static_cast<std::uint64_t>(std::max(p.current, 0)), true);
  w.Close(1, false);
  w.Open(1, "patterns");
  w.Table(2, "background", p.patterns, "bank", false);
  w.Table(2, "sprites", p.sprites, "bank", true);
  w.Close(1, false);
  w.Table(1, "palette", p.palette, nullptr, false);
  if (!p.masterPalette.empty()) {
    w.Open(1, "masterPalette");
    w.File(2, p.masterPalette, true);
    w.Close(1, false);
  }
  if (p.nesView) out += "  \"nesView\": true,\n";
  // Left out at 0x1E, in which case Check keeps the value a new ProjectFile starts with. That
  // value and this one have to agree, or a project would change when it is saved and opened. The
  // mask keeps the number within the 0 to 255 that Check allows.
  if (p.ppumask != 0x1E) w.Number(1, "ppumask", static_cast<std::uint64_t>(p.ppumask & 0xFF), false);
  out += "  \"screens\": [\n";
  for (std::size_t i = 0; i < p.screens.size(); ++i) {
    w.Indent(2);
    out += "{\n";
    w.Table(3, "names", p.screens[i].names, "offset", false);
    w.Table(3, "attributes", p.screens[i].attributes, "offset", true);
    w.Close(2, i + 1 == p.screens.size());
  }
  // The keys after "screens" are left out while they hold what a new scene
  // holds, so an older project's text stays as it was.
  const bool metatiles = !p.metatiles.isDefault();
  const bool sprites = !(p.metasprites == SceneSprites{});
  // The comma depends on whether a key follows, so both conditions have to be known before the
  // array is closed.
  out += metatiles || sprites ? "  ],\n" : "  ]\n";
  if (metatiles) {
    WriteMetatiles(out, p.metatiles);
    // The text so far ends in "  }" and a newline, and the comma goes between the two.
    if (sprites) out.insert(out.size() - 1, ",");
  }
  if (sprites) AppendSprites(out, p.metasprites);
  out += "}\n";
  *text = std::move(out);
  return {};
}

raw_file::Result ParseProjectText(const std::string& text, const std::string& projectPath, ProjectFile* out) {
  const std::string base = BaseName(projectPath);
  try {
    // Both steps throw at the first fault, so *out is assigned only when the whole text has
    // passed.
    const Json root = JsonReader(text).Document();
    *out = ProjectChecker(projectPath).Check(root);
    return {};
  } catch (const SyntaxError& e) {
    return {ErrorKind::NotProject, base + ": not a project file (line " + std::to_string(e.line) + ", column " +
                                       std::to_string(e.column) + ": " + e.what + ")"};
  } catch (const ProjectError& e) {
    return {ErrorKind::NotProject, e.message};
  }
}

raw_file::Result ReadProjectFile(const std::string& path, ProjectFile* out) {
  // Far more than a 16 x 16 map with every table kept in the project.
  constexpr std::uint64_t kMaxProjectBytes = 64ull << 20;
  std::uint64_t size = 0;
  if (raw_file::Result r = raw_file::FileSize(path, &size); !r) return r;
  // Tested before the string is made, so that a huge file given by mistake isn't given memory and
  // read.
  if (size > kMaxProjectBytes) return {ErrorKind::NotProject, BaseName(path) + ": too big for a project file"};
  std::string text(static_cast<std::size_t>(size), '\0');
  std::uint64_t read = 0;
  if (raw_file::Result r = raw_file::ReadAt(path, 0, reinterpret_cast<std::uint8_t*>(text.data()), text.size(), &read);
      !r) {
    return r;
  }
  // A file that shrank while it was read ends where it ends now.
  if (read < text.size()) text.resize(static_cast<std::size_t>(read));
  return ParseProjectText(text, path, out);
}

// --- Between projects and scenes.

ProjectFile ProjectOfScene(const Scene& scene, int current, const std::string& masterPalette) {
  // Tables bound to a file go into the project as a name and an offset, without the scene's bytes
  // for them; tables without a file are kept whole. The result has as many screens as
  // scene.screenCount(), which WriteProjectText later compares with width times height.
  ProjectFile p;
  p.width = scene.width;
  p.height = scene.height;
  p.current = current;
  // An empty name must stay empty, because AbsoluteFileName would turn it into the current folder.
  p.masterPalette = masterPalette.empty() ? std::string() : AbsoluteFileName(masterPalette);
  p.nesView = scene.nes.on;
  // Greyscale is the window's switch, not the project's.
  p.ppumask = scene.nes.ppumask & ~ppu_mask::kGreyscale;
  const auto table = [&scene](TableKind kind, int screen) {
    ProjectTable t;
    const FileBinding& b = scene.binding(kind, screen);
    if (b.path.empty()) {
      t.bytes = TableBytes(scene, kind, screen);
    } else {
      t.file = AbsoluteFileName(b.path);
      t.offset = b.offset;
    }
    return t;
  };
  // These three tables belong to the map as a whole, so the screen number passed is just 0.
  p.patterns = table(TableKind::PatternTable, 0);
  p.sprites = table(TableKind::SpritePatternTable, 0);
  p.palette = table(TableKind::Palette, 0);
  for (int s = 0; s < scene.screenCount(); ++s) {
    p.screens.push_back({table(TableKind::NameTable, s), table(TableKind::AttributeTable, s)});
  }
  p.metatiles = scene.metatiles;
  p.metasprites = scene.sprites;
  return p;
}

raw_file::Result LoadProjectScene(const ProjectFile& p, const std::string& projectPath, ProjectScene* out) {
  const std::string base = BaseName(projectPath);
  // Asked again because a ProjectFile need not have come through ProjectChecker. The sides are
  // tested first, which keeps their product small.
  if (p.width < 1 || p.width > kMaxMapSide || p.height < 1 || p.height > kMaxMapSide ||
      p.screens.size() != static_cast<std::size_t>(p.width * p.height)) {
    return {ErrorKind::NotProject, base + ": the map's screens are not its size"};
  }
  // Filled apart from *out, which is assigned at the very end, so a failed load leaves the
  // caller's scene as it was.
  ProjectScene result;
  Scene& scene = result.scene;
  scene.width = p.width;
  scene.height = p.height;
  scene.screens.assign(p.screens.size(), SceneScreen{});

  // What each file is, found once however many tables it holds.
  struct Seen {
    raw_file::Result result;
    std::uint64_t size = 0;
  };
  // Keyed by the full name. A map whose screens share one file asks for its size once, and a
  // failure is remembered as well.
  std::map<std::string, Seen> files;
  const auto seen = [&files](const std::string& file) -> const Seen& {
    auto it = files.find(file);
    if (it == files.end()) {
      Seen s;
      s.result = raw_file::FileSize(file, &s.size);
      it = files.emplace(file, std::move(s)).first;
    }
    return it->second;
  };
  const auto unreadable = [&](const std::string& file, const std::string& reason) {
    // insert says whether the name is new, so a missing file that holds many tables is reported
    // once.
    if (!result.unreadFiles.insert(file).second) return;
    result.unreadable.push_back(ProjectFileName(projectPath, file) + ": " + Words(file, reason));
  };

  // Loads one table and tells two kinds of trouble apart. A place past the file's end is a fault
  // of the project and stops the load. A file that can't be read is only noted in
  // result.unreadable, and the empty result lets the remaining tables load.
  const auto load = [&](const ProjectTable& t, TableKind kind, int screen,
                        const std::string& name) -> raw_file::Result {
    const std::size_t size = KindInfo(kind).bytes;
    if (t.file.empty()) {
      SetTableBytes(scene, kind, screen, t.bytes.data(), t.bytes.size());
      return {};
    }
    // Bound before the file is touched, so a table whose file can't be read still knows its file
    // and place.
    FileBinding& b = scene.binding(kind, screen);
    b.path = t.file;
    b.offset = t.offset;
    b.label = BaseName(t.file);
    const Seen& file = seen(t.file);
    if (!file.result) {
      unreadable(t.file, file.result.reason);
      return {};
    }
    if (kind == TableKind::PatternTable || kind == TableKind::SpritePatternTable) {
      const std::uint64_t bank = t.offset / kChrBankBytes;
      const int banks = ChrBankCount(file.size);
      // A file of two banks has banks 0 and 1, so bank 2 is refused. Past this test bank is below
      // an int, which makes the cast for ReadChrBank exact.
      if (bank >= static_cast<std::uint64_t>(banks)) {
        return {ErrorKind::NotProject,
                base + ": " + name + " are bank " + std::to_string(bank) + " of " + BaseName(t.file) +
                    ", past the file's end (it has " +
                    (banks == 1 ? std::string("only bank 0") : "banks 0\u2013" + std::to_string(banks - 1)) + ")"};
      }
      b.label = BankLabel(t.file, t.offset, file.size);
      // Read into a local first, so that a failed read leaves the scene's patterns alone.
      clsPatTable patterns;
      if (raw_file::Result r = ReadChrBank(t.file, static_cast<int>(bank), patterns); !r) {
        unreadable(t.file, r.reason);
        return {};
      }
      (kind == TableKind::PatternTable ? scene.patterns : scene.spritePatterns) = patterns;
      return {};
    }
    // An offset equal to the file's size still passes here; only one beyond it is an error of the
    // project.
    if (t.offset > file.size) {
      return {ErrorKind::NotProject, base + ": " + name + " is at byte " + Thousands(t.offset) + " of " +
                                         BaseName(t.file) + ", which leaves no room for it (the file has " +
                                         Thousands(file.size) + " bytes)"};
    }
    // Starts as zeros, so whatever a successful read doesn't fill is 0 in the table.
    std::vector<std::uint8_t> bytes(size, 0);
    if (raw_file::Result r = raw_file::ReadAt(t.file, t.offset, bytes.data(), bytes.size()); !r) {
      unreadable(t.file, r.reason);
      return {};
    }
    SetTableBytes(scene, kind, screen, bytes.data(), bytes.size());
    return {};
  };

  if (raw_file::Result r = load(p.patterns, TableKind::PatternTable, 0, "the background patterns"); !r) return r;
  if (raw_file::Result r = load(p.sprites, TableKind::SpritePatternTable, 0, "the sprite patterns"); !r) return r;
  if (raw_file::Result r = load(p.palette, TableKind::Palette, 0, "the palette"); !r) return r;
  for (std::size_t i = 0; i < p.screens.size(); ++i) {
    const int s = static_cast<int>(i);
    const std::string which = " of screen " + std::to_string(i);
    if (raw_file::Result r = load(p.screens[i].names, TableKind::NameTable, s, "the name table" + which); !r) {
      return r;
    }
    if (raw_file::Result r =
            load(p.screens[i].attributes, TableKind::AttributeTable, s, "the attribute table" + which);
        !r) {
      return r;
    }
    // Names at the start and attributes right after them, in one file: a screen file.
    SceneScreen& screen = scene.screens[i];
    // The test for an empty path is needed because two tables kept in the project both have one
    // and would look like the same file. For a screen file the names are at 0 and the attributes
    // at 960.
    if (!screen.namesFile.path.empty() && screen.namesFile.path == screen.attributesFile.path &&
        screen.namesFile.offset == 0 && screen.attributesFile.offset == kNameTableBytes) {
      screen.namesFile.screenFile = screen.attributesFile.screenFile = true;
    }
  }
  if (!p.masterPalette.empty()) {
    MasterColours colours{};
    // A master palette that can't be read doesn't stop the load: result.master keeps its initial
    // value and the file joins the unreadable ones.
    if (raw_file::Result r = ReadMasterPalette(p.masterPalette, colours); r) {
      result.master = colours;
    } else {
      unreadable(p.masterPalette, r.reason);
    }
  }
  scene.master = result.master;
  scene.metatiles = p.metatiles;
  scene.sprites = p.metasprites;
  scene.nes.on = p.nesView;
  // The cast keeps the low eight bits, which loses nothing for a value Check let through.
  scene.nes.ppumask = static_cast<std::uint8_t>(p.ppumask);
  if (!p.masterPalette.empty()) scene.nes.emphasis = ReadEmphasisSets(p.masterPalette);
  *out = std::move(result);
  return {};
}
