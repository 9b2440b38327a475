// About box.
#include "app/AboutDlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {
using ui::Text;
// The program's year range, after string 63018.
const char* const kYearRange = "2009-2025";
}  // namespace

// The constructor takes the link's text from here too, so the address shown and the one a caller
// reads are the same.
QString CAboutDlg::GetForumAddress() { return Text("ABOUT_FORUM_ADDRESS"); }

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text("DLG100_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  // Caption part from the string table, version number from the code; GetVersionText returns the
  // joined text.
  m_pVersion = new QLabel(Text(63016u) + QStringLiteral("1.02"), this);
  m_pSecond = new QLabel(Text(63018u) + QString::fromLatin1(kYearRange), this);
  const QString address = GetForumAddress();
  m_pLink = new QLabel(this);
  // Underlined, blue, with the hand cursor; a click hands the address to the user's browser.
  m_pLink->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%1</a>")
                       .arg(address.toHtmlEscaped()));
  // Set explicitly, so the label doesn't have to detect from the text whether it is markup.
  m_pLink->setTextFormat(Qt::RichText);
  m_pLink->setCursor(Qt::PointingHandCursor);
  // While this is false the label emits linkActivated instead of opening the link itself, and the
  // handler below depends on that signal.
  m_pLink->setOpenExternalLinks(false);
  connect(m_pLink, &QLabel::linkActivated, this,
          [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
  SetControlId(m_pVersion, IDC_VERSION);
  SetControlId(m_pSecond, IDC_COPYRIGHT);
  SetControlId(m_pLink, IDC_FORUM_LINK);
  // Works on a copy of the label's font and sets it back; a 10 point font becomes 13 point bold.
  QFont big = m_pVersion->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  m_pVersion->setFont(big);
  layout->addWidget(m_pVersion);
  layout->addWidget(m_pSecond);
  layout->addWidget(m_pLink);
  auto* buttons = new QDialogButtonBox(this);
  // A standard Ok button brings its own caption, which the next line replaces with the program's
  // text.
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setText(Text("BTN_OK"));
  SetControlId(ok, 1);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}

QString CAboutDlg::GetVersionText() const { return m_pVersion->text(); }

QString CAboutDlg::GetSecondText() const { return m_pSecond->text(); }
