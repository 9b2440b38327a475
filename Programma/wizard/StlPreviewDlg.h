// CStlPreviewDlg: the modal "Stl Preview" dialog: a caller's 3D scene in the 3D view panel (scene
// tree, view buttons and options, plans' transparency, background colour, full size).
#pragma once

#include <memory>

#include "wizard/ResizableDialog.h"
#include "wizard/StlViewPanel.h"

class CScene3D;
class QPushButton;

class CStlPreviewDlg : public CResizableDialog {
  Q_OBJECT

 public:
  // The dialog template "Stl Preview" has a name, no number: its help topic is the dialog base's.
  static constexpr unsigned IDD = 0;

  explicit CStlPreviewDlg(QWidget* parent = nullptr);
  ~CStlPreviewDlg() override;

  CStlViewPanel& GetPanel() { return *m_pPanel; }
  QWidget* Control(int id) const;

  // The scene to show, not owned; set by the caller before the dialog runs.
  CScene3D* m_pScene = nullptr;

 protected:
  bool OnInitDialog() override;
  bool CanArrangeLayout() const override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<CStlViewPanel> m_pPanel;
  QPushButton* m_pExit = nullptr;
  QPushButton* m_pHelp = nullptr;
};
