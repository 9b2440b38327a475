// The selectable-objects filter dialog.
#include "cad/dialogs/ObjectFilterDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// The position in this table is also the index into m_bFlags and m_pChecks. The bit groups do not
// overlap and together fill 0x3FFFFFF, just below kPrintSheetBit. Text covers three bits and
// dimensions seven.
constexpr CObjectFilterDlg::SRow kFilterRows[CObjectFilterDlg::kRows] = {
    {1141, "DLG362_LINE", 0x1},
    {1142, "DLG362_XLINE", 0x2},
    {1143, "DLG362_RAY", 0x4},
    {1144, "DLG362_ARC", 0x8},
    {1145, "DLG362_CIRCLE", 0x10},
    {1146, "DLG362_POLYLINE", 0x20},
    {1147, "DLG362_SPLINE", 0x40},
    {1148, "DLG362_ELLIPSE", 0x80},
    {1149, "DLG362_ELLIPTICAL_ARC", 0x100},
    {1150, "DLG362_POINT", 0x200},
    {1151, "DLG362_SMART_SHAPE", 0x400},
    {1152, "DLG362_REGION", 0x800},
    {1021, "DLG362_TEXT", 0x7000},
    {1933, "DLG362_RASTER", 0x8000},
    {1934, "DLG362_DIMENSION", 0x7F0000},
    {1935, "DLG362_INSERT", 0x800000},
    {1936, "DLG362_ATTRIBUTE", 0x1000000},
    {1937, "DLG362_XREF", 0x2000000},
};

using ui::Text;

}  // namespace

std::span<const CObjectFilterDlg::SRow, CObjectFilterDlg::kRows> CObjectFilterDlg::Rows() {
  return kFilterRows;
}

CObjectFilterDlg::CObjectFilterDlg(uint32_t mask, QWidget* parent)
    : CContextDialog(IDD, parent), m_nMask(mask) {
  setWindowTitle(Text("DLG362_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kRows; ++i) {
    const SRow& row = kFilterRows[i];
    // One bit is enough: a mask of 0x1000 checks the text box, and accepting then gives back the
    // whole group, 0x7000.
    m_bFlags[static_cast<size_t>(i)] = (mask & row.nBits) != 0;
    auto* check = new QCheckBox(Text(row.textKey), this);
    SetControlId(check, row.nId);
    m_pChecks[static_cast<size_t>(i)] = check;
    // Fills nine rows per column, so row 10 of the table goes to grid row 1, column 1.
    grid->addWidget(check, i % 9, i / 9);
  }
  layout->addLayout(grid);
  auto* all = new QHBoxLayout;
  auto* enable = new QPushButton(Text("DLG362_ENABLE_ALL"), this);
  auto* disable = new QPushButton(Text("DLG362_DISABLE_ALL"), this);
  SetControlId(enable, IDC_ENABLE_ALL);
  SetControlId(disable, IDC_DISABLE_ALL);
  all->addWidget(enable);
  all->addWidget(disable);
  layout->addLayout(all);
  layout->addWidget(CreateButtonBox(true));
  connect(enable, &QPushButton::clicked, this, [this] { OnEnableAll(); });
  connect(disable, &QPushButton::clicked, this, [this] { OnDisableAll(); });
  // Needs the complete m_pChecks array, so it comes after the loop.
  ShowFlags();
}

// Flags for lines and text alone give 0x4000000 + 0x1 + 0x7000 = 0x4007001.
uint32_t CObjectFilterDlg::MaskOfFlags(const std::array<int, kRows>& flags) {
  uint32_t mask = kPrintSheetBit;
  for (int i = 0; i < kRows; ++i)
    if (flags[static_cast<size_t>(i)]) mask |= kFilterRows[i].nBits;
  return mask;
}

// Changes the flags and the boxes; m_nMask waits for accept().
void CObjectFilterDlg::SetAll(int flag) {
  m_bFlags.fill(flag);
  ShowFlags();
}

void CObjectFilterDlg::ShowFlags() {
  for (size_t i = 0; i < m_pChecks.size(); ++i) m_pChecks[i]->setChecked(m_bFlags[i] != 0);
}

// The boxes are read here because a click on one does not touch m_bFlags. After Cancel m_nMask
// still holds the mask given to the constructor.
void CObjectFilterDlg::accept() {
  for (size_t i = 0; i < m_pChecks.size(); ++i) m_bFlags[i] = m_pChecks[i]->isChecked() ? 1 : 0;
  m_nMask = MaskOfFlags(m_bFlags);
  CContextDialog::accept();
}
