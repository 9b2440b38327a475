// COutlineEditorDlg: dialog 490 "Editing of the Outlines": the outline editor over almost the whole
// screen, its actions as buttons, as menu 133 and as keys, the status line, the plan image fading
// and the former stations; OK keeps the outline changes, Cancel puts the drawing back.
#pragma once

#include <QDialog>
#include <cstdint>
#include <map>
#include <vector>

#include "ui/ContextDialog.h"

class CChildViewOutlines;
class CHoverButton;
class CProgetto;
class QAction;
class QCheckBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QSlider;

class COutlineEditorDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 490;
  static constexpr unsigned kMenuId = 133;
  // Controls.
  enum : int {
    IDC_STATUS = 1007,
    IDC_SLIDER = 1008,
    IDC_FIT = 1016,
    IDC_ZOOM_IN = 1017,
    IDC_ZOOM_OUT = 1018,
    IDC_MEASURE = 1019,
    IDC_TRANSPARENCY_LABEL = 1023,
    IDC_UNDO = 1025,
    IDC_REDO = 1026,
    IDC_ADD_SMOOTH = 1027,
    IDC_ADD_CORNER = 1028,
    IDC_DELETE_POINT = 1029,
    IDC_SHOW_FORMERS = 1035
  };
  // Commands of menu 133.
  enum : int {
    ID_UNDO = 33152,
    ID_REDO = 33227,
    ID_ADD_SMOOTH = 32783,
    ID_ADD_CORNER = 32784,
    ID_DELETE_POINT = 32785,
    ID_FIT = 32773,
    ID_ZOOM_IN = 32774,
    ID_ZOOM_OUT = 32775,
    ID_MEASURE = 32791
  };

  COutlineEditorDlg(CProgetto* project, QWidget* parent = nullptr);
  ~COutlineEditorDlg() override;

  // The menu and button commands.
  void OnCommand(int id);
  // WM_USER+2 from the editor: Undo and Redo enabled as the undo stack allows.
  void UpdateUndoRedo();
  void OnShowFormers();
  void OnSliderMoved(int position);

  CChildViewOutlines* GetEditor() const { return m_pEditor; }
  QMenuBar* GetMenu() const { return m_pMenu; }
  // The menu command's action; null for an unknown id.
  QAction* GetMenuAction(int command) const;
  // The button of a control id (hover buttons, OK 1, Cancel 2, Help 9); null for others.
  QPushButton* Button(int id) const;
  QSlider* GetSlider() const { return m_pSlider; }
  QLabel* GetSliderLabel() const { return m_pSliderLabel; }
  QCheckBox* GetFormersBox() const { return m_pShowFormers; }
  QLabel* GetStatusLine() const { return m_pStatus; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool OnInitDialog() override;
  // The pre-filter: Escape cancels the editor's action and goes no further; Alt combinations and
  // F10 are swallowed.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void AddMenuCommand(class QMenu* menu, int command, const char* key);

  CProgetto* m_pProgetto;
  CChildViewOutlines* m_pEditor = nullptr;
  QMenuBar* m_pMenu = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, QPushButton*> m_buttons;
  QCheckBox* m_pShowFormers = nullptr;
  QLabel* m_pStatus = nullptr;
  QSlider* m_pSlider = nullptr;
  QLabel* m_pSliderLabel = nullptr;
  int m_nShowFormers = 0;
  bool m_bSized = false;
  // The whole project drawing as it was when the dialog opened.
  std::vector<uint8_t> m_snapshot;
};
