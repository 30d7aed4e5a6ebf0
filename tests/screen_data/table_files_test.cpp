// The four table files read and written through raw_file's fixed-size
// readers and writers, one suite run over all four classes: every table is a
// fixed-size raw prefix of its file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_tables.h"
#include "screen_data/table_fixtures.h"
#include "support/temp_dir.h"

namespace {

// What each table holds, seen through its public interface in file order,
// and one change to it that shows whether Save writes what is in memory.
struct PatternKind {
  using Table = clsPatTable;
  static constexpr std::size_t kSize = kPatternTableBytes;
  // This table is read as pixels, so they are encoded back into file bytes to be comparable with
  // what was loaded or saved.
  static std::vector<std::uint8_t> Contents(const Table& t) { return EncodeChr(t); }
  static void Alter(Table& t) {
    // Adding 1 modulo 4 changes the pixel whatever was loaded and stays within its two bits: 3
    // becomes 0.
    t.setPixelValue(0, 0, 0, 0, (t.getPixelValue(0, 0, 0, 0) + 1) & 3);
  }
};

struct PaletteKind {
  using Table = clsPalette;
  static constexpr std::size_t kSize = kPaletteBytes;
  static std::vector<std::uint8_t> Contents(const Table& t) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < static_cast<int>(kSize); ++i) out.push_back(t.getPalette(i));
    return out;
  }
  // XOR with a non-zero constant can't give back the same byte, so the change is visible for any
  // loaded content.
  static void Alter(Table& t) { t.setPalette(0, static_cast<std::uint8_t>(t.getPalette(0) ^ 0xA5)); }
};

// Contents stops at kSize bytes, so it compares directly with a file of exactly the table's size.
struct NameKind {
  using Table = clsNameTable;
  static constexpr std::size_t kSize = kNameTableBytes;
  static std::vector<std::uint8_t> Contents(const Table& t) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < static_cast<int>(kSize); ++i) out.push_back(t.getByte(i));
    return out;
  }
  static void Alter(Table& t) {
    t.setByte(0, static_cast<std::uint8_t>(t.getByte(0) ^ 0xA5));
  }
};

struct AttributeKind {
  using Table = clsAttTable;
  static constexpr std::size_t kSize = kAttributeTableBytes;
  static std::vector<std::uint8_t> Contents(const Table& t) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < static_cast<int>(kSize); ++i) out.push_back(t.getAttByte(i));
    return out;
  }
  static void Alter(Table& t) { t.setAttByte(0, static_cast<std::uint8_t>(t.getAttByte(0) ^ 0xA5)); }
};

// n must not exceed the length of bytes, or the end iterator would lie outside the vector. The
// callers pass kSize with files 100 bytes longer.
std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n));
}

template <typename Kind>
class TableFileTest : public ::testing::Test {
 protected:
  using Table = typename Kind::Table;
  static constexpr std::size_t kSize = Kind::kSize;

  // Runs before each test, so shared state changed by one test or table kind doesn't reach the
  // next.
  void SetUp() override { ResetSharedTables(); }

  // A fresh folder for each test, which is why the tests can reuse simple file names.
  TempDir dir;
  // On the heap, so the sanitizer sees any access past the object.
  std::unique_ptr<Table> table = std::make_unique<Table>();
};

using TableKinds = ::testing::Types<PatternKind, PaletteKind, NameKind, AttributeKind>;
// Instantiates every TYPED_TEST below once per kind, with TypeParam as the kind, so a new table
// needs only a struct with Table, kSize, Contents and Alter.
TYPED_TEST_SUITE(TableFileTest, TableKinds);

TYPED_TEST(TableFileTest, StartsZero) {
  EXPECT_EQ(TypeParam::Contents(*this->table), std::vector<std::uint8_t>(this->kSize, 0));
}

TYPED_TEST(TableFileTest, ExactSizeFileRoundTripsByteForByte) {
  const auto bytes = RandomBytes(this->kSize, 11);
  const std::string path = this->dir.write("exact.bin", bytes);

  ASSERT_TRUE(ReadTable(path, *this->table));
  EXPECT_EQ(TypeParam::Contents(*this->table), bytes);

  ASSERT_TRUE(WriteTable(path, *this->table));
  EXPECT_EQ(ReadFileBytes(path), bytes);

  const std::string copy = this->dir.file("copy.bin");
  ASSERT_TRUE(WriteTable(copy, *this->table));
  EXPECT_EQ(ReadFileBytes(copy), bytes);
}

TYPED_TEST(TableFileTest, LongerFileKeepsItsTailOnWrite) {
  const auto bytes = RandomBytes(this->kSize + 100, 12);
  const std::string path = this->dir.write("long.bin", bytes);

  ASSERT_TRUE(ReadTable(path, *this->table));
  EXPECT_EQ(TypeParam::Contents(*this->table), Prefix(bytes, this->kSize));

  TypeParam::Alter(*this->table);
  const auto changed = TypeParam::Contents(*this->table);
  ASSERT_NE(changed, Prefix(bytes, this->kSize));
  ASSERT_TRUE(WriteTable(path, *this->table));

  const auto after = ReadFileBytes(path);
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(Prefix(after, this->kSize), changed);
  EXPECT_TRUE(std::equal(after.begin() + this->kSize, after.end(), bytes.begin() + this->kSize));
}

TYPED_TEST(TableFileTest, WriteToNewPathCreatesFileOfTableSize) {
  LoadBytes(*this->table, this->dir, "source.bin", RandomBytes(this->kSize, 13));
  TypeParam::Alter(*this->table);
  const std::string path = this->dir.file("new.bin");
  ASSERT_FALSE(std::filesystem::exists(path));

  ASSERT_TRUE(WriteTable(path, *this->table));
  EXPECT_EQ(ReadFileBytes(path), TypeParam::Contents(*this->table));
}

TYPED_TEST(TableFileTest, ShorterFileLoadsBytesPresentAndZeroesTheRest) {
  const std::size_t lengths[] = {0, 1, this->kSize / 2, this->kSize - 1};
  for (std::size_t length : lengths) {
    SCOPED_TRACE("file of " + std::to_string(length) + " bytes");
    LoadBytes(*this->table, this->dir, "full.bin", std::vector<std::uint8_t>(this->kSize, 0xFF));

    auto bytes = RandomBytes(length, 14);
    const std::string path = this->dir.write("short.bin", bytes);
    EXPECT_TRUE(ReadTable(path, *this->table));
    bytes.resize(this->kSize, 0);
    EXPECT_EQ(TypeParam::Contents(*this->table), bytes);
    EXPECT_EQ(ReadFileBytes(path).size(), length) << "a read must not write";
  }
}

TYPED_TEST(TableFileTest, FailedReadKeepsTheTable) {
  const auto before = RandomBytes(this->kSize, 15);
  LoadBytes(*this->table, this->dir, "good.bin", before);

  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", this->dir.file("missing.bin")},
      {"missing folder", this->dir.file("no-such-folder/missing.bin")},
      {"folder", this->dir.path().string()},
      {"read error", "/proc/self/mem"},  // opens fine, every read fails with EIO
      {"empty name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool existed = std::filesystem::exists(c.path);
    EXPECT_FALSE(ReadTable(c.path, *this->table));
    EXPECT_EQ(TypeParam::Contents(*this->table), before);
    EXPECT_EQ(std::filesystem::exists(c.path), existed) << "a read must never create a file";
  }
}

TYPED_TEST(TableFileTest, UnreadableFileFailsToRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits don't stop root";
  const auto before = RandomBytes(this->kSize, 16);
  LoadBytes(*this->table, this->dir, "good.bin", before);
  const std::string path = this->dir.write("locked.bin", RandomBytes(this->kSize, 17));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);

  EXPECT_FALSE(ReadTable(path, *this->table));
  EXPECT_EQ(TypeParam::Contents(*this->table), before);
}

TYPED_TEST(TableFileTest, WriteFailuresAreReported) {
  LoadBytes(*this->table, this->dir, "good.bin", RandomBytes(this->kSize, 18));
  const auto before = TypeParam::Contents(*this->table);

  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"full device", "/dev/full"},
      {"missing folder", this->dir.file("no-such-folder/out.bin")},
      {"folder", this->dir.path().string()},
      {"empty name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(WriteTable(c.path, *this->table));
    EXPECT_EQ(TypeParam::Contents(*this->table), before);
  }
  EXPECT_FALSE(std::filesystem::exists(this->dir.file("no-such-folder")));
}

}  // namespace
