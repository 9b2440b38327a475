// Entities of every kind whose record the entity stream reads without a drawing, shared by the
// stream and transform tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/XRefData.h"
#include "platform/BinaryStream.h"

namespace streamtest {

// Besides the path and kind, this builder sets a layer number, which no other builder in the two
// tables does; the colour, linetype and lineweight are covered by the polyline entry instead.
inline void MakeLine(CCadEntity& e) {
  e.SetLinePath(0, 0, 10, 5);
  e.m_nKind = KIND_LINE;
  e.m_nLayer = 2;
}

// A trapezoid 10 wide at the bottom, 8 at the top and 6 high. Only corners 0 and 1 get a corner
// type and only corner 0 gets a custom spline point, so the remaining slots keep what a new
// CSmartShapeData holds.
inline CSmartShapeData Shape() {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(10, 0, 1);
  s.points.AddXY(9, 6, 1);
  s.points.AddXY(1, 6, 1);
  s.m_nType = 3;
  // Gives 1.5, 1.75, 2.0 and 2.25, one value for each of the four points. All four are exact in
  // binary, so storing them as float or double changes nothing.
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = 1.5 + i * 0.25;
  s.m_nCornerType[0] = 2;
  s.m_nCornerType[1] = 1;
  CSplinePoint* p = s.m_CustomSpline[0].AddNew();
  p->m_ptNorm = CPoint2D(0.5, 0.5);
  p->m_nTipoPunto = 1;
  p->m_dTang0XNorm = 0.25;
  s.m_CustomSpline[0].m_nTag = 1;
  return s;
}

// One entity of every kind whose record this model reads.
inline const std::vector<std::pair<const char*, std::function<void(CCadEntity&)>>>& Builders() {
  // Built at the first call and kept until the program ends, so the returned reference, and a
  // pointer to it, stay valid. The order of the entries is the order in which BuildEveryKind adds
  // its entities.
  static const std::vector<std::pair<const char*, std::function<void(CCadEntity&)>>> builders = {
      {"line", MakeLine},
      {"construction line",
       [](CCadEntity& e) {
         // The two points are 3 and 4 apart in x and y, so their distance is exactly 5.
         e.SetLinePath(1, 2, 4, 6);
         e.m_nKind = KIND_CONSTRUCTION_LINE;
       }},
      {"ray",
       [](CCadEntity& e) {
         e.SetLinePath(-1, 2, 4, -6);
         e.m_nKind = KIND_RAY;
       }},
      {"arc",
       [](CCadEntity& e) {
         e.AddArc(1, 1, 5, 0.25, 2.0, false);
         e.m_nKind = KIND_ARC;
       }},
      {"circle", [](CCadEntity& e) { e.SetCircle(3, 4, 7.5); }},
      {"polyline",
       [](CCadEntity& e) {
         // Mixes straight pieces with an arc: (10, 0), (15, 5) and (10, 10) all lie 5 away from
         // (10, 5), which makes a half circle. The start point is not repeated at the end, unlike
         // in the text frame and the region outlines.
         e.AddPoint(0, 0);
         e.AddPoint(10, 0);
         e.AddArc3P(CPoint2D(), CPoint2D(15, 5), CPoint2D(10, 10));
         e.AddPoint(0, 10);
         e.m_nKind = KIND_POLYLINE;
         e.m_nColor = 5;
         e.m_nLinetype = 2;
         e.m_nLineweight = 35;
         e.m_fLinetypeScale = 2.5f;
       }},
      {"fit spline",
       [](CCadEntity& e) {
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
         // A closed frame 20 wide and 5 high, in step with the width and text height set below. It
         // is only a starting frame, because RegenerateText lays the text out again at the end.
         e.AddPoint(0, 0);
         e.AddPoint(20, 0);
         e.AddPoint(20, 5);
         e.AddPoint(0, 5);
         e.AddPoint(0, 0);
         auto data = std::make_unique<CTextData>();
         // The two escaped bytes are one accented letter in UTF-8, so the text has 10 characters
         // but 11 bytes, and a length counted in characters would cut it. A hex escape takes in
         // every hex digit after it, so a letter from a to f must not follow directly in the same
         // literal.
         data->m_strText = "Ordinata \xc3\xa8";
         data->m_ptInsert = CPoint2D(1, 2);
         data->m_ptLayout = CPoint2D(1, 1.5);
         data->m_dAngle = 0.25;
         data->m_dWidth = 20;
         data->m_nAlign = 6;
         data->m_Style.m_strName = "Title";
         data->m_Style.m_fHeight = 5;
         // The entity owns the data from here and the local pointer is null, so every field has to
         // be filled in before this line.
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
         // Four different values, so that a dropped or swapped one shows in a comparison.
         const uint32_t reserved[4] = {1, 2, 3, 4};
         e.CreateLinearDim(CPoint2D(0, 0), CPoint2D(40, 10), CPoint2D(20, 25), 0.0, 3, 0.0, false, "", style,
                           reserved);
       }},
      {"region",
       [](CCadEntity& e) {
         CCadEntity outline, hole;
         // Only the first element names std::pair; it fixes the type for the braced ones after it.
         // The first corner is repeated to close the outline.
         for (const auto& [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 20.0}, {0.0, 20.0}, {0.0, 0.0}})
           outline.AddPoint(x, y);
         outline.m_nKind = KIND_POLYLINE;
         // Runs clockwise with y up, against the counter-clockwise outline, and lies wholly inside
         // it.
         for (const auto& [x, y] : {std::pair{5.0, 5.0}, {5.0, 10.0}, {10.0, 10.0}, {10.0, 5.0}, {5.0, 5.0}})
           hole.AddPoint(x, y);
         hole.m_nKind = KIND_POLYLINE;
         // The region has to exist before an island can be added to it and before its fill and
         // hatch are set.
         e.MakeRegion(outline, true);
         e.AddRegionIsland(hole, true);
         e.SetRegionFillColor(3);
         e.SetRegionTransparency(30);
         // The two bytes differ, so a value cut to one byte (2) or written in swapped order
         // (0x0201) would not compare equal.
         e.SetRegionHatchStyle(0x0102);
         e.SetRegionHatchScale(2.5);
         e.SetRegionHatchAngle(0.5);
         CPoint2D seed;
         e.GetRegionSeedPoint(seed);
       }},
      {"empty", [](CCadEntity&) {}},
  };
  return builders;
}

inline CDimStyle MoldStyle() {
  CDimStyle style;
  style.m_strName = "Mold";
  style.m_nPrecision = 1;
  return style;
}

// Used by the tolerance entry and by the leader, which holds its own copy. Only the first slot of
// each array is filled.
inline CToleranceFrame Frame() {
  CToleranceFrame frame;
  frame.m_nSymbol[0] = 'J';
  frame.m_nDiameter[0][0] = 'O';
  frame.m_strValue[0][0] = "0.05";
  frame.m_strDatum[0][0] = "A";
  frame.m_nDatumMaterial[0][0] = 'Q';
  frame.m_strHeight = "12";
  frame.m_strDatumId = "D";
  return frame;
}

// The kinds the shared builders leave out.
inline const std::vector<std::pair<const char*, std::function<void(CCadEntity&)>>>& MoreBuilders() {
  static const std::vector<std::pair<const char*, std::function<void(CCadEntity&)>>> builders = {
      {"path text",
       [](CCadEntity& e) {
         CCadEntity arc;
         arc.AddArc(40, 10, 30, 2.8, -2.5, false);
         arc.m_nKind = KIND_ARC;
         CTextStyle style;
         style.m_strName = "Standard";
         e.SetPathText("Along", 6.0, 3, style, arc);
       }},
      {"print area",
       [](CCadEntity& e) {
         // Creates the sheet data that GetPrintSheet answers on the next line, where the result is
         // dereferenced at once.
         e.MakeDefaultPrintSheet(nullptr);
         CPrintSheetData& sheet = *e.GetPrintSheet();
         sheet.m_strName = "Sheet A";
         sheet.m_strDescription = "Ribs";
         sheet.m_bFitToDrawing = 0;
         sheet.m_ptCenter = CPoint2D(50, 40);
         sheet.m_dAreaWidth = 190;
         sheet.m_dAreaHeight = 120;
         sheet.m_dRotation = 0.25;
         sheet.m_dScale = 2;
         // Comes after the edits, so that the sheet is regenerated from these values and not from
         // the defaults.
         e.RegeneratePrintSheet(nullptr, nullptr);
       }},
      {"reference",
       [](CCadEntity& e) {
         // The data is filled in by hand and nothing here opens the path, so the builder needs no
         // such file.
         auto data = std::make_unique<CXRefData>();
         data->m_strPath = "parts/rib.ts1";
         data->m_nPathMode = CXRefData::kPathRelative;
         data->m_nUnloaded = 1;
         data->m_dValue1 = 7.5;
         data->m_dScale = 2;
         e.m_pData = std::move(data);
         e.m_nKind = KIND_XREF;
       }},
      {"raster image",
       [](CCadEntity& e) {
         auto data = std::make_unique<CRasterData>();
         data->m_ptCenter = CPoint2D(30, 20);
         data->m_dWidth = 40;
         data->m_dHeight = 20;
         data->m_dRotation = 0.25;
         data->m_strFile = "pictures/absent.png";
         data->m_nValue = 3;
         e.m_pData = std::move(data);
         e.m_nKind = KIND_RASTER_IMAGE;
         // Takes no arguments, so the centre, size and rotation must already be in the entity's
         // data.
         e.RebuildRasterFrame();
       }},
      {"rtf text",
       [](CCadEntity& e) { e.SetRtfText("{\\rtf1 Hello}", CPoint2D(10, 20), 60, 30, 0.3, 2, 1.5, 0); }},
      {"arc dimension",
       [](CCadEntity& e) {
         e.CreateArcDim(CPoint2D(90, 250), 0.3, 1.9, 60.0, CPoint2D(90, 340), 0.0, false, "", MoldStyle());
       }},
      {"ordinate dimension",
       [](CCadEntity& e) {
         e.CreateOrdinateDim(CPoint2D(200, 180), CPoint2D(230, 200), CPoint2D(250, 300), 0, 0.0, 0, "",
                             MoldStyle());
       }},
      {"angular dimension",
       [](CCadEntity& e) {
         // The three first points form a nearly equilateral triangle with sides of 200, 199.8 and
         // 199.8, so the angle at any of its corners is close to 60 degrees.
         e.CreateAngularDim(CPoint2D(30, 200), CPoint2D(230, 200), CPoint2D(130, 373), CPoint2D(150, 290),
                            0.0, false, "", MoldStyle());
       }},
      {"radial dimension",
       [](CCadEntity& e) {
         // The second point lies 42.4264 to the right of and above the first, which is 60 x cos 45
         // degrees; the two are therefore 60 apart.
         e.CreateRadialDim(CPoint2D(460, 300), CPoint2D(502.4264, 342.4264), CPoint2D(520, 370), 0.0, 0, "",
                           MoldStyle(), 1);
       }},
      {"tolerance", [](CCadEntity& e) { e.CreateTolerance(CPoint2D(20, 140), 0.3, Frame(), MoldStyle()); }},
      {"leader",
       [](CCadEntity& e) {
         CPointList vertices;
         vertices.Add(CPoint2D(340, 50));
         vertices.Add(CPoint2D(380, 100));
         vertices.Add(CPoint2D(410, 100));
         CLeaderOptions options;
         options.m_bFrameText = 1;
         e.CreateLeader(vertices, false, MoldStyle(), options);
         // The leader data is reached only after CreateLeader, and the text lines and tolerance
         // frame are added before the final regeneration so that it takes them in.
         e.GetLeaderData()->m_astrLines = {"Sand smooth", "Two coats"};
         e.GetLeaderData()->m_pTolerance = std::make_unique<CToleranceFrame>(Frame());
         e.RegenerateLeaderDim();
       }},
  };
  return builders;
}

// One entity of every kind the builders make, then an attribute and an insert of a block "Rib"
// holding one line.
inline void BuildEveryKind(CRBKCurves& d) {
  // Both tables have the same type, so one loop can walk their addresses. Names are compared as
  // std::string because comparing the char pointers would compare addresses. Without "empty" the
  // tables give 16 and 11 entities; the attribute and the insert bring the total to 29.
  for (const auto* list : {&Builders(), &MoreBuilders()})
    for (const auto& [name, build] : *list)
      if (std::string(name) != "empty") build(*d.AddNew(nullptr));
  d.AddNew(nullptr)->SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3),
                                  0.3, 0.0, 2.5, 3, CTextStyle());
  CBlockDef* rib = d.GetBlockTable()->AddSorted(d, "Rib");
  // This line goes into the block's own entity list, not into the drawing's, so it does not count
  // among the entities of d.
  CCadEntity& line = *rib->m_pEntities->AddNew(nullptr);
  line.SetLinePath(0, 0, 20, 0);
  line.m_nKind = KIND_LINE;
  // Created last, when the block definition already holds its line.
  d.AddNew(nullptr)->CreateBlockInsert(*rib, false, d, CPoint2D(30, 20), 0, 0, 1.5, 1.5, 0.3, false);
}

// The bytes the drawing saves to a file.
inline std::vector<uint8_t> SavedBytes(CRBKCurves& drawing) {
  // The bytes are returned by value, so they outlive this local file.
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.GetData();
}

}  // namespace streamtest
