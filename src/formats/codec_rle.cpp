// The RLE that NES screen tools and their 6502 decoders share (EncodeRle).

#include "formats/export_table.h"

extern const ExportCodec kCodec_rle;
const ExportCodec kCodec_rle = {"rle", "RLE-packed", "RLE-packed bytes", ".rle",
                                "RLE-packed bytes (the tag first; the tag and 0 end them)", EncodeRle};
