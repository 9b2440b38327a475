// Entities of every kind whose record the entity stream reads without a drawing, shared by the
// stream tests.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"

namespace streamtest {

// Supplies named recipes that each turn a fresh CCadEntity into a known sample, so that stream
// tests can loop over the kinds with one body of code. Builders() returns the shared list, and a
// test calls an entry's function on an entity that it owns. MakeLine and Shape are helpers that
// the list draws on. Recipes that build a path by hand set the kind themselves afterwards, while
// those using a dedicated setter such as SetCircle leave it to that setter.
inline void MakeLine(CCadEntity& e) {
  e.SetLinePath(0, 0, 10, 5);
  e.m_nKind = KIND_LINE;
  e.m_nLayer = 2;
}

inline CSmartShapeData Shape() {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(10, 0, 1);
  s.points.AddXY(9, 6, 1);
  s.points.AddXY(1, 6, 1);
  s.m_nType = 3;
  // The sizes run 1.5, 1.75, 2.0 and 2.25, so corners that change places in the record can't
  // compare equal.
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = 1.5 + i * 0.25;
  s.m_nCornerType[0] = 2;
  s.m_nCornerType[1] = 1;
  // AddNew hands back a point that already belongs to the list, so it is filled in place and must
  // not be deleted here.
  CSplinePoint* p = s.m_CustomSpline[0].AddNew();
  p->m_ptNorm = CPoint2D(0.5, 0.5);
  p->m_nTipoPunto = 1;
  p->m_dTang0XNorm = 0.25;
  s.m_CustomSpline[0].m_nTag = 1;
  return s;
}

// One entity of every kind whose record this model reads.
inline const std::vector<std::pair<const char*, std::function<void(CCadEntity&)>>>& Builders() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The lambdas capture nothing, so running a recipe again on a new entity gives the same
  // sample.
  static const std::vector<std::pair<const char*, std::function<void(CCadEntity&)>>> builders = {
      {"line", MakeLine},
      {"construction line",
       [](CCadEntity& e) {
         e.SetLinePath(1, 2, 4, 6);
         // Line, construction line and ray share SetLinePath, so the kind is what tells them
         // apart.
         e.m_nKind = KIND_CONSTRUCTION_LINE;
       }},
      {"ray",
       [](CCadEntity& e) {
         e.SetLinePath(-1, 2, 4, -6);
         e.m_nKind = KIND_RAY;
       }},
      {"arc",
       [](CCadEntity& e) {
         // Centre, radius, start angle and sweep in radians: the arc runs from 0.25 to 2.25.
         e.AddArc(1, 1, 5, 0.25, 2.0, false);
         e.m_nKind = KIND_ARC;
       }},
      {"circle", [](CCadEntity& e) { e.SetCircle(3, 4, 7.5); }},
      {"polyline",
       [](CCadEntity& e) {
         e.AddPoint(0, 0);
         e.AddPoint(10, 0);
         e.AddArc3P(CPoint2D(), CPoint2D(15, 5), CPoint2D(10, 10));
         e.AddPoint(0, 10);
         e.m_nKind = KIND_POLYLINE;
         // These four attributes have different values, so one read into another's field would
         // show.
         e.m_nColor = 5;
         e.m_nLinetype = 2;
         e.m_nLineweight = 35;
         e.m_fLinetypeScale = 2.5f;
       }},
      {"fit spline",
       [](CCadEntity& e) {
         // The list dies when the lambda returns but the entity lives on, so its address is good
         // only during the setter call.
         CPointList p;
         p.AddXY(0, 0, 1);
         p.AddXY(3, 4, 1);
         p.AddXY(7, 1, 1);
         e.SetFitSpline(&p);
       }},
      {"closed spline",
       [](CCadEntity& e) {
         CPointList p;
         p.AddXY(0, 0, 1);
         p.AddXY(5, 0, 1);
         p.AddXY(5, 5, 1);
         p.AddXY(0, 5, 1);
         e.SetControlSpline(&p);
       }},
      {"tangent spline",
       [](CCadEntity& e) {
         CPointList p;
         p.AddXY(0, 0, 1);
         p.AddXY(4, 2, 1);
         e.SetFitSplineWithTangents(&p, 1, 0, 0, 1);
       }},
      {"ellipse", [](CCadEntity& e) { e.SetEllipse(2, 3, 8, 3, 0.5); }},
      {"elliptical arc", [](CCadEntity& e) { e.SetEllipticalArc(2, 3, 8, 3, 0.5, 0.5, 2.5, true, true); }},
      {"point", [](CCadEntity& e) { e.SetPoint(4, 5, 1, 2, 3.5, "Nose", 0.75); }},
      {"smart shape", [](CCadEntity& e) { e.SetSmartShape(Shape()); }},
      {"text",
       [](CCadEntity& e) {
         // The frame is a 20 by 5 rectangle, closed by repeating its first point.
         e.AddPoint(0, 0);
         e.AddPoint(20, 0);
         e.AddPoint(20, 5);
         e.AddPoint(0, 5);
         e.AddPoint(0, 0);
         auto data = std::make_unique<CTextData>();
         // The last two bytes are one accented letter in UTF-8, which makes the byte length differ
         // from the character count.
         data->m_strText = "Ordinata \xc3\xa8";
         data->m_ptInsert = CPoint2D(1, 2);
         data->m_ptLayout = CPoint2D(1, 1.5);
         data->m_dAngle = 0.25;
         data->m_dWidth = 20;
         data->m_nAlign = 6;
         data->m_Style.m_strName = "Title";
         data->m_Style.m_fHeight = 5;
         // Ownership passes to the entity and data is null from here on, so its fields must be set
         // before this line.
         e.m_pData = std::move(data);
         e.m_nKind = KIND_TEXT;
         // Reading lays a text out again; the written frame is the laid-out one.
         e.RegenerateText();
       }},
      {"linear dimension",
       [](CCadEntity& e) {
         CDimStyle style;
         style.m_strName = "Mold";
         style.m_nTolMode = 2;
         style.m_dTolUpper = 0.1;
         style.m_dTolLower = 0.05;
         style.m_bAltUnits = 1;
         // Four different words, so a change in their order would be visible.
         const uint32_t reserved[4] = {1, 2, 3, 4};
         e.CreateLinearDim(CPoint2D(0, 0), CPoint2D(40, 10), CPoint2D(20, 25), 0.0, 3, 0.0, false, "", style,
                           reserved);
       }},
      {"region",
       [](CCadEntity& e) {
         CCadEntity outline, hole;
         // Only the first element names std::pair; it fixes the element type for the plain braces
         // after it.
         for (const auto& [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 20.0}, {0.0, 20.0}, {0.0, 0.0}})
           outline.AddPoint(x, y);
         outline.m_nKind = KIND_POLYLINE;
         // The hole lies inside the outline and runs the opposite way round: the outline is
         // counter-clockwise with y up, the hole clockwise.
         for (const auto& [x, y] : {std::pair{5.0, 5.0}, {5.0, 10.0}, {10.0, 10.0}, {10.0, 5.0}, {5.0, 5.0}})
           hole.AddPoint(x, y);
         hole.m_nKind = KIND_POLYLINE;
         // This must come first: the island and the fill settings below apply to the region it
         // creates.
         e.MakeRegion(outline, true);
         e.AddRegionIsland(hole, true);
         e.SetRegionFillColor(3);
         e.SetRegionTransparency(30);
         // The two bytes differ, so a swapped or shortened value can't pass.
         e.SetRegionHatchStyle(0x0102);
         e.SetRegionHatchScale(2.5);
         e.SetRegionHatchAngle(0.5);
         CPoint2D seed;
         // The point is not used afterwards, so the call counts only for what it does to the
         // entity.
         e.GetRegionSeedPoint(seed);
       }},
      {"empty", [](CCadEntity&) {}},
  };
  return builders;
}

}  // namespace streamtest
