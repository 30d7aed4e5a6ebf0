#pragma once
// The commands' help: the parts several commands' texts share, put in place
// of their marks.

#include <string>
#include <vector>

namespace cli {

// text with its first mark replaced.
std::string Replaced(std::string text, const std::string& mark, const std::string& with);

// The words --format takes for a table's bytes, in the order offered.
std::vector<std::string> TableFormatWords();
// "bin|rle|c|asm"
std::string FormatChoices();
// The help text with its marks replaced: %FORMATS% (the choices),
// %FORMAT_HELP% (a line for each), %TABLES% and %CLEANUP% (the options that
// name table files, and the clean-ups).
std::string Help(const char* text);

}  // namespace cli
