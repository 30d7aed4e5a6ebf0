// What opening the largest map costs: a 16 x 16 project whose 256 screens
// are screen files of their own, with a CHR bank and a palette, opened into
// a document as the File menu opens it (read, parsed, every file read, the
// scene replaced). It should stay well under 200 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/screen_document.h"
#include "formats/screen_files.h"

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

void BM_OpenProject16x16(benchmark::State& state) {
  ProjectFolder folder;
  const std::string project = folder.ok() ? MakeProject(folder) : std::string();
  if (project.empty()) {
    state.SkipWithError("could not write the project");
    return;
  }
  ScreenDocument doc;
  for (auto _ : state) {
    std::vector<std::string> unreadable;
    const raw_file::Result r = doc.OpenProject(project, &unreadable);
    if (!r || !unreadable.empty()) {
      state.SkipWithError(r ? unreadable.front().c_str() : r.reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(doc.scene().screens.data());
  }
}
BENCHMARK(BM_OpenProject16x16)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
