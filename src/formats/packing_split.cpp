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

std::vector<std::uint8_t> PackRunsAndLiterals(const std::vector<std::uint8_t>& data, std::size_t minRun,
                                              std::size_t maxRun, std::size_t maxLiteral,
                                              std::uint8_t (*runCode)(std::size_t),
                                              std::uint8_t (*literalCode)(std::size_t), std::uint8_t end) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  for (const PackPiece& piece : SplitRunsAndLiterals(data, minRun, maxRun, maxLiteral)) {
    if (piece.run) {
      out.push_back(runCode(piece.length));
      out.push_back(data[at]);
    } else {
      out.push_back(literalCode(piece.length));
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + piece.length));
    }
    at += piece.length;
  }
  out.push_back(end);
  return out;
}

std::optional<std::vector<std::uint8_t>> UnpackRunsAndLiterals(const std::vector<std::uint8_t>& stream,
                                                               std::uint8_t end, PackCode (*meaning)(std::uint8_t),
                                                               std::string* error) {
  std::vector<std::uint8_t> out;
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < stream.size();) {
    const std::uint8_t code = stream[i++];
    if (code == end) {
      if (i < stream.size()) return fail(BytesPastEnd(stream.size() - i));
      return out;
    }
    const PackCode c = meaning(code);
    if (c.kind == PackCode::Invalid) return fail(std::string(c.why) + " at byte " + std::to_string(i - 1));
    if (c.kind == PackCode::Run) {
      if (i >= stream.size()) return fail(kStreamEndsEarly);
      out.insert(out.end(), c.count, stream[i++]);
    } else {
      if (stream.size() - i < c.count) return fail(kStreamEndsEarly);
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(i),
                 stream.begin() + static_cast<std::ptrdiff_t>(i + c.count));
      i += c.count;
    }
  }
  return fail(kStreamEndsEarly);
}
