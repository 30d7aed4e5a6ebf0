#include "formats/table_sizes.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "formats/export_table.h"
#include "scene/metatiles.h"
#include "scene/metatiles4.h"

namespace {

using Arrays = std::vector<std::vector<std::uint8_t>>;

// A table of several arrays is packed as its export packs it: each array a
// stream of its own, the sizes added, and none when any one can't be packed.
TableSizes Measure(std::string name, const Arrays& arrays, ExportTable table) {
  TableSizes row;
  row.table = std::move(name);
  std::size_t whole = 0;
  for (const auto& bytes : arrays) whole += bytes.size();
  row.bytes.push_back(whole);
  for (const ExportCodec* codec : ExportCodecs()) {
    std::optional<std::size_t> size;
    if (CodecProblem(*codec, table).empty()) {
      size = 0;
      for (const auto& bytes : arrays) {
        auto packed = codec->encode(bytes, nullptr);
        if (!packed) {
          size.reset();
          break;
        }
        *size += packed->size();
      }
    }
    row.bytes.push_back(size);
  }
  for (std::size_t c = 1; c < row.bytes.size(); ++c) {
    if (row.bytes[c] && *row.bytes[c] < *row.bytes[row.smallest]) row.smallest = c;
  }
  return row;
}

std::string Cell(const TableSizes& row, std::size_t c) {
  if (!row.bytes[c]) return "-";
  return std::to_string(*row.bytes[c]) + (c == row.smallest ? "*" : "");
}

}  // namespace

std::vector<std::string> SizeColumns() { return CompressWords(); }

std::vector<TableSizes> SceneTableSizes(const Scene& scene, int screen) {
  struct Job {
    std::string name;
    Arrays arrays;
    ExportTable table;
  };
  std::vector<Job> jobs;
  for (int s = 0; s < static_cast<int>(scene.screens.size()); ++s) {
    if (screen >= 0 && s != screen) continue;
    const SceneScreen& on = scene.screens[static_cast<std::size_t>(s)];
    std::vector<std::uint8_t> bytes(on.names.bytes().begin(), on.names.bytes().end());
    bytes.insert(bytes.end(), on.attributes.bytes().begin(), on.attributes.bytes().end());
    jobs.push_back({"screen " + std::to_string(s), {std::move(bytes)}, ExportTable::Screen});
    if (auto map = MetamapBytes(scene, scene.metatiles, s, nullptr)) {
      jobs.push_back({"metamap " + std::to_string(s), {std::move(*map)}, ExportTable::Metamap});
    }
    // A set with no 4 x 4 metatiles matches no block: no row, as for a metamap of strangers.
    if (auto map = Metamap4Bytes(scene, scene.metatiles, s, nullptr)) {
      jobs.push_back({"metamap4 " + std::to_string(s), {std::move(*map)}, ExportTable::Metamap4});
    }
    if (auto properties = CollisionBytes(scene, scene.metatiles, s, nullptr)) {
      jobs.push_back({"collision " + std::to_string(s), {std::move(*properties)}, ExportTable::Collision});
    }
  }
  if (!scene.metatiles.blocks.empty()) {
    Arrays arrays;
    for (int a = 0; a < kMetatile4Arrays; ++a) arrays.push_back(Metatile4Array(scene.metatiles, a));
    jobs.push_back({"metatiles4", std::move(arrays), ExportTable::Metatiles4});
  }
  const auto background = scene.patterns.chrBytes();
  jobs.push_back({"background patterns", {{background.begin(), background.end()}}, ExportTable::Patterns});
  const auto sprites = scene.spritePatterns.chrBytes();
  jobs.push_back({"sprite patterns", {{sprites.begin(), sprites.end()}}, ExportTable::Patterns});
  // The rows don't depend on each other, and a whole map's ZX02 parses take
  // a while one after another: the machine's cores share them.
  std::vector<TableSizes> rows(jobs.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t j = next++; j < jobs.size(); j = next++) rows[j] = Measure(jobs[j].name, jobs[j].arrays, jobs[j].table);
  };
  const std::size_t helpers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, jobs.size() / 8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return rows;
}

std::string SizesText(const std::vector<TableSizes>& rows) {
  const std::vector<std::string> columns = SizeColumns();
  std::size_t first = std::string("table").size();
  for (const TableSizes& row : rows) first = std::max(first, row.table.size());
  std::vector<std::size_t> widths;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::size_t w = columns[c].size();
    for (const TableSizes& row : rows) w = std::max(w, Cell(row, c).size());
    widths.push_back(w);
  }
  const auto line = [&](const std::string& name, const std::vector<std::string>& cells) {
    std::string text = name + std::string(first - name.size(), ' ');
    for (std::size_t c = 0; c < cells.size(); ++c) text += "  " + std::string(widths[c] - cells[c].size(), ' ') + cells[c];
    return text + "\n";
  };
  std::string text = line("table", columns);
  for (const TableSizes& row : rows) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < columns.size(); ++c) cells.push_back(Cell(row, c));
    text += line(row.table, cells);
  }
  return text;
}

std::string SizesCsv(const std::vector<TableSizes>& rows) {
  std::string text = "table";
  for (const std::string& c : SizeColumns()) text += "," + c;
  text += "\n";
  for (const TableSizes& row : rows) {
    text += row.table;
    for (std::size_t c = 0; c < row.bytes.size(); ++c) text += "," + (row.bytes[c] ? Cell(row, c) : std::string());
    text += "\n";
  }
  return text;
}
