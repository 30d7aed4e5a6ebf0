// One benchmark binary for the renderers and the windows: the windows need a
// QApplication, on the offscreen platform unless another one is asked for
// (QT_QPA_PLATFORM=xcb and a DISPLAY for a real window system).
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "display/program_style.h"

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says so every time the hex viewer is raised, which
// would bury the results; everything else still goes through.
void Messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support raise()"))) return;
  defaultHandler(type, context, text);
}

// The gestures beside Qt's floor for a region of the size they repaint,
// measured in the same run: a placed tile or a pixel repaints one 8 x 8
// cell, a press in the map window too; a 16 x 16 area of the map at 2x
// 32 x 32; the undo of a stroke the tile as the
// pattern table editor shows it, 64 x 64; a shift or the attribute map a
// whole screen; the main window its client area. A stroke is compared move
// by move. A placement on the largest map is compared with the same on the
// smallest, which it should cost no more than.
struct FloorComparison {
  const char* run;           // a function name, or a whole run name (with a '/')
  const char* floor;         // the run it is divided by
  const char* counter;       // the counter holding seconds, or null for the time
  const char* against;       // how the report names the floor
};

constexpr const char* kFloor8 = "BM_QtFloorRepaint/8/8/real_time";
constexpr const char* kFloorArea = "BM_QtFloorRepaint/32/32/real_time";
constexpr const char* kFloorTile = "BM_QtFloorRepaint/64/64/real_time";
constexpr const char* kFloorScreen = "BM_QtFloorRepaint/256/240/real_time";
constexpr const char* kFloorWindow = "BM_QtFloorRepaint/709/397/real_time";

constexpr FloorComparison kComparisons[] = {
    {"BM_PlaceTile", kFloor8, nullptr, "to 8 x 8"},
    {"BM_UndoRedoPlaceTile", kFloor8, nullptr, "to 8 x 8"},
    {"BM_PatEditDrawPixel", kFloor8, nullptr, "to 8 x 8"},
    {"BM_Stroke", kFloor8, "s_per_move", "to 8 x 8"},
    {"BM_MapPress", kFloor8, nullptr, "to 8 x 8"},
    {"BM_MapPlaceTile", kFloor8, nullptr, "to 8 x 8"},
    {"BM_MapPaintAttributeArea", kFloorArea, nullptr, "to 32 x 32"},
    {"BM_MapPaintProperty", kFloorArea, nullptr, "to 32 x 32"},
    {"BM_UndoRedoStroke", kFloorTile, nullptr, "to 64 x 64"},
    {"BM_TileEditorDrawPixel", kFloorTile, nullptr, "to 64 x 64"},
    {"BM_ShiftScreen", kFloorScreen, nullptr, "to 256 x 240"},
    {"BM_ShiftScreenAlone", kFloorScreen, nullptr, "to 256 x 240"},
    {"BM_AttEditSetQuadrant", kFloorScreen, nullptr, "to 256 x 240"},
    {"BM_MainWindowRepaint", kFloorWindow, nullptr, "to 709 x 397"},
    {"BM_MapPress/16/real_time", "BM_MapPress/1/real_time", nullptr, "to 1 x 1"},
    {"BM_MapPlaceTile/16/real_time", "BM_MapPlaceTile/1/real_time", nullptr, "to 1 x 1"},
};

// The console's report, then the ratios of the gestures to the floor, for the
// medians and the fastest repetitions when there are repetitions.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit FloorRatioReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool kept = run.run_type == Run::RT_Aggregate &&
                        (run.aggregate_name == "median" || run.aggregate_name == "min");
      if (!single && !kept) continue;
      Figure& figure = figures_[run.run_name.str()][single ? "time" : run.aggregate_name];
      figure.function = run.run_name.function_name;
      figure.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      for (const auto& [name, counter] : run.counters) figure.counters[name] = counter.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::string lines;
    for (const auto& [name, byStatistic] : figures_) {
      for (const FloorComparison& c : kComparisons) {
        const std::string& function = byStatistic.begin()->second.function;
        if ((std::strchr(c.run, '/') ? name : function) != c.run) continue;
        const auto floor = figures_.find(c.floor);
        if (floor == figures_.end()) continue;
        std::string line;
        for (const auto& [statistic, figure] : byStatistic) {
          const auto floorFigure = floor->second.find(statistic);
          if (floorFigure == floor->second.end()) continue;
          double seconds = figure.seconds;
          if (c.counter) {
            const auto counter = figure.counters.find(c.counter);
            if (counter == figure.counters.end()) continue;
            seconds = counter->second;
          }
          char text[96];
          std::snprintf(text, sizeof text, "  %s %8.2f", statistic.c_str(), seconds / floorFigure->second.seconds);
          line += text;
        }
        if (line.empty()) continue;
        char head[160];
        std::snprintf(head, sizeof head, "%-40s %-12s", (name + (c.counter ? " (a move)" : "")).c_str(),
                      c.against);
        lines += head + line + "\n";
      }
    }
    if (lines.empty()) return;
    GetOutputStream() << "\nRatios to Qt's floor (a bare widget repainting a region of the same size), "
                      << "and of the largest map to the smallest, "
                      << QGuiApplication::platformName().toStdString() << ", this run:\n"
                      << lines;
  }

 private:
  struct Figure {
    std::string function;
    double seconds = 0;
    std::map<std::string, double> counters;
  };
  // run name -> "time", "median" or "min" -> figure
  std::map<std::string, std::map<std::string, Figure>> figures_;
};

// The value of --NAME=VALUE among the arguments, or null.
const char* Flag(int argc, char** argv, const char* name) {
  const std::size_t length = std::strlen(name);
  const char* value = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0 && std::strncmp(argv[i] + 2, name, length) == 0 &&
        argv[i][2 + length] == '=') {
      value = argv[i] + 3 + length;
    }
  }
  return value;
}

// The console report as the library would make it, colours and counter
// columns as asked.
benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv) {
  const char* colour = Flag(argc, argv, "benchmark_color");
  const bool coloured = colour && std::strcmp(colour, "auto") != 0
                            ? std::strcmp(colour, "true") == 0 || std::strcmp(colour, "yes") == 0
                            : isatty(STDOUT_FILENO) != 0;
  const char* tabular = Flag(argc, argv, "benchmark_counters_tabular");
  const bool columns = tabular && (std::strcmp(tabular, "true") == 0 || std::strcmp(tabular, "yes") == 0);
  int options = benchmark::ConsoleReporter::OO_None;
  if (coloured) options |= benchmark::ConsoleReporter::OO_Color;
  if (columns) options |= benchmark::ConsoleReporter::OO_Tabular;
  return static_cast<benchmark::ConsoleReporter::OutputOptions>(options);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  defaultHandler = qInstallMessageHandler(Messages);
  QApplication app(argc, argv);
  // The windows in the program's own style, as it draws them.
  UseProgramStyle();
  QApplication::setQuitOnLastWindowClosed(false);
  // The window icon, as the program has it: on X11 it goes to the server.
  Q_INIT_RESOURCE(icons);
  // Which window system the windows' figures come from, in every report.
  benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
  // Flags are read before Initialize takes them out of the arguments.
  const char* format = Flag(argc, argv, "benchmark_format");
  const auto options = ConsoleOptions(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!format || std::strcmp(format, "console") == 0) {
    FloorRatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
