// Texts exploded into filled glyph regions: each character's outline in the text's font becomes
// regions (outer contours, the counters as islands) placed, sized and slanted as the text draws it.
#include <cmath>
#include <memory>
#include <string>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Glyph.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/Transform2D.h"
#include "shell/Globals.h"

namespace {

// The height of the drawing's extents; 0 for an empty drawing.
double ExtentsHeight(CRBKCurves& drawing) {
  if (drawing.IsEmpty()) return 0.0;
  drawing.RecalcExtents(false);
  CExtents2D box;
  return drawing.GetExtents(box, false).Height();
}

// Splits a character's contours: outer ones stay, counters move to the holes. The outer
// contours of a glyph run clockwise (positive area) in TrueType outlines and the other way in
// CFF ones: the contour of largest area is outer and tells which sign the counters have.
void SplitCounters(CRBKCurves& outer, CRBKCurves& holes) {
  double largest = 0.0, sign = 1.0;
  for (int i = 0; i < outer.GetSize(); ++i) {
    const double area = GetPathArea(outer.GetAt(i)->GetPath(1), false);
    if (std::fabs(area) > largest) {
      largest = std::fabs(area);
      sign = area < 0.0 ? -1.0 : 1.0;
    }
  }
  for (int i = outer.GetSize() - 1; i >= 0; --i) {
    if (sign * GetPathArea(outer.GetAt(i)->GetPath(1), false) >= 0.0) continue;
    holes.AddCopy(*outer.GetAt(i), nullptr, CRBKCurves::kCurrentLayer);
    outer.RemoveAt(i);
  }
  SortClosedByArea(outer, true);
  SortClosedByArea(holes, true);
}

// The glyph metrics of a style: the scale from font units to drawing units, chosen so that the
// span from the top of "P" to the bottom of "p" is the text height, and the cap height.
struct GlyphScale {
  double k = 0.0;
  double capHeight = 0.0;
};

GlyphScale MeasureGlyphScale(const CTextStyle& style, CRBKCurves& scratch) {
  GlyphScale out;
  CRBKCurves drawing(CRBKCurves::SharingTables{scratch});
  if (!CharacterToPolygons(style, 'P', drawing)) return out;
  const double hP = ExtentsHeight(drawing);
  CharacterToPolygons(style, 'p', drawing);
  const double hPp = ExtentsHeight(drawing);
  if (!(hPp > 0.0)) return out;
  out.k = style.m_fHeight / hPp;
  out.capHeight = out.k * hP;
  return out;
}

// One region per outer contour, with the holes inside it as islands, each hole serving one region.
void AddCharacterRegions(const CCadEntity& text, CRBKCurves& outer, CRBKCurves& holes, CRBKCurves& target,
                         int first[2]) {
  first[0] = target.GetSize();
  for (int i = 0; i < outer.GetSize(); ++i) {
    CCadEntity* region = target.AddNew(nullptr);
    if (!region->MakeRegion(*outer.GetAt(i), false)) {
      target.RemoveLast();
      continue;
    }
    for (int h = 0; h < holes.GetSize();) {
      if (region->AddRegionIsland(*holes.GetAt(h), true, g_Options.m_nCadArcApproxRegions != 0))
        holes.RemoveAt(h);
      else
        ++h;
    }
    region->SetColor(text.GetColor());
    region->SetRegionFillColor(text.GetColor());
    region->SetLayer(text.GetLayer());
  }
  first[1] = target.GetSize();
}

// The region moved from font units to its place: scaled, widened by the width factor, mirrored for
// backwards and upside-down styles, slanted, turned by the character angle about the anchor
// (dx, dy), then the anchor moved onto (x, y).
void PlaceRegion(CCadEntity& region, CRBKCurves& target, const CTextStyle& style, double k, double dx,
                 double dy, double angle, double x, double y) {
  region.Scale(CPoint2D(0.0, 0.0), k);
  if (std::fabs(style.m_fWidthFactor - 1.0) > 1e-7)
    region.ScaleXY(CPoint2D(0.0, 0.0), style.m_fWidthFactor, 1.0, &target);
  if (style.m_bBackwards) {
    CTransform2D t;
    t.Mirror(CPoint2D(dx, 0.0), CPoint2D(dx, 10.0));
    region.ApplyTransform(t, &target);
  }
  if (style.m_bUpsideDown) {
    CTransform2D t;
    t.Mirror(CPoint2D(0.0, dy), CPoint2D(10.0, dy));
    region.ApplyTransform(t, &target);
  }
  if (std::fabs(style.m_fObliqueAngle) > 1e-7) {
    CTransform2D t;
    t.ShearAbout(dy, style.m_bUpsideDown ? style.m_fObliqueAngle : -style.m_fObliqueAngle);
    region.ApplyTransform(t, &target);
  }
  if (std::fabs(angle) > 1e-7) region.Rotate(CPoint2D(dx, dy), angle);
  region.Move(x - dx, y - dy);
}

}  // namespace

int ExplodePathTextToRegions(const CCadEntity& e, CRBKCurves& target) {
  const CTextData* data = e.GetTextData();
  const CShapeRecordList* places = e.GetDashCache();
  if (!data || e.GetType() != KIND_PATH_TEXT || !places || places->IsEmpty()) return 0;
  const CTextStyle& style = data->m_Style;
  const GlyphScale scale = MeasureGlyphScale(style, target);
  const int align = data->m_nAlign;
  const double dy = align == 7 || align == 8 || align == 9 ? scale.capHeight : 0.0;
  const CPoint2D origin = places->GetOrigin();
  for (int i = 0; i < places->GetSize(); ++i) {
    const CShapeRecord& place = *places->GetAt(i);
    if (place.m_nKind < SHAPE_FIRST_CHAR) continue;
    CRBKCurves outer(CRBKCurves::SharingTables{target}), holes(CRBKCurves::SharingTables{target});
    if (!CharacterToPolygons(style, place.m_nKind, outer) || outer.IsEmpty()) continue;
    SplitCounters(outer, holes);
    outer.RecalcExtents(false);
    CExtents2D box;
    const double dx = 0.5 * scale.k * outer.GetExtents(box, false).right;
    const double x = origin.x + place.m_x1 - (style.m_bBackwards ? data->m_dWidth : 0.0);
    const double y = origin.y + place.m_y1;
    int range[2];
    AddCharacterRegions(e, outer, holes, target, range);
    for (int r = range[0]; r < range[1]; ++r)
      PlaceRegion(*target.GetAt(r), target, style, scale.k, dx, dy, place.m_value, x, y);
  }
  return 1;
}

int ExplodeTextToRegions(const CCadEntity& e, CRBKCurves& target) {
  const CTextData* data = e.GetTextData();
  if (!data || e.GetType() != KIND_TEXT) return 0;
  const CPoint2D p = data->m_ptInsert;
  const double w = data->m_dWidth;
  const CPoint2D d(std::cos(data->m_dAngle), std::sin(data->m_dAngle));
  const CPoint2D back(p.x - w * d.x, p.y - w * d.y), ahead(p.x + w * d.x, p.y + w * d.y);
  const int align = data->m_nAlign;
  // The guide covers the stretch of baseline the alignment puts the text on.
  CPoint2D from = p, to = ahead;
  if (align == 3 || align == 4 || align == 8 || align == 11 || align == 14) from = back;
  if (align == 5 || align == 9 || align == 12 || align == 15) {
    from = back;
    to = p;
  }
  int pathAlign = align;
  if (align == 2 || align == 3 || align == 5) pathAlign = 3;
  CCadEntity guide(-1);
  if (!MakeLine(guide, from, to, KIND_LINE)) return 0;
  CCadEntity path(-1);
  path.SetPathText(data->m_strText, data->m_Style.m_fHeight, pathAlign, data->m_Style, guide);
  path.SetColor(e.GetColor());
  path.SetLayer(e.GetLayer());
  path.DrawPathText(nullptr);
  return ExplodePathTextToRegions(path, target);
}
