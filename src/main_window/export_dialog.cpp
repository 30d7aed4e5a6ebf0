#include "main_window/export_dialog.h"
#include "display/file_names.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "display/dialogs.h"
#include "formats/project_file.h"
#include "scene/metatiles.h"
#include "main_window/frm_main.h"
#include "program.h"
#include "screen_data/raw_file.h"

namespace {

std::string LocalName(const QString& path) { return NameForSystem(path); }

void Say(const QString& text, int style, const QString& informative = QString()) {
  Dialogs().MsgBox(text, style, QLatin1String(kProgramTitle), informative);
}

QComboBox* Combo(QWidget* parent, const char* objectName) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(objectName));
  return box;
}

QSpinBox* StageSpin(QWidget* parent, const char* objectName, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(objectName));
  spin->setRange(kMinStage, kMaxStage);
  spin->setValue(value);
  return spin;
}

}  // namespace

ExportDialog::ExportDialog(const Scene& scene, int currentScreen, const std::string& projectPath,
                           const QString& folder, QWidget* parent)
    : QDialog(parent), scene(scene), currentScreen(currentScreen), projectPath(projectPath), folder(folder) {
  setObjectName(QStringLiteral("frmExport"));
  setWindowTitle(QStringLiteral("Export"));
  form = new QFormLayout(this);

  table = Combo(this, "cboExportTable");
  for (const ExportTableInfo& t : ExportTables()) table->addItem(QString::fromUtf8(t.caption));
  form->addRow(QStringLiteral("Table:"), table);
  format = Combo(this, "cboExportFormat");
  form->addRow(QStringLiteral("Format:"), format);

  screen = Combo(this, "cboExportScreen");
  form->addRow(QStringLiteral("Screen:"), screen);
  metasprite = Combo(this, "cboExportMetasprite");
  for (const Metasprite& m : scene.sprites.metasprites) metasprite->addItem(QString::fromStdString(m.name));
  if (scene.sprites.hasSelected()) metasprite->setCurrentIndex(scene.sprites.selected);
  form->addRow(QStringLiteral("Metasprite:"), metasprite);
  position = new QWidget(this);
  auto* xy = new QHBoxLayout(position);
  xy->setContentsMargins(0, 0, 0, 0);
  x = StageSpin(position, "spinExportX", scene.sprites.stageX);
  y = StageSpin(position, "spinExportY", scene.sprites.stageY);
  xy->addWidget(x);
  xy->addWidget(y);
  form->addRow(QStringLiteral("Position:"), position);
  fromMap = new QCheckBox(QStringLiteral("The set made from the map"), this);
  fromMap->setObjectName(QStringLiteral("chkExportFromMap"));
  form->addRow(QString(), fromMap);
  wholeMap = new QCheckBox(QStringLiteral("Every screen of the map"), this);
  wholeMap->setObjectName(QStringLiteral("chkExportWholeMap"));
  form->addRow(QString(), wholeMap);
  order = Combo(this, "cboExportOrder");
  for (const char* word : kMapOrderWords) order->addItem(QLatin1String(word));
  form->addRow(QStringLiteral("Order:"), order);
  bit = Combo(this, "cboExportBit");
  bit->addItem(QString(), -1);
  // FlagBit finds a name's first flag: a later flag of the same name can't be asked for by it.
  std::vector<std::string> offered;
  for (int f = 0; f < kMetatileFlags; ++f) {
    const std::string& flag = scene.metatiles.flags[static_cast<std::size_t>(f)];
    if (flag.empty() || std::find(offered.begin(), offered.end(), flag) != offered.end()) continue;
    offered.push_back(flag);
    bit->addItem(QString::fromStdString(flag), f);
  }
  form->addRow(QStringLiteral("Bit:"), bit);

  name = new QLineEdit(this);
  name->setObjectName(QStringLiteral("txtExportName"));
  form->addRow(QStringLiteral("Name:"), name);
  // "" is a choice of its own: the file is .included into a segment chosen there.
  segment = new QLineEdit(QLatin1String(kDefaultAsmSegment), this);
  segment->setObjectName(QStringLiteral("txtExportSegment"));
  form->addRow(QStringLiteral("Segment:"), segment);
  packing = Combo(this, "cboExportPacking");
  packing->addItem(QStringLiteral("None"));
  for (const ExportCodec* codec : ExportCodecs()) packing->addItem(QString::fromUtf8(codec->caption));
  form->addRow(QStringLiteral("Compression:"), packing);
  chrPacking = Combo(this, "cboExportChrPacking");
  chrPacking->addItem(QStringLiteral("None"));
  chrPacking->addItem(QString::fromUtf8(FindExportCodec("donut")->caption));
  form->addRow(QStringLiteral("CHR compression:"), chrPacking);
  mirroring = Combo(this, "cboExportMirroring");
  mirroring->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
  mirroring->setCurrentIndex(DefaultMirroring(scene) == Mirroring::Vertical ? 0 : 1);
  form->addRow(QStringLiteral("Mirroring:"), mirroring);
  headerRow = new QWidget(this);
  auto* headerLayout = new QHBoxLayout(headerRow);
  headerLayout->setContentsMargins(0, 0, 0, 0);
  writeHeader = new QCheckBox(headerRow);
  writeHeader->setObjectName(QStringLiteral("chkExportHeader"));
  header = new QLineEdit(headerRow);
  header->setObjectName(QStringLiteral("txtExportHeader"));
  header->setEnabled(false);
  headerLayout->addWidget(writeHeader);
  headerLayout->addWidget(header, 1);
  form->addRow(QStringLiteral("Header:"), headerRow);

  auto* fileRow = new QWidget(this);
  auto* fileLayout = new QHBoxLayout(fileRow);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  file = new QLineEdit(fileRow);
  file->setObjectName(QStringLiteral("txtExportFile"));
  file->setMinimumWidth(320);
  auto* browse = new QPushButton(QStringLiteral("Browse\u2026"), fileRow);
  browse->setObjectName(QStringLiteral("cmdExportBrowse"));
  fileLayout->addWidget(file, 1);
  fileLayout->addWidget(browse);
  form->addRow(QStringLiteral("File:"), fileRow);
  size = new QLabel(this);
  size->setObjectName(QStringLiteral("lblExportSize"));
  form->addRow(QStringLiteral("Size:"), size);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok = buttons->button(QDialogButtonBox::Ok);
  addToBuild = buttons->addButton(QStringLiteral("Add to Project Build"), QDialogButtonBox::ActionRole);
  addToBuild->setObjectName(QStringLiteral("cmdExportAddToBuild"));
  // The build's names are relative to the project's folder: there must be one.
  addToBuild->setEnabled(!projectPath.empty());
  if (projectPath.empty()) addToBuild->setToolTip(QStringLiteral("Save the scene as a project first"));
  connect(addToBuild, &QPushButton::clicked, this, [this] {
    if (Checked()) done(kAddToBuild);
  });
  form->addRow(buttons);

  connect(table, &QComboBox::currentIndexChanged, this, &ExportDialog::TableChanged);
  connect(format, &QComboBox::currentIndexChanged, this, &ExportDialog::FormatChanged);
  connect(screen, &QComboBox::currentIndexChanged, this, &ExportDialog::ScreenChanged);
  for (QComboBox* box : {packing, chrPacking, metasprite, mirroring, order, bit}) {
    connect(box, &QComboBox::currentIndexChanged, this, &ExportDialog::ShowSize);
  }
  for (QLineEdit* box : {name, segment}) connect(box, &QLineEdit::textChanged, this, &ExportDialog::ShowSize);
  connect(x, &QSpinBox::valueChanged, this, &ExportDialog::ShowSize);
  connect(y, &QSpinBox::valueChanged, this, &ExportDialog::ShowSize);
  connect(fromMap, &QCheckBox::toggled, this, &ExportDialog::ShowSize);
  connect(wholeMap, &QCheckBox::toggled, this, [this](bool on) {
    screen->setEnabled(!on);
    ShowSize();
  });
  connect(file, &QLineEdit::textEdited, this, [this] { fileChosen = true; });
  connect(file, &QLineEdit::textChanged, this, [this](const QString& text) {
    ok->setEnabled(!text.isEmpty());
    ProposeName();
    ProposeHeader();
  });
  connect(header, &QLineEdit::textEdited, this, [this] { headerChosen = true; });
  connect(writeHeader, &QCheckBox::toggled, this, [this](bool on) {
    header->setEnabled(on);
    // A C file proposed as .h gives way to its header: the data becomes .c.
    ProposeFileName();
    ProposeHeader();
  });
  connect(browse, &QPushButton::clicked, this, &ExportDialog::Browse);
  connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ExportDialog::reject);
  TableChanged();
}

const ExportRow& ExportDialog::row() const {
  const ExportRow* chosen = FindExportRow(format->currentData().toString().toStdString());
  return chosen ? *chosen : ExportRows().front();
}

ExportRequest ExportDialog::request() const {
  ExportRequest r;
  r.table = ExportTables()[static_cast<std::size_t>(std::max(0, table->currentIndex()))].table;
  r.fileName = LocalName(file->text());
  const unsigned options = ExportOptions(row(), r.table);
  if (options & kExportScreen) r.screen = screen->currentData().toInt();
  if ((options & kExportMetasprite) && metasprite->currentIndex() >= 0) r.metasprite = metasprite->currentIndex();
  if (options & kExportPosition) r.at = std::make_pair(x->value(), y->value());
  if (options & kExportFromMap) r.fromMap = fromMap->isChecked();
  if ((options & kExportWholeMap) && wholeMap->isChecked()) {
    r.wholeMap = true;
    r.screen = -1;
  }
  if ((options & kExportName) && !name->text().isEmpty()) r.name = name->text().toStdString();
  if (options & kExportSegment) r.segment = segment->text().toStdString();
  const ExportCodec* chosen =
      packing->currentIndex() > 0 ? ExportCodecs()[static_cast<std::size_t>(packing->currentIndex() - 1)] : nullptr;
  if (options & (kExportPacking | kExportCompress)) r.packing = chosen;
  if (options & kExportRomPacking) {
    r.romScreens = chosen;
    if (chrPacking->currentIndex() > 0) r.romPatterns = FindExportCodec("donut");
  }
  if (options & kExportOrder) r.order = static_cast<MapOrder>(std::max(0, order->currentIndex()));
  if ((options & kExportBit) && bit->currentData().toInt() >= 0) {
    r.bit = scene.metatiles.flags[static_cast<std::size_t>(bit->currentData().toInt())];
  }
  if (options & kExportMirroring) r.mirroring = mirroring->currentIndex() == 0 ? Mirroring::Vertical : Mirroring::Horizontal;
  r.header = LocalName(headerName());
  return r;
}

QString ExportDialog::fileName() const { return file->text(); }

QString ExportDialog::headerName() const {
  const unsigned options = ExportOptions(row(), ExportTables()[static_cast<std::size_t>(std::max(0, table->currentIndex()))].table);
  return (options & kExportHeader) && writeHeader->isChecked() ? header->text() : QString();
}

void ExportDialog::accept() {
  if (Checked()) QDialog::accept();
}

bool ExportDialog::Checked() {
  const ExportRequest r = request();
  const unsigned options = ExportOptions(row(), r.table);
  // Told while the fields are still there to mend.
  if (r.name) {
    if (const std::string problem = NameProblem(row(), *r.name); !problem.empty()) {
      Say(QStringLiteral("The name ") + QString::fromStdString(problem), kStyleWarning);
      return false;
    }
  }
  if (options & kExportSegment) {
    if (const std::string problem = SegmentProblem(r.segment); !problem.empty()) {
      Say(QStringLiteral("The segment ") + QString::fromStdString(problem), kStyleWarning);
      return false;
    }
  }
  if (file->text().isEmpty()) return false;
  if (writeHeader->isChecked() && (options & kExportHeader)) {
    if (header->text().isEmpty()) {
      Say(QStringLiteral("The header needs a file name"), kStyleWarning);
      return false;
    }
    if (QFileInfo(header->text()).absoluteFilePath() == QFileInfo(file->text()).absoluteFilePath()) {
      Say(QStringLiteral("The header and the file are the same file: give each its own name"), kStyleWarning);
      return false;
    }
  }
  return true;
}

BuildExport ExportDialog::buildExport() const {
  using Kind = BuildValue::Kind;
  const ExportRequest r = request();
  const unsigned options = ExportOptions(row(), r.table);
  BuildExport e;
  const auto add = [&](const char* key, Kind kind, std::string text) { e.options.push_back({key, {kind, std::move(text)}}); };
  const auto fileName = [&](const QString& path) {
    return ProjectFileName(projectPath, LocalName(QFileInfo(path).absoluteFilePath()));
  };
  if (r.table != ExportTable::Scene) add("table", Kind::Text, TableInfo(r.table).word);
  add("format", Kind::Text, row().format.word);
  if (r.packing) add("compress", Kind::Text, r.packing->word);
  if (r.romScreens) add("compress", Kind::Text, r.romScreens->word);
  if (r.romPatterns) add("compress-chr", Kind::Text, r.romPatterns->word);
  add("output", Kind::Text, fileName(file->text()));
  if (!r.header.empty()) add("header", Kind::Text, fileName(headerName()));
  if ((options & kExportScreen) && r.screen >= 0) add("screen", Kind::Number, std::to_string(r.screen));
  if (r.name) add("name", Kind::Text, *r.name);
  if ((options & kExportSegment) && r.segment != kDefaultAsmSegment) add("segment", Kind::Text, r.segment);
  if (r.metasprite) add("metasprite", Kind::Number, std::to_string(*r.metasprite));
  if (r.at) add("at", Kind::Pair, std::to_string(r.at->first) + "," + std::to_string(r.at->second));
  if (r.fromMap) add("from-map", Kind::Flag, "true");
  if (r.wholeMap) add("map", Kind::Flag, "true");
  if (r.order != MapOrder::Rows) add("order", Kind::Text, kMapOrderWords[static_cast<int>(r.order)]);
  if (!r.bit.empty()) add("bit", Kind::Text, r.bit);
  if (r.mirroring) add("mirroring", Kind::Text, *r.mirroring == Mirroring::Vertical ? "vertical" : "horizontal");
  return e;
}

void ExportDialog::TableChanged() {
  const ExportTableInfo& t = ExportTables()[static_cast<std::size_t>(std::max(0, table->currentIndex()))];
  {
    const QSignalBlocker quiet(format);
    const QString was = format->currentData().toString();
    format->clear();
    for (const ExportRow& r : ExportRows()) {
      if (RowTakes(r, t.table)) format->addItem(QString::fromUtf8(r.format.caption), QString::fromUtf8(r.format.word));
    }
    format->setCurrentIndex(std::max(0, format->findData(was)));
  }
  {
    const QSignalBlocker quiet(screen);
    screen->clear();
    // A metamap is of the whole map unless a screen is chosen, as on the command line.
    if (OfEveryScreen(t.table)) screen->addItem(QStringLiteral("Every screen"), -1);
    for (int s = 0; s < scene.screenCount(); ++s) screen->addItem(QStringLiteral("Screen %1").arg(s + 1), s);
    screen->setCurrentIndex(OfEveryScreen(t.table) ? 0 : std::max(0, screen->findData(currentScreen)));
  }
  FormatChanged();
}

void ExportDialog::FormatChanged() {
  ShowOptions();
  ProposeFileName();
  ProposeName();
}

void ExportDialog::ScreenChanged() {
  ProposeFileName();
  ShowSize();
}

void ExportDialog::ShowSize() {
  if (!size) return;
  const ExportRequest r = request();
  // A ZX02 parse looks at every earlier offset of every byte: on a whole
  // map's tables it takes far longer than a dialog may stand still.
  const ExportCodec* codec = r.packing ? r.packing : row().codec;
  if (codec && std::string(codec->word) == "zx02" && r.table == ExportTable::Map && scene.screens.size() > 4) {
    size->setText(QStringLiteral("(counted when it is written)"));
    return;
  }
  const ExportOutput out = WriteExport(row(), scene, r);
  size->setText(out.ok() ? QStringLiteral("%L1 bytes").arg(static_cast<qulonglong>(out.bytes.size()))
                         : QString::fromStdString(out.error));
}

void ExportDialog::ShowOptions() {
  const unsigned options = ExportOptions(row(), request().table);
  const struct {
    QWidget* field;
    unsigned option;
  } rows[] = {{screen, kExportScreen},   {metasprite, kExportMetasprite}, {position, kExportPosition},
              {fromMap, kExportFromMap}, {wholeMap, kExportWholeMap}, {name, kExportName}, {segment, kExportSegment},
              {packing, kExportPacking | kExportCompress | kExportRomPacking}, {chrPacking, kExportRomPacking},
              {mirroring, kExportMirroring}, {headerRow, kExportHeader}, {order, kExportOrder}, {bit, kExportBit}};
  for (const auto& r : rows) form->setRowVisible(r.field, (options & r.option) != 0);
  order->setEnabled((options & kExportOrder) != 0);
  bit->setEnabled((options & kExportBit) != 0);
  ShowSize();
}

void ExportDialog::ProposeFileName() {
  if (fileChosen) return;
  const ExportRequest r = request();
  const std::string stem = ExportStem(scene, r.table, r.screen >= 0 ? r.screen : currentScreen, projectPath);
  const bool withHeader = (ExportOptions(row(), r.table) & kExportHeader) && writeHeader->isChecked();
  const QString proposed = NameFromSystem(stem + (withHeader ? ".c" : row().format.extension));
  file->setText(QDir::isAbsolutePath(proposed) ? proposed : QDir(folder).filePath(proposed));
}

void ExportDialog::ProposeHeader() {
  if (headerChosen) return;
  const QFileInfo info(file->text());
  const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
  QString proposed = QDir(info.path()).filePath(base + QStringLiteral(".h"));
  // A file already named .h leaves its header no name of its own to take.
  if (QFileInfo(proposed).absoluteFilePath() == info.absoluteFilePath()) {
    proposed = QDir(info.path()).filePath(base + QStringLiteral("_header.h"));
  }
  header->setText(proposed);
}

void ExportDialog::ProposeName() {
  ExportRequest r = request();
  r.name.reset();
  name->setPlaceholderText(QString::fromStdString(ExportName(row(), r)));
}

void ExportDialog::Browse() {
  const ExportFormat& f = row().format;
  const QString pattern = QStringLiteral("*") + QLatin1String(f.extension);
  const QString filter = QString::fromUtf8(f.caption) + QStringLiteral(" (") + pattern + QStringLiteral(")|") + pattern +
                         QStringLiteral("|All files (*.*)|*.*");
  const QString chosen = Dialogs().ShowSave(filter, QFileInfo(file->text()).path(), QFileInfo(file->text()).fileName());
  if (chosen.isEmpty()) return;
  fileChosen = true;
  file->setText(chosen);
}

void frmMain::ExportWithDialog() {
  ExportDialog dialog(doc.scene(), doc.currentScreen(), doc.projectPath(), workingFolder, this);
  const int answer = dialog.exec();
  if (answer == ExportDialog::kAddToBuild) {
    const BuildExport e = dialog.buildExport();
    const bool replaced = doc.AddBuildExport(e);
    const QString name = QString::fromStdString(e.find("output")->text);
    Say((replaced ? QStringLiteral("Replaced the project build's export of ") : QStringLiteral("Added to the project's build: ")) +
            name,
        kStyleNoIcon,
        QStringLiteral("File > Build (Ctrl+B) writes it with the project's other exports; Project > Save keeps the list."));
    return;
  }
  if (answer != QDialog::Accepted) {
    Say(QStringLiteral("No file saved!"), kStyleNoIcon);
    return;
  }
  const ExportRequest request = dialog.request();
  const ExportOutput out = WriteExport(dialog.row(), doc.scene(), request);
  if (!out.ok()) {
    Say(QStringLiteral("An Error Occurred!"), kStyleWarning, QString::fromStdString(out.error));
    return;
  }
  // Each beside its old file, then renamed over it: a failed write leaves
  // both whole, and the header follows only a file that was written.
  raw_file::PreparedWrite headerWrite;
  raw_file::Result r;
  if (!request.header.empty()) r = headerWrite.Prepare(request.header, out.header.data(), out.header.size());
  const std::string output = LocalName(dialog.fileName());
  std::vector<raw_file::PreparedWrite> besideWrites(out.beside.size());
  for (std::size_t i = 0; r && i < out.beside.size(); ++i) {
    r = besideWrites[i].Prepare(BesidePath(output, out.beside[i].first), out.beside[i].second.data(),
                                out.beside[i].second.size());
  }
  if (r) r = raw_file::WriteWhole(output, out.bytes.data(), out.bytes.size());
  if (r && !request.header.empty()) r = headerWrite.Commit();
  for (std::size_t i = 0; r && i < besideWrites.size(); ++i) r = besideWrites[i].Commit();
  if (!r) {
    Say(QStringLiteral("An Error Occurred!"), kStyleWarning, QString::fromStdString(r.reason));
    return;
  }
  QStringList warnings;
  for (const std::string& line : out.warnings) warnings << QString::fromStdString(line);
  if (warnings.isEmpty()) {
    ConfirmDone(QStringLiteral("File saved!"));
  } else {
    Say(QStringLiteral("File saved!"), kStyleWarning, warnings.join(QLatin1Char('\n')));
  }
}
