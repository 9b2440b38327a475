// The RTF text (kind 15): its record and stream form, the frame path, the rendering cache (the
// RTF laid out by our reader into a picture at the text's size in millimetres) and the drawing
// with margin, opaque fill and the selection pattern.
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/RtfTextData.h"
#include "platform/BinaryStream.h"
#include "platform/RtfReader.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

// Tenths of a millimetre per typographic point.
constexpr double kTenthsPerPoint = 254.0 / 72.0;
// Target sizes are held to this many millimetres: a nonsense scale cannot ask for a rendering
// beyond what any sheet holds.
constexpr double kMaxTargetMm = 100000.0;

// Cuts a length down to whole millimetres, so 49.9 becomes 49 and anything under 1 becomes 0. The
// finite test also catches the infinity or NaN that a zero scale gives in GetTargetSize.
// EnsureRtfMetafile takes 0 as nothing to lay out.
int32_t TargetLength(double length) {
  if (!std::isfinite(length) || length <= 0.0) return 0;
  return static_cast<int32_t>(std::min(length, kMaxTargetMm));
}

}  // namespace

// ---- Record

CRtfTextData::CRtfTextData() = default;

CRtfTextData::CRtfTextData(const std::string& rtf, CPoint2D centre, double width, double height, double angle,
                           double scale, double margin, int32_t opaque)
    : m_strRtf(rtf),
      m_ptCenter(centre),
      m_dWidth(width),
      m_dHeight(height),
      m_dAngle(angle),
      m_dScale(scale),
      m_dMargin(margin),
      m_nOpaque(opaque) {}

// A copy starts without a rendering and lays out its own when it is first drawn.
CRtfTextData::CRtfTextData(const CRtfTextData& other) : CEntityData() { CopyFrom(other); }

CRtfTextData::~CRtfTextData() = default;

// The cached picture and its size are dropped rather than copied, as they belong to the text being
// replaced. The self test keeps an assignment to itself from throwing away a good cache.
void CRtfTextData::CopyFrom(const CRtfTextData& source) {
  if (this == &source) return;
  m_pMetafile.reset();
  m_nCachedWidth = m_nCachedHeight = 0;
  m_strRtf = source.m_strRtf;
  m_ptCenter = source.m_ptCenter;
  m_dWidth = source.m_dWidth;
  m_dHeight = source.m_dHeight;
  m_dAngle = source.m_dAngle;
  m_dScale = source.m_dScale;
  m_dMargin = source.m_dMargin;
  m_nOpaque = source.m_nOpaque;
  m_Transform = source.m_Transform;
}

// The order of the fields is the stream format: byte count, RTF bytes, centre, five doubles,
// opaque flag, transform. Read takes them in the same order, so a change here needs the same
// change there.
void CRtfTextData::Write(CBinaryStream& file) const {
  WriteUInt32(file, static_cast<uint32_t>(m_strRtf.size()));
  if (!m_strRtf.empty()) file.Write(m_strRtf.data(), m_strRtf.size());
  WriteDouble(file, m_ptCenter.x);
  WriteDouble(file, m_ptCenter.y);
  for (double v : {m_dWidth, m_dHeight, m_dAngle, m_dScale, m_dMargin}) WriteDouble(file, v);
  WriteUInt32(file, static_cast<uint32_t>(m_nOpaque));
  m_Transform.Write(file);
}

void CRtfTextData::Read(CBinaryStream& file) {
  const uint32_t length = ReadUInt32(file);
  // Asked before the string is made, so a length that is refused here never turns into an
  // allocation.
  file.Require(length);
  std::string rtf(length, '\0');
  if (length) file.ReadExact(rtf.data(), length);
  m_strRtf = std::move(rtf);
  m_pMetafile.reset();
  m_nCachedWidth = m_nCachedHeight = 0;
  m_ptCenter.x = ReadDouble(file);
  m_ptCenter.y = ReadDouble(file);
  for (double* v : {&m_dWidth, &m_dHeight, &m_dAngle, &m_dScale, &m_dMargin}) *v = ReadDouble(file);
  m_nOpaque = static_cast<int32_t>(ReadUInt32(file));
  m_Transform.Read(file);
}

void CRtfTextData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePath(file);
  Write(file);
}

bool CRtfTextData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  owner.ReadPath(file);
  Read(file);
  return true;
}

// The pixel mapping takes no part in this size, so zooming alone does not force a new layout. A
// width of 100 at text scale 2, with one millimetre per unit and drawing scale 1, gives 50.
void CRtfTextData::GetTargetSize(const CRenderContext& ctx, int32_t* width, int32_t* height) const {
  *width = TargetLength(ctx.MmToUnits(m_dWidth / m_dScale));
  *height = TargetLength(ctx.MmToUnits(m_dHeight / m_dScale));
}

CRtfTextData* CCadEntity::GetRtfTextData() { return KindData<CRtfTextData>({KIND_RTF_TEXT}); }
const CRtfTextData* CCadEntity::GetRtfTextData() const { return KindData<CRtfTextData>({KIND_RTF_TEXT}); }

// ---- Entity

void CCadEntity::SetRtfText(const std::string& rtf, CPoint2D centre, double width, double height,
                            double angle, double scale, double margin, int32_t opaque) {
  FreeGeometry();
  m_pData = std::make_unique<CRtfTextData>(rtf, centre, width, height, angle, scale, margin, opaque);
  // The data and the kind must both be in place before the frame is built, because
  // RegenerateRtfTextFrame finds the record through GetRtfTextData, which asks for this kind.
  m_nKind = KIND_RTF_TEXT;
  RegenerateRtfTextFrame();
  SetModified(true);
  InvalidateCaches();
}

void CRtfTextData::TransformPoints(const CPlaneStep& step) {
  step(&m_ptCenter);
  double turn = 0.0;
  step.Turn(&turn);
  // The extra transform acts after the angle, so once there is one, a later turn has to be added
  // to it. Put into the angle, the turn would come before any stretch in the transform and give
  // another shape.
  if (m_Transform.IsIdentity())
    m_dAngle += turn;
  else
    m_Transform.RotateAbout(CPoint2D(0.0, 0.0), turn);
  m_dWidth *= step.LengthFactor();
  m_dHeight *= step.LengthFactor();
}

int CCadEntity::RegenerateRtfTextFrame() {
  CRtfTextData* d = GetRtfTextData();
  if (!d) return 0;
  FreeGeometry();
  // A side of almost no length is replaced in the record itself, so the new size is also what
  // Write stores later.
  if (std::fabs(d->m_dWidth) < 1e-7) d->m_dWidth = 10.0 * g_dDrawingTolerance;
  if (std::fabs(d->m_dHeight) < 1e-7) d->m_dHeight = 10.0 * g_dDrawingTolerance;
  const double w = d->m_dWidth / 2.0, h = d->m_dHeight / 2.0;
  // The frame has straight sides only, so its corners carry it through any affine transform and
  // it stays a polyline.
  CTransform2D placement;
  // Turn and extra transform come before the move to the centre, so both act about the middle of
  // the frame and not about the world origin. DrawRtfText combines them in the same order.
  if (std::fabs(d->m_dAngle) >= 1e-7) placement.Rotate(d->m_dAngle);
  placement.Multiply(d->m_Transform);
  placement.Translate(d->m_ptCenter.x, d->m_ptCenter.y);
  // The fifth corner repeats the first to close the outline. A 10 by 4 frame runs (-5, 2), (5, 2),
  // (5, -2), (-5, -2), (-5, 2) before placement.
  const double corners[5][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}, {-w, h}};
  double xy[2] = {corners[0][0], corners[0][1]};
  placement.TransformXY(xy);
  GkEdgePtr path(NewPolylinePath(xy[0], xy[1]));
  for (int i = 1; i < 5; ++i) {
    xy[0] = corners[i][0];
    xy[1] = corners[i][1];
    placement.TransformXY(xy);
    PathAddLine(path.get(), xy[0], xy[1]);
  }
  m_pPath = std::move(path);
  RecalcPathBounds();
  return 1;
}

// Returns 0 only when there is no RTF record or no text. A 1 does not promise a picture, so the
// caller tests m_pMetafile as well.
int CCadEntity::EnsureRtfMetafile(CRenderContext& ctx) {
  CRtfTextData* d = GetRtfTextData();
  if (!d) return 0;
  int32_t cw = 0, ch = 0;
  d->GetTargetSize(ctx, &cw, &ch);
  // The target size is the cache key; changes of the text clear the picture in CopyFrom and Read.
  if (!d->m_strRtf.empty() && d->m_pMetafile && cw == d->m_nCachedWidth && ch == d->m_nCachedHeight) return 1;
  d->m_pMetafile.reset();
  if (d->m_strRtf.empty()) return 0;
  d->m_nCachedWidth = cw;
  d->m_nCachedHeight = ch;
  CRtfDocument rtf;
  // Bytes the reader refuses render nothing; the next drawing tries again.
  if (ParseRtf(d->m_strRtf, rtf) != ERtfStatus::ok || cw <= 0 || ch <= 0) return 1;
  // Hidden text is kept in the text but not drawn.
  for (CRtfParagraph& paragraph : rtf.paragraphs)
    std::erase_if(paragraph.runs, [](const CRtfRun& run) { return run.hidden; });
  QTextDocument document;
  BuildRtfTextDocument(rtf, document, kTenthsPerPoint);
  // The picture is laid out in tenths of a millimetre: 50 by 20 mm gives 500 by 200, and 12 point
  // text is about 42 units high. Lines wrap at the width, and what runs past the height is
  // clipped.
  const QRectF area(0.0, 0.0, 10.0 * cw, 10.0 * ch);
  document.setTextWidth(area.width());
  auto picture = std::make_unique<QPicture>();
  {
    // The inner block ends the painter, and with it the recording, before the picture is used.
    QPainter painter(picture.get());
    painter.setClipRect(area);
    document.drawContents(&painter, area);
  }
  picture->setBoundingRect(area.toRect());
  d->m_pMetafile = std::move(picture);
  return 1;
}

int CCadEntity::DrawRtfText(CRenderContext& ctx) {
  CRtfTextData* d = GetRtfTextData();
  if (!d || !ctx.m_pMapping || !ctx.m_pDC) return 1;
  const CWorldToPixel& map = *ctx.m_pMapping;
  QPainter& painter = *ctx.m_pDC;
  const int hw = std::abs(map.LengthToPixelsX(d->m_dWidth / 2.0));
  const int hh = std::abs(map.LengthToPixelsY(d->m_dHeight / 2.0));
  CPixelRect frame{-hw, -hh, hw, hh};
  // Same threshold as in RegenerateRtfTextFrame, so picture and outline agree on whether the text
  // is turned. An unturned frame is moved to its centre pixel; a turned one stays around zero and
  // is placed by the painter's transform.
  const bool turned = std::fabs(d->m_dAngle) >= 1e-7 || !d->m_Transform.IsIdentity();
  if (!turned) {
    const int px = map.ToPixelX(d->m_ptCenter.x), py = map.ToPixelY(d->m_ptCenter.y);
    frame = CPixelRect{frame.left + px, frame.top + py, frame.right + px, frame.bottom + py};
  } else {
    // The world's turn and extra transform as seen in pixels, whose rows grow downward.
    CTransform2D world;
    world.Rotate(d->m_dAngle);
    world.Multiply(d->m_Transform);
    const double sx = map.scaleX, sy = map.scaleY;
    CTransform2D pixels;
    // Terms that mix the axes are rescaled by the ratio of the two scales. With scaleX 4 and
    // scaleY -4, b = -0.5 and d = 0.5 become 0.5 and -0.5.
    pixels.a = world.a;
    pixels.b = world.b * sx / sy;
    pixels.c = world.c * sx;
    pixels.d = world.d * sy / sx;
    pixels.e = world.e;
    pixels.f = world.f * sy;
    ctx.ApplyTransform(d->m_ptCenter.x, d->m_ptCenter.y, pixels);
  }
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const QRect frameRect(frame.left, frame.top, width, height);
  if (d->m_nOpaque) painter.fillRect(frameRect, Qt::white);
  // One side above 5 pixels is enough: 40 by 4 still shows text, while 4 by 4 shows only its
  // outline.
  const bool drawn = width > 5 || height > 5;
  if (drawn && EnsureRtfMetafile(ctx) && d->m_pMetafile && d->m_nCachedWidth > 0 && d->m_nCachedHeight > 0) {
    const CPixelRect target = RtfTextDrawRect(frame, d->m_dMargin);
    painter.save();
    painter.setClipRect(
        QRect(target.left, target.top, target.right - target.left, target.bottom - target.top),
        Qt::IntersectClip);
    painter.translate(target.left, target.top);
    // Each axis is fitted on its own: 200 pixels for a cached width of 50 mm gives 200 / 500 = 0.4
    // pixels per unit. The shift is set first so that it stays in pixels.
    painter.scale((target.right - target.left) / (10.0 * d->m_nCachedWidth),
                  (target.bottom - target.top) / (10.0 * d->m_nCachedHeight));
    painter.drawPicture(0, 0, *d->m_pMetafile);
    painter.restore();
  }
  const bool selected = IsSelected();
  if (selected) HighlightRectPattern(ctx, frame, -1);
  // The path already holds the angle and transform, so the entity's own transform must be gone
  // before the outline is drawn, or it would be turned twice.
  if (turned) ctx.ApplyViewRotation();
  if (!drawn || selected) DrawPathDirect(ctx, map, m_pPath.get());
  return 1;
}

// The margin is a percentage of the whole side, taken off at both ends: 5 on a 200 by 100 frame
// removes 10 and 5 pixels per edge and leaves 180 by 90.
CPixelRect RtfTextDrawRect(const CPixelRect& frame, double margin) {
  const int dx = static_cast<int>((frame.right - frame.left) * margin * 0.01);
  const int dy = static_cast<int>((frame.bottom - frame.top) * margin * 0.01);
  return CPixelRect{frame.left + dx, frame.top + dy, frame.right - dx, frame.bottom - dy};
}

void HighlightRectPattern(CRenderContext& ctx, const CPixelRect& rect, int64_t colour) {
  if (!ctx.m_pDC) return;
  QPainter& painter = *ctx.m_pDC;
  // Halves each colour channel. Clearing the lowest bit of each byte first keeps the shift from
  // carrying it into the next channel: 0xFF8040 becomes 0x7F4020.
  const uint32_t ink = colour < 0 ? 0x606060u : static_cast<uint32_t>(colour & 0xFEFEFE) >> 1;
  const QColor fore(ink & 0xFF, (ink >> 8) & 0xFF, (ink >> 16) & 0xFF);
  QImage pattern(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.setPixelColor(x, y, ((x + y) % 2 == 0) ? fore : QColor(Qt::white));
  painter.save();
  // White squares invert the pixels below and the others XOR them with the ink, so the content
  // stays visible under the pattern.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                   QBrush(pattern));
  painter.restore();
}
