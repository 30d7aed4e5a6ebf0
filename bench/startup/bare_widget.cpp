// The least a Qt Widgets program does to put up a window: the floor of the
// editor's start-up, timed by startup_timer from exec to the window mapped.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare widget"));
  window.resize(709, 418);
  window.show();
  return QApplication::exec();
}
