// The space formers dialog.
#include "wizard/SpaceFormersDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/FormerPlacement.h"

using ui::Text;

// Asks for the numbers of two formers and hands them back through the public members: the fields
// are filled from them when the dialog starts, and only accept writes them back, so the values the
// caller set stay as they were until OK.
CSpaceFormersDlg::CSpaceFormersDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG_SPACEFORMERS_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("DLG_SPACEFORMERS_BETWEEN"), this));
  auto* grid = new QGridLayout;
  m_pFirst = new CNumEdit2(this);
  m_pLast = new CNumEdit2(this);
  grid->addWidget(new QLabel(Text("DLG_SPACEFORMERS_FIRST"), this), 0, 0);
  grid->addWidget(m_pFirst, 0, 1);
  grid->addWidget(new QLabel(Text("DLG_SPACEFORMERS_LAST"), this), 0, 2);
  grid->addWidget(m_pLast, 0, 3);
  layout->addLayout(grid);
  layout->addWidget(CreateButtonBox(true));
}

bool CSpaceFormersDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pFirst->SetInt(m_nFirst);
  m_pLast->SetInt(m_nLast);
  return true;
}

void CSpaceFormersDlg::accept() {
  m_nFirst = m_pFirst->GetInt();
  m_nLast = m_pLast->GetInt();
  // Typing 9 and 4 gives back 4 and 9.
  wizard::OrderFormerRange(m_nFirst, m_nLast);
  CContextDialog::accept();
}
