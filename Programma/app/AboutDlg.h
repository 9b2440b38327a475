// The About box (dialog 100) and the default document shells that no document template uses.
#pragma once

#include <QDialog>
#include <QMdiSubWindow>
#include <QObject>
#include <QWidget>

class QLabel;

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 100;
  static constexpr int IDC_VERSION = 1215;
  static constexpr int IDC_COPYRIGHT = 1216;
  static constexpr int IDC_FORUM_LINK = 1392;

  explicit CAboutDlg(QWidget* parent = nullptr);

  // "Quorvel Mold 1.02".
  QString GetVersionText() const;
  QString GetSecondText() const;
  // The forum address the link opens.
  static QString GetForumAddress();
  QLabel* GetLink() const { return m_pLink; }

 private:
  QLabel* m_pVersion;
  QLabel* m_pSecond;
  QLabel* m_pLink;
};

// The default child frame, document and view of a document-based program: never created here,
// kept so that code may test a window against them.
class CChildFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  using QMdiSubWindow::QMdiSubWindow;
};

class CQuorvelMoldDoc : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool OnNewDocument() { return true; }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

 private:
  bool m_bModified = false;
};

class CQuorvelMoldView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
};
