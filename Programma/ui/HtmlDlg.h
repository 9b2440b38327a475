// CHtmlDlg: a resizable dialog showing one HTML page, reopening where it was last left.
#pragma once

#include <QRect>

#include <string>

#include "ui/ContextDialog.h"

class QTextBrowser;

class CHtmlDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 301;
  static constexpr int IDC_BROWSER = 1004;
  static constexpr const char* kPlacementSection = "DialHtml";

  explicit CHtmlDlg(QWidget* parent);

  // The page to show: a file path or an address; set before the dialog runs.
  std::string m_strAddress;

  QTextBrowser* GetBrowser() const { return m_pBrowser; }
  // The placement stored in the application settings file ("set" 0: none yet).
  static bool GetStoredPlacement(QRect* rect);
  // Closing by Escape or the close box (the dialog's only way out) stores its screen rectangle.
  void reject() override;

 protected:
  // Moves the dialog to the stored rectangle, or centres it on its owner when none is stored,
  // then shows the page.
  bool OnInitDialog() override;

 private:
  QTextBrowser* m_pBrowser = nullptr;
};
