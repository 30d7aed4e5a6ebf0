// The main window's controls paint from kept pictures of themselves. Drawn
// from the pictures, the window must be exactly what the style draws, and
// after any change a picture must never show the old look.
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>

#include "display/kept.h"
#include "main_window_fixture.h"

namespace {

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
  QList<KeptPicture*> Controls() const {
    QList<KeptPicture*> kept;
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (auto* picture = dynamic_cast<KeptPicture*>(child)) kept.append(picture);
    }
    return kept;
  }
  // The window as it paints now: from whatever pictures are kept.
  QImage Now() const { return window->grab().toImage(); }
  // The window as the style draws every control.
  QImage Styled() const {
    for (KeptPicture* picture : Controls()) picture->DropPicture();
    return window->grab().toImage();
  }
};

TEST_F(KeptPicturesTest, EveryControlOfTheWindowHasAPictureThatIsWhatTheStyleDraws) {
  const QList<KeptPicture*> kept = Controls();
  // 8 buttons, 10 check boxes, 2 scroll bars, 2 group boxes, 5 labels, the menu bar.
  EXPECT_EQ(kept.size(), 28);
  for (KeptPicture* picture : kept) {
    EXPECT_TRUE(picture->HasPicture()) << dynamic_cast<QWidget*>(picture)->objectName().toStdString();
  }
  const QImage fromPictures = Now();
  EXPECT_EQ(fromPictures, Styled());
}

// Each change, then the window compared with the style's drawing twice: at
// once (a picture kept for the old state must not be used), and after the
// pictures are kept again.
TEST_F(KeptPicturesTest, AfterEachChangeThePicturesShowTheNewLook) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"scroll bar value", [&] { find<QScrollBar>("hscrollNAT")->setValue(100); }},
      {"scroll bar disabled", [&] { find<QScrollBar>("hscrollATT")->setEnabled(false); }},
      {"group box title", [&] { find<QGroupBox>("fraNatGrid")->setTitle(QStringLiteral("Other")); }},
      {"grid box ticked", [&] { find<QCheckBox>("chkGridNAT")->setChecked(true); }},
      {"greyscale ticked", [&] { find<QCheckBox>("chkGreyscale")->setChecked(true); }},
      {"mask box enabled", [&] { find<QCheckBox>("chkIntRed")->setEnabled(true); }},
      {"group box disabled", [&] { find<QGroupBox>("fraPPU2001")->setEnabled(false); }},
      {"box focused from the keyboard",
       [&] {
         window->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
         find<QCheckBox>("chkGridATT")->setFocus();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         ASSERT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
       }},
      {"label text", [&] { find<QLabel>("lblPicLabels(2)")->setText(QStringLiteral("other.atr")); }},
      {"menu disabled", [&] { window->menuBar()->actions().at(1)->setEnabled(false); }},
      {"button caption", [&] { find<QPushButton>("cmdEditPatTable")->setText(QStringLiteral("Ed")); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Settle();
    const QImage before = Now();
    change.apply();
    const QImage atOnce = Now();
    EXPECT_NE(atOnce, before) << "the change shows";
    EXPECT_EQ(atOnce, Styled()) << "at once";
    Settle();
    EXPECT_EQ(Now(), Styled()) << "from the pictures kept again";
  }
}

// A look is kept once it has painted twice: a caption that changes at every
// paint (the selected tile's number under a drag) draws no picture for
// nothing.
TEST_F(KeptPicturesTest, ALookIsKeptOnceItPaintsASecondTime) {
  auto* label = find<QLabel>("lblPicLabels(4)");
  auto* kept = dynamic_cast<KeptPicture*>(label);
  ASSERT_NE(kept, nullptr);
  for (const char* text : {"#01", "#02", "#03"}) {
    label->setText(QLatin1String(text));
    label->repaint();
    QCoreApplication::processEvents();
    EXPECT_FALSE(kept->HasPicture()) << text;
  }
  label->repaint();
  QCoreApplication::processEvents();
  EXPECT_TRUE(kept->HasPicture());
}

// A sibling under a control shows through it where the control draws
// nothing; where both draw, the control is left to the style.
TEST_F(KeptPicturesTest, ASiblingUnderAControlShowsThroughIt) {
  QWidget parent;
  parent.resize(80, 30);
  auto* under = new Kept<QLabel>(QStringLiteral("under"), &parent);
  under->setGeometry(0, 0, 60, 30);
  auto* over = new Kept<QCheckBox>(&parent);
  over->setGeometry(40, 0, 40, 30);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  parent.repaint();
  QCoreApplication::processEvents();
  EXPECT_TRUE(under->HasPicture());
  EXPECT_TRUE(over->HasPicture()) << "the label draws nothing under the box";
  const QImage kept = parent.grab().toImage();
  under->DropPicture();
  over->DropPicture();
  EXPECT_EQ(kept, parent.grab().toImage());

  under->setText(QStringLiteral("a caption long enough to reach under the box"));
  parent.repaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(over->HasPicture()) << "both draw where they overlap";
  const QImage styled = parent.grab().toImage();
  over->DropPicture();
  under->DropPicture();
  EXPECT_EQ(styled, parent.grab().toImage());
}

// A swatch paints its colour and box itself: the same pixels as a label
// filled with the colour and framed in the caption's colour.
TEST(SwatchPaint, ASwatchLooksLikeAFilledLabel) {
  for (bool bordered : {true, false}) {
    SCOPED_TRACE(bordered ? "bordered" : "bare");
    QWidget parent;
    Swatch swatch(&parent, QStringLiteral("swatch"), bordered);
    swatch.setGeometry(0, 0, 17, 17);
    swatch.setBackColor(0x00123456);
    swatch.setForeColor(0x00ABCDEF);
    QLabel label;
    label.setAutoFillBackground(true);
    if (bordered) label.setFrameShape(QFrame::Box);
    QPalette colours = label.palette();
    colours.setColor(QPalette::Window, QColor(0x56, 0x34, 0x12));
    colours.setColor(QPalette::WindowText, QColor(0xEF, 0xCD, 0xAB));
    label.setPalette(colours);
    label.resize(swatch.size());
    const QImage painted = swatch.grab().toImage();
    EXPECT_EQ(painted, label.grab().toImage());
    EXPECT_EQ(painted.pixel(0, 0), bordered ? QColor(0xEF, 0xCD, 0xAB).rgb() : QColor(0x56, 0x34, 0x12).rgb());
    EXPECT_EQ(painted.pixel(8, 8), QColor(0x56, 0x34, 0x12).rgb());
    swatch.setText(QStringLiteral("A"));
    label.setText(swatch.text());
    EXPECT_EQ(swatch.grab().toImage(), label.grab().toImage()) << "with a caption";
    swatch.setBackColor(0x00FFFFFF);
    colours.setColor(QPalette::Window, Qt::white);
    label.setPalette(colours);
    EXPECT_EQ(swatch.grab().toImage(), label.grab().toImage()) << "after a new colour";
  }
}

}  // namespace
