// The base of the program's property pages: context help for the control under the mouse.
#pragma once

#include <QWidget>

class CContextPropertySheet;

class CContextPropertyPage : public QWidget {
  Q_OBJECT

 public:
  // A control with this id on a page asks for the whole page's manual page.
  static constexpr int kWholePageHelpId = 1000;

  CContextPropertyPage();
  // templateId is the page's id and its help id; captionId the string id of its tab caption
  // (0: none).
  CContextPropertyPage(unsigned templateId, unsigned captionId);

  unsigned GetTemplateId() const { return m_nTemplateId; }
  unsigned GetCaptionId() const { return m_nCaptionId; }
  // The page's tab caption from the string table.
  QString GetCaption() const;

  // The help request at a global mouse position: controls are walked first to last; the popup
  // keyed by (page id << 16) | control id, or the page's manual page when no control lies there
  // or the control is 1000. True when a popup was shown.
  virtual bool OnHelpInfo(const QPoint& globalPos);

  // Called by the sheet: once before the page is first shown, and for its Apply and OK.
  virtual bool OnInitDialog();
  virtual bool OnApply() { return true; }

 protected:
  bool event(QEvent* event) override;

 private:
  unsigned m_nTemplateId = 0;
  unsigned m_nCaptionId = 0;
};
