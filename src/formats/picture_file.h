#pragma once
// Pictures in and out through Qt GUI's image classes (no widgets, no
// display), shared by the command line and the editor: PNG, BMP and GIF
// (and whatever else Qt reads) in, PNG out. The only part of formats/ that
// needs Qt; it is a library of its own so that the rest stays plain C++.

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "screen_data/raw_file.h"

// The canvas as the bytes of a 24-bit RGB PNG, each pixel a scale x scale
// block (scale 1-8).
raw_file::Result CanvasPng(const Canvas& canvas, int scale, std::vector<std::uint8_t>* png);

// CanvasPng written to path through a temporary file and a rename.
raw_file::Result SaveCanvasPng(const Canvas& canvas, const std::string& path, int scale = 1);

// Reads a picture file as 0xAARRGGBB pixels, row by row. The outputs are
// untouched on failure, and the kind says which failure it is:
//  - the file's own (ErrorKind::Missing, NotRegularFile, ...), and TooBig for
//    a file far too large for a picture of a map of screens;
//  - PictureTooLarge for a picture of a size the importer can't take (larger
//    than a screen and no map of screens), known from its header before
//    anything is decoded, in the importer's own words
//    (tq_import::PictureTooLargeMessage, with no file name in front);
//  - TruncatedPicture for a file that ends before its picture does;
//  - NotPicture for anything no decoder takes.
// Whatever the decoders print while they work (libpng writes its errors
// straight to standard error) is kept from the user; the reason says it all.
raw_file::Result ReadPicture(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* argb);
