// Opening files by their extension: from the command line at start and by
// dropping them on the main window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "main_window_fixture.h"

namespace {

class OpenFilesTest : public MainWindowTest {
 protected:
  std::string file(const std::string& name, std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size, 0);
    if (size > 0) bytes[0] = first;
    return folder.write(name, bytes);
  }
  QStringList paths(std::initializer_list<std::string> list) {
    QStringList out;
    for (const std::string& p : list) out << QString::fromStdString(p);
    return out;
  }
  std::unique_ptr<QMimeData> urls(const QStringList& files) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString& f : files) list << QUrl::fromLocalFile(f);
    data->setUrls(list);
    return data;
  }
};

TEST_F(OpenFilesTest, EachFileLoadsByItsExtensionAsOneStep) {
  std::vector<std::uint8_t> screen(1024, 0);
  screen[0] = 0x21;
  screen[960] = 0xE4;
  const QStringList files = paths({folder.write("title.nam", screen), file("tiles.chr", 8192, 0x80),
                                   file("colours.pal", 32, 0x16), file("more.att", 64, 0x55)});
  const QStringList failures = window->OpenFiles(files);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(", ").toStdString();
  EXPECT_EQ(NameTable().getByte(0), 0x21);
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 0, 0), 1);
  EXPECT_EQ(Palette().getPalette(0), 0x16);
  EXPECT_EQ(AttTable().getAttByte(0), 0x55) << "the .att after the screen file wins";
  EXPECT_EQ(label(0)->text(), "title.nam");
  EXPECT_EQ(label(1)->text(), "tiles.chr : 0");
  EXPECT_EQ(label(2)->text(), "more.att");
  EXPECT_EQ(label(3)->text(), "colours.pal");
  EXPECT_EQ(TestDocument().history().count(), 4);
  EXPECT_TRUE(dialogs.messages.empty()) << "no message for each file";
}

// The program started with files: they are where the history begins, so no
// undo unloads them, while loads made afterwards (drops too) are steps.
TEST_F(OpenFilesTest, FilesGivenAtStartAreNoSteps) {
  std::vector<std::uint8_t> screen(1024, 0);
  screen[0] = 0x21;
  const QStringList failures = window->OpenAtStart(
      paths({folder.write("title.nam", screen), file("tiles.chr", 4096, 0x80), file("colours.pal", 32, 0x16)}));
  ASSERT_TRUE(failures.isEmpty());
  EXPECT_FALSE(action("menuEditUndo")->isEnabled());
  EXPECT_EQ(action("menuEditUndo")->text(), "Undo");
  EXPECT_FALSE(TestDocument().isModified());

  TestDocument().PlaceTile(1, 0, 0x07);
  TestDocument().Undo();
  EXPECT_FALSE(action("menuEditUndo")->isEnabled());
  EXPECT_EQ(NameTable().getByte(0), 0x21) << "the loaded screen stays";
  EXPECT_EQ(Palette().getPalette(0), 0x16);
  EXPECT_EQ(PatTable().getPixelValue(0, 0, 0, 0), 1);
  EXPECT_EQ(label(0)->text(), "title.nam");

  window->OpenFiles(paths({file("more.att", 64, 0x55)}));
  EXPECT_EQ(action("menuEditUndo")->text(), "Undo Load Attribute Table") << "a drop after start is a step";
}

TEST_F(OpenFilesTest, APaletteFileOfMasterPaletteSizeIsAMasterPalette) {
  std::vector<std::uint8_t> master(192, 0);
  master[0] = 10;  // index 0 becomes (10, 20, 30)
  master[1] = 20;
  master[2] = 30;
  const QStringList failures = window->OpenFiles(paths({folder.write("emulator.pal", master)}));
  EXPECT_TRUE(failures.isEmpty());
  EXPECT_EQ(TestDocument().masterColours()[0], RGBColour(10, 20, 30));
  EXPECT_EQ(canvas("picNameTable").GetPixel(0, 0), RGBColour(10, 20, 30));
  EXPECT_EQ(label(3)->text(), "Palette");
}

TEST_F(OpenFilesTest, APictureGoesThroughTheImport) {
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 0));
  for (int x = 8; x < 16; ++x) picture.setPixelColor(x, 3, QColor(255, 255, 255));
  const QString path = folderPath() + "/art.png";
  ASSERT_TRUE(picture.save(path));
  const QStringList failures = window->OpenFiles({path});
  EXPECT_TRUE(failures.isEmpty()) << failures.join(", ").toStdString();
  EXPECT_EQ(TestDocument().history().undoText(), "Import Image");
  EXPECT_NE(NameTable().getByte(1), NameTable().getByte(0)) << "two different tiles";
}

TEST_F(OpenFilesTest, FailuresNameTheirFilesInOneWarningAndTheOthersStillLoad) {
  const QStringList failures = window->OpenFiles(
      paths({folder.file("missing.nat"), file("ok.att", 64, 0x1B), file("notes.txt", 3, 1)}));
  ASSERT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures[0].startsWith("missing.nat: "));
  EXPECT_TRUE(failures[1].startsWith("notes.txt: "));
  EXPECT_EQ(AttTable().getAttByte(0), 0x1B);

  window->ReportFailedFiles(failures);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].style, kStyleWarning);
  EXPECT_EQ(dialogs.messages[0].informative, failures.join("\n"));
  window->ReportFailedFiles({});
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(OpenFilesTest, DroppedFilesLoadLikeFilesGivenAtStart) {
  const auto data = urls(paths({file("dropped.nat", 960, 0x44), folder.file("gone.chr")}));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(NameTable().getByte(0), 0x44);
  EXPECT_EQ(label(0)->text(), "dropped.nat");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].informative.startsWith("gone.chr: "));
}

}  // namespace
