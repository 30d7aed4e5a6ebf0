#include "editors/editor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QShowEvent>

EditorWindow::EditorWindow(const QString& name, const QString& caption, int clientWidth,
                           int clientHeight)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(name);
  setWindowTitle(caption);
  setFixedSize(clientWidth, clientHeight);
  // The main window is hidden while an editor is open; closing the editor
  // must never be taken for the end of the program.
  setAttribute(Qt::WA_QuitOnClose, false);
}

// Activation counts only when it comes from another of the program's own
// windows (a message box, say): coming back from another application must
// not set the editor up afresh and throw away the user's choices.
bool EditorWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) {
    leftProgram_ = QApplication::activeWindow() == nullptr;
  } else if (event->type() == QEvent::WindowActivate) {
    if (!leftProgram_) Form_Activate();
    leftProgram_ = false;
  }
  return QWidget::event(event);
}

void EditorWindow::showEvent(QShowEvent* event) {
  // Each opening is a fresh window object, so the first show is its load.
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QWidget::showEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  editorOpen = false;
  event->accept();
  emit Unloaded();
}
