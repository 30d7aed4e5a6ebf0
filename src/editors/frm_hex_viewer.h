#pragma once
// The name table as hexadecimal text: one line per screen row, the byte
// offset of each row at the left, the column numbers underneath. It only
// shows; nothing reads what is typed into it.

#include <QString>
#include <QWidget>

class QLabel;
class QTextEdit;
class clsNameTable;
class ScreenDocument;

// The 960 tile numbers as 30 lines of 32 two-digit upper-case hex numbers,
// single spaces between them, "\r\n" between lines and none after the last.
QString NameTableHexText(const clsNameTable& table);

class frmHexViewer : public QWidget {
  Q_OBJECT

 public:
  // owner: the window the viewer opens centred on and stays in front of.
  frmHexViewer(ScreenDocument& document, QWidget* owner = nullptr);

  // Rebuilds the text from the shared name table, shown or not.
  void SetupViewer();

  // The text exactly as SetupViewer built it; the text box keeps its lines as
  // paragraphs, so its own plain text has "\n" where this has "\r\n".
  const QString& text() const { return text_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  const ScreenDocument& doc;
  QTextEdit* txtHex = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QString text_;
  bool loaded_ = false;
};
