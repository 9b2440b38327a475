/*
 * Condenses the selected entities of a drawing into one summary per kind, and turns an entity's
 * outline into table rows. BuildSummaries walks the drawing once: the first selected entity of a
 * kind is copied as the prototype, and later ones add to the count and totals and are compared
 * with that prototype. Comparison only ever clears "same" flags, and only for properties that
 * SetShownByKind made visible, so the shown set must be chosen before comparing. With several
 * kinds, a further summary over the whole selection goes last. GetVertexList and BuildVertexRows
 * work separately from this and share the vertex flag, where 0 starts a contour.
 */
#include "cad/dialogs/ObjectPropertySummary.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/TextStyle.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

namespace {

// The loaded text serves as a format string for the contour number, so it must keep exactly one
// integer placeholder.
constexpr unsigned kIdsIsland = 64005;

double PointAngle(const CCadEntity& e) {
  const CPointData* data = e.GetPointData();
  return data ? data->m_dAngle : 0.0;
}

// Two entities without a style of their own agree; when just one has a style, the pointer
// comparison yields false.
bool SameTextStyles(const CCadEntity& a, const CCadEntity& b) {
  const CTextStyle* sa = a.GetTextStyle();
  const CTextStyle* sb = b.GetTextStyle();
  if (!sa || !sb) return sa == sb;
  return sa->IsEqual(*sb);
}

bool SameDimStyles(const CCadEntity& a, const CCadEntity& b) {
  const CDimStyle* sa = a.GetDimStyle();
  const CDimStyle* sb = b.GetDimStyle();
  if (!sa || !sb) return sa == sb;
  return sa->IsEqual(*sb);
}

// Whether two entities agree on a property, by the property's rule.
bool SameProperty(int p, const CCadEntity& e, const CCadEntity& proto) {
  // Either pointer may be null; the RTF cases below then report agreement instead of dereferencing
  // it.
  const CRtfTextData* re = e.GetRtfTextData();
  const CRtfTextData* rp = proto.GetRtfTextData();
  switch (p) {
    case PROP_LAYER:
      return e.GetLayer() == proto.GetLayer();
    case PROP_COLOR:
      return e.GetColor() == proto.GetColor();
    case PROP_LINETYPE:
      return e.m_nLinetype == proto.m_nLinetype;
    case PROP_LINEWEIGHT:
      return e.m_nLineweight == proto.m_nLineweight;
    case PROP_LTSCALE:
      // Measured values agree within an absolute tolerance: scales 1.0 and 1.0005 count as equal,
      // 1.0 and 1.002 do not.
      return std::fabs(e.m_fLinetypeScale - proto.m_fLinetypeScale) < 0.001;
    case PROP_POINT_TYPE:
      return e.GetPointKind() == proto.GetPointKind();
    case PROP_POINT_SIZE_TYPE:
      return e.GetPointSubKind() == proto.GetPointSubKind();
    case PROP_POINT_SIZE:
      return std::fabs(e.GetPointValue() - proto.GetPointValue()) < 0.0001;
    case PROP_POINT_SYMBOL:
      return e.GetPointLabel() == proto.GetPointLabel();
    case PROP_POINT_ROTATION:
      return std::fabs(PointAngle(e) - PointAngle(proto)) < 0.01;
    case PROP_TEXT_STYLE:
      return e.GetTextStyleName() == proto.GetTextStyleName();
    case PROP_TEXT_STYLE_LOCAL:
      return SameTextStyles(e, proto);
    case PROP_TEXT:
      return e.GetText() == proto.GetText();
    case PROP_HATCH_STYLE:
      return e.GetRegionHatchStyle() == proto.GetRegionHatchStyle();
    case PROP_HATCH_SCALE:
      return e.GetRegionHatchScale() == proto.GetRegionHatchScale();
    case PROP_HATCH_ANGLE:
      return e.GetRegionHatchAngle() == proto.GetRegionHatchAngle();
    case PROP_FILL_COLOR:
      return e.GetRegionFillColor() == proto.GetRegionFillColor();
    case PROP_FILL_TRANSPARENCY:
      return e.GetRegionTransparency() == proto.GetRegionTransparency();
    case PROP_RADIUS:
      return std::fabs(CircleRadiusOf(e) - CircleRadiusOf(proto)) < 0.0001;
    case PROP_RTF_ROTATION:
      return !re || !rp || std::fabs(re->m_dAngle - rp->m_dAngle) < 0.0001;
    case PROP_RTF_MARGIN:
      return !re || !rp || re->m_dMargin == rp->m_dMargin;
    case PROP_RTF_SCALE:
      return !re || !rp || re->m_dScale == rp->m_dScale;
    case PROP_RTF_WHITE:
      // Any nonzero value means on, so 1 and 2 agree.
      return !re || !rp || (re->m_nOpaque != 0) == (rp->m_nOpaque != 0);
    case PROP_DIM_STYLE:
      return e.GetDimStyleName() == proto.GetDimStyleName();
    case PROP_DIM_STYLE_LOCAL:
      return SameDimStyles(e, proto);
    default:
      // A property without a rule here counts as agreeing, so its flag is never cleared.
      return true;
  }
}

}  // namespace

// Folds related types into one kind: path text joins text, and every dimension except a tolerance
// becomes KIND_DIM_LINEAR. A negative result tells BuildSummaries to skip the entity.
int SummaryKindOf(const CCadEntity& e) {
  const int kind = e.GetType();
  if (kind < 0) return -1;
  if (kind == KIND_PATH_TEXT) return KIND_TEXT;
  if (IsDimensionKind(kind) && kind != KIND_DIM_TOLERANCE) return KIND_DIM_LINEAR;
  return kind;
}

// Measures from the centre to end point 0: centre (1, 1) and point (4, 5) give 5. Other types, and
// circles whose points cannot be read, give 0.
double CircleRadiusOf(const CCadEntity& e) {
  if (e.GetType() != KIND_CIRCLE) return 0.0;
  CPoint2D centre, start;
  if (!GetArcCentre(e, 0, &centre) || !e.GetEndPointPt(0, &start)) return 0.0;
  return std::hypot(start.x - centre.x, start.y - centre.y);
}

std::unique_ptr<CCadEntity> CopyEntityWithId(const CCadEntity& e) {
  auto copy = std::make_unique<CCadEntity>(e.GetId());
  copy->CopyFrom(e);
  return copy;
}

// Every flag starts at 1 because a prototype agrees with itself; Compare can only lower them.
CObjectPropertyItem::CObjectPropertyItem() { m_Same.fill(1); }

CObjectPropertyItem::~CObjectPropertyItem() = default;

void CObjectPropertyItem::SetShownByKind(int kind) {
  m_Shown.fill(0);
  // Both ends are inclusive, so the ranges below rely on the numeric order of the property
  // constants. A constant inserted inside a range becomes visible for that kind too.
  auto show = [this](int from, int to) {
    for (int p = from; p <= to; ++p) m_Shown[static_cast<size_t>(p)] = 1;
  };
  if (kind == KIND_TEXT)
    show(0, 1);
  else if (kind == KIND_RTF_TEXT)
    show(0, 0);
  else
    show(0, 4);
  switch (kind) {
    case KIND_CIRCLE:
      show(PROP_RADIUS, PROP_RADIUS);
      break;
    case KIND_POINT:
      show(PROP_POINT_TYPE, PROP_POINT_ROTATION);
      break;
    case KIND_REGION:
      show(PROP_HATCH_STYLE, PROP_FILL_TRANSPARENCY);
      break;
    case KIND_TEXT:
      show(PROP_TEXT_STYLE, PROP_TEXT);
      break;
    case KIND_RTF_TEXT:
      show(PROP_RTF_ROTATION, PROP_RTF_CONTENT);
      break;
    case KIND_DIM_LINEAR:
      show(PROP_DIM_STYLE, PROP_DIM_STYLE_LOCAL);
      break;
    case KIND_DIM_TOLERANCE:
      show(PROP_DIM_STYLE, PROP_TOLERANCE);
      break;
    // Kinds without rows of their own, KIND_ALL_SELECTED among them, keep just the general range 0
    // to 4.
    default:
      break;
  }
}

void CObjectPropertyItem::Compare(const CCadEntity& e) {
  if (!m_pPrototype) return;
  for (int p = 0; p <= kLastComparedProperty; ++p)
    if (IsShown(p) && !SameProperty(p, e, *m_pPrototype)) m_Same[static_cast<size_t>(p)] = 0;
}

CObjectPropertyItemArray BuildSummaries(const CRBKCurves& drawing) {
  CObjectPropertyItemArray summaries;
  const int selected = drawing.CountSelected();
  if (selected == 0) return summaries;
  // Above the limit the pairwise comparison is skipped and only counts and totals are gathered, so
  // the flags within a kind stay at 1.
  const bool compare = selected <= kMaxComparedSelection;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || !e->IsSelected()) continue;
    const int kind = SummaryKindOf(*e);
    if (kind < 0) continue;
    CObjectPropertyItem* summary = nullptr;
    for (auto& s : summaries)
      if (s->m_nKind == kind) summary = s.get();
    const double length = GetLength(*e), area = GetArea(*e);
    if (summary) {
      ++summary->m_nCount;
      if (compare) summary->Compare(*e);
      summary->m_dTotalLength += length;
      summary->m_dTotalArea += area;
      continue;
    }
    auto created = std::make_unique<CObjectPropertyItem>();
    created->m_pPrototype = CopyEntityWithId(*e);
    created->m_nCount = 1;
    created->m_nKind = kind;
    created->SetShownByKind(kind);
    created->m_dLength = created->m_dTotalLength = length;
    created->m_dArea = created->m_dTotalArea = area;
    if (kind == KIND_CIRCLE) created->m_dRadius = CircleRadiusOf(*e);
    summaries.push_back(std::move(created));
  }
  if (summaries.size() > 1) {
    auto all = std::make_unique<CObjectPropertyItem>();
    // Takes its own copy, so that this summary and the first kind's do not share a prototype. The
    // loop below starts at 1 because entry 0 is the source of this copy.
    all->m_pPrototype = CopyEntityWithId(*summaries.front()->m_pPrototype);
    all->m_nKind = KIND_ALL_SELECTED;
    // Three lines and two circles give three summaries with counts 3, 2 and 5.
    all->m_nCount = selected;
    all->SetShownByKind(KIND_ALL_SELECTED);
    for (size_t i = 1; i < summaries.size(); ++i) all->Compare(*summaries[i]->m_pPrototype);
    summaries.push_back(std::move(all));
  }
  return summaries;
}

bool GetVertexList(const CCadEntity& e, CPointList& out) {
  if (!e.GetVertices(out)) return false;
  if (e.GetType() != KIND_REGION) return true;
  // Marks the outer boundary as a contour start, so it gets a heading row like the islands
  // appended after it.
  if (!out.IsEmpty()) out.GetAt(0)->flag = 0;
  for (int i = 0; i < e.GetIslandCount(); ++i) {
    CPointList island;
    const CCadEntity* path = e.GetIsland(i);
    if (!path || !path->GetVertices(island) || island.IsEmpty()) continue;
    for (int k = 0; k < island.GetSize(); ++k) {
      const CPoint2D* v = island.GetAt(k);
      // Islands share one flat list with the boundary; flag 0 on the first vertex is all that
      // separates them.
      out.AddXY(v->x, v->y, k == 0 ? 0 : 1);
    }
  }
  return true;
}

std::vector<std::vector<std::string>> BuildVertexRows(const CPointList& vertices, bool angleAndLength) {
  std::vector<std::vector<std::string>> rows;
  int contour = 0, number = 0;
  const CPoint2D* previous = nullptr;
  for (int i = 0; i < vertices.GetSize(); ++i) {
    const CPoint2D* v = vertices.GetAt(i);
    if (v->flag == 0) {
      ++contour;
      number = 0;
      // Cleared so that no angle or length is measured across the gap between two contours.
      previous = nullptr;
      rows.push_back({platform::FormatC(platform::LoadString(kIdsIsland).c_str(), contour)});
    }
    std::vector<std::string> row = {platform::FormatC("%d ", ++number), platform::FormatC("%.4f", v->x),
                                    platform::FormatC("%.4f", v->y)};
    if (angleAndLength) {
      if (previous) {
        const double dx = v->x - previous->x, dy = v->y - previous->y;
        // Direction from the previous vertex in degrees, from -180 to 180. Going from (0, 0) to
        // (3, 4) gives 53.1301 and a length of 5.0000.
        row.push_back(platform::FormatC("%.4f", std::atan2(dy, dx) * 180.0 / std::numbers::pi));
        row.push_back(platform::FormatC("%15.4f", std::hypot(dx, dy)));
      } else {
        row.push_back("0.0000");
        row.push_back("0.0000");
      }
    }
    rows.push_back(std::move(row));
    // Points into the caller's list, which stays unchanged during the loop.
    previous = v;
  }
  return rows;
}
