// The formers list on the project drawing: station lines with their labels, the row of sections
// above the views, the control lines along the fuselage with the editing handles, and the redraw
// of the formers layers.
#include <cmath>
#include <vector>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/TextStyle.h"
#include "platform/CLocale.h"
#include "project/OrdinataArray.h"
#include "project/Outlines.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"

namespace {

// Puts a project's formers on its main drawing as dotted station lines, as a row of sections above
// the views, or as control lines with handles. DrawFormers takes stations and sections as the last
// recompute left them and fills m_Handles; DrawControlLines turns that list into point entities,
// so it has to run after DrawFormers. Both layers are emptied before they are drawn again, and
// what belongs to one former carries its Id as owner tag. RedrawFormers ties recompute, section
// building and drawing together and leaves the control lines to a separate call.
constexpr int kLabelAlign = 2;
constexpr double kNoSlant = 1e-7;
constexpr int kPenSolid = 0;

// The drawing of the list's project; null without a project, a model or a drawing.
CRBKCurves* ProjectDrawing(const CProgetto* project) { return project ? project->GetMainDrawing() : nullptr; }

// Appends an entity on the layer owned by the former.
CCadEntity& AddOwned(CRBKCurves& drawing, int layer, int owner) {
  CCadEntity& e = *drawing.AddNew(nullptr);
  e.SetLayer(static_cast<int16_t>(layer));
  // The tag holds the former's Id, not its place in the list, so it still fits after an insertion
  // or removal; the label shows the place.
  e.m_nTagOwner = owner;
  return e;
}

CCadEntity& AddLine(CRBKCurves& drawing, int layer, int owner, CPoint2D p, CPoint2D q, int16_t kind,
                    int penStyle) {
  CCadEntity& e = AddOwned(drawing, layer, owner);
  MakeLine(e, p, q, kind);
  e.m_nPenStyle = penStyle;
  return e;
}

// The label " #<number>" in the default style, colour 7.
void AddLabel(CRBKCurves& drawing, int layer, int owner, int number, CPoint2D at, double height) {
  CCadEntity& e = AddOwned(drawing, layer, owner);
  e.SetText(platform::FormatC(" #%i", number), at, 0.0, 0.0, height, kLabelAlign, CTextStyle());
  e.SetColor(7);
}

// Raises the copy (and y with it) above the first entity of the pass, from the most recent back,
// whose box meets the copy's, until none does. Each raise clears the entity it met by the margin,
// so a pass of n entities raises at most n times; the bound also stops a zero margin.
CExtents2D LiftClear(CRBKCurves& drawing, int first, int copyIndex, double margin, double& y) {
  CCadEntity& copy = *drawing.GetAt(copyIndex);
  CExtents2D box = copy.GetExtents();
  for (int raises = 0; raises < copyIndex - first; ++raises) {
    int hit = -1;
    for (int j = copyIndex - 1; j >= first && hit < 0; --j)
      if (drawing.GetAt(j)->GetExtents().Intersects(box)) hit = j;
    if (hit < 0) break;
    // With the met entity's top at 240, the copy's bottom at 160 and a margin of 10, the copy
    // moves up 90 and its bottom ends at 250. The same step goes into y, so the caller's section
    // centre follows the copy.
    const double dy = drawing.GetAt(hit)->GetExtents().top - box.bottom + margin;
    copy.Move(0.0, dy);
    y += dy;
    box = copy.GetExtents();
  }
  return box;
}

}  // namespace

void FlushControlLine(CRBKCurves& drawing, CPointList& run, int layer, int colour, int penWidth,
                      int penStyle) {
  // A lone point stays in the run, as it is the start of the next piece.
  if (run.GetSize() < 2) return;
  CCadEntity& e = *drawing.AddNew(nullptr);
  bool made = true;
  if (run.GetSize() == 2) {
    MakeLine(e, *run.GetAt(0), *run.GetAt(1), KIND_LINE);
  } else {
    // The fit gets a list of its own, so run keeps its last point whatever the fit does with the
    // points.
    CPointList points;
    for (int i = 0; i < run.GetSize(); ++i) points.Add(*run.GetAt(i));
    made = e.SetFitSpline(&points);
  }
  if (made) {
    e.SetLayer(static_cast<int16_t>(layer));
    e.SetColor(static_cast<int16_t>(colour));
    e.m_nPenWidth = penWidth;
    e.m_nPenStyle = penStyle;
  } else {
    // Points that all coincide give no curve: nothing is left in the drawing for them.
    drawing.RemoveLast();
  }
  while (run.GetSize() > 1) run.RemoveAt(0);
}

void COrdinataArray::DrawFormerStations() {
  CRBKCurves* drawing = ProjectDrawing(m_pProgetto);
  if (!drawing) return;
  ClearLayer(*drawing, kLayerFormers);
  ClearLayer(*drawing, kLayerControlLines);
  const int layer = FindLayer(*drawing, kLayerFormers);
  CPoint2D sideStart, sideEnd;
  if (m_formers.empty() || layer < 0 || !GetOutlineEndPoints(*drawing, kLayerSideUpper, sideStart, sideEnd))
    return;
  const double length = GetLength();
  // Sizes scale with the fuselage: a length of 1000 gives text 20 high, labels 40 apart and a gap
  // of 4 above the line.
  const double h = length * 0.02, step = length * 0.04, lift = length * 0.004;
  std::vector<CPoint2D> labels;
  for (int i = 0; i < GetSize(); ++i) {
    const COrdinata& f = *m_formers[i];
    // The station from the length as it stands; drawing leaves the former's own value alone.
    const double xs = sideStart.x + length * f.PosPerc;
    AddLine(*drawing, layer, f.Id, CPoint2D(xs, 0.0), CPoint2D(xs, 10.0), KIND_CONSTRUCTION_LINE, kPenDotted);
    CPoint2D p(xs, sideStart.y + lift);
    // One pass in former order. With a step of 40 and stations 100, 120 and 130, the second label
    // goes up 40; the third is within 40 of the first, goes up 40, then meets the second and goes
    // up to 80.
    for (const CPoint2D& q : labels)
      if (std::hypot(p.x - q.x, p.y - q.y) < step) p.y += step;
    labels.push_back(p);
    AddLabel(*drawing, layer, f.Id, i + 1, p, h);
  }
}

void COrdinataArray::DrawFormers(int highlightIndex) {
  CRBKCurves* drawing = ProjectDrawing(m_pProgetto);
  if (!drawing) return;
  ClearLayer(*drawing, kLayerFormers);
  ClearLayer(*drawing, kLayerControlLines);
  CPoint2D sideStart, sideEnd;
  if (!GetOutlineEndPoints(*drawing, kLayerSideUpper, sideStart, sideEnd)) return;
  const int layer = FindLayer(*drawing, kLayerFormers);
  if (layer < 0) return;

  m_Handles.RemoveAll();
  // The old row must be off the drawing before the extents are taken, otherwise each redraw would
  // place the new row above the last one.
  drawing->RecalcExtents(false);
  CExtents2D extents;
  drawing->GetExtents(extents, false);
  const double m = extents.Height() * 0.05;
  // Sections are drawn about their own centre, so the row is raised by the deepest bottom too.
  // With views from -50 to 150 and a depth of 40, m is 10, the row lies at 200 and its lowest
  // point at 160, which is 10 above the views.
  const double yRow = GetMaxBottomDepth() + extents.top + m, yBase = extents.bottom - m;
  const double length = GetLength();
  const double c = length * 0.01, h = length * 0.02, lift = length * 0.004;
  // Entities from this index on belong to this pass; LiftClear tests against these and ignores the
  // views below.
  const int first = drawing->GetSize();

  for (int i = 0; i < GetSize(); ++i) {
    const COrdinata& f = *m_formers[i];
    // A former without a section is skipped but still counts, so the labels of the others keep
    // their numbers.
    if (f.m_Section.GetType() < 1) continue;
    const double x = sideStart.x + f.m_dStationX;
    double y = yRow;
    const bool highlighted = i == highlightIndex;

    const int copyIndex = drawing->AddCopy(f.m_Section, nullptr, layer);
    CCadEntity& copy = *drawing->GetAt(copyIndex);
    copy.Move(x, yRow);
    // Colour 1 marks a former that has messages, 7 one without.
    copy.SetColor(f.m_strMessages.empty() ? int16_t(7) : int16_t(1));
    copy.m_nTagOwner = f.Id;
    if (highlighted) copy.m_nPenWidth = 2;
    const CExtents2D box = LiftClear(*drawing, first, copyIndex, m, y);
    // LiftClear has changed y, so the tag is the section's centre after raising. The lines, label
    // and handles below use the same y.
    copy.m_ptTag = CPoint2D(x, y);

    const int style = highlighted ? kPenSolid : kPenDotted;
    AddLine(*drawing, layer, f.Id, CPoint2D(x, yBase), CPoint2D(x, box.top + c), KIND_LINE, style);
    const double half = box.Width() / 2.0 + c;
    AddLine(*drawing, layer, f.Id, CPoint2D(x - half, y), CPoint2D(x + half, y), KIND_LINE, style);
    AddLabel(*drawing, layer, f.Id, i + 1, CPoint2D(x, y + lift), h);
    f.CollectHandlePoints(m_Handles, x, y, true);
  }
  drawing->RecalcExtents(false);
}

void COrdinataArray::DrawControlLines() {
  CRBKCurves* drawing = ProjectDrawing(m_pProgetto);
  if (!drawing) return;
  ClearLayer(*drawing, kLayerControlLines);
  const int layer = FindLayer(*drawing, kLayerControlLines);
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  if (m_formers.empty() || layer < 0 || !GetOutlineEndPoints(*drawing, kLayerSideUpper, sideStart, sideEnd) ||
      !GetOutlineEndPoints(*drawing, kLayerTopRight, topStart, topEnd))
    return;

  // The slant runs are drawn for all formers as soon as one quadrilateral former is slanted, and
  // for none otherwise.
  bool slanted = false;
  for (const auto& f : m_formers)
    if (f->TipoOrdinata == kFormerQuadrilateral && std::fabs(f->SlantAngle) > kNoSlant) {
      slanted = true;
      break;
    }

  // Corner-radius runs U0..U3 and the slant runs S0, S1.
  CPointList u[4], s[2];
  for (const auto& fp : m_formers) {
    const COrdinata& f = *fp;
    const bool t0 = f.TipoOrdinata == kFormerQuadrilateral;
    const double xs = sideStart.x + f.m_dStationX, xt = topStart.x + f.m_dStationX;
    const double yJ = f.m_dWidestY;
    const double* r = f.m_dRaggioMM;
    if (slanted) {
      s[0].AddXY(xs, topStart.y + f.m_dUpperHalfWidth, 1);
      if (f.InterpSlantAngle == 0) FlushControlLine(*drawing, s[0], layer, 6, 0, kPenDotted);
      s[1].AddXY(xs, topStart.y - f.m_dLowerHalfWidth, 1);
      if (f.InterpSlantAngle == 0) FlushControlLine(*drawing, s[1], layer, 4, 0, kPenDotted);
    }
    // True when the former has its own value instead of an interpolated one. Four-sided formers
    // have a kind per rounding, the others share the kind of the widest point.
    const auto own = [&](int k) {
      return (t0 ? f.TipoInterpRaggio[k] : f.TipoInterpOffsetYPuntoRaccordo) <= 0;
    };
    // The point goes in before the flush, so a former with its own value ends one piece and starts
    // the next. Only a flush draws: points gathered after the last such former give no line.
    u[1].AddXY(xs, sideStart.y + (t0 ? f.m_dTopY - r[1] : yJ), 1);
    if (own(1)) FlushControlLine(*drawing, u[1], layer, 6, 2, kPenSolid);
    u[3].AddXY(xs, sideStart.y + (t0 ? f.m_dBottomY + r[3] : yJ), 1);
    if (own(3)) FlushControlLine(*drawing, u[3], layer, 4, 2, kPenSolid);
    u[0].AddXY(xt, topStart.y + (t0 ? f.m_dUpperHalfWidth - r[0] : yJ), 1);
    if (own(0)) FlushControlLine(*drawing, u[0], layer, 6, 2, kPenSolid);
    u[2].AddXY(xt, topStart.y + (t0 ? r[2] - f.m_dLowerHalfWidth : yJ), 1);
    if (own(2)) FlushControlLine(*drawing, u[2], layer, 4, 2, kPenSolid);
  }

  // CollectHandlePoints lists a former's centre before its other handles, so ref is the centre of
  // the section each handle belongs to. Changing that order would tie handles to the previous
  // former.
  CPoint2D ref(0.0, 0.0);
  for (int i = 0; i < m_Handles.GetSize(); ++i) {
    const CPoint2D& p = *m_Handles.GetAt(i);
    if (p.id == kHandleCentre) ref = CPoint2D(p.x, p.y);
    AddFormerHandle(*drawing, layer, p.tag, p, p.id, GetSectionHandleColour(p.id)).m_ptTag = ref;
  }

  for (const auto& fp : m_formers) {
    const COrdinata& f = *fp;
    const double xs = sideStart.x + f.m_dStationX;
    const double* r = f.m_dRaggioMM;
    AddFormerHandle(*drawing, layer, f.Id, CPoint2D(xs, sideStart.y), kHandleStationSide, kHandleGreen);
    AddFormerHandle(*drawing, layer, f.Id, CPoint2D(xs, topStart.y), kHandleStationTop, kHandleGreen);
    // The widest-point handle has role 0, the same number as the first rounding of a four-sided
    // former, so the role alone does not tell them apart.
    if (f.TipoOrdinata == kFormerElliptic && f.TipoInterpOffsetYPuntoRaccordo == 0) {
      AddFormerHandle(*drawing, layer, f.Id, CPoint2D(xs, sideStart.y + f.m_dWidestY), 0, kHandleBlue);
    } else if (f.TipoOrdinata == kFormerQuadrilateral) {
      const CPoint2D radius[4] = {CPoint2D(xs, topStart.y + f.m_dUpperHalfWidth - r[0]),
                                  CPoint2D(xs, sideStart.y + f.m_dTopY - r[1]),
                                  CPoint2D(xs, topStart.y - f.m_dLowerHalfWidth + r[2]),
                                  CPoint2D(xs, sideStart.y + f.m_dBottomY + r[3])};
      for (int k = 0; k < 4; ++k)
        if (f.TipoInterpRaggio[k] == kInterpControl)
          AddFormerHandle(*drawing, layer, f.Id, radius[k], k, kHandleBlue);
    }
  }
}

// Answers 0 without a drawing or when a recompute step fails; in the second case both layers are
// already empty.
int CProgetto::RedrawFormers(int recompute, int highlightIndex) {
  CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return 0;
  ClearLayer(*drawing, kLayerFormers);
  ClearLayer(*drawing, kLayerControlLines);
  // The measures come first because the sections are built from them. The highlighted former is
  // also passed on as the edited one.
  if (recompute && (!m_Ordinate.RecomputeAll(highlightIndex) || !m_Ordinate.ValidateAll(false))) return 0;
  m_Ordinate.DrawFormers(highlightIndex);
  return 1;
}
