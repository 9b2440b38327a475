// CDialEditOrdinata: the modal dialog "Editing of the selected Former": one former shaped on a
// section canvas (roundings, custom splines and their points), rounding copies between formers,
// the former's background picture and its width, other formers shown for comparison, colours.
#pragma once

#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drawing/model/ColorTable.h"
#include "drawing/model/CustomSpline.h"
#include "ui/ContextDialog.h"

class CChildViewOrdinate;
class CDocCadData;
class CHoverButton;
class COrdinata;
class CProgetto;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QSlider;
class QTreeWidget;
struct CIntPoint;

class CDialEditOrdinata : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;
  static constexpr const char* kSection = "DialEditOrdinata";
  static constexpr const char* kRoundingSection = "CustomRounding";
  // Control-point counts above this are taken as this.
  static constexpr int kMaxControlPoints = CCustomSpline::kMaxEditedPoints;
  // The note on the accuracy of plan images is shown once per program run.
  static bool s_bImageNoteShown;

  // The commands of the menu bar and the picture buttons.
  enum Command {
    CMD_UNDO,
    CMD_REDO,
    CMD_SET_IMAGE,
    CMD_DELETE_IMAGE,
    CMD_SMALL_INCREASE,
    CMD_INCREASE,
    CMD_BIG_INCREASE,
    CMD_SMALL_DECREASE,
    CMD_DECREASE,
    CMD_BIG_DECREASE,
    CMD_FILLET_UPPER,
    CMD_CHAMFER_UPPER,
    CMD_SPLINE_UPPER,
    CMD_FILLET_LOWER,
    CMD_CHAMFER_LOWER,
    CMD_SPLINE_LOWER,
    CMD_COPY_UPPER,
    CMD_COPY_LOWER,
    CMD_MULTI_UPPER,
    CMD_MULTI_LOWER,
    CMD_MULTI_ALL,
    CMD_ADD_SMOOTH,
    CMD_ADD_CORNER,
    CMD_DELETE_POINT,
    CMD_FIT,
    CMD_ZOOM_IN,
    CMD_ZOOM_OUT,
    CMD_MEASURE,
    CMD_PREVIEW3D,
    CMD_COUNT
  };

  // The project, the formers dialog's drawing document and the edited former's list index.
  CDialEditOrdinata(CProgetto* project, CDocCadData* document, int index, QWidget* parent = nullptr);
  ~CDialEditOrdinata() override;

  // The former picture dialog run on the chosen file and the working picture path: true on OK,
  // with the picture written to the working path and its upper and lower axis points in pixels.
  // CFormerImageDlg by default; without it the picture command is disabled.
  std::function<bool(const std::string& source, const std::string& working, CIntPoint& upper,
                     CIntPoint& lower)>
      m_runFormerImageDlg;
  // The control-point count prompt: true on OK with the entered value. The dialog's own prompt
  // (CInputValueExDlg) when not set.
  std::function<bool(int& value)> m_askControlPoints;

  void OnCommand(int command);
  // Switches editing to the single selected row's former.
  void OnEditSelected();
  // The drawing, the edit button, the colour combo and the commands follow the selection.
  void OnListSelectionChanged();
  void OnShowAll();
  void OnHideAll();
  // Escape: the canvas's action cancelled and the drawing rebuilt; the dialog stays.
  void OnEscape();
  // The colour combo's new selection: colour index + 1 for every selected row.
  void OnColorChosen(int index);

  // Drawing refresh: the checked formers, the edited one, its handles and picture.
  void RefreshDrawing();
  // Full refresh: the project's formers recomputed and redrawn, then the drawing refresh.
  void FullRefresh();
  void UpdateCommands();

  int GetEditedIndex() const { return m_nEdited; }
  int32_t GetUndoMark() const { return m_nUndoMark; }
  double GetAxisRatio() const { return m_dAxisRatio; }
  // The list rows that are selected, ascending.
  std::vector<int> GetSelectedRows() const;
  void SelectRows(const std::vector<int>& rows);
  bool IsRowChecked(int row) const;
  QAction* GetAction(int command) const { return m_actions.at(command); }
  // The picture button of a command; null for commands that have none.
  CHoverButton* GetButton(int command) const;
  int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
  CChildViewOrdinate* GetCanvas() const { return m_pCanvas; }
  QMenuBar* GetMenuBar() const { return m_pMenuBar; }
  QTreeWidget* GetList() const { return m_pList; }
  QCheckBox* GetThickEditBox() const { return m_pThickEdit; }
  QCheckBox* GetThickSelBox() const { return m_pThickSel; }
  QCheckBox* GetEditBlackBox() const { return m_pEditBlack; }
  QCheckBox* GetKeepShowBox() const { return m_pKeepShow; }
  QComboBox* GetColorCombo() const { return m_pColors; }
  QSlider* GetTransparencySlider() const { return m_pTransparency; }
  QLabel* GetStatusLine() const { return m_pStatus; }

 public slots:
  // Close: blocked while the edited former's section crosses itself; writes the display options.
  void reject() override;

 protected:
  bool OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  COrdinata* Edited() const;
  void BuildMenuBar();
  void BuildButtons();
  void FillList();
  void RefreshIcons();
  QImage Swatch(int colour) const;
  void ReadChecks();
  void ResetCanvas();
  void SetRounding(bool upper, int kind);
  void UseCustomSpline(bool upper);
  void CopyRoundingHere(bool upper);
  void MultipleCopyRounding(bool upper);
  void CopyAllSettings();
  void SetBackgroundImage();
  void DeleteBackgroundImage();
  void ChangeImageWidth(double percent);
  void ComputeAxisRatio();
  bool AskControlPoints(int& value);
  // False, after the message, while the edited former's section crosses itself.
  bool CheckShape();

  CProgetto* m_pProgetto;
  CDocCadData* m_pDocument;
  int m_nEdited;
  bool m_bThickEdit = true, m_bThickSel = true, m_bEditBlack = true, m_bKeepShow = true;
  int m_nColorChoice = -1;
  int32_t m_nUndoMark = -1;
  double m_dAxisRatio = 0.5;
  bool m_bInitialised = false;
  CColorTable m_colors;

  CChildViewOrdinate* m_pCanvas = nullptr;
  QMenuBar* m_pMenuBar = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, CHoverButton*> m_buttons;
  QTreeWidget* m_pList = nullptr;
  QPushButton* m_pEditSelected = nullptr;
  QCheckBox* m_pThickEdit = nullptr;
  QCheckBox* m_pThickSel = nullptr;
  QCheckBox* m_pEditBlack = nullptr;
  QCheckBox* m_pKeepShow = nullptr;
  QComboBox* m_pColors = nullptr;
  QSlider* m_pTransparency = nullptr;
  QLabel* m_pStatus = nullptr;
};
