// The history against a small model of its own: seeded random runs of edits,
// loads, saves, Save As, reloads, changes made by other programs, undo and
// redo, on real files. After every operation the document must agree with the
// model on the tables' bytes, their files and labels, which tables are
// unsaved, what is on disk, and what can be undone or redone.
//
// The model keeps the whole state after each step (the bytes of the four
// tables and their bindings) rather than what changed, so it shares nothing
// with the document's packed steps. Its rules:
// - a table is unsaved exactly when its bytes differ from what its file held
//   when the program last read or wrote it (no file: from all zeros);
// - Save writes to the file the label names; a Save As moves the table to
//   its new file in every state of the history, so no undo or redo can point
//   a later Save back at the old file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "document/screen_document.h"
#include "support/temp_dir.h"

namespace {

constexpr int kKinds = 4;
constexpr std::size_t kSize[kKinds] = {kNameTableBytes, kPatternTableBytes, kAttributeTableBytes,
                                       kPaletteBytes};
const char* const kPools[kKinds][2] = {
    {"n0.nat", "n1.nat"}, {"p0.chr", "p1.chr"}, {"a0.att", "a1.att"}, {"c0.pal", "c1.pal"}};
const char* const kScreens[2] = {"s0.nam", "s1.nam"};

using Bytes = std::vector<std::uint8_t>;

struct Binding {
  std::string path;  // file name inside the folder; empty: none
  std::uint64_t offset = 0;
  bool screenFile = false;
  bool operator==(const Binding& o) const {
    return path == o.path && offset == o.offset && screenFile == o.screenFile;
  }
};

struct State {
  std::array<Bytes, kKinds> memory;
  std::array<Binding, kKinds> files;
  bool operator==(const State& o) const { return memory == o.memory && files == o.files; }
};

struct Model {
  std::vector<State> states;
  std::size_t at = 0;
  std::map<std::string, Bytes> disk;
  std::map<std::tuple<std::string, std::uint64_t, int>, Bytes> known;

  State& now() { return states[at]; }
  void Push(const State& next) {
    if (next == states[at]) return;
    states.resize(at + 1);
    states.push_back(next);
    ++at;
  }
  Bytes Read(const std::string& path, std::uint64_t offset, std::size_t size) const {
    Bytes out(size, 0);
    const Bytes& file = disk.at(path);
    for (std::size_t i = 0; i < size && offset + i < file.size(); ++i) out[i] = file[offset + i];
    return out;
  }
  void Write(const std::string& path, std::uint64_t offset, const Bytes& bytes) {
    Bytes& file = disk[path];
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  bool Modified(int k) {
    const State& s = now();
    const Binding& b = s.files[k];
    if (b.path.empty()) return s.memory[k] != Bytes(kSize[k], 0);
    return s.memory[k] != known.at({b.path, b.offset, k});
  }
  void Retarget(int k, const Binding& from, const Binding& to) {
    for (State& s : states) {
      if (s.files[k] == from) s.files[k] = to;
    }
  }
};

Bytes ReadAll(const std::string& path) {
  Bytes bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

// A folder in memory when there is one: every save syncs its file, and the
// run makes thousands of them.
class Folder {
 public:
  Folder() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
    std::random_device rd;
    path_ = base / ("tilequill-history-" + std::to_string(rd()));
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

class ModelRun {
 public:
  explicit ModelRun(unsigned seed) : gen_(seed) {
    model_.states.push_back({});
    for (int k = 0; k < kKinds; ++k) model_.states[0].memory[k] = Bytes(kSize[k], 0);
    for (int k = 0; k < kKinds; ++k) {
      for (const char* name : kPools[k]) PutFile(name, kSize[k]);
    }
    for (const char* name : kScreens) PutFile(name, kNameTableBytes + kAttributeTableBytes);
  }

  // Runs `steps` random operations; the log says what was done when a check fails.
  ::testing::AssertionResult Go(int steps) {
    for (int i = 0; i < steps; ++i) {
      Step();
      if (auto r = Check(); !r) return r << "\nafter:\n" << log_.str();
    }
    return ::testing::AssertionSuccess();
  }

  // The named cases call the operations one by one.
  void Edit(int k, int where, int value) { DoEdit(k, where, value); }
  void Load(int k, int file) { DoLoad(k, kPools[k][file]); }
  void LoadScreen(int file) { DoLoadScreen(kScreens[file]); }
  void Save(int k) { DoSave(k); }
  void SaveAs(int k, int file) { DoSaveAs(k, kPools[k][file]); }
  void Undo() { DoUndo(); }
  void Redo() { DoRedo(); }
  void Reload() { DoReload(); }
  ::testing::AssertionResult Check() {
    for (int k = 0; k < kKinds; ++k) {
      const auto kind = static_cast<TableKind>(k);
      const State& s = model_.now();
      if (MemoryOf(k) != s.memory[k]) return ::testing::AssertionFailure() << TableCaption(kind) << ": bytes";
      const FileBinding& b = doc_.binding(kind);
      const std::string expected = s.files[k].path.empty() ? "" : folder_.file(s.files[k].path);
      if (b.path != expected || (!expected.empty() && (b.offset != s.files[k].offset ||
                                                       b.screenFile != s.files[k].screenFile ||
                                                       b.label != s.files[k].path))) {
        return ::testing::AssertionFailure()
               << TableCaption(kind) << ": bound to '" << b.path << "' at " << b.offset << ", label '"
               << b.label << "'; the model has '" << s.files[k].path << "' at " << s.files[k].offset;
      }
      if (doc_.isModified(kind) != model_.Modified(k)) {
        return ::testing::AssertionFailure()
               << TableCaption(kind) << ": unsaved " << doc_.isModified(kind) << ", model "
               << model_.Modified(k);
      }
    }
    bool any = false;
    for (int k = 0; k < kKinds; ++k) any = any || model_.Modified(k);
    if (doc_.isModified() != any) return ::testing::AssertionFailure() << "closing would ask " << !any;
    for (const auto& [name, bytes] : model_.disk) {
      if (!diskChecked_ && ReadAll(folder_.file(name)) != bytes) {
        return ::testing::AssertionFailure() << name << " on disk";
      }
    }
    diskChecked_ = true;
    if (doc_.history().canUndo() != (model_.at > 0) ||
        doc_.history().canRedo() != (model_.at + 1 < model_.states.size())) {
      return ::testing::AssertionFailure() << "undo/redo availability";
    }
    return ::testing::AssertionSuccess();
  }

 private:
  void PutFile(const std::string& name, std::size_t size) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(Pick(4));
    WriteOutside(name, bytes);
  }
  // Another program writes the file.
  void WriteOutside(const std::string& name, const Bytes& bytes) {
    diskChecked_ = false;
    std::FILE* f = std::fopen(folder_.file(name).c_str(), "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
    model_.disk[name] = bytes;
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }

  Bytes MemoryOf(int k) const {
    const auto copy = [](const auto& a) { return Bytes(a.begin(), a.end()); };
    switch (k) {
      case 0: return copy(doc_.names().bytes());
      case 1: return copy(doc_.patterns().chrBytes());
      case 2: return copy(doc_.attributes().bytes());
      default: return copy(doc_.palette().bytes());
    }
  }

  void Step() {
    const int k = Pick(kKinds);
    switch (Pick(11)) {
      case 0:
      case 1:
      case 2: DoEdit(k, Pick(1 << 16), Pick(4)); break;
      case 3: Pick(3) == 0 ? DoLoadScreen(kScreens[Pick(2)]) : DoLoad(k, kPools[k][Pick(2)]); break;
      case 4: Pick(3) == 0 ? DoSaveScreen() : DoSave(k); break;
      case 5: Pick(3) == 0 ? DoSaveScreenAs(kScreens[Pick(2)]) : DoSaveAs(k, kPools[k][Pick(2)]); break;
      case 6: DoReload(); break;
      case 7: DoOutside(); break;
      case 8:
      case 9: DoUndo(); break;
      default: DoRedo(); break;
    }
  }

  // A small change: few values, so some edits change nothing.
  void DoEdit(int k, int where, int value) {
    State next = model_.now();
    switch (k) {
      case 0: {
        const int cell = where % 960;
        log_ << "place tile " << value << " at cell " << cell << "\n";
        next.memory[0][static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(value);
        doc_.PlaceTile(cell % 32, cell / 32, static_cast<std::uint8_t>(value));
        break;
      }
      case 1: {
        const int tile = where % 256, x = (where >> 8) % 8, y = (where >> 11) % 8;
        log_ << "pixel " << value << " at (" << x << ", " << y << ") of tile " << tile << "\n";
        const std::size_t row = static_cast<std::size_t>(16 * tile + y);
        const auto bit = static_cast<std::uint8_t>(0x80 >> x);
        auto& plane0 = next.memory[1][row];
        auto& plane1 = next.memory[1][row + 8];
        plane0 = static_cast<std::uint8_t>((value & 1) ? plane0 | bit : plane0 & ~bit);
        plane1 = static_cast<std::uint8_t>((value & 2) ? plane1 | bit : plane1 & ~bit);
        doc_.SetPixel(tile, x, y, value);
        break;
      }
      case 2: {
        const int block = where % 64;
        log_ << "attribute " << value << " at block " << block << "\n";
        next.memory[2][static_cast<std::size_t>(block)] = static_cast<std::uint8_t>(value);
        doc_.SetAttributeByte(block, static_cast<std::uint8_t>(value));
        break;
      }
      default: {
        const int entry = where % 32;
        log_ << "palette " << value << " at entry " << entry << "\n";
        next.memory[3][static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(value);
        doc_.SetPaletteEntry(entry, static_cast<std::uint8_t>(value));
        break;
      }
    }
    model_.Push(next);
  }

  void DoLoad(int k, const std::string& name) {
    log_ << "load " << TableCaption(static_cast<TableKind>(k)) << " " << name << "\n";
    const QString label = QString::fromStdString(name);
    const bool ok = k == 1 ? static_cast<bool>(doc_.LoadChrBank(folder_.file(name), 0, label))
                           : static_cast<bool>(doc_.Load(static_cast<TableKind>(k), folder_.file(name), label));
    ASSERT_TRUE(ok);
    State next = model_.now();
    next.memory[k] = model_.Read(name, 0, kSize[k]);
    next.files[k] = {name, 0, false};
    model_.known[{name, 0, k}] = next.memory[k];
    model_.Push(next);
  }

  void DoLoadScreen(const std::string& name) {
    log_ << "load screen " << name << "\n";
    ASSERT_TRUE(doc_.LoadScreen(folder_.file(name), QString::fromStdString(name)));
    State next = model_.now();
    next.memory[0] = model_.Read(name, 0, kNameTableBytes);
    next.memory[2] = model_.Read(name, kNameTableBytes, kAttributeTableBytes);
    next.files[0] = {name, 0, true};
    next.files[2] = {name, kNameTableBytes, true};
    model_.known[{name, 0, 0}] = next.memory[0];
    model_.known[{name, kNameTableBytes, 2}] = next.memory[2];
    model_.Push(next);
  }

  void DoSave(int k) {
    diskChecked_ = false;
    const auto kind = static_cast<TableKind>(k);
    log_ << "save " << TableCaption(kind) << "\n";
    const raw_file::Result r = doc_.Save(kind);
    const Binding b = model_.now().files[k];
    ASSERT_EQ(static_cast<bool>(r), !b.path.empty()) << r.reason;
    if (b.path.empty()) return;
    model_.Write(b.path, b.offset, model_.now().memory[k]);
    model_.known[{b.path, b.offset, k}] = model_.now().memory[k];
  }

  void DoSaveScreen() {
    diskChecked_ = false;
    log_ << "save screen\n";
    const State& s = model_.now();
    const bool screen = s.files[0].screenFile && s.files[2].screenFile && s.files[0].path == s.files[2].path &&
                        !s.files[0].path.empty();
    const raw_file::Result r = doc_.SaveScreen();
    ASSERT_EQ(static_cast<bool>(r), screen) << r.reason;
    if (!screen) return;
    for (int k : {0, 2}) {
      model_.Write(s.files[k].path, s.files[k].offset, s.memory[k]);
      model_.known[{s.files[k].path, s.files[k].offset, k}] = s.memory[k];
    }
  }

  void DoSaveAs(int k, const std::string& name) {
    diskChecked_ = false;
    log_ << "save " << TableCaption(static_cast<TableKind>(k)) << " as " << name << "\n";
    ASSERT_TRUE(doc_.SaveAs(static_cast<TableKind>(k), folder_.file(name), QString::fromStdString(name)));
    const Binding from = model_.now().files[k];
    const Binding to{name, 0, false};
    model_.Write(name, 0, model_.now().memory[k]);
    model_.known[{name, 0, k}] = model_.now().memory[k];
    model_.Retarget(k, from, to);
  }

  void DoSaveScreenAs(const std::string& name) {
    diskChecked_ = false;
    log_ << "save screen as " << name << "\n";
    ASSERT_TRUE(doc_.SaveScreenAs(folder_.file(name), QString::fromStdString(name)));
    for (int k : {0, 2}) {
      const Binding from = model_.now().files[k];
      const Binding to{name, k == 0 ? 0u : kNameTableBytes, true};
      model_.Write(name, to.offset, model_.now().memory[k]);
      model_.known[{name, to.offset, k}] = model_.now().memory[k];
      model_.Retarget(k, from, to);
    }
  }

  void DoReload() {
    log_ << "reload from disk\n";
    ASSERT_TRUE(doc_.ReloadFromDisk(kAllTables));
    State next = model_.now();
    for (int k = 0; k < kKinds; ++k) {
      const Binding& b = next.files[k];
      if (b.path.empty()) continue;
      next.memory[k] = model_.Read(b.path, b.offset, kSize[k]);
      model_.known[{b.path, b.offset, k}] = next.memory[k];
    }
    model_.Push(next);
  }

  // Another program rewrites a file, at its own length or another.
  void DoOutside() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : model_.disk) names.push_back(name);
    const std::string name = names[static_cast<std::size_t>(Pick(static_cast<int>(names.size())))];
    const std::size_t sizes[] = {0, 100, model_.disk[name].size(), model_.disk[name].size() + 7};
    log_ << "another program rewrites " << name << "\n";
    Bytes bytes(sizes[Pick(4)]);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(Pick(4));
    WriteOutside(name, bytes);
  }

  void DoUndo() {
    log_ << "undo\n";
    doc_.Undo();
    if (model_.at > 0) --model_.at;
  }

  void DoRedo() {
    log_ << "redo\n";
    doc_.Redo();
    if (model_.at + 1 < model_.states.size()) ++model_.at;
  }

  // The files are read back after every operation that may write them.
  bool diskChecked_ = false;
  std::mt19937 gen_;
  Folder folder_;
  ScreenDocument doc_;
  Model model_;
  std::ostringstream log_;
};

// The two sequences that lost work before the unsaved state was made a fact
// about bytes and Save As a change of every step's file.
TEST(HistoryModel, UndoingALoadKeepsWhatAnotherTableSaved) {
  ModelRun run(1);
  run.Load(3, 0);        // a palette
  run.Load(0, 0);        // a name table
  run.Edit(3, 5, 3);     // the palette, edited
  run.Save(3);           // and saved
  run.Undo();            // the edit undone: now it differs from its file
  ASSERT_TRUE(run.Check());
  run.Undo();            // the name table's load undone
  EXPECT_TRUE(run.Check()) << "the palette still differs from its file";
}

TEST(HistoryModel, SaveAfterSaveAsWritesTheNewFileWhateverIsRedone) {
  ModelRun run(2);
  run.Load(0, 0);     // A
  run.Edit(0, 7, 3);
  run.SaveAs(0, 1);   // B
  run.Undo();         // the edit
  run.Undo();         // the load
  run.Redo();
  run.Redo();
  ASSERT_TRUE(run.Check());
  run.Save(0);
  EXPECT_TRUE(run.Check()) << "Save writes B, not A";
}

TEST(HistoryModel, AReloadLeavesTablesWithoutAFileUnsaved) {
  ModelRun run(3);
  run.Edit(3, 1, 2);  // a palette with no file
  run.Load(0, 0);
  run.Reload();
  EXPECT_TRUE(run.Check());
}

TEST(HistoryModel, SeededRandomRunsAgreeWithTheModel) {
  const unsigned kSeeds = std::getenv("TILEQUILL_HISTORY_SEEDS") ? static_cast<unsigned>(std::atoi(std::getenv("TILEQUILL_HISTORY_SEEDS"))) : 1000;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    ModelRun run(seed);
    ASSERT_TRUE(run.Go(30)) << "seed " << seed;
  }
}

}  // namespace
