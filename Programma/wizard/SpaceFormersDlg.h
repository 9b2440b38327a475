// CSpaceFormersDlg: "Space evenly some Formers....": the numbers of the first and the last former
// of a range to space evenly; a reversed range is taken in order.
#pragma once

#include "ui/ContextDialog.h"

class CNumEdit2;

class CSpaceFormersDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;

  explicit CSpaceFormersDlg(QWidget* parent = nullptr);

  // Set by the caller before the dialog runs; on OK the smaller number first.
  int m_nFirst = 1;
  int m_nLast = 1;

  CNumEdit2* GetFirstEdit() const { return m_pFirst; }
  CNumEdit2* GetLastEdit() const { return m_pLast; }

 public slots:
  void accept() override;

 protected:
  bool OnInitDialog() override;

 private:
  CNumEdit2* m_pFirst = nullptr;
  CNumEdit2* m_pLast = nullptr;
};
