#pragma once
// `tilequill import`: a picture file to STEM.chr, STEM.nam and STEM.pal.

#include <iosfwd>
#include <string>

// Returns the exit status: 0, 1 (a file or the picture refused) or 3 (exact
// asked for and not possible, nothing written).
int RunImport(const std::string& picture, int maxTiles, bool exact, const std::string& stem,
              std::ostream& out, std::ostream& err);
