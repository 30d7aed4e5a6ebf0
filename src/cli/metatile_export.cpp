/*
 * Walks the set's arrays once in index order, so every form carries the same data in the same
 * sequence. The text forms gather in a string that becomes the returned bytes at the end, while
 * the raw form appends to those bytes directly.
 */
#include "cli/metatile_export.h"

std::vector<std::uint8_t> MetatileSetExport(const MetatileSet& set, ExportForm form, const std::string& id,
                                            const std::string& segment) {
  std::vector<std::uint8_t> bytes;
  std::string text;
  for (int a = 0; a < kMetatileArrays; ++a) {
    const std::vector<std::uint8_t> array = MetatileArray(set, a);
    const std::string name = id + "_" + kMetatileArrayNames[a];
    switch (form) {
      case ExportForm::C:
        if (a > 0) text += '\n';
        text += CArray(name, array);
        break;
      case ExportForm::Asm:
        // The first array opens the segment; the others follow in it.
        if (a > 0) text += '\n';
        text += AsmBytes(name, array, a == 0 ? segment : std::string());
        break;
      default:
        bytes.insert(bytes.end(), array.begin(), array.end());
        break;
    }
  }
  // Raw bytes are already in place by now; assigning for them too would replace them with the
  // empty text.
  if (form == ExportForm::C || form == ExportForm::Asm) bytes.assign(text.begin(), text.end());
  return bytes;
}
