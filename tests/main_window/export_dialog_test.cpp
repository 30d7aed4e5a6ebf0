// File > Export...: every row of the export table, written by the dialog and
// by `tilequill export` from the same project with the same options, gives
// the same file byte for byte; the fields the dialog shows, the file name it
// proposes, and what it says when the export can't be made.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "cli/command_line.h"
#include "formats/export_table.h"
#include "formats/project_file.h"
#include "main_window/export_dialog.h"
#include "main_window_fixture.h"
#include "scene/metatiles.h"
#include "scene/metatiles4.h"
#include "support/metatile_make.h"
#include "support/sprite_make.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The options of one export, as both the command line and the dialog take them.
struct ExportCase {
  std::string what;
  ExportTable table;
  std::string format;
  std::optional<int> screen;  // -1: every screen (metamap)
  std::optional<std::string> name;
  std::optional<std::string> segment;
  const char* packing = nullptr;  // a codec's word, as its own flag (--rle)
  const char* compress = nullptr;  // a codec's word, as --compress WORD
  const char* compressChr = nullptr;  // the test ROM's pattern tables' codec, as --compress-chr WORD
  std::optional<int> metasprite;
  std::optional<std::pair<int, int>> at;
  bool fromMap = false;
  bool wholeMap = false;
  const char* mirroring = nullptr;  // "vertical" or "horizontal"
  bool header = false;              // a C header beside the file, out_header.h
  const char* order = nullptr;      // --order's word
  const char* bit = nullptr;        // a property's name, as --bit takes it
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.what; }

class ExportDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    std::filesystem::create_directory(folder.file("cli"));
    std::filesystem::create_directory(folder.file("gui"));
  }

  // A 2 x 1 map whose every table has bytes of its own, a metatile set made
  // from it, and two metasprites with the second selected; screen 1's
  // tables are in a screen file, the rest in the project.
  std::string writeProject() {
    Scene scene;
    scene.Resize(2, 1);
    for (int s = 0; s < 2; ++s) {
      for (int i = 0; i < 40; ++i) scene.screens[static_cast<std::size_t>(s)].names.setTile(i % 32, i / 32 + 3 * s, i + s);
    }
    scene.screens[1].attributes.setAttByte(9, 0xE4);
    scene.patterns.setPixelValue(3, 0, 2, 1, 3);
    scene.spritePatterns.setPixelValue(1, 0, 4, 4, 2);
    std::array<std::uint8_t, kPaletteBytes> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>((i * 7) % 0x3D);
    scene.palette.setBytes(palette);
    const Metatiles4FromMapResult both = Metatiles4FromMap(scene);
    scene.metatiles.set = both.areas.metatiles;
    scene.metatiles.blocks = both.metatiles4;
    // Named flags with a gap among them, on metatiles of differing properties.
    scene.metatiles.flags[0] = "Solid";
    scene.metatiles.flags[2] = "Water";
    scene.metatiles.flags[5].clear();
    for (std::size_t m = 0; m < scene.metatiles.set.size(); ++m) {
      scene.metatiles.set[m].properties = static_cast<std::uint8_t>(m * 37 + 1);
    }
    scene.sprites.metasprites = {Metasprite{"Hero", {MakeSprite(-8, -8, 1, 4)}},
                                 Metasprite{"Hero walk 2", {MakeSprite(0, -16, 2, 5, true), MakeSprite(-120, 0, 3, 6)}}};
    scene.sprites.selected = 1;
    ObjectType door;
    door.name = "Door";
    ObjectField to;
    to.name = "to";
    to.kind = FieldKind::List;
    to.choices = {"cave", "shop"};
    door.fields = {to};
    scene.objects.types = {door};
    scene.objects.objects = {{0, 300, 20, {"cave"}}, {0, 40, 100, {"shop"}}};
    scene.sprites.stageX = 100;
    scene.sprites.stageY = 90;
    Bytes screenFile(scene.screens[1].names.bytes().begin(), scene.screens[1].names.bytes().end());
    screenFile.insert(screenFile.end(), scene.screens[1].attributes.bytes().begin(),
                      scene.screens[1].attributes.bytes().end());
    const std::string room = folder.write("room2.nam", screenFile);
    scene.screens[1].namesFile = {room, 0, "room2.nam", true};
    scene.screens[1].attributesFile = {room, kNameTableBytes, "room2.nam", true};
    const std::string path = folder.file("level.tilequill");
    std::string text;
    EXPECT_TRUE(WriteProjectText(ProjectOfScene(scene, 0, ""), path, &text).ok);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  void open(const std::string& project) {
    dialogs.openAnswers.push_back(QString::fromStdString(project));
    action("menuFileProjectOpen")->trigger();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "File loaded successfully!") << dialogs.messages.back().informative.toStdString();
    EXPECT_EQ(TestDocument().scene().screenCount(), 2);
    dialogs.messages.clear();
  }

  static std::string Extension(const ExportCase& c) { return FindExportRow(c.format)->format.extension; }

  // tilequill export PROJECT ... -o cli/out.EXT; the file's bytes.
  Bytes runCli(const std::string& project, const ExportCase& c) {
    const std::string output = folder.file("cli/out" + Extension(c));
    std::vector<std::string> args = {"tilequill", "export", project};
    if (*TableInfo(c.table).word) args.insert(args.end(), {"--table", TableInfo(c.table).word});
    args.insert(args.end(), {"--format", c.format});
    if (c.screen && *c.screen >= 0) args.insert(args.end(), {"--screen", std::to_string(*c.screen)});
    if (c.name) args.insert(args.end(), {"--name", *c.name});
    if (c.segment) args.insert(args.end(), {"--segment=" + *c.segment});
    if (c.packing) args.push_back(std::string("--") + c.packing);
    if (c.compress) args.insert(args.end(), {"--compress", c.compress});
    if (c.compressChr) args.insert(args.end(), {"--compress-chr", c.compressChr});
    if (c.metasprite) args.insert(args.end(), {"--metasprite", std::to_string(*c.metasprite)});
    if (c.at) args.insert(args.end(), {"--at", std::to_string(c.at->first) + "," + std::to_string(c.at->second)});
    if (c.fromMap) args.push_back("--from-map");
    if (c.wholeMap) args.push_back("--map");
    if (c.mirroring) args.insert(args.end(), {"--mirroring", c.mirroring});
    if (c.header) args.insert(args.end(), {"--header", folder.file("cli/out_header.h")});
    if (c.order) args.insert(args.end(), {"--order", c.order});
    if (c.bit) args.insert(args.end(), {"--bit", c.bit});
    args.insert(args.end(), {"-o", output});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    return ReadFileBytes(output);
  }

  // Runs act on the export dialog once it is up; the dialog is cancelled
  // afterwards unless act closed it.
  void whileDialogIsUp(std::function<void(ExportDialog*)> act) {
    QTimer::singleShot(0, [act] {
      ExportDialog* dialog = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmExport" && w->isVisible()) dialog = qobject_cast<ExportDialog*>(w);
      }
      if (!dialog) {
        ADD_FAILURE() << "no export dialog";
        return;
      }
      act(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    action("menuFileExportAny")->trigger();
  }

  template <typename T>
  static T* field(ExportDialog* dialog, const char* name) {
    T* child = dialog->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  static void chooseData(QComboBox* box, const QVariant& data) {
    const int at = box->findData(data);
    ASSERT_GE(at, 0) << data.toString().toStdString();
    box->setCurrentIndex(at);
  }

  static void clickOk(ExportDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
  }

  // The same export through File > Export...: gui/out.EXT's bytes.
  Bytes runDialog(const ExportCase& c) {
    const std::string output = folder.file("gui/out" + Extension(c));
    whileDialogIsUp([&](ExportDialog* d) {
      auto* table = field<QComboBox>(d, "cboExportTable");
      table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(c.table).caption)));
      chooseData(field<QComboBox>(d, "cboExportFormat"), QString::fromStdString(c.format));
      if (c.screen) chooseData(field<QComboBox>(d, "cboExportScreen"), *c.screen);
      if (c.name) field<QLineEdit>(d, "txtExportName")->setText(QString::fromStdString(*c.name));
      if (c.segment) field<QLineEdit>(d, "txtExportSegment")->setText(QString::fromStdString(*c.segment));
      if (const char* codec = c.packing ? c.packing : c.compress) {
        auto* packing = field<QComboBox>(d, "cboExportPacking");
        packing->setCurrentIndex(packing->findText(QString::fromUtf8(FindExportCodec(codec)->caption)));
      }
      if (c.compressChr) {
        auto* chr = field<QComboBox>(d, "cboExportChrPacking");
        chr->setCurrentIndex(chr->findText(QString::fromUtf8(FindExportCodec(c.compressChr)->caption)));
      }
      if (c.metasprite) field<QComboBox>(d, "cboExportMetasprite")->setCurrentIndex(*c.metasprite);
      if (c.at) {
        field<QSpinBox>(d, "spinExportX")->setValue(c.at->first);
        field<QSpinBox>(d, "spinExportY")->setValue(c.at->second);
      }
      field<QCheckBox>(d, "chkExportFromMap")->setChecked(c.fromMap);
      field<QCheckBox>(d, "chkExportWholeMap")->setChecked(c.wholeMap);
      if (c.mirroring) {
        field<QComboBox>(d, "cboExportMirroring")->setCurrentIndex(std::string(c.mirroring) == "vertical" ? 0 : 1);
      }
      for (const auto& [box, text] : {std::make_pair("cboExportOrder", c.order), std::make_pair("cboExportBit", c.bit)}) {
        if (!text) continue;
        auto* choice = field<QComboBox>(d, box);
        ASSERT_GE(choice->findText(QString::fromUtf8(text)), 0) << text;
        choice->setCurrentIndex(choice->findText(QString::fromUtf8(text)));
      }
      // Checked first: the box proposes the file's name anew.
      if (c.header) field<QCheckBox>(d, "chkExportHeader")->setChecked(true);
      field<QLineEdit>(d, "txtExportFile")->setText(QString::fromStdString(output));
      if (c.header) field<QLineEdit>(d, "txtExportHeader")->setText(QString::fromStdString(folder.file("gui/out_header.h")));
      clickOk(d);
    });
    EXPECT_FALSE(dialogs.messages.empty());
    if (!dialogs.messages.empty()) {
      EXPECT_EQ(dialogs.messages.back().text, "File saved!");
    }
    return ReadFileBytes(output);
  }
};

// Every format with every table it takes, with its defaults, then the
// options one by one.
std::vector<ExportCase> Cases() {
  std::vector<ExportCase> cases;
  for (const ExportRow& row : ExportRows()) {
    for (const ExportTableInfo& table : ExportTables()) {
      if (!RowTakes(row, table.table)) continue;
      ExportCase c;
      c.what = std::string(row.format.word) + "_of_" + (*table.word ? table.word : "scene");
      std::replace(c.what.begin(), c.what.end(), '-', '_');
      c.table = table.table;
      c.format = row.format.word;
      cases.push_back(c);
    }
  }
  const auto with = [&](std::string what, ExportTable table, std::string format, auto set) {
    ExportCase c;
    c.what = std::move(what);
    c.table = table;
    c.format = std::move(format);
    set(c);
    cases.push_back(c);
  };
  with("names_of_screen_1", ExportTable::Names, "c", [](ExportCase& c) { c.screen = 1; });
  with("metamap_of_screen_1", ExportTable::Metamap, "asm", [](ExportCase& c) { c.screen = 1; });
  with("a_name_given", ExportTable::Screen, "asm", [](ExportCase& c) { c.name = "title"; });
  with("no_segment", ExportTable::Palette, "asm", [](ExportCase& c) { c.segment = ""; });
  with("another_segment", ExportTable::Metatiles, "asm", [](ExportCase& c) { c.segment = "TILES"; });
  with("packed_c", ExportTable::Map, "c", [](ExportCase& c) { c.packing = "rle"; });
  with("packed_asm", ExportTable::Oam, "asm", [](ExportCase& c) { c.packing = "rle"; });
  for (const ExportCodec* codec : ExportCodecs()) {
    const ExportTable table = codec->tilesOnly ? ExportTable::Patterns : ExportTable::Names;
    for (const char* format : {"bin", "asm"}) {
      with(std::string(format) + "_compressed_" + codec->word, table, format,
           [codec](ExportCase& c) { c.compress = codec->word; });
    }
  }
  with("oam_of_the_first_elsewhere", ExportTable::Oam, "bin", [](ExportCase& c) {
    c.metasprite = 0;
    c.at = std::make_pair(16, 32);
  });
  with("names_with_a_header", ExportTable::Names, "c", [](ExportCase& c) { c.header = true; });
  with("metatiles_with_a_header", ExportTable::Metatiles, "c", [](ExportCase& c) { c.header = true; });
  with("metasprites_with_a_header", ExportTable::Metasprites, "c", [](ExportCase& c) { c.header = true; });
  with("metatiles_from_the_map", ExportTable::Metatiles, "c", [](ExportCase& c) { c.fromMap = true; });
  with("rom_of_screen_1_horizontal", ExportTable::Scene, "nes", [](ExportCase& c) {
    c.screen = 1;
    c.mirroring = "horizontal";
  });
  with("objects_of_screen_1", ExportTable::Objects, "asm", [](ExportCase& c) { c.screen = 1; });
  with("objects_of_the_map", ExportTable::Objects, "json", [](ExportCase& c) { c.wholeMap = true; });
  with("objects_of_the_map_in_c", ExportTable::Objects, "c", [](ExportCase& c) {
    c.wholeMap = true;
    c.header = true;
  });
  with("rom_of_zx02_screens", ExportTable::Scene, "nes", [](ExportCase& c) { c.compress = "zx02"; });
  with("rom_of_konami_screens_and_donut_chr", ExportTable::Scene, "nes", [](ExportCase& c) {
    c.compress = "konami";
    c.compressChr = "donut";
  });
  with("rom_of_donut_chr", ExportTable::Scene, "nes", [](ExportCase& c) { c.compressChr = "donut"; });
  with("map_in_columns", ExportTable::Map, "bin", [](ExportCase& c) { c.order = "columns"; });
  with("metamap_in_screens_columns", ExportTable::Metamap, "asm", [](ExportCase& c) { c.order = "screens-columns"; });
  with("metamap4_in_columns_packed", ExportTable::Metamap4, "c", [](ExportCase& c) {
    c.order = "columns";
    c.compress = "konami";
  });
  with("collision_of_one_bit", ExportTable::Collision, "bin", [](ExportCase& c) { c.bit = "Water"; });
  with("collision_of_one_bit_in_columns", ExportTable::Collision, "asm", [](ExportCase& c) {
    c.bit = "Solid";
    c.order = "columns";
  });
  with("collision_of_screen_1_in_columns", ExportTable::Collision, "c", [](ExportCase& c) {
    c.screen = 1;
    c.order = "columns";
  });
  return cases;
}

class ExportBothWaysTest : public ExportDialogTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportBothWaysTest, TheDialogWritesTheCommandLinesBytes) {
  const std::string project = writeProject();
  open(project);
  const Bytes cli = runCli(project, GetParam());
  ASSERT_FALSE(cli.empty());
  EXPECT_EQ(runDialog(GetParam()), cli);
  if (GetParam().format == "tmx") {
    // The tileset pictures go beside the map, whichever way it was written.
    for (const char* picture : {"out-tiles.png", "out-metatiles.png"}) {
      const Bytes png = ReadFileBytes(folder.file(std::string("cli/") + picture));
      ASSERT_FALSE(png.empty()) << picture;
      EXPECT_EQ(ReadFileBytes(folder.file(std::string("gui/") + picture)), png) << picture;
    }
  }
  if (GetParam().header) {
    const Bytes header = ReadFileBytes(folder.file("cli/out_header.h"));
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(ReadFileBytes(folder.file("gui/out_header.h")), header);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ExportBothWaysTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.what; });

TEST_F(ExportDialogTest, TheItemIsCtrlEAndTheFieldsAreThoseOfTheFormat) {
  EXPECT_EQ(action("menuFileExportAny")->text(), "Export\u2026");
  EXPECT_EQ(action("menuFileExportAny")->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  open(writeProject());
  const struct {
    ExportTable table;
    const char* format;
    std::vector<const char*> shown;
  } cases[] = {
      {ExportTable::Names, "bin", {"cboExportScreen", "cboExportPacking"}},
      {ExportTable::Names, "asm", {"cboExportScreen", "txtExportName", "txtExportSegment", "cboExportPacking"}},
      {ExportTable::Palette, "c", {"txtExportName", "cboExportPacking", "txtExportHeader"}},
      {ExportTable::Metatiles, "c", {"chkExportFromMap", "txtExportName", "txtExportHeader"}},
      {ExportTable::Oam, "rle", {"cboExportMetasprite", "spinExportX"}},
      {ExportTable::Scene, "nes", {"cboExportScreen", "cboExportPacking", "cboExportChrPacking", "cboExportMirroring"}},
  };
  const char* const fields[] = {"cboExportScreen",  "cboExportMetasprite", "spinExportX",
                                "chkExportFromMap", "txtExportName",       "txtExportSegment",
                                "cboExportPacking", "cboExportChrPacking", "cboExportMirroring",
                                "txtExportHeader"};
  whileDialogIsUp([&](ExportDialog* d) {
    auto* form = qobject_cast<QFormLayout*>(d->layout());
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
      auto* table = field<QComboBox>(d, "cboExportTable");
      table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(c.table).caption)));
      chooseData(field<QComboBox>(d, "cboExportFormat"), QString::fromLatin1(c.format));
      for (const char* f : fields) {
        QWidget* w = d->findChild<QWidget*>(QLatin1String(f));
        // The position's two boxes share a row, as the header's box and its name do.
        if (QLatin1String(f) == QLatin1String("spinExportX") || QLatin1String(f) == QLatin1String("txtExportHeader")) {
          w = w->parentWidget();
        }
        const bool shown = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) {
                             return QLatin1String(s) == QLatin1String(f);
                           }) != c.shown.end();
        EXPECT_EQ(form->isRowVisible(w), shown) << TableInfo(c.table).caption << " as " << c.format << ": " << f;
      }
    }
  });
}

TEST_F(ExportDialogTest, TheSizeIsOfWhatOkWouldWrite) {
  const std::string project = writeProject();
  open(project);
  whileDialogIsUp([&](ExportDialog* d) {
    auto* table = field<QComboBox>(d, "cboExportTable");
    auto* packing = field<QComboBox>(d, "cboExportPacking");
    auto* size = field<QLabel>(d, "lblExportSize");
    table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(ExportTable::Names).caption)));
    chooseData(field<QComboBox>(d, "cboExportFormat"), QStringLiteral("bin"));
    packing->setCurrentIndex(0);
    EXPECT_EQ(size->text(), QStringLiteral("960 bytes"));
    // The project's name table, as the command line packs it.
    const Bytes names = runCli(project, [] {
      ExportCase c;
      c.table = ExportTable::Names;
      c.format = "bin";
      return c;
    }());
    for (const char* word : {"konami", "zx02"}) {
      packing->setCurrentIndex(packing->findText(QString::fromUtf8(FindExportCodec(word)->caption)));
      EXPECT_EQ(size->text(), QStringLiteral("%L1 bytes").arg(FindExportCodec(word)->encode(names, nullptr)->size())) << word;
    }
    packing->setCurrentIndex(packing->findText(QString::fromUtf8(FindExportCodec("donut")->caption)));
    EXPECT_TRUE(size->text().contains(QStringLiteral("donut packs only pattern tables"))) << size->text().toStdString();
  });
}

TEST_F(ExportDialogTest, TheFileIsProposedFromTheTablesFileElseTheProjects) {
  open(writeProject());
  const std::string folderName = folder.path().string();
  whileDialogIsUp([&](ExportDialog* d) {
    auto* table = field<QComboBox>(d, "cboExportTable");
    auto* file = field<QLineEdit>(d, "txtExportFile");
    const auto proposed = [&](ExportTable t, const char* format) {
      table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(t).caption)));
      chooseData(field<QComboBox>(d, "cboExportFormat"), QString::fromLatin1(format));
      return file->text().toStdString();
    };
    EXPECT_EQ(proposed(ExportTable::Names, "c"), folderName + "/level.h") << "screen 0's names are in the project";
    chooseData(field<QComboBox>(d, "cboExportScreen"), 1);
    EXPECT_EQ(file->text().toStdString(), folderName + "/room2.h");
    EXPECT_EQ(field<QLineEdit>(d, "txtExportName")->placeholderText(), "room2");
    // With a header the C file gives its .h to it and becomes .c.
    field<QCheckBox>(d, "chkExportHeader")->setChecked(true);
    EXPECT_EQ(file->text().toStdString(), folderName + "/room2.c");
    EXPECT_EQ(field<QLineEdit>(d, "txtExportHeader")->text().toStdString(), folderName + "/room2.h");
    field<QCheckBox>(d, "chkExportHeader")->setChecked(false);
    EXPECT_EQ(file->text().toStdString(), folderName + "/room2.h");
    EXPECT_EQ(proposed(ExportTable::Metasprites, "asm"), folderName + "/level.s");
    EXPECT_EQ(proposed(ExportTable::Scene, "nes"), folderName + "/level.nes");
    // A name the user typed stays, whatever is chosen after.
    QTest::keyClicks(file, "x");
    proposed(ExportTable::Palette, "bin");
    EXPECT_EQ(file->text().toStdString(), folderName + "/level.nesx");
  });
}

TEST_F(ExportDialogTest, ABadNameKeepsTheDialogUpAndEachEndIsTold) {
  open(writeProject());
  whileDialogIsUp([&](ExportDialog* d) {
    auto* table = field<QComboBox>(d, "cboExportTable");
    table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(ExportTable::Names).caption)));
    chooseData(field<QComboBox>(d, "cboExportFormat"), QStringLiteral("asm"));
    field<QLineEdit>(d, "txtExportName")->setText(QStringLiteral("lda"));
    clickOk(d);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "The name can't be 'lda': ca65 reads it as an instruction or a register");
    field<QLineEdit>(d, "txtExportName")->clear();
    field<QLineEdit>(d, "txtExportSegment")->setText(QStringLiteral("1st"));
    clickOk(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(dialogs.messages.back().text,
              "The segment must be a segment name (letters, digits and '_', not a digit first), not '1st'");
  });
  EXPECT_EQ(dialogs.messages.back().text, "No file saved!") << "cancelled";

  // A folder that isn't there: nothing written, the reason told.
  whileDialogIsUp([&](ExportDialog* d) {
    field<QLineEdit>(d, "txtExportFile")->setText(QString::fromStdString(folder.file("missing/out.bin")));
    clickOk(d);
  });
  EXPECT_EQ(dialogs.messages.back().text, "An Error Occurred!");
  EXPECT_FALSE(dialogs.messages.back().informative.isEmpty());

  // An OAM that hides a sprite is written, and the sprite named.
  whileDialogIsUp([&](ExportDialog* d) {
    auto* table = field<QComboBox>(d, "cboExportTable");
    table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(ExportTable::Oam).caption)));
    field<QLineEdit>(d, "txtExportFile")->setText(QString::fromStdString(folder.file("oam.bin")));
    clickOk(d);
  });
  EXPECT_EQ(dialogs.messages.back(), (RecordedMessage{"File saved!", kStyleWarning, kTitle}));
  EXPECT_TRUE(dialogs.messages.back().informative.contains("sprite 1 of \"Hero walk 2\""))
      << dialogs.messages.back().informative.toStdString();
  EXPECT_EQ(ReadFileBytes(folder.file("oam.bin")).size(), 256u);
}

TEST_F(ExportDialogTest, BrowseOffersTheFormatsFilesAndTakesTheChoice) {
  open(writeProject());
  dialogs.saveAnswers.push_back(QString::fromStdString(folder.file("gui/tiles.s")));
  whileDialogIsUp([&](ExportDialog* d) {
    auto* table = field<QComboBox>(d, "cboExportTable");
    table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(ExportTable::Patterns).caption)));
    chooseData(field<QComboBox>(d, "cboExportFormat"), QStringLiteral("asm"));
    field<QPushButton>(d, "cmdExportBrowse")->click();
    EXPECT_EQ(field<QLineEdit>(d, "txtExportFile")->text().toStdString(), folder.file("gui/tiles.s"));
    EXPECT_EQ(field<QLineEdit>(d, "txtExportName")->placeholderText(), "tiles");
    clickOk(d);
  });
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].filter, "ca65 source (*.s)|*.s|All files (*.*)|*.*");
  const Bytes written = ReadFileBytes(folder.file("gui/tiles.s"));
  EXPECT_EQ(std::string(written.begin(), written.begin() + 13), ".export tiles");
}

TEST_F(ExportDialogTest, OrderAndBitAreOfferedOnlyToTheTablesThatTakeThem) {
  open(writeProject());
  whileDialogIsUp([&](ExportDialog* d) {
    auto* form = qobject_cast<QFormLayout*>(d->layout());
    ASSERT_NE(form, nullptr);
    auto* order = field<QComboBox>(d, "cboExportOrder");
    auto* bit = field<QComboBox>(d, "cboExportBit");
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(order))->text(), "Order:");
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(bit))->text(), "Bit:");
    QStringList orders, bits;
    for (int i = 0; i < order->count(); ++i) orders << order->itemText(i);
    for (int i = 0; i < bit->count(); ++i) bits << bit->itemText(i);
    EXPECT_EQ(orders, (QStringList{"rows", "columns", "screens-columns"}));
    // Blank is the whole byte; an unnamed flag is no choice.
    EXPECT_EQ(bits, (QStringList{"", "Solid", "Flag 1", "Water", "Flag 3", "Flag 4", "Flag 6", "Flag 7"}));
    auto* table = field<QComboBox>(d, "cboExportTable");
    for (const ExportTableInfo& t : ExportTables()) {
      table->setCurrentIndex(table->findText(QString::fromUtf8(t.caption)));
      const bool ordered = t.table == ExportTable::Map || t.table == ExportTable::Metamap ||
                           t.table == ExportTable::Metamap4 || t.table == ExportTable::Collision;
      EXPECT_EQ(order->isEnabled(), ordered) << t.caption;
      EXPECT_EQ(form->isRowVisible(order), ordered) << t.caption;
      EXPECT_EQ(bit->isEnabled(), t.table == ExportTable::Collision) << t.caption;
      EXPECT_EQ(form->isRowVisible(bit), t.table == ExportTable::Collision) << t.caption;
    }
  });
}

TEST_F(ExportDialogTest, TheBuildKeepsOrderAndBitAndWritesTheCommandLinesBytes) {
  const std::string project = writeProject();
  open(project);
  const struct {
    ExportTable table;
    const char* order;
    const char* bit;
    const char* output;
    std::vector<std::string> keys;
  } cases[] = {
      {ExportTable::Collision, "columns", "Water", "water.bin", {"table", "format", "output", "order", "bit"}},
      {ExportTable::Metamap4, "screens-columns", nullptr, "blocks.bin", {"table", "format", "output", "order"}},
      // The defaults are left out.
      {ExportTable::Collision, "rows", "", "solid.bin", {"table", "format", "output"}},
  };
  for (const auto& c : cases) {
    whileDialogIsUp([&](ExportDialog* d) {
      auto* table = field<QComboBox>(d, "cboExportTable");
      table->setCurrentIndex(table->findText(QString::fromUtf8(TableInfo(c.table).caption)));
      chooseData(field<QComboBox>(d, "cboExportFormat"), QStringLiteral("bin"));
      auto* order = field<QComboBox>(d, "cboExportOrder");
      order->setCurrentIndex(order->findText(QString::fromLatin1(c.order)));
      if (c.bit) {
        auto* bit = field<QComboBox>(d, "cboExportBit");
        bit->setCurrentIndex(bit->findText(QString::fromLatin1(c.bit)));
      }
      field<QLineEdit>(d, "txtExportFile")->setText(QString::fromStdString(folder.file(c.output)));
      field<QPushButton>(d, "cmdExportAddToBuild")->click();
      EXPECT_FALSE(d->isVisible());
    });
  }
  const std::vector<BuildExport>& list = TestDocument().buildExports();
  ASSERT_EQ(list.size(), std::size(cases));
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::vector<std::string> keys;
    for (const auto& option : list[i].options) keys.push_back(option.first);
    EXPECT_EQ(keys, cases[i].keys) << cases[i].output;
  }
  EXPECT_EQ(list[0].find("order")->text, "columns");
  EXPECT_EQ(list[0].find("bit")->text, "Water");
  action("menuFileBuild")->trigger();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, "Built") << dialogs.messages.back().informative.toStdString();
  for (const auto& c : cases) {
    ExportCase e;
    e.table = c.table;
    e.format = "bin";
    e.order = c.order;
    e.bit = c.bit && *c.bit ? c.bit : nullptr;
    const Bytes cli = runCli(project, e);
    ASSERT_FALSE(cli.empty());
    EXPECT_EQ(ReadFileBytes(folder.file(c.output)), cli) << c.output;
  }
}

TEST_F(ExportDialogTest, ObjectsPastARemovedColumnAreLeftOutAndSaidSoUntilTheUndo) {
  const std::string project = writeProject();
  open(project);
  ExportCase c;
  c.table = ExportTable::Objects;
  c.format = "bin";
  c.wholeMap = true;
  const Bytes both = runCli(project, c);
  // Sorted by x: (40, 100) then (300, 20), six bytes each, then the end.
  ASSERT_EQ(both.size(), 13u);
  TestDocument().ResizeMap(1, 1, QStringLiteral("Remove Column"));
  ASSERT_EQ(TestDocument().objects().objects.size(), 2u);
  Bytes first(both.begin(), both.begin() + 6);
  first.push_back(0xFF);
  EXPECT_EQ(runDialog(c), first);
  EXPECT_EQ(dialogs.messages.back().style, kStyleWarning);
  EXPECT_EQ(dialogs.messages.back().informative, "an object at (300, 20) is outside the map: left out");
  TestDocument().Undo();
  EXPECT_EQ(runDialog(c), both);
  EXPECT_TRUE(dialogs.messages.back().informative.isEmpty()) << dialogs.messages.back().informative.toStdString();
}

}  // namespace
