// The leader (kind 23): its record and stream form, creation, the path through the vertices
// (regeneration), the text lines placed by the side the leader arrives from, the annotation
// frame, the tolerance annotation, the parts and dashes, and its drawing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "kernel/GkEdgeEval.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"

using namespace platform;

namespace {

// The end directions between these put the annotation left of the last vertex.
constexpr double kLeftFrom = 1.570796326794897;
constexpr double kLeftTo = 4.71238898038469;

bool AnnotationLeft(double endAngle) { return !(endAngle < kLeftFrom || endAngle > kLeftTo); }

// Lays the text lines at the last vertex into `into`, or into working texts when it is null;
// their box enlarged by the text gap.
CExtents2D LayOutLines(const CLeaderData& d, double endAngle, CRBKCurves* into) {
  CExtents2D box;
  const int n = static_cast<int>(d.m_astrLines.size());
  const CPoint2D* last = d.GetLast();
  // Without lines or without a vertex the box goes back as constructed and nothing is added to
  // `into`.
  if (n == 0 || !last) return box;
  const CDimStyle& st = *d.m_pStyle;
  const CPoint2D V = *last;
  const double h = st.m_fTextHeight * st.m_fOverallScale, g = st.m_fTextGap * st.m_fOverallScale;
  const bool left = AnnotationLeft(endAngle);
  // On the left side the lines are normally right-aligned towards the vertex. Flush left gives
  // them a common left edge instead, which needs the width of the widest line first.
  const bool flush = left && d.m_options.m_bLeftFlushLeft;
  CPoint2D P = V;
  double s = 0.0;
  {
    CCadEntity probe(-1);
    if (flush) {
      double W = 0.0;
      for (const std::string& line : d.m_astrLines) {
        probe.SetText(line, V, 0.0, 0.0, h, 7, st.m_TextStyle);
        const CExtents2D e = probe.GetExtents();
        W = std::max(W, e.Width());
        s = std::max(s, e.Height());
      }
      // The start moves left by the widest line, and the gap follows below: with V.x = 100, W = 40
      // and g = 2 the lines start at x = 58.
      P = CPoint2D(V.x - W, V.y);
    } else {
      // Here the first line alone is measured, so its height is the line step for the whole block.
      probe.SetText(d.m_astrLines.front(), V, 0.0, 0.0, h, 7, st.m_TextStyle);
      s = probe.GetExtents().Height();
    }
  }
  P.x += left ? -g : g;
  int attachment = left ? d.m_options.m_nLeftAttachment : d.m_options.m_nRightAttachment;
  // The value indexes the five-entry tables below, so anything outside 0 to 4 falls back to 1.
  if (attachment < 0 || attachment > 4) attachment = 1;
  const bool rightAligned = left && !flush;
  static const int kLeftAligned[5] = {7, 10, 7, 10, 13};
  static const int kRightAligned[5] = {9, 12, 9, 12, 15};
  const int align = rightAligned ? kRightAligned[attachment] : kLeftAligned[attachment];
  // Raises the first line by half the block: three lines with a step of 10 start 15 above the
  // vertex.
  if (attachment == 2) P.y += n * s * 0.5;
  // Raises the first line so that the last one is placed at the vertex height: three lines with a
  // step of 10 go to +20, +10 and 0.
  if (attachment == 3 || attachment == 4) P.y += (n - 1) * s;
  for (int i = 0; i < n; ++i) {
    std::string text = d.m_astrLines[i];
    // The underline codes go into a copy, so the stored line stays as entered.
    if (d.m_options.m_bUnderlineLast == 1 && i == n - 1) text = "%%u" + text + "%%u";
    CCadEntity working(-1);
    // When only measuring, each line goes into a working entity that is dropped after its extents
    // are taken.
    CCadEntity* e = into ? into->AddNew(nullptr) : &working;
    e->SetText(text, P, 0.0, 0.0, h, align, st.m_TextStyle);
    const CExtents2D r = e->GetExtents();
    // The first box replaces the initial one, which must not take part in the union.
    if (i == 0)
      box = r;
    else
      box.Union(box, r);
    P.y -= s;
  }
  box.Inflate(g, g);
  // The entries received their text after they were added, so the collection's extents are taken
  // again at the end.
  if (into) into->RecalcExtents(false);
  return box;
}

}  // namespace

// ---- Record

CLeaderData& CLeaderData::operator=(const CLeaderData& o) {
  if (this == &o) return *this;
  CDimensionData::operator=(o);
  CPointList::operator=(o);
  m_bSpline = o.m_bSpline;
  m_options = o.m_options;
  m_astrLines = o.m_astrLines;
  // Each leader owns its tolerance frame, so the copy gets a frame of its own; a source without
  // one clears the target's.
  m_pTolerance = o.m_pTolerance ? std::make_unique<CToleranceFrame>(*o.m_pTolerance) : nullptr;
  m_dAnnotationAngle = o.m_dAnnotationAngle;
  return *this;
}

// The fields carry no tags, so order and widths must match ReadFields exactly. A field added or
// moved on one side alone shifts everything read after it.
void CLeaderData::WriteFields(CBinaryStream& file) const {
  CPointList::Write(file);
  WriteUInt8(file, m_bSpline);
  WriteInt16(file, m_options.m_nReserved1);
  WriteInt16(file, m_options.m_nReserved2);
  WriteInt16(file, m_options.m_nReserved3);
  WriteUInt8(file, m_options.m_bReserved4);
  WriteUInt32(file, m_options.m_nReserved5);
  WriteInt16(file, m_options.m_nLeftAttachment);
  WriteInt16(file, m_options.m_nRightAttachment);
  WriteUInt8(file, m_options.m_bLeftFlushLeft);
  WriteUInt8(file, m_options.m_bFrameText);
  WriteUInt8(file, m_options.m_bUnderlineLast);
  WriteUInt32(file, static_cast<uint32_t>(m_astrLines.size()));
  for (const std::string& line : m_astrLines) WriteStringToFile(file, line);
  // This byte tells the reader whether a tolerance frame follows.
  WriteUInt8(file, m_pTolerance ? 1 : 0);
  if (m_pTolerance) m_pTolerance->Write(file);
  WriteDouble(file, m_dAnnotationAngle);
  m_pStyle->Write(file, true);
}

bool CLeaderData::ReadFields(CBinaryStream& file) {
  CPointList::Read(file);
  m_bSpline = ReadUInt8(file);
  m_options.m_nReserved1 = ReadInt16(file);
  m_options.m_nReserved2 = ReadInt16(file);
  m_options.m_nReserved3 = ReadInt16(file);
  m_options.m_bReserved4 = ReadUInt8(file);
  m_options.m_nReserved5 = ReadUInt32(file);
  m_options.m_nLeftAttachment = ReadInt16(file);
  m_options.m_nRightAttachment = ReadInt16(file);
  m_options.m_bLeftFlushLeft = ReadUInt8(file);
  m_options.m_bFrameText = ReadUInt8(file);
  m_options.m_bUnderlineLast = ReadUInt8(file);
  const uint32_t count = ReadUInt32(file);
  // Every line takes at least its count: a damaged count is refused before anything is allocated.
  file.Require(static_cast<uint64_t>(count) * 4);
  m_astrLines.clear();
  m_astrLines.reserve(count);
  for (uint32_t i = 0; i < count; ++i) m_astrLines.push_back(ReadStringFromFile(file));
  // The old frame is dropped first, so a zero presence byte leaves the leader without one.
  m_pTolerance.reset();
  if (ReadUInt8(file) != 0) {
    m_pTolerance = std::make_unique<CToleranceFrame>();
    m_pTolerance->Read(file);
  }
  m_dAnnotationAngle = ReadDouble(file);
  // The style's status decides the result; by then the other fields have already been overwritten.
  return m_pStyle->Read(file, true) == EReadStatus::ok;
}

CLeaderData* CCadEntity::GetLeaderData() { return KindData<CLeaderData>({KIND_DIM_LEADER}); }
const CLeaderData* CCadEntity::GetLeaderData() const { return KindData<CLeaderData>({KIND_DIM_LEADER}); }

CPoint2D CCadEntity::GetLeaderLastPoint() const {
  const CLeaderData* d = GetLeaderData();
  const CPoint2D* last = d ? d->GetLast() : nullptr;
  return last ? CPoint2D(last->x, last->y) : CPoint2D();
}

// The angle comes from the path and not from the vertices, so the path must be built first.
// Without a usable path it is 0, which puts the annotation on the right.
double CCadEntity::GetLeaderEndAngle() const {
  double a = 0.0;
  if (!GetPath(1) || !GetEndTangentAngle(1, &a)) return 0.0;
  NormalizeAngleFrom(a, 0.0);
  return a;
}

// ---- Creation and regeneration

void CCadEntity::CreateLeader(const CPointList& vertices, bool spline, const CDimStyle& style,
                              const CLeaderOptions& options) {
  Reset(false, false);
  auto data = std::make_unique<CLeaderData>();
  data->Copy(vertices, false);
  data->m_bSpline = spline ? 1 : 0;
  data->m_options = options;
  *data->m_pStyle = style;
  m_pData = std::move(data);
  // GetLeaderData asks for this kind, so both record and kind have to be in place before the
  // regeneration looks the record up.
  m_nKind = KIND_DIM_LEADER;
  RegenerateLeaderDim();
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::RegenerateLeaderDim() {
  CLeaderData* d = GetLeaderData();
  if (!d) return;
  // AddPointPt extends the path, so the old one has to go first or the new vertices would be
  // appended to it.
  m_pPath.reset();
  m_pFlatPath.reset();
  if (!d->m_bSpline) {
    for (int i = 0; i < d->GetSize(); ++i) AddPointPt(*d->GetAt(i));
  } else if (!d->IsEmpty()) {
    // The path form is a polyline: the leader keeps the flattened fitted spline.
    CCadEntity spline(-1);
    CPointList points(*d);
    // If the fit fails or does not yield a polyline, the path is reduced to the first vertex.
    GkEdge* flat = spline.SetFitSpline(&points) ? spline.GetPath(0) : nullptr;
    if (flat && flat->kind == GK_EDGE_POLY)
      SetPath(flat, true, -1);
    else
      AddPointPt(*d->GetAt(0));
  }
  // The frame after the path: the side of the annotation follows the path's new end direction.
  d->m_pTextFrame.reset(BuildLeaderTextFrame());
  // BuildLeaderParts takes a filled list as already built; emptying it makes the next drawing
  // rebuild the dashes and the annotation.
  if (d->m_pDimShapes) d->m_pDimShapes->RemoveAll();
}

void CCadEntity::LayoutLeaderText(CExtents2D* box, bool build) {
  CLeaderData* d = GetLeaderData();
  if (!d) return;
  // With `build` the lines become parts of the leader; otherwise they are only measured.
  const CExtents2D r = LayOutLines(*d, GetLeaderEndAngle(), build ? d->m_pParts.get() : nullptr);
  if (box) *box = r;
}

GkEdge* CCadEntity::BuildLeaderTextFrame() const {
  const CLeaderData* d = GetLeaderData();
  if (!d || d->m_astrLines.empty() || d->IsEmpty()) return nullptr;
  const CExtents2D R = LayOutLines(*d, GetLeaderEndAngle(), nullptr);
  // The negated comparison also turns away a width that is not a number.
  if (!(R.Width() > 1e-7)) return nullptr;
  const CPoint2D V = *d->GetLast();
  // The near side is the box edge closer to the vertex. For text starting at 102 with V.x = 100
  // and a gap of 2, the enlarged box begins at 100, so the left edge is near. The outline leaves
  // the vertex, runs round the box and returns to it.
  const bool rightNear = std::fabs(R.right - V.x) <= std::fabs(R.left - V.x);
  const double nearX = rightNear ? R.right : R.left, farX = rightNear ? R.left : R.right;
  GkEdge* frame = NewPolylinePath(V.x, V.y);
  PathAddLine(frame, nearX, R.top);
  PathAddLine(frame, farX, R.top);
  PathAddLine(frame, farX, R.bottom);
  PathAddLine(frame, nearX, R.bottom);
  PathAddLine(frame, V.x, V.y);
  const GkPoint c = {V.x, V.y};
  // The box was laid out unturned; the frame turns about the vertex by the same angle that
  // BuildLeaderParts applies to the text.
  GkEdgeRotate(frame, &c, d->m_dAnnotationAngle);
  return frame;
}

// ---- Parts and drawing

bool CCadEntity::BuildLeaderParts(CRenderContext& ctx) {
  CLeaderData* d = GetLeaderData();
  if (!d) return false;
  if (!d->m_pDimShapes) d->m_pDimShapes = std::make_unique<CShapeRecordList>();
  // A filled list means the parts are current. If the path gives no segments the list stays empty,
  // and the next call builds again.
  if (!d->m_pDimShapes->IsEmpty()) return true;
  const CPoint2D V = GetLeaderLastPoint();
  if (d->m_pParts) {
    while (!d->m_pParts->IsEmpty()) d->m_pParts->RemoveLast();
    if (!d->m_astrLines.empty()) LayoutLeaderText(nullptr, true);
    if (d->m_pTolerance) {
      CCadEntity* tolerance = d->m_pParts->AddNew(nullptr);
      tolerance->CreateTolerance(V, 0.0, *d->m_pTolerance, *d->m_pStyle);
      CSegment2D top;
      // The frame is first created at the vertex to learn its length. On the left side it is
      // created again, shifted by that length so that it ends at the vertex: a length of 30 at V.x
      // = 100 starts it at 70.
      if (AnnotationLeft(GetLeaderEndAngle()) && tolerance->GetSegment(top, 1, false))
        tolerance->CreateTolerance(CPoint2D(V.x - top.GetLength(), V.y), 0.0, *d->m_pTolerance, *d->m_pStyle);
    }
    ApplyDimTextColor();
    // Text and tolerance are built level and turned together about the vertex, so this has to
    // follow the last added part.
    TurnDimParts(*d->m_pParts, V, d->m_dAnnotationAngle);
  }
  int16_t colour = -1;
  const CLinetypeDef* lt = nullptr;
  GetDimLineColorAndLinetype(ctx, &colour, &lt);
  const double k = DimDashScale(*this, lt, ctx);
  CSegment2DArray segments;
  if (m_pPath && GetSegments(segments, false)) {
    // The first segment opens the line with its scale and colour; the later ones give just an end
    // point and continue from where the previous one stopped.
    for (int i = 0; i < segments.GetSize(); ++i) {
      const CSegment2D* s = segments.GetAt(i);
      if (i == 0)
        d->m_pDimShapes->AddDashedLine(s->startX, s->startY, s->endX, s->endY, lt, k, colour);
      else
        d->m_pDimShapes->AddDashedLineTo(s->endX, s->endY, lt);
    }
  }
  return true;
}

bool CCadEntity::DrawLeader(CRenderContext& ctx) {
  CLeaderData* d = GetLeaderData();
  if (!d) return false;
  // ReadFields restores the vertices but no path, so a leader may reach its first drawing without
  // one.
  if (!m_pPath) RegenerateLeaderDim();
  BuildLeaderParts(ctx);
  // The context is shared with whatever is drawn next, so the changed settings are kept here and
  // put back below.
  const bool keepDotted = ctx.m_bDotted;
  const int32_t keepWidth = ctx.m_nForcedWidth;
  const uint32_t keepEntity = ctx.m_crEntity;
  const bool printing = ctx.m_bPrinting || ctx.m_bPrintPreview;
  // Selection is shown by dotted lines on screen only, not in print or print preview.
  if (IsSelected() && !printing) ctx.m_bDotted = true;
  const uint32_t colour = ctx.GetEntityColor(*this);
  ctx.m_crEntity = colour;
  // A width already forced by the caller wins over the style's lineweight, and a negative
  // lineweight leaves the width alone.
  if (keepWidth < 0 && d->m_pStyle->m_nDimLineWeight >= 0)
    ctx.m_nForcedWidth = ctx.LineweightToPixels(d->m_pStyle->m_nDimLineWeight);
  d->m_pDimShapes->Draw(ctx, this);
  // Width and dotting are put back before the arrowheads, which therefore do not inherit the
  // line's settings.
  ctx.m_nForcedWidth = keepWidth;
  ctx.m_bDotted = keepDotted;
  DrawDimArrowheads(*this, ctx, colour);
  ctx.m_crEntity = keepEntity;
  if (d->m_options.m_bFrameText == 1 && d->m_pTextFrame && ctx.m_pMapping)
    DrawPathDirect(ctx, *ctx.m_pMapping, d->m_pTextFrame.get());
  if (d->m_pParts) DrawDimParts(ctx);
  return true;
}

void CLeaderData::TransformPoints(const CPlaneStep& step) {
  // This moves the stored vertices; the path and the text frame are derived from them by
  // RegenerateLeaderDim.
  for (int i = 0; i < GetSize(); ++i) step(GetAt(i));
  // The direction of a line: its period is a half turn.
  step.Turn(&m_dAnnotationAngle);
  NormalizeAngleToRange(m_dAnnotationAngle, -kTextHalfPi, kTextHalfPi);
  ScaleStyle(step);
}
