#pragma once
// The scene history test's model of a scene, what a project file keeps of
// it, and a view that redraws only what each change of the document names
// (scene_history_model_test.cpp).
#include <QObject>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "document/screen_document.h"

namespace scene_model {

using Bytes = std::vector<std::uint8_t>;

// The four background kinds in TableKind's order, and their sizes in files.
constexpr int kKinds = 4;
constexpr int kNames = 0, kChr = 1, kAttrs = 2, kPal = 3;
constexpr std::size_t kSize[kKinds] = {kNameTableBytes, kPatternTableBytes, kAttributeTableBytes, kPaletteBytes};
const char* const kPools[kKinds][2] = {
    {"n0.nat", "n1.nat"}, {"p0.chr", "p1.chr"}, {"a0.att", "a1.att"}, {"c0.pal", "c1.pal"}};
const char* const kScreenFiles[2] = {"s0.nam", "s1.nam"};
const char* const kProjects[2] = {"one.tilequill", "two.tilequill"};

inline bool PerScreen(int k) { return k == kNames || k == kAttrs; }

struct Bind {
  std::string path;  // file name inside the folder; empty: none
  std::uint64_t offset = 0;
  bool screenFile = false;
  std::string label;  // when not the file's name
  const std::string& shown() const { return label.empty() ? path : label; }
  bool operator==(const Bind& o) const {
    return path == o.path && offset == o.offset && screenFile == o.screenFile && shown() == o.shown();
  }
  bool operator!=(const Bind& o) const { return !(*this == o); }
};

struct MScreen {
  Bytes names = Bytes(kNameTableBytes, 0);
  Bytes attrs = Bytes(kAttributeTableBytes, 0);
  Bind namesFile, attrsFile;
  int id = 0;  // which table this is, across the states
  bool operator==(const MScreen& o) const {
    return names == o.names && attrs == o.attrs && namesFile == o.namesFile && attrsFile == o.attrsFile && id == o.id;
  }
};

struct MState {
  int w = 1, h = 1;
  std::vector<MScreen> screens = std::vector<MScreen>(1);
  Bytes chr = Bytes(kPatternTableBytes, 0);
  Bytes pal = Bytes(kPaletteBytes, 0);
  Bind chrFile, palFile;
  MetatileSet metatiles;
  SceneSprites sprites;
  bool operator==(const MState& o) const {
    return w == o.w && h == o.h && screens == o.screens && chr == o.chr && pal == o.pal && chrFile == o.chrFile &&
           palFile == o.palFile && metatiles == o.metatiles && sprites == o.sprites;
  }

  Bytes& bytes(int k, int s) {
    switch (k) {
      case kNames: return screens[static_cast<std::size_t>(s)].names;
      case kAttrs: return screens[static_cast<std::size_t>(s)].attrs;
      case kChr: return chr;
      default: return pal;
    }
  }
  Bind& file(int k, int s) {
    switch (k) {
      case kNames: return screens[static_cast<std::size_t>(s)].namesFile;
      case kAttrs: return screens[static_cast<std::size_t>(s)].attrsFile;
      case kChr: return chrFile;
      default: return palFile;
    }
  }
  int count() const { return static_cast<int>(screens.size()); }
};

using Place = std::tuple<int, int, int>;  // kind, column, row

// What a project file holds, as the model saved it.
struct MProject {
  int w = 1, h = 1, current = 0;
  bool nesOn = false;
  std::uint8_t mask = 0;
  std::map<Place, Bind> files;   // every table's file, by place
  std::map<Place, Bytes> bytes;  // the tables without one
  MetatileSet metatiles;
  SceneSprites sprites;
};

inline Place PlaceOf(int k, int s, int w) { return PerScreen(k) ? Place{k, s % w, s / w} : Place{k, 0, 0}; }

inline Bytes ReadAll(const std::string& path) {
  Bytes bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

// A folder in memory when there is one: every save syncs its file.
class Folder {
 public:
  Folder() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
    std::random_device rd;
    path_ = base / ("tilequill-scene-history-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

template <typename Array>
Bytes Copy(const Array& a) {
  return Bytes(a.begin(), a.end());
}

// What a view shows when it redraws only what each change of the document
// names: the repaint rule says that is always what a full redraw shows.
class ChangeFollower {
 public:
  explicit ChangeFollower(ScreenDocument& doc) : doc_(doc) {
    TakeAll();
    TakeShown();
    QObject::connect(&doc, &ScreenDocument::Changed, [this](const DocumentChange& c) { Follow(c); });
  }
  // Where the view differs from the document; empty when it doesn't.
  std::string Stale() const {
    const Scene& scene = doc_.scene();
    if (names_.size() != scene.screens.size()) return "the map's size";
    for (std::size_t s = 0; s < names_.size(); ++s) {
      if (names_[s] != Copy(scene.screens[s].names.bytes())) return "the cells of screen " + std::to_string(s);
      if (attrs_[s] != Copy(scene.screens[s].attributes.bytes())) return "the colours of screen " + std::to_string(s);
    }
    if (pixels_ != Copy(scene.patterns.pixels())) return "the tiles";
    const SceneScreen& current = scene.screens[static_cast<std::size_t>(doc_.currentScreen())];
    if (shown_ != doc_.currentScreen() || shownNames_ != Copy(current.names.bytes()) ||
        shownAttrs_ != Copy(current.attributes.bytes())) {
      return "the screen view (screen " + std::to_string(shown_) + ")";
    }
    if (pal_ != Copy(scene.palette.bytes())) return "the palette";
    return {};
  }

 private:
  void TakeAll() {
    const Scene& scene = doc_.scene();
    names_.clear();
    attrs_.clear();
    for (const SceneScreen& s : scene.screens) {
      names_.push_back(Copy(s.names.bytes()));
      attrs_.push_back(Copy(s.attributes.bytes()));
    }
    pixels_ = Copy(scene.patterns.pixels());
    pal_ = Copy(scene.palette.bytes());
  }
  // The screen view shows the current screen: drawn whole when another
  // screen becomes the current one, else as the map's views are.
  void TakeShown() {
    const SceneScreen& s = doc_.scene().screens[static_cast<std::size_t>(doc_.currentScreen())];
    shown_ = doc_.currentScreen();
    shownNames_ = Copy(s.names.bytes());
    shownAttrs_ = Copy(s.attributes.bytes());
  }
  void Follow(const DocumentChange& c) {
    const Scene& scene = doc_.scene();
    if (c.currentScreen || c.look) {
      TakeShown();
    } else if (c.screen == shown_ && scene.hasScreen(shown_) && !c.cells.empty()) {
      const SceneScreen& s = scene.screens[static_cast<std::size_t>(shown_)];
      for (int row = c.cells.y; row < c.cells.y + c.cells.h; ++row) {
        for (int column = c.cells.x; column < c.cells.x + c.cells.w; ++column) {
          const std::size_t cell = static_cast<std::size_t>(row * kScreenColumns + column);
          const std::size_t block = static_cast<std::size_t>((row / 4) * 8 + column / 4);
          if (c.touches(TableKind::NameTable)) shownNames_[cell] = s.names.bytes()[cell];
          if (c.touches(TableKind::AttributeTable)) shownAttrs_[block] = s.attributes.bytes()[block];
        }
      }
    }
    if (c.mapSize || names_.size() != scene.screens.size()) {
      TakeAll();
      return;
    }
    if (c.screen >= 0 && scene.hasScreen(c.screen) && !c.cells.empty()) {
      const SceneScreen& s = scene.screens[static_cast<std::size_t>(c.screen)];
      const auto screen = static_cast<std::size_t>(c.screen);
      for (int row = c.cells.y; row < c.cells.y + c.cells.h; ++row) {
        for (int column = c.cells.x; column < c.cells.x + c.cells.w; ++column) {
          const std::size_t cell = static_cast<std::size_t>(row * kScreenColumns + column);
          const std::size_t block = static_cast<std::size_t>((row / 4) * 8 + column / 4);
          if (c.touches(TableKind::NameTable)) names_[screen][cell] = s.names.bytes()[cell];
          if (c.touches(TableKind::AttributeTable)) attrs_[screen][block] = s.attributes.bytes()[block];
        }
      }
    }
    if (c.touches(TableKind::PatternTable) && c.hasTiles()) {
      const auto& pixels = scene.patterns.pixels();
      for (int tile = c.firstTile; tile <= c.lastTile; ++tile) {
        for (int i = 0; i < 64; ++i) {
          // The decoded pixels run tile row fastest, then tile column, pixel row, pixel column.
          const auto at = static_cast<std::size_t>(tile / 16 + 16 * (tile % 16) + 256 * (i / 8) + 2048 * (i % 8));
          pixels_[at] = pixels[at];
        }
      }
    }
    if (c.touches(TableKind::Palette)) pal_ = Copy(scene.palette.bytes());
  }

  ScreenDocument& doc_;
  std::vector<Bytes> names_, attrs_;
  Bytes pixels_, pal_;
  int shown_ = 0;
  Bytes shownNames_, shownAttrs_;
};

}  // namespace scene_model
