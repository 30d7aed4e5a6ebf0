// The screen file, CHR bank and master palette readers, on small files made
// here: each size shows how a short, exact or longer file loads.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/screen_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Byte i of a fixture file: a pattern that differs between neighbouring
// bytes and between the 4 KB banks, so a wrong offset shows.
std::uint8_t FixtureByte(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + i / 4096 * 13 + 1); }

// The first size bytes of the FixtureByte pattern, so a test can work out the expected byte from
// its offset alone. Byte 0 is 1 and byte 4096 is 14: 4096 * 7 is a multiple of 256, so only the
// bank term tells the same place in two banks apart.
std::vector<std::uint8_t> Fixture(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = FixtureByte(i);
  return bytes;
}

struct ScreenCase {
  // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  std::size_t size;
};

class ScreenFileTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenFileTest, NamesThenAttributesRestZero) {
  TempDir dir;
  const std::string path = dir.write("s.nam", Fixture(GetParam().size));
  clsNameTable names;
  clsAttTable attributes;
  // Marks in both tables before the read. With the empty file nothing overwrites them, so they
  // turn to 0 only if the reader clears what the file doesn't reach.
  names.setByte(5, 0xEE);
  attributes.setAttByte(5, 0xEE);
  ASSERT_TRUE(ReadScreenFile(path, names, attributes).ok);
  for (std::size_t i = 0; i < 1024; ++i) {
    // Past the end of the file a zero is expected: with 960 bytes, all 64 attributes. With 2,000
    // bytes the first 1,024 count and the rest is ignored.
    const std::uint8_t expected = i < GetParam().size ? FixtureByte(i) : 0;
    const std::uint8_t got = i < 960 ? names.bytes()[i] : attributes.bytes()[i - 960];
    ASSERT_EQ(got, expected) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFileTest,
                         ::testing::Values(ScreenCase{"Exact", 1024}, ScreenCase{"NamesOnly", 960},
                                           ScreenCase{"Empty", 0}, ScreenCase{"Longer", 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenFile, FailureLeavesTablesAlone) {
  TempDir dir;
  clsNameTable names;
  clsAttTable attributes;
  // One mark in the first name and one in the last attribute byte, which must both outlive the two
  // failed reads below.
  names.setByte(0, 0x42);
  attributes.setAttByte(63, 0x24);
  const raw_file::Result missing = ReadScreenFile(dir.file("none.nam"), names, attributes);
  EXPECT_FALSE(missing.ok);
  // rfind with position 0 can match only at the start, so this asks whether the reason begins with
  // the bare file name. The wording after it is left open.
  EXPECT_EQ(missing.reason.rfind("none.nam: ", 0), 0u) << missing.reason;
  // A folder exists but is no screen file, so this fails in another way than the missing file
  // above.
  const raw_file::Result folder = ReadScreenFile(dir.path().string(), names, attributes);
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(names.getByte(0), 0x42);
  EXPECT_EQ(attributes.getAttByte(63), 0x24);
}

struct BankCase {
  const char* name;
  std::size_t size;
  // The count ChrBankCount must give, and so also the first bank number that doesn't exist.
  int banks;
};

class ChrBankTest : public ::testing::TestWithParam<BankCase> {};

TEST_P(ChrBankTest, CountAndContentOfEveryBank) {
  const BankCase& c = GetParam();
  EXPECT_EQ(ChrBankCount(c.size), c.banks);
  TempDir dir;
  const std::string path = dir.write("game.chr", Fixture(c.size));
  for (int bank = 0; bank < c.banks; ++bank) {
    // A new table for each bank, so nothing from the bank before can pass for this one's content.
    clsPatTable patterns;
    ASSERT_TRUE(ReadChrBank(path, bank, patterns).ok) << "bank " << bank;
    const auto chr = patterns.chrBytes();
    for (std::size_t i = 0; i < chr.size(); ++i) {
      // The last bank is filled up with zeros. With 12,293 bytes, bank 3 starts at 12288 and has
      // five bytes of the file, then 4,091 zeros. The empty file still has a bank 0, all zeros.
      const std::size_t at = 4096u * bank + i;
      ASSERT_EQ(chr[i], at < c.size ? FixtureByte(at) : 0) << "bank " << bank << " byte " << i;
    }
  }
  clsPatTable untouched;
  // A pixel set to 3 shows that neither refused read below touches the table.
  untouched.setPixelValue(0, 0, 0, 0, 3);
  // Banks count from 0, so the count itself is the first number past the end.
  const raw_file::Result past = ReadChrBank(path, c.banks, untouched);
  EXPECT_FALSE(past.ok);
  EXPECT_EQ(past.reason.rfind("game.chr: no bank " + std::to_string(c.banks), 0), 0u) << past.reason;
  EXPECT_FALSE(ReadChrBank(path, -1, untouched).ok);
  EXPECT_EQ(untouched.getPixelValue(0, 0, 0, 0), 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChrBankTest,
                         ::testing::Values(BankCase{"Empty", 0, 1}, BankCase{"Short", 100, 1},
                                           BankCase{"FourK", 4096, 1}, BankCase{"EightK", 8192, 2},
                                           BankCase{"TwelveKAndFive", 12288 + 5, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChrBank, CountsEveryPartialBlock) {
  EXPECT_EQ(ChrBankCount(4097), 2);
  EXPECT_EQ(ChrBankCount(8191), 2);
  EXPECT_EQ(ChrBankCount(1ull << 40), 1 << 28);
  EXPECT_GT(ChrBankCount(~0ull), 0);
  EXPECT_EQ(ChrBankCount(~0ull), (1ull << 52));
}

// Banks past what an int holds, in a sparse file that takes no room: the
// message names the file's real last bank, and the banks near it read.
TEST(ChrBank, ATerabyteFileCountsItsRealBanks) {
  TempDir dir;
  const std::string path = dir.file("big.chr");
  const std::uint64_t size = 9'000'000'000'000ull;
  {
    std::ofstream create(path, std::ios::binary);
  }
  std::error_code error;
  fs::resize_file(path, size, error);
  if (error) GTEST_SKIP() << "no sparse file of 9 TB here: " << error.message();
  const std::uint64_t banks = (size + 4095) / 4096;
  EXPECT_EQ(ChrBankCount(size), banks);
  const std::int64_t last = static_cast<std::int64_t>(banks - 1);
  clsPatTable patterns;
  patterns.setPixelValue(0, 0, 0, 0, 3);
  EXPECT_TRUE(ReadChrBank(path, last, patterns).ok);
  EXPECT_EQ(patterns.getPixelValue(0, 0, 0, 0), 0);
  const raw_file::Result past = ReadChrBank(path, last + 1, patterns);
  EXPECT_FALSE(past.ok);
  EXPECT_EQ(past.reason, "big.chr: no bank " + std::to_string(banks) + " (the file has banks 0\u2013" +
                             std::to_string(banks - 1) + ")");
}

TEST(ChrBank, Captions) {
  EXPECT_EQ(ChrBankCaption(0), "Bank 0 (bytes 0\u20134095)");
  EXPECT_EQ(ChrBankCaption(1), "Bank 1 (bytes 4096\u20138191)");
  EXPECT_EQ(ChrBankCaption(3), "Bank 3 (bytes 12288\u201316383)");
  // The same caption with the dash as its three UTF-8 bytes. The literal is split after \x93
  // because a hex escape takes in every hex digit that follows, and would swallow the 8191.
  EXPECT_EQ(ChrBankCaption(1), "Bank 1 (bytes 4096\xE2\x80\x93" "8191)");
}

struct MasterCase {
  const char* name;
  std::size_t size;
  bool ok;
};

class MasterPaletteTest : public ::testing::TestWithParam<MasterCase> {};

TEST_P(MasterPaletteTest, SizeDecides) {
  const MasterCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.write("nes.pal", Fixture(c.size));
  // Starts from the built-in colours, so a refused file can be seen to have left them as they
  // were.
  MasterColours colours = BuiltInMasterColours();
  const raw_file::Result r = ReadMasterPalette(path, colours);
  ASSERT_EQ(r.ok, c.ok) << r.reason;
  if (!c.ok) {
    EXPECT_EQ(r.reason, "Not a master palette: expected 192 or 1536 bytes");
    EXPECT_EQ(colours, BuiltInMasterColours());
    return;
  }
  // Only the first 64 colours are compared, for both sizes, so a file of 1,536 bytes must give its
  // first 192 here. Colour 1 is bytes 3, 4 and 5: 22, 29 and 36.
  for (std::size_t i = 0; i < 64; ++i) {
    ASSERT_EQ(colours[i], RGBColour(FixtureByte(3 * i), FixtureByte(3 * i + 1), FixtureByte(3 * i + 2)))
        << "colour " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MasterPaletteTest,
                         ::testing::Values(MasterCase{"Plain", 192, true},
                                           MasterCase{"Emphasis", 1536, true},
                                           MasterCase{"OneShort", 191, false},
                                           MasterCase{"OneLong", 193, false},
                                           MasterCase{"Empty", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MasterPalette, UnreadableFileNamesIt) {
  TempDir dir;
  MasterColours colours{};
  const raw_file::Result r = ReadMasterPalette(dir.file("gone.pal"), colours);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason.rfind("gone.pal: ", 0), 0u) << r.reason;
}

}  // namespace

namespace {

// Callers tell these failures from a file that can't be read by their kind.
TEST(ScreenFileKinds, BanksAndMasterPalettesSayWhichFailureItIs) {
  TempDir dir;
  // Two banks, 0 and 1, so 2 is the first that isn't there.
  const std::string chr = dir.write("game.chr", Fixture(8192));
  // 100 bytes can be read but are neither of the two palette sizes, so the failure is about the
  // content and not the file.
  const std::string pal = dir.write("nes.pal", Fixture(100));
  clsPatTable patterns;
  MasterColours colours{};
  EXPECT_EQ(ReadChrBank(chr, 2, patterns).kind, raw_file::ErrorKind::NoSuchBank);
  EXPECT_EQ(ReadChrBank(chr, -1, patterns).kind, raw_file::ErrorKind::NoSuchBank);
  EXPECT_EQ(ReadChrBank(dir.file("none.chr"), 0, patterns).kind, raw_file::ErrorKind::Missing);
  EXPECT_EQ(ReadMasterPalette(pal, colours).kind, raw_file::ErrorKind::NotMasterPalette);
  // The folder exists, so its kind must not be Missing.
  EXPECT_EQ(ReadMasterPalette(dir.path().string(), colours).kind, raw_file::ErrorKind::NotRegularFile);
}

}  // namespace
