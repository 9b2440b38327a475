// The CAD file information dialog: its lines in the application's date format with English
// month names, and the template's texts without a document.
#include <gtest/gtest.h>

#include <QDir>
#include <clocale>

#include "cad/dialogs/CadInfoDlg.h"
#include "shell/Globals.h"

namespace {

std::time_t LocalTime(int year, int month, int day, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace

TEST(CadInfoDlg, StampsUseTheDateFormatWithEnglishMonths) {
  const std::string savedFormat = g_strDateFormat;
  g_strDateFormat = "%d %B %Y";
  // A system locale with other month names (where installed) must not show through.
  const std::string savedLocale = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "it_IT.UTF-8");
  CCadFileInfo info;
  info.timeCreated = LocalTime(2024, 3, 3, 14, 5, 9);
  info.timeModified = LocalTime(2025, 11, 20, 8, 30, 0);
  info.strCreatedBy = "Quorvel Mold 1.0";
  info.strModifiedBy = "Quorvel Mold 1.2";
  CCadInfoDlg dlg(nullptr);
  dlg.m_strFileName = "/home/user/Drawing.ts1";
  dlg.m_pInfo = &info;
  dlg.setVisible(true);
  EXPECT_EQ(dlg.GetCreatedText().toStdString(), "Created on 03 March 2024 - 14:05:09 by Quorvel Mold 1.0");
  EXPECT_EQ(dlg.GetModifiedText().toStdString(),
            "Last modified on 20 November 2025 - 08:30:00 by Quorvel Mold 1.2");
  EXPECT_EQ(dlg.windowTitle(), "Cad file information:");
  QDir().mkpath("screenshots");
  EXPECT_TRUE(dlg.grab().save("screenshots/cad_info_553.png"));
  std::setlocale(LC_TIME, savedLocale.c_str());
  g_strDateFormat = savedFormat;
}

TEST(CadInfoDlg, WithoutADocumentOnlyTheFileNameIsShown) {
  CCadInfoDlg dlg(nullptr);
  dlg.m_strFileName = "Drawing.ts1";
  dlg.setVisible(true);
  EXPECT_EQ(dlg.GetCreatedText(), "Cretated....");
  EXPECT_EQ(dlg.GetModifiedText(), "Last mod....");
}
