// CProgettoPageWingFairings and CProgettoPageRudderFairings: wizard pages 7 and 8, the wing and
// rudder fairings with side and top previews (stages 3 and 4).
#pragma once

#include "wizard/ProgettoPageItems.h"

class CProgettoPageWingFairings : public CProgettoPageItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 138;
  CProgettoPageWingFairings()
      : CProgettoPageItems(ESweptItemKind::wingFairing, IDD, "CProgettoPageWingFairings") {}
};

class CProgettoPageRudderFairings : public CProgettoPageItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 139;
  CProgettoPageRudderFairings()
      : CProgettoPageItems(ESweptItemKind::rudderFairing, IDD, "CProgettoPageRudderFairings") {}
};
