// What a save and a load cost on the raw file layer: a 4096-byte pattern
// table saved through the temporary file, its fsync and the rename, and a
// 960-byte name table read from the middle of a bigger file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_data/raw_file.h"

namespace {

// On a shared machine the fastest repetition is the fairest figure, above all
// for a save, whose fsync waits on whatever else the disk is doing.
double Quickest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// A fresh folder beside the other temporary files, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilequill-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> Varied(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return out;
}

void BM_SavePatternTable(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder.file("tiles.chr");
  auto bytes = Varied(4096);
  if (!raw_file::WriteWhole(path, bytes.data(), bytes.size())) {
    state.SkipWithError("first save failed");
    return;
  }
  for (auto _ : state) {
    ++bytes[0];
    const raw_file::Result r = raw_file::WriteAt(path, 0, bytes.data(), bytes.size());
    if (!r) {
      state.SkipWithError(r.reason.c_str());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_SavePatternTable)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Quickest);

void BM_ReadNameTableAtOffset(benchmark::State& state) {
  BenchFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder.file("screens.bin");
  const auto file = Varied(8192);
  if (!raw_file::WriteWhole(path, file.data(), file.size())) {
    state.SkipWithError("writing the file failed");
    return;
  }
  std::vector<std::uint8_t> names(960);
  for (auto _ : state) {
    const raw_file::Result r = raw_file::ReadAt(path, 1024, names.data(), names.size());
    if (!r) {
      state.SkipWithError(r.reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(names.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_ReadNameTableAtOffset)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Quickest);

}  // namespace
