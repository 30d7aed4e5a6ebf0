#pragma once
// File > Export...: the dialog that chooses what to export (a table of the
// scene, or the whole scene), in which format, with the options that format
// has, and the file to write. The rows of formats/export_table.h decide
// which fields show and write the bytes, as they do for `tilequill export`.

#include <QDialog>
#include <string>

#include "formats/export_table.h"
#include "formats/project_build.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

class ExportDialog : public QDialog {
  Q_OBJECT

 public:
  // What exec() returns when "Add to Project Build" closed the dialog: the
  // export goes into the project's list instead of being written now.
  static constexpr int kAddToBuild = 2;

  // folder: where a file name with no folder of its own is proposed.
  ExportDialog(const Scene& scene, int currentScreen, const std::string& projectPath, const QString& folder,
               QWidget* parent = nullptr);

  const ExportRow& row() const;
  // The export as the fields have it, the file name included.
  ExportRequest request() const;
  QString fileName() const;
  // The C header's file, "" for none.
  QString headerName() const;

  void accept() override;
  // The export as the project's build keeps it: the options the fields set
  // (those a format's defaults give left out), the files named relative to
  // the project's folder.
  BuildExport buildExport() const;

 private:
  // Whether the fields make an export, after saying what is wrong when they don't.
  bool Checked();
  void TableChanged();
  void FormatChanged();
  void ScreenChanged();
  void Browse();
  // Shows the fields of the chosen row and table, and hides the others.
  void ShowOptions();
  // The size of what OK would write, or why it can't be written.
  void ShowSize();
  // STEM + the format's extension, unless the user chose a file.
  void ProposeFileName();
  void ProposeName();
  // The file's name with ".h", unless the user chose the header's.
  void ProposeHeader();

  const Scene& scene;
  const int currentScreen;
  const std::string projectPath;
  const QString folder;
  bool fileChosen = false;  // typed or browsed: no longer proposed
  bool headerChosen = false;

  QFormLayout* form = nullptr;
  QComboBox* table = nullptr;
  QComboBox* format = nullptr;
  QComboBox* screen = nullptr;
  QComboBox* metasprite = nullptr;
  QWidget* position = nullptr;
  QSpinBox* x = nullptr;
  QSpinBox* y = nullptr;
  QCheckBox* fromMap = nullptr;
  QLineEdit* name = nullptr;
  QLineEdit* segment = nullptr;
  QComboBox* packing = nullptr;
  QComboBox* chrPacking = nullptr;  // the test ROM's pattern tables: none or donut
  QCheckBox* wholeMap = nullptr;    // objects: the whole map's
  QComboBox* order = nullptr;     // rows, columns or screens-columns, as kMapOrderWords
  QComboBox* bit = nullptr;       // "" for the whole property byte, else a flag's bit number
  QLabel* size = nullptr;
  QComboBox* mirroring = nullptr;
  QWidget* headerRow = nullptr;
  QCheckBox* writeHeader = nullptr;
  QLineEdit* header = nullptr;
  QLineEdit* file = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* addToBuild = nullptr;
};
