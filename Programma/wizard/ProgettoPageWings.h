// CProgettoPageWings and CProgettoPageRudders: wizard pages 9 and 10, the wing and rudder slots
// with the page variants of BuildSlotPreview (stages 5 and 6).
#pragma once

#include "wizard/ProgettoPageSweptItems.h"

class CProgettoPageWings : public CProgettoPageSweptItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 140;
  CProgettoPageWings() : CProgettoPageSweptItems(ESweptItemKind::wingSlot, IDD, "CProgettoPageWings") {}
  void BuildSlotPreview() { BuildPreviews(); }
};

class CProgettoPageRudders : public CProgettoPageSweptItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 141;
  CProgettoPageRudders() : CProgettoPageSweptItems(ESweptItemKind::rudderSlot, IDD, "CProgettoPageRudders") {}
  void BuildSlotPreview() { BuildPreviews(); }
};
