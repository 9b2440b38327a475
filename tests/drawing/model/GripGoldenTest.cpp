// One entity of every kind, each fitted into its own cell of a grid by a scale and a move, drawn
// with its grips shown and compared with the reviewed picture tests/data/render/kind_grips.png.
// QM_UPDATE_GOLDEN=1 writes the picture instead.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "support/DrawingFixture.h"
#include "support/EntityBuilders.h"
#include "support/GoldenPicture.h"
#include "support/RenderFixture.h"
#include "support/TextFixture.h"

namespace {

class GripGolden : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UseTestFonts();
  }
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
};

constexpr double kCell = 80.0;
constexpr int kColumns = 8;

// The entity's extents brought into cell n with a margin, by a scale about its corner and a move.
void FitIntoCell(CCadEntity& e, int n) {
  const CExtents2D box = e.GetExtents();
  const double size = std::max(box.Width(), box.Height());
  if (size > 0.0) e.Scale(CPoint2D(box.left, box.bottom), (kCell - 20.0) / size);
  const CExtents2D fitted = e.GetExtents();
  e.Move(10.0 + (n % kColumns) * kCell - fitted.left, 10.0 + (n / kColumns) * kCell - fitted.bottom);
}

}  // namespace

TEST_F(GripGolden, OneEntityOfEveryKindWithItsGrips) {
  CRBKCurves drawing;
  int n = 0;
  for (const auto* list : {&streamtest::Builders(), &streamtest::MoreBuilders()})
    for (const auto& [name, build] : *list) {
      // Print areas draw only in the print pass; a reference without its file shows nothing.
      const std::string kind = name;
      if (kind == "empty" || kind == "print area" || kind == "reference") continue;
      CCadEntity* e = drawing.AddNew(nullptr);
      build(*e);
      FitIntoCell(*e, n++);
    }
  CCadEntity* attribute = drawing.AddNew(nullptr);
  attribute->SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3), 0.3, 0.0,
                          12, 3, CTextStyle());
  FitIntoCell(*attribute, n++);
  CBlockDef* rib = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
  AddLine(*rib->m_pEntities, 0, 0, 20, 0);
  AddCircle(*rib->m_pEntities, 10, 5, 3);
  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*rib, false, drawing, CPoint2D(30, 20), 0, 0, 1.5, 1.5, 0.3, false);
  FitIntoCell(*insert, n++);
  for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->m_wFlags |= ENTITY_GRIPS;
  const int rows = (n + kColumns - 1) / kColumns;
  const int width = static_cast<int>(kColumns * kCell), height = static_cast<int>(rows * kCell);
  CExtents2D window;
  window.Set(0.0, 0.0, width, height);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, width, height, height, window), "kind_grips");
}
