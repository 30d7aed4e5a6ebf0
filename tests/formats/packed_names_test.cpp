// Name tables read back from packed streams: every codec's stream of a name
// table and of a whole screen, and the streams refused with their reason.
#include <gtest/gtest.h>

#include "formats/packed_names.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PackedNames, EveryCodecOfANameTableOrAScreenReadsBack) {
  Bytes screen(kNameTableBytes + kAttributeTableBytes);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i / 37 % 9);
  for (const ExportCodec* codec : ExportCodecs()) {
    for (const std::size_t size : {kNameTableBytes, kNameTableBytes + kAttributeTableBytes}) {
      const Bytes table(screen.begin(), screen.begin() + static_cast<std::ptrdiff_t>(size));
      const auto stream = codec->encode(table, nullptr);
      if (!stream) continue;  // donut: whole blocks of 64 only
      std::string why;
      const auto read = DecodePackedNames(*codec, *stream, "level", &why);
      ASSERT_TRUE(read) << codec->word << ": " << why;
      EXPECT_TRUE(std::equal(read->names.begin(), read->names.end(), table.begin())) << codec->word;
      EXPECT_EQ(read->attributes.has_value(), size > kNameTableBytes) << codec->word;
      if (read->attributes) {
        EXPECT_TRUE(std::equal(read->attributes->begin(), read->attributes->end(), table.begin() + kNameTableBytes));
      }
    }
  }
}

TEST(PackedNames, AStreamThatIsNoneIsRefusedWithTheReason) {
  const ExportCodec& rle = *FindExportCodec("rle");
  const struct {
    Bytes stream;
    const char* message;
  } cases[] = {
      {{5, 1, 2}, "level.rle: not an RLE stream (ends early)"},
      {{5, 1, 5, 255, 1, 5, 255, 1, 5, 255, 1, 5, 255, 1, 5, 75, 5, 0},
       "level.rle: not an RLE stream (decodes to 1,100 bytes, not 960 or 1,024)"},
      {{}, "level.rle: not an RLE stream (is empty)"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodePackedNames(rle, c.stream, "level.rle", &why));
    EXPECT_EQ(why, c.message);
  }
  std::string why;
  EXPECT_FALSE(DecodePackedNames(*FindExportCodec("zx02"), {0x6A, 0x41, 0xAA, 0x80}, "t.zx02", &why));
  EXPECT_EQ(why, "t.zx02: not a ZX02 stream (decodes to 1 byte, not 960 or 1,024)");
  EXPECT_EQ(CodecOfFileName("a/level.RLE"), FindExportCodec("rle"));
  EXPECT_EQ(CodecOfFileName("level.nam"), nullptr);
}

}  // namespace
