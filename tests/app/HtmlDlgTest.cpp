/*
 * Opens the HTML help dialog three times over the main frame, to check that its placement outlives
 * it. Closing the first dialog writes its rectangle to the settings file, which is read back
 * directly and then through a second dialog. The third is given a page that does not exist.
 */
#include <QApplication>
#include <QImage>
#include <QTextBrowser>

#include "StartupFixture.h"
#include "app/MainFrame.h"
#include "shell/IniFile.h"
#include "ui/HtmlDlg.h"

TEST_F(StartupFixture, HtmlDlgReopensWhereItWasLeft) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  const std::string page = Home() + "COMPUTE.HTM";
  testsupport::WriteText(page, "<html><body bgcolor=\"#ff0000\"><p>Compute help</p></body></html>");
  // Nothing is stored before the first close, so the first dialog has to choose its own place.
  EXPECT_FALSE(CHtmlDlg::GetStoredPlacement(nullptr));
  {
    // The first opening is centred on its owner.
    CHtmlDlg dlg(&frame);
    dlg.m_strAddress = page;
    dlg.show();
    QApplication::processEvents();
    EXPECT_LE((dlg.geometry().center() - frame.geometry().center()).manhattanLength(), 8);
    EXPECT_NE(dlg.GetBrowser()->toPlainText().indexOf("Compute help"), -1);
    dlg.setGeometry(30, 40, 500, 300);
    QApplication::processEvents();
    // The browser fills the client area.
    EXPECT_EQ(dlg.GetBrowser()->geometry(), dlg.rect());
    dlg.reject();
  }
  const CIniFile ini;
  EXPECT_EQ(ini.GetInt("DialHtml", "set", 0), 1);
  EXPECT_EQ(ini.GetInt("DialHtml", "left", 0), 30);
  EXPECT_EQ(ini.GetInt("DialHtml", "top", 0), 40);
  // Right and bottom are stored as position plus size, 30 + 500 and 40 + 300, one more than
  // QRect::right() and QRect::bottom() give.
  EXPECT_EQ(ini.GetInt("DialHtml", "right", 0), 530);
  EXPECT_EQ(ini.GetInt("DialHtml", "bottom", 0), 340);
  {
    CHtmlDlg dlg(&frame);
    dlg.m_strAddress = page;
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.geometry(), QRect(30, 40, 500, 300));
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(500, 300));
    // This point lies well below the single line of text, so it shows the page's red background.
    EXPECT_EQ(QColor(shot.pixel(250, 250)), QColor(Qt::red));
    dlg.reject();
  }
  {
    // A page that does not exist: the dialog opens all the same and tells nothing.
    CHtmlDlg dlg(&frame);
    dlg.m_strAddress = Home() + "missing.htm";
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetBrowser()->toPlainText(), "");
    dlg.reject();
  }
  app.ExitInstance();
}
