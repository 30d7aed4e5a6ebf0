// Picture import: a screen an NES can show exactly should import in under
// 20 ms, a worst case (every area in colours of its own, far more than 256
// distinct tiles) in under 200 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "import/import_picture.h"
#include "screen_data/palette.h"

namespace {

// The fastest repetition is the fairest figure on a shared machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::uint32_t Argb(Colour c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}

// An NES screen drawn: 256 random tiles shown through four sets of three
// colours, names and attributes random.
std::vector<std::uint32_t> NesPicture() {
  const std::array<int, 16> palette = {0x0F, 0x16, 0x27, 0x30, 0x0F, 0x11, 0x21, 0x31,
                                       0x0F, 0x19, 0x29, 0x39, 0x0F, 0x14, 0x24, 0x34};
  std::mt19937 gen(1);
  std::vector<std::array<std::uint8_t, 64>> tiles(256);
  for (auto& t : tiles) {
    for (auto& v : t) v = static_cast<std::uint8_t>(gen() % 4);
  }
  std::array<int, 960> names{};
  for (auto& n : names) n = static_cast<int>(gen() % 256);
  std::array<int, 240> sets{};
  for (auto& s : sets) s = static_cast<int>(gen() % 4);
  std::vector<std::uint32_t> picture(256 * 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int value = tiles[names[(y / 8) * 32 + x / 8]][(y % 8) * 8 + x % 8];
      const int set = sets[(y / 16) * 16 + x / 16];
      picture[y * 256 + x] = Argb(MasterPalette()[palette[4 * set + value]]);
    }
  }
  return picture;
}

// Every 16 x 16 area in four colours of its own, every pixel random among
// them: no four sets fit and nearly every cell is a tile of its own.
std::vector<std::uint32_t> WorstPicture() {
  std::mt19937 gen(2);
  std::vector<std::uint32_t> picture(256 * 240);
  std::array<std::array<Colour, 4>, 240> areaColours{};
  for (auto& colours : areaColours) {
    for (auto& c : colours) c = RGBColour(gen() % 256, gen() % 256, gen() % 256);
  }
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      picture[y * 256 + x] = Argb(areaColours[(y / 16) * 16 + x / 16][gen() % 4]);
    }
  }
  return picture;
}

void ImportBenchmark(benchmark::State& state, const std::vector<std::uint32_t>& picture) {
  tq_import::ImportResult result;
  for (auto _ : state) {
    result = tq_import::ImportPicture(256, 240, picture.data(), MasterPalette());
    benchmark::DoNotOptimize(result.chr.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(tq_import::ImportReport(result));
}

void BM_ImportExactScreen(benchmark::State& state) { ImportBenchmark(state, NesPicture()); }
BENCHMARK(BM_ImportExactScreen)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ImportWorstCase(benchmark::State& state) { ImportBenchmark(state, WorstPicture()); }
BENCHMARK(BM_ImportWorstCase)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
