#include "scene/cells.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

clsNameTable& NamesAt(Scene& scene, int x, int y) {
  return scene.screens[static_cast<std::size_t>((y / kScreenRows) * scene.width + x / kScreenColumns)].names;
}
const clsNameTable& NamesAt(const Scene& scene, int x, int y) {
  return scene.screens[static_cast<std::size_t>((y / kScreenRows) * scene.width + x / kScreenColumns)].names;
}
std::int16_t CellOffset(int x, int y) {
  return static_cast<std::int16_t>((y % kScreenRows) * kScreenColumns + x % kScreenColumns);
}

// Quadrant (qx, qy) of the map: each screen has 16 x 15 of them.
clsAttTable& AttributesAt(Scene& scene, int qx, int qy) {
  return scene.screens[static_cast<std::size_t>((qy / 15) * scene.width + qx / 16)].attributes;
}
const clsAttTable& AttributesAt(const Scene& scene, int qx, int qy) {
  return scene.screens[static_cast<std::size_t>((qy / 15) * scene.width + qx / 16)].attributes;
}
int QuadrantSet(const Scene& scene, int qx, int qy) {
  const int lx = qx % 16, ly = qy % 15;
  const std::uint8_t byte = AttributesAt(scene, qx, qy).getAttByte(static_cast<std::int16_t>((ly / 2) * 8 + lx / 2));
  return (byte >> (2 * (lx % 2) + 4 * (ly % 2))) & 3;
}
void SetQuadrantSet(Scene& scene, int qx, int qy, int set) {
  const int lx = qx % 16, ly = qy % 15;
  const auto block = static_cast<std::int16_t>((ly / 2) * 8 + lx / 2);
  clsAttTable& attributes = AttributesAt(scene, qx, qy);
  const int shift = 2 * (lx % 2) + 4 * (ly % 2);
  const int byte = (attributes.getAttByte(block) & ~(3 << shift)) | ((set & 3) << shift);
  attributes.setAttByte(block, static_cast<std::uint8_t>(byte));
}

}  // namespace

int MapColumns(const Scene& scene) { return scene.width * kScreenColumns; }
int MapRows(const Scene& scene) { return scene.height * kScreenRows; }

MapRect ScreenCells(const Scene& scene, int screen) {
  return {(screen % scene.width) * kScreenColumns, (screen / scene.width) * kScreenRows, kScreenColumns,
          kScreenRows};
}

MapRect RectBetween(const Scene& scene, int x0, int y0, int x1, int y1) {
  const int left = std::clamp(std::min(x0, x1), 0, MapColumns(scene) - 1);
  const int top = std::clamp(std::min(y0, y1), 0, MapRows(scene) - 1);
  const int right = std::clamp(std::max(x0, x1), 0, MapColumns(scene) - 1);
  const int bottom = std::clamp(std::max(y0, y1), 0, MapRows(scene) - 1);
  return {left, top, right - left + 1, bottom - top + 1};
}

bool OnQuadrants(const MapRect& r) { return r.x % 2 == 0 && r.y % 2 == 0 && r.w % 2 == 0 && r.h % 2 == 0; }

CellBlock CopyBlock(const Scene& scene, const MapRect& asked) {
  // Only what lies inside the map.
  MapRect r = asked;
  const int right = std::min(r.x + r.w, MapColumns(scene));
  const int bottom = std::min(r.y + r.h, MapRows(scene));
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  r.w = std::max(0, right - r.x);
  r.h = std::max(0, bottom - r.y);
  CellBlock block;
  block.w = r.w;
  block.h = r.h;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) block.tiles.push_back(NamesAt(scene, x, y).getByte(CellOffset(x, y)));
  }
  block.quadrants = !r.empty() && OnQuadrants(r);
  if (block.quadrants) {
    for (int qy = r.y / 2; qy < (r.y + r.h) / 2; ++qy) {
      for (int qx = r.x / 2; qx < (r.x + r.w) / 2; ++qx) block.sets.push_back(static_cast<std::uint8_t>(QuadrantSet(scene, qx, qy)));
    }
  }
  return block;
}

void PutBlock(Scene& scene, int x0, int y0, const CellBlock& block) {
  const int columns = MapColumns(scene), rows = MapRows(scene);
  for (int j = 0; j < block.h; ++j) {
    for (int i = 0; i < block.w; ++i) {
      const int x = x0 + i, y = y0 + j;
      if (x < 0 || y < 0 || x >= columns || y >= rows) continue;
      NamesAt(scene, x, y).setByte(CellOffset(x, y), block.tiles[static_cast<std::size_t>(j * block.w + i)]);
    }
  }
  if (!block.quadrants || x0 % 2 != 0 || y0 % 2 != 0) return;
  for (int j = 0; j < block.h / 2; ++j) {
    for (int i = 0; i < block.w / 2; ++i) {
      const int qx = x0 / 2 + i, qy = y0 / 2 + j;
      if (qx < 0 || qy < 0 || qx >= columns / 2 || qy >= rows / 2) continue;
      SetQuadrantSet(scene, qx, qy, block.sets[static_cast<std::size_t>(j * (block.w / 2) + i)]);
    }
  }
}

void FillRect(Scene& scene, const MapRect& r, std::uint8_t tile) {
  CellBlock block;
  block.w = r.w;
  block.h = r.h;
  block.tiles.assign(static_cast<std::size_t>(std::max(0, r.w * r.h)), tile);
  PutBlock(scene, r.x, r.y, block);
}

std::string BlockText(const CellBlock& block) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int y = 0; y < block.h; ++y) {
    for (int x = 0; x < block.w; ++x) {
      const std::uint8_t v = block.tiles[static_cast<std::size_t>(y * block.w + x)];
      if (x > 0) text += ' ';
      text += kDigits[v >> 4];
      text += kDigits[v & 15];
    }
    if (y + 1 < block.h) text += '\n';
  }
  return text;
}

std::optional<CellBlock> ParseBlockText(const std::string& text) {
  CellBlock block;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines between rows
    std::istringstream words(line);
    std::string word;
    int count = 0;
    while (words >> word) {
      if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
          !std::isxdigit(static_cast<unsigned char>(word[1]))) {
        return std::nullopt;
      }
      block.tiles.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
      ++count;
    }
    if (block.h > 0 && count != block.w) return std::nullopt;
    block.w = count;
    ++block.h;
  }
  if (block.h == 0 || block.w == 0) return std::nullopt;
  return block;
}
