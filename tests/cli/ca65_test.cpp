// The ca65 export assembled by ca65 and linked by ld65 into a small ROM with
// a reset stub of our own, for each way of placing it: an object of its own
// in RODATA or a named segment, and .included into a file that chose its
// segment itself. The bytes must land where the stub's label points.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a shell command; its output with standard error, and whether it worked.
std::pair<bool, std::string> Shell(const std::string& command) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {false, "popen failed"};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return {::pclose(pipe) == 0, out};
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A 32 KiB ROM at $8000: the code first, the data segments after it, the
// vectors at the top.
constexpr char kLinkerConfig[] = R"(MEMORY {
  ROM: start = $8000, size = $8000, fill = yes, fillval = $FF, file = %O;
}
SEGMENTS {
  CODE:    load = ROM, type = ro;
  RODATA:  load = ROM, type = ro, optional = yes;
  TILES:   load = ROM, type = ro, optional = yes;
  VECTORS: load = ROM, type = ro, start = $FFFA;
}
)";

// Reads the first and the last byte of the table, so the label's address
// is the operand of the first instruction: AD lo hi.
std::string Stub(const std::string& label, const std::string& tail) {
  return ".import " + label + "\n" + ".segment \"CODE\"\n" + "reset:\n" + "  lda " + label + "\n" +
         "  jmp reset\n" + ".segment \"VECTORS\"\n" + "  .word reset, reset, reset\n" + tail;
}

class Ca65Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Shell("command -v ca65 && command -v ld65").first) {
      FAIL() << "ca65 and ld65 (Debian's cc65) are needed: run scripts/install-deps";
    }
    std::ofstream(dir.file("rom.cfg")) << kLinkerConfig;
  }

  // Assembles each source and links them; the ROM's bytes, or a failure.
  std::optional<Bytes> Link(const std::vector<std::string>& sources) {
    std::string objects;
    for (const std::string& source : sources) {
      const std::string object = dir.file(source + ".o");
      const auto [ok, out] = Shell("cd " + Quoted(dir.path().string()) + " && ca65 " + Quoted(source) + " -o " + Quoted(object));
      if (!ok) {
        ADD_FAILURE() << "ca65 " << source << ":\n" << out;
        return std::nullopt;
      }
      objects += " " + Quoted(object);
    }
    const std::string rom = dir.file("rom.bin");
    const auto [ok, out] = Shell("ld65 -C " + Quoted(dir.file("rom.cfg")) + " -o " + Quoted(rom) + objects);
    if (!ok) {
      ADD_FAILURE() << "ld65:\n" << out;
      return std::nullopt;
    }
    return ReadFileBytes(rom);
  }

  // The table's bytes where the stub's lda points.
  static void ExpectBytesAtLabel(const Bytes& rom, const Bytes& table) {
    ASSERT_EQ(rom.size(), 0x8000u);
    ASSERT_EQ(rom[0], 0xAD) << "lda absolute";
    const unsigned address = rom[1] | rom[2] << 8;
    ASSERT_GE(address, 0x8000u);
    const std::size_t at = address - 0x8000u;
    ASSERT_LE(at + table.size(), rom.size());
    EXPECT_EQ(Bytes(rom.begin() + at, rom.begin() + at + table.size()), table);
    EXPECT_EQ(rom[0x7FFC] | rom[0x7FFD] << 8, 0x8000) << "the reset vector";
  }

  TempDir dir;
  Bytes chr = PatternBytes(4096, 11, 250);
  std::string chrFile = dir.write("tiles.chr", chr);
};

TEST_F(Ca65Test, AnObjectOfItsOwnInRodata) {
  ASSERT_EQ(RunCli({"export", "--chr", chrFile, "--table", "patterns", "--format", "asm", "-o", dir.file("tiles.s")}).status, 0);
  std::ofstream(dir.file("main.s")) << Stub("tiles", "");
  const auto rom = Link({"main.s", "tiles.s"});
  ASSERT_TRUE(rom);
  ExpectBytesAtLabel(*rom, chr);
}

TEST_F(Ca65Test, ANamedSegmentAndRlePackedBytes) {
  const std::string palette = dir.write("p.pal", PatternBytes(32, 12, 64));
  ASSERT_EQ(RunCli({"export", "--pal", palette, "--table", "palette", "--format", "asm", "--segment", "TILES",
                    "--rle", "--name", "packed", "-o", dir.file("packed.s")})
                .status,
            0);
  ASSERT_EQ(RunCli({"export", "--pal", palette, "--table", "palette", "--format", "rle", "-o", dir.file("packed.rle")}).status, 0);
  std::ofstream(dir.file("main.s")) << Stub("packed", "");
  const auto rom = Link({"main.s", "packed.s"});
  ASSERT_TRUE(rom);
  ExpectBytesAtLabel(*rom, ReadFileBytes(dir.file("packed.rle")));
  // Nothing but the stub's code sits before the TILES segment: RODATA is empty.
  EXPECT_EQ(((*rom)[1] | (*rom)[2] << 8) - 0x8000, 6);
}

// Without a segment line the bytes go wherever the including file is.
TEST_F(Ca65Test, IncludedWhereTheSegmentIsChosen) {
  ASSERT_EQ(RunCli({"export", "--chr", chrFile, "--table", "patterns", "--format", "asm", "--segment", "",
                    "--name", "tiles", "-o", dir.file("inc.s")})
                .status,
            0);
  const std::string main = ".segment \"CODE\"\nreset:\n  lda tiles\n  jmp reset\n"
                           ".segment \"TILES\"\n.include \"inc.s\"\n"
                           ".segment \"VECTORS\"\n  .word reset, reset, reset\n";
  std::ofstream(dir.file("main.s")) << main;
  const auto rom = Link({"main.s"});
  ASSERT_TRUE(rom);
  ExpectBytesAtLabel(*rom, chr);
}

// Default labels from file names that ca65 would read as instructions.
TEST_F(Ca65Test, LabelsFromAnyFileNameAssemble) {
  for (const char* name : {"and.s", "x.s", "1st level.s"}) {
    SCOPED_TRACE(name);
    const CliRun run = RunCli({"export", "--table", "palette", "--format", "asm", "-o", dir.file(name)});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto [ok, out] = Shell("cd " + Quoted(dir.path().string()) + " && ca65 " + Quoted(name) + " -o x.o");
    EXPECT_TRUE(ok) << out;
  }
}

}  // namespace
