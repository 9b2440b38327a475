// The geometric tolerance (kind 22): the frame contents and their stream form, the entity record,
// the layout of rows and cells, the texts and outline (regeneration), the separators and the
// drawing.
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextMetrics.h"
#include "drawing/model/ToleranceSymbols.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"

using namespace platform;

// ---- Frame contents

void CToleranceFrame::Clear() {
  for (int r = 0; r < 2; ++r) {
    m_nSymbol[r] = 0;
    for (int t = 0; t < 2; ++t) {
      m_nDiameter[r][t] = 0;
      m_strValue[r][t].clear();
      m_nMaterial[r][t] = 0;
    }
    for (int i = 0; i < 3; ++i) {
      m_strDatum[r][i].clear();
      m_nDatumMaterial[r][i] = 0;
    }
  }
  m_strHeight.clear();
  m_strDatumId.clear();
  m_nProjectedZone = 0;
}

// Read must mirror this sequence exactly, since nothing in the stream marks where a field begins.
void CToleranceFrame::Write(CBinaryStream& file) const {
  WriteUInt8(file, m_nSymbol[0]);
  WriteUInt8(file, m_nSymbol[1]);
  for (int r = 0; r < 2; ++r)
    for (int t = 0; t < 2; ++t) WriteUInt8(file, m_nDiameter[r][t]);
  for (int r = 0; r < 2; ++r)
    for (int t = 0; t < 2; ++t) WriteUInt8(file, m_nMaterial[r][t]);
  // The strings run with the row index fastest, unlike the byte flags above: [0][0], [1][0],
  // [0][1], [1][1]. The datum strings below follow the same pattern.
  for (int t = 0; t < 2; ++t)
    for (int r = 0; r < 2; ++r) WriteStringToFile(file, m_strValue[r][t]);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) WriteUInt8(file, m_nDatumMaterial[r][i]);
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 2; ++r) WriteStringToFile(file, m_strDatum[r][i]);
  WriteStringToFile(file, m_strHeight);
  WriteStringToFile(file, m_strDatumId);
  WriteUInt8(file, m_nProjectedZone);
}

void CToleranceFrame::Read(CBinaryStream& file) {
  m_nSymbol[0] = ReadUInt8(file);
  m_nSymbol[1] = ReadUInt8(file);
  for (int r = 0; r < 2; ++r)
    for (int t = 0; t < 2; ++t) m_nDiameter[r][t] = ReadUInt8(file);
  for (int r = 0; r < 2; ++r)
    for (int t = 0; t < 2; ++t) m_nMaterial[r][t] = ReadUInt8(file);
  for (int t = 0; t < 2; ++t)
    for (int r = 0; r < 2; ++r) m_strValue[r][t] = ReadStringFromFile(file);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) m_nDatumMaterial[r][i] = ReadUInt8(file);
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 2; ++r) m_strDatum[r][i] = ReadStringFromFile(file);
  m_strHeight = ReadStringFromFile(file);
  m_strDatumId = ReadStringFromFile(file);
  m_nProjectedZone = ReadUInt8(file);
}

// ---- Entity record

void CToleranceData::WriteFields(CBinaryStream& file) const {
  WriteDimPoint(file, m_ptInsert);
  WriteDouble(file, m_dRotation);
  m_frame.Write(file);
  // The style is embedded with its name, hence the true, and ReadFields has to pass the same flag.
  m_pStyle->Write(file, true);
}

bool CToleranceData::ReadFields(CBinaryStream& file) {
  m_ptInsert = ReadDimPoint(file);
  m_dRotation = ReadDouble(file);
  m_frame.Read(file);
  // Only the style can refuse its record. By then the insertion point, rotation and frame have
  // already been replaced.
  return m_pStyle->Read(file, true) == EReadStatus::ok;
}

CToleranceData* CCadEntity::GetToleranceData() { return KindData<CToleranceData>({KIND_DIM_TOLERANCE}); }
const CToleranceData* CCadEntity::GetToleranceData() const {
  return KindData<CToleranceData>({KIND_DIM_TOLERANCE});
}

CPoint2D CCadEntity::GetToleranceInsertPoint() const {
  const CToleranceData* d = GetToleranceData();
  return d ? d->m_ptInsert : CPoint2D();
}

double CCadEntity::GetToleranceAngle() const {
  const CToleranceData* d = GetToleranceData();
  return d ? d->m_dRotation : 0.0;
}

void CCadEntity::CreateTolerance(CPoint2D insert, double rotation, const CToleranceFrame& frame,
                                 const CDimStyle& style) {
  Reset(false, false);
  auto data = std::make_unique<CToleranceData>();
  data->m_ptInsert = insert;
  data->m_dRotation = rotation;
  data->m_frame = frame;
  *data->m_pStyle = style;
  m_pData = std::move(data);
  m_nKind = KIND_DIM_TOLERANCE;
  // Has to follow the data and the kind: it starts with GetToleranceData, which asks for the data
  // of this kind, and does nothing when that gives null.
  RegenerateTolerance();
  SetModified(true);
  InvalidateCaches();
}

// ---- Layout

namespace {

// Lays the pieces of one cell along a row: each piece's leading gap depends on whether a piece of
// its cell was laid before it.
class CToleranceRow {
 public:
  // The two styles are held by reference and must outlive the row. A null parts list makes the row
  // measure without creating texts.
  CToleranceRow(CRBKCurves* parts, const CTextStyle& text, const CTextStyle& symbols, double k,
                CPoint2D cursor)
      : m_parts(parts), m_text(text), m_symbols(symbols), m_k(k), m_cursor(cursor) {}

  // Starts a cell; its width is the cursor's advance until the next one.
  void BeginCell() {
    m_cellStart = m_cursor.x;
    m_laid = false;
  }
  double CellWidth() const { return m_cursor.x - m_cellStart; }

  // Moves the cursor by a leading gap, places the piece there, then moves on by its width and the
  // trailing gap. The cursor carries over from cell to cell, so consecutive cells abut.
  void Text(const std::string& piece, bool symbol, double leadFirst, double leadFollowing, double trail) {
    if (piece.empty()) {
      // An empty piece after a laid one still closes its cell.
      if (m_laid) m_cursor.x += trail;
      return;
    }
    m_cursor.x += m_laid ? leadFollowing : leadFirst;
    const CTextStyle& style = symbol ? m_symbols : m_text;
    if (m_parts) m_parts->AddNew(nullptr)->SetText(piece, m_cursor, 0.0, 0.0, style.m_fHeight, 10, style);
    // Measured at size 100 and scaled by k, a hundredth of the text height, because fonts are made
    // in whole pixels and a small height would be truncated. A piece 120 wide at size 100 advances
    // 6 at a height of 5, where k is 0.05.
    m_cursor.x += MeasureTextExtent(style, piece, 100.0).width * m_k + trail;
    m_laid = true;
  }

  void Symbol(uint8_t code, double leadFirst, double leadFollowing, double trail) {
    // Code 0 means no symbol; the empty string still goes through Text so that the trailing gap
    // closes a cell that already holds a piece.
    Text(code ? std::string(SymbolText(code)) : std::string(), true, leadFirst, leadFollowing, trail);
  }

 private:
  // The one-character model string of a symbol code.
  static std::string SymbolText(uint8_t code) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    // Codes from 0x80 up become the two-byte UTF-8 form that the QString conversions expect: 0xD8
    // gives the bytes 0xC3 0x98.
    return std::string{static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
  }

  CRBKCurves* m_parts;
  const CTextStyle& m_text;
  const CTextStyle& m_symbols;
  double m_k;
  CPoint2D m_cursor;
  double m_cellStart = 0.0;
  bool m_laid = false;
};

// The common test for a row or cell that exists. Layout, outline and separators share it so that
// they agree on which rows are skipped.
bool IsNonZero(double w) { return w > 1e-7; }

}  // namespace

// Fills widths[r] with the width of row r and widths[4 + 4 * c + r] with that of its cell c, so
// cell 2 of row 1 is at 13 and the last index used is 24 or less. heights[1 + r] is the height of
// row r. Rows 0 and 1 hold the tolerances, row 2 the height with its projected zone, row 3 the
// datum identifier. Everything is laid out unrotated.
void CCadEntity::LayoutTolerance(double widths[28], double heights[5], bool makeTexts) {
  // Cleared before the data check so that callers get zeros, not stale values, when there is no
  // tolerance.
  for (int i = 0; i < 28; ++i) widths[i] = 0.0;
  for (int i = 0; i < 5; ++i) heights[i] = 0.0;
  CToleranceData* d = GetToleranceData();
  if (!d) return;
  const CDimStyle& st = *d->m_pStyle;
  const double h = st.m_fTextHeight * st.m_fOverallScale;
  CTextStyle N = st.m_TextStyle;
  N.m_fHeight = static_cast<float>(h);
  CTextStyle S = N;
  // The symbol style differs from the text style in its face alone, which is what sends
  // MeasureFontText to the symbol widths.
  S.m_strFontName = kToleranceSymbolFace;
  // For a text height of 5, k is 0.05, the gap g 2.5 and the row height p 8.5.
  const double k = std::fabs(N.m_fHeight) * 0.01, g = h / 2.0, p = 1.7 * h;
  CRBKCurves* parts = makeTexts ? d->m_pParts.get() : nullptr;
  const CToleranceFrame& f = d->m_frame;
  const CPoint2D O = d->m_ptInsert;
  int n = 0;
  auto cell = [&](CToleranceRow& row, int r, int c) { widths[4 + 4 * c + r] = row.CellWidth(); };
  // Only a row with content gets a height and counts in n, so the next row moves up into the place
  // of an empty one.
  auto close = [&](int r, double w) {
    widths[r] = w;
    if (IsNonZero(w)) {
      heights[1 + r] = p;
      ++n;
    }
  };
  for (int r = 0; r < 2; ++r) {
    CToleranceRow row(parts, N, S, k, CPoint2D(O.x, O.y - n * p));
    row.BeginCell();
    row.Symbol(f.m_nSymbol[r], g, g, g);
    cell(row, r, 0);
    for (int t = 0; t < 2; ++t) {
      row.BeginCell();
      // The diameter sign has no trailing gap and the value no gap after it, so the two touch. At
      // a text height of 10 a value 30 wide takes 5 + 30 + 5 = 40, or 50 with the sign; a cell
      // with no piece stays at 0.
      row.Symbol(f.m_nDiameter[r][t], g, g, 0.0);
      row.Text(f.m_strValue[r][t], false, g, 0.0, 0.0);
      row.Symbol(f.m_nMaterial[r][t], g, 0.0, g);
      cell(row, r, 1 + t);
    }
    for (int i = 0; i < 3; ++i) {
      row.BeginCell();
      row.Text(f.m_strDatum[r][i], false, g, g, 0.0);
      row.Symbol(f.m_nDatumMaterial[r][i], g, 0.0, g);
      cell(row, r, 3 + i);
    }
    double w = 0.0;
    for (int c = 0; c < 6; ++c) w += widths[4 + 4 * c + r];
    close(r, w);
  }
  {
    CToleranceRow row(parts, N, S, k, CPoint2D(O.x, O.y - n * p));
    row.BeginCell();
    row.Text(f.m_strHeight, false, g, g, 0.0);
    row.Symbol(f.m_nProjectedZone, g, 0.0, g);
    cell(row, 2, 0);
    close(2, row.CellWidth());
  }
  {
    CToleranceRow row(parts, N, S, k, CPoint2D(O.x, O.y - n * p));
    row.BeginCell();
    row.Text(f.m_strDatumId, false, g, g, g);
    cell(row, 3, 0);
    // This row does not go through close because no row follows it that would need n.
    widths[3] = row.CellWidth();
    if (IsNonZero(widths[3])) heights[4] = p;
  }
  // The datum identifier row, heights[4], is left out of this total.
  heights[0] = heights[1] + heights[2] + heights[3];
}

void CCadEntity::RegenerateTolerance() {
  CToleranceData* d = GetToleranceData();
  if (!d) return;
  // Emptied first because the layout appends its texts; a second run would otherwise double them.
  if (d->m_pParts)
    while (!d->m_pParts->IsEmpty()) d->m_pParts->RemoveLast();
  double w[28], h[5];
  LayoutTolerance(w, h, true);
  ApplyDimTextColor();
  // The texts were laid out level, so they are turned about the insertion point here, as
  // RotatePath does for the outline at the end.
  if (d->m_pParts) TurnDimParts(*d->m_pParts, d->m_ptInsert, d->m_dRotation);
  m_pPath.reset();
  m_pFlatPath.reset();
  const double x0 = d->m_ptInsert.x, y0 = d->m_ptInsert.y;
  double y = y0;
  bool first = true;
  AddPoint(x0, y0);
  for (int r = 0; r < 4; ++r) {
    if (!IsNonZero(w[r])) continue;
    if (first) {
      // The insertion point lies at mid-height on the left side of the first row: at a row height
      // of 17 the top edge is 8.5 above it.
      y += h[1 + r] / 2.0;
      AddPoint(x0, y);
      first = false;
    }
    // Each row adds its upper and lower right corners, so rows of unequal width give a stepped
    // right side.
    AddPoint(x0 + w[r], y);
    y -= h[1 + r];
    AddPoint(x0 + w[r], y);
  }
  AddPoint(x0, y);
  // Back at the starting point, which closes the outline through the rest of the left side.
  AddPoint(x0, y0);
  RotatePath(d->m_ptInsert, d->m_dRotation);
}

int CCadEntity::BuildToleranceLines(CRenderContext& ctx) {
  CToleranceData* d = GetToleranceData();
  if (!d) return 0;
  if (!d->m_pDimShapes) d->m_pDimShapes = std::make_unique<CShapeRecordList>();
  // The lines are built once and kept. The list must be emptied before a changed frame or style
  // can show in them.
  if (!d->m_pDimShapes->IsEmpty()) return 1;
  double w[28], h[5];
  // Only the sizes are wanted; passing true would append the texts again.
  LayoutTolerance(w, h, false);
  int16_t colour = -1;
  const CLinetypeDef* lt = nullptr;
  GetDimLineColorAndLinetype(ctx, &colour, &lt);
  const double k = DimDashScale(*this, lt, ctx);
  CShapeRecordList& lines = *d->m_pDimShapes;
  CSegment2DArray segments;
  if (m_pPath && GetSegments(segments, false)) {
    for (int i = 0; i < segments.GetSize(); ++i) {
      const CSegment2D* s = segments.GetAt(i);
      // Later segments pass only their end point, which works because RegenerateTolerance builds
      // the outline as one unbroken chain.
      if (i == 0)
        lines.AddDashedLine(s->startX, s->startY, s->endX, s->endY, lt, k, colour);
      else
        lines.AddDashedLineTo(s->endX, s->endY, lt);
    }
  }
  const CPoint2D O = d->m_ptInsert;
  // Takes level coordinates and turns them itself, since the outline taken from the path is
  // already rotated.
  auto separator = [&](double x1, double y1, double x2, double y2) {
    CPoint2D a(x1, y1), b(x2, y2);
    RotatePointAbout(O, d->m_dRotation, &a);
    RotatePointAbout(O, d->m_dRotation, &b);
    lines.AddDashedLine(a.x, a.y, b.x, b.y, lt, k, colour);
  };
  double y = O.y;
  for (int r = 0; r < 4; ++r) {
    const double wr = w[r], hr = h[1 + r];
    if (IsNonZero(wr)) {
      double x = O.x;
      for (int c = 0; c < 6; ++c) {
        const double cw = w[4 + 4 * c + r];
        if (!IsNonZero(cw)) continue;
        x += cw;
        // An edge inside the row gets a vertical line; the last edge falls on the outline and
        // leads to the line under the row instead. With cells of 20 and 40, x = 20 is a separator
        // and x = 60 is not.
        if (x < O.x + wr - 1e-7)
          separator(x, y - hr / 2.0, x, y + hr / 2.0);
        else if (h[0] + O.y > y)
          separator(x, y - hr / 2.0, O.x, y - hr / 2.0);
      }
    }
    // An empty row has height 0, so y stays put, matching the way the layout closes up rows.
    y -= hr;
  }
  return 1;
}

bool CCadEntity::DrawTolerance(CRenderContext& ctx) {
  CToleranceData* d = GetToleranceData();
  if (!d) return false;
  // Has to precede BuildToleranceLines, which takes the outline from the path made here.
  if (d->m_pParts && d->m_pParts->IsEmpty()) RegenerateTolerance();
  BuildToleranceLines(ctx);
  const bool keepDotted = ctx.m_bDotted;
  const int32_t keepWidth = ctx.m_nForcedWidth;
  const uint32_t keepEntity = ctx.m_crEntity;
  const bool printing = ctx.m_bPrinting || ctx.m_bPrintPreview;
  // The selection is shown on screen but kept out of prints and their preview.
  if (IsSelected() && !printing) ctx.m_bDotted = true;
  ctx.m_crEntity = ctx.GetEntityColor(*this);
  // A width already forced by the caller wins over the style's line weight, and a negative weight
  // leaves the context as it is.
  if (keepWidth < 0 && d->m_pStyle->m_nDimLineWeight >= 0)
    ctx.m_nForcedWidth = ctx.LineweightToPixels(d->m_pStyle->m_nDimLineWeight);
  d->m_pDimShapes->Draw(ctx, this);
  // Restored before DrawDimParts so that the settings for the lines do not reach the texts.
  ctx.m_bDotted = keepDotted;
  ctx.m_nForcedWidth = keepWidth;
  ctx.m_crEntity = keepEntity;
  DrawDimParts(ctx);
  return true;
}

// Regeneration is not done here: the texts and the outline still have their former place when this
// returns.
void CToleranceData::TransformPoints(const CPlaneStep& step) {
  step(&m_ptInsert);
  step.Turn(&m_dRotation);
  ScaleStyle(step);
}
