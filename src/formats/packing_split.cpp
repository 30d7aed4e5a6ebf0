#include "formats/packing_split.h"

#include <deque>
#include <limits>
#include <string>

std::vector<PackPiece> SplitRunsAndLiterals(const std::vector<std::uint8_t>& data, std::size_t minRun,
                                            std::size_t maxRun, std::size_t maxLiteral) {
  const std::size_t n = data.size();
  // cost[i]: the fewest bytes for data[i..n). Both choices look at a window of
  // later positions, so each keeps a deque of the window's best candidates
  // instead of scanning it: the whole split stays linear in the table's size.
  std::vector<std::size_t> cost(n + 1, 0), next(n + 1, n);
  std::vector<bool> isRun(n + 1, false);
  std::deque<std::size_t> literals;  // j in (i, i + maxLiteral], j + cost[j] rising towards the back
  std::deque<std::size_t> runs;      // j in [i + minRun, i + min(maxRun, run)], cost[j] rising towards the back
  std::size_t runEnd = n;            // where the run of data[i]'s value ends
  for (std::size_t i = n; i-- > 0;) {
    // Literal stretch from i to j: 1 + (j - i) + cost[j].
    const std::size_t j = i + 1;
    while (!literals.empty() && literals.front() + cost[literals.front()] > j + cost[j]) literals.pop_front();
    literals.push_front(j);
    while (literals.back() > i + maxLiteral) literals.pop_back();
    // Run from i to j, inside the run of equal bytes that starts at i.
    if (i + 1 < n && data[i + 1] != data[i]) {
      runs.clear();
      runEnd = i + 1;
    } else if (i + 1 == n) {
      runEnd = n;
    }
    if (i + minRun <= runEnd) {
      const std::size_t r = i + minRun;
      while (!runs.empty() && cost[runs.front()] > cost[r]) runs.pop_front();
      runs.push_front(r);
    }
    while (!runs.empty() && runs.back() > i + maxRun) runs.pop_back();

    cost[i] = std::numeric_limits<std::size_t>::max();
    if (!runs.empty()) {
      cost[i] = 2 + cost[runs.back()];
      next[i] = runs.back();
      isRun[i] = true;
    }
    const std::size_t l = literals.back();
    if (1 + (l - i) + cost[l] < cost[i]) {
      cost[i] = 1 + (l - i) + cost[l];
      next[i] = l;
      isRun[i] = false;
    }
  }
  std::vector<PackPiece> pieces;
  for (std::size_t i = 0; i < n; i = next[i]) pieces.push_back({isRun[i], next[i] - i});
  return pieces;
}

std::string BytesPastEnd(std::size_t count) {
  return "has " + std::to_string(count) + (count == 1 ? " byte" : " bytes") + " past its end";
}
