// CPreDrillingDlg: the pre-drilling dialog (534) of a toolpath's plunges; and what it shares with
// the toolpath parameter dialogs: lengths shown in the drawing's unit and the tool label.
#pragma once

#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/gui/EditToolDlg.h"
#include "ui/ContextDialog.h"

class CCamTool;
class CFontLabel;
class CNumEdit3;
class QCheckBox;
class QLabel;
class QPushButton;

// A length held in millimetres into an edit: inches with 5 decimals when the flag is set, else
// millimetres with 2.
void ShowToolpathLength(CNumEdit3& edit, double mm, bool inches);
// The edit's value in millimetres (x 25.4 when the flag is set).
double ReadToolpathLength(const CNumEdit3& edit, bool inches);
// "inches" or "mm".
QString ToolpathLengthUnit(bool inches);
// The tool's name in black when it is a tool, else "Undefined Tool....." in red, in the face and
// height of the owner's font.
void ShowToolLabel(CFontLabel& label, const CCamTool& tool);
// The colour ShowToolLabel gave the label.
QColor GetToolLabelColor(const CFontLabel& label);

class CPreDrillingDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 534;
  static constexpr int IDC_CLEARANCE = 2220;
  static constexpr int IDC_UNIT = 1643;
  static constexpr int IDC_PECK = 1141;
  static constexpr int IDC_BRIDGES = 1142;
  static constexpr int IDC_TOOL = 2193;
  static constexpr int IDC_SELECT_TOOL = 2194;
  static constexpr int IDC_EDIT_TOOL = 2195;

  explicit CPreDrillingDlg(QWidget* parent);

  // The check boxes and the plunge clearance into the record.
  void accept() override;
  // The tool buttons: the pre-drilling tool from the database or edited; label and OK follow.
  void OnSelectTool();
  void OnEditTool();

  CNumEdit3* GetClearanceEdit() const { return m_pClearance; }
  QCheckBox* GetPeckBox() const { return m_pPeck; }
  QCheckBox* GetBridgesBox() const { return m_pBridges; }
  CFontLabel* GetToolLabel() const { return m_pTool; }
  QLabel* GetUnitLabel() const { return m_pUnit; }
  QPushButton* GetOkButton() const { return m_pOk; }

  // The dialog's own copy of the whole record; the caller copies it back after IDOK.
  CToolpath m_Toolpath;
  // Pre-drilling of the bridges' plunges may be chosen (profiling only).
  int m_bBridgesAllowed = 0;
  int m_bInches = 0;
  DialogRunner m_runDialog;

 protected:
  bool OnInitDialog() override;

 private:
  void RefreshTool();

  CNumEdit3* m_pClearance = nullptr;
  QLabel* m_pUnit = nullptr;
  QCheckBox* m_pPeck = nullptr;
  QCheckBox* m_pBridges = nullptr;
  CFontLabel* m_pTool = nullptr;
  QPushButton* m_pOk = nullptr;
};
