// CInitialFormersDlg: "Initial Formers setting - ...": replaces a project's formers by a regular
// set, a former every given distance or a given number of them between a nose and a tail
// distance, all with one of six initial shapes shown as a pictogram; "Preview" shows the stations
// on the project drawing without touching the project's formers.
#pragma once

#include <memory>

#include "project/OrdinataArray.h"
#include "ui/ContextDialog.h"
#include "wizard/FormerPlacement.h"

class CChildCadViewer;
class CDocCadData;
class CNumEdit2;
class CNumEdit6;
class CProgetto;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class CInitialFormersDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;
  static constexpr int kShapeCount = 6;
  enum : int { IDC_MAIN_PREVIEW = 1000, IDC_SHAPE_PREVIEW = 1001 };

  CInitialFormersDlg(CProgetto* project, QWidget* parent = nullptr);
  ~CInitialFormersDlg() override;

  // The fields into the values, validated, and written back.
  void ReadAndValidate();
  void OnModeChanged();
  void OnShapeChanged();
  void OnPreview();

  // The pictogram of a shape into the drawing (emptied first).
  static void DrawShapePictogram(CRBKCurves& drawing, int shape);

  const wizard::SInitialFormers& GetValues() const { return m_values; }
  const COrdinataArray& GetWorkingFormers() const { return m_working; }
  CNumEdit6* GetSpacingEdit() const { return m_pSpacing; }
  CNumEdit2* GetCountEdit() const { return m_pCount; }
  CNumEdit6* GetFirstEdit() const { return m_pFirst; }
  CNumEdit6* GetLastEdit() const { return m_pLast; }
  QComboBox* GetAdjustmentCombo() const { return m_pAdjustment; }
  QRadioButton* GetModeButton(int mode) const { return m_pMode[mode]; }
  QRadioButton* GetShapeButton(int shape) const { return m_pShape[shape]; }
  QPushButton* GetPreviewButton() const { return m_pPreview; }
  CChildCadViewer* GetMainPreview() const { return m_pMainPreview; }
  CChildCadViewer* GetShapePreview() const { return m_pShapePreview; }
  CDocCadData& GetShapeDocument() const { return *m_pShapeDoc; }
  QSlider* GetSlider() const { return m_pSlider; }

 public slots:
  void accept() override;

 protected:
  bool OnInitDialog() override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void FillFields();

  CProgetto* m_pProgetto;
  wizard::SInitialFormers m_values;
  COrdinataArray m_working;
  std::unique_ptr<CDocCadData> m_pShapeDoc;
  QRadioButton* m_pMode[2] = {};
  QRadioButton* m_pShape[kShapeCount] = {};
  QButtonGroup* m_pModeGroup = nullptr;
  QButtonGroup* m_pShapeGroup = nullptr;
  CNumEdit6* m_pSpacing = nullptr;
  QComboBox* m_pAdjustment = nullptr;
  CNumEdit2* m_pCount = nullptr;
  CNumEdit6* m_pFirst = nullptr;
  CNumEdit6* m_pLast = nullptr;
  QLabel* m_pUnits[3] = {};
  QPushButton* m_pPreview = nullptr;
  CChildCadViewer* m_pMainPreview = nullptr;
  CChildCadViewer* m_pShapePreview = nullptr;
  QSlider* m_pSlider = nullptr;
};
