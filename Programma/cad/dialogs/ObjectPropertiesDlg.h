// CObjectPropertiesDlg: the modal dialog that summarises the selected entities of a drawing by
// kind in a property grid, lets the user edit the properties of one kind and applies them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cad/dialogs/ObjectPropertySummary.h"
#include "cad/dialogs/RtfTextEditor.h"
#include "ui/ContextDialog.h"
#include "ui/PropertyListCtrl.h"

class QComboBox;
class QLabel;
class QPushButton;
class CCadEntity;
class CRBKCurves;
class CTextStyle;
class CDimStyle;
class CToleranceFrame;
class IEmbeddedModel;
class CLineweightTable;
class CPropertyListHost;
class CPropertyItem;
class CPropertyItemEdit;

class CObjectPropertiesDlg : public CContextDialog, public IPropertyListNotify {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 472;
  static constexpr int IDC_PLACEHOLDER = 2079;
  static constexpr int IDC_KIND_LIST = 2080;
  static constexpr int IDC_APPLY = 2081;
  static constexpr int IDC_PROPERTY_LIST = 1046;
  static constexpr unsigned ID_MODIFY_TEXT_STYLE = 3000;
  static constexpr unsigned ID_MODIFY_RTF_TEXT = 3001;
  static constexpr unsigned ID_MODIFY_DIM_STYLE = 3002;
  static constexpr unsigned ID_TOLERANCE_SETTINGS = 3003;
  // The value of a drop-down row's varies entry.
  static constexpr int kVariesValue = -99;

  // The dialog for the drawing document model (of the CAM document with camDocument) and its
  // lineweight table (the default table when null).
  CObjectPropertiesDlg(IEmbeddedModel& model, const CLineweightTable* lineweights, bool camDocument,
                       QWidget* parent);
  ~CObjectPropertiesDlg() override;

  // Redraws the view that ran the dialog after an apply (set by the caller).
  void SetViewRedraw(std::function<void()> redraw) { m_redrawView = std::move(redraw); }
  // The editor run by "Modify text..." (the RTF editor dialog unless another is set).
  void SetRtfEditor(IRtfTextEditor* editor) { m_pRtfEditor = editor; }
  bool IsModified() const { return m_bModified; }

  // Reads every shown row of the summary's kind; nonzero when anything changed. store writes the
  // values into the prototype (and may ask about text styles).
  int ReadRows(CObjectPropertyItem& summary, bool store);
  // ReadRows in detect mode on the shown kind's summary; 0 with no kind shown.
  int HasPendingChanges();
  // Applies the shown kind's summary to the selected entities; nonzero when one changed.
  int ApplyToSelection();

  // Handlers, public for the callers' commands and the tests.
  void OnSelchangeKind();
  void OnApply();
  void OnCommand(unsigned command);
  void accept() override;
  void reject() override;
  intptr_t OnPropertyListNotify(CPropertyListCtrl& control, int code, CPropertyItem* item) override;

  QComboBox* GetKindList() const { return m_pKindList; }
  QPushButton* GetApplyButton() const { return m_pApply; }
  CPropertyListHost* GetPropertyList() const { return m_pList; }
  const CObjectPropertyItemArray& GetSummaries() const { return m_Summaries; }
  // The summary shown now, or null.
  CObjectPropertyItem* GetShownSummary() const;
  const std::string& GetVariesText() const { return m_strVaries; }
  bool OnInitDialog() override;

 private:
  void FillPropertyList();
  void BuildGeneralRows(CObjectPropertyItem& summary);
  void BuildKindRows(CObjectPropertyItem& summary);
  void BuildGeometryRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void BuildCircleRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void BuildPointRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void BuildRegionRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void BuildTextRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void BuildRtfRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void BuildDimensionRows(CObjectPropertyItem& summary, CPropertyItem* category);
  void AddVertexTable(const CCadEntity& e, CPropertyItem* category, bool angleAndLength);
  // Rows of the kinds.
  CPropertyItemEdit* AddEdit(CPropertyItem* parent, int key, const std::string& label, uint32_t flags,
                             bool readOnly);
  CPropertyItemEdit* AddReadOnlyNumber(CPropertyItem* parent, int key, const std::string& label,
                                       double value);
  void AddButton(CPropertyItem* parent, int key, unsigned textId, unsigned command);
  std::string UnitLabel(unsigned id) const;
  std::string AreaLabel(unsigned id) const;
  std::string DegreeLabel(unsigned id) const;
  void UpdateCircleRows(int committedKey);
  // False, with a message naming the row and the row showing the value it had, when the committed
  // row holds a number the entity's record cannot hold.
  bool AcceptRowValue(int key);
  void RestoreRow(const CObjectPropertyItem& summary, int key, CPropertyItemEdit& edit);
  void UpdateRegionRows();
  bool AskDropModifications();
  std::string ShownKindName() const;

  // The value of a drop-down row (entry value or item data), the varies value when none.
  int DropValue(int key) const;
  std::string DropText(int key) const;
  CPropertyItemEdit* EditRow(int key) const;
  bool ShowsVaries(int key) const;
  int ReadGeneralRows(CObjectPropertyItem& summary, bool store);
  int ReadKindRows(CObjectPropertyItem& summary, bool store);
  bool ApplyGeneral(const CObjectPropertyItem& summary, CCadEntity& e) const;
  bool ApplyKind(CObjectPropertyItem& summary, CCadEntity& e);

  QPushButton* m_pOk;
  QPushButton* m_pCancel;
  QPushButton* m_pApply;
  QComboBox* m_pKindList;
  QLabel* m_pPlaceholder;
  IEmbeddedModel& m_Model;
  const CLineweightTable* m_pLineweights;
  CRBKCurves& m_Drawing;
  CObjectPropertyItemArray m_Summaries;
  CPropertyListHost* m_pList;
  int m_nShownIndex = -1;
  bool m_bCamDocument;
  int m_nEditHeight = 20;
  std::unique_ptr<CTextStyle> m_pLocalTextStyle;
  std::unique_ptr<CDimStyle> m_pLocalDimStyle;
  std::unique_ptr<CToleranceFrame> m_pToleranceCopy;
  std::string m_strSq;
  bool m_bModified = false;
  std::string m_strVaries;
  std::string m_strDefault;
  std::function<void()> m_redrawView;
  std::unique_ptr<IRtfTextEditor> m_pDefaultRtfEditor;
  IRtfTextEditor* m_pRtfEditor = nullptr;
  bool m_bRtfEdited = false;
};
