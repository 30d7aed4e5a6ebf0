#pragma once
// Picture files made byte by byte, for what Qt can't write (GIF) or what no
// writer would make: a valid PNG far larger than a screen, a PNG whose header
// or data libpng rejects.

#include <QRgb>

#include <cstdint>
#include <string>
#include <vector>

using PictureBytes = std::vector<std::uint8_t>;

// A GIF89a of w x h pixels, each pixel an index into colours (at most 4),
// with an LZW stream that keeps its codes 3 bits wide by clearing the table
// after every two pixels: valid for every decoder, and simple to check.
PictureBytes GifFile(int w, int h, const std::vector<int>& indices, const std::vector<QRgb>& colours);

// The PNG chunk of type and data, with its length and CRC.
PictureBytes PngChunk(const char* type, const PictureBytes& data);

// A whole PNG of w x h black pixels, 1 bit of grey each: a few kilobytes
// even at 8000 x 8000.
PictureBytes BlackPng(int w, int h);

// A PNG whose IHDR names a bit depth of 3, which libpng refuses.
PictureBytes PngWithInvalidHeader();

// A PNG whose structure is whole but whose image data is no zlib stream.
PictureBytes PngWithBrokenData();

// bytes less its last `drop` bytes.
PictureBytes Cut(PictureBytes bytes, std::size_t drop);
