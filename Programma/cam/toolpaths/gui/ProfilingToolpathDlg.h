// The toolpath parameter dialogs: CToolpathParamDlg, the body shared by the profiling (518) and
// along-vector (521) twins, and CProfilingToolpathDlg. A dialog keeps the last record it edited
// between runs; it loads and saves its record as a ".pt1"/".pt3" parameter file.
#pragma once

#include <array>
#include <cstdint>

#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/gui/EditToolDlg.h"
#include "ui/ContextDialog.h"

class CDocCamData;
class CFontLabel;
class CNumEdit3;
class CRBKCurves;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What tells the twins apart.
struct SToolpathDlgVariant {
  unsigned dialogId;
  const char* captionKey;
  int32_t kind;
  // The record's name at construction.
  unsigned nameId;
  // The entity kinds taken as items (kind mask bits).
  uint32_t itemMask;
  // "%i selected ..." of the selection label.
  unsigned selectionFormatId;
  const char* toolGroupKey;
  const char* selectionGroupKey;
  const char* selectButtonKey;
  unsigned fileFilterId;
  const char* extension;
  const char* openPattern;
  const char* saveName;
  // The pre-drilling dialog offers the bridges' plunges.
  int bridgesAllowed;
  // Final depth default: T / 2 but at most 1 mm instead of T.
  bool halfDepth;
};

// The ids of the entities that a run takes as items: the selected, live entities of the kinds,
// from the second entity on, with ids above 1 (entity 1 is the stock outline), in drawing order.
std::vector<uint32_t> CollectToolpathItems(const CRBKCurves& drawing, uint32_t kindMask);

class CToolpathParamDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_NAME = 1106;
  static constexpr int IDC_START_DEPTH = 2184;
  static constexpr int IDC_FINAL_DEPTH = 2185;
  static constexpr int IDC_ALLOWANCE = 2186;
  static constexpr int IDC_TOLERANCE = 2187;
  static constexpr int IDC_SAFE_Z = 2188;
  static constexpr int IDC_HOME_X = 2189;
  static constexpr int IDC_HOME_Y = 2190;
  static constexpr int IDC_HOME_Z = 2191;
  // The unit labels beside the eight edits, in the edits' order.
  static constexpr std::array<int, 8> kUnitLabelIds = {1643, 1300, 1301, 1302, 1304, 1305, 1303, 1306};
  static constexpr int IDC_TOOL = 2193;
  static constexpr int IDC_SELECTION = 2196;
  static constexpr int IDC_PRE_DRILL = 1141;
  static constexpr int IDC_SELECT_TOOL = 2194;
  static constexpr int IDC_EDIT_TOOL = 2195;
  static constexpr int IDC_SELECT_ITEMS = 2197;
  static constexpr int IDC_PRE_DRILL_PARAMS = 2226;
  static constexpr int IDC_SAVE_AS = 2182;
  static constexpr int IDC_BROWSE = 1936;

  CToolpathParamDlg(const SToolpathDlgVariant& variant, QWidget* parent);
  ~CToolpathParamDlg() override;

  // The job values from the CAM document (depths, tolerance, safe Z, home, pre-drilling); name,
  // items, kind and tools stay. Nothing without a document.
  void SetDefaults();
  // Runs the dialog: IDOK (record edited, items rebuilt), IDCANCEL, or kIdSelectEntities after
  // the selection button (record edited; the caller lets the user select and runs it again).
  int DoModal();

  // Each opening shows the record again (the dialog lives as long as its view).
  void setVisible(bool visible) override;
  // OK: the controls into the record, the safe Z and final depth checks, the items rebuilt.
  void accept() override;
  void OnSelectItems();
  void OnSelectTool();
  void OnEditTool();
  void OnBrowse();
  void OnSaveAs();
  void OnPreDrillingParams();
  void OnPreDrillCheck();

  QLineEdit* GetNameEdit() const { return m_pName; }
  // The eight length edits by control id; null for another id.
  CNumEdit3* GetEdit(int id) const;
  QLabel* GetUnitLabel(int index) const;
  CFontLabel* GetToolLabel() const { return m_pTool; }
  QLabel* GetSelectionLabel() const { return m_pSelection; }
  QCheckBox* GetPreDrillBox() const { return m_pPreDrill; }
  QPushButton* GetOkButton() const { return m_pOk; }
  const SToolpathDlgVariant& GetVariant() const { return m_Variant; }

  CToolpath m_Toolpath;
  // Set by the caller before every run.
  CDocCamData* m_pDocCamData = nullptr;
  int m_bInches = 0;
  // Runs the nested dialogs (tool database, edit tool, pre-drilling); unset: their own loops.
  DialogRunner m_runDialog;

 private:
  // The record into the controls (steps 2 to 6 of an opening).
  void Open();
  void ReadControls();
  void RefreshTool();
  void ShowLengths();
  // Stock thickness and tolerance in millimetres.
  double StockThickness() const;

  SToolpathDlgVariant m_Variant;
  QLineEdit* m_pName = nullptr;
  std::array<CNumEdit3*, 8> m_pEdits{};
  std::array<QLabel*, 8> m_pUnits{};
  CFontLabel* m_pTool = nullptr;
  QLabel* m_pSelection = nullptr;
  QCheckBox* m_pPreDrill = nullptr;
  QPushButton* m_pOk = nullptr;
  int m_nSelected = 0;
};

class CProfilingToolpathDlg : public CToolpathParamDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 518;
  static const SToolpathDlgVariant kVariant;
  explicit CProfilingToolpathDlg(QWidget* parent) : CToolpathParamDlg(kVariant, parent) {}
};
