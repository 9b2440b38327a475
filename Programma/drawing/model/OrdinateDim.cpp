// The ordinate dimension (kind 19): its record and stream form, creation with the choice of the
// ordinate type, the jogged leader (regeneration), the label parts and its drawing.
#include <cmath>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextMetrics.h"
#include "platform/BinaryStream.h"

using namespace platform;

namespace {

constexpr double kQuarterTurn = 1.570796326794897;
constexpr double kThreeQuarterTurn = 4.71238898038469;
constexpr double kHalfTurn = 3.141592653589793;

// Adding a half turn to the angle steps backwards along the same line.
CPoint2D Along(CPoint2D p, double angle, double d) {
  return CPoint2D(p.x + d * std::cos(angle), p.y + d * std::sin(angle));
}

// Types other than 1 and 2 are resolved as type 0 is at creation.
int EffectiveType(const COrdinateDimData& d) {
  if (d.m_nOrdinateType == 1 || d.m_nOrdinateType == 2) return d.m_nOrdinateType;
  // With the feature at (0, 0), a leader end at (3, 10) gives type 1 and one at (5, 5) gives type
  // 2, since a tie is not greater.
  return std::fabs(d.m_ptLeaderEnd.y - d.m_ptFeature.y) > std::fabs(d.m_ptLeaderEnd.x - d.m_ptFeature.x) ? 1
                                                                                                         : 2;
}

// The distance the dimension shows, from its record; a type still to be chosen keeps the last.
double OrdinateValue(const COrdinateDimData& d) {
  // Type 1 measures across x although its leader runs along y: datum x 4 and feature x 12 show 8,
  // on either side of the datum.
  if (d.m_nOrdinateType == 1) return std::fabs(d.m_ptFeature.x - d.m_ptDatum.x);
  if (d.m_nOrdinateType == 2) return std::fabs(d.m_ptFeature.y - d.m_ptDatum.y);
  return d.m_dMeasurement;
}

}  // namespace

// ---- Record

void COrdinateDimData::WriteFields(CBinaryStream& file) const {
  // The order and widths must match ReadFields, as the fields carry no markers of their own.
  WriteDimPoint(file, m_ptDatum);
  WriteDimPoint(file, m_ptFeature);
  WriteDimPoint(file, m_ptLeaderEnd);
  WriteInt32(file, m_nReserved[0]);
  WriteInt32(file, m_nReserved[1]);
  WriteInt32(file, m_nOrdinateType);
  WriteUInt8(file, m_bTextAngleSet);
  WriteDouble(file, m_dTextAngle);
  WriteTail(file);
}

bool COrdinateDimData::ReadFields(CBinaryStream& file) {
  m_ptDatum = ReadDimPoint(file);
  m_ptFeature = ReadDimPoint(file);
  m_ptLeaderEnd = ReadDimPoint(file);
  m_nReserved[0] = ReadInt32(file);
  m_nReserved[1] = ReadInt32(file);
  m_nOrdinateType = ReadInt32(file);
  m_bTextAngleSet = ReadUInt8(file);
  m_dTextAngle = ReadDouble(file);
  return ReadTail(file);
}

COrdinateDimData* CCadEntity::GetOrdinateDimData() { return KindData<COrdinateDimData>({KIND_DIM_ORDINATE}); }
const COrdinateDimData* CCadEntity::GetOrdinateDimData() const {
  return KindData<COrdinateDimData>({KIND_DIM_ORDINATE});
}

CPoint2D CCadEntity::GetOrdinateFeaturePoint() const {
  const COrdinateDimData* d = GetOrdinateDimData();
  return d ? d->m_ptFeature : CPoint2D();
}

// ---- Creation and geometry

void CCadEntity::CreateOrdinateDim(CPoint2D datum, CPoint2D feature, CPoint2D leaderEnd, int16_t type,
                                   double textAngle, uint8_t textAngleSet, const std::string& text,
                                   const CDimStyle& style) {
  Reset(false, false);
  auto data = std::make_unique<COrdinateDimData>();
  data->m_strForcedText = text;
  // Expanded once here, so that measuring and the label work on the same final text.
  ExpandTextControlCodes(data->m_strForcedText);
  data->m_ptDatum = datum;
  data->m_ptFeature = feature;
  data->m_ptLeaderEnd = leaderEnd;
  data->m_nOrdinateType = type;
  data->m_dTextAngle = textAngle;
  data->m_bTextAngleSet = textAngleSet;
  *data->m_pStyle = style;
  // The data and the kind must both be in place before ResolveOrdinateDim, which fetches the
  // record by its kind.
  m_pData = std::move(data);
  m_nKind = KIND_DIM_ORDINATE;
  ResolveOrdinateDim();
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::ResolveOrdinateDim() {
  COrdinateDimData* d = GetOrdinateDimData();
  if (!d) return;
  // The choice must precede the value, because OrdinateValue only returns the last measurement for
  // type 0. Once stored, the type no longer changes when the leader end moves.
  if (d->m_nOrdinateType == 0) d->m_nOrdinateType = EffectiveType(*d);
  GetOrdinateValue();
  RegenerateOrdinateDim();
}

double CCadEntity::GetOrdinateValue() {
  COrdinateDimData* d = GetOrdinateDimData();
  if (!d) return 0.0;
  d->m_dMeasurement = OrdinateValue(*d);
  return d->m_dMeasurement;
}

void CCadEntity::RegenerateOrdinateDim() {
  COrdinateDimData* d = GetOrdinateDimData();
  if (!d) return;
  // A reference to the dimension's own style, so clearing the texts below changes the record
  // itself.
  CDimStyle& st = *d->m_pStyle;
  st.m_strTextBefore.clear();
  st.m_strTextAfter.clear();
  // BuildOrdinateDimParts takes an existing frame as a sign that the label is up to date; dropping
  // it forces a new label.
  d->m_pTextFrame.reset();
  GetOrdinateValue();
  double w[9], h[9];
  st.MeasureText(d->m_strForcedText, d->m_dMeasurement, true, w, h);
  // Of the nine sizes only the last pair is used here, as width and height of the label box.
  const double W = w[8], H = h[8];
  const double scale = st.m_fOverallScale;
  const CPoint2D F = d->m_ptFeature, E = d->m_ptLeaderEnd;
  const int type = EffectiveType(*d);
  double a = 0.0;
  if (type == 1) {
    // The leader runs up or down for type 1 and right or left for type 2, towards the side of the
    // leader end. Without a set angle the text follows the same axis.
    a = E.y >= F.y ? kQuarterTurn : kThreeQuarterTurn;
    if (!d->m_bTextAngleSet) d->m_dTextAngle = kQuarterTurn;
  } else {
    a = E.x >= F.x ? 0.0 : kHalfTurn;
    if (!d->m_bTextAngleSet) d->m_dTextAngle = 0.0;
  }
  NormalizeAngleToRange(d->m_dTextAngle, -kQuarterTurn, kQuarterTurn);
  const double g = st.m_fTextGap * scale;
  // The points below are appended, so the old path must go first.
  m_pPath.reset();
  m_pFlatPath.reset();
  const CPoint2D A = Along(F, a, st.m_fExtLineOffset * scale);
  // Back from the leader end towards the feature, to the edge of the label box.
  CCadEntity probe(-1);
  // Long enough to leave the box from its centre: a label 6 by 2 gives a length of 80, against a
  // half diagonal of about 3.2.
  const CPoint2D far = Along(E, a + kHalfTurn, (W + H) * 10.0);
  probe.SetLinePath(E.x, E.y, far.x, far.y);
  probe.m_nKind = KIND_LINE;
  CPointList crossings;
  // The box is centred on the leader end, turned with the text and widened by the gap: 6 by 2 with
  // a gap of 0.5 gives half sizes of 3.5 and 1.5.
  DimBoxCrossings(E, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, probe, crossings);
  // Starting at the centre, the probe should leave the box once; with any other number of
  // crossings the leader runs to the leader end itself.
  const CPoint2D Q = crossings.GetSize() == 1 ? *crossings.GetAt(0) : E;
  const double e2 = st.m_fArrowSize * scale;
  const CPoint2D R = Along(Q, a + kHalfTurn, e2);
  double c = e2;
  // The room between A and R along the leader's axis, less one arrow size kept for the slanted
  // piece.
  const double dd = (type == 1 ? std::fabs(R.y - A.y) : std::fabs(R.x - A.x)) - e2;
  // The first leg is at least one arrow size long. Upwards with size 2, A at y 1 and R at y 9 put
  // B at 7; with R at y 4 only 1 is left, so B goes to 3.
  if (e2 <= dd) c = dd;
  const CPoint2D B = Along(A, a, c);
  // From the feature to the label: a straight leg, the slanted jog, and a last leg parallel to the
  // first.
  AddPointPt(A);
  AddPointPt(B);
  AddPointPt(R);
  AddPointPt(Q);
}

// ---- Parts and drawing

GkEdge* CCadEntity::BuildOrdinateTextFrame(const double* widths, const double* heights) const {
  const COrdinateDimData* d = GetOrdinateDimData();
  if (!d) return nullptr;
  // This const method computes the value afresh instead of calling GetOrdinateValue, which writes
  // it to the record.
  return BuildDimLabelFrame(*d->m_pStyle, d->m_strForcedText, OrdinateValue(*d), d->m_ptLeaderEnd,
                            d->m_dTextAngle, widths, heights);
}

bool CCadEntity::BuildOrdinateDimParts(CRenderContext&) {
  COrdinateDimData* d = GetOrdinateDimData();
  if (!d) return false;
  if (d->m_pTextFrame) return true;
  BuildDimLabel(*this, *d, GetOrdinateValue(), d->m_ptLeaderEnd, d->m_dTextAngle);
  return true;
}

bool CCadEntity::DrawOrdinateDim(CRenderContext& ctx) {
  COrdinateDimData* d = GetOrdinateDimData();
  if (!d || !BuildOrdinateDimParts(ctx)) return false;
  if (ctx.m_pMapping && m_pPath) {
    const CLinetypeDef* lt = ctx.GetEntityLinetype(*this);
    // A solid linetype with symbols also takes this way; if DrawDashed gives false, the path is
    // drawn plainly so that the leader still shows.
    if (lt && (!lt->m_bSolid || !lt->m_Symbols.empty())) {
      ctx.m_crEntity = ctx.GetEntityColor(*this);
      if (!DrawDashed(ctx, *lt)) DrawPathDirect(ctx, *ctx.m_pMapping);
    } else {
      DrawPathDirect(ctx, *ctx.m_pMapping);
    }
    // The frame exists even when the style does not show it, because it also marks the label as
    // built.
    if (d->m_pTextFrame && d->m_pStyle->m_bTextFrame == 1)
      DrawPathDirect(ctx, *ctx.m_pMapping, d->m_pTextFrame.get());
  }
  DrawDimDefPoint(ctx, d->m_ptFeature);
  if (d->m_pParts) DrawDimParts(ctx);
  return true;
}

void COrdinateDimData::TransformPoints(const CPlaneStep& step) {
  m_nReserved[0] = m_nReserved[1] = 0;
  // The datum goes with the feature, so that the dimension keeps its value.
  for (CPoint2D* p : {&m_ptDatum, &m_ptFeature, &m_ptLeaderEnd}) step(p);
  // An automatic angle is left alone, as RegenerateOrdinateDim chooses it again from the type.
  if (m_bTextAngleSet) step.Turn(&m_dTextAngle);
  ScaleStyle(step);
}
