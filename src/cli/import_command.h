#pragma once
// `tilequill import`: a picture file to STEM.chr, STEM.nam and STEM.pal.

#include <iosfwd>
#include <optional>
#include <string>

struct ImportRequest {
  std::string picture;
  std::optional<std::string> master;  // a master palette file; the built-in colours without one
  int maxTiles = 256;
  bool exact = false;
  std::string stem;
};

// Returns the exit status: 0, 1 (a file or the picture refused) or 3 (exact
// asked for and not possible, nothing written). The three files are put in
// place only once all three are written, and the report follows them.
int RunImport(const ImportRequest& request, std::ostream& out, std::ostream& err);
