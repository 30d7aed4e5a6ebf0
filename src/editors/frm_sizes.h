#pragma once
// View > Sizes: how many bytes each table of the scene takes in every codec,
// as `tilequill sizes` prints it, kept up to date with every edit.

#include <QWidget>

class QTableWidget;
class QTimer;
class ScreenDocument;

class frmSizes : public QWidget {
  Q_OBJECT

 public:
  // owner: the window the list opens over and stays in front of.
  explicit frmSizes(const ScreenDocument& document, QWidget* owner = nullptr);

  // Counts every table again now, shown or not.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Changed();

  const ScreenDocument& doc;
  QTableWidget* table = nullptr;
  // A stroke is many changes, and a whole map's ZX02 parses take a while:
  // the counting waits until the edits pause.
  QTimer* pending = nullptr;
  bool stale = true;  // changed while hidden: counted when it shows
};
