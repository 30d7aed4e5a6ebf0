// GUI tests run real widgets on Qt's offscreen platform.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "display/program_style.h"
#include "support/document_tables.h"

namespace {
ScreenDocument* testDocument = nullptr;
}  // namespace

ScreenDocument& TestDocument() { return *testDocument; }

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings the program remembers go to a folder of the test run's own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication app(argc, argv);
  UseProgramStyle();
  Q_INIT_RESOURCE(icons);
  QApplication::setQuitOnLastWindowClosed(false);
  // Tests must not find or leave a remembered master palette of the user's.
  QApplication::setOrganizationName(QStringLiteral("TilequillTests"));
  QApplication::setApplicationName(QStringLiteral("tilequill-gui-tests"));
  auto document = std::make_unique<ScreenDocument>();
  testDocument = document.get();
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  testDocument = nullptr;
  return status;
}
