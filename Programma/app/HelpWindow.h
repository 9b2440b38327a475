// The help window: HTML pages of a help book (a folder of pages in the install folder) in a browser.
#pragma once

#include <QWidget>

#include <string>

class QTextBrowser;

// A topic is addressed as the original's compiled help files were: the book's path alone (its
// default page "index.htm") or the book's path, "::/" and a page of the book.
class CHelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CHelpWindow(QWidget* parent = nullptr);

  // The file a topic names: book + "/" + page, or book + "/index.htm"; empty when the topic is empty.
  static std::string ResolveTopic(const std::string& topic);
  // Shows the topic's page and brings the window up; false (nothing shown) when the page is missing.
  bool DisplayTopic(const std::string& topic);
  // The page shown last (a local file path), empty before the first.
  std::string GetCurrentPage() const;

 private:
  QTextBrowser* m_pBrowser;
};
