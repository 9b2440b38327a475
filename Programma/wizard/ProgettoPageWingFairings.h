// CProgettoPageWingFairings and CProgettoPageRudderFairings: wizard pages 7 and 8, the wing and
// rudder fairings with side and top previews (stages 3 and 4).
#pragma once

#include "wizard/ProgettoPageSweptItems.h"

class CProgettoPageWingFairings : public CProgettoPageSweptItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 138;
  CProgettoPageWingFairings()
      : CProgettoPageSweptItems(ESweptItemKind::wingFairing, IDD, "CProgettoPageWingFairings") {}
};

class CProgettoPageRudderFairings : public CProgettoPageSweptItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 139;
  CProgettoPageRudderFairings()
      : CProgettoPageSweptItems(ESweptItemKind::rudderFairing, IDD, "CProgettoPageRudderFairings") {}
};
