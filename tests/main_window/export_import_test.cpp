// Pictures out and in through the File menu: PNG export of the screen and of
// the pattern table, and a picture imported as the screen's tables.
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <filesystem>

#include "main_window_fixture.h"
#include "render/render.h"
#include "support/view_pixels.h"

namespace {


RecordedMessage Message(const QString& text, int style) { return {text, style, kTitle}; }
RecordedMessage Message(const char* text, int style) { return Message(QString::fromUtf8(text), style); }

QRgb AsRgb(Colour c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// Every pixel of the picture against the canvas; the first difference only.
::testing::AssertionResult SamePixels(const QImage& image, const Canvas& canvas) {
  if (image.width() != canvas.width() || image.height() != canvas.height()) {
    return ::testing::AssertionFailure() << "picture " << image.width() << " x " << image.height()
                                         << ", canvas " << canvas.width() << " x " << canvas.height();
  }
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const QRgb want = AsRgb(canvas.GetPixel(x, y));
      if ((image.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << image.pixel(x, y) << ", the view shows " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Bit depth 8 and colour type 2 (RGB, no alpha) in the header of a PNG file.
bool IsRgb24Png(const std::vector<std::uint8_t>& file) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return file.size() > 26 && std::equal(kSignature, kSignature + 8, file.begin()) &&
         file[24] == 8 && file[25] == 2;
}


class ExportPngTest : public MainWindowTest {
 protected:
  // A screen where every view has something to show: distinct colours, a
  // tile pattern, names and attributes that use every palette set.
  void SetUp() override {
    MainWindowTest::SetUp();
    EditPatterns([](clsPatTable& patterns) {
      for (int t = 0; t < 256; ++t) {
        for (int i = 0; i < 64; ++i) {
          patterns.setPixelValue(static_cast<std::int16_t>(t % 16), static_cast<std::int16_t>(t / 16),
                                 static_cast<std::int16_t>(i % 8), static_cast<std::int16_t>(i / 8),
                                 static_cast<std::int16_t>((t + i + i / 8) % 4));
        }
      }
    });
    SetNameBytes([](int i) { return i * 7; });
    SetAttributeBytes([](int i) { return i * 37; });
    UseDistinctPalette();
  }
  void exportTo(const char* item, const QString& path) {
    dialogs.saveAnswers.push_back(path);
    action(QLatin1String(item))->trigger();
  }
};

struct ExportCase {
  const char* name;
  const char* item;
  const char* view;
  const char* proposed;  // the name the save dialog proposes
  bool greyscale;
  int nextPal;  // clicks on "->" before the export
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportPngCaseTest : public ExportPngTest, public ::testing::WithParamInterface<ExportCase> {};

// The picture is the view as it is shown, pixel for pixel, without the grid
// lines drawn over it, as a 24-bit RGB PNG.
TEST_P(ExportPngCaseTest, WritesTheViewPixelForPixel) {
  const ExportCase& c = GetParam();
  find<QCheckBox>("chkGridNAT")->setChecked(true);
  if (c.greyscale) find<QCheckBox>("chkGreyscale")->setChecked(true);
  for (int i = 0; i < c.nextPal; ++i) click("cmdNextPal");
  const QString path = folderPath() + QStringLiteral("/out.png");
  exportTo(c.item, path);

  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("File saved!", 0)});
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].initDir, folderPath() + QLatin1Char('/') + QLatin1String(c.proposed));
  EXPECT_TRUE(QString::fromLatin1(c.proposed).endsWith(".png"));
  EXPECT_TRUE(IsRgb24Png(ReadFileBytes(path.toStdString())));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(SamePixels(image, canvas(c.view)));
}

const ExportCase kExportCases[] = {
    {"Screen", "menuFileExportScreen", "picNameTable", "screen.png", false, 0},
    {"ScreenInGreyscale", "menuFileExportScreen", "picNameTable", "screen.png", true, 0},
    {"PatternTable", "menuFileExportPatternTable", "picPatternTable", "patterns.png", false, 0},
    {"PatternTableInTheThirdSet", "menuFileExportPatternTable", "picPatternTable", "patterns.png",
     false, 2},
};

INSTANTIATE_TEST_SUITE_P(Views, ExportPngCaseTest, ::testing::ValuesIn(kExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportPngTest, SubmenuAndCancel) {
  QStringList items;
  for (const QAction* a : find<QMenu>("menuFileExport")->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"Screen\u2026", "Pattern Table\u2026"}));
  action("menuFileExportScreen")->trigger();
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("No file saved!", 0)});
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The selected tile is framed on the pattern view: a 1-pixel outline of
// black and white pixels painted over the view, following the selection.
// The canvas, and the PNG exported from it, are the table alone.
TEST_F(ExportPngTest, TheSelectedTileIsFramedOverThePatternViewOnly) {
  CanvasWidget* patterns = view("picPatternTable");
  EXPECT_EQ(ShownOverCanvas(patterns), Outline(QRect(0, 0, 8, 8))) << "tile 0 at start";

  press("picPatternTable", 8 * 5 + 3, 8 * 3 + 4);  // tile $35
  const PixelSet frame = Outline(QRect(40, 24, 8, 8));
  EXPECT_EQ(ShownOverCanvas(patterns), frame);
  EXPECT_TRUE(BlackOrWhite(patterns, frame));
  Canvas table(128, 128);
  RenderPatternTable(TestDocument().patterns(),
                     SetColours(TestDocument().palette(), 0, TestDocument().look()), table);
  EXPECT_EQ(patterns->canvas().pixels(), table.pixels());
  const QString path = folderPath() + QStringLiteral("/patterns.png");
  exportTo("menuFileExportPatternTable", path);
  EXPECT_TRUE(SamePixels(QImage(path), table));

  // Another palette set redraws the table under the frame; greyscale starts
  // the selection afresh at tile 0, and the frame goes with it.
  click("cmdNextPal");
  EXPECT_EQ(ShownOverCanvas(patterns), frame);
  find<QCheckBox>("chkGreyscale")->setChecked(true);
  EXPECT_EQ(ShownOverCanvas(patterns), Outline(QRect(0, 0, 8, 8)));
}

// A failed export says why and leaves no file, whole or partial.
TEST_F(ExportPngTest, AFailedExportLeavesNoFile) {
  exportTo("menuFileExportScreen", folderPath() + QStringLiteral("/missing/shot.png"));
  ASSERT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("An Error Occurred!", 48)});
  EXPECT_EQ(dialogs.messages[0].informative,
            QStringLiteral("shot.png: the folder %1/missing does not exist").arg(folderPath()));

  std::filesystem::create_directory(folder.path() / "locked");
  std::filesystem::create_directory(folder.path() / "locked" / "shot.png");
  exportTo("menuFileExportPatternTable", folderPath() + QStringLiteral("/locked/shot.png"));
  EXPECT_EQ(dialogs.messages.back(), Message("An Error Occurred!", 48));
  EXPECT_EQ(dialogs.messages.back().informative, "shot.png: is a folder");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    left.push_back(entry.path().lexically_relative(folder.path()).string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"locked", "locked/shot.png"}));
}

// --- Import ---------------------------------------------------------------

// What the document's tables hold, to tell whether anything changed.
struct Tables {
  std::array<std::uint8_t, kNameTableBytes> names;
  std::array<std::uint8_t, 16 * 16 * 8 * 8> pixels;
  std::array<std::uint8_t, kAttributeTableBytes> attributes;
  std::array<std::uint8_t, kPaletteBytes> palette;
};
Tables TablesInDocument() {
  return {NameTable().bytes(), PatTable().pixels(), AttTable().bytes(), Palette().bytes()};
}

class ImportImageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Every table bound to a file, the palette's sprite half set apart.
    for (const auto& [item, name, size] :
         {std::tuple{"menuFileNameTableLoad", "a.nat", 960}, {"menuFilePatternTableLoad", "a.chr", 4096},
          {"menuFileAttributeTableLoad", "a.att", 64}, {"menuFilePaletteLoad", "a.pal", 32}}) {
      std::vector<std::uint8_t> bytes(size, 0x21);
      dialogs.openAnswers.push_back(QString::fromStdString(folder.write(name, bytes)));
      action(QLatin1String(item))->trigger();
    }
    dialogs.messages.clear();
    stepsBefore = TestDocument().history().index();
    before = TablesInDocument();
  }
  void expectNothingChanged() const {
    const Tables now = TablesInDocument();
    EXPECT_EQ(now.names, before.names);
    EXPECT_EQ(now.pixels, before.pixels);
    EXPECT_EQ(now.attributes, before.attributes);
    EXPECT_EQ(now.palette, before.palette);
    EXPECT_EQ(TestDocument().history().index(), stepsBefore);
    EXPECT_FALSE(TestDocument().isModified());
  }

  int stepsBefore = 0;
  Tables before{};
};

// A whole screen in three master colours: the screen
// shows it exactly, the tables keep their files and count as changed, and one
// undo takes it all back.
TEST_F(ImportImageTest, ReplacesTheScreensTablesAsOneStep) {
  const Colour red = MasterPalette()[0x16];
  const Colour blue = MasterPalette()[0x12];
  const Colour black = MasterPalette()[0x0F];
  const auto at = [&](int x, int y) {
    if (x >= 16 || y >= 16) return black;
    return x < 8 && y < 8 ? red : (x + y) % 2 ? blue : black;
  };
  import(picture("art.png", 256, 240, at));

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].style, 0);
  EXPECT_EQ(dialogs.messages[0].title, kTitle);
  // How few tiles and sets the importer finds is its own business; the
  // pixels below say whether it is exact.
  // The tables keep their files, and the last line says so.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Imported exactly: \\d+ tiles?, \\d+ palette sets?\\.\n"
                                                "Save All writes a\\.nat, a\\.chr, a\\.att and a\\.pal\\.$"))
                  .match(dialogs.messages[0].text)
                  .hasMatch())
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(dialogs.opens.back().filter,
            "Images (*.png;*.bmp;*.gif)|*.png;*.bmp;*.gif|All files (*.*)|*.*");
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) {
      ASSERT_EQ(canvas("picNameTable").GetPixel(x, y), at(x, y)) << x << ", " << y;
    }
  }
  const Tables now = TablesInDocument();
  EXPECT_TRUE(std::equal(now.palette.begin() + 16, now.palette.end(), before.palette.begin() + 16))
      << "sprite palette entries stay";
  for (TableKind kind : {TableKind::NameTable, TableKind::PatternTable, TableKind::AttributeTable,
                         TableKind::Palette}) {
    EXPECT_TRUE(TestDocument().isModified(kind)) << static_cast<int>(kind);
  }
  EXPECT_EQ(label(0)->text(), "a.nat");
  EXPECT_EQ(label(1)->text(), "a.chr");
  EXPECT_EQ(label(2)->text(), "a.att");
  EXPECT_EQ(label(3)->text(), "a.pal");
  EXPECT_EQ(TestDocument().history().index(), stepsBefore + 1);

  TestDocument().Undo();
  expectNothingChanged();
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), MasterPalette()[0x21]);
}

TEST_F(ImportImageTest, CancelLoadsNothing) {
  action("menuFileImport")->trigger();
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("No file loaded!", 0)});
  expectNothingChanged();
}

TEST_F(ImportImageTest, APictureLargerThanAScreenIsRefused) {
  const auto grey = [](int, int) { return MasterPalette()[0x00]; };
  import(picture("wide.png", 257, 10, grey));
  import(picture("tall.png", 8, 241, grey));
  EXPECT_EQ(dialogs.messages,
            (std::vector<RecordedMessage>{
                Message("The picture is 257 \u00D7 10 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240.", 48),
                Message("The picture is 8 \u00D7 241 pixels; a screen holds at most 256 \u00D7 240 and a map needs a multiple of 256 \u00D7 240.", 48)}));
  expectNothingChanged();
}

TEST_F(ImportImageTest, AFileThatIsNoPictureSaysWhy) {
  import(folder.write("fake.png", {1, 2, 3}));
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Message("An Error Occurred!", 48)});
  EXPECT_EQ(dialogs.messages[0].informative, "fake.png: not a picture that can be read (png, bmp or gif)");
  expectNothingChanged();
}

}  // namespace
