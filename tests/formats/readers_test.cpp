// The table of readers: which row a file's name (and a .pal file's size) or a
// command-line option finds, what each row reads and from where, and that a
// new kind of file is found once its row is in a table.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formats/file_kinds.h"
#include "formats/readers.h"
#include "formats/screen_files.h"
#include "support/temp_dir.h"

namespace {

std::string RowName(const Reader* row) { return row ? row->name : "none"; }

std::vector<std::uint8_t> Seeded(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + seed * 13 + i / 251) & 0xFF);
  return bytes;
}

TEST(Readers, AFileFindsItsRowByNameAndAPaletteFileByItsSize) {
  const struct {
    const char* path;
    std::uint64_t size;
    const char* row;
  } cases[] = {
      {"level1.tilequill", 0, "project"},
      {"dir/TITLE.NAM", 1024, "screen file"},
      {"level.nat", 960, "name table"},
      {"level.Att", 64, "attribute table"},
      {"game.chr", 8192, "pattern table"},
      {"bg.bkg", 4096, "pattern table"},
      // A .spr file is tiles like any other: the sprites' table has its own Load item only.
      {"hero.spr", 4096, "pattern table"},
      {"colours.pal", 32, "palette"},
      {"nes.pal", 192, "master palette"},
      {"emphasis.pal", 1536, "master palette"},
      {"odd.pal", 193, "palette"},
      {"art.png", 0, "picture"},
      {"art.GIF", 0, "picture"},
      {"scan.bmp", 0, "picture"},
      {"notes.txt", 0, "none"},
      {"dir.nat/plain", 0, "none"},
      {"title.nam.bak", 1024, "none"},
      {"", 0, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowName(FindReader(c.path, c.size)), c.row) << c.path << ", " << c.size << " bytes";
    EXPECT_EQ(ReaderNeedsSize(c.path), std::string(c.row).find("palette") != std::string::npos) << c.path;
  }
}

// Each table option is its row's; the command line's own options are none's.
TEST(Readers, EachTableOptionNamesItsRow) {
  const struct {
    const char* option;
    const char* row;
  } cases[] = {
      {"--nam", "screen file"}, {"--nat", "name table"}, {"--att", "attribute table"}, {"--chr", "pattern table"},
      {"--pal", "palette"},     {"--master", "master palette"}, {"--bank", "none"}, {"--screen", "none"},
      {"nam", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(RowName(ReaderOfOption(c.option)), c.row) << c.option;
  for (const Reader& row : Readers()) {
    if (row.option) {
      EXPECT_EQ(ReaderOfOption(row.option), &row) << row.name;
      EXPECT_NE(row.read, nullptr) << row.name << ": an option needs a reader";
    }
  }
}

// The row each table is read by on its own, at its offset in a file of
// several (a bank of a CHR file, the attributes of a screen file), as a
// reload reads it: that table and no other, the file's bytes from there on.
TEST(Readers, EachTableIsReadAtItsOffsetByItsRow) {
  TempDir dir;
  const std::vector<std::uint8_t> file = Seeded(3 * kChrBankBytes, 5);
  const std::string path = dir.write("all.bin", file);
  const struct {
    TableKind kind;
    std::uint64_t offset;
    const char* row;
  } cases[] = {
      {TableKind::NameTable, 0, "name table"},
      {TableKind::AttributeTable, kNameTableBytes, "attribute table"},
      {TableKind::Palette, 100, "palette"},
      {TableKind::PatternTable, kChrBankBytes, "pattern table"},
      {TableKind::SpritePatternTable, 2 * kChrBankBytes, "sprite pattern table"},
  };
  for (const auto& c : cases) {
    const Reader& row = ReaderOfTable(c.kind);
    EXPECT_EQ(std::string(row.name), c.row);
    TablesRead read;
    ASSERT_TRUE(row.read(path, ReadAt{c.offset}, &read)) << c.row;
    EXPECT_EQ(read.tables, TableBit(c.kind)) << c.row;
    std::vector<std::uint8_t> got;
    switch (c.kind) {
      case TableKind::NameTable: got.assign(read.names.bytes().begin(), read.names.bytes().end()); break;
      case TableKind::AttributeTable: got.assign(read.attributes.bytes().begin(), read.attributes.bytes().end()); break;
      case TableKind::Palette: got.assign(read.palette.bytes().begin(), read.palette.bytes().end()); break;
      case TableKind::PatternTable:
      case TableKind::SpritePatternTable: {
        const auto chr = read.patterns.chrBytes();
        got.assign(chr.begin(), chr.end());
        break;
      }
    }
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(c.offset);
    EXPECT_EQ(got, std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(got.size()))) << c.row;
  }
}

// What each row reads from a file of its own, with the note its size earns
// (the command line's warning) and the reason it fails.
TEST(Readers, EachRowReadsItsTablesAndSaysWhatItMadeOfAnOddSize) {
  TempDir dir;
  const struct {
    const char* row;
    std::size_t size;
    std::uint64_t offset;
    unsigned tables;
    bool master;
    std::string note;  // empty: none; else the start of it
  } cases[] = {
      {"screen file", 1024, 0, kScreenTables, false, ""},
      {"screen file", 960, 0, kScreenTables, false, ""},
      {"screen file", 4096, 0, kScreenTables, false, "4096 bytes, not a screen"},
      {"name table", 960, 0, TableBit(TableKind::NameTable), false, ""},
      {"name table", 64, 0, TableBit(TableKind::NameTable), false, "64 bytes, not a name table"},
      {"attribute table", 64, 0, TableBit(TableKind::AttributeTable), false, ""},
      {"attribute table", 960, 0, TableBit(TableKind::AttributeTable), false, "960 bytes, not an attribute table"},
      {"pattern table", 8192, kChrBankBytes, TableBit(TableKind::PatternTable), false, ""},
      {"pattern table", 5000, 0, TableBit(TableKind::PatternTable), false, "5000 bytes, not a whole number"},
      {"palette", 32, 0, TableBit(TableKind::Palette), false, ""},
      {"palette", 16, 0, TableBit(TableKind::Palette), false, ""},
      {"palette", 192, 0, TableBit(TableKind::Palette), false, "192 bytes, not a palette"},
      {"master palette", 192, 0, 0, true, ""},
      {"master palette", 1536, 0, 0, true, ""},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.row) + ", " + std::to_string(c.size) + " bytes";
    const Reader* row = nullptr;
    for (const Reader& r : Readers()) {
      if (c.row == std::string(r.name)) row = &r;
    }
    ASSERT_NE(row, nullptr) << what;
    const std::string path = dir.write("file.bin", Seeded(c.size, 3));
    TablesRead read;
    ASSERT_TRUE(row->read(path, ReadAt{c.offset}, &read)) << what;
    EXPECT_EQ(read.tables, c.tables) << what;
    EXPECT_EQ(read.master.has_value(), c.master) << what;
    EXPECT_EQ(read.note.substr(0, c.note.size()), c.note) << what;
    EXPECT_EQ(read.note.empty(), c.note.empty()) << what << ": " << read.note;
  }
}

TEST(Readers, AFailedReadSaysWhyAndFillsNothing) {
  TempDir dir;
  const std::string missing = dir.file("missing.nat");
  const std::string oneBank = dir.write("one.chr", Seeded(kChrBankBytes, 1));
  const std::string small = dir.write("small.pal", Seeded(32, 1));
  const struct {
    const char* option;
    std::string path;
    std::uint64_t offset;
    raw_file::ErrorKind kind;
  } cases[] = {
      {"--nat", missing, 0, raw_file::ErrorKind::Missing},
      {"--nam", missing, 0, raw_file::ErrorKind::Missing},
      {"--chr", oneBank, kChrBankBytes, raw_file::ErrorKind::NoSuchBank},
      {"--master", small, 0, raw_file::ErrorKind::NotMasterPalette},
  };
  for (const auto& c : cases) {
    TablesRead read;
    const raw_file::Result r = ReaderOfOption(c.option)->read(c.path, ReadAt{c.offset}, &read);
    EXPECT_FALSE(r) << c.option;
    EXPECT_EQ(r.kind, c.kind) << c.option << ": " << r.reason;
    EXPECT_FALSE(r.reason.empty()) << c.option;
    EXPECT_EQ(read.tables, 0u) << c.option;
    EXPECT_FALSE(read.master) << c.option;
  }
}

// A made-up kind of file, a screen's names followed by a palette: its row
// is all it takes to be found by its name, and a narrower rule for an
// extension the table has already (a 48-byte .pal) wins wherever it stands.
raw_file::Result ReadNamesAndPalette(const std::string& path, const ReadAt&, TablesRead* out) {
  std::array<std::uint8_t, kNameTableBytes + kPaletteBytes> bytes{};
  if (raw_file::Result r = raw_file::ReadAt(path, 0, bytes.data(), bytes.size()); !r) return r;
  std::array<std::uint8_t, kNameTableBytes> names{};
  std::array<std::uint8_t, kPaletteBytes> palette{};
  std::copy_n(bytes.begin(), names.size(), names.begin());
  std::copy_n(bytes.begin() + kNameTableBytes, palette.size(), palette.begin());
  out->names.setBytes(names);
  out->palette.setBytes(palette);
  out->tables = TableBit(TableKind::NameTable) | TableBit(TableKind::Palette);
  return {};
}

TEST(Readers, ANewKindOfFileIsOneRow) {
  std::vector<Reader> table = Readers();
  table.push_back({"names and palette", {"nampal"}, ReadsInto::Tables, TableKind::NameTable, nullptr, nullptr,
                   ReadNamesAndPalette});
  table.push_back({"emulator colours", {"pal"}, ReadsInto::Tables, TableKind::Palette,
                   [](std::uint64_t size) { return size == 48; }, nullptr, ReadNamesAndPalette});
  EXPECT_EQ(FindReader("room.nampal"), nullptr) << "not a file the program knows";
  EXPECT_EQ(RowName(FindReader("room.NAMPAL", 0, table)), "names and palette");
  EXPECT_EQ(RowName(FindReader("odd.pal", 48, table)), "emulator colours");
  EXPECT_EQ(RowName(FindReader("odd.pal", 32, table)), "palette");
  EXPECT_EQ(RowName(FindReader("nes.pal", 192, table)), "master palette");
  EXPECT_FALSE(ReaderNeedsSize("room.nampal", table));

  TempDir dir;
  std::vector<std::uint8_t> bytes = Seeded(kNameTableBytes + kPaletteBytes, 9);
  const std::string path = dir.write("room.nampal", bytes);
  TablesRead read;
  ASSERT_TRUE(FindReader(path, 0, table)->read(path, ReadAt{}, &read));
  EXPECT_EQ(read.names.getByte(5), bytes[5]);
  EXPECT_EQ(read.palette.bytes()[3], bytes[kNameTableBytes + 3]);
}

}  // namespace
