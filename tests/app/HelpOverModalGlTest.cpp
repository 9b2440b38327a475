// Help opened from a modal dialog, on a real X server: the help window stands above the dialog
// and takes the user's clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "app/HelpWindow.h"
#include "project/Progetto.h"
#include "wizard/ProgettoSheet.h"

#include "StartupFixture.h"

namespace {

// Pixels whose red, green or blue differ by more than 24.
int DifferentPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
          std::abs(qBlue(p) - qBlue(q)) > 24)
        ++count;
    }
  return count;
}

}  // namespace

TEST_F(StartupFixture, HelpFromTheWizardStandsAboveItAndTakesClicks) {
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") GTEST_SKIP() << "no X server";
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  const std::string book = testsupport::InstallFolder() + "quorvelmold_help/";
  CProgetto project(1, "");
  CProgettoSheet sheet(project, nullptr);
  sheet.Start();
  sheet.setGeometry(200, 150, 900, 650);
  bool ran = false;
  // The checks, from inside the dialog's loop; a failed assertion leaves them, and the dialog is
  // closed all the same.
  auto checks = [&] {
    ran = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_EQ(QApplication::activeModalWidget(), &sheet);
    // F1 is the dialog's shortcut: it reaches it once the window system made the dialog active,
    // which a loaded machine does only some time after showing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // F1 with the mouse off every control: the page's manual page.
    QCursor::setPos(5, 5);
    QTest::keyClick(&sheet, Qt::Key_F1);
    CHelpWindow* help = app.GetHelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->GetCurrentPage(), book + "index.htm");
    help->setGeometry(sheet.geometry().adjusted(60, 60, -60, -60));
    QTest::qWait(300);

    // On screen the help window covers the wizard where they overlap.
    QScreen* screen = sheet.screen();
    const QImage shot = screen->grabWindow(0).toImage();
    shot.save(QString::fromStdString(testsupport::OutputPath("HelpOverWizard.png")));
    const QRect area = help->geometry().intersected(sheet.geometry());
    const QImage shown = shot.copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage own =
        help->grab().toImage().copy(QRect(area.topLeft() - help->geometry().topLeft(), area.size()));
    EXPECT_LT(DifferentPixels(shown, own.convertToFormat(QImage::Format_RGB32)),
              area.width() * area.height() / 100)
        << "screenshot in " << testsupport::OutputPath("HelpOverWizard.png");

    // A click on a link of the page, through the window system as the user's, follows it.
    auto* browser = help->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    QTextCursor link = browser->document()->find("Projects management");
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 3);
    const QPoint at = browser->viewport()->mapTo(help, browser->cursorRect(link).center());
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(100);
    EXPECT_EQ(help->GetCurrentPage(), book + "AUG.70.001.htm") << "the click reached the help window";
  };
  QTimer::singleShot(0, &sheet, [&] {
    checks();
    sheet.reject();
  });
  sheet.exec();
  EXPECT_TRUE(ran);
  app.ExitInstance();
}
