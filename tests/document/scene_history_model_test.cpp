// The whole scene's history against a model of its own: seeded random runs
// over maps of 1 x 1 to 3 x 2 screens (columns and rows added and removed,
// maps imported), edits on any screen and across screens, tile clean-ups,
// metatile edits and strokes, sprite edits, the NES view and PPUMASK, loads,
// saves, Save As, Save All, reloads, rewrites by another program, project
// saves and opens, undo and redo, some runs at a small byte limit. After
// every operation the document must agree with the model on every table's
// bytes, file and label, which tables are unsaved, whether closing would
// ask, what is on disk, where the history stands, and what a view that
// redraws only what each change names would show.
//
// The model keeps the whole scene after each step, not what changed. Its
// rules:
// - a table is unsaved exactly when its bytes differ from what its file held
//   when the program last read or wrote it; without a file, from what the
//   open project keeps for its place, else from zeros;
// - a table of a screen is the same table while its screen is: a resize
//   keeps screens by place, a new screen is a new table. A Save As moves the
//   table to its new file in every state of the history that has the table.
#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/scene_model.h"
#include "document/screen_document.h"

namespace {

using namespace scene_model;

class SceneRun {
 public:
  explicit SceneRun(unsigned seed, std::size_t byteLimit = History::kDefaultByteLimit)
      : gen_(seed), follower_(doc_) {
    states_.push_back({});
    for (int k = 0; k < kKinds; ++k) {
      for (const char* name : kPools[k]) PutFile(name, kSize[k]);
    }
    for (const char* name : kScreenFiles) PutFile(name, kNameTableBytes + kAttributeTableBytes);
    doc_.history().setByteLimit(byteLimit);
  }

  ::testing::AssertionResult Go(int steps) {
    for (int i = 0; i < steps; ++i) {
      Step();
      if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "\nafter:\n" << log_.str();
      if (auto r = Check(); !r) return r << "\nafter:\n" << log_.str();
    }
    return ::testing::AssertionSuccess();
  }

  // The named cases call the operations one by one.
  void Resize(int w, int h) { DoResize(w, h); }
  void Current(int s) { DoCurrent(s); }
  void Place(int s, int cell, int tile) { DoPlace(s, cell, tile); }
  void Load(int k, int file) { DoLoad(k, kPools[k][file]); }
  void SaveAs(int k, int file) { DoSaveAs(k, kPools[k][file]); }
  void Save(int k) { DoSave(k, current_); }
  void Undo() { DoUndo(); }
  void Redo() { DoRedo(); }
  void Fill(int x, int y, int w, int h, int tile) { DoFillRect({x, y, w, h}, tile); }
  void LoadScreen(int file) { DoLoadScreen(kScreenFiles[file]); }
  void Import(int w, int h) { DoImport(w, h); }
  void Rewrite(int file) { DoOutside(kScreenFiles[file]); }
  void ReloadScreenFile(int file) { DoReloadFile(kScreenFiles[file]); }

  ::testing::AssertionResult Check() {
    const Scene& scene = doc_.scene();
    MState& m = now();
    if (scene.width != m.w || scene.height != m.h) {
      return ::testing::AssertionFailure() << "map " << scene.width << " x " << scene.height << ", model " << m.w
                                           << " x " << m.h;
    }
    if (doc_.currentScreen() != current_) return ::testing::AssertionFailure() << "current screen";
    for (int s = 0; s < m.count(); ++s) {
      for (int k = 0; k < kKinds; ++k) {
        if (!PerScreen(k) && s > 0) continue;
        const auto kind = static_cast<TableKind>(k);
        const std::string where = std::string(TableCaption(kind)) + " of screen " + std::to_string(s);
        if (BytesOf(k, s) != m.bytes(k, s)) return ::testing::AssertionFailure() << where << ": bytes";
        const FileBinding& b = doc_.bindingOn(s, kind);
        const Bind& e = m.file(k, s);
        const std::string path = e.path.empty() ? "" : folder_.file(e.path);
        if (b.path != path || (!path.empty() && (b.offset != e.offset || b.screenFile != e.screenFile ||
                                                 b.label != e.shown()))) {
          return ::testing::AssertionFailure() << where << ": bound to '" << b.path << "' at " << b.offset
                                               << ", label '" << b.label << "'; the model has '" << e.path
                                               << "' at " << e.offset;
        }
        if (doc_.isModifiedOn(s, kind) != Unsaved(k, s)) {
          return ::testing::AssertionFailure() << where << ": unsaved " << doc_.isModifiedOn(s, kind) << ", model "
                                               << Unsaved(k, s);
        }
        if (s == current_) {
          const QString label = e.path.empty() ? QString::fromUtf8(TableCaption(kind)) : QString::fromStdString(e.shown());
          if (doc_.label(kind) != label) return ::testing::AssertionFailure() << where << ": label";
        }
      }
    }
    if (doc_.metatiles() != m.metatiles) return ::testing::AssertionFailure() << "metatiles";
    if (SpritesDiffer(doc_.sprites(), m.sprites)) return ::testing::AssertionFailure() << "sprites";
    if (doc_.nesView().on != nesOn_ || doc_.nesView().ppumask != mask_) return ::testing::AssertionFailure() << "NES view";
    if (doc_.isProjectModified() != ProjectUnsaved()) {
      return ::testing::AssertionFailure() << "project unsaved " << doc_.isProjectModified() << ", model "
                                           << ProjectUnsaved();
    }
    if (doc_.isModified() != AnyUnsaved()) return ::testing::AssertionFailure() << "closing would ask " << !AnyUnsaved();
    if (!diskChecked_) {
      for (const auto& [name, bytes] : disk_) {
        if (ReadAll(folder_.file(name)) != bytes) return ::testing::AssertionFailure() << name << " on disk";
      }
      diskChecked_ = true;
    }
    if (doc_.history().index() != static_cast<int>(at_) ||
        doc_.history().count() != static_cast<int>(states_.size()) - 1) {
      return ::testing::AssertionFailure() << "history at " << doc_.history().index() << " of "
                                           << doc_.history().count() << ", model " << at_ << " of "
                                           << states_.size() - 1;
    }
    if (const std::string stale = follower_.Stale(); !stale.empty()) {
      return ::testing::AssertionFailure() << "a view that follows the changes shows stale " << stale;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  // --- The model.
  MState& now() { return states_[at_]; }

  // A step: the redo states go, the new one is pushed; when the document let
  // its oldest steps go for the byte limit, so does the model (what each step
  // weighs is the document's own business).
  void Push(const MState& next, bool always = false) {
    if (!always && next == now()) return;
    states_.resize(at_ + 1);
    states_.push_back(next);
    ++at_;
    while (at_ > 0 && static_cast<int>(at_) > doc_.history().index()) {
      states_.pop_front();
      --at_;
    }
  }
  Bytes Read(const std::string& path, std::uint64_t offset, std::size_t size) const {
    Bytes out(size, 0);
    const Bytes& file = disk_.at(path);
    for (std::size_t i = 0; i < size && offset + i < file.size(); ++i) out[i] = file[offset + i];
    return out;
  }
  void Write(const std::string& path, std::uint64_t offset, const Bytes& bytes) {
    diskChecked_ = false;
    Bytes& file = disk_[path];
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  bool Unsaved(int k, int s) {
    MState& m = now();
    const Bind& b = m.file(k, s);
    const Bytes& bytes = m.bytes(k, s);
    if (!b.path.empty()) return bytes != known_.at({b.path, b.offset, k});
    if (project_) {
      const auto it = project_->bytes.find(PlaceOf(k, s, m.w));
      if (it != project_->bytes.end()) return bytes != it->second;
    }
    return bytes != Bytes(kSize[k], 0);
  }
  bool ProjectUnsaved() {
    if (!project_) return false;
    const MProject& p = *project_;
    MState& m = now();
    if (p.w != m.w || p.h != m.h || p.nesOn != nesOn_ || (p.mask & ~1) != (mask_ & ~1) || p.metatiles != m.metatiles) {
      return true;
    }
    for (int s = 0; s < m.count(); ++s) {
      for (int k = 0; k < kKinds; ++k) {
        if (!PerScreen(k) && s > 0) continue;
        const Bind& kept = p.files.at(PlaceOf(k, s, m.w));
        const Bind& b = m.file(k, s);
        if (kept.path != b.path || (!b.path.empty() && kept.offset != b.offset)) return true;
      }
    }
    return false;
  }
  bool AnyUnsaved() {
    for (int s = 0; s < now().count(); ++s) {
      for (int k = 0; k < kKinds; ++k) {
        if ((PerScreen(k) || s == 0) && Unsaved(k, s)) return true;
      }
    }
    const SceneSprites kept = project_ ? project_->sprites : SceneSprites{};
    return ProjectUnsaved() || SpritesDiffer(now().sprites, kept) || (!project_ && !now().metatiles.isDefault());
  }
  // The selected metasprite is a selection, not an edit.
  static bool SpritesDiffer(const SceneSprites& a, const SceneSprites& b) {
    return a.tall != b.tall || a.stageX != b.stageX || a.stageY != b.stageY || a.metasprites != b.metasprites;
  }
  // A Save As moves the table to its new file wherever the history has it.
  void Retarget(int k, int id, const Bind& from, const Bind& to) {
    for (MState& state : states_) {
      for (int s = 0; s < state.count(); ++s) {
        if (PerScreen(k) && state.screens[static_cast<std::size_t>(s)].id != id) continue;
        if (!PerScreen(k) && s > 0) continue;
        if (state.file(k, s) == from) state.file(k, s) = to;
      }
    }
  }
  // The map w x h, screens kept by place, new ones new tables.
  MState Resized(const MState& m, int w, int h) {
    MState next = m;
    next.w = w;
    next.h = h;
    next.screens.assign(static_cast<std::size_t>(w * h), MScreen{});
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        MScreen& s = next.screens[static_cast<std::size_t>(y * w + x)];
        if (x < m.w && y < m.h) {
          s = m.screens[static_cast<std::size_t>(y * m.w + x)];
        } else {
          s.id = ++lastId_;
        }
      }
    }
    return next;
  }
  void KeepCurrentOnTheMap() {
    if (current_ >= now().count()) current_ = 0;
  }

  // --- The document's side.
  Bytes BytesOf(int k, int s) const {
    const auto copy = [](const auto& a) { return Bytes(a.begin(), a.end()); };
    const Scene& scene = doc_.scene();
    switch (k) {
      case kNames: return copy(scene.screens[static_cast<std::size_t>(s)].names.bytes());
      case kAttrs: return copy(scene.screens[static_cast<std::size_t>(s)].attributes.bytes());
      case kChr: {
        // Encoding the pattern table is most of a check's work: done when its pixels changed.
        if (!std::equal(pixelsSeen_.begin(), pixelsSeen_.end(), scene.patterns.pixels().begin(),
                        scene.patterns.pixels().end())) {
          pixelsSeen_ = copy(scene.patterns.pixels());
          chrSeen_ = copy(scene.patterns.chrBytes());
        }
        return chrSeen_;
      }
      default: return copy(scene.palette.bytes());
    }
  }
  mutable Bytes pixelsSeen_, chrSeen_;
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
  void PutFile(const std::string& name, std::size_t size) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(Pick(4));
    WriteOutside(name, bytes);
  }
  void WriteOutside(const std::string& name, const Bytes& bytes) {
    std::FILE* f = std::fopen(folder_.file(name).c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    disk_[name] = bytes;
  }

  void Step() {
    switch (Pick(32)) {
      case 0: case 1: case 2: DoPlace(Pick(now().count()), Pick(960), Pick(4)); break;
      case 3: DoAttribute(Pick(64), Pick(4)); break;
      case 4: DoPixel(Pick(256), Pick(8), Pick(8), Pick(4)); break;
      case 5: DoPaletteEntry(Pick(32), Pick(4)); break;
      case 6: DoCurrent(Pick(now().count())); break;
      case 7: case 30: {
        const int dw = Pick(3) - 1, dh = dw == 0 ? Pick(2) * 2 - 1 : 0;
        DoResize(std::clamp(now().w + dw, 1, 3), std::clamp(now().h + dh, 1, 2));
        break;
      }
      case 8: if (Pick(3) == 0) DoImport(1 + Pick(3), 1 + Pick(2)); break;
      case 9: DoPaste(Pick(32 * now().w), Pick(30 * now().h), 1 + Pick(40), 1 + Pick(6), Pick(4)); break;
      case 10: DoFillRect({Pick(32 * now().w), Pick(30 * now().h), 1 + Pick(40), 1 + Pick(33)}, Pick(4)); break;
      case 11: DoFloodFill(Pick(now().count()), Pick(32), Pick(30), Pick(4), Pick(2) == 0); break;
      case 12: if (Pick(2) == 0) DoCleanUp(Pick(3)); break;
      case 13: DoMetatiles(); break;
      case 14: DoMetatileStroke(); break;
      case 15: DoSprites(); break;
      case 16: Pick(2) == 0 ? DoNesView(!nesOn_) : DoMask(static_cast<std::uint8_t>(Pick(4) * 0x20 | 0x1E | Pick(2))); break;
      case 17: {
        const int k = Pick(kKinds);
        Pick(4) == 0 ? DoLoadScreen(kScreenFiles[Pick(2)]) : DoLoad(k, kPools[k][Pick(2)]);
        break;
      }
      case 18: Pick(3) == 0 ? DoSaveScreen() : DoSave(Pick(kKinds), Pick(2) == 0 ? current_ : Pick(now().count())); break;
      case 19: case 31: {
        const int k = Pick(kKinds);
        Pick(4) == 0 ? DoSaveScreenAs(kScreenFiles[Pick(2)]) : DoSaveAs(k, kPools[k][Pick(2)]);
        break;
      }
      case 20: DoSaveAll(); break;
      case 21: Pick(2) == 0 ? DoReload() : DoReloadFile(); break;
      case 22: DoOutside(); break;
      case 23: Pick(2) == 0 ? DoProjectSaveAs(kProjects[Pick(2)]) : DoProjectOpen(kProjects[Pick(2)]); break;
      case 24: case 25: case 26: DoUndo(); break;
      case 27: case 28: case 29: DoRedo(); break;
    }
  }

  void DoPlace(int s, int cell, int tile) {
    log_ << "place tile " << tile << " at cell " << cell << " of screen " << s << "\n";
    MState next = now();
    next.screens[static_cast<std::size_t>(s)].names[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(tile);
    doc_.PlaceTileOn(s, cell % 32, cell / 32, static_cast<std::uint8_t>(tile));
    Push(next);
  }
  void DoAttribute(int block, int value) {
    const std::uint8_t byte = static_cast<std::uint8_t>(value * 0x55);
    log_ << "attribute " << int{byte} << " at block " << block << "\n";
    MState next = now();
    next.bytes(kAttrs, current_)[static_cast<std::size_t>(block)] = byte;
    doc_.SetAttributeByte(block, byte);
    Push(next);
  }
  void DoPixel(int tile, int x, int y, int value) {
    log_ << "pixel " << value << " at (" << x << ", " << y << ") of tile " << tile << "\n";
    MState next = now();
    const auto row = static_cast<std::size_t>(16 * tile + y);
    const auto bit = static_cast<std::uint8_t>(0x80 >> x);
    auto& plane0 = next.chr[row];
    auto& plane1 = next.chr[row + 8];
    plane0 = static_cast<std::uint8_t>((value & 1) ? plane0 | bit : plane0 & ~bit);
    plane1 = static_cast<std::uint8_t>((value & 2) ? plane1 | bit : plane1 & ~bit);
    doc_.SetPixel(tile, x, y, value);
    Push(next);
  }
  void DoPaletteEntry(int entry, int value) {
    log_ << "palette " << value << " at entry " << entry << "\n";
    MState next = now();
    next.pal[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(value);
    doc_.SetPaletteEntry(entry, static_cast<std::uint8_t>(value));
    Push(next);
  }
  void DoCurrent(int s) {
    log_ << "current screen " << s << "\n";
    doc_.setCurrentScreen(s);
    current_ = s;
  }
  void DoResize(int w, int h) {
    if (w == now().w && h == now().h) return;
    log_ << "resize to " << w << " x " << h << "\n";
    const MState next = Resized(now(), w, h);
    doc_.ResizeMap(w, h, QStringLiteral("Resize Map"));
    Push(next, true);
    KeepCurrentOnTheMap();
  }
  void DoImport(int w, int h) {
    log_ << "import a " << w << " x " << h << " map\n";
    MState next = Resized(now(), w, h);
    std::vector<ScreenBytes> screens(static_cast<std::size_t>(w * h));
    for (std::size_t s = 0; s < screens.size(); ++s) {
      for (auto& b : screens[s].names) b = static_cast<std::uint8_t>(Pick(3));
      for (auto& b : screens[s].attributes) b = static_cast<std::uint8_t>(Pick(2) * 0x55);
      next.screens[s].names.assign(screens[s].names.begin(), screens[s].names.end());
      next.screens[s].attrs.assign(screens[s].attributes.begin(), screens[s].attributes.end());
    }
    ScreenBytes shared;
    for (auto& b : shared.chr) b = static_cast<std::uint8_t>(Pick(2));
    for (auto& b : shared.palette) b = static_cast<std::uint8_t>(Pick(4));
    next.chr.assign(shared.chr.begin(), shared.chr.end());
    next.pal.assign(shared.palette.begin(), shared.palette.end());
    doc_.ImportMap(w, h, screens, shared, QStringLiteral("Import Image"));
    Push(next, true);
    KeepCurrentOnTheMap();
  }
  // A cell of the map, by map cell.
  std::uint8_t* MapCell(MState& m, int x, int y) {
    if (x < 0 || y < 0 || x >= 32 * m.w || y >= 30 * m.h) return nullptr;
    const int s = (y / 30) * m.w + x / 32;
    return &m.screens[static_cast<std::size_t>(s)].names[static_cast<std::size_t>((y % 30) * 32 + x % 32)];
  }
  void DoPaste(int x, int y, int w, int h, int tile) {
    log_ << "paste " << w << " x " << h << " of tile " << tile << " and on at (" << x << ", " << y << ")\n";
    CellBlock block;
    block.w = w;
    block.h = h;
    MState next = now();
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const auto t = static_cast<std::uint8_t>((tile + i + j) % 4);
        block.tiles.push_back(t);
        if (std::uint8_t* cell = MapCell(next, x + i, y + j)) *cell = t;
      }
    }
    doc_.PasteBlock(x, y, block);
    Push(next);
  }
  void DoFillRect(const MapRect& r, int tile) {
    const bool cut = Pick(2) == 0;
    log_ << (cut ? "cut" : "delete") << " " << r.w << " x " << r.h << " at (" << r.x << ", " << r.y << ") to tile "
         << tile << "\n";
    MState next = now();
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (std::uint8_t* cell = MapCell(next, x, y)) *cell = static_cast<std::uint8_t>(tile);
      }
    }
    doc_.FillCellRect(r, static_cast<std::uint8_t>(tile), cut ? QStringLiteral("Cut") : QStringLiteral("Delete"));
    Push(next);
  }
  void DoFloodFill(int s, int column, int row, int tile, bool acrossMap) {
    log_ << "fill from (" << column << ", " << row << ") of screen " << s << " with " << tile
         << (acrossMap ? " across the map" : "") << "\n";
    MState next = now();
    const int x0 = (s % next.w) * 32, y0 = (s / next.w) * 30;
    const std::uint8_t from = *MapCell(next, x0 + column, y0 + row);
    if (from != tile) {
      std::vector<std::pair<int, int>> todo = {{x0 + column, y0 + row}};
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (!acrossMap && (x < x0 || x >= x0 + 32 || y < y0 || y >= y0 + 30)) continue;
        std::uint8_t* cell = MapCell(next, x, y);
        if (!cell || *cell != from) continue;
        *cell = static_cast<std::uint8_t>(tile);
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
      }
    }
    doc_.FillCellsOn(s, column, row, static_cast<std::uint8_t>(tile), acrossMap);
    Push(next);
  }
  // What a clean-up makes is tile_cleanup_test's business: the model takes
  // it from the document, and the history must give back both sides exactly.
  void DoCleanUp(int what) {
    log_ << "tile clean-up " << what << "\n";
    doc_.CleanUpTiles(static_cast<ScreenDocument::TileCleanup>(what));
    MState next = now();
    for (int s = 0; s < next.count(); ++s) next.bytes(kNames, s) = BytesOf(kNames, s);
    next.chr = BytesOf(kChr, 0);
    next.metatiles = doc_.metatiles();
    Push(next);
  }
  void DoMetatiles() {
    MState next = now();
    MetatileSet& set = next.metatiles;
    const int what = set.size() == 0 ? 0 : Pick(3);
    if (what == 0) {
      Metatile m;
      for (auto& t : m.tiles) t = static_cast<std::uint8_t>(Pick(4));
      m.palette = static_cast<std::uint8_t>(Pick(4));
      set.set.push_back(m);
    } else if (what == 1) {
      set.set[static_cast<std::size_t>(Pick(set.size()))].palette = static_cast<std::uint8_t>(Pick(4));
    } else {
      set.set.erase(set.set.begin() + Pick(set.size()));
    }
    log_ << "metatile set of " << set.size() << "\n";
    doc_.SetMetatiles(set, QStringLiteral("Metatiles"));
    Push(next);
  }
  void DoMetatileStroke() {
    if (now().metatiles.size() == 0) return;
    const int index = Pick(now().metatiles.size());
    const int s = Pick(now().count());
    const int areas = 1 + Pick(3);
    log_ << "metatile stroke of " << index << " on screen " << s << ":";
    MState next = now();
    const Metatile& m = next.metatiles.set[static_cast<std::size_t>(index)];
    MScreen& screen = next.screens[static_cast<std::size_t>(s)];
    doc_.BeginGesture(QStringLiteral("Paint Metatiles"));
    for (int i = 0; i < areas; ++i) {
      const int ax = Pick(16), ay = Pick(15);
      log_ << " (" << ax << ", " << ay << ")";
      for (int j = 0; j < 4; ++j) {
        screen.names[static_cast<std::size_t>((2 * ay + j / 2) * 32 + 2 * ax + j % 2)] = m.tiles[static_cast<std::size_t>(j)];
      }
      std::uint8_t& byte = screen.attrs[static_cast<std::size_t>((ay / 2) * 8 + ax / 2)];
      const int shift = 2 * (ax % 2) + 4 * (ay % 2);
      byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((m.palette & 3) << shift));
      doc_.PaintMetatileOn(s, 2 * ax, 2 * ay, index);
    }
    log_ << "\n";
    doc_.EndGesture();
    Push(next);
  }
  void DoSprites() {
    MState next = now();
    SceneSprites& sprites = next.sprites;
    const int what = Pick(3);
    if (what == 0 || sprites.metasprites.empty()) {
      Metasprite m;
      m.name = "Metasprite " + std::to_string(sprites.metasprites.size() + 1);
      while (std::any_of(sprites.metasprites.begin(), sprites.metasprites.end(),
                         [&](const Metasprite& o) { return o.name == m.name; })) {
        m.name += "+";
      }
      sprites.metasprites.push_back(m);
    } else if (what == 1) {
      Sprite s;
      s.x = Pick(16) - 8;
      s.y = Pick(16) - 8;
      s.tile = static_cast<std::uint8_t>(Pick(4));
      Metasprite& m = sprites.metasprites[static_cast<std::size_t>(Pick(static_cast<int>(sprites.metasprites.size())))];
      if (m.sprites.size() < 64) m.sprites.push_back(s);
    } else {
      sprites.stageX = Pick(256);
      sprites.stageY = Pick(240);
    }
    log_ << "sprites " << what << "\n";
    doc_.SetSprites(sprites, QStringLiteral("Sprites"));
    Push(next);
  }
  void DoNesView(bool on) {
    log_ << "NES view " << on << "\n";
    doc_.setNesView(on);
    nesOn_ = on;
  }
  void DoMask(std::uint8_t mask) {
    log_ << "PPUMASK " << int{mask} << "\n";
    doc_.setPpuMask(mask);
    mask_ = mask;
  }

  void DoLoad(int k, const std::string& name) {
    log_ << "load " << TableCaption(static_cast<TableKind>(k)) << " " << name << "\n";
    const QString label = QString::fromStdString(name);
    const bool ok = k == kChr ? static_cast<bool>(doc_.LoadChrBank(folder_.file(name), 0, label))
                              : static_cast<bool>(doc_.Load(static_cast<TableKind>(k), folder_.file(name), label));
    ASSERT_TRUE(ok);
    MState next = now();
    next.bytes(k, current_) = Read(name, 0, kSize[k]);
    next.file(k, current_) = {name, 0, false, ""};
    known_[{name, 0, k}] = next.bytes(k, current_);
    Push(next);
  }
  void DoLoadScreen(const std::string& name) {
    log_ << "load screen " << name << "\n";
    ASSERT_TRUE(doc_.LoadScreen(folder_.file(name), QString::fromStdString(name)));
    MState next = now();
    next.bytes(kNames, current_) = Read(name, 0, kNameTableBytes);
    next.bytes(kAttrs, current_) = Read(name, kNameTableBytes, kAttributeTableBytes);
    next.file(kNames, current_) = {name, 0, true, ""};
    next.file(kAttrs, current_) = {name, kNameTableBytes, true, ""};
    known_[{name, 0, kNames}] = next.bytes(kNames, current_);
    known_[{name, kNameTableBytes, kAttrs}] = next.bytes(kAttrs, current_);
    Push(next);
  }
  void SavedTo(int k, int s) {
    MState& m = now();
    const Bind b = m.file(k, s);
    Write(b.path, b.offset, m.bytes(k, s));
    known_[{b.path, b.offset, k}] = m.bytes(k, s);
  }
  void DoSave(int k, int s) {
    const auto kind = static_cast<TableKind>(k);
    log_ << "save " << TableCaption(kind) << " of screen " << s << "\n";
    const raw_file::Result r = doc_.SaveOn(s, kind);
    const Bind b = now().file(k, PerScreen(k) ? s : 0);
    ASSERT_EQ(static_cast<bool>(r), !b.path.empty()) << r.reason;
    if (!b.path.empty()) SavedTo(k, PerScreen(k) ? s : 0);
  }
  void DoSaveScreen() {
    log_ << "save screen\n";
    const Bind n = now().file(kNames, current_), a = now().file(kAttrs, current_);
    const bool screen = n.screenFile && a.screenFile && n.path == a.path && !n.path.empty();
    const raw_file::Result r = doc_.SaveScreen();
    ASSERT_EQ(static_cast<bool>(r), screen) << r.reason;
    if (!screen) return;
    SavedTo(kNames, current_);
    SavedTo(kAttrs, current_);
  }
  void SavedAs(int k, const Bind& to) {
    const int s = PerScreen(k) ? current_ : 0;
    const Bind from = now().file(k, s);
    Write(to.path, to.offset, now().bytes(k, s));
    known_[{to.path, to.offset, k}] = now().bytes(k, s);
    Retarget(k, now().screens[static_cast<std::size_t>(s)].id, from, to);
  }
  void DoSaveAs(int k, const std::string& name) {
    log_ << "save " << TableCaption(static_cast<TableKind>(k)) << " as " << name << "\n";
    ASSERT_TRUE(doc_.SaveAs(static_cast<TableKind>(k), folder_.file(name), QString::fromStdString(name)));
    SavedAs(k, {name, 0, false, ""});
  }
  void DoSaveScreenAs(const std::string& name) {
    log_ << "save screen as " << name << "\n";
    ASSERT_TRUE(doc_.SaveScreenAs(folder_.file(name), QString::fromStdString(name)));
    SavedAs(kNames, {name, 0, true, ""});
    SavedAs(kAttrs, {name, kNameTableBytes, true, ""});
  }
  // Every changed table with a file, in the document's order of tables;
  // with a project, the project file after them.
  void DoSaveAll() {
    log_ << "save all\n";
    std::vector<std::pair<int, int>> changed;  // kind, screen
    for (int s = 0; s < now().count(); ++s) {
      for (int k : {kNames, kAttrs}) {
        if (!now().file(k, s).path.empty() && Unsaved(k, s)) changed.emplace_back(k, s);
      }
    }
    for (int k : {kChr, kPal}) {
      if (!now().file(k, 0).path.empty() && Unsaved(k, 0)) changed.emplace_back(k, 0);
    }
    if (project_) {
      const ScreenDocument::ProjectSaveResult r = doc_.SaveProject();
      ASSERT_TRUE(r.ok());
      for (const auto& [k, s] : changed) SavedTo(k, s);
      KeepProject(projectName_);
      return;
    }
    for (const auto& [k, s] : changed) {
      if (!Unsaved(k, s)) continue;  // another table just wrote the same place
      ASSERT_TRUE(doc_.SaveOn(s, static_cast<TableKind>(k)));
      SavedTo(k, s);
    }
  }
  void ReadAgain(MState& next, int k, int s) {
    const Bind& b = next.file(k, s);
    next.bytes(k, s) = Read(b.path, b.offset, kSize[k]);
    known_[{b.path, b.offset, k}] = next.bytes(k, s);
  }
  void DoReload() {
    log_ << "reload from disk\n";
    ASSERT_TRUE(doc_.ReloadFromDisk(kAllTables));
    MState next = now();
    for (int k = 0; k < kKinds; ++k) {
      const int s = PerScreen(k) ? current_ : 0;
      if (!next.file(k, s).path.empty()) ReadAgain(next, k, s);
    }
    Push(next);
  }
  void DoReloadFile() { DoReloadFile(AnyFile()); }
  std::string AnyFile() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : disk_) names.push_back(name);
    return names[static_cast<std::size_t>(Pick(static_cast<int>(names.size())))];
  }
  void DoReloadFile(const std::string& name) {
    log_ << "reload " << name << "\n";
    ASSERT_TRUE(doc_.ReloadFile(folder_.file(name)));
    MState next = now();
    for (int s = 0; s < next.count(); ++s) {
      for (int k = 0; k < kKinds; ++k) {
        if ((PerScreen(k) || s == 0) && next.file(k, s).path == name) ReadAgain(next, k, s);
      }
    }
    Push(next);
  }
  // Another program rewrites a file, at its length or a little longer.
  void DoOutside() { DoOutside(AnyFile()); }
  void DoOutside(const std::string& name) {
    log_ << "another program rewrites " << name << "\n";
    Bytes bytes(disk_[name].size() + (Pick(2) == 0 ? 0 : 7));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(Pick(4));
    diskChecked_ = false;
    WriteOutside(name, bytes);
  }

  void KeepProject(const std::string& name) {
    MProject p;
    MState& m = now();
    p.w = m.w;
    p.h = m.h;
    p.current = current_;
    p.nesOn = nesOn_;
    p.mask = mask_;
    p.metatiles = m.metatiles;
    p.sprites = m.sprites;
    for (int s = 0; s < m.count(); ++s) {
      for (int k = 0; k < kKinds; ++k) {
        if (!PerScreen(k) && s > 0) continue;
        p.files[PlaceOf(k, s, m.w)] = m.file(k, s);
        if (m.file(k, s).path.empty()) p.bytes[PlaceOf(k, s, m.w)] = m.bytes(k, s);
      }
    }
    saved_[name] = p;
    project_ = p;
    projectName_ = name;
  }
  void DoProjectSaveAs(const std::string& name) {
    log_ << "project save as " << name << "\n";
    ASSERT_TRUE(doc_.SaveProjectAs(folder_.file(name)));
    KeepProject(name);
  }
  static bool ScreensShareBytes(const MProject& p) {
    const auto size = [](int k) -> std::uint64_t { return k == kNames ? kNameTableBytes : kAttributeTableBytes; };
    for (int s = 0; s < p.w * p.h; ++s) {
      for (int t = s + 1; t < p.w * p.h; ++t) {
        for (int k : {kNames, kAttrs}) {
          for (int j : {kNames, kAttrs}) {
            const Bind& a = p.files.at(PlaceOf(k, s, p.w));
            const Bind& b = p.files.at(PlaceOf(j, t, p.w));
            if (!a.path.empty() && a.path == b.path && a.offset < b.offset + size(j) &&
                b.offset < a.offset + size(k)) {
              return true;
            }
          }
        }
      }
    }
    return false;
  }
  // A fresh start: the tables as their files hold them now, the others as
  // the project keeps them; no history.
  void DoProjectOpen(const std::string& name) {
    const auto it = saved_.find(name);
    if (it == saved_.end()) return;
    log_ << "project open " << name << "\n";
    const MProject& p = it->second;
    // Two screens over the same bytes of a file would save over each other
    // in turn: such a project is refused and the document stays as it was.
    if (ScreensShareBytes(p)) {
      EXPECT_FALSE(doc_.OpenProject(folder_.file(name)));
      return;
    }
    ASSERT_TRUE(doc_.OpenProject(folder_.file(name)));
    MState next;
    next.w = p.w;
    next.h = p.h;
    next.screens.assign(static_cast<std::size_t>(p.w * p.h), MScreen{});
    for (MScreen& s : next.screens) s.id = ++lastId_;
    next.metatiles = p.metatiles;
    next.sprites = p.sprites;
    for (int s = 0; s < next.count(); ++s) {
      for (int k = 0; k < kKinds; ++k) {
        if (!PerScreen(k) && s > 0) continue;
        Bind b = p.files.at(PlaceOf(k, s, p.w));
        // A CHR file of more than one bank names the bank.
        b.label = k == kChr && !b.path.empty() && disk_.at(b.path).size() > kPatternTableBytes ? b.path + " : 0" : "";
        next.file(k, s) = b;
        if (b.path.empty()) {
          next.bytes(k, s) = p.bytes.at(PlaceOf(k, s, p.w));
        } else {
          ReadAgain(next, k, s);
        }
      }
    }
    // A project names files, not screen files: names at the start of a file
    // and attributes right after them in the same file are one.
    for (MScreen& s : next.screens) {
      const bool screenFile = !s.namesFile.path.empty() && s.namesFile.path == s.attrsFile.path &&
                              s.namesFile.offset == 0 && s.attrsFile.offset == kNameTableBytes;
      s.namesFile.screenFile = s.attrsFile.screenFile = screenFile;
    }
    states_.assign(1, next);
    at_ = 0;
    current_ = p.current;
    nesOn_ = p.nesOn;
    mask_ = static_cast<std::uint8_t>((p.mask & ~1) | (mask_ & 1));
    project_ = p;
    projectName_ = name;
  }

  void DoUndo() {
    log_ << "undo\n";
    doc_.Undo();
    if (at_ > 0) --at_;
    KeepCurrentOnTheMap();
  }
  void DoRedo() {
    log_ << "redo\n";
    doc_.Redo();
    if (at_ + 1 < states_.size()) ++at_;
    KeepCurrentOnTheMap();
  }

  std::mt19937 gen_;
  Folder folder_;
  ScreenDocument doc_;
  ChangeFollower follower_;
  std::deque<MState> states_;
  std::size_t at_ = 0;
  int current_ = 0;
  int lastId_ = 0;
  bool nesOn_ = false;
  std::uint8_t mask_ = ppu_mask::kAtStart;
  std::map<std::string, Bytes> disk_;
  std::map<std::tuple<std::string, std::uint64_t, int>, Bytes> known_;
  std::optional<MProject> project_;
  std::string projectName_;
  std::map<std::string, MProject> saved_;
  bool diskChecked_ = false;
  std::ostringstream log_;
};

// Add Column, a tile on the new screen, Save As, then undo and redo of both:
// the new screen is still bound to the file saved to, and saved.
TEST(SceneHistoryModel, RedoingAnAddedColumnKeepsItsSaveAs) {
  SceneRun run(1);
  run.Resize(2, 1);
  run.Current(1);
  run.Place(1, 40, 3);
  run.SaveAs(0, 1);
  run.Undo();
  run.Undo();
  run.Redo();
  ASSERT_TRUE(run.Check());
  run.Redo();
  EXPECT_TRUE(run.Check());
}

// A loaded name table, Add Column, a tile, Save As; both undone, Save
// writes the file saved to, not the one loaded.
TEST(SceneHistoryModel, SaveAfterAnUndoneAddedColumnWritesTheFileSavedTo) {
  SceneRun run(2);
  run.Load(0, 0);
  run.Resize(2, 1);
  run.Place(0, 3, 2);
  run.SaveAs(0, 1);
  run.Undo();
  run.Undo();
  ASSERT_TRUE(run.Check());
  run.Save(0);
  EXPECT_TRUE(run.Check()) << "n0.nat must keep its bytes";
}

// Cut and Delete across two screens at a history of one step: the other
// screen is told.
TEST(SceneHistoryModel, CellsCutAcrossScreensAtTheByteLimitAreRedrawn) {
  SceneRun run(3, 1);
  run.Resize(2, 1);
  run.Place(0, 0, 1);
  run.Fill(28, 2, 8, 4, 3);
  EXPECT_TRUE(run.Check());
}

// Two screens bound to one screen file that another program rewrote: the
// file read again redraws both, not the last one only.
TEST(SceneHistoryModel, AFileReadAgainRedrawsEveryScreenBoundToIt) {
  SceneRun run(4);
  run.Resize(2, 1);
  run.LoadScreen(1);
  run.Current(1);
  run.LoadScreen(1);
  run.Current(0);
  run.Rewrite(1);
  run.ReloadScreenFile(1);
  EXPECT_TRUE(run.Check());
}

// The windows show the screen at the current index. A resize that puts
// another screen there, and the undo of an import that gives the current
// screen its old bytes back, redraw the screen view.
TEST(SceneHistoryModel, TheScreenViewFollowsWhatIsAtTheCurrentIndex) {
  {
    SceneRun run(5);
    run.Resize(2, 1);
    run.Place(1, 100, 2);
    run.Current(1);
    run.Resize(1, 2);
    EXPECT_TRUE(run.Check()) << "another screen at index 1";
  }
  {
    SceneRun run(6);
    run.Place(0, 100, 2);
    run.Import(1, 1);
    run.Undo();
    EXPECT_TRUE(run.Check()) << "the import undone";
  }
}

TEST(SceneHistoryModel, SeededRandomRunsAgreeWithTheModel) {
  const char* seeds = std::getenv("TILEQUILL_SCENE_HISTORY_SEEDS");
  const unsigned kSeeds = seeds ? static_cast<unsigned>(std::atoi(seeds)) : 150;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    // One run in three at a bound of a few steps, so the oldest go.
    const std::size_t limit = seed % 3 == 0 ? 600 + 400 * (seed % 7) : History::kDefaultByteLimit;
    SceneRun run(seed, limit);
    ASSERT_TRUE(run.Go(60)) << "seed " << seed << ", byte limit " << limit;
  }
}

}  // namespace
