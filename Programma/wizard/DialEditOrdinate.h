// CDialEditOrdinate: "Editing of the Formers shape and placement": every former in a list, the
// project drawing with the formers' handles on the placement canvas, the selected former's section
// on the section canvas, its parameters as lengths or percentages, adding, deleting and evenly
// spacing formers with undo, the selected former's full-screen editor; OK keeps the formers, Cancel
// puts back the list as it was when the dialog opened.
#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "project/OrdinataArray.h"
#include "ui/ContextDialog.h"
#include "wizard/FormerPlacement.h"

class CChildViewOrdinate;
class CDocCadData;
class CFilterEdit;
class CHoverButton;
class CProgetto;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;

class CDialEditOrdinate : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;
  static constexpr unsigned kMenuId = 140;
  enum : int { IDC_PLACEMENT = 1000, IDC_SECTION = 1001 };
  enum Command {
    CMD_UNDO,
    CMD_REDO,
    CMD_ADD,
    CMD_DELETE,
    CMD_SPACE,
    CMD_FIT,
    CMD_ZOOM_IN,
    CMD_ZOOM_OUT,
    CMD_MEASURE,
    CMD_PREVIEW3D,
    CMD_COUNT
  };

  CDialEditOrdinate(CProgetto* project, QWidget* parent = nullptr);
  ~CDialEditOrdinate() override;

  // The space formers dialog run on the numbers (the caller's 1 and the count): true on OK with
  // the range read back. CSpaceFormersDlg by default.
  std::function<bool(int& first, int& last)> m_runSpaceDialog;
  // The selected former's full-screen editor; CDialEditOrdinata by default.
  std::function<void(int index)> m_runFormerEditor;

  void OnCommand(int command);
  // Apply: an undo step, then the fields into the selected former.
  void OnApply();
  void OnSetControlFormer();
  void OnPercentToggled();
  void OnTypeChosen();
  void UpdateEnabling();
  // Escape: both canvases' action cancelled; the dialog stays open.
  void OnEscape();
  // Everything after a change: formers recomputed and redrawn for the row (-1: the selected one),
  // the list filled again, the handles, both canvases and the commands.
  void Refresh(int index = -1);
  void UpdateCommands();
  // The former of the row (list selected and focused): drawn, its section and fields shown.
  void SelectFormer(int index);

  int GetSelectedIndex() const;
  QTreeWidget* GetList() const { return m_pList; }
  QMenuBar* GetMenuBar() const { return m_pMenuBar; }
  QAction* GetAction(int command) const;
  CHoverButton* GetButton(int command) const;
  CChildViewOrdinate* GetPlacementCanvas() const { return m_pPlacement; }
  CChildViewOrdinate* GetSectionCanvas() const { return m_pSection; }
  CFilterEdit* GetField(int field) const { return m_pFields[static_cast<size_t>(field)]; }
  QComboBox* GetRadiusCombo(int k) const { return m_pRadiusCombos[static_cast<size_t>(k)]; }
  QComboBox* GetOffsetCombo() const { return m_pOffsetCombo; }
  CFilterEdit* GetSlantField() const { return m_pSlant; }
  QCheckBox* GetSlantInterpolatedBox() const { return m_pSlantInterpolated; }
  QCheckBox* GetPercentBox() const { return m_pPercent; }
  QRadioButton* GetTypeButton(int type) const { return m_pType[type]; }
  QPushButton* GetApplyButton() const { return m_pApply; }
  QPushButton* GetControlFormerButton() const { return m_pControlFormer; }
  QPushButton* GetFullScreenButton() const { return m_pFullScreen; }
  QLabel* GetUnitLabel(int field) const { return m_pUnitLabels[static_cast<size_t>(field)]; }
  QLabel* GetHelpLine() const { return m_pHelpLine; }
  QSlider* GetSlider() const { return m_pSlider; }
  CDocCadData& GetSectionDocument() const { return *m_pSectionDoc; }
  const COrdinataArray& GetBackup() const { return m_backup; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool OnInitDialog() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenuBar();
  QWidget* BuildPanel();
  void FillList();
  void ShowFields(const wizard::SFormerFields& fields);
  wizard::SFormerFields ReadFields() const;
  void UpdateUnitLabels();
  void DrawSelectedSection(int index);
  void SpaceEvenly();
  void DeleteSelected();

  CProgetto* m_pProgetto;
  COrdinataArray m_backup;
  std::unique_ptr<CDocCadData> m_pSectionDoc;
  bool m_bPercent = true;
  bool m_bSized = false;
  bool m_bFilling = false;

  QMenuBar* m_pMenuBar = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, CHoverButton*> m_buttons;
  QTreeWidget* m_pList = nullptr;
  CChildViewOrdinate* m_pPlacement = nullptr;
  CChildViewOrdinate* m_pSection = nullptr;
  QRadioButton* m_pType[2] = {};
  std::array<CFilterEdit*, wizard::FIELD_COUNT> m_pFields{};
  std::array<QLabel*, wizard::FIELD_COUNT> m_pUnitLabels{};
  std::array<QComboBox*, 4> m_pRadiusCombos{};
  QComboBox* m_pOffsetCombo = nullptr;
  CFilterEdit* m_pSlant = nullptr;
  QCheckBox* m_pSlantInterpolated = nullptr;
  QCheckBox* m_pPercent = nullptr;
  QCheckBox* m_pDragPreview = nullptr;
  QLabel* m_pSliderLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  QLabel* m_pHelpLine = nullptr;
  QPushButton* m_pApply = nullptr;
  QPushButton* m_pControlFormer = nullptr;
  QPushButton* m_pFullScreen = nullptr;
  std::vector<QWidget*> m_radiusWidgets;
  std::vector<QWidget*> m_offsetWidgets;
};
