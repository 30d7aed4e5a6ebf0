#include "display/dialogs.h"

#include <QApplication>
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

}  // namespace

DialogService& Dialogs() {
  static QtDialogService qtService;
  return installed ? *installed : qtService;
}

void SetDialogs(DialogService* service) { installed = service; }

void QtDialogService::MsgBox(const QString& text, int style, const QString& title) {
  QMessageBox box(IconFor(style), title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

QString QtDialogService::InputBox(const QString& prompt, const QString& title) {
  bool ok = false;
  const QString answer = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, QString(), &ok);
  return ok ? answer : QString();
}

QString QtDialogService::ShowOpen(const QString& filter, const QString& initDir) {
  // Qt's own dialog looks and behaves the same on every desktop.
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), initDir,
                                      QtFilter(filter), nullptr,
                                      QFileDialog::DontUseNativeDialog);
}

void FileOpenDialog::ShowOpen() {
  FileName = Dialogs().ShowOpen(Filter, InitDir);
  FileTitle = FileName.isEmpty() ? QString() : QFileInfo(FileName).fileName();
}
