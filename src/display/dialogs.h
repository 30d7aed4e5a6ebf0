#pragma once
// Every message box, text input box and file-open dialog goes through one
// service, so tests can answer them from a script and check each message.

#include <QString>

class QWidget;

// Message box styles: one OK button, with an icon or none.
constexpr int kStyleNoIcon = 0;
constexpr int kStyleError = 16;
constexpr int kStyleWarning = 48;
constexpr int kStyleInformation = 64;

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual void MsgBox(const QString& text, int style, const QString& title) = 0;
  // The typed text, empty when cancelled.
  virtual QString InputBox(const QString& prompt, const QString& title) = 0;
  // filter: description and pattern pairs, every part separated by "|".
  // Returns the chosen file's full path, empty when cancelled.
  virtual QString ShowOpen(const QString& filter, const QString& initDir) = 0;
};

// The service in use; the Qt one unless a test installed another.
DialogService& Dialogs();
// Installs a service (not owned); nullptr goes back to the Qt one.
void SetDialogs(DialogService* service);

// The dialogs of Qt itself, parented to the active window.
class QtDialogService : public DialogService {
 public:
  void MsgBox(const QString& text, int style, const QString& title) override;
  QString InputBox(const QString& prompt, const QString& title) override;
  QString ShowOpen(const QString& filter, const QString& initDir) override;
};

// The main window's file-open dialog, with the fields its callers set and read.
class FileOpenDialog {
 public:
  QString Filter;
  QString FileName;   // the full path chosen, empty when cancelled
  QString FileTitle;  // the chosen file's name without its folder
  QString InitDir;
  void ShowOpen();
};
