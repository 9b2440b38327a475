// CWingSlotDlg and CRudderSlotDlg: the slot dialogs of the wing and rudder slots pages, the slot
// design of CSweptItemDlg with the one preview of BuildSlotPreview's dialog variants.
#pragma once

#include "wizard/SweptItemDlg.h"

class CWingSlotDlg : public CSweptItemDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 541;
  explicit CWingSlotDlg(QWidget* parent = nullptr) : CSweptItemDlg(ESweptItemKind::wingSlot, IDD, parent) {}
  void BuildSlotPreview() { BuildPreviews(); }
};

class CRudderSlotDlg : public CSweptItemDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 542;
  explicit CRudderSlotDlg(QWidget* parent = nullptr)
      : CSweptItemDlg(ESweptItemKind::rudderSlot, IDD, parent) {}
  void BuildSlotPreview() { BuildPreviews(); }
};
