// CLinetypesDlg: the linetypes manager, between the global linetype library (one ".lnp" file per
// linetype in its folder) and a drawing's linetype table; Cancel reads both back from the
// streams taken at opening.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/ContextDialog.h"

class QLineEdit;
class CNumEdit3;
class QPushButton;
class QTreeWidget;
class CLinetypeDef;
class CLinetypeDlg;
class CLinetypeTable;
class CRBKCurves;

// ---- The library's files ----
// The file name of every linetype of the library, index-aligned (empty for unnamed slots): the
// name reduced to a bare file name, a name that reduces to one already taken (without regard to
// case) getting the first free "name_N".
std::vector<std::string> LinetypeFileNames(const CLinetypeTable& library);
// Writes every named linetype to its file in folder (each through a temporary file renamed over
// the old one), then deletes the files of dropped (bare names) that no linetype was written to.
// On a failed write, reported, nothing is deleted and false is returned.
bool WriteLinetypeLibrary(const CLinetypeTable& library, const std::string& folder,
                          const std::set<std::string>& dropped);

class CLinetypesDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 315;
  enum ControlId : int {
    IDC_DRAWING_CLONE = 1007,
    IDC_ADD_TO_GLOBAL = 1111,
    IDC_REMOVE_FROM_DRAWING = 1110,
    IDC_DRAWING_MODIFY = 1003,
    IDC_ADD_TO_DRAWING = 1006,
    IDC_GLOBAL_CLONE = 1005,
    IDC_GLOBAL_REMOVE = 1004,
    IDC_GLOBAL_MODIFY = 1002,
    IDC_NEW = 1001,
    IDC_DRAWING_LIST = 1794,
    IDC_GLOBAL_LIST = 1793,
    IDC_GLOBAL_SCALE = 1822,
    IDC_OBJECT_SCALE = 1823,
  };
  static constexpr int kSolidRow = -3;

  // library and folder: the program's linetype library and its folder when null / empty.
  explicit CLinetypesDlg(QWidget* parent = nullptr, CLinetypeTable* library = nullptr,
                         const std::string& folder = std::string());
  ~CLinetypesDlg() override;

  CRBKCurves* m_pDrawing = nullptr;
  double m_dGlobalScale = 1.0;
  double m_dObjectScale = 1.0;
  int m_nChosenLinetype = -1;
  bool m_bOfferSolidLine = false;
  // Runs the linetype setting dialog modally: true on OK. Unset: its own exec().
  std::function<bool(CLinetypeDlg&)> m_runLinetypeDlg;
  // Handed to every linetype setting dialog it opens (CLinetypeDlg::m_chooseSymbol).
  std::function<bool(std::string& name)> m_chooseSymbol;

  void OnNew();
  void OnGlobalModify();
  void OnGlobalRemove();
  void OnGlobalClone();
  void OnAddToDrawing();
  void OnDrawingModify();
  void OnRemoveFromDrawing();
  void OnAddToGlobal();
  void OnDrawingClone();
  void UpdateButtons();
  // Selects the row of the linetype of that name (none when absent) in one list.
  void SelectGlobal(const std::string& name);
  void SelectDrawing(int index);

  QTreeWidget* GetGlobalList() const { return m_pGlobal; }
  QTreeWidget* GetDrawingList() const { return m_pDrawingList; }
  QLineEdit* GetScaleEdit(int id) const;
  QPushButton* GetButton(int id) const;
  const std::string& GetFolder() const { return m_strFolder; }

  void accept() override;
  void reject() override;
  bool OnInitDialog() override;

 private:
  void FillGlobalList();
  void FillDrawingList();
  // The library linetype of the selected global row, or null.
  CLinetypeDef* SelectedGlobal() const;
  // The index of the selected drawing row (negative for the solid line), -99 without one.
  int SelectedDrawing() const;
  // The path of the library file of a linetype name, empty when no such file exists.
  std::string ExistingFile(const std::string& name) const;
  bool RunSetting(CLinetypeDef& linetype, bool isNew);
  double GlobalScaleEdit() const;

  CLinetypeTable* m_pLibrary;
  std::string m_strFolder;
  std::vector<uint8_t> m_drawingSnapshot;
  std::vector<uint8_t> m_librarySnapshot;
  // Files that may have to go at the end: those of the linetypes at opening and the clones'.
  std::set<std::string> m_knownFiles;
  QTreeWidget* m_pDrawingList;
  QTreeWidget* m_pGlobal;
  CNumEdit3* m_pGlobalScale;
  CNumEdit3* m_pObjectScale;
};
