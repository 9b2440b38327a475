// CWingFairingDlg and CRudderFairingDlg: the fairing dialogs of the wing and rudder fairings pages,
// the fairing design of CSweptItemDlg with side and top previews and the components button.
#pragma once

#include "wizard/SweptItemDlg.h"

class CWingFairingDlg : public CSweptItemDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 543;
  explicit CWingFairingDlg(QWidget* parent = nullptr)
      : CSweptItemDlg(ESweptItemKind::wingFairing, IDD, parent) {}
};

class CRudderFairingDlg : public CSweptItemDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 544;
  explicit CRudderFairingDlg(QWidget* parent = nullptr)
      : CSweptItemDlg(ESweptItemKind::rudderFairing, IDD, parent) {}
};
