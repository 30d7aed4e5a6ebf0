// tilequill import on pictures made here: the three files and the report are
// the import core's own for the same pixels, --max-tiles reaches it, and
// --exact refuses what can't be exact without writing anything.

#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"
#include "import/import_picture.h"
#include "pictures/picture_fixtures.h"
#include "screen_data/palette.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Two 8 x 8 tiles side by side in master colours: a checkerboard and a
// stripe, exact in one palette set.
QImage TwoTiles() {
  QImage image(16, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The left tile is a checkerboard; the right one is lit in rows 0 to 2. They are two
      // different tiles in the same two colours, so a limit of one tile costs exactness while one
      // palette set is enough.
      const bool on = x < 8 ? (x + y) % 2 == 0 : y < 3;
      image.setPixel(x, y, on ? MasterRgb(0x16) : MasterRgb(0x0F));
    }
  }
  return image;
}

// One tile with five colours: no palette set of four shows it exactly.
QImage FiveColours() {
  QImage image(8, 8, QImage::Format_RGB32);
  const int colours[5] = {0x0F, 0x16, 0x2A, 0x12, 0x30};
  for (int y = 0; y < 8; ++y) {
    // The index runs through the 64 pixels in order, so pixels 0 to 4 already show the five
    // colours, and each colour fills 12 or 13 pixels.
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, MasterRgb(colours[(x + y * 8) % 5]));
  }
  return image;
}

// The expected side of these tests: the picture goes straight to the core, past the command line
// and the files. PNG and BMP keep these pixels exact, so the program must arrive at the same
// tables. Callers have to name maxTiles, and passing 256 for runs without --max-tiles is what pins
// the program's default.
tq_import::ImportResult CoreImport(const QImage& picture, int maxTiles,
                                   const MasterColours& master = BuiltInMasterColours()) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) pixels.push_back(argb.pixel(x, y));
  }
  return tq_import::ImportPicture(argb.width(), argb.height(), pixels.data(), master, maxTiles);
}

// maxTiles is for CoreImport and isn't read from the options, so a case with --max-tiles must
// repeat the number by hand. The picture is a function, not a QImage, so it is made when the test
// runs and not while the cases are registered.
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
  // A loss without --exact is neither an error nor a warning: the FiveColours case too must leave
  // standard error empty.
  EXPECT_EQ(run.err, "");

  const tq_import::ImportResult expected = CoreImport(picture, c.maxTiles);
  ASSERT_TRUE(expected.ok);
  EXPECT_EQ(run.out, tq_import::ImportReport(expected) + "\n");
  EXPECT_EQ(ReadFileBytes(dir.file("out.chr")), Bytes(expected.chr.begin(), expected.chr.end()));
  Bytes screen(expected.names.begin(), expected.names.end());
  screen.insert(screen.end(), expected.attributes.begin(), expected.attributes.end());
  EXPECT_EQ(ReadFileBytes(dir.file("out.nam")), screen);
  // Entries 16-31 repeat 0-15: the NES mirrors 16, 20, 24 and 28 onto 0, 4, 8 and 12.
  Bytes palette(expected.background.begin(), expected.background.end());
  palette.insert(palette.end(), expected.background.begin(), expected.background.end());
  EXPECT_EQ(ReadFileBytes(dir.file("out.pal")), palette);
}

// The two --max-tiles cases cover both ways to give a value, as the next argument and after an
// equals sign. FiveColours without --exact must still succeed, with whatever the core makes of it.
// The lambda's names end up in the test names, so they must be unique and hold just letters,
// digits and underscores.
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

// Each case breaks one limit: five colours where a set holds four, and two tiles where one is
// allowed. TwoTiles passes --exact in the suite above at the default limit, so here the tile count
// is what gets it refused.
INSTANTIATE_TEST_SUITE_P(Pictures, ExactRefusedTest,
                         ::testing::Values(RefusedCase{"FiveColoursInATile", FiveColours, {}},
                                           RefusedCase{"TooFewTiles", TwoTiles, {"--max-tiles", "1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Import, RefusedPicturesAreStatusOne) {
  TempDir dir;
  // One pixel too wide for a screen, and 257 is no multiple of 256, so it can't be a map either.
  QImage big(257, 240, QImage::Format_RGB32);
  big.fill(Qt::black);
  const std::string bigPath = dir.file("big.png");
  ASSERT_TRUE(big.save(QString::fromStdString(bigPath)));
  const std::string textPath = dir.write("notes.png", {'h', 'e', 'l', 'l', 'o'});
  const std::string emptyPath = dir.write("empty.png", {});
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::white);
  ASSERT_TRUE(small.save(QString::fromStdString(dir.file("whole.png"))));
  // Half of a real PNG: its start is right, so the refusal must come from the missing end, and it
  // has a message of its own.
  Bytes cut = ReadFileBytes(dir.file("whole.png"));
  cut.resize(cut.size() / 2);
  const std::string cutPath = dir.write("cut.png", cut);
  // The wording comes from the core so that the two can't drift apart. Were it empty, the
  // comparison below would ask for a line without a reason, so that stops the test.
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
  // The 8000 x 8000 picture is refused for its size, not its bytes: 8000 is a multiple of neither
  // 256 nor 240.
  const struct {
    std::string name;
    Bytes bytes;
    std::string reason;
  } cases[] = {
      {"header.png", PngWithInvalidHeader(), "not a picture that can be read (png, bmp or gif)"},
      {"data.png", PngWithBrokenData(), "not a picture that can be read (png, bmp or gif)"},
      {"cut.png", Cut(BlackPng(16, 16), 13), "not a whole picture (the file ends early)"},
      {"huge.png", BlackPng(8000, 8000),
       "The picture is 8000 \u00D7 8000 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write(c.name, c.bytes);
    const CliRun run = RunBinary({"import", path, "-o", dir.file("out")});
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, so a single extra line from the decoder fails the
    // test.
    EXPECT_EQ(run.err, "tilequill: " + path + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// The three files a run wrote, against what the core gives.
void ExpectTablesOf(const TempDir& dir, const std::string& stem, const tq_import::ImportResult& expected) {
  EXPECT_EQ(ReadFileBytes(dir.file(stem + ".chr")), Bytes(expected.chr.begin(), expected.chr.end()));
  Bytes screen(expected.names.begin(), expected.names.end());
  screen.insert(screen.end(), expected.attributes.begin(), expected.attributes.end());
  EXPECT_EQ(ReadFileBytes(dir.file(stem + ".nam")), screen);
  // Entries 16-31 repeat 0-15: the NES mirrors 16, 20, 24 and 28 onto 0, 4, 8 and 12.
  Bytes palette(expected.background.begin(), expected.background.end());
  palette.insert(palette.end(), expected.background.begin(), expected.background.end());
  EXPECT_EQ(ReadFileBytes(dir.file(stem + ".pal")), palette);
}

// An emulator's colours, unlike the built-in ones: every entry moved along.
MasterColours ShiftedMaster() {
  MasterColours m{};
  const MasterColours& builtIn = BuiltInMasterColours();
  // Entry 0 gets built-in colour 17 and entry 63 gets colour 80 % 64 = 16, so the same 64 colours
  // sit under other indices.
  for (int i = 0; i < 64; ++i) m[i] = builtIn[(i + 17) % 64];
  return m;
}

// Three bytes per colour in the order red, green, blue. 192 bytes are the 64 colours once; 1536
// bytes are 512 colours, which i % 64 fills with the same 64 eight times. Both sizes therefore
// hold the same colours, and the test below expects the same tables from them.
Bytes MasterFile(const MasterColours& m, std::size_t size) {
  Bytes b;
  for (std::size_t i = 0; i < size / 3; ++i) {
    const Colour c = m[i % 64];
    b.insert(b.end(), {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                       static_cast<std::uint8_t>(BlueOf(c))});
  }
  return b;
}

// The picture in colours of the given master palette, so only that palette
// shows it exactly.
TEST(Import, MasterPaletteIsWhatColoursAreMatchedTo) {
  TempDir dir;
  const MasterColours master = ShiftedMaster();
  QImage picture(16, 8, QImage::Format_RGB32);
  const int indices[4] = {0x0F, 0x21, 0x16, 0x2A};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Bands four pixels wide that move one step per row: row 0 is 0x0F, 0x21, 0x16, 0x2A and row
      // 1 is 0x21, 0x16, 0x2A, 0x0F. Over its eight rows each tile shows all four colours, just
      // what one palette set can hold.
      const Colour c = master[indices[(x / 4 + y) % 4]];
      picture.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    }
  }
  const std::string path = dir.file("p.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  const tq_import::ImportResult withMaster = CoreImport(picture, 256, master);
  const tq_import::ImportResult builtIn = CoreImport(picture, 256);
  // The runs with --master below pass --exact too and would end with status 3 if this didn't hold.
  // The differing backgrounds then make sure that a program ignoring --master fails.
  ASSERT_TRUE(withMaster.exact);
  ASSERT_NE(withMaster.background, builtIn.background) << "the fixture must tell the palettes apart";

  for (const std::size_t size : {std::size_t{192}, std::size_t{1536}}) {
    SCOPED_TRACE(size);
    const std::string masterPath = dir.write("emu.pal", MasterFile(master, size));
    const CliRun run = RunCli({"import", path, "--master", masterPath, "--exact", "-o", dir.file("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, tq_import::ImportReport(withMaster) + "\n");
    ExpectTablesOf(dir, "out", withMaster);
  }
  ASSERT_EQ(RunCli({"import", path, "-o", dir.file("plain")}).status, 0);
  ExpectTablesOf(dir, "plain", builtIn);
}

TEST(Import, BadMasterPaletteWritesNothing) {
  TempDir dir;
  const std::string path = dir.file("p.png");
  ASSERT_TRUE(TwoTiles().save(QString::fromStdString(path)));
  const std::string shortMaster = dir.write("short.pal", Bytes(191, 1));
  const auto before = FolderNames(dir.path().string());
  const struct {
    std::string master;
    std::string reason;
  } cases[] = {
      {shortMaster, "Not a master palette: expected 192 or 1536 bytes"},
      {dir.file("none.pal"), "no such file"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli({"import", path, "--master", c.master, "-o", dir.file("out")});
    EXPECT_EQ(run.status, 1);
    // The line names the master palette file, not the picture, which can be read in both cases.
    EXPECT_EQ(run.err, "tilequill: " + c.master + ": " + c.reason + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(FolderNames(dir.path().string()), before);
}

// A tmpfs of our own with room for one of the three files: the first fits,
// the second doesn't, and nothing new is left while the old files stay whole.
class ImportFullDisk : public SmallDiskTest {};

TEST_F(ImportFullDisk, NoFileChangesAndNoReport) {
  const std::string picture = dir.file("p.png");
  ASSERT_TRUE(TwoTiles().save(QString::fromStdString(picture)));
  const std::string stem = (mountPoint / "title").string();
  // Once with nothing there and once over files from an earlier import, since not creating and not
  // overwriting are separate promises.
  for (const bool oldFiles : {false, true}) {
    SCOPED_TRACE(oldFiles ? "over old files" : "new files");
    // Clears the first pass's filler as well; left in place, it would take the room the old files
    // need.
    for (const auto& entry : fs::directory_iterator(mountPoint)) fs::remove(entry.path());
    const Bytes oldChr(4096, 0xC1);
    const Bytes oldNam(1024, 0xA2);
    const Bytes oldPal(32, 0x03);
    if (oldFiles) {
      dir.write("small/title.chr", oldChr);
      dir.write("small/title.nam", oldNam);
      dir.write("small/title.pal", oldPal);
    }
    // Filled after the old files are in place, so that the room left is the same in both passes
    // whatever they take up.
    FillLeaving(1);
    const auto before = FolderNames(mountPoint.string());

    const CliRun run = RunCli({"import", picture, "-o", stem});
    EXPECT_EQ(run.status, 1);
    // The .chr comes first and fits; the .nam is the second file and the one that runs out of
    // room. This check therefore also pins the order of writing.
    EXPECT_EQ(run.err, "tilequill: " + stem + ".nam: no space left on the device\n");
    EXPECT_EQ(run.out, "") << "the report comes only once the files are written";
    EXPECT_EQ(FolderNames(mountPoint.string()), before);
    // Though the new .chr fitted, the old one must still hold its bytes: a file may not be lost to
    // its new version while a later one can still fail.
    if (oldFiles) {
      EXPECT_EQ(ReadFileBytes(stem + ".chr"), oldChr);
      EXPECT_EQ(ReadFileBytes(stem + ".nam"), oldNam);
      EXPECT_EQ(ReadFileBytes(stem + ".pal"), oldPal);
    }
  }
}

// With the disk's room back, the same run writes all three and reports.
TEST_F(ImportFullDisk, WithRoomAllThreeAreWritten) {
  const std::string picture = dir.file("p.png");
  ASSERT_TRUE(TwoTiles().save(QString::fromStdString(picture)));
  const std::string stem = (mountPoint / "title").string();
  const CliRun run = RunCli({"import", picture, "-o", stem});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, tq_import::ImportReport(CoreImport(TwoTiles(), 256)) + "\n");
  // A single picture of one screen gives three files: no number in the .nam name and no .tilequill
  // project.
  EXPECT_EQ(FolderNames(mountPoint.string()), (std::vector<std::string>{"title.chr", "title.nam", "title.pal"}));
}

}  // namespace
