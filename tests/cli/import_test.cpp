// tilequill import on pictures made here: the three files and the report are
// the import core's own for the same pixels, --max-tiles reaches it, and
// --exact refuses what can't be exact without writing anything.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "import/import_picture.h"
#include "pictures/picture_fixtures.h"
#include "screen_data/palette.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

QRgb Master(int index) {
  const Colour c = BuiltInMasterColours()[index];
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Two 8 x 8 tiles side by side in master colours: a checkerboard and a
// stripe, exact in one palette set.
QImage TwoTiles() {
  QImage image(16, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool on = x < 8 ? (x + y) % 2 == 0 : y < 3;
      image.setPixel(x, y, on ? Master(0x16) : Master(0x0F));
    }
  }
  return image;
}

// One tile with five colours: no palette set of four shows it exactly.
QImage FiveColours() {
  QImage image(8, 8, QImage::Format_RGB32);
  const int colours[5] = {0x0F, 0x16, 0x2A, 0x12, 0x30};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, Master(colours[(x + y * 8) % 5]));
  }
  return image;
}

tq_import::ImportResult CoreImport(const QImage& picture, int maxTiles) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) pixels.push_back(argb.pixel(x, y));
  }
  return tq_import::ImportPicture(argb.width(), argb.height(), pixels.data(), BuiltInMasterColours(), maxTiles);
}

struct ImportCase {
  const char* name;
  QImage (*picture)();
  const char* format;
  std::vector<std::string> options;
  int maxTiles;
};

class ImportTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportTest, WritesTheCoresTablesAndReport) {
  const ImportCase& c = GetParam();
  TempDir dir;
  const QImage picture = c.picture();
  const std::string path = dir.file(std::string("picture.") + c.format);
  ASSERT_TRUE(picture.save(QString::fromStdString(path), c.format));
  std::vector<std::string> args = {"import", path};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.insert(args.end(), {"-o", dir.file("out")});
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const tq_import::ImportResult expected = CoreImport(picture, c.maxTiles);
  ASSERT_TRUE(expected.ok);
  EXPECT_EQ(run.out, tq_import::ImportReport(expected) + "\n");
  EXPECT_EQ(ReadFileBytes(dir.file("out.chr")), Bytes(expected.chr.begin(), expected.chr.end()));
  Bytes screen(expected.names.begin(), expected.names.end());
  screen.insert(screen.end(), expected.attributes.begin(), expected.attributes.end());
  EXPECT_EQ(ReadFileBytes(dir.file("out.nam")), screen);
  Bytes palette(expected.background.begin(), expected.background.end());
  palette.resize(32, 0);
  EXPECT_EQ(ReadFileBytes(dir.file("out.pal")), palette);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImportTest,
    ::testing::Values(ImportCase{"Png", TwoTiles, "png", {}, 256},
                      ImportCase{"Bmp", TwoTiles, "bmp", {}, 256},
                      ImportCase{"ExactWhenItIs", TwoTiles, "png", {"--exact"}, 256},
                      ImportCase{"MaxTilesOne", TwoTiles, "png", {"--max-tiles", "1"}, 1},
                      ImportCase{"MaxTilesTwo", TwoTiles, "png", {"--max-tiles=2"}, 2},
                      ImportCase{"NotExactWithoutExact", FiveColours, "png", {}, 256}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  QImage (*picture)();
  std::vector<std::string> options;
};

class ExactRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ExactRefusedTest, StatusThreeAndNothingWritten) {
  TempDir dir;
  const std::string path = dir.file("p.png");
  ASSERT_TRUE(GetParam().picture().save(QString::fromStdString(path)));
  std::vector<std::string> args = {"import", path, "--exact"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {"-o", dir.file("out")});
  const CliRun run = RunCli(args);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "tilequill: " + path + ": can't be shown exactly (--exact); nothing written\n");
  EXPECT_NE(run.out, "") << "the report says what differs";
  EXPECT_EQ(FolderNames(dir.path().string()), std::vector<std::string>{"p.png"});
}

INSTANTIATE_TEST_SUITE_P(Pictures, ExactRefusedTest,
                         ::testing::Values(RefusedCase{"FiveColoursInATile", FiveColours, {}},
                                           RefusedCase{"TooFewTiles", TwoTiles, {"--max-tiles", "1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Import, RefusedPicturesAreStatusOne) {
  TempDir dir;
  QImage big(257, 240, QImage::Format_RGB32);
  big.fill(Qt::black);
  const std::string bigPath = dir.file("big.png");
  ASSERT_TRUE(big.save(QString::fromStdString(bigPath)));
  const std::string textPath = dir.write("notes.png", {'h', 'e', 'l', 'l', 'o'});
  const std::string emptyPath = dir.write("empty.png", {});
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::white);
  ASSERT_TRUE(small.save(QString::fromStdString(dir.file("whole.png"))));
  Bytes cut = ReadFileBytes(dir.file("whole.png"));
  cut.resize(cut.size() / 2);
  const std::string cutPath = dir.write("cut.png", cut);
  const std::string bigMessage = CoreImport(big, 256).error;
  ASSERT_FALSE(bigMessage.empty());

  const struct {
    std::string picture;
    std::string message;
  } cases[] = {
      {bigPath, "tilequill: " + bigPath + ": " + bigMessage},
      {textPath, "tilequill: " + textPath + ": not a picture that can be read (png, bmp or gif)"},
      {emptyPath, "tilequill: " + emptyPath + ": not a picture that can be read (png, bmp or gif)"},
      // A PNG cut short is refused, not imported as far as it goes.
      {cutPath, "tilequill: " + cutPath + ": not a whole picture (the file ends early)"},
      {dir.file("none.png"), "tilequill: " + dir.file("none.png") + ": no such file"},
      {dir.path().string(), "tilequill: " + dir.path().string() + ": is a folder"},
  };
  const auto before = FolderNames(dir.path().string());
  for (const auto& c : cases) {
    const CliRun run = RunCli({"import", c.picture, "-o", dir.file("out")});
    EXPECT_EQ(run.status, 1) << c.picture;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message + "\n");
  }
  EXPECT_EQ(FolderNames(dir.path().string()), before);
}

TEST(Import, UnwritableStemIsStatusOne) {
  TempDir dir;
  const std::string path = dir.file("p.png");
  ASSERT_TRUE(TwoTiles().save(QString::fromStdString(path)));
  const std::string stem = dir.file("missing/out");
  const CliRun run = RunCli({"import", path, "-o", stem});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tilequill: " + stem + ".chr: the folder " + dir.file("missing") + " does not exist\n");
}

// The real program, because libpng writes its errors to standard error
// itself: the program's one line must be all that reaches the user.
TEST(Import, DecoderMessagesNeverReachStandardError) {
  TempDir dir;
  const struct {
    std::string name;
    Bytes bytes;
    std::string reason;
  } cases[] = {
      {"header.png", PngWithInvalidHeader(), "not a picture that can be read (png, bmp or gif)"},
      {"data.png", PngWithBrokenData(), "not a picture that can be read (png, bmp or gif)"},
      {"cut.png", Cut(BlackPng(16, 16), 13), "not a whole picture (the file ends early)"},
      {"huge.png", BlackPng(8000, 8000),
       "The picture is 8000 \u00D7 8000 pixels; a screen holds at most 256 \u00D7 240."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write(c.name, c.bytes);
    const CliRun run = RunBinary({"import", path, "-o", dir.file("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tilequill: " + path + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
