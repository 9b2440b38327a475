// The HTML view dialog over a QTextBrowser filling its client area.
#include "ui/HtmlDlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/IniFile.h"
#include "ui/ContextHelp.h"

CHtmlDlg::CHtmlDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pBrowser = new QTextBrowser(this);
  // Keeps links to outside addresses from being handed to the desktop's default browser.
  m_pBrowser->setOpenExternalLinks(false);
  SetControlId(m_pBrowser, IDC_BROWSER);
  layout->addWidget(m_pBrowser);
  resize(400, 400);
}

// The caller may pass null to learn only whether a placement exists. When "set" is on but the four
// edges are missing, the defaults give a height of 0 - 400 = -400, which OnInitDialog treats as no
// usable placement.
bool CHtmlDlg::GetStoredPlacement(QRect* rect) {
  const CIniFile ini;
  if (ini.GetInt(kPlacementSection, "set", 0) == 0) return false;
  const int left = ini.GetInt(kPlacementSection, "left", 0);
  const int top = ini.GetInt(kPlacementSection, "top", 400);
  const int right = ini.GetInt(kPlacementSection, "right", 400);
  const int bottom = ini.GetInt(kPlacementSection, "bottom", 0);
  if (rect) *rect = QRect(left, top, right - left, bottom - top);
  return true;
}

bool CHtmlDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  QRect stored;
  if (GetStoredPlacement(&stored) && stored.width() > 0 && stored.height() > 0) {
    setGeometry(stored);
  } else {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // The centring area is the owner's window, or the primary screen's available area when there
    // is no owner or its rectangle is empty.
    QRect area = owner ? owner->geometry() : QRect();
    if (area.isEmpty())
      if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    QRect rect(QPoint(0, 0), size());
    rect.moveCenter(area.center());
    setGeometry(rect);
  }
  const QString address = QString::fromStdString(m_strAddress);
  // An absolute path needs fromLocalFile, since a drive letter such as "C:" would otherwise be
  // parsed as a URL scheme.
  const QUrl url = QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address) : QUrl(address);
  m_pBrowser->setSource(url);
  return true;
}

void CHtmlDlg::reject() {
  const QRect rect = geometry();
  const CIniFile ini;
  CIniFile::CBatch batch{ini};
  ini.WriteInt(kPlacementSection, "left", rect.left());
  ini.WriteInt(kPlacementSection, "top", rect.top());
  // Right and bottom are stored as left plus width and top plus height. QRect::right() is one
  // less, so storing it would shrink the dialog by a pixel at each reopening.
  ini.WriteInt(kPlacementSection, "right", rect.left() + rect.width());
  ini.WriteInt(kPlacementSection, "bottom", rect.top() + rect.height());
  ini.WriteInt(kPlacementSection, "set", 1);
  CContextDialog::reject();
}
