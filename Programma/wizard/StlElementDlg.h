// CStlElementDlg: the modal dialog "Stl element": one STL element's name, source file, boolean
// operation and mirror copy, and its placement moved, turned and scaled by steps or absolute
// values with undo, shown live in the 3D view panel on the project's scene 0 with the model of
// the stage before and the list's other elements; "Real Stl Preview" shows the model with it.
#pragma once

#include <array>
#include <memory>

#include "documents/StlUndoStack.h"
#include "mesh/StlFile.h"
#include "project/StlElement.h"
#include "wizard/ItemValues.h"
#include "wizard/ResizableDialog.h"

class CNumEdit3;
class CNumEdit4;
class CNumEdit5;
class CNumEdit6;
class CProgetto;
class CSceneMesh;
class CStlViewPanel;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CStlElementDlg : public CResizableDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;
  static constexpr int kUndoLimit = 50;
  // Colours of scene 0 as colour references (red in the low byte): the edited element blue
  // (0, 0, 255) and the list's other elements (0, 127, 255).
  static constexpr uint32_t kEditedColour = 0xFF0000;
  static constexpr uint32_t kOtherColour = 0xFF7F00;

  explicit CStlElementDlg(QWidget* parent = nullptr);
  ~CStlElementDlg() override;

  // Set by the caller before the dialog runs.
  CProgetto* m_pProgetto = nullptr;
  int m_nMode = -1;
  int m_bNew = 1;
  int m_nIndex = -1;
  // The element the controls edit; the caller takes it after OK.
  CStlElement m_Element;
  // The source STL as read, not placed.
  CStlFile m_Source;

  // ---- Commands ----
  // A step button of a move or rotation row (axis 0..2, button EStepButton).
  void OnMoveStep(int axis, int button);
  void OnRotateStep(int axis, int button);
  // "<-Set" beside a position, an angle or a scale factor.
  void OnSetPosition(int axis);
  void OnSetAngle(int axis);
  void OnSetScale(int axis);
  void OnResetPlacement();
  void OnUndo();
  void OnRedo();
  // The source STL chosen through the file dialog, read and shown.
  void OnBrowse();
  // Reads the path into the source mesh and shows the element; false when nothing was read.
  bool LoadSource(const std::string& path);
  void OnMirror();
  void OnUniform();
  // The mirror question when it is due; No clears the mirror flag and box.
  void CheckMirror();
  void OnRealPreview();
  // OK: the element's files written; refused, the dialog open, while the element has no solid.
  void accept() override;
  void reject() override;

  // All controls into the dialog's state (the absolute fields excepted).
  void ReadControls();
  void WriteControls();

  const CPlacementValues& GetCurrent() const { return m_current; }
  const CStlUndoStack& GetUndoStack() const { return m_Undo; }
  CStlViewPanel& GetPanel() const { return *m_pPanel; }
  // The edited element's scene item, null while none.
  CSceneMesh* GetSceneItem() const;
  QLineEdit* GetNameEdit() const { return m_pName; }
  QCheckBox* GetMirrorBox() const { return m_pMirror; }
  QCheckBox* GetUniformBox() const { return m_pUniform; }
  QComboBox* GetOperation() const { return m_pOperation; }
  CNumEdit5* GetPositionField(int axis) const { return m_pPosition[static_cast<size_t>(axis)]; }
  CNumEdit3* GetAngleField(int axis) const { return m_pAngle[static_cast<size_t>(axis)]; }
  CNumEdit6* GetMoveStepField(int axis) const { return m_pMoveStep[static_cast<size_t>(axis)]; }
  CNumEdit4* GetScaleField(int axis) const { return m_pScale[static_cast<size_t>(axis)]; }
  QPushButton* GetMoveButton(int axis, int button) const;
  QPushButton* GetRotateButton(int axis, int button) const;
  QPushButton* GetUndoButton() const { return m_pUndo; }
  QPushButton* GetRedoButton() const { return m_pRedo; }
  QPushButton* GetRealPreviewButton() const { return m_pRealPreview; }

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CStlElementArray& GetList() const;
  // The common placement update: the placement taken, scene item, current values and fields, undo
  // step, buttons. A placement the project cannot hold is refused with a message, nothing changed.
  void PlacementChanged(const CTransform3D& placement);
  // The current values into the six absolute fields.
  void ShowCurrent();
  void UpdateButtons();
  void ShowElement();
  void RenderView();

  std::unique_ptr<CStlViewPanel> m_pPanel;
  QHBoxLayout* m_pViewRow = nullptr;
  CStlUndoStack m_Undo{kUndoLimit};
  CPlacementValues m_current;
  std::array<double, 3> m_dMoveStep{};
  std::array<double, 3> m_dAngleStep{};
  std::array<double, 3> m_dScale{};
  int m_bUniform = 1;
  int m_bMoveBefore = 0;
  int m_bScaleBefore = 1;
  int m_nSceneItem = -1;
  bool m_bBusy = false;

  QLineEdit* m_pName = nullptr;
  QCheckBox* m_pMirror = nullptr;
  QComboBox* m_pOperation = nullptr;
  QLineEdit* m_pFile = nullptr;
  std::array<CNumEdit5*, 3> m_pPosition{};
  std::array<CNumEdit3*, 3> m_pAngle{};
  std::array<CNumEdit6*, 3> m_pMoveStep{};
  std::array<CNumEdit4*, 3> m_pAngleStep{};
  std::array<CNumEdit4*, 3> m_pScale{};
  std::array<std::array<QPushButton*, 6>, 3> m_moveButtons{};
  std::array<std::array<QPushButton*, 6>, 3> m_rotateButtons{};
  QCheckBox* m_pMoveBefore = nullptr;
  QCheckBox* m_pUniform = nullptr;
  QCheckBox* m_pScaleBefore = nullptr;
  QPushButton* m_pUndo = nullptr;
  QPushButton* m_pRedo = nullptr;
  QPushButton* m_pRealPreview = nullptr;
};
