// CEditToolDlg: the edit-tool dialog (515) with a live drawing of the tool's profile; and what the
// tool and toolpath dialogs share: the run of a nested dialog, the profile frame and the tool
// pictures.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/gui/EditToolDlgLogic.h"
#include "ui/ContextDialog.h"

class CComboBoxSuper;
class CFontLabel;
class CNumEdit2;
class CNumEdit3;
class CNumEdit4;
class CRBKCurves;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The end of a dialog that hands the user over to the view to select entities.
inline constexpr int kIdSelectEntities = 2030;

// Runs a nested dialog modally and answers IDOK, IDCANCEL or kIdSelectEntities. Unset: the
// dialog's own modal loop. Tests set it to drive the nested dialog.
using DialogRunner = std::function<int(CContextDialog&)>;
int RunDialog(const DialogRunner& run, CContextDialog& dialog);
// The answer of a closed dialog: IDOK when accepted, kIdSelectEntities when closed for a
// selection, IDCANCEL otherwise.
int ModalResult(const QDialog& dialog);

// Paints a tool's profile: white, and the drawing's outline fitted into the frame less 10
// pixels on every side, keeping the aspect. The drawing is borrowed; null paints white only.
class CToolProfileFrame : public QWidget {
  Q_OBJECT

 public:
  explicit CToolProfileFrame(QWidget* parent);
  void SetDrawing(CRBKCurves* drawing);
  CRBKCurves* GetDrawing() const { return m_pDrawing; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CRBKCurves* m_pDrawing = nullptr;
};

// Draws the drawing black on white into the rectangle, fitted inside the margin.
void PaintToolDrawing(QPainter& painter, const QRect& rect, CRBKCurves& drawing, int margin);
// A picture of the tool type (a sample tool's profile, filled) of the size; a group's folder for
// types below 0.
QImage ToolTypePicture(int type, int width, int height);
// The image of a tree item or list entry: 0 a group, 1 to 8 tool types 0 to 7 (8 also for the
// types above 7).
int ToolImageIndex(int type);

// Runs the edit-tool dialog on a copy of the tool; on IDOK the tool becomes the edited copy.
bool EditToolCopy(QWidget* parent, const DialogRunner& run, CCamTool& tool);

class CEditToolDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 515;
  static constexpr int IDC_DESCRIPTION = 1106;
  static constexpr int IDC_TYPE = 2169;
  static constexpr int IDC_TOOL_NUMBER = 1031;
  static constexpr int IDC_LENGTH_UNITS = 2171;
  static constexpr int IDC_RATE_UNITS = 2172;
  static constexpr int IDC_NOTES = 1149;
  static constexpr int IDC_DIAMETER = 2173;
  static constexpr int IDC_FIELD1 = 2175;
  static constexpr int IDC_STEPDOWN = 2174;
  static constexpr int IDC_STEPOVER = 2179;
  static constexpr int IDC_SPINDLE = 2180;
  static constexpr int IDC_FEED = 2181;
  static constexpr int IDC_PLUNGE = 2182;
  static constexpr int IDC_FEED_LABEL = 1059;
  static constexpr int IDC_PLUNGE_LABEL = 1013;
  static constexpr int IDC_PICTURE = 1102;
  static constexpr int IDC_PREVIEW = 1038;
  // The labels of the four type fields 2175 to 2178.
  static constexpr std::array<int, 4> kFieldLabelIds = {1011, 1052, 1053, 1012};

  explicit CEditToolDlg(QWidget* parent);
  ~CEditToolDlg() override;

  // OK: the edits into the record, then the positive-value checks (each failing one shows its
  // message, puts the focus on its field and keeps the dialog open) and, for a tool without a
  // drawable profile, the question whether to keep it.
  void accept() override;

  // Reactions of the controls (also reached from their change signals).
  void OnTypeChanged();
  void OnLengthUnitsChanged();
  void OnRateUnitsChanged();
  // D or a type field changed: record, edits and profile follow.
  void OnDimensionChanged();
  // A cutting value changed: only the record follows.
  void OnCuttingValueChanged();

  QLineEdit* GetDescription() const { return m_pDescription; }
  CComboBoxSuper* GetTypeList() const { return m_pType; }
  QComboBox* GetLengthUnits() const { return m_pLengthUnits; }
  QComboBox* GetRateUnits() const { return m_pRateUnits; }
  // The numeric edits by control id (2173 to 2182, 1031 excluded); null for another id.
  CNumEdit3* GetEdit(int id) const;
  QLabel* GetLabel(int id) const;
  QPushButton* GetOkButton() const { return m_pOk; }
  const CRBKCurves* GetPreview() const { return m_pPreview.get(); }

  // Filled by the caller before the run and read back after IDOK.
  CCamTool m_Tool;

 protected:
  bool OnInitDialog() override;

 private:
  void ApplyFieldTable();
  void SetRateCaptions();
  // The record into the edits, with the profile-cutter rules for the focused field; the focused
  // dimension edit is left as typed.
  void ShowRecord();
  void ReadEdits();
  void RedrawProfile();
  EToolField FocusedField() const;
  void UpdateOk();

  QLineEdit* m_pDescription = nullptr;
  CComboBoxSuper* m_pType = nullptr;
  CNumEdit2* m_pToolNumber = nullptr;
  QComboBox* m_pLengthUnits = nullptr;
  QComboBox* m_pRateUnits = nullptr;
  QLineEdit* m_pNotes = nullptr;
  CNumEdit4* m_pDiameter = nullptr;
  std::array<CNumEdit4*, 4> m_pFields{};
  std::array<QLabel*, 4> m_pFieldLabels{};
  std::array<SToolDimensionField, 4> m_Fields{};
  CNumEdit4* m_pStepdown = nullptr;
  CNumEdit4* m_pStepover = nullptr;
  CNumEdit4* m_pSpindle = nullptr;
  CNumEdit4* m_pFeed = nullptr;
  CNumEdit4* m_pPlunge = nullptr;
  QLabel* m_pFeedLabel = nullptr;
  QLabel* m_pPlungeLabel = nullptr;
  QLabel* m_pPicture = nullptr;
  CToolProfileFrame* m_pPreviewFrame = nullptr;
  QPushButton* m_pOk = nullptr;
  std::string m_strFeedCaption;
  std::string m_strPlungeCaption;
  int m_nLengthDecimals = 2;
  int m_nRateDecimals = 3;
  bool m_bUpdating = false;
  bool m_bInitialized = false;
  std::unique_ptr<CRBKCurves> m_pPreview;
};
