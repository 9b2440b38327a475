// CRtfToolbarHost: the strip at the top of the RTF editor that holds its toolbar and the combo
// boxes placed on it.
#pragma once

#include <QWidget>

#include <vector>

class CToolBarEx;
class QComboBox;

class CRtfToolbarHost : public QWidget {
  Q_OBJECT

 public:
  static constexpr int IDC_HOST = 1002;

  explicit CRtfToolbarHost(QWidget* parent);

  // Creates the toolbar with these buttons (0: a separator) and sizes the strip to the toolbar's
  // width plus extraWidth; the buttons' commands reach `owner` through the toolbar's actions.
  bool CreateToolBar(int toolbarId, const std::vector<int>& buttons, int extraWidth);
  // A drop-down list with a vertical scroll bar in place of the button with that id.
  QComboBox* AddComboBox(int id, const QRect& rect);
  // An existing control in place of the button with that id.
  bool InsertControl(QWidget* control, int id, const QRect& rect);
  CToolBarEx* GetToolBar() const { return m_pToolBar; }

 private:
  CToolBarEx* m_pToolBar = nullptr;
};
