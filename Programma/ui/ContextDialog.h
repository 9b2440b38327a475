// The base of the program's dialogs: context help for the control under the mouse and the
// dialog's own page of the manual.
#pragma once

#include <QDialog>

#include <QRect>

class QDialogButtonBox;

// A rectangle of a dialog template in dialog units of the templates' 8-point font, in pixels.
QRect MapDialogRect(int x, int y, int w, int h);

class CContextDialog : public QDialog {
  Q_OBJECT

 public:
  // Runs OnInitDialog once, before the window is first shown.
  void setVisible(bool visible) override;
  // Button ids of the dialogs.
  static constexpr int IDOK = 1;
  static constexpr int IDCANCEL = 2;
  static constexpr int IDHELP = 9;

  // templateId is the dialog's id and its help id; parent may be null.
  CContextDialog(unsigned templateId, QWidget* parent);

  unsigned GetTemplateId() const { return m_nTemplateId; }

  // The help request at a global mouse position: the popup topic of the control under the mouse
  // (dialog id in the high word, control id in the low word), or the dialog's manual page when
  // no control with an id above 999 lies there. True when a popup was shown.
  virtual bool OnHelpInfo(const QPoint& globalPos);
  // The Help button (id 9): the dialog's page of the manual.
  void OnHelp();

 protected:
  // Runs once, before the dialog is first shown: turns the question-mark button on when the
  // context-help book exists. Derived classes call it first.
  virtual bool OnInitDialog();
  // OK, Cancel and (when asked) Help buttons with their ids, wired to accept, reject and OnHelp.
  QDialogButtonBox* CreateButtonBox(bool withHelp);

  bool event(QEvent* event) override;

 private:
  unsigned m_nTemplateId;
  QWidget* m_pParentWnd;
  bool m_bInitDone = false;
};
