#pragma once
// The codecs of runs and literals (konami, packbits) share one question: where
// to cut a table into runs of one byte and stretches of literal bytes so that
// the stream is the shortest its format allows. No toolkit.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// What a code byte of such a stream means: a run of `count` copies of the
// next byte, `count` literal bytes, or nothing valid (why says what).
struct PackCode {
  enum Kind { Run, Literal, Invalid } kind;
  std::size_t count;
  const char* why = nullptr;
};
// The stream of the best split, with runCode(n) and literalCode(n) the code
// bytes of a run or a stretch of n bytes, and `end` written last.
std::vector<std::uint8_t> PackRunsAndLiterals(const std::vector<std::uint8_t>& data, std::size_t minRun,
                                              std::size_t maxRun, std::size_t maxLiteral,
                                              std::uint8_t (*runCode)(std::size_t),
                                              std::uint8_t (*literalCode)(std::size_t), std::uint8_t end);
// Reads such a stream back up to its `end` byte; a stream that ends early,
// goes on past its end or holds an invalid code is refused with the reason.
std::optional<std::vector<std::uint8_t>> UnpackRunsAndLiterals(const std::vector<std::uint8_t>& stream,
                                                               std::uint8_t end, PackCode (*meaning)(std::uint8_t),
                                                               std::string* error);

// The "ends early" and "... past its end" reasons a decoder gives.
inline constexpr char kStreamEndsEarly[] = "ends early";
std::string BytesPastEnd(std::size_t count);
