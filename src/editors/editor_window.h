#pragma once
// What the three editor windows share: a fixed-size top-level window with a
// close box only, set up on its first show (Load) and each time it becomes
// the active window (Activate), and open until the user closes it (Unload).
// The main window waits on Unloaded while it is hidden.

#include <QWidget>

class EditorWindow : public QWidget {
  Q_OBJECT

 public:
  // True from the window's set-up until the user closes it.
  bool isEditorOpen() const { return editorOpen; }

 signals:
  // Sent once the close has gone through and isEditorOpen() is false.
  void Unloaded();

 protected:
  EditorWindow(const QString& name, const QString& caption, int clientWidth, int clientHeight);

  virtual void Form_Load() = 0;
  virtual void Form_Activate() = 0;

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  bool editorOpen = false;

 private:
  bool loaded_ = false;
  bool leftProgram_ = false;  // the last deactivation went to another application
};
