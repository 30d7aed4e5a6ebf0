// A bare form the size of the editor's main window, with about as many
// controls: a menu bar, 12 buttons, 12 labels and 2 check boxes, and none
// of the editor's own work. The editor's start-up is measured against it.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare form"));
  QMenuBar* bar = window.menuBar();
  for (const char* name : {"File", "Edit", "Help"}) {
    bar->addMenu(QString::fromLatin1(name))->addAction(QStringLiteral("Item"));
  }
  auto* client = new QWidget(&window);
  client->setFixedSize(709, 397);
  window.setCentralWidget(client);
  for (int i = 0; i < 12; ++i) {
    auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), client);
    button->setGeometry(16 + 56 * i, 8, 52, 17);
    auto* label = new QLabel(QStringLiteral("Label %1").arg(i), client);
    label->setGeometry(16 + 56 * i, 40, 52, 17);
  }
  for (int i = 0; i < 2; ++i) {
    auto* box = new QCheckBox(QStringLiteral("Box %1").arg(i), client);
    box->setGeometry(16 + 80 * i, 72, 72, 17);
  }
  window.show();
  return QApplication::exec();
}
