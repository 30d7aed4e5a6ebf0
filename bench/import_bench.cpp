// Picture import: a screen an NES can show exactly should import in under
// 20 ms, a worst case (every area in colours of its own, far more than 256
// distinct tiles) in under 200 ms, and a map of 4 x 4 such screens sharing
// one table in under a second.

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
// them: no four sets fit and nearly every cell is a tile of its own. `side`
// screens across and down.
std::vector<std::uint32_t> WorstPicture(int side = 1) {
  std::mt19937 gen(2);
  const int w = 256 * side, h = 240 * side;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h);
  std::vector<std::array<Colour, 4>> areaColours(static_cast<std::size_t>(w / 16) * (h / 16));
  for (auto& colours : areaColours) {
    for (auto& c : colours) c = RGBColour(gen() % 256, gen() % 256, gen() % 256);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      picture[static_cast<std::size_t>(y) * w + x] = Argb(areaColours[(y / 16) * (w / 16) + x / 16][gen() % 4]);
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

// Imports a picture of 4 x 4 screens per iteration, labelled with the result.
void ImportMapOf4x4(benchmark::State& state, const std::vector<std::uint32_t>& picture) {
  tq_import::ImportResult result;
  for (auto _ : state) {
    result = tq_import::ImportPictures({{1024, 960, picture.data()}}, MasterPalette());
    benchmark::DoNotOptimize(result.chr.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(tq_import::ImportReport(result));
}

// The worst case over a map of 4 x 4 screens: 15,360 cells for 256 tiles.
void BM_ImportMapOf4x4WorstCase(benchmark::State& state) {
  const std::vector<std::uint32_t> picture = WorstPicture(4);
  ImportMapOf4x4(state, picture);
}
BENCHMARK(BM_ImportMapOf4x4WorstCase)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// An NES map drawn: 4 x 4 screens of the exact screen's kind, one table.
void BM_ImportMapOf4x4Exact(benchmark::State& state) {
  const std::vector<std::uint32_t> screen = NesPicture();
  std::vector<std::uint32_t> picture(1024 * 960);
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1024; ++x) picture[static_cast<std::size_t>(y) * 1024 + x] = screen[(y % 240) * 256 + x % 256];
  }
  ImportMapOf4x4(state, picture);
}
BENCHMARK(BM_ImportMapOf4x4Exact)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace
