// The codecs on a full map: each encodes the 256 name tables of a 16 x 16 map
// one by one, as a game's build packs its screens, and `sizes` measures a
// 16 x 16 project in every codec. The screens are the real-looking one with
// its clouds, blocks and a few tiles moved from screen to screen, so that
// each is its own and none is noise.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_support.h"
#include "formats/export_table.h"
#include "formats/table_sizes.h"

namespace {

Scene MapOf16x16() {
  const ScreenBytes base = RealLookingTables();
  Scene scene;
  scene.width = scene.height = kMaxMapSide;
  scene.screens.assign(static_cast<std::size_t>(kMaxMapSide * kMaxMapSide), SceneScreen{});
  std::mt19937 random(16);
  for (std::size_t s = 0; s < scene.screens.size(); ++s) {
    auto names = base.names;
    const std::size_t shift = s % 32;
    for (std::size_t row = 1; row < 20; ++row) {
      std::rotate(names.begin() + static_cast<std::ptrdiff_t>(row * 32 + 1),
                  names.begin() + static_cast<std::ptrdiff_t>(row * 32 + 1 + shift % 30),
                  names.begin() + static_cast<std::ptrdiff_t>(row * 32 + 31));
    }
    for (int i = 0; i < 12; ++i) names[random() % names.size()] = static_cast<std::uint8_t>(random() % 6);
    scene.screens[s].names.setBytes(names);
    auto attributes = base.attributes;
    attributes[random() % attributes.size()] = static_cast<std::uint8_t>(random());
    scene.screens[s].attributes.setBytes(attributes);
  }
  scene.patterns.setChrBytes(base.chr);
  return scene;
}

void BM_EncodeMapNameTables(benchmark::State& state, const char* word) {
  const Scene scene = MapOf16x16();
  const ExportCodec& codec = *FindExportCodec(word);
  std::vector<std::vector<std::uint8_t>> tables;
  for (const SceneScreen& s : scene.screens) tables.emplace_back(s.names.bytes().begin(), s.names.bytes().end());
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    // donut takes whole 64-byte blocks; a name table is 15 of them, packed as
    // if they were tiles, for its time on the same bytes.
    for (const auto& t : tables) packed += codec.encode(t, nullptr)->size();
    benchmark::DoNotOptimize(packed);
  }
  state.counters["bytes"] = static_cast<double>(packed);
}
BENCHMARK_CAPTURE(BM_EncodeMapNameTables, rle, "rle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeMapNameTables, konami, "konami")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeMapNameTables, packbits, "packbits")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeMapNameTables, zx02, "zx02")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EncodeMapNameTables, donut, "donut")->Unit(benchmark::kMillisecond);

void BM_SizesOfMap16x16(benchmark::State& state) {
  const Scene scene = MapOf16x16();
  for (auto _ : state) benchmark::DoNotOptimize(SceneTableSizes(scene).size());
}
BENCHMARK(BM_SizesOfMap16x16)->Unit(benchmark::kMillisecond);

}  // namespace
