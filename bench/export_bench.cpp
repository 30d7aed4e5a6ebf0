// PNG export of the screen: the whole command (render, convert, encode, write
// through a temporary file) beside encoding the same picture alone. The
// screen is one a game could show, made here: the encoder's time depends on
// how well the picture compresses, and random tables would be its worst case.
#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_support.h"
#include "formats/picture_file.h"
#include "render/render.h"

namespace {

struct ExportFixture {
  ExportFixture() {
    doc.ReplaceTables(RealLookingTables(), kAllTables, QStringLiteral("Fill"));
    doc.StartHistoryHere();
    RenderScreen({doc.names(), doc.attributes(), doc.patterns(), doc.palette()}, doc.look(), canvas, NesView{});
    image = QImage(256, 240, QImage::Format_RGB888);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 256; ++x) {
        const Colour c = canvas.GetPixel(x, y);
        image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
      }
    }
  }
  ScreenDocument doc;
  Canvas canvas{256, 240};
  QImage image;
};

void BM_EncodeScreenPng(benchmark::State& state) {
  ExportFixture f;
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    f.image.save(&buffer, "PNG");
    benchmark::DoNotOptimize(bytes.data());
    state.counters["png_bytes"] = static_cast<double>(bytes.size());
  }
}
BENCHMARK(BM_EncodeScreenPng)->Unit(benchmark::kMicrosecond);

void BM_ExportScreenPng(benchmark::State& state) {
  ExportFixture f;
  const std::string path =
      (std::filesystem::temp_directory_path() / "tilequill-export-bench.png").string();
  for (auto _ : state) {
    Canvas canvas(256, 240);
    RenderScreen({f.doc.names(), f.doc.attributes(), f.doc.patterns(), f.doc.palette()},
                 f.doc.look(), canvas, NesView{});
    if (!SaveCanvasPng(canvas, path)) state.SkipWithError("the export failed");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportScreenPng)->Unit(benchmark::kMicrosecond);

}  // namespace
