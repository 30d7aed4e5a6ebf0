// The rule that picks a loader by a file's name (and, for .pal, its size),
// and the sizes of table files that earn a note, each as a table of cases.

#include <gtest/gtest.h>

#include <string>

#include "formats/file_kinds.h"

namespace {

// Turns a loader into text so that a mismatch in the table below reads as "Screen" against
// "Palette" instead of two numbers. The comparison is made on these strings, so a new FileLoader
// value needs its own distinct case here: two values without one would both give "?" and pass as
// equal.
const char* Name(FileLoader loader) {
  switch (loader) {
    case FileLoader::Screen: return "Screen";
    case FileLoader::NameTable: return "NameTable";
    case FileLoader::AttributeTable: return "AttributeTable";
    case FileLoader::PatternTable: return "PatternTable";
    case FileLoader::Palette: return "Palette";
    case FileLoader::MasterPalette: return "MasterPalette";
    case FileLoader::Picture: return "Picture";
    case FileLoader::Project: return "Project";
    case FileLoader::Unknown: return "Unknown";
  }
  // Reached only for a value that no case above names.
  return "?";
}

// The rows fix that letter case is ignored, that only the last extension counts (title.nam.bak is
// Unknown), that a dot in a directory name is no extension (dir.nam/title), and that a bare ".nam"
// still counts as one. Size matters for .pal alone: 192 and 1536 give MasterPalette, while their
// neighbours 191 and 1537, and also 0, give Palette. A 5-byte TITLE.NAM is still a Screen.
TEST(ChooseLoader, ByExtension) {
  const struct {
    const char* name;
    std::uint64_t size;
    FileLoader loader;
  } cases[] = {
      {"title.nam", 1024, FileLoader::Screen},
      {"TITLE.NAM", 5, FileLoader::Screen},
      {"level.nat", 960, FileLoader::NameTable},
      {"level.Att", 64, FileLoader::AttributeTable},
      {"game.chr", 8192, FileLoader::PatternTable},
      {"bg.bkg", 4096, FileLoader::PatternTable},
      {"sprites.SPR", 0, FileLoader::PatternTable},
      {"nes.pal", 192, FileLoader::MasterPalette},
      {"emphasis.pal", 1536, FileLoader::MasterPalette},
      {"screen.pal", 32, FileLoader::Palette},
      {"half.pal", 16, FileLoader::Palette},
      {"odd.pal", 191, FileLoader::Palette},
      {"odd.pal", 1537, FileLoader::Palette},
      {"empty.pal", 0, FileLoader::Palette},
      {"picture.png", 0, FileLoader::Picture},
      {"picture.BMP", 0, FileLoader::Picture},
      {"anim.gif", 0, FileLoader::Picture},
      {"level1.tilequill", 0, FileLoader::Project},
      {"games/LEVEL1.TileQuill", 900, FileLoader::Project},
      {"level1.tilequill.orig", 0, FileLoader::Unknown},
      {"/a/b.c/title.nam", 0, FileLoader::Screen},
      {"dir.nam/title", 0, FileLoader::Unknown},
      {"photo.jpg", 0, FileLoader::Unknown},
      {"notes.txt", 0, FileLoader::Unknown},
      {"Makefile", 0, FileLoader::Unknown},
      {"title.nam.bak", 1024, FileLoader::Unknown},
      {"trailing.", 0, FileLoader::Unknown},
      {"", 0, FileLoader::Unknown},
      {".nam", 1024, FileLoader::Screen},
  };
  // The EXPECT checks don't stop the loop, so one run reports every failing row, identified by its
  // name and size.
  for (const auto& c : cases) {
    EXPECT_STREQ(Name(ChooseLoader(c.name, c.size)), Name(c.loader)) << c.name << ", " << c.size << " bytes";
    // LoaderNeedsSize sees only the name, so it must answer before any size is known: true for
    // both kinds of .pal row, false for the rest, even where the row carries a size.
    EXPECT_EQ(LoaderNeedsSize(c.name), c.loader == FileLoader::Palette || c.loader == FileLoader::MasterPalette)
        << c.name;
  }
}

// The whole reason is compared, including the file name at its start, so rewording the message
// means changing this test too.
TEST(ChooseLoader, UnknownExtensionSaysSo) {
  const raw_file::Result r = UnknownExtension("notes.txt");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.kind, raw_file::ErrorKind::UnknownExtension);
  EXPECT_EQ(r.reason, "notes.txt: not a file Tilequill knows by its extension");
}

// An oversized table is cut to its full length and a short one is filled with zeros, with "1 byte
// is" and "960 bytes are" worded apart. Palettes are measured against 32, not 16: 31 bytes lack 1.
TEST(OddSizeNote, UsualSizesAreSilentOthersSayWhatIsUsed) {
  // Pattern tables are counted in 4096-byte banks numbered from 0. 5000 bytes fill bank 0 and
  // leave 904 in bank 1, so 8192 - 5000 = 3192 are missing; 8193 puts one byte in bank 2, which
  // lacks 4095. Under one bank, as with 100 or 0, there is no note.
  const struct {
    TableFile kind;
    std::uint64_t size;
    // Empty when the size should pass without a note.
    std::string note;
  } cases[] = {
      {TableFile::NameTable, 960, ""},
      {TableFile::NameTable, 1024, ""},
      {TableFile::NameTable, 4096, "4096 bytes, not a name table (960 bytes) or a screen (1024 bytes); using its first 960"},
      {TableFile::NameTable, 1000, "1000 bytes, not a name table (960 bytes) or a screen (1024 bytes); using its first 960"},
      {TableFile::NameTable, 959, "959 bytes, not a name table (960 bytes) or a screen (1024 bytes); the missing 1 byte is zero"},
      {TableFile::NameTable, 0, "0 bytes, not a name table (960 bytes) or a screen (1024 bytes); the missing 960 bytes are zero"},
      {TableFile::Screen, 1024, ""},
      {TableFile::Screen, 960, ""},
      {TableFile::Screen, 1000, "1000 bytes, not a screen (1024 bytes) or a name table (960 bytes); the missing 24 bytes are zero"},
      {TableFile::Screen, 1025, "1025 bytes, not a screen (1024 bytes) or a name table (960 bytes); using its first 1024"},
      {TableFile::AttributeTable, 64, ""},
      {TableFile::AttributeTable, 960, "960 bytes, not an attribute table (64 bytes); using its first 64"},
      {TableFile::AttributeTable, 1, "1 byte, not an attribute table (64 bytes); the missing 63 bytes are zero"},
      {TableFile::PatternTable, 4096, ""},
      {TableFile::PatternTable, 8192, ""},
      {TableFile::PatternTable, 40960, ""},
      {TableFile::PatternTable, 100, ""},
      {TableFile::PatternTable, 0, ""},
      {TableFile::PatternTable, 5000, "5000 bytes, not a whole number of 4096-byte banks; bank 1 is missing 3192 bytes, taken as zero"},
      {TableFile::PatternTable, 8193, "8193 bytes, not a whole number of 4096-byte banks; bank 2 is missing 4095 bytes, taken as zero"},
      {TableFile::Palette, 32, ""},
      {TableFile::Palette, 16, ""},
      {TableFile::Palette, 192, "192 bytes, not a palette (16 or 32 bytes); using its first 32"},
      {TableFile::Palette, 31, "31 bytes, not a palette (16 or 32 bytes); the missing 1 byte is zero"},
  };
  for (const auto& c : cases) {
    // The failure message shows kind as its number, so match it against the order of TableFile's
    // values.
    EXPECT_EQ(OddSizeNote(c.kind, c.size), c.note) << static_cast<int>(c.kind) << ", " << c.size << " bytes";
  }
}

}  // namespace
