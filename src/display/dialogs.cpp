#include "display/dialogs.h"

#include <QFileIconProvider>
#include <QApplication>
#include <QPushButton>
#include <vector>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

DialogService* installed = nullptr;

QMessageBox::Icon IconFor(int style) {
  switch (style) {
    case kStyleError:
      return QMessageBox::Critical;
    case kStyleWarning:
      return QMessageBox::Warning;
    case kStyleInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// "Desc(*.nat)|*.nat|All(*.*)|*.*" as Qt's "Desc(*.nat);;All(*.*)".
QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString pattern = parts[i + 1];
    if (description.endsWith("(" + pattern + ")")) {
      entries << description;
    } else {
      entries << description + " (" + pattern + ")";
    }
  }
  return entries.join(";;");
}

// Qt's default icon provider looks into files to choose their icons, on the
// GUI thread: a FIFO or a device in the folder shown would freeze the
// program. Icons by kind and name only never open a file.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  NameOnlyIconProvider() { setOptions(QAbstractFileIconProvider::DontUseCustomDirectoryIcons); }
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return QFileIconProvider::icon(Folder);
    return QFileIconProvider::icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }
};

QAbstractFileIconProvider* NameOnlyIcons() {
  static NameOnlyIconProvider provider;
  return &provider;
}

}  // namespace

DialogService& Dialogs() {
  static QtDialogService qtService;
  return installed ? *installed : qtService;
}

void SetDialogs(DialogService* service) { installed = service; }

void QtDialogService::MsgBox(const QString& text, int style, const QString& title,
                             const QString& informative) {
  QMessageBox box(IconFor(style), title, text, QMessageBox::Ok, QApplication::activeWindow());
  if (!informative.isEmpty()) box.setInformativeText(informative);
  box.exec();
}

int QtDialogService::Question(const QString& text, const QString& informative,
                              const QStringList& buttons, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  if (!informative.isEmpty()) box.setInformativeText(informative);
  std::vector<QAbstractButton*> added;
  for (int i = 0; i < buttons.size(); ++i) {
    // The last button is the one that changes nothing: Escape means it.
    const bool last = i == buttons.size() - 1;
    const auto role = last ? QMessageBox::RejectRole
                      : i == 0 ? QMessageBox::AcceptRole
                               : QMessageBox::DestructiveRole;
    QPushButton* button = box.addButton(buttons[i], role);
    if (i == 0) box.setDefaultButton(button);
    if (last) box.setEscapeButton(button);
    added.push_back(button);
  }
  box.exec();
  for (std::size_t i = 0; i < added.size(); ++i) {
    if (box.clickedButton() == added[i]) return static_cast<int>(i);
  }
  return -1;
}

int QtDialogService::ChooseItem(const QString& prompt, const QStringList& items,
                                const QString& title) {
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(QApplication::activeWindow(), title, prompt, items, 0, false, &ok);
  return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

QString QtDialogService::ShowSave(const QString& filter, const QString& folder,
                                  const QString& name) {
  QFileDialog dialog(QApplication::activeWindow(), QString(), folder, QtFilter(filter));
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setIconProvider(NameOnlyIcons());
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString QtDialogService::InputBox(const QString& prompt, const QString& title) {
  bool ok = false;
  const QString answer = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, QString(), &ok);
  return ok ? answer : QString();
}

QString QtDialogService::ShowOpen(const QString& filter, const QString& initDir) {
  // Qt's own dialog looks and behaves the same on every desktop.
  QFileDialog dialog(QApplication::activeWindow(), QString(), initDir, QtFilter(filter));
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setIconProvider(NameOnlyIcons());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

void FileOpenDialog::ShowOpen() {
  FileName = Dialogs().ShowOpen(Filter, InitDir);
  FileTitle = FileName.isEmpty() ? QString() : QFileInfo(FileName).fileName();
}
