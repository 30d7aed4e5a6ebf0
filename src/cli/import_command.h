#pragma once
// `tilequill import`: pictures to STEM.chr, STEM.pal and a screen file for
// each screen (STEM.nam for a single screen; STEM-0.nam, STEM-1.nam, ... and
// the project STEM.tilequill for more).

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct ImportRequest {
  std::vector<std::string> pictures;  // one or more; several share tiles and palette
  std::optional<std::string> master;  // a master palette file; the built-in colours without one
  int maxTiles = 256;
  bool exact = false;
  std::optional<std::string> palette;  // a 32-byte palette kept as it is
  int background = -1;                 // a fixed shared background colour, 0..63
  std::optional<std::string> errorMap; // a PNG of the per-pixel error, one picture only
  std::string stem;
};

// Returns the exit status: 0, 1 (a file or the picture refused) or 3 (exact
// asked for and not possible, nothing written). Every output is written
// beside its target first and all are put in place only once all are
// written; the report follows them.
int RunImport(const ImportRequest& request, std::ostream& out, std::ostream& err);
