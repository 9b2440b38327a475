// DXF entities into CAD entities: one CAD kind per DXF kind, attributes looked up by name in the
// CAD drawing's layer and linetype tables, x and y kept, angles turned into radians.
#include "documents/DxfImport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "documents/DxfDimVars.h"
#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfPaint.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkEdge.h"
#include "platform/UserMessages.h"

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kTiny = 1e-7;

// The CAD attributes of a DXF entity.
struct ImportAttributes {
  int layer = 0;
  int colour = -1;
  int16_t linetype = 0;
  int16_t lineweight = -1;
  double ltScale = 1.0;
};

int ColourOf(uint16_t dxfColour) {
  if (dxfColour == 256) return -1;
  if (dxfColour == 0) return -2;
  return dxfColour;
}

ImportAttributes AttributesOf(const DxfDrawingData& dxf, const CRBKCurves& container,
                              const DxfEntHeader& header, const DxfLayerRec* layer) {
  ImportAttributes a;
  a.colour = ColourOf(header.colour);
  a.lineweight = header.lineweight > 0 ? static_cast<int16_t>(header.lineweight * 5) : int16_t{-1};
  a.ltScale = std::max(std::abs(header.ltScale), 0.001);
  if (CNameTable* layers = layer ? container.GetLayerTable() : nullptr) {
    // An entity never lands on another layer: a layer the table lacks is made.
    int index = layers->Lookup(layer->name);
    if (index < 0) index = layers->AddCopy(CLayer(layer->name), false);
    a.layer = std::max(index, 0);
  }
  const uint32_t ltypeId = header.ltypeId != 0 ? header.ltypeId : (layer ? layer->ltypeId : 0);
  const DxfLtypeRec* ltype = DxfLtypeById(dxf, ltypeId);
  if (ltype && container.GetLinetypeTable()) {
    const int index = container.GetLinetypeTable()->IndexOfName(ltype->name, nullptr);
    a.linetype = static_cast<int16_t>(std::max(index, 0));
  }
  return a;
}

CCadEntity& AppendEntity(CRBKCurves& container, const ImportAttributes& a) {
  const int index = container.AddPolyline(a.layer, a.colour, a.linetype, a.lineweight, a.ltScale, nullptr);
  return *container.GetAt(index);
}

void MakeLine(CCadEntity& e, const DxfLine& line) {
  const double dx = line.end.x - line.start.x, dy = line.end.y - line.start.y;
  if (std::hypot(dx, dy) < kTiny) {
    e.SetPoint(line.start.x, line.start.y, 0, 0, 5.0, std::string(), 0.0);
    return;
  }
  e.SetLinePath(line.start.x, line.start.y, line.end.x, line.end.y);
  e.m_nKind = KIND_LINE;
}

void MakeArc(CCadEntity& e, const DxfArc& arc) {
  const double start = arc.startAngle * kDegToRad;
  double end = arc.endAngle * kDegToRad;
  while (end < start) end += 2.0 * std::numbers::pi;
  const double sweep = end - start;
  if (arc.radius < kTiny || sweep < kTiny) return;
  e.SetArcFromAngles(arc.centre.x, arc.centre.y, arc.radius, start, sweep);
  if (e.GetPath(1)) e.m_nKind = KIND_ARC;
}

void MakeEllipse(CCadEntity& e, const DxfEllipse& el) {
  const double a = std::hypot(el.majorAxis.x, el.majorAxis.y);
  const double b = a * el.ratio;
  const double rotation = std::atan2(el.majorAxis.y, el.majorAxis.x);
  if (std::abs(el.startParam) < kTiny && std::abs(el.endParam - 2.0 * std::numbers::pi) < kTiny)
    e.SetEllipse(el.centre.x, el.centre.y, a, b, rotation);
  else
    e.SetEllipticalArc(el.centre.x, el.centre.y, a, b, rotation, el.startParam, el.endParam, true, true);
}

// A DXF SOLID's third and fourth corners are crosswise: the outline runs 1, 2, 4, 3.
void MakeSolid(CCadEntity& e, const DxfSolid& solid) {
  CCadEntity outline(0);
  for (int k : {0, 1, 3, 2, 0}) outline.AddPoint(solid.corners[k].x, solid.corners[k].y);
  outline.m_nKind = KIND_POLYLINE;
  e.MakeRegion(outline, true, false, 0.0);
}

// The vertex array holds the file's vertices backwards; the bulge of a segment is stored with the
// vertex where it starts.
void MakePolyline(CCadEntity& e, const DxfPolyline& poly) {
  const int n = static_cast<int>(poly.nVertices);
  if (n < 1 || !poly.vertices) return;
  const DxfVertex* v = poly.vertices;
  const GkPoint first{v[n - 1].x, v[n - 1].y};
  e.SetPath(GkPolyBeginCap(&first, n + 1), false, KIND_POLYLINE);
  if (!e.GetPath(1)) return;
  const auto bulgeOf = [](double bulge) { return static_cast<int>(bulge * 10000.0) == 0 ? 0.0 : bulge; };
  for (int i = n - 2; i >= 0; --i) e.AppendBulgeVertexFast(v[i].x, v[i].y, bulgeOf(v[i + 1].bulge));
  if (poly.flags & 1) e.AppendBulgeVertexFast(first.x, first.y, bulgeOf(v[0].bulge));
  e.RecalcPathBounds();
  e.InvalidateCaches();
}

// The point at parameter t of the NURBS curve of degree p over the knots (de Boor, in homogeneous
// coordinates); control points and weights in file order.
CPoint2D NurbsPoint(const std::vector<CPoint2D>& ctrl, const std::vector<double>& w,
                    const std::vector<double>& knots, int p, double t) {
  const int n = static_cast<int>(ctrl.size());
  int k = p;
  while (k < n - 1 && t >= knots[static_cast<size_t>(k + 1)]) ++k;
  std::vector<double> x(static_cast<size_t>(p + 1)), y(x.size()), h(x.size());
  for (int j = 0; j <= p; ++j) {
    const size_t i = static_cast<size_t>(k - p + j);
    h[static_cast<size_t>(j)] = w[i];
    x[static_cast<size_t>(j)] = ctrl[i].x * w[i];
    y[static_cast<size_t>(j)] = ctrl[i].y * w[i];
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const double lo = knots[static_cast<size_t>(j + k - p)], hi = knots[static_cast<size_t>(j + 1 + k - r)];
      const double a = hi - lo > 1e-12 ? (t - lo) / (hi - lo) : 0.0;
      const size_t J = static_cast<size_t>(j);
      x[J] = (1 - a) * x[J - 1] + a * x[J];
      y[J] = (1 - a) * y[J - 1] + a * y[J];
      h[J] = (1 - a) * h[J - 1] + a * h[J];
    }
  const double hw = std::abs(h[static_cast<size_t>(p)]) > 1e-12 ? h[static_cast<size_t>(p)] : 1.0;
  return CPoint2D(x[static_cast<size_t>(p)] / hw, y[static_cast<size_t>(p)] / hw);
}

// Points on a spline given by its control points: its knots when they fit the count and degree (else
// clamped uniform ones), its weights when there is one per point (else 1). Up to 16 points a span.
void SampleControlSpline(const DxfSpline& spline, CPointList& points) {
  const int n = static_cast<int>(spline.nControl);
  const int p = std::clamp<int>(spline.degree, 1, std::min(n - 1, 10));
  std::vector<CPoint2D> ctrl;
  for (int i = n - 1; i >= 0; --i) ctrl.emplace_back(spline.control[i].x, spline.control[i].y);
  std::vector<double> w(static_cast<size_t>(n), 1.0);
  if (spline.nWeights == spline.nControl && spline.weights)
    for (int i = 0; i < n; ++i) w[static_cast<size_t>(i)] = spline.weights[n - 1 - i];
  std::vector<double> knots;
  if (spline.knots && spline.nKnots == static_cast<uint32_t>(n + p + 1)) {
    for (int i = static_cast<int>(spline.nKnots) - 1; i >= 0; --i) knots.push_back(spline.knots[i]);
    if (!std::is_sorted(knots.begin(), knots.end())) knots.clear();
  }
  if (knots.empty())
    for (int i = 0; i < n + p + 1; ++i) knots.push_back(std::clamp(i - p, 0, n - p));
  const double t0 = knots[static_cast<size_t>(p)], t1 = knots[static_cast<size_t>(n)];
  const int samples = std::min(16 * (n - p), 1000);
  for (int i = 0; i <= samples; ++i) {
    const double t = i == samples ? t1 : t0 + (t1 - t0) * i / samples;
    const CPoint2D q = NurbsPoint(ctrl, w, knots, p, t);
    points.AddXY(q.x, q.y, 1);
  }
}

// Through the fit points when there are any, else through points of the curve of its control points.
// The arrays hold the points backwards. A closed spline repeats its first fit point at the end. The
// end tangents are scaled by the lengths of the first and last chords.
void MakeSpline(CCadEntity& e, const DxfSpline& spline) {
  CPointList points;
  if (spline.nFit == 0) {
    SampleControlSpline(spline, points);
    e.SetFitSpline(&points);
    return;
  }
  const bool closed = (spline.flags & 1) != 0;
  const int count = static_cast<int>(spline.nFit);
  int n = count;
  if (closed && n > 0) --n;
  for (int i = count - 1, k = 0; k < n; --i, ++k) points.AddXY(spline.fit[i].x, spline.fit[i].y, 1);
  if (closed) {
    e.SetControlSpline(&points);
    return;
  }
  const auto chord = [&](int a, int b) {
    const CPoint2D &p = *points.GetAt(a), &q = *points.GetAt(b);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  const double l0 = n >= 2 ? chord(0, 1) : 1.0, l1 = n >= 2 ? chord(n - 2, n - 1) : 1.0;
  e.SetFitSplineWithTangents(&points, spline.startTangent.x * l0, spline.startTangent.y * l0,
                             spline.endTangent.x * l1, spline.endTangent.y * l1);
}

// The CAD alignment code of a DXF justification (72 in the low byte, 73 in the high byte), and
// whether the text sits at its alignment point rather than its insertion point.
int TextAlignment(uint16_t justification, bool* atAlignmentPoint) {
  const int h = justification & 0xFF, v = justification >> 8;
  static constexpr int kCodes[3][4] = {{2, 13, 10, 7}, {3, 14, 11, 8}, {5, 15, 12, 9}};
  *atAlignmentPoint = false;
  if (v < 0 || v > 3) return 2;
  if (h <= 2) {
    *atAlignmentPoint = !(h == 0 && v == 0);
    return kCodes[h][v];
  }
  if (h == 4 && v == 0) {
    *atAlignmentPoint = true;
    return 4;
  }
  return 2;
}

// Text heights carry the factor 1.5 between a DXF height and a CAD style height, both ways.
constexpr double kTextHeightFactor = 1.5;

// The CAD style of a TEXT or MTEXT: its DXF text style's font, slant, width and flags; the height
// (times 1.5) goes to *height.
CTextStyle TextStyleOf(const DxfDrawingData& dxf, const DxfText& text, double* height) {
  CTextStyle style;
  style.m_strName = "FromDxf";
  style.m_strFontName = "Arial";
  *height = kTextHeightFactor * text.height;
  style.m_fObliqueAngle = 0.0f;
  style.m_fWidthFactor = static_cast<float>(text.widthFactor > 0.0001 ? text.widthFactor : 1.0);
  if (const DxfStyleRec* rec = DxfStyleById(dxf, text.styleId)) {
    if (text.height <= 0.0) *height = kTextHeightFactor * rec->lastHeight;
    if (!rec->name.empty()) style.m_strName = rec->name;
    if (!rec->fontFile.empty()) style.m_strFontName = DxfFontName(rec->fontFile);
    style.m_fObliqueAngle = static_cast<float>(rec->oblique * kDegToRad);
    style.m_fWidthFactor = static_cast<float>(rec->widthFactor > 0.0001 ? rec->widthFactor : 1.0);
    style.m_bBackwards = (rec->genFlags & 2) ? 1 : 0;
    style.m_bUpsideDown = (rec->genFlags & 4) ? 1 : 0;
  }
  style.m_fHeight = static_cast<float>(*height);
  return style;
}

bool IsBlank(const std::string& text) { return text.find_last_not_of(" \t\r\n") == std::string::npos; }

void ImportDxfText(const DxfDrawingData& dxf, CRBKCurves& container, const ImportAttributes& a,
                   const DxfText& text) {
  if (IsBlank(text.text)) return;
  double height = 0.0;
  const CTextStyle style = TextStyleOf(dxf, text, &height);
  bool atAlignmentPoint = false;
  const int align = TextAlignment(text.justification, &atAlignmentPoint);
  const DxfPoint& p = atAlignmentPoint ? text.alignment : text.insertion;
  AppendEntity(container, a)
      .SetText(text.text, CPoint2D(p.x, p.y), text.rotation * kDegToRad, 0.0, height, align, style);
}

}  // namespace

// The font name of a font file: the name without its font-file extension. The export writes bare font
// names, which come back as they stand (a name may hold a '.' of its own).
std::string DxfFontName(const std::string& fontFile) {
  const size_t dot = fontFile.rfind('.');
  if (dot == std::string::npos) return fontFile;
  const std::string ext = fontFile.substr(dot + 1);
  for (const char* known : {"ttf", "ttc", "otf", "shx", "pfb", "fon"})
    if (EqualNoCase(ext, known)) return fontFile.substr(0, dot);
  return fontFile;
}

std::vector<std::string> DxfMTextParagraphs(const std::string& text) {
  return DxfMTextParagraphs(std::string_view(text));
}

namespace {

// One single-line text per paragraph, line k at the insertion point + k (1.5 h sin r, -1.5 h cos r);
// the rotation r of an MTEXT is in radians.
void ImportDxfMText(const DxfDrawingData& dxf, CRBKCurves& container, const ImportAttributes& a,
                    const DxfText& text) {
  double height = 0.0;
  const CTextStyle style = TextStyleOf(dxf, text, &height);
  bool atAlignmentPoint = false;
  const int align = TextAlignment(text.justification, &atAlignmentPoint);
  const double stepX = 1.5 * text.height * std::sin(text.rotation),
               stepY = -1.5 * text.height * std::cos(text.rotation);
  const std::vector<std::string> paragraphs = DxfMTextParagraphs(text.text);
  for (size_t k = 0; k < paragraphs.size(); ++k) {
    if (IsBlank(paragraphs[k])) continue;
    const CPoint2D at(text.insertion.x + static_cast<double>(k) * stepX,
                      text.insertion.y + static_cast<double>(k) * stepY);
    AppendEntity(container, a).SetText(paragraphs[k], at, text.rotation, 0.0, height, align, style);
  }
}

// The CAD block definition of an INSERT's block in the target's block table, made from the DXF block
// when the table has none; null when the DXF block is missing or empty.
CBlockDef* BlockDefinitionOf(DxfDrawingData& dxf, CRBKCurves& target, const DxfInsert& insert) {
  DxfBlockEntry* block = insert.blockId != DXF_BLOCK_UNRESOLVED ? DxfBlockById(dxf, insert.blockId)
                                                                : DxfFindBlock(dxf, insert.blockName);
  CBlockTable* table = target.GetBlockTable();
  if (!block || block->entities.count == 0 || !table) return nullptr;
  if (CBlockDef* def = table->Find(block->rec.name)) return def;
  return MakeDxfBlockDefinition(dxf, target, *block);
}

// The vertices in file order; the arrow size of the leader, else the drawing's. Nothing with fewer than
// two vertices or without an arrow size.
void ImportDxfLeader(const DxfDrawingData& dxf, CRBKCurves& container, const ImportAttributes& a,
                     const DxfLeader& leader) {
  CPointList points;
  for (uint32_t i = leader.vertices ? leader.nVertices : 0; i > 0; --i)
    points.AddXY(leader.vertices[i - 1].x, leader.vertices[i - 1].y, 1);
  const double arrowSize = leader.arrowSize > 1e-6 ? leader.arrowSize : dxf.arrowSize;
  if (points.GetSize() < 2 || arrowSize < 1e-6) return;
  CDimStyle style;
  style.m_fArrowSize = static_cast<float>(arrowSize);
  style.m_nArrow3 = 1;  // "CLOSEDBLANK"
  AppendEntity(container, a).CreateLeader(points, leader.pathType == 1, style, CLeaderOptions());
}

CPoint2D P(const DxfPoint& p) { return CPoint2D(p.x, p.y); }

constexpr uint32_t kDimBlockOwnBit = 32;

// The container's dimension style of the DIMENSION's style name, else its first style, else the
// defaults of a new style, with the DIMENSION's overrides. The DIMENSION is rebuilt from its definition
// points, so a missing or empty block loses nothing; its block's entities are not copied. Types not in
// the table give nothing.
void ImportDxfDimension(DxfDrawingData& dxf, CRBKCurves& container, const ImportAttributes& a,
                        const DxfDimension& dim) {
  CDimStyle style;
  if (const CDimStyleTable* table = container.GetDimStyleTable()) {
    const CDimStyle* found = table->FindByName(dim.dimStyleName);
    if (!found) found = table->GetAt(0);
    if (found) style = *found;
  }
  DxfOverridesToDimStyle(dim, style);
  const double textAngle = dim.textRotation * kDegToRad;
  const uint8_t angleSet = std::abs(dim.textRotation) > kTiny ? 1 : 0;
  // Bit 32 only says that the block serves this dimension alone (set by every later writer); 64 and 128
  // are part of the types below.
  const uint32_t type = dim.dimType & ~kDimBlockOwnBit;
  switch (type) {
    case 0:
    case 1: {
      // Type 0 at 0 or 90 degrees is horizontal or vertical; at any other angle a rotated dimension.
      const int orientation = type == 1                                ? 3
                              : std::abs(dim.rotation) <= kTiny        ? 1
                              : std::abs(dim.rotation - 90.0) <= kTiny ? 2
                                                                       : 4;
      AppendEntity(container, a)
          .CreateLinearDim(P(dim.def13), P(dim.def14), P(dim.defPoint), dim.rotation * kDegToRad, orientation,
                           textAngle, true, dim.text, style);
      break;
    }
    case 6:
    case 70:
      AppendEntity(container, a)
          .CreateOrdinateDim(P(dim.defPoint), P(dim.def13), P(dim.def14), type == 70 ? 1 : 2, textAngle,
                             angleSet, dim.text, style);
      break;
    case 5:
      AppendEntity(container, a)
          .CreateAngularDim(P(dim.def15), P(dim.def13), P(dim.def14), P(dim.defPoint), textAngle,
                            angleSet != 0, dim.text, style);
      break;
    case 132:
      AppendEntity(container, a)
          .CreateRadialDim(P(dim.defPoint), P(dim.def15), P(dim.textMid), textAngle, angleSet, dim.text,
                           style, 0);
      break;
    case 131: {
      const CPoint2D centre((dim.defPoint.x + dim.def15.x) / 2.0, (dim.defPoint.y + dim.def15.y) / 2.0);
      AppendEntity(container, a)
          .CreateRadialDim(centre, P(dim.def15), P(dim.textMid), textAngle, angleSet, dim.text, style, 1);
      break;
    }
    default:
      break;
  }
}

bool IsConvertedKind(uint16_t kind) {
  switch (kind) {
    case DXF_ENT_LINE:
    case DXF_ENT_POINT:
    case DXF_ENT_CIRCLE:
    case DXF_ENT_ELLIPSE:
    case DXF_ENT_ARC:
    case DXF_ENT_SOLID:
    case DXF_ENT_POLYLINE:
    case DXF_ENT_SPLINE:
    case DXF_ENT_TEXT:
    case DXF_ENT_MTEXT:
    case DXF_ENT_INSERT:
    case DXF_ENT_LEADER:
    case DXF_ENT_DIMENSION:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ImportDxfEntity(DxfDrawingData& dxf, CRBKCurves& container, CRBKCurves& target,
                     const DxfEntHeader& header, const DxfEntBody& body) {
  if (header.reserved != 0) return;
  if (IsConvertedKind(header.kind)) {
    // Entities of layers that are off or frozen come in all the same: their layer keeps them hidden.
    const DxfLayerRec* layer = DxfLayerById(dxf, header.layerId);
    const ImportAttributes a = AttributesOf(dxf, container, header, layer);
    if (const auto* line = std::get_if<DxfLine>(&body)) {
      if (std::abs(line->end.x - line->start.x) + std::abs(line->end.y - line->start.y) <= kTiny) return;
      MakeLine(AppendEntity(container, a), *line);
    } else if (const auto* arc = std::get_if<DxfArc>(&body)) {
      MakeArc(AppendEntity(container, a), *arc);
    } else if (const auto* circle = std::get_if<DxfCircle>(&body)) {
      AppendEntity(container, a).SetCircle(circle->centre.x, circle->centre.y, circle->radius);
    } else if (const auto* point = std::get_if<DxfPointEnt>(&body)) {
      AppendEntity(container, a)
          .SetPoint(point->location.x, point->location.y, 0, 0, 5.0, std::string(), 0.0);
    } else if (const auto* ellipse = std::get_if<DxfEllipse>(&body)) {
      MakeEllipse(AppendEntity(container, a), *ellipse);
    } else if (const auto* solid = std::get_if<DxfSolid>(&body)) {
      MakeSolid(AppendEntity(container, a), *solid);
    } else if (const auto* poly = std::get_if<DxfPolyline>(&body)) {
      MakePolyline(AppendEntity(container, a), *poly);
    } else if (const auto* spline = std::get_if<DxfSpline>(&body)) {
      if (spline->nFit >= 2 || (spline->nFit == 0 && spline->nControl >= 2))
        MakeSpline(AppendEntity(container, a), *spline);
    } else if (const auto* text = std::get_if<DxfText>(&body)) {
      if (header.kind == DXF_ENT_MTEXT)
        ImportDxfMText(dxf, container, a, *text);
      else
        ImportDxfText(dxf, container, a, *text);
    } else if (const auto* dim = std::get_if<DxfDimension>(&body)) {
      ImportDxfDimension(dxf, container, a, *dim);
    } else if (const auto* leader = std::get_if<DxfLeader>(&body)) {
      ImportDxfLeader(dxf, container, a, *leader);
    } else if (const auto* insert = std::get_if<DxfInsert>(&body)) {
      if (const CBlockDef* def = BlockDefinitionOf(dxf, target, *insert))
        AppendEntity(container, a)
            .CreateBlockInsert(*def, false, target, CPoint2D(insert->insertion.x, insert->insertion.y), 0.0,
                               0.0, insert->xScale, insert->yScale, insert->rotation * kDegToRad, false);
    }
  }
  // An entity left without geometry (degenerate input) is dropped.
  const CCadEntity* last = container.GetAt(container.GetSize() - 1);
  if (last && !last->GetPath()) container.RemoveLast();
}

CBlockDef* MakeDxfBlockDefinition(DxfDrawingData& dxf, CRBKCurves& target, const DxfBlockEntry& block) {
  CBlockTable* table = target.GetBlockTable();
  CBlockDef* def = table ? table->AddSorted(target, block.rec.name) : nullptr;
  if (!def) return nullptr;
  def->m_ptBase = CPoint2D(block.rec.base.x, block.rec.base.y);
  def->m_strText2 = block.rec.name2;
  uint64_t pos = 0;
  DxfEntHeader header;
  DxfEntBody body;
  while (DxfEntListWalk(block.entities, &pos, header, body))
    ImportDxfEntity(dxf, *def->m_pEntities, target, header, body);
  return def;
}

int ImportDxfEntityList(HDXFDRAWING drawing, CRBKCurves& target, platform::IProgress* progress) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* dxf = lock.get();
  if (!dxf) return 0;
  platform::IUserInterface& ui = platform::GetUserInterface();
  // A press of Escape from before the import does not stop it.
  while (ui.CheckEscape()) {
  }
  const DxfEntList& list = dxf->entities;
  uint64_t pos = 0;
  int lastPercent = 0;
  DxfEntHeader header;
  DxfEntBody body;
  while (DxfEntListWalk(list, &pos, header, body)) {
    const bool stop = ui.CheckEscape() || (progress && progress->IsStopRequested());
    // The contents of blocks the drawing refused (flagged as in a block) and paper-space entities
    // (the sheet's title block and views) are no model entities.
    if (header.inBlock == 0 && header.paperSpace == 0) ImportDxfEntity(*dxf, target, target, header, body);
    if (progress && list.last > 0) {
      const int percent = static_cast<int>(static_cast<double>(pos) * 100.0 / static_cast<double>(list.last));
      if (percent > lastPercent) {
        lastPercent = percent;
        progress->SetPosition(std::min(percent, 100), 100);
      }
    }
    if (stop) break;
  }
  return 1;
}

int ImportDxfEntities(HDXFDRAWING drawing, CRBKCurves& target, platform::IProgress* progress) {
  DxfLockGuard lock(drawing);
  if (!lock.get()) return 0;
  if (progress) progress->SetPosition(0, 100);
  const int result = ImportDxfEntityList(drawing, target, progress);
  target.RecalcExtents(false);
  return result;
}
