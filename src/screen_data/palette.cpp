/*
 * Loads and saves the palette bytes; a failed load still changes the stored filename.
 */
#include "screen_data/palette.h"

#include "screen_data/raw_file.h"

bool clsPalette::Load(const std::string& newfilename) {
  filename = newfilename;
  return raw_file::ReadPrefix(filename, paletteData);
}

bool clsPalette::Save() { return raw_file::WritePrefix(filename, paletteData); }

