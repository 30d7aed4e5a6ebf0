// How close the picture import comes to its pictures, and how fast: for each
// picture of a folder (or each file named), the mean and 95th-percentile
// OKLab error per pixel (x 100), the mean CIEDE2000, the tiles used and the
// time, beside a plain converter of the usual kind (nearest NES colour per
// pixel, four sets by clustering the areas' colours, tiles reduced by
// k-means) and beside nearest-colour mapping with no NES limits, which no
// converter can beat. A line ends in "WORSE" when the import loses to the
// plain converter, and the run then ends with status 1.
//
//   import_quality FOLDER|PICTURE... [--runs N]

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/picture_file.h"
#include "import/import_colours.h"
#include "import/import_picture.h"
#include "screen_data/palette.h"

namespace {

using tq_import::detail::ColourSpace;
using tq_import::detail::Lab;
using tq_import::detail::ToOklab;

// Only the low 24 bits count, so alpha is dropped: 0xFF102030 gives red 16, green 32, blue 48.
Colour ColourOf(std::uint32_t argb) {
  return RGBColour((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// --- CIEDE2000 over CIELAB (D65), the standard formula.

struct CieLab {
  // L runs from 0 for black to 100 for white. a and b are signed and both near 0 for a grey.
  double L, a, b;
};

// Undoes the sRGB curve, taking 0 to 255 to linear light from 0 to 1. Channel 10 (0.039) still
// falls on the straight part, channel 11 (0.043) on the power part.
double LinearChannel(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

CieLab ToCieLab(Colour c) {
  const double r = LinearChannel(RedOf(c)), g = LinearChannel(GreenOf(c)), b = LinearChannel(BlueOf(c));
  // Each axis is divided by the D65 white's own value, so white comes out as 1, 1, 1 and hence as
  // L 100 with a and b at 0. The y row already sums to 1 and needs no divisor.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  // The cube root is infinitely steep at 0, so very dark values follow a straight line instead.
  // The two meet at t = 216/24389, where both give 6/29.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(x), fy = f(y), fz = f(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Ciede2000(const CieLab& p, const CieLab& q) {
  constexpr double kPi = 3.14159265358979323846;
  auto rad = [](double d) { return d * kPi / 180.0; };
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cm = (c1 + c2) / 2;
  // Stretches the a axis for colours near grey: a mean chroma of 0 gives g = 0.5, so a grows by
  // half, while for strong colours g falls towards 0 and a hardly changes.
  const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double cc1 = std::hypot(a1, p.b), cc2 = std::hypot(a2, q.b);
  // Hue in degrees from 0 up to 360. A grey has no hue and gets 0, which the mean hue below relies
  // on.
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = std::atan2(b, a) * 180.0 / kPi;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = cc2 - cc1;
  double dh = 0;
  // With a grey on either side the product is 0 and the hue difference stays 0.
  if (cc1 * cc2 != 0) {
    dh = h2 - h1;
    // Takes the shorter way round the circle: from 350 to 10 the plain difference is -340, which
    // becomes 20.
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cc1 * cc2) * std::sin(rad(dh / 2));
  const double lm = (p.L + q.L) / 2, ccm = (cc1 + cc2) / 2;
  // If one colour is grey its hue is 0, so this sum is already the other colour's hue and must not
  // be halved.
  double hm = h1 + h2;
  if (cc1 * cc2 != 0) {
    // Hues more than 180 apart are averaged across the 0 mark: 350 and 10 sum to 360, so the mean
    // is (360 - 360) / 2 = 0 and not 180.
    if (std::fabs(h1 - h2) <= 180) hm = (h1 + h2) / 2;
    else hm = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
                   0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
  // A bump centred on hue 275, in the blues, that fades out within a few times 25 degrees. Through
  // rt it ties the chroma and hue differences together there, and rt is zero or negative over the
  // bump.
  const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(ccm, 7) / (std::pow(ccm, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lm - 50, 2) / std::sqrt(20 + std::pow(lm - 50, 2));
  const double sc = 1 + 0.045 * ccm, sh = 1 + 0.015 * ccm * t;
  const double rt = -std::sin(rad(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

// --- The figures of one result.

struct Figures {
  // The zeros are what gets printed for the plain converter when a picture is larger than one
  // screen and it is not run.
  double mean = 0, p95 = 0, ciede = 0;
  int tiles = 0;
  double ms = 0;
};

// shown: the master index each picture pixel shows.
Figures Measure(const std::vector<std::uint32_t>& argb, const std::vector<int>& shown, const MasterColours& master) {
  std::vector<double> errors(argb.size());
  double total = 0, totalCiede = 0;
  // Both error formulas are costly and pictures repeat their colours, so each pair of picture
  // colour and master index is worked out once. The key leaves alpha out, as ColourOf does. shown
  // must have an entry for each picture pixel.
  std::map<std::pair<std::uint32_t, int>, std::pair<double, double>> known;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const auto key = std::make_pair(argb[i] & 0xFFFFFF, shown[i]);
    auto it = known.find(key);
    if (it == known.end()) {
      const Colour want = ColourOf(argb[i]), got = master[static_cast<std::size_t>(shown[i])];
      const Lab p = ToOklab(want), q = ToOklab(got);
      // Distance2 is a squared distance, hence the root before scaling.
      const double ok = 100.0 * std::sqrt(tq_import::detail::Distance2(p, q));
      it = known.emplace(key, std::make_pair(ok, Ciede2000(ToCieLab(want), ToCieLab(got)))).first;
    }
    errors[i] = it->second.first;
    total += it->second.first;
    totalCiede += it->second.second;
  }
  Figures f;
  const double n = static_cast<double>(argb.size());
  f.mean = total / n;
  f.ciede = totalCiede / n;
  // Sorting loses the link between errors and pixels, which nothing after this needs. For a full
  // screen of 61,440 pixels the 95th percentile is then entry 58,367.
  std::sort(errors.begin(), errors.end());
  f.p95 = errors[static_cast<std::size_t>(0.95 * (errors.size() - 1))];
  return f;
}

// The screen a result shows, for the picture's pixels.
std::vector<int> Shown(const tq_import::ImportResult& r, int w, int h) {
  std::vector<int> shown(static_cast<std::size_t>(w) * h);
  // Screens per row of the map: a width of 512 gives 2, and a width that is not a multiple of 256
  // gives 1.
  const int across = w / 256 > 0 && w % 256 == 0 ? w / 256 : 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Screens are numbered row by row. In a picture 512 wide, pixel (300, 250) lies in screen 1
      // * 2 + 1 = 3.
      const int screen = (y / 240) * across + x / 256;
      // A result without a list of screens keeps its single screen in its own names and
      // attributes.
      const auto& names = r.screens.empty() ? r.names : r.screens[static_cast<std::size_t>(screen)].names;
      const auto& att = r.screens.empty() ? r.attributes : r.screens[static_cast<std::size_t>(screen)].attributes;
      const int sx = x % 256, sy = y % 240;
      const int tile = names[(sy / 8) * 32 + sx / 8];
      // One attribute byte covers 32 x 32 pixels, two bits for each 16 x 16 quarter. Pixel (20,
      // 20) is in the bottom right quarter of byte 0, so the shift is 4 + 2 = 6.
      const int set = (att[(sy / 32) * 8 + sx / 32] >> (4 * ((sy / 16) % 2) + 2 * ((sx / 16) % 2))) & 3;
      const int bit = 7 - sx % 8;
      // A tile is 16 bytes: eight rows of low bits, then eight rows of high bits, with the
      // leftmost pixel in bit 7.
      const int value = ((r.chr[16 * tile + sy % 8] >> bit) & 1) + 2 * ((r.chr[16 * tile + 8 + sy % 8] >> bit) & 1);
      shown[static_cast<std::size_t>(y) * w + x] = r.background[static_cast<std::size_t>(4 * set + value)];
    }
  }
  return shown;
}

// --- The plain converter, one screen: what a first converter does.

std::vector<int> PlainConverter(int w, int h, const std::vector<std::uint32_t>& argb, const ColourSpace& space,
                                int* tilesUsed) {
  // Always works on a full 256 x 240 screen, so w and h must not exceed that. Pixels the picture
  // does not cover stay at -1 until the background is known.
  std::vector<int> index(256 * 240, -1);
  std::array<long, 64> frequency{};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int c = space.Nearest(ColourOf(argb[static_cast<std::size_t>(y) * w + x]));
      index[y * 256 + x] = c;
      ++frequency[static_cast<std::size_t>(c)];
    }
  }
  // The commonest colour of the picture itself, counted before the padding is filled in. On a tie
  // the lowest index wins.
  const int background = static_cast<int>(std::max_element(frequency.begin(), frequency.end()) - frequency.begin());
  for (int& c : index) {
    if (c < 0) c = background;
  }
  std::vector<std::array<int, 64>> areas(240);
  for (auto& a : areas) a.fill(0);
  // Counts the colours of each 16 x 16 area, 16 areas to a row. Pixel 5000 is at x 136, y 19, so
  // it counts in area 16 + 8 = 24.
  for (int i = 0; i < 256 * 240; ++i) ++areas[static_cast<std::size_t>((i / 256 / 16) * 16 + (i % 256) / 16)][static_cast<std::size_t>(index[i])];
  // The background is left out because every set can show it anyway as value 0. The list may hold
  // fewer than three colours, and none for an area of plain background.
  auto top3 = [&](const std::array<int, 64>& counts) {
    std::vector<int> order;
    for (int c = 0; c < 64; ++c) {
      if (c != background && counts[static_cast<std::size_t>(c)] > 0) order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)]; });
    if (order.size() > 3) order.resize(3);
    return order;
  };
  // Returns a pixel value, not a colour: 0 for the background, otherwise the place in the set plus
  // 1. The background wins a tie, as a set colour must be strictly nearer.
  auto nearestIn = [&](int c, const std::vector<int>& set) {
    int best = 0;
    float bestD = space.Distance(c, background);
    for (std::size_t i = 0; i < set.size(); ++i) {
      if (space.Distance(c, set[i]) < bestD) {
        bestD = space.Distance(c, set[i]);
        best = static_cast<int>(i) + 1;
      }
    }
    return best;
  };
  // The cost of showing an area with a set: each colour's distance to its nearest choice, weighted
  // by its pixels.
  auto areaError = [&](const std::array<int, 64>& counts, const std::vector<int>& set) {
    double e = 0;
    for (int c = 0; c < 64; ++c) {
      if (counts[static_cast<std::size_t>(c)] == 0) continue;
      const int v = nearestIn(c, set);
      e += counts[static_cast<std::size_t>(c)] * space.Distance(c, v == 0 ? background : set[static_cast<std::size_t>(v - 1)]);
    }
    return e;
  };
  // Seeds: the commonest colour trios of single areas.
  std::map<std::vector<int>, int> trios;
  // Trios are compared in order of use, so the same three colours ranked differently in two areas
  // count as two trios.
  for (const auto& a : areas) ++trios[top3(a)];
  std::vector<std::pair<int, std::vector<int>>> ranked;
  for (const auto& [set, n] : trios) ranked.emplace_back(n, set);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::vector<int>> sets;
  // A simple picture may yield fewer than four sets, but there is at least one, since every area
  // adds a trio.
  for (std::size_t i = 0; i < ranked.size() && sets.size() < 4; ++i) sets.push_back(ranked[i].second);
  std::vector<int> areaSet(240, 0);
  // Alternates two steps for a fixed ten rounds: each area picks its cheapest set, then each set
  // takes the three commonest colours of its areas.
  for (int round = 0; round < 10; ++round) {
    for (int a = 0; a < 240; ++a) {
      double best = 1e300;
      for (std::size_t k = 0; k < sets.size(); ++k) {
        const double e = areaError(areas[static_cast<std::size_t>(a)], sets[k]);
        if (e < best) {
          best = e;
          areaSet[static_cast<std::size_t>(a)] = static_cast<int>(k);
        }
      }
    }
    for (std::size_t k = 0; k < sets.size(); ++k) {
      std::array<int, 64> combined{};
      for (int a = 0; a < 240; ++a) {
        if (areaSet[static_cast<std::size_t>(a)] != static_cast<int>(k)) continue;
        for (int c = 0; c < 64; ++c) combined[static_cast<std::size_t>(c)] += areas[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
      }
      const std::vector<int> next = top3(combined);
      // A set that no area chose, or whose areas are all background, keeps its colours instead of
      // becoming empty.
      if (!next.empty()) sets[k] = next;
    }
  }
  // Pixel values, then tiles by k-means on the values.
  std::vector<std::array<std::uint8_t, 64>> cells(960);
  for (int i = 0; i < 256 * 240; ++i) {
    const int x = i % 256, y = i / 256;
    const int a = (y / 16) * 16 + x / 16;
    // From here on a pixel is a value from 0 to 3 within its area's set, so cells in different
    // colours can share a tile.
    cells[static_cast<std::size_t>((y / 8) * 32 + x / 8)][static_cast<std::size_t>((y % 8) * 8 + x % 8)] =
        static_cast<std::uint8_t>(nearestIn(index[i], sets[static_cast<std::size_t>(areaSet[static_cast<std::size_t>(a)])]));
  }
  std::map<std::array<std::uint8_t, 64>, int> distinct;
  for (const auto& c : cells) ++distinct[c];
  std::vector<std::array<std::uint8_t, 64>> centres;
  std::vector<int> cellCentre(960, 0);
  // When the patterns fit the table each becomes a tile unchanged, and the search below finds
  // every cell exactly.
  if (distinct.size() <= 256) {
    for (const auto& [p, n] : distinct) centres.push_back(p);
    for (int c = 0; c < 960; ++c) {
      cellCentre[static_cast<std::size_t>(c)] = static_cast<int>(std::find(centres.begin(), centres.end(), cells[static_cast<std::size_t>(c)]) - centres.begin());
    }
  } else {
    std::vector<std::pair<int, std::array<std::uint8_t, 64>>> byUse;
    for (const auto& [p, n] : distinct) byUse.emplace_back(n, p);
    std::stable_sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // This branch has more than 256 patterns, so 256 to start from are certain to exist. The most
    // used come first.
    for (int i = 0; i < 256; ++i) centres.push_back(byUse[static_cast<std::size_t>(i)].second);
    for (int round = 0; round < 8; ++round) {
      for (int c = 0; c < 960; ++c) {
        // Two cells differ in at most 64 pixels, so a start of 65 lets the first centre replace
        // it.
        int best = 0, bestD = 65;
        for (int k = 0; k < 256; ++k) {
          int d = 0;
          // Counts differing pixels. The values name colours, so how far apart the numbers are
          // says nothing.
          for (int p = 0; p < 64; ++p) d += cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)] != centres[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)];
          if (d < bestD) {
            bestD = d;
            best = k;
          }
        }
        cellCentre[static_cast<std::size_t>(c)] = best;
      }
      for (int k = 0; k < 256; ++k) {
        // Each pixel of a centre takes the value most of its cells have there, the lower one on a
        // tie. An average would not do: between 1 and 3 it would give 2, an unrelated colour.
        std::array<std::array<int, 4>, 64> votes{};
        bool any = false;
        for (int c = 0; c < 960; ++c) {
          if (cellCentre[static_cast<std::size_t>(c)] != k) continue;
          any = true;
          for (int p = 0; p < 64; ++p) ++votes[static_cast<std::size_t>(p)][cells[static_cast<std::size_t>(c)][static_cast<std::size_t>(p)]];
        }
        // A centre without cells stays as it was and may win some in a later round.
        if (!any) continue;
        for (int p = 0; p < 64; ++p) {
          centres[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(
              std::max_element(votes[static_cast<std::size_t>(p)].begin(), votes[static_cast<std::size_t>(p)].end()) - votes[static_cast<std::size_t>(p)].begin());
        }
      }
    }
  }
  // Centres left without a cell after the last round do not count as tiles used.
  std::vector<char> used(centres.size(), 0);
  for (const int c : cellCentre) used[static_cast<std::size_t>(c)] = 1;
  *tilesUsed = static_cast<int>(std::count(used.begin(), used.end(), 1));
  // Only the picture's own pixels are returned, without the padding, so the result lines up with
  // argb in Measure.
  std::vector<int> shown(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = (y / 16) * 16 + x / 16;
      const std::vector<int>& set = sets[static_cast<std::size_t>(areaSet[static_cast<std::size_t>(a)])];
      const int v = centres[static_cast<std::size_t>(cellCentre[static_cast<std::size_t>((y / 8) * 32 + x / 8)])][static_cast<std::size_t>((y % 8) * 8 + x % 8)];
      shown[static_cast<std::size_t>(y) * w + x] = v == 0 ? background : set[static_cast<std::size_t>(v - 1)];
    }
  }
  return shown;
}

// Nearest master colour per pixel, no limits.
std::vector<int> Unlimited(const std::vector<std::uint32_t>& argb, const ColourSpace& space) {
  std::vector<int> shown(argb.size());
  for (std::size_t i = 0; i < argb.size(); ++i) shown[i] = space.Nearest(ColourOf(argb[i]));
  return shown;
}

}  // namespace

// Returns 2 when no picture is given, and 1 as soon as one cannot be read or imported, which
// leaves the rest of the table unprinted.
int main(int argc, char** argv) {
  std::vector<std::string> files;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      // atoi gives 0 for text that is not a number, which max turns into one run. A --runs with
      // nothing after it is taken as a file name.
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::filesystem::is_directory(a)) {
      for (const auto& e : std::filesystem::directory_iterator(a)) {
        const std::string ext = e.path().extension().string();
        // Folders are not searched deeper, and the endings must be in lower case. A file named
        // directly is taken whatever its ending.
        if (ext == ".png" || ext == ".bmp" || ext == ".gif") files.push_back(e.path().string());
      }
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: import_quality FOLDER|PICTURE... [--runs N]\n");
    return 2;
  }
  // A folder is listed in no particular order, so sorting keeps the table's rows in the same order
  // from run to run.
  std::sort(files.begin(), files.end());
  const MasterColours& master = BuiltInMasterColours();
  const ColourSpace space(master);
  std::printf("%-26s %7s %6s %6s %5s %8s | %7s %6s %6s %5s | %7s %6s\n", "picture", "mean", "p95", "de2000", "tiles",
              "ms", "plain", "p95", "de2000", "tiles", "bound", "de2000");
  double sums[5] = {};
  int worse = 0;
  for (const std::string& file : files) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
    if (auto r = ReadPicture(file, &w, &h, &argb); !r) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), r.reason.c_str());
      return 1;
    }
    tq_import::ImportResult result;
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      // The clock covers the import alone, not reading or measuring. The fastest run gives the
      // time and the last run gives the result.
      result = tq_import::ImportPicture(w, h, argb.data(), master);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      best = std::min(best, ms);
    }
    if (!result.ok) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), result.error.c_str());
      return 1;
    }
    Figures ours = Measure(argb, Shown(result, w, h), master);
    // Measure fills in only the errors, so the tile count and the time are added here.
    ours.tiles = result.tiles;
    ours.ms = best;
    Figures plain;
    if (w <= 256 && h <= 240) {
      int tiles = 0;
      const std::vector<int> shown = PlainConverter(w, h, argb, space, &tiles);
      plain = Measure(argb, shown, master);
      plain.tiles = tiles;
    }
    const Figures bound = Measure(argb, Unlimited(argb, space), master);
    // Only the mean OKLab error decides. The small margin keeps rounding from turning a tie into a
    // loss, and pictures larger than one screen cannot lose.
    const bool lost = w <= 256 && h <= 240 && ours.mean > plain.mean + 1e-9;
    worse += lost;
    std::printf("%-26s %7.2f %6.2f %6.2f %5d %8.1f | %7.2f %6.2f %6.2f %5d | %7.2f %6.2f%s\n",
                std::filesystem::path(file).stem().string().c_str(), ours.mean, ours.p95, ours.ciede, ours.tiles, ours.ms,
                plain.mean, plain.p95, plain.ciede, plain.tiles, bound.mean, bound.ciede, lost ? "  WORSE" : "");
    sums[0] += ours.mean;
    sums[1] += ours.ciede;
    sums[2] += plain.mean;
    sums[3] += bound.mean;
    sums[4] += ours.ms;
  }
  const double n = static_cast<double>(files.size());
  std::printf("%-26s %7.2f %6s %6.2f %5s %8.1f | %7.2f %6s %6s %5s | %7.2f\n", "mean", sums[0] / n, "", sums[1] / n, "",
              sums[4] / n, sums[2] / n, "", "", "", sums[3] / n);
  // worse is a count, so it is reduced to 0 or 1 for the exit status.
  return worse > 0 ? 1 : 0;
}
