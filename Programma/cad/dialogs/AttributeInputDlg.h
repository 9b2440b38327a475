// CAttributeInputDlg: the values of a new block insert's attributes, ten to a page, each row
// an edit (text, whole or real number) or a date picker; CAttributeInputBinding runs it for the
// block insertion of the drawing model.
#pragma once

#include <QDateTime>
#include <array>
#include <string>

#include "drawing/model/BlockInsert.h"
#include "ui/ContextDialog.h"

class CCadEntity;
class CNumEdit9;
class CRBKCurves;
class QDateEdit;
class QLabel;
class QPushButton;

class CAttributeInputDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 463;
  static constexpr int IDC_NEXT_PAGE = 1008;
  static constexpr int IDC_PREVIOUS_PAGE = 2062;
  static constexpr int IDC_BLOCK_NAME = 2037;
  // Row r uses the label, edit and date picker of these ids + 3 r.
  static constexpr int IDC_ROW_LABEL = 2063;
  static constexpr int IDC_ROW_EDIT = 2064;
  static constexpr int IDC_ROW_DATE = 2065;
  static constexpr int kRowsPerPage = 10;

  // attributes: the insert's attribute entities (owned by the caller; null asks nothing).
  CAttributeInputDlg(const std::string& blockName, CRBKCurves* attributes, QWidget* parent);

  // The first attribute asked (the first whose no-input flag is not 1); -1 when none.
  int GetFirstIndex() const { return m_nFirstIndex; }
  int GetPageCount() const { return m_nPages; }
  int GetCurrentPage() const { return m_nCurrentPage; }

  void OnNextPage();
  void OnPreviousPage();
  // Saves the page, marks every attribute of the list entered and closes.
  void accept() override;

  QPushButton* GetNextButton() const { return m_pNext; }
  QPushButton* GetPreviousButton() const { return m_pPrevious; }
  QLabel* GetRowLabel(int row) const { return m_Rows[static_cast<size_t>(row)].label; }
  CNumEdit9* GetRowEdit(int row) const { return m_Rows[static_cast<size_t>(row)].edit; }
  QDateEdit* GetRowDate(int row) const { return m_Rows[static_cast<size_t>(row)].date; }

 protected:
  bool OnInitDialog() override;

 private:
  struct SRow {
    QLabel* label = nullptr;
    CNumEdit9* edit = nullptr;
    QDateEdit* date = nullptr;
  };
  // The attribute data of list entry i; null for another record.
  CAttributeData* AttributeAt(int i) const;
  // First list index of the current page and its row count.
  int PageFirst() const { return m_nFirstIndex + kRowsPerPage * m_nCurrentPage; }
  int PageRows() const;
  void ShowPage();
  void SavePage();

  CRBKCurves* m_pAttributes;
  int m_nFirstIndex = -1;
  QPushButton* m_pNext;
  QPushButton* m_pPrevious;
  std::string m_strBlockName;
  QLabel* m_pBlockName;
  std::array<SRow, kRowsPerPage> m_Rows;
  std::array<QDate, kRowsPerPage> m_Dates;
  int m_nPages = 0;
  int m_nCurrentPage = 0;
};

// The block insertion's attribute input bound to the dialog: asks when there is an attribute to
// ask, over the active window.
class CAttributeInputBinding : public IAttributeInput {
 public:
  void AskValues(const std::string& blockName, CRBKCurves& attributes) override;
};

// Binds the process-wide attribute input of the drawing model to the dialog (once).
void BindAttributeInputDialog();
