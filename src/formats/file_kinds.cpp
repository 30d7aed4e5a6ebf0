/*
 * Chooses a loader from a file name's extension and words the messages about unknown extensions
 * and unexpected sizes. The path decides alone except for "pal", where the size separates two
 * loaders; LoaderNeedsSize tells a caller when that matters. OddSizeNote returns an empty string
 * for an accepted size and otherwise builds its sentence from Bytes and Taken. Nothing here opens
 * a file or keeps state.
 */
#include "formats/file_kinds.h"

#include <cctype>

#include "formats/screen_files.h"

namespace {

// "png" for "dir/Picture.PNG"; empty for a name without a dot.
std::string Extension(const std::string& path) {
  // The directory is cut off first so that a dot in it doesn't count: "a.b/c" has no extension.
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) return {};
  std::string ext = base.substr(dot + 1);
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string Bytes(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// What the reader does with a file of `size` bytes where it wants `wanted`.
std::string Taken(std::uint64_t size, std::uint64_t wanted) {
  // Meant for sizes that differ: 40 where 32 is wanted gives "using its first 32", and 30 gives
  // "the missing 2 bytes are zero".
  if (size > wanted) return "using its first " + std::to_string(wanted);
  const std::uint64_t missing = wanted - size;
  return "the missing " + std::to_string(missing) + (missing == 1 ? " byte is" : " bytes are") + " zero";
}

}  // namespace

bool LoaderNeedsSize(const std::string& path) { return Extension(path) == "pal"; }

FileLoader ChooseLoader(const std::string& path, std::uint64_t size) {
  const std::string ext = Extension(path);
  if (ext == "nam") return FileLoader::Screen;
  if (ext == "nat") return FileLoader::NameTable;
  if (ext == "att") return FileLoader::AttributeTable;
  if (ext == "chr" || ext == "bkg" || ext == "spr") return FileLoader::PatternTable;
  if (ext == "pal") {
    // Any other size goes to the palette loader, however odd.
    return size == kMasterPaletteBytes || size == kEmphasisMasterPaletteBytes ? FileLoader::MasterPalette
                                                                              : FileLoader::Palette;
  }
  if (ext == "png" || ext == "bmp" || ext == "gif") return FileLoader::Picture;
  if (ext == "tilequill") return FileLoader::Project;
  return FileLoader::Unknown;
}

raw_file::Result UnknownExtension(const std::string& fileName) {
  return {raw_file::ErrorKind::UnknownExtension, fileName + ": not a file Tilequill knows by its extension"};
}

std::string OddSizeNote(TableFile kind, std::uint64_t size) {
  const std::string names = "a name table (" + Bytes(kNameTableBytes) + ")";
  const std::string screen = "a screen (" + Bytes(kScreenFileBytes) + ")";
  switch (kind) {
    case TableFile::Screen:
      // A file of name table size passes without a note here, though it is shorter than a screen.
      if (size == kScreenFileBytes || size == kNameTableBytes) return {};
      return Bytes(size) + ", not " + screen + " or " + names + "; " + Taken(size, kScreenFileBytes);
    case TableFile::NameTable:
      if (size == kNameTableBytes || size == kScreenFileBytes) return {};
      return Bytes(size) + ", not " + names + " or " + screen + "; " + Taken(size, kNameTableBytes);
    case TableFile::AttributeTable:
      if (size == kAttributeTableBytes) return {};
      return Bytes(size) + ", not an attribute table (" + Bytes(kAttributeTableBytes) + "); " +
             Taken(size, kAttributeTableBytes);
    case TableFile::PatternTable: {
      // One bank or less, even an empty file, gets no note; a longer file must be a whole number
      // of banks.
      if (size <= kChrBankBytes || size % kChrBankBytes == 0) return {};
      // Banks count from 0, so the quotient is the number of the incomplete one: two full banks
      // and 100 bytes more name bank 2, lacking a bank less 100 bytes.
      const std::uint64_t last = size / kChrBankBytes;
      const std::uint64_t missing = kChrBankBytes - size % kChrBankBytes;
      return Bytes(size) + ", not a whole number of " + std::to_string(kChrBankBytes) + "-byte banks; bank " +
             std::to_string(last) + " is missing " + Bytes(missing) + ", taken as zero";
    }
    case TableFile::Palette:
      // Half a palette is accepted as well as a full one.
      if (size == kPaletteBytes || size == kPaletteBytes / 2) return {};
      return Bytes(size) + ", not a palette (16 or " + Bytes(kPaletteBytes) + "); " + Taken(size, kPaletteBytes);
  }
  // Each case returns, so only a value outside the listed kinds gets here.
  return {};
}
