// The decoder table: the 6502 decoders of src/rom as the files a game links.

#include "formats/export_table.h"
#include "rom/rom_decoders.h"

const ExportTableInfo& DecoderTable() {
  static const ExportTableInfo kDecoder = {ExportTable::Scene, "decoder", "6502 decoder (ca65)", ExportShape::Bytes, 0};
  return kDecoder;
}

std::string DecoderChoices() {
  std::vector<std::string> words;
  // In the codecs' order, as --compress lists them.
  for (const ExportCodec* codec : ExportCodecs()) {
    if (!DecoderSource(codec->word).empty()) words.push_back(codec->word);
  }
  return OneOf(words);
}

ExportOutput WriteDecoder(const ExportRow& row, const ExportRequest& request) {
  ExportOutput out;
  if (row.format.word != std::string("asm")) {
    out.error = std::string("a decoder is ca65 source: give --format asm, not ") + row.format.word;
    return out;
  }
  if (!request.packing) {
    out.error = "a decoder is of a codec: give --compress " + DecoderChoices();
    return out;
  }
  const std::string source = DecoderSource(request.packing->word);
  if (source.empty()) {
    out.error = std::string("there is no 6502 decoder of ") + request.packing->word + ", only of " + DecoderChoices();
    return out;
  }
  out.bytes.assign(source.begin(), source.end());
  return out;
}
