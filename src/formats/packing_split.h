#pragma once
// The codecs of runs and literals (konami, packbits) share one question: where
// to cut a table into runs of one byte and stretches of literal bytes so that
// the stream is the shortest its format allows. No toolkit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PackPiece {
  bool run;            // `length` copies of one byte, else `length` literal bytes
  std::size_t length;
};

// The split with the fewest stream bytes, a run costing 2 (its count and its
// byte) and a stretch of literals 1 + its length. Runs are minRun to maxRun
// bytes long, stretches 1 to maxLiteral. On a tie the run is taken, and of
// two runs or two stretches the longer, so that the stream is the same
// whatever order the candidates are looked at in.
std::vector<PackPiece> SplitRunsAndLiterals(const std::vector<std::uint8_t>& data, std::size_t minRun,
                                            std::size_t maxRun, std::size_t maxLiteral);

// The "ends early" and "... past its end" reasons a decoder gives.
inline constexpr char kStreamEndsEarly[] = "ends early";
std::string BytesPastEnd(std::size_t count);
