// CComponentsDlg: dialog 559 "Add/manage joiners and other components..": the additional parts of
// a fairing (holes with a web, rectangles, ellipses) listed, added, edited and dragged on the
// fairing's section; Cancel puts the list back.
#pragma once

#include <memory>
#include <string>

#include "project/ShapePart.h"
#include "ui/ContextDialog.h"

class CCadEntity;
class CChildViewSideAllegg;
class CDocCadData;
class CHoverButton;
class CNumEdit3;
class CNumEdit5;
class CNumEdit6;
class CProgetto;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CComponentsDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 559;
  // The web types of holes, in "TipoWeb" order.
  static constexpr int kWebTypeCount = 9;
  // Image numbers of the list rows beside the holes' web types.
  static constexpr int kImageRectangle = 9;
  static constexpr int kImageEllipse = 10;

  explicit CComponentsDlg(QWidget* parent = nullptr);
  ~CComponentsDlg() override;

  // Given before the dialog runs: the project, the fairing's component list (edited in place),
  // the section outline in its own coordinates and the mode (0: axis drawn, holes above).
  CProgetto* m_pProgetto = nullptr;
  CShapePartArray* m_pParts = nullptr;
  const CCadEntity* m_pSection = nullptr;
  int m_nMode = 0;

  void OnAddHole();
  void OnAddRectangle();
  void OnAddEllipse();
  void OnRemoveSelected();
  void OnRemoveAll();
  void OnApply();
  // Double click on a row: the component's web type goes to the next one.
  void OnDoubleClickList();
  // The canvas committed a drag: the dragged outline goes back into the selected component.
  void OnEditCommitted();
  // Escape: the canvas cancels its running action.
  void OnEscape();

  // The list index of the selected row's component, -1 without a selection.
  int GetSelectedIndex() const;
  bool IsModified() const { return m_bModified; }
  std::string GetStatusLine() const;

  CChildViewSideAllegg* GetCanvas() const { return m_pCanvas; }
  CDocCadData* GetDocument() const { return m_pDocument.get(); }
  QTreeWidget* GetList() const { return m_pList; }
  CNumEdit5* GetPosX() const { return m_pPosX; }
  CNumEdit5* GetPosY() const { return m_pPosY; }
  CNumEdit5* GetDepth() const { return m_pDepth; }
  CNumEdit6* GetThickness() const { return m_pThickness; }
  CNumEdit6* GetWidthEdit() const { return m_pWidth; }
  CNumEdit6* GetHeightEdit() const { return m_pHeight; }
  CNumEdit3* GetAngle() const { return m_pAngle; }
  QComboBox* GetWebType() const { return m_pWebType; }
  QComboBox* GetSymmetry() const { return m_pSymmetry; }
  QCheckBox* GetShowIndex() const { return m_pShowIndex; }
  QPushButton* GetRemoveSelectedButton() const { return m_pRemove; }
  QPushButton* GetRemoveAllButton() const { return m_pRemoveAll; }
  QPushButton* GetApplyButton() const { return m_pApply; }
  QGroupBox* GetGroup() const { return m_pGroup; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Drops the components without a region (each named in a message), fills the rows and selects
  // the remembered row, or the last one when asked.
  void RefillList(bool selectLast);
  void RebuildDrawing();
  void ShowSelected();
  void UpdateButtons();
  void AddSizedPart(int kind);
  void AddComponentToDrawing(int index, bool selected);
  // The numeric fields of a part, lengths in millimetres, the angle in radians.
  struct SPartFields {
    double depth = 3.0, x = 0.0, y = 0.0, angle = 0.0, width = 10.0, height = 10.0, thickness = 10.0;
  };
  // The fields into f, each within what a project holds, sizes raised to the 1 mm minimum; false
  // when a field was refused (the user was told, the field shows f's value again).
  bool ReadPartFields(SPartFields& f);

  std::unique_ptr<CShapePartArray> m_pBackup;
  std::unique_ptr<CDocCadData> m_pDocument;
  CChildViewSideAllegg* m_pCanvas = nullptr;
  QTreeWidget* m_pList = nullptr;
  CNumEdit5* m_pPosX = nullptr;
  CNumEdit5* m_pPosY = nullptr;
  CNumEdit5* m_pDepth = nullptr;
  CNumEdit6* m_pThickness = nullptr;
  CNumEdit6* m_pWidth = nullptr;
  CNumEdit6* m_pHeight = nullptr;
  CNumEdit3* m_pAngle = nullptr;
  QComboBox* m_pWebType = nullptr;
  QComboBox* m_pSymmetry = nullptr;
  QCheckBox* m_pShowIndex = nullptr;
  QGroupBox* m_pGroup = nullptr;
  QLabel* m_pTypeLabel = nullptr;
  QLabel* m_pSecondLabel = nullptr;
  QLabel* m_pThirdLabel = nullptr;
  QLabel* m_pDegreeLabel = nullptr;
  QLabel* m_pWidthUnit = nullptr;
  QLabel* m_pStatus = nullptr;
  QPushButton* m_pRemove = nullptr;
  QPushButton* m_pRemoveAll = nullptr;
  QPushButton* m_pApply = nullptr;
  CHoverButton* m_pMeasure = nullptr;
  CHoverButton* m_pFit = nullptr;
  CHoverButton* m_pZoomIn = nullptr;
  CHoverButton* m_pZoomOut = nullptr;

  int m_nDrawnSelection = -1;
  double m_dLabelHeight = 1.0;
  int32_t m_nOutlineId = -1;
  bool m_bModified = false;
  bool m_bErase = true;
  bool m_bFilling = false;
};
