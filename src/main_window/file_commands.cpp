// The File menu: Load, Save and Save As for each of the four tables. The
// twelve commands are one implementation; the kinds differ only in the values
// of the table below.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>

#include "app/shared_tables.h"
#include "display/canvas_widget.h"
#include "editors/frm_hex_viewer.h"
#include "main_window/frm_main.h"

namespace {

// What has to be redrawn after a load; always in the order of the flags.
enum Redraw : unsigned {
  kPalette = 1u << 0,       // DrawPalette
  kAttributeMap = 1u << 1,  // DrawScreen on picAttributeTable
  kPatterns = 1u << 2,      // DrawPatternTable on picPatternTable
  kScreen = 1u << 3,        // DrawNameTable on picNameTable
  kPreview = 1u << 4,       // DrawSelectedTile
  kHexText = 1u << 5,       // SetupViewer of the hex viewer
};

struct FileKindInfo {
  const char* menuName;  // "NameTable": menuFileNameTable, menuFileNameTableLoad, ...
  const char* caption;   // the submenu's caption
  const char* filter;
  const char* saveWithoutName;
  const char* saveAsSuffix;
  unsigned redrawAfterLoad;
  bool (*load)(const std::string& path);
  bool (*save)();
  std::string (*getFilename)();
  void (*setFilename)(const std::string& path);
};

// In the order of frmMain::FileKind.
const FileKindInfo kFileKinds[] = {
    {"NameTable", "Name Table", "Nes Name Table(*.nat)|*.nat|All Files(*.*)|*.*",
     "Load a name table file!", ": Save Name Table As...", kScreen | kHexText,
     [](const std::string& p) { return NameTable().Load(p); }, [] { return NameTable().Save(); },
     [] { return NameTable().getFilename(); },
     [](const std::string& p) { NameTable().setFilename(p); }},
    {"PatternTable", "Pattern Table",
     "Background Files (*.bkg)|*.bkg|Sprite Files (*.spr)|*.spr|CHR Files (*.chr)|*.chr|"
     "All Files (*.*)|*.*",
     "Load a pattern table file!", ": Save Pattern Table As...", kPatterns | kScreen | kPreview,
     [](const std::string& p) { return PatTable().Load(p); }, [] { return PatTable().Save(); },
     [] { return PatTable().getFilename(); },
     [](const std::string& p) { PatTable().setFilename(p); }},
    {"AttributeTable", "Attribute Table", "Nes Attribute Table(*.att)|*.att|All Files (*.*)|*.*",
     "Load an attribute table file!", ": Save Attribute Table As...", kAttributeMap | kScreen,
     [](const std::string& p) { return AttTable().Load(p); }, [] { return AttTable().Save(); },
     [] { return AttTable().getFilename(); },
     [](const std::string& p) { AttTable().setFilename(p); }},
    {"Palette", "Palette", "Nes Palette (*.pal)|*.pal|All Files (*.*)|*.*", "Load a palette file!",
     ": Save Palette As...", kPalette | kPatterns | kScreen | kPreview,
     [](const std::string& p) { return Palette().Load(p); }, [] { return Palette().Save(); },
     [] { return Palette().getFilename(); },
     [](const std::string& p) { Palette().setFilename(p); }},
};

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

void Tell(const char* text, int style) {
  Dialogs().MsgBox(QLatin1String(text), style, QLatin1String(kProgramTitle));
}

}  // namespace

void frmMain::BuildFileMenu(QMenu* menuFile) {
  for (int k = 0; k < 4; ++k) {
    const FileKindInfo& info = kFileKinds[k];
    const auto kind = static_cast<FileKind>(k);
    const QString base = QStringLiteral("menuFile") + QLatin1String(info.menuName);
    QMenu* submenu = menuFile->addMenu(QLatin1String(info.caption));
    submenu->setObjectName(base);
    submenu->menuAction()->setObjectName(base);

    QAction* load = submenu->addAction(QStringLiteral("Load"));
    load->setObjectName(base + QStringLiteral("Load"));
    connect(load, &QAction::triggered, this, [this, kind] { FileLoad(kind); });

    QAction* save = submenu->addAction(QStringLiteral("Save"));
    save->setObjectName(base + QStringLiteral("Save"));
    save->setEnabled(false);
    connect(save, &QAction::triggered, this, [this, kind] { FileSave(kind); });
    saveItems[k] = save;

    QAction* saveAs = submenu->addAction(QStringLiteral("Save As"));
    saveAs->setObjectName(base + QStringLiteral("SaveAs"));
    connect(saveAs, &QAction::triggered, this, [this, kind] { FileSaveAs(kind); });
  }
}

void frmMain::FileLoad(FileKind kind) {
  const int k = static_cast<int>(kind);
  const FileKindInfo& info = kFileKinds[k];
  dlgmain.Filter = QLatin1String(info.filter);
  dlgmain.FileName.clear();
  dlgmain.ShowOpen();
  if (dlgmain.FileName.isEmpty()) {
    Tell("No file loaded!", kStyleNoIcon);
    return;
  }
  // The table takes the new name before it reads; after a failure it must go
  // back to the file the label and the enabled "Save" still speak of, or the
  // next Save would write this table into the file that failed to load.
  const std::string previousName = info.getFilename();
  if (!info.load(LocalPath(dlgmain.FileName))) {
    info.setFilename(previousName);
    Tell("An Error Occurred!", kStyleWarning);
    return;
  }
  RedrawAfterLoad(kind);
  saveItems[k]->setEnabled(true);
  lblPicLabels[k]->setText(dlgmain.FileTitle);
  Tell("File loaded successfully!", kStyleNoIcon);
}

void frmMain::RedrawAfterLoad(FileKind kind) {
  const unsigned redraw = kFileKinds[static_cast<int>(kind)].redrawAfterLoad;
  if (redraw & kPalette) DrawPalette();
  if (redraw & kAttributeMap) AttTable().DrawScreen(picAttributeTable->canvas());
  if (redraw & kPatterns) DrawPatternTable();
  if (redraw & kScreen) NameTable().DrawNameTable(picNameTable->canvas());
  if (redraw & kPreview) DrawSelectedTile();
  if (redraw & kHexText) RefreshHexViewer();
}

void frmMain::FileSave(FileKind kind) {
  const FileKindInfo& info = kFileKinds[static_cast<int>(kind)];
  if (info.getFilename().empty()) {
    Tell(info.saveWithoutName, kStyleNoIcon);
    return;
  }
  if (info.save()) {
    Tell("File saved!", kStyleNoIcon);
  } else {
    Tell("An Error Occurred!", kStyleWarning);
  }
}

void frmMain::FileSaveAs(FileKind kind) {
  const int k = static_cast<int>(kind);
  const FileKindInfo& info = kFileKinds[k];
  const QString answer =
      Dialogs().InputBox(QStringLiteral("New filename:"), QLatin1String(kProgramTitle) + QLatin1String(info.saveAsSuffix));
  if (answer.isEmpty()) {
    Tell("No file saved!", kStyleNoIcon);
    return;
  }
  info.setFilename(LocalPath(workingFolder + QLatin1Char('/') + answer));
  if (!info.save()) {
    Tell("An Error Occurred!", kStyleWarning);
    return;
  }
  Tell("File saved!", kStyleNoIcon);
  lblPicLabels[k]->setText(answer);
  saveItems[k]->setEnabled(true);
}
