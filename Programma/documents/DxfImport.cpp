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
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkBox.h"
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

// The CAD linetype of an entity's DXF linetype: by layer for none (or one the file lacks) and for
// BYLAYER, by block for BYBLOCK, else the CAD entry of its name; continuous when the table has no
// entry of that name. Never another entry of the table.
int16_t LinetypeOf(const CRBKCurves& container, const DxfLtypeRec* ltype) {
  constexpr int16_t kByLayer = -1, kByBlock = -2;
  if (!ltype || DxfSameName(ltype->name, "BYLAYER")) return kByLayer;
  if (DxfSameName(ltype->name, "BYBLOCK")) return kByBlock;
  bool found = false;
  const CLinetypeTable* table = container.GetLinetypeTable();
  const int index = table ? table->IndexOfName(ltype->name, &found) : -1;
  return found && index >= 0 ? static_cast<int16_t>(index) : LINETYPE_CONTINUOUS;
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
  a.linetype = LinetypeOf(container, DxfLtypeById(dxf, header.ltypeId));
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

// The counter-clockwise arc from the point at the start angle to the point at the end angle, built
// in the form the drawing stream writes; radii and sweeps below 1e-7 give none.
void MakeArc(CCadEntity& e, const DxfArc& arc) {
  if (arc.radius < kTiny) return;
  const double start = arc.startAngle * kDegToRad, end = arc.endAngle * kDegToRad;
  const CPoint2D centre(arc.centre.x, arc.centre.y);
  const CPoint2D from(centre.x + arc.radius * std::cos(start), centre.y + arc.radius * std::sin(start));
  const CPoint2D to(centre.x + arc.radius * std::cos(end), centre.y + arc.radius * std::sin(end));
  MakeArcFromPoints(e, from, centre, to);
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
// (times 1.5) goes to *height. Without a style a TEXT keeps its own width factor; an MTEXT's group 41
// is its reference width, so its width factor is 1.
CTextStyle TextStyleOf(const DxfDrawingData& dxf, const DxfText& text, bool mtext, double* height) {
  CTextStyle style;
  style.m_strName = "FromDxf";
  style.m_strFontName = "Arial";
  *height = kTextHeightFactor * text.height;
  style.m_fObliqueAngle = 0.0f;
  style.m_fWidthFactor = static_cast<float>(!mtext && text.widthFactor > 0.0001 ? text.widthFactor : 1.0);
  if (const DxfStyleRec* rec = DxfStyleById(dxf, text.styleId)) {
    if (text.height <= 0.0) *height = kTextHeightFactor * rec->lastHeight;
    if (!rec->name.empty()) style.m_strName = rec->name;
    if (!rec->fontFile.empty()) style.m_strFontName = DxfFontName(rec->fontFile);
    style.m_fObliqueAngle = CTextStyle::HeldObliqueAngle(rec->oblique * kDegToRad);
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
  const CTextStyle style = TextStyleOf(dxf, text, false, &height);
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
  const CTextStyle style = TextStyleOf(dxf, text, true, &height);
  bool atAlignmentPoint = false;
  const int align = TextAlignment(text.justification, &atAlignmentPoint);
  // Turned by its rotation, or by its direction vector where the file gives that instead.
  const double angle = DxfMTextAngle(text);
  if (!std::isfinite(angle)) return;
  const double stepX = 1.5 * text.height * std::sin(angle), stepY = -1.5 * text.height * std::cos(angle);
  const std::vector<std::string> paragraphs = DxfMTextParagraphs(text.text);
  for (size_t k = 0; k < paragraphs.size(); ++k) {
    if (IsBlank(paragraphs[k])) continue;
    const CPoint2D at(text.insertion.x + static_cast<double>(k) * stepX,
                      text.insertion.y + static_cast<double>(k) * stepY);
    AppendEntity(container, a).SetText(paragraphs[k], at, angle, 0.0, height, align, style);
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

// A DIMENSION's type (70) holds its kind in the low bits and 64 for the X axis of an ordinate; 32 (its
// block serves this dimension alone) and 128 (its text was moved by hand) are flags that change no
// geometry.
constexpr uint32_t kDimKindBits = 0x0F, kDimOrdinateX = 64;
enum DxfDimKind : uint32_t {
  DXF_DIM_ROTATED = 0,
  DXF_DIM_ALIGNED = 1,
  DXF_DIM_ANGULAR_2LINE = 2,
  DXF_DIM_DIAMETER = 3,
  DXF_DIM_RADIUS = 4,
  DXF_DIM_ANGULAR_3POINT = 5,
  DXF_DIM_ORDINATE = 6,
};

// Where the lines through a-b and c-d meet; false for parallel lines.
bool LinesMeet(CPoint2D a, CPoint2D b, CPoint2D c, CPoint2D d, CPoint2D* at) {
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  const double den = rx * sy - ry * sx;
  if (std::abs(den) < kTiny * std::max(1.0, std::hypot(rx, ry) * std::hypot(sx, sy))) return false;
  const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
  *at = CPoint2D(a.x + t * rx, a.y + t * ry);
  return std::isfinite(at->x) && std::isfinite(at->y);
}

// A leg's point away from the vertex: its first point, or its second when the first is the vertex.
CPoint2D LegPoint(CPoint2D vertex, CPoint2D first, CPoint2D second) {
  return std::hypot(first.x - vertex.x, first.y - vertex.y) < kTiny ? second : first;
}

// The label's point on the ray from the centre through the circle point (15), as far from the centre as
// the text midpoint: the dimension keeps the circle point where the file puts it, whatever offset the
// writer gave its label. A diameter's label may lie on the far half of the line.
CPoint2D RayTextPoint(CPoint2D centre, CPoint2D circle, CPoint2D textMid, bool bothWays) {
  const double ux = circle.x - centre.x, uy = circle.y - centre.y, r = std::hypot(ux, uy);
  const double tx = textMid.x - centre.x, ty = textMid.y - centre.y, d = std::hypot(tx, ty);
  if (r < kTiny || d < kTiny) return textMid;
  const double k = (bothWays && ux * tx + uy * ty < 0.0 ? -d : d) / r;
  return CPoint2D(centre.x + ux * k, centre.y + uy * k);
}

// Whether the entity is in a form the drawing keeps: a geometry path of finite values whose record the
// drawing stream writes and reads back and, for what the file places itself, within the coordinates the
// kernel works with: a drawing reaching further could not be measured or fitted into a view. An
// insert's frame follows its block, whose entities are held so already.
bool HasUsableGeometry(const CCadEntity& e) {
  if (!HasFiniteGeometry(e)) return false;
  if (e.m_nKind == KIND_BLOCK_INSERT) return true;
  const CExtents2D ext = e.GetExtents();
  const GkBox box{ext.left, ext.bottom, ext.right, ext.top};
  return GkBoxUsable(&box);
}

// An arc must hold a segment: a path of one vertex is a point however it is flagged.
bool IsKeepable(const CCadEntity& e) {
  const GkEdge* path = e.GetPath(1);
  if (e.GetType() == KIND_ARC && path && path->kind == GK_EDGE_POLY &&
      e.GetPathSegmentCount(e.GetPath(1)) < 1)
    return false;
  return e.GetPath() && HasUsableGeometry(e) && RecordReadsBack(e);
}

// Rebuilds the DIMENSION from its definition points as a new entity of the container; false, with
// nothing added, when its points give none.
bool RebuildDxfDimension(CRBKCurves& container, const ImportAttributes& a, const DxfDimension& dim,
                         const CDimStyle& style) {
  const double textAngle = dim.textRotation * kDegToRad;
  const uint8_t angleSet = std::abs(dim.textRotation) > kTiny ? 1 : 0;
  CCadEntity& e = AppendEntity(container, a);
  switch (dim.dimType & kDimKindBits) {
    case DXF_DIM_ROTATED:
    case DXF_DIM_ALIGNED: {
      // Type 0 at 0 or 90 degrees is horizontal or vertical; at any other angle a rotated dimension.
      const bool aligned = (dim.dimType & kDimKindBits) == DXF_DIM_ALIGNED;
      const int orientation = aligned                                  ? 3
                              : std::abs(dim.rotation) <= kTiny        ? 1
                              : std::abs(dim.rotation - 90.0) <= kTiny ? 2
                                                                       : 4;
      e.CreateLinearDim(P(dim.def13), P(dim.def14), P(dim.defPoint), dim.rotation * kDegToRad, orientation,
                        textAngle, true, dim.text, style);
      break;
    }
    case DXF_DIM_ANGULAR_2LINE: {
      // The legs run from 10 to 15 and from 14 to 13; the arc passes through 16.
      CPoint2D vertex;
      if (!LinesMeet(P(dim.defPoint), P(dim.def15), P(dim.def14), P(dim.def13), &vertex)) break;
      e.CreateAngularDim(vertex, LegPoint(vertex, P(dim.defPoint), P(dim.def15)),
                         LegPoint(vertex, P(dim.def14), P(dim.def13)), P(dim.def16), textAngle, angleSet != 0,
                         dim.text, style);
      break;
    }
    case DXF_DIM_DIAMETER: {
      const CPoint2D centre((dim.defPoint.x + dim.def15.x) / 2.0, (dim.defPoint.y + dim.def15.y) / 2.0);
      e.CreateRadialDim(centre, P(dim.def15), RayTextPoint(centre, P(dim.def15), P(dim.textMid), true),
                        textAngle, angleSet, dim.text, style, 1);
      break;
    }
    case DXF_DIM_RADIUS:
      e.CreateRadialDim(P(dim.defPoint), P(dim.def15),
                        RayTextPoint(P(dim.defPoint), P(dim.def15), P(dim.textMid), false), textAngle,
                        angleSet, dim.text, style, 0);
      break;
    case DXF_DIM_ANGULAR_3POINT:
      e.CreateAngularDim(P(dim.def15), P(dim.def13), P(dim.def14), P(dim.defPoint), textAngle, angleSet != 0,
                         dim.text, style);
      break;
    case DXF_DIM_ORDINATE:
      e.CreateOrdinateDim(P(dim.defPoint), P(dim.def13), P(dim.def14), (dim.dimType & kDimOrdinateX) ? 1 : 2,
                          textAngle, angleSet, dim.text, style);
      break;
    default:
      break;
  }
  if (IsKeepable(*container.GetAt(container.GetSize() - 1))) return true;
  container.RemoveLast();
  return false;
}

// The DIMENSION rebuilt as a dimension of the program with the container's dimension style of its style
// name (else the first style, else the defaults of a new style) and its overrides; a missing or empty
// block loses nothing then. Where its points give no dimension, its block is inserted as the file draws
// it; without that either, it is counted as left out.
void ImportDxfDimension(DxfDrawingData& dxf, CRBKCurves& container, CRBKCurves& target,
                        const ImportAttributes& a, const DxfDimension& dim) {
  CDimStyle style;
  if (const CDimStyleTable* table = container.GetDimStyleTable()) {
    const CDimStyle* found = table->FindByName(dim.dimStyleName);
    if (!found) found = table->GetAt(0);
    if (found) style = *found;
  }
  DxfOverridesToDimStyle(dim, style);
  if (RebuildDxfDimension(container, a, dim, style)) return;
  if (DxfBlockEntry* block = DxfBlockById(dxf, dim.blockId); block && block->entities.count > 0) {
    CBlockTable* table = target.GetBlockTable();
    CBlockDef* def = table ? table->Find(block->rec.name) : nullptr;
    if (!def) def = MakeDxfBlockDefinition(dxf, target, *block);
    if (def) {
      AppendEntity(container, a)
          .CreateBlockInsert(*def, false, target, CPoint2D(block->rec.base.x, block->rec.base.y), 0.0, 0.0,
                             1.0, 1.0, 0.0, false);
      if (IsKeepable(*container.GetAt(container.GetSize() - 1))) return;
      container.RemoveLast();
    }
  }
  ++dxf.losses.dimensions;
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

namespace {

// Converts the entity by its kind into new entities of the container.
void ConvertDxfEntity(DxfDrawingData& dxf, CRBKCurves& container, CRBKCurves& target,
                      const ImportAttributes& a, uint16_t kind, const DxfEntBody& body) {
  if (const auto* line = std::get_if<DxfLine>(&body)) {
    if (std::abs(line->end.x - line->start.x) + std::abs(line->end.y - line->start.y) <= kTiny) return;
    MakeLine(AppendEntity(container, a), *line);
  } else if (const auto* arc = std::get_if<DxfArc>(&body)) {
    MakeArc(AppendEntity(container, a), *arc);
  } else if (const auto* circle = std::get_if<DxfCircle>(&body)) {
    // A radius past what a record holds is a number too large; one of about 0 leaves the entity empty.
    if (!IsEntityValueStorable(circle->radius) || !std::isfinite(circle->radius)) {
      ++dxf.losses.numbers;
      return;
    }
    AppendEntity(container, a).SetCircle(circle->centre.x, circle->centre.y, circle->radius);
  } else if (const auto* point = std::get_if<DxfPointEnt>(&body)) {
    AppendEntity(container, a).SetPoint(point->location.x, point->location.y, 0, 0, 5.0, std::string(), 0.0);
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
    if (kind == DXF_ENT_MTEXT)
      ImportDxfMText(dxf, container, a, *text);
    else
      ImportDxfText(dxf, container, a, *text);
  } else if (const auto* dim = std::get_if<DxfDimension>(&body)) {
    ImportDxfDimension(dxf, container, target, a, *dim);
  } else if (const auto* leader = std::get_if<DxfLeader>(&body)) {
    ImportDxfLeader(dxf, container, a, *leader);
  } else if (const auto* insert = std::get_if<DxfInsert>(&body)) {
    if (const CBlockDef* def = BlockDefinitionOf(dxf, target, *insert))
      AppendEntity(container, a)
          .CreateBlockInsert(*def, false, target, CPoint2D(insert->insertion.x, insert->insertion.y), 0.0,
                             0.0, insert->xScale, insert->yScale, insert->rotation * kDegToRad, false);
  }
}

}  // namespace

void ImportDxfEntity(DxfDrawingData& dxf, CRBKCurves& container, CRBKCurves& target,
                     const DxfEntHeader& header, const DxfEntBody& body) {
  if (header.reserved != 0 || !IsConvertedKind(header.kind)) return;
  // Entities of layers that are off or frozen come in all the same: their layer keeps them hidden.
  const DxfLayerRec* layer = DxfLayerById(dxf, header.layerId);
  const ImportAttributes a = AttributesOf(dxf, container, header, layer);
  const int before = container.GetSize();
  ConvertDxfEntity(dxf, container, target, a, header.kind, body);
  // Every entity kept is one the drawing stream writes and reads back. One left without geometry
  // (degenerate input), holding values the drawing cannot hold or that the stream could not write is
  // dropped, and counted.
  for (int i = container.GetSize() - 1; i >= before; --i) {
    const CCadEntity& e = *container.GetAt(i);
    if (IsKeepable(e)) continue;
    ++(HasUsableGeometry(e) ? dxf.losses.unbuilt : dxf.losses.numbers);
    container.RemoveAt(i);
  }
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
