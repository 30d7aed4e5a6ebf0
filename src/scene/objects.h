#pragma once
// The things a level places beside its picture: enemies, items, triggers.
// The scene holds object types (a name, a size, the metasprite they are drawn
// with, and fields of their own) and the objects of the map, each at a pixel
// of the whole map so that a scrolling level can place one across a screen's
// border. The bytes a game reads them as are worked out here too, so every
// export and the editor agree. Plain data with value semantics, no toolkit.

#include <cstdint>
#include <string>
#include <vector>

enum class FieldKind { Int, Bool, Text, List };

struct ObjectField {
  std::string name;  // unique within its type
  FieldKind kind = FieldKind::Int;
  int min = 0;  // an int's range; a range that fits no byte takes two
  int max = 255;
  std::vector<std::string> choices;  // a list's, in the order their numbers go
  std::string initial;  // the default, as a value is written ("3", "true", "left"); "" for the kind's own

  bool operator==(const ObjectField& o) const {
    return name == o.name && kind == o.kind && min == o.min && max == o.max && choices == o.choices &&
           initial == o.initial;
  }
  bool operator!=(const ObjectField& o) const { return !(*this == o); }
};

constexpr int kDefaultObjectSide = 16;
// A type's number is a byte, and 0xFF ends a list of objects.
constexpr int kMaxObjectTypes = 255;
constexpr int kMaxListChoices = 256;

struct ObjectType {
  std::string name;  // unique in the scene, UTF-8
  int width = kDefaultObjectSide;  // pixels, 1..256
  int height = kDefaultObjectSide;
  std::string metasprite;  // the metasprite it is drawn with, by name; "" draws a labelled box
  std::vector<ObjectField> fields;

  bool operator==(const ObjectType& o) const {
    return name == o.name && width == o.width && height == o.height && metasprite == o.metasprite && fields == o.fields;
  }
  bool operator!=(const ObjectType& o) const { return !(*this == o); }
};

struct LevelObject {
  int type = 0;  // its type's place in the list
  int x = 0;     // the top-left pixel, in the whole map
  int y = 0;
  std::vector<std::string> values;  // one for each field of its type, as FieldValue takes them

  bool operator==(const LevelObject& o) const { return type == o.type && x == o.x && y == o.y && values == o.values; }
  bool operator!=(const LevelObject& o) const { return !(*this == o); }
};

struct SceneObjects {
  std::vector<ObjectType> types;
  std::vector<LevelObject> objects;  // in the order they were placed

  bool empty() const { return types.empty() && objects.empty(); }
  bool operator==(const SceneObjects& o) const { return types == o.types && objects == o.objects; }
  bool operator!=(const SceneObjects& o) const { return !(*this == o); }
};

const char* FieldKindWord(FieldKind kind);  // "int", "bool", "text", "list"
bool FieldKindOfWord(const std::string& word, FieldKind* kind);

// The field's default as a value: its own, or 0 (its min when 0 is out of
// range), false, "" or the first choice.
std::string FieldDefault(const ObjectField& field);
// Why the value doesn't suit the field ("must be from 0 to 15, not 20"), or "".
std::string FieldValueProblem(const ObjectField& field, const std::string& value);
// Why the type can't be kept as it is (a field named twice, a list without
// choices, a default out of its field's range...), or "".
std::string TypeProblem(const ObjectType& type);

// An object with a value for every field of its type: missing or unsuitable
// values are the field's default.
LevelObject WithValues(const ObjectType& type, LevelObject object);

// The bytes a field takes in an object's record: an int 1 when its range
// fits a byte (0..255 or -128..127), else 2; a list 1; a text 2 (a pointer).
// Every bool of a type shares one byte, at its first bool's place.
int IntFieldBytes(const ObjectField& field);

// Whether the object's top-left pixel lies on the map. A map made smaller
// keeps the objects past its new edge, for an undo to bring their screens
// back; until then they belong to no screen, and nothing draws or writes them.
bool ObjectOnMap(const LevelObject& object, int mapWidth, int mapHeight);

// The objects that lie on a screen of the map (by their top-left pixel), or
// every object of the map when screen is -1, sorted by x, then y, then the
// order they were placed: the order a scrolling engine meets them in.
std::vector<const LevelObject*> ObjectsInOrder(const SceneObjects& objects, int mapWidth, int mapHeight, int screen);

// One object's record, less its text pointers: the type number, x and y
// (bytes within a screen, 16-bit little-endian words across the map), then
// its fields. Each text field's two bytes are left zero and their places
// listed in `textAt`, with the text in `texts`, for the writer to fill.
struct ObjectRecord {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> textAt;
  std::vector<std::string> texts;
};
ObjectRecord ObjectRecordOf(const SceneObjects& objects, const LevelObject& object, bool wholeMap);

// The byte that ends a list of objects.
constexpr std::uint8_t kObjectsEnd = 0xFF;
