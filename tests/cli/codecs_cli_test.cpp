// export --compress and tilequill sizes: every codec through the command
// line against its own encoder, the refusals, and the sizes of a small
// project as text and CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/export_formats.h"
#include "formats/export_table.h"
#include "formats/project_file.h"
#include "scene/scene.h"
#include "support/metatile_make.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2 x 1 map: screen 0 all zero but one metatile, screen 1 of changing
// bytes, a pattern table with a few tiles drawn; kept whole in the project.
struct Level {
  TempDir dir;
  std::string project = dir.file("level.tilequill");
  Scene scene;
  // blocks: a 4 x 4 set that covers screen 0, and a property on its metatile.
  explicit Level(bool blocks = false) {
    scene.Resize(2, 1);
    PutMetatile(scene, 0, 1, 0, MakeMetatile(1, 2, 3, 4, 1));
    const Bytes noise = PatternBytes(kNameTableBytes, 5, 64);
    std::array<std::uint8_t, kNameTableBytes> names{};
    std::copy(noise.begin(), noise.end(), names.begin());
    scene.screens[1].names.setBytes(names);
    std::array<std::uint8_t, kPatternTableBytes> chr{};
    for (std::size_t i = 0; i < 256; ++i) chr[i] = static_cast<std::uint8_t>(i * 7);
    scene.patterns.setChrBytes(chr);
    scene.metatiles.set = {MakeMetatile(0, 0, 0, 0, 0), MakeMetatile(1, 2, 3, 4, 1)};
    if (blocks) {
      scene.metatiles.set[1].properties = 0x81;
      scene.metatiles.blocks = {Metatile4{{0, 0, 0, 0}}, Metatile4{{0, 1, 0, 0}}};
    }
    std::string text;
    EXPECT_TRUE(WriteProjectText(ProjectOfScene(scene, 0, ""), project, &text).ok);
    dir.write("level.tilequill", Bytes(text.begin(), text.end()));
  }
  Bytes screen(int s) const {
    Bytes out(scene.screens[s].names.bytes().begin(), scene.screens[s].names.bytes().end());
    out.insert(out.end(), scene.screens[s].attributes.bytes().begin(), scene.screens[s].attributes.bytes().end());
    return out;
  }
};

TEST(CompressOption, EveryCodecWritesWhatItsEncoderMakesInBinCAndAsm) {
  Level level;
  const auto chr = level.scene.patterns.chrBytes();
  for (const ExportCodec* codec : ExportCodecs()) {
    SCOPED_TRACE(codec->word);
    const bool tiles = codec->tilesOnly;
    const Bytes table = tiles ? Bytes(chr.begin(), chr.end()) : level.screen(1);
    const std::vector<std::string> which = {"--table", tiles ? "patterns" : "screen", "--screen", "1"};
    const auto packed = codec->encode(table, nullptr);
    ASSERT_TRUE(packed);
    std::vector<std::string> args = {"export", level.project};
    args.insert(args.end(), which.begin(), which.end());
    for (const char* format : {"bin", "c", "asm"}) {
      std::vector<std::string> run = args;
      run.insert(run.end(), {"--format", format, "--compress", codec->word, "-o", "-"});
      if (std::string(format) != "bin") run.insert(run.end() - 2, {"--name", "packed"});
      const CliRun r = RunCli(run);
      ASSERT_EQ(r.status, 0) << format << ": " << r.err;
      const std::string want = std::string(format) == "bin" ? std::string(packed->begin(), packed->end())
                               : std::string(format) == "c" ? CArray("packed", *packed)
                                                            : AsmBytes("packed", *packed, kDefaultAsmSegment);
      EXPECT_EQ(r.out, want) << format;
    }
    EXPECT_EQ(codec->decode(*packed, nullptr), table);
  }
  // none is the bytes as they are, and rle is what --rle and --format rle write.
  const CliRun none = RunCli({"export", level.project, "--format", "bin", "--compress", "none", "-o", "-"});
  EXPECT_EQ(Bytes(none.out.begin(), none.out.end()), level.screen(0));
  const CliRun viaFormat = RunCli({"export", level.project, "--format", "rle", "-o", "-"});
  const CliRun viaCompress = RunCli({"export", level.project, "--format", "bin", "--compress", "rle", "-o", "-"});
  EXPECT_EQ(viaFormat.out, viaCompress.out);
  const CliRun viaFlag = RunCli({"export", level.project, "--format", "c", "--rle", "-o", "-"});
  const CliRun viaCompressC = RunCli({"export", level.project, "--format", "c", "--compress", "rle", "-o", "-"});
  EXPECT_EQ(viaFlag.out, viaCompressC.out);
}

TEST(CompressOption, MisusesAreUsageErrors) {
  Level level;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--format", "bin", "--compress", "donut"},
       "--table screen can't be donut-packed: donut packs only pattern tables, whole blocks of four tiles"},
      {{"--table", "names", "--format", "c", "--compress", "donut"},
       "--table names can't be donut-packed: donut packs only pattern tables, whole blocks of four tiles"},
      {{"--format", "rle", "--compress", "zx02"}, "--compress goes with --format bin, c or asm"},
      {{"--format", "c", "--rle", "--compress", "zx02"}, "--rle and --compress both pack the bytes: give one"},
      {{"--format", "bin", "--compress", "lz4"}, "--compress must be none, donut, konami, packbits, rle or zx02, not 'lz4'"},
      {{"--format", "nes", "--compress", "donut"}, "--compress must be none, konami, packbits, rle or zx02, not 'donut'"},
      {{"--table", "metatiles", "--format", "c", "--compress", "zx02"},
       "--table metatiles is six arrays of their own, not ZX02-packed: give --format bin, c or asm"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", level.project};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", level.dir.file("out")});
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(SizesCommand, EveryTableInEveryCodecWithTheSmallestMarked) {
  Level level;
  const CliRun text = RunCli({"sizes", level.project});
  ASSERT_EQ(text.status, 0) << text.err;
  const CliRun csv = RunCli({"sizes", level.project, "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto size = [](const char* word, const Bytes& bytes) {
    return std::to_string(FindExportCodec(word)->encode(bytes, nullptr)->size());
  };
  // Screen 0 is nearly all zero: rle's run beats the others; the metamap of
  // 240 bytes has its row; donut has none for a screen.
  const Bytes s0 = level.screen(0);
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "table,none,donut,konami,packbits,rle,zx02");
  const std::string row0 = "screen 0,1024,," + size("konami", s0) + "," + size("packbits", s0) + ",";
  EXPECT_NE(csv.out.find(row0), std::string::npos) << csv.out;
  for (const char* name : {"screen 1,", "metamap 0,", "background patterns,", "sprite patterns,"}) {
    EXPECT_NE(csv.out.find(std::string("\n") + name), std::string::npos) << name << "\n" << csv.out;
  }
  // The metamap of screen 1 isn't made of the set's metatiles: no row.
  EXPECT_EQ(csv.out.find("metamap 1"), std::string::npos);
  // One '*' a row, on its smallest figure.
  std::size_t rows = 0;
  for (std::size_t at = csv.out.find('\n') + 1; at < csv.out.size(); at = csv.out.find('\n', at) + 1) {
    const std::string line = csv.out.substr(at, csv.out.find('\n', at) - at);
    EXPECT_EQ(std::count(line.begin(), line.end(), '*'), 1) << line;
    ++rows;
  }
  EXPECT_EQ(text.out.substr(0, 5), "table");
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), static_cast<long>(rows) + 1);

  const CliRun one = RunCli({"sizes", level.project, "--screen", "1", "--format", "csv"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.find("screen 0"), std::string::npos);
  EXPECT_NE(one.out.find("screen 1,1024,"), std::string::npos);
  EXPECT_EQ(RunCli({"sizes", level.project, "--format", "xml"}).status, 2);
  EXPECT_EQ(RunCli({"sizes", level.project, "--screen", "2"}).status, 2);
}

// The rows of one table: each column's figure as the export of that table
// with that codec writes it, empty where the export can't.
TEST(SizesCommand, TheFourByFourTablesAndCollisionHaveRowsAsTheirExportsWriteThem) {
  Level level(true);
  const CliRun csv = RunCli({"sizes", level.project, "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> columns = {"none", "donut", "konami", "packbits", "rle", "zx02"};
  const struct {
    const char* row;
    std::vector<std::string> table;
  } cases[] = {
      {"metamap4 0", {"--table", "metamap4", "--screen", "0"}},
      {"collision 0", {"--table", "collision", "--screen", "0"}},
      {"metatiles4", {"--table", "metatiles4"}},
  };
  for (const auto& c : cases) {
    std::string want = c.row;
    for (const std::string& codec : columns) {
      std::vector<std::string> args = {"export", level.project};
      args.insert(args.end(), c.table.begin(), c.table.end());
      args.insert(args.end(), {"--format", "bin", "--compress", codec, "-o", "-"});
      const CliRun r = RunCli(args);
      want += "," + (r.status == 0 ? std::to_string(r.out.size()) : std::string());
    }
    const std::size_t at = csv.out.find(std::string("\n") + c.row + ",");
    ASSERT_NE(at, std::string::npos) << c.row << "\n" << csv.out;
    std::string got = csv.out.substr(at + 1, csv.out.find('\n', at + 1) - at - 1);
    got.erase(std::remove(got.begin(), got.end(), '*'), got.end());
    EXPECT_EQ(got, want);
  }
  // Screen 1's blocks and areas are no metatiles of the sets: no rows.
  for (const char* none : {"metamap4 1", "collision 1"}) EXPECT_EQ(csv.out.find(none), std::string::npos) << none;
  const std::string order = csv.out.substr(csv.out.find("\nscreen 0,"));
  EXPECT_LT(order.find("\nmetamap 0,"), order.find("\nmetamap4 0,"));
  EXPECT_LT(order.find("\nmetamap4 0,"), order.find("\ncollision 0,"));
  EXPECT_LT(order.find("\ncollision 0,"), order.find("\nscreen 1,"));
  EXPECT_LT(order.find("\nscreen 1,"), order.find("\nmetatiles4,"));
  EXPECT_LT(order.find("\nmetatiles4,"), order.find("\nbackground patterns,"));

  // The text's rows line up with the others; --screen keeps the set's row.
  const CliRun text = RunCli({"sizes", level.project});
  ASSERT_EQ(text.status, 0) << text.err;
  const auto line = [&](const std::string& name) {
    const std::size_t at = text.out.find("\n" + name + " ");
    return at == std::string::npos ? std::string() : text.out.substr(at + 1, text.out.find('\n', at + 1) - at - 1);
  };
  for (const char* name : {"metamap4 0", "collision 0", "metatiles4"}) {
    EXPECT_EQ(line(name).size(), line("screen 0").size()) << name << "\n" << text.out;
  }
  const CliRun one = RunCli({"sizes", level.project, "--screen", "1", "--format", "csv"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.find("metamap4 0"), std::string::npos);
  EXPECT_NE(one.out.find("\nmetatiles4,"), std::string::npos);
  // Without a 4 x 4 set there is no row of it.
  EXPECT_EQ(RunCli({"sizes", Level().project}).out.find("metatiles4"), std::string::npos);
}

}  // namespace
