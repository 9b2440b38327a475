// CObjectFilterDlg: the check boxes of the entity kinds a click or a window may select, given and
// taken back as the kind mask of the selection filter.
#pragma once

#include <QCheckBox>
#include <array>
#include <cstdint>
#include <span>

#include "ui/ContextDialog.h"

class CObjectFilterDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 362;
  static constexpr int IDC_ENABLE_ALL = 1710;
  static constexpr int IDC_DISABLE_ALL = 1711;
  // The print sheet: selectable whatever the boxes say.
  static constexpr uint32_t kPrintSheetBit = 0x4000000;
  static constexpr int kRows = 18;

  // One check box: its control id, caption key and the kind bits it stands for.
  struct SRow {
    int nId;
    const char* textKey;
    uint32_t nBits;
  };
  static std::span<const SRow, kRows> Rows();

  // Each flag is set when any of its bits is set in mask.
  CObjectFilterDlg(uint32_t mask, QWidget* parent);

  // The mask of the checked flags with the print-sheet bit.
  static uint32_t MaskOfFlags(const std::array<int, kRows>& flags);

  // "&Enable All" and "&Disable All": every flag to 1 or 0, shown.
  void OnEnableAll() { SetAll(1); }
  void OnDisableAll() { SetAll(0); }
  // Reads the boxes and builds the mask from scratch.
  void accept() override;

  QCheckBox* GetCheck(int row) const { return m_pChecks[static_cast<size_t>(row)]; }

  std::array<int, kRows> m_bFlags{};
  uint32_t m_nMask;

 private:
  void SetAll(int flag);
  void ShowFlags();

  std::array<QCheckBox*, kRows> m_pChecks{};
};
