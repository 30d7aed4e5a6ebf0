// The command line as a whole process against a minimal Qt GUI program that
// writes one PNG (target: render within 1.3 times of it), and the export of a
// screen in each format, in the process.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cli/command_line.h"
#include "formats/export_formats.h"
#include "formats/project_build.h"
#include "formats/project_file.h"
#include "render/render.h"
#include "scene/metatiles.h"

extern char** environ;

namespace {

// A screen like a real one: long runs of a few tiles, tiles drawn from a few
// row shapes. With noise, every byte random instead: the worst a PNG encoder
// can meet, 61,440 pixels of noise.
class ScreenFiles {
 public:
  explicit ScreenFiles(bool noise = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilequill-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::mt19937 random(11);
    screen_.clear();
    while (screen_.size() < 960) {
      const auto tile = static_cast<std::uint8_t>(random() % 40);
      const std::size_t run = random() % 3 == 0 ? random() % 30 + 1 : 1;
      screen_.insert(screen_.end(), std::min(run, 960 - screen_.size()), tile);
    }
    for (int i = 0; i < 64; ++i) screen_.push_back(static_cast<std::uint8_t>(random() % 256));
    if (noise) {
      for (auto& b : screen_) b = static_cast<std::uint8_t>(random() % 256);
    }
    static constexpr std::uint8_t kRows[8] = {0x00, 0xFF, 0xF0, 0x0F, 0x3C, 0x81, 0x18, 0xE7};
    std::vector<std::uint8_t> chr(4096);
    for (auto& b : chr) b = noise ? static_cast<std::uint8_t>(random() % 256) : kRows[random() % 8];
    std::vector<std::uint8_t> pal(32);
    for (auto& b : pal) b = static_cast<std::uint8_t>(random() % 64);
    Write("s.nam", screen_);
    Write("s.chr", chr);
    Write("s.pal", pal);
    WritePixels(chr, pal);
  }
  ~ScreenFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }
  const std::vector<std::uint8_t>& screen() const { return screen_; }

 private:
  // The composed screen as raw RGB, the picture the minimal program encodes.
  void WritePixels(const std::vector<std::uint8_t>& chr, const std::vector<std::uint8_t>& pal) {
    clsNameTable names;
    clsAttTable attributes;
    clsPatTable patterns;
    clsPalette palette;
    std::array<std::uint8_t, 960> n{};
    std::array<std::uint8_t, 64> a{};
    std::array<std::uint8_t, 4096> c{};
    std::array<std::uint8_t, 32> p{};
    std::copy_n(screen_.begin(), 960, n.begin());
    std::copy_n(screen_.begin() + 960, 64, a.begin());
    std::copy_n(chr.begin(), 4096, c.begin());
    std::copy_n(pal.begin(), 32, p.begin());
    names.setBytes(n);
    attributes.setBytes(a);
    patterns.setChrBytes(c);
    palette.setBytes(p);
    Canvas canvas(256, 240);
    RenderScreen({names, attributes, patterns, palette}, ColourLook{}, canvas, NesView{});
    std::vector<std::uint8_t> rgb;
    for (Colour colour : canvas.pixels()) {
      rgb.push_back(static_cast<std::uint8_t>(RedOf(colour)));
      rgb.push_back(static_cast<std::uint8_t>(GreenOf(colour)));
      rgb.push_back(static_cast<std::uint8_t>(BlueOf(colour)));
    }
    Write("screen.rgb", rgb);
  }

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path folder_;
  std::vector<std::uint8_t> screen_;
};

// The environment of a shell with no display: both programs get the same.
std::vector<char*> NoDisplayEnvironment() {
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
    env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

struct ProcessTime {
  double wall = 0;  // seconds from start to exit
  double cpu = 0;   // user + system seconds of the child
};

// Starts the program and waits for it.
ProcessTime TimeProcess(std::vector<std::string> args) {
  static std::vector<char*> env = NoDisplayEnvironment();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  const auto stop = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {std::chrono::duration<double>(stop - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double RunProcess(const std::vector<std::string>& args) { return TimeProcess(args).wall; }

std::vector<std::string> RenderCommand(const ScreenFiles& f) {
  return {TILEQUILL_BINARY, "render", "--nam", f.file("s.nam"), "--chr", f.file("s.chr"),
          "--pal", f.file("s.pal"), "-o", f.file("render.png")};
}

std::vector<std::string> MinimalCommand(const ScreenFiles& f) {
  return {MINIMAL_PNG_BINARY, f.file("screen.rgb"), f.file("minimal.png")};
}
std::vector<std::string> MinimalSyncCommand(const ScreenFiles& f) {
  return {MINIMAL_PNG_BINARY, "--sync", f.file("screen.rgb"), f.file("minimal.png")};
}

// Each program alone, Arg 0 tilequill render, 1 the minimal program, 2 the
// minimal program writing as tilequill does (fsync and rename).
void BM_Process(benchmark::State& state) {
  ScreenFiles f;
  const auto command = state.range(0) == 0   ? RenderCommand(f)
                       : state.range(0) == 1 ? MinimalCommand(f)
                                             : MinimalSyncCommand(f);
  state.SetLabel(state.range(0) == 0 ? "tilequill render" : state.range(0) == 1 ? "minimal_png" : "minimal_png --sync");
  for (auto _ : state) state.SetIterationTime(RunProcess(command));
}
BENCHMARK(BM_Process)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The programs in turn, so a change in the machine's load meets all alike.
// render_over_minimal is the target figure; render_over_synced compares with
// the same durability (both programs fsync what they write).
void BM_RenderOverMinimal(benchmark::State& state) {
  ScreenFiles f(state.range(0) != 0);
  state.SetLabel(state.range(0) != 0 ? "noise screen" : "screen-like tiles");
  const std::vector<std::string> commands[3] = {RenderCommand(f), MinimalCommand(f), MinimalSyncCommand(f)};
  ProcessTime total[3];
  double fastest[3] = {1e9, 1e9, 1e9};
  for (auto _ : state) {
    double iteration = 0;
    for (int k = 0; k < 3; ++k) {
      const ProcessTime t = TimeProcess(commands[k]);
      total[k].wall += t.wall;
      total[k].cpu += t.cpu;
      fastest[k] = std::min(fastest[k], t.wall);
      iteration += t.wall;
    }
    state.SetIterationTime(iteration);
  }
  // Same pixels, same encoder: the same file, or the comparison is not fair.
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  if (bytes(f.file("render.png")) != bytes(f.file("minimal.png"))) {
    state.SkipWithError("tilequill render and minimal_png wrote different PNGs");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["render_ms"] = 1000 * total[0].wall / n;
  state.counters["minimal_ms"] = 1000 * total[1].wall / n;
  state.counters["minimal_sync_ms"] = 1000 * total[2].wall / n;
  state.counters["render_over_minimal"] = total[0].wall / total[1].wall;
  state.counters["fastest_render_over_minimal"] = fastest[0] / fastest[1];
  state.counters["render_over_synced"] = total[0].wall / total[2].wall;
  state.counters["cpu_render_over_minimal"] = total[0].cpu / total[1].cpu;
}
BENCHMARK(BM_RenderOverMinimal)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

const char* const kFormats[] = {"bin", "rle", "c", "asm"};

// The encoding alone: the screen's 1,024 bytes to what the file holds.
void BM_EncodeScreen(benchmark::State& state) {
  ScreenFiles f;
  const std::string format = kFormats[state.range(0)];
  state.SetLabel(format);
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes = f.screen();
    std::string text;
    if (format == "rle") bytes = *EncodeRle(bytes, nullptr);
    if (format == "c") text = CArray("screen", bytes);
    if (format == "asm") text = AsmBytes("screen", bytes, kDefaultAsmSegment);
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_EncodeScreen)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The whole export command in this process: read the screen file, encode,
// write through a temporary file and a rename.
void BM_ExportScreenCommand(benchmark::State& state) {
  ScreenFiles f;
  const std::string format = kFormats[state.range(0)];
  state.SetLabel(format);
  std::vector<std::string> args = {"tilequill", "export", "--nam", f.file("s.nam"), "--format", format,
                                   "-o", f.file("out." + format)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  for (auto _ : state) {
    if (RunCommandLine(static_cast<int>(args.size()), argv.data(), out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
}
BENCHMARK(BM_ExportScreenCommand)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A game's thirteen assets from one project: `tilequill build` against the
// thirteen `tilequill export` commands a Makefile ran one by one, as
// processes, every output written each time (the outputs are removed before
// each run). The target: build_over_exports of 0.5 or less.
class BuildProject {
 public:
  BuildProject() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilequill-build-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "out");
    const ScreenBytes real = RealLookingTables();
    Scene scene;
    scene.Resize(2, 2);
    for (int s = 0; s < 4; ++s) {
      std::array<std::uint8_t, kNameTableBytes> names = real.names;
      for (std::size_t i = 0; i < names.size(); i += 97) names[i] = static_cast<std::uint8_t>(s + i);
      scene.screens[static_cast<std::size_t>(s)].names.setBytes(names);
      scene.screens[static_cast<std::size_t>(s)].attributes.setBytes(real.attributes);
    }
    scene.patterns.setChrBytes(real.chr);
    scene.spritePatterns.setChrBytes(real.chr);
    scene.palette.setBytes(real.palette);
    scene.metatiles.set = MetatilesFromMap(scene).metatiles;
    Metasprite hero{"Hero", {Sprite(), Sprite()}};
    hero.sprites[0].x = hero.sprites[0].y = hero.sprites[1].y = -8;
    hero.sprites[0].tile = 1;
    hero.sprites[1].tile = 2;
    scene.sprites.metasprites = {hero};
    ProjectFile file = ProjectOfScene(scene, 0, "");
    const auto text = [](const char* t) { return BuildValue{BuildValue::Kind::Text, t}; };
    for (const auto& [table, format, output, extra] : Exports()) {
      BuildExport e;
      e.options = {{"table", text(table)}, {"format", text(format)}, {"output", text(output)}};
      if (*extra) e.options.push_back({"screen", {BuildValue::Kind::Number, extra}});
      file.exports.push_back(e);
    }
    project_ = (folder_ / "level.tilequill").string();
    std::string json;
    if (!WriteProjectText(file, project_, &json)) throw std::runtime_error("the project can't be written");
    std::ofstream(project_, std::ios::binary) << json;
  }
  ~BuildProject() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::vector<std::string> buildCommand() const { return {TILEQUILL_BINARY, "build", project_}; }
  std::vector<std::vector<std::string>> exportCommands() const {
    std::vector<std::vector<std::string>> commands;
    for (const auto& [table, format, output, extra] : Exports()) {
      std::vector<std::string> c = {TILEQUILL_BINARY, "export", project_, "--table", table, "--format", format};
      if (*extra) c.insert(c.end(), {"--screen", extra});
      c.insert(c.end(), {"-o", (folder_ / output).string()});
      commands.push_back(c);
    }
    return commands;
  }
  void removeOutputs() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out")) std::filesystem::remove(entry.path());
  }

 private:
  struct Export {
    const char* table;
    const char* format;
    const char* output;
    const char* screen;  // "" for none
  };
  static std::vector<Export> Exports() {
    return {{"screen", "rle", "out/screen0.rle", "0"}, {"screen", "rle", "out/screen1.rle", "1"},
            {"screen", "rle", "out/screen2.rle", "2"}, {"screen", "rle", "out/screen3.rle", "3"},
            {"chr", "bin", "out/game.chr", ""},        {"palette", "bin", "out/game.pal", ""},
            {"names", "c", "out/title.c", "0"},        {"attributes", "asm", "out/title_att.s", "0"},
            {"map", "rle", "out/map.rle", ""},         {"metatiles", "c", "out/metatiles.c", ""},
            {"metamap", "bin", "out/metamap.bin", ""}, {"metasprites", "asm", "out/sprites.s", ""},
            {"oam", "bin", "out/oam.bin", ""}};
  }
  std::filesystem::path folder_;
  std::string project_;
};

void BM_BuildOverExports(benchmark::State& state) {
  BuildProject project;
  const auto exports = project.exportCommands();
  const auto build = project.buildCommand();
  double exportsWall = 0, buildWall = 0, fastestExports = 1e9, fastestBuild = 1e9;
  for (auto _ : state) {
    project.removeOutputs();
    double one = 0;
    for (const auto& command : exports) one += TimeProcess(command).wall;
    project.removeOutputs();
    const double b = TimeProcess(build).wall;
    exportsWall += one;
    buildWall += b;
    fastestExports = std::min(fastestExports, one);
    fastestBuild = std::min(fastestBuild, b);
    state.SetIterationTime(one + b);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["exports_ms"] = 1000 * exportsWall / n;
  state.counters["build_ms"] = 1000 * buildWall / n;
  state.counters["build_over_exports"] = buildWall / exportsWall;
  state.counters["fastest_build_over_exports"] = fastestBuild / fastestExports;
}
BENCHMARK(BM_BuildOverExports)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The build again with nothing changed: every output read and compared, none written.
void BM_BuildUnchanged(benchmark::State& state) {
  BuildProject project;
  const auto build = project.buildCommand();
  TimeProcess(build);
  for (auto _ : state) state.SetIterationTime(TimeProcess(build).wall);
}
BENCHMARK(BM_BuildUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
