#include <QApplication>

#include "main_window/frm_main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Hiding the main window while an editor is open must not end the program,
  // and an open hex viewer must not keep it alive: the main window decides.
  QApplication::setQuitOnLastWindowClosed(false);
  frmMain window;
  window.show();
  return QApplication::exec();
}
