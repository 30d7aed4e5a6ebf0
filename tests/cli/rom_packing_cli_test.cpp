// export --format nes --compress / --compress-chr and export --table decoder
// through the command line: what they write and what they refuse. The ROMs'
// pictures are proven in the emulator (tests/nes_rom).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "formats/export_table.h"
#include "formats/project_file.h"
#include "rom/nes_rom.h"
#include "rom/rom_decoders.h"
#include "scene/scene.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 2 x 1 map of changing bytes, kept whole in its project.
struct Map {
  TempDir dir;
  std::string project = dir.file("map.tilequill");
  Scene scene;
  Map() {
    scene.Resize(2, 1);
    for (int s = 0; s < 2; ++s) {
      const Bytes noise = PatternBytes(kNameTableBytes, static_cast<unsigned>(s + 3), 40);
      std::array<std::uint8_t, kNameTableBytes> names{};
      std::copy(noise.begin(), noise.end(), names.begin());
      scene.screens[static_cast<std::size_t>(s)].names.setBytes(names);
    }
    std::string text;
    EXPECT_TRUE(WriteProjectText(ProjectOfScene(scene, 0, ""), project, &text).ok);
    dir.write("map.tilequill", Bytes(text.begin(), text.end()));
  }
  Bytes screen(int s) const {
    const SceneScreen& screen = scene.screens[static_cast<std::size_t>(s)];
    Bytes bytes(screen.names.bytes().begin(), screen.names.bytes().end());
    bytes.insert(bytes.end(), screen.attributes.bytes().begin(), screen.attributes.bytes().end());
    return bytes;
  }
};

TEST(RomPackingCli, TheScreensAreTheEncodersStreamsAndNoneIsThePlainRom) {
  Map map;
  const std::string plain = map.dir.file("plain.nes");
  ASSERT_EQ(RunCli({"export", map.project, "--format", "nes", "-o", plain}).status, 0);
  const std::string none = map.dir.file("none.nes");
  ASSERT_EQ(RunCli({"export", map.project, "--format", "nes", "--compress", "none", "--compress-chr", "none", "-o", none}).status, 0);
  EXPECT_EQ(ReadAll(none), ReadAll(plain));

  for (const char* codec : {"rle", "konami", "packbits", "zx02"}) {
    for (const bool chr : {false, true}) {
      const std::string out = map.dir.file(std::string(codec) + ".nes");
      std::vector<std::string> args = {"export", map.project, "--format", "nes", "--compress", codec, "-o", out};
      if (chr) args.insert(args.end(), {"--compress-chr", "donut"});
      const CliRun r = RunCli(args);
      ASSERT_EQ(r.status, 0) << codec << ": " << r.err;
      const Bytes rom = ReadAll(out);
      const std::size_t program = kInesHeaderBytes + (chr ? 16384 : 0);
      const ExportCodec& c = *FindExportCodec(codec);
      const Bytes first = *c.encode(map.screen(0), nullptr);
      const Bytes second = *c.encode(map.screen(1), nullptr);
      const auto at = rom.begin() + static_cast<std::ptrdiff_t>(program + rom_layout::kFirstScreen);
      EXPECT_EQ(Bytes(at, at + static_cast<std::ptrdiff_t>(first.size())), first) << codec;
      EXPECT_EQ(Bytes(at + static_cast<std::ptrdiff_t>(first.size()),
                      at + static_cast<std::ptrdiff_t>(first.size() + second.size())),
                second)
          << codec;
      EXPECT_EQ(rom[6] >> 4, chr ? 2 : 0) << codec;
      if (chr) {
        const auto background = map.scene.patterns.chrBytes();
        Bytes patterns(background.begin(), background.end());
        const auto sprites = map.scene.spritePatterns.chrBytes();
        patterns.insert(patterns.end(), sprites.begin(), sprites.end());
        const Bytes donut = *FindExportCodec("donut")->encode(patterns, nullptr);
        EXPECT_EQ(Bytes(rom.begin() + kInesHeaderBytes, rom.begin() + static_cast<std::ptrdiff_t>(kInesHeaderBytes + donut.size())), donut);
      }
    }
  }
}

TEST(RomPackingCli, TheDecoderIsItsSource) {
  TempDir dir;
  for (const std::string& codec : DecoderCodecs()) {
    const std::string out = dir.file(codec + ".s");
    const CliRun r = RunCli({"export", "--table", "decoder", "--compress", codec, "--format", "asm", "-o", out});
    ASSERT_EQ(r.status, 0) << codec << ": " << r.err;
    const Bytes bytes = ReadAll(out);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), DecoderSource(codec)) << codec;
  }
}

TEST(RomPackingCli, MisusesAreUsageErrors) {
  Map map;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{map.project, "--format", "nes", "--compress-chr", "rle"}, "--compress-chr must be none or donut, not 'rle'"},
      {{map.project, "--format", "bin", "--compress-chr", "donut"}, "--compress-chr goes with --format nes"},
      {{"--table", "decoder", "--format", "c", "--compress", "rle"}, "--format must be asm with --table decoder, not 'c'"},
      {{"--table", "decoder", "--format", "asm"}, "missing --compress"},
      {{"--table", "decoder", "--format", "asm", "--compress", "lz4"},
       "--compress must be donut, konami, packbits, rle or zx02 with --table decoder, not 'lz4'"},
      {{"--table", "decoder", "--format", "asm", "--compress", "rle", "--name", "x"}, "--name doesn't go with --table decoder"},
      {{map.project, "--table", "decoder", "--format", "asm", "--compress", "rle"}, "--table decoder reads no project"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", map.dir.file("out")});
    const CliRun r = RunCli(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const CliRun none = RunCli({"export", "--table", "decoder", "--format", "asm", "--compress", "none", "-o", map.dir.file("none.s")});
  EXPECT_EQ(none.status, 2) << none.err;
  EXPECT_NE(none.err.find("with --table decoder, not 'none'"), std::string::npos) << none.err;
}

}  // namespace
