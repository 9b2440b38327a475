// A small drawing of every entity kind drawn so far, with dashed linetypes, linetype symbols,
// lineweights, grips and a selected entity, rendered into an image and compared with the reviewed
// picture tests/data/render/kinds.png. QM_UPDATE_GOLDEN=1 writes the picture instead.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "drawing/model/EntityPath.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Symbol.h"
#include "support/GoldenPicture.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"

namespace {

// Each step is an x and y advance and a flag that is 1 where the pen draws and 0 for a gap.
CLinetypeDef Pattern(const char* name, std::initializer_list<std::tuple<double, double, int>> steps) {
  CLinetypeDef lt(name);
  lt.m_bSolid = 0;
  for (const auto& [x, y, down] : steps) lt.m_Dashes.AddXY(x, y, static_cast<uint8_t>(down));
  // The length depends on the steps, so it is computed after the last one is added.
  lt.ComputePatternLength();
  return lt;
}

void BuildDrawing(CRBKCurves& d) {
  // Entities below name their linetype by number, so the order of these additions is part of the
  // picture; a new linetype belongs at the end.
  CLinetypeTable& linetypes = *d.GetLinetypeTable();
  linetypes.Add(Pattern("Dashed", {{6, 0, 1}, {3, 0, 0}}));
  // The step of zero length with the pen down is the dot, with a gap of 2 on either side.
  linetypes.Add(Pattern("DashDot", {{8, 0, 1}, {2, 0, 0}, {0, 0, 1}, {2, 0, 0}}));
  // The steps leave the baseline and return to it, 2 up and then 2 down, which tests patterns that
  // do not run along the line.
  linetypes.Add(Pattern("Zigzag", {{2, 2, 1}, {2, -2, 1}}));
  CLinetypeDef dots("Dots");
  CLinetypeSymbolItem item;
  item.m_pSymbol = std::make_unique<CSymbol>("Box");
  // A unit square around the origin, closed by a line back to its start. The scale of 4 makes it 4
  // units wide, well within the spacing of 12.
  GkEdge* box = NewPolylinePath(-0.5, -0.5);
  PathAddLine(box, 0.5, -0.5);
  PathAddLine(box, 0.5, 0.5);
  PathAddLine(box, -0.5, 0.5);
  PathAddLine(box, -0.5, -0.5);
  item.m_pSymbol->m_Body.AddNew(nullptr)->SetPath(box, false, KIND_POLYLINE);
  item.m_dScale = 4.0;
  item.m_dSpacing = 12.0;
  item.m_dOffset = 4.0;
  dots.m_Symbols.push_back(item);
  dots.ComputePatternLength();
  linetypes.Add(dots);

  // Adds an entity with its attributes set and returns it, so that the caller can give it a shape.
  // The numbers are colour, linetype and lineweight.
  auto add = [&](int16_t colour, int16_t linetype, int16_t weight) {
    CCadEntity* e = d.AddNew(nullptr);
    e->SetColor(colour);
    e->m_nLinetype = linetype;
    e->m_nLineweight = weight;
    return e;
  };
  CCadEntity* e = add(1, 0, 25);
  e->SetLinePath(10, 10, 110, 10);
  // SetLinePath serves rays as well as lines, so the kind is set by hand after it.
  e->m_nKind = KIND_LINE;
  e = add(5, 3, 25);
  e->SetLinePath(10, 25, 110, 25);
  e->m_nKind = KIND_LINE;
  e = add(3, -3, 100);
  e->SetLinePath(10, 40, 110, 40);
  e->m_nKind = KIND_LINE;
  e = add(1, 1, 25);
  e->SetCircle(160, 40, 30);
  e = add(5, -3, 50);
  e->SetArcFromAngles(160, 40, 20, 0.3, 2.5);
  e->m_nKind = KIND_ARC;
  e = add(2, 2, 25);
  GkEdge* path = NewPolylinePath(10, 60);
  PathAddLine(path, 60, 60);
  PathAddLine(path, 60, 90);
  PathAddLine(path, 10, 90);
  PathAddLine(path, 10, 60);
  e->SetPath(path, false, KIND_POLYLINE);
  e = add(6, -3, 0);
  // The spline is given only points to pass through; its curve is worked out from them.
  CPointList fit;
  for (const auto& [x, y] : {std::pair{70.0, 60.0}, {90.0, 90.0}, {110.0, 65.0}, {125.0, 85.0}})
    fit.AddXY(x, y, 1);
  e->SetFitSpline(&fit);
  e = add(4, 0, 25);
  e->SetEllipse(240, 75, 30, 12, 0.4);
  e = add(1, -3, 25);
  e->SetEllipticalArc(240, 30, 30, 15, 0.0, 0.0, 4.0, true, true);
  e = add(8, -3, 25);
  e->SetEllipse(300, 40, 10, 25, 0.0);
  e->m_bEllipseFrame = 1;
  e = add(5, -3, 25);
  e->SetPoint(300, 85, 0, 0, 1.0, "", 0.0);
  e = add(3, 1, 25);
  CSmartShapeData shape;
  // The corners form a trapezoid, wider at the top, so the sides are not all parallel to the axes.
  shape.points.AddXY(140, 85, 1);
  shape.points.AddXY(190, 85, 1);
  shape.points.AddXY(195, 110, 1);
  shape.points.AddXY(135, 110, 1);
  for (int i = 0; i < 4; ++i) shape.a[i] = shape.b[i] = 5.0;
  e->SetSmartShape(shape);
  e = add(1, -3, 25);
  e->SetLinePath(20, 105, 120, 105);
  e->m_nKind = KIND_LINE;
  // The selected line has a continuous row to itself at y = 105, so its highlighting and grips
  // stay apart from the other lines.
  e->SetSelected(true, 1);
  e = add(8, -3, 0);
  e->SetLinePath(330, 5, 335, 15);
  e->m_nKind = KIND_RAY;
}

}  // namespace

TEST_F(RenderTest, DrawingOfEveryKindMatchesTheReviewedPicture) {
  CRBKCurves drawing;
  BuildDrawing(drawing);
  CExtents2D window;
  // The window is 360 by 130 units, from y = -10 to 120, and so is the picture in pixels: one unit
  // is one pixel. Changing the window, the size or the drawing means that the stored picture must
  // be written anew.
  window.Set(0, -10, 360, 120);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, 360, 130, 120.0, window), "kinds");
}
