// One former on the drawings of the former editors: its outline with centre cross and label, and
// its editing handles (rounding ends, widest point, slant corners, custom spline points).
#include <cmath>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/TextStyle.h"
#include "platform/CLocale.h"
#include "project/Ordinata.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"

namespace {

// Draws one former about the origin for the editors and works out where its handles lie. The two
// outline methods copy m_Section, so it must have been built before, and they also create the
// project layers that DrawControlPoints needs. CollectHandlePoints gives positions, kinds and
// owner without drawing anything, which lets the project drawing use the same points at another
// centre. The former itself is not changed; an edit finds its way back through the owner, role and
// index tags on the handles.
constexpr double kDegToRad = 0.017453292519943295;
// Below this a rounding size counts as null.
constexpr double kNullSize = 1e-7;
// A slant shifts a corner by its tangent times the corner's y, so close to the axis a handle would
// hardly move however much the angle changes.
constexpr double kHandleSlantMinY = 5.0;
constexpr int kLabelAlign = 2;

// The layer new entities go on: the table's current one.
int16_t CurrentLayer(const CRBKCurves& drawing) {
  return static_cast<int16_t>(drawing.GetLayerTable() ? drawing.GetLayerTable()->GetCurrent() : 0);
}

// The roles given to a spline's handles, so that one routine serves the upper and the lower
// spline.
struct SplineKinds {
  int point, tangent0, tangent1;
};

// The points and tangent handles of one custom spline, mirrored to (-x, y). A degenerate spline
// (a null rounding size) shows only its plain end points.
void DrawSplineHandles(CRBKCurves& drawing, int16_t layer, int owner, const CCustomSpline& spline,
                       bool degenerate, SplineKinds kinds) {
  const int n = spline.GetSize();
  for (int i = 0; i < n; ++i) {
    if (degenerate && i != 0 && i != n - 1) continue;
    const CSplinePoint& sp = *spline.GetAt(i);
    // The spline is stored on the side of negative x and shown on the other, so each x changes
    // sign and each y stays.
    const CPoint2D at(-sp.m_ptAbs.x, sp.m_ptAbs.y);
    if (sp.m_nTipoPunto == kSplinePointPlain) {
      AddFormerHandle(drawing, layer, owner, at, kinds.point, kHandleBlue).m_nTagIndex = i;
    } else if (sp.m_nTipoPunto == kSplinePointTangent && !degenerate) {
      // Tangent 0 ends at p - t0, tangent 1 at p + t1, both mirrored in x.
      const auto tangent = [&](CPoint2D end, int kind) {
        CCadEntity& line = *drawing.AddNew(nullptr);
        MakeLine(line, at, end, KIND_LINE);
        line.SetLayer(layer);
        line.SetColor(3);
        line.m_nPenStyle = kPenDotted;
        line.m_nTagOwner = owner;
        line.m_nTagRole = kind;
        line.m_nTagIndex = i;
        // The Id is read before the handle is added, so the line entity is not touched again once
        // the drawing has grown. The handle keeps it in m_nTagSub to lead back to its line.
        const int32_t lineId = line.GetId();
        CCadEntity& handle = AddFormerHandle(drawing, layer, owner, end, kind, kHandleGreen);
        handle.m_nTagIndex = i;
        handle.m_nTagSub = lineId;
      };
      // A point at (-20, 30) is shown at (20, 30); with tangent 0 of (6, 4) its handle lies at
      // (26, 26). The last point has no tangent 0 and the first no tangent 1.
      if (i != n - 1) tangent(CPoint2D(at.x + sp.m_dTang0X, at.y - sp.m_dTang0Y), kinds.tangent0);
      if (i != 0) tangent(CPoint2D(at.x - sp.m_dTang1X, at.y + sp.m_dTang1Y), kinds.tangent1);
      // End points with tangents get no handle of their own; inner ones do, in red.
      if (i != 0 && i != n - 1)
        AddFormerHandle(drawing, layer, owner, at, kinds.point, kHandleRed).m_nTagIndex = i;
    }
  }
}

}  // namespace

// Adds a point entity whose tags say which former it belongs to and what it edits. The tag point
// starts at the origin, which is the section's centre in the editors; DrawControlLines replaces it
// for the sections in the row. Callers set the index themselves.
CCadEntity& AddFormerHandle(CRBKCurves& drawing, int layer, int owner, CPoint2D p, int kind,
                            uint32_t colour) {
  CCadEntity& e = *drawing.AddNew(nullptr);
  e.SetPoint(p.x, p.y, 0, 0, 5.0, std::string(), 0.0);
  e.SetLayer(static_cast<int16_t>(layer));
  e.m_nTagOwner = owner;
  e.m_nTagRole = kind;
  e.m_crPointColor = colour;
  e.m_ptTag = CPoint2D(0.0, 0.0, 1);
  return e;
}

void COrdinata::DrawOutlineOnly(CRBKCurves& drawing, bool clearFirst, bool ownColour, bool emphasised) const {
  if (clearFirst) drawing.RemoveAll();
  // The layers have to exist before FindLayer, above all after RemoveAll.
  CProgetto::CreateProjectLayers(&drawing);
  const int layer = FindLayer(drawing, kLayerFormers);
  if (layer >= 0) {
    CCadEntity& outline = *drawing.GetAt(drawing.AddCopy(m_Section, nullptr, layer));
    outline.SetColor(ownColour ? iColorCurvaEsterna : int16_t(7));
    outline.m_nTagOwner = Id;
    if (emphasised) outline.m_nPenWidth = 2;
  }
  drawing.RecalcExtents(false);
}

void COrdinata::DrawOnProjectDrawing(CRBKCurves& drawing, int index, bool clearFirst, bool ownColour,
                                     bool emphasised) const {
  if (clearFirst) drawing.RemoveAll();
  CProgetto::CreateProjectLayers(&drawing);
  const int layer = FindLayer(drawing, kLayerFormers);
  if (layer < 0) return;
  CCadEntity& outline = *drawing.GetAt(drawing.AddCopy(m_Section, nullptr, layer));
  outline.SetColor(ownColour ? iColorCurvaEsterna : int16_t(7));
  outline.m_nTagOwner = Id;
  if (emphasised) outline.m_nPenWidth = 3;

  const CExtents2D box = m_Section.GetExtents();
  const double d = box.Width() * 0.1;
  // The cross and the label go on the current layer, not with the outline, so clearing the formers
  // layer need not remove them.
  const int16_t current = CurrentLayer(drawing);
  // The cross passes through the former's origin, not the middle of its box, and reaches a tenth
  // of the width beyond the box on all four ends.
  for (const auto& [p, q] : {std::pair(CPoint2D(0.0, box.top + d), CPoint2D(0.0, box.bottom - d)),
                             std::pair(CPoint2D(box.right + d, 0.0), CPoint2D(box.left - d, 0.0))}) {
    CCadEntity& line = *drawing.AddNew(nullptr);
    MakeLine(line, p, q, KIND_LINE);
    line.SetLayer(current);
    line.SetColor(1);
    line.m_nPenStyle = kPenDotted;
  }
  const double h = box.Height() * 0.1;
  CCadEntity& label = *drawing.AddNew(nullptr);
  label.SetText(platform::FormatC(" #%i", index + 1), CPoint2D(0.0, h * 0.2), 0.0, 0.0, h, kLabelAlign,
                CTextStyle());
  label.SetLayer(current);
  label.SetColor(7);
  drawing.RecalcExtents(false);
}

// Appends to the list, which the caller empties when needed. The measures must be current, as
// nothing is computed again here. Upper roundings are shown on the right and lower ones on the
// left, with the slant handles on the opposite sides, so a rounding of 0 does not hide a slant
// handle.
void COrdinata::CollectHandlePoints(CPointList& list, double ox, double oy, bool withCentre) const {
  const auto add = [&](double x, double y, int kind) { list.GetAt(list.AddXYTag(x, y, Id))->id = kind; };
  // The centre must come first: DrawControlLines takes it as the reference of the handles that
  // follow.
  if (withCentre) add(ox, oy, kHandleCentre);
  if (TipoOrdinata == kFormerQuadrilateral) {
    const double t = std::tan(SlantAngle * kDegToRad);
    const double* r = m_dRaggioMM;
    if (TipoInterpRaggio[0] == kInterpControl)
      add(ox + m_dUpperHalfWidth - r[0], oy + m_dTopY, kHandleUpperX);
    // The point slides down the slanted side. With upper half width 90, top 40, a slant of 45
    // degrees and a rounding of 10, it lies at (80, 30) from the centre.
    if (TipoInterpRaggio[1] == kInterpControl)
      add(ox + m_dUpperHalfWidth - t * r[1], oy + m_dTopY - r[1], kHandleUpperY);
    if (TipoInterpRaggio[2] == kInterpControl)
      add(ox - m_dLowerHalfWidth + r[2], oy + m_dBottomY, kHandleLowerX);
    // On the left side going up moves the point outwards by t times the rounding, hence the minus
    // sign for both terms.
    if (TipoInterpRaggio[3] == kInterpControl)
      add(ox - m_dLowerHalfWidth - t * r[3], oy + m_dBottomY + r[3], kHandleLowerY);
    // An interpolated slant gets no handle, since its value comes from other formers.
    if (InterpSlantAngle == 0) {
      if (m_dTopY > kHandleSlantMinY) add(ox - m_dUpperHalfWidth, oy + m_dTopY, kHandleSlantUpper);
      if (m_dBottomY < -kHandleSlantMinY) add(ox + m_dLowerHalfWidth, oy + m_dBottomY, kHandleSlantLower);
    }
  } else if (TipoOrdinata == kFormerElliptic && TipoInterpOffsetYPuntoRaccordo == 0) {
    add(ox + m_dHalfWidth, oy + m_dWidestY, kHandleWidest);
  }
}

void COrdinata::DrawControlPoints(CDocCadData* model) const {
  CRBKCurves* drawing = model ? model->m_pDrawing.get() : nullptr;
  if (!drawing) return;
  // Only the handle layer is emptied, so the outline drawn earlier stays.
  ClearLayer(*drawing, kLayerControlLines);
  const int found = FindLayer(*drawing, kLayerControlLines);
  if (found < 0) return;
  const auto layer = static_cast<int16_t>(found);

  CPointList handles;
  CollectHandlePoints(handles, 0.0, 0.0, false);
  if (TipoOrdinata == kFormerQuadrilateral && TipoRound0 == kRoundCustom) {
    // One null size is enough to flatten the rounding, so either of the two makes the spline
    // degenerate.
    const bool degenerate = m_dRaggioMM[0] < kNullSize || m_dRaggioMM[1] < kNullSize;
    DrawSplineHandles(*drawing, layer, Id, m_UpperSpline, degenerate,
                      {kHandleUpperSplinePoint, kHandleUpperTangent0, kHandleUpperTangent1});
  }
  if (TipoOrdinata == kFormerQuadrilateral && TipoRound1 == kRoundCustom) {
    const bool degenerate = m_dRaggioMM[2] < kNullSize || m_dRaggioMM[3] < kNullSize;
    DrawSplineHandles(*drawing, layer, Id, m_LowerSpline, degenerate,
                      {kHandleLowerSplinePoint, kHandleLowerTangent0, kHandleLowerTangent1});
  }
  for (int i = 0; i < handles.GetSize(); ++i) {
    const CPoint2D& p = *handles.GetAt(i);
    AddFormerHandle(*drawing, layer, Id, p, p.id, GetSectionHandleColour(p.id));
  }
  drawing->RecalcExtents(false);
}
