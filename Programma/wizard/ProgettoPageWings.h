// CProgettoPageWings and CProgettoPageRudders: wizard pages 9 and 10, the wing and rudder slots
// with the page variants of BuildSlotPreview (stages 5 and 6).
#pragma once

#include "wizard/ProgettoPageItems.h"

class CProgettoPageWings : public CProgettoPageItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 140;
  CProgettoPageWings() : CProgettoPageItems(ESweptItemKind::wingSlot, IDD, "CProgettoPageWings") {}
  void BuildSlotPreview() { BuildPreviews(); }
};

class CProgettoPageRudders : public CProgettoPageItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 141;
  CProgettoPageRudders() : CProgettoPageItems(ESweptItemKind::rudderSlot, IDD, "CProgettoPageRudders") {}
  void BuildSlotPreview() { BuildPreviews(); }
};
