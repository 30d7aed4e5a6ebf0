// What opening the largest map costs: a 16 x 16 project whose 256 screens
// are screen files of their own, with a CHR bank and a palette, opened into
// a document as the File menu opens it (read, parsed, every file read, the
// scene replaced). It should stay well under 200 ms. Then the same open with
// the main window and the map window up, every redraw and repaint it causes
// in the clock, as a user opening a project sees it.

#include <QAction>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bench_windows.h"
#include "document/screen_document.h"
#include "editors/frm_map.h"
#include "formats/screen_files.h"
#include "main_window/frm_main.h"

namespace {

class ProjectFolder {
 public:
  ProjectFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilequill-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ProjectFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes the 16 x 16 project and its files; empty on failure.
std::string MakeProject(const ProjectFolder& folder) {
  const ScreenBytes tables = VariedTables();
  ProjectFile p;
  p.width = p.height = kMaxMapSide;
  std::vector<std::uint8_t> chr(tables.chr.begin(), tables.chr.end());
  chr.insert(chr.end(), tables.chr.rbegin(), tables.chr.rend());
  const std::string chrFile = folder.file("game.chr");
  if (!raw_file::WriteWhole(chrFile, chr.data(), chr.size())) return {};
  p.patterns = {chrFile, 0, {}};
  p.sprites = {chrFile, kChrBankBytes, {}};
  const std::string palFile = folder.file("game.pal");
  if (!raw_file::WriteWhole(palFile, tables.palette.data(), tables.palette.size())) return {};
  p.palette = {palFile, 0, {}};
  for (int s = 0; s < p.width * p.height; ++s) {
    std::vector<std::uint8_t> screen(tables.names.begin(), tables.names.end());
    screen.insert(screen.end(), tables.attributes.begin(), tables.attributes.end());
    screen[0] = static_cast<std::uint8_t>(s);
    const std::string nam = folder.file("room" + std::to_string(s) + ".nam");
    if (!raw_file::WriteWhole(nam, screen.data(), screen.size())) return {};
    p.screens.push_back({{nam, 0, {}}, {nam, kNameTableBytes, {}}});
  }
  const std::string project = folder.file("world.tilequill");
  std::string text;
  if (!WriteProjectText(p, project, &text)) return {};
  if (!raw_file::WriteWhole(project, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) return {};
  return project;
}

// The project opened once per iteration; false (and the benchmark skipped)
// when it could not be opened whole.
bool Open(benchmark::State& state, ScreenDocument& doc, const std::string& project) {
  std::vector<std::string> unreadable;
  const raw_file::Result r = doc.OpenProject(project, &unreadable);
  if (!r || !unreadable.empty()) {
    state.SkipWithError(r ? unreadable.front().c_str() : r.reason.c_str());
    return false;
  }
  return true;
}

void BM_OpenProject16x16(benchmark::State& state) {
  ProjectFolder folder;
  const std::string project = folder.ok() ? MakeProject(folder) : std::string();
  if (project.empty()) {
    state.SkipWithError("could not write the project");
    return;
  }
  ScreenDocument doc;
  for (auto _ : state) {
    if (!Open(state, doc, project)) break;
    benchmark::DoNotOptimize(doc.scene().screens.data());
  }
}
BENCHMARK(BM_OpenProject16x16)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Reading a project file as large as a project may be (16 MiB), whatever
// it holds; it should stay well under 0.5 s, in time linear in the text and
// memory a few times the file's. Four projects: a realistic one of 16 MB,
// thousands of metasprites of 64 sprites as the program writes them; 16 MB
// of a list under a key the reader passes over; 2 MB of 100,000 keys it
// passes over, each checked against the others; and 100,000 metasprites of
// no sprites, each name checked against the others.
enum class BigProject { Metasprites, PassedOverList, PassedOverKeys, ManyMetasprites };

std::string BigProjectText(BigProject kind, const std::string& project) {
  ProjectFile p;
  p.patterns = {"/p/game.chr", 0, {}};
  p.sprites = {"/p/game.chr", kChrBankBytes, {}};
  p.palette = {"/p/game.pal", 0, {}};
  p.screens = {{{"/p/room.nam", 0, {}}, {"/p/room.nam", kNameTableBytes, {}}}};
  std::string text;
  if (kind == BigProject::ManyMetasprites) {
    for (int i = 0; i < 100'000; ++i) p.metasprites.metasprites.push_back({"Metasprite " + std::to_string(i), {}});
    return WriteProjectText(p, project, &text) ? text : std::string();
  }
  if (kind == BigProject::Metasprites) {
    Metasprite m;
    for (int i = 0; i < kMaxSprites; ++i) m.sprites.push_back({i % 16 - 8, i / 16 - 8, 1, 4 + i % 4, i % 2 == 0, false, i % 3 == 0});
    const auto size = [&](int count) {
      p.metasprites.metasprites.clear();
      for (int i = 0; i < count; ++i) {
        m.name = "Metasprite " + std::to_string(i);
        p.metasprites.metasprites.push_back(m);
      }
      return WriteProjectText(p, project, &text) ? text.size() : 0;
    };
    const std::size_t one = size(1);
    const std::size_t each = size(2) - one;
    size(static_cast<int>((16'000'000 - one) / each));
    return text;
  }
  if (!WriteProjectText(p, project, &text)) return {};
  std::string extra;
  if (kind == BigProject::PassedOverList) {
    extra = "  \"unknown\": [0";
    while (extra.size() < 16'000'000 - text.size()) extra += ", 0";
    extra += "],\n";
  } else {
    for (int i = 0; i < 100'000; ++i) extra += "  \"unknown" + std::to_string(i) + "\": 0,\n";
  }
  return text.insert(2, extra);
}

void BM_ReadProject16MB(benchmark::State& state) {
  const auto kind = static_cast<BigProject>(state.range(0));
  ProjectFolder folder;
  const std::string project = folder.ok() ? folder.file("big.tilequill") : std::string();
  const std::string text = project.empty() ? std::string() : BigProjectText(kind, project);
  if (text.empty() ||
      !raw_file::WriteWhole(project, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
    state.SkipWithError("could not write the project");
    return;
  }
  for (auto _ : state) {
    ProjectFile p;
    const raw_file::Result r = ReadProjectFile(project, &p);
    if (!r) {
      state.SkipWithError(r.reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(p.metasprites.metasprites.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_ReadProject16MB)
    ->ArgName("kind")
    ->Arg(static_cast<int>(BigProject::Metasprites))
    ->Arg(static_cast<int>(BigProject::PassedOverList))
    ->Arg(static_cast<int>(BigProject::PassedOverKeys))
    ->Arg(static_cast<int>(BigProject::ManyMetasprites))
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// The main window and, opened from its View menu, the map window, both
// shown; each open is followed by the events it causes, the paints among
// them, and on X11 the server having taken them.
void BM_OpenProject16x16WithWindows(benchmark::State& state) {
  ProjectFolder folder;
  const std::string project = folder.ok() ? MakeProject(folder) : std::string();
  if (project.empty()) {
    state.SkipWithError("could not write the project");
    return;
  }
  ScreenDocument doc;
  frmMain window(doc);
  ShowAndSettle(&window);
  auto* viewMap = window.findChild<QAction*>(QStringLiteral("menuViewMap"));
  if (!viewMap) qFatal("no View > Map");
  viewMap->trigger();
  auto* map = window.findChild<frmMap*>();
  if (!map || !map->isVisible()) qFatal("the map window did not show");
  ShowAndSettle(map);
  PaintCounter mapPaints(map->view());
  for (auto _ : state) {
    if (!Open(state, doc, project)) break;
    Settle();
  }
  state.counters["map_paints"] = benchmark::Counter(mapPaints.paints, benchmark::Counter::kAvgIterations);
  map->close();
}
BENCHMARK(BM_OpenProject16x16WithWindows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

}  // namespace
