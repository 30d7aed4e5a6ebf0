// The group boxes and grid scroll bars of the main window paint from a kept
// picture of themselves: after every change they must still show exactly
// what the style draws for a plain control in the same state.
#include <QGroupBox>
#include <QImage>
#include <QScrollBar>

#include "main_window_fixture.h"

namespace {

// The control alone, over its window background, as it paints now.
QImage Alone(QWidget* control) {
  QImage picture(control->size(), QImage::Format_RGB32);
  control->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return picture;
}

class KeptPicturesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle();
  }
  // Paints, then lets the kept pictures be drawn.
  void Settle() {
    window->repaint();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
};

TEST_F(KeptPicturesTest, AScrollBarShowsItsValueAndEnabledStateAfterEachChange) {
  auto* bar = find<QScrollBar>("hscrollNAT");
  QScrollBar plain(Qt::Horizontal);
  plain.setPalette(bar->palette());
  plain.setFont(bar->font());
  plain.resize(bar->size());
  plain.setRange(bar->minimum(), bar->maximum());
  for (int value : {0, 100, 255, 7}) {
    bar->setValue(value);
    plain.setValue(value);
    EXPECT_EQ(Alone(bar), Alone(&plain)) << "before the picture is kept again, value " << value;
    Settle();
    EXPECT_EQ(Alone(bar), Alone(&plain)) << "from the kept picture, value " << value;
  }
  bar->setEnabled(false);
  plain.setEnabled(false);
  Settle();
  EXPECT_EQ(Alone(bar), Alone(&plain)) << "disabled";
}

TEST_F(KeptPicturesTest, AGroupBoxShowsItsTitleAfterItChanges) {
  auto* box = window->findChild<QGroupBox*>("fraNatGrid");
  ASSERT_NE(box, nullptr);
  QGroupBox plain(box->title());
  plain.setPalette(box->palette());
  plain.setFont(box->font());
  plain.resize(box->size());
  EXPECT_EQ(Alone(box), Alone(&plain));
  box->setTitle(QStringLiteral("Other grids"));
  plain.setTitle(box->title());
  EXPECT_EQ(Alone(box), Alone(&plain)) << "before the picture is kept again";
  Settle();
  EXPECT_EQ(Alone(box), Alone(&plain)) << "from the kept picture";
}

}  // namespace
