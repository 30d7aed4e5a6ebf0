#pragma once
// Names and numbers as people write them, for messages and options alike.

#include <optional>
#include <string>

// The last part of a path, as messages name a file: "level.nam" for
// "games/level.nam"; a folder's name for "games/" (trailing slashes go).
std::string BaseName(const std::string& path);

// A whole number written in decimal or as 0xNN (0X too, any case of digit):
// "30", "0x1E". Nothing else may stand in the text (no sign, no spaces); a
// number past what unsigned holds is no number.
std::optional<unsigned> ParseNumber(const std::string& text);
