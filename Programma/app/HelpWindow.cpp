// Help window over the HTML pages of the install folder.
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/StringTable.h"

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QString::fromStdString(platform::LoadString("HELP_WINDOW_CAPTION")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pBrowser = new QTextBrowser(this);
  // Links to the web go to the user's browser; pages of the book stay here.
  m_pBrowser->setOpenExternalLinks(true);
  layout->addWidget(m_pBrowser);
  resize(760, 560);
}

std::string CHelpWindow::ResolveTopic(const std::string& topic) {
  if (topic.empty()) return std::string();
  const size_t sep = topic.find("::/");
  if (sep == std::string::npos) return topic + "/index.htm";
  return topic.substr(0, sep) + "/" + topic.substr(sep + 3);
}

bool CHelpWindow::DisplayTopic(const std::string& topic) {
  QString page = QString::fromStdString(ResolveTopic(topic));
  // A page the book lacks opens the book at its first page, as a topic outside the map does.
  const size_t sep = topic.find("::/");
  if (sep != std::string::npos && !QFileInfo(page).isFile())
    page = QString::fromStdString(ResolveTopic(topic.substr(0, sep)));
  if (page.isEmpty() || !QFileInfo(page).isFile()) return false;
  m_pBrowser->setSource(QUrl::fromLocalFile(page));
  show();
  raise();
  activateWindow();
  return true;
}

std::string CHelpWindow::GetCurrentPage() const { return m_pBrowser->source().toLocalFile().toStdString(); }
