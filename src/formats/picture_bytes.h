#pragma once
// Whether a picture file holds all the data its own headers promise. Image
// decoders differ here: a PNG cut short is refused, while BMP and JPEG
// decoders fill what is missing with grey or black and call it a success.
// Walking the file's structure gives every format the same answer, without
// decoding a pixel. Plain C++, so it is tested without a toolkit.

#include <cstddef>
#include <cstdint>

// True when bytes are the start of a PNG, BMP, GIF or JPEG file that ends
// before its picture does: a PNG before its IEND chunk, a BMP before the
// rows (or the RLE stream) its header describes, a GIF inside its first
// image, a JPEG before its end-of-image marker. Bytes of any other format,
// or too damaged to say, are false: the decoder judges those.
bool PictureEndsEarly(const std::uint8_t* bytes, std::size_t size);
