#pragma once
// Pictures in and out through QImage alone (Qt GUI, no widgets, no display),
// shared by the command line and the editor's "Export PNG".

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "screen_data/raw_file.h"

// Writes canvas as a 24-bit RGB PNG, each pixel a scale x scale block
// (scale 1-8), through a temporary file and a rename.
raw_file::Result SaveCanvasPng(const Canvas& canvas, const std::string& path, int scale = 1);

// Reads a picture file (png, bmp, gif and whatever else QImage reads) as
// 0xAARRGGBB pixels, row by row. On failure *reason says why, starting with
// the file's base name, and the outputs are untouched.
bool ReadPicture(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* argb,
                 std::string* reason);
