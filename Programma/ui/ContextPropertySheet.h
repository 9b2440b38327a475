// The base of the program's property sheets: pages on tabs, OK, Cancel, Apply and Help, and
// context help for the sheet's own buttons.
#pragma once

#include <QDialog>
#include <vector>

class CContextPropertyPage;
class QDialogButtonBox;
class QTabWidget;

class CContextPropertySheet : public QDialog {
  Q_OBJECT

 public:
  // Runs OnInitDialog once, before the window is first shown.
  void setVisible(bool visible) override;
  // Ids of the sheet's buttons (the platform's), which key their popups.
  static constexpr int ID_TAB_CONTROL = 0x3020;
  static constexpr int ID_APPLY_NOW = 0x3021;
  static constexpr int ID_WIZBACK = 0x3023;
  static constexpr int ID_WIZNEXT = 0x3024;
  static constexpr int ID_WIZFINISH = 0x3025;

  CContextPropertySheet();
  // captionId is the string id of the caption and the sheet's help id.
  CContextPropertySheet(unsigned captionId, QWidget* parent, int firstPage = 0);

  unsigned GetCaptionId() const { return m_nCaptionId; }

  // The sheet does not own its pages' objects beyond Qt parenthood: a page added here becomes a
  // child of the sheet and goes with it.
  void AddPage(CContextPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CContextPropertyPage* GetPage(int index) const;
  // Takes the page off the sheet and deletes it (not from a handler of that page).
  void RemovePage(int index);
  int GetActiveIndex() const;
  void SetActivePage(int index);

  // The help request: only Apply, Back, Next and Finish have popups (keyed by the button id alone);
  // any other control gives none; no control at all gives the sheet's manual page.
  virtual bool OnHelpInfo(const QPoint& globalPos);

 protected:
  virtual bool OnInitDialog();
  bool event(QEvent* event) override;

 private:
  void OnApplyNow();
  void OnOK();

  unsigned m_nCaptionId = 0;
  int m_nFirstPage = 0;
  bool m_bInitDone = false;
  QTabWidget* m_pTabs = nullptr;
  QDialogButtonBox* m_pButtons = nullptr;
  std::vector<CContextPropertyPage*> m_pages;
};
