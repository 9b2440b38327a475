// CGlyph: glyph outlines from QRawFont in the native outline layout, and their conversion into
// polylines of a drawing.
#include "drawing/model/Glyph.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>
#include <cstring>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"

namespace {

// A polygon header: total size (4 bytes), type (4) and start point (two 4-byte 16.16 numbers).
constexpr size_t kHeaderBytes = 16;

// 16.16 fixed point in 32 bits, so v has to lie within about -32768 to 32768.
int32_t ToFixed(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }
double FromFixed(SFixed f) { return f.value + f.fract / 65536.0; }
// The fraction is unsigned and counts upward from the floor: -0.5 is -32768, stored as value -1
// and fract 32768, which FromFixed turns back into -1 + 0.5.
SFixed MakeFixed(int32_t v) {
  SFixed f;
  f.fract = static_cast<uint16_t>(v & 0xFFFF);
  f.value = static_cast<int16_t>(v >> 16);
  return f;
}

// The Put, Set and Get helpers spell out little-endian order byte by byte, so the buffer needs no
// alignment.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct FixedPoint {
  int32_t x, y;
};

// The shift rounds down, also for negative sums: the middle of -3 and 0 is -2.
FixedPoint Mid(FixedPoint a, FixedPoint b) { return {(a.x + b.x) >> 1, (a.y + b.y) >> 1}; }

// Builds the native layout of a painter path: one polygon per subpath, runs of lines as one line
// record, each cubic (a quadratic raised by the font engine) back as a two-point quadratic.
class OutlineWriter {
 public:
  explicit OutlineWriter(const SMat2& m)
      : m11(FromFixed(m.eM11)), m12(FromFixed(m.eM12)), m21(FromFixed(m.eM21)), m22(FromFixed(m.eM22)) {}

  void Point(double x, double y) {
    // Painter paths grow downward; outlines grow upward.
    y = -y;
    // The matrix works on the flipped, upward y. At 90 degrees m12 is 1 and m21 is -1, so (1, 0)
    // becomes (0, 1), a counterclockwise turn.
    Put32(bytes, static_cast<uint32_t>(ToFixed(x * m11 + y * m21)));
    Put32(bytes, static_cast<uint32_t>(ToFixed(x * m12 + y * m22)));
  }
  void StartPolygon(double x, double y) {
    EndPolygon();
    polygon = bytes.size();
    // The size is unknown until the polygon ends; EndPolygon overwrites this zero.
    Put32(bytes, 0);
    Put32(bytes, TT_POLYGON_TYPE);
    Point(x, y);
  }
  void Line(double x, double y) {
    // Consecutive lines share one record. A new one starts after a curve or a new polygon, since
    // both set record to SIZE_MAX.
    if (record == SIZE_MAX || recordType != TT_PRIM_LINE) StartRecord(TT_PRIM_LINE);
    Point(x, y);
    ++count;
    Set16Count();
  }
  void Quadratic(double qx, double qy, double ex, double ey) {
    StartRecord(TT_PRIM_QSPLINE);
    Point(qx, qy);
    Point(ex, ey);
    count = 2;
    Set16Count();
    // Closes the record, so that a following line cannot raise the count of this curve.
    record = SIZE_MAX;
  }
  void EndPolygon() {
    // The size includes the header: a polygon with one record of three lines takes 16 + 4 + 3 * 8
    // = 44 bytes.
    if (polygon != SIZE_MAX) Set32(bytes, polygon, static_cast<uint32_t>(bytes.size() - polygon));
    polygon = record = SIZE_MAX;
  }

  std::vector<uint8_t> bytes;

 private:
  void StartRecord(uint16_t type) {
    record = bytes.size();
    recordType = type;
    count = 0;
    Put16(bytes, type);
    Put16(bytes, 0);
  }
  void Set16Count() {
    bytes[record + 2] = static_cast<uint8_t>(count);
    bytes[record + 3] = static_cast<uint8_t>(count >> 8);
  }

  double m11, m12, m21, m22;
  size_t polygon = SIZE_MAX, record = SIZE_MAX;
  uint16_t recordType = 0, count = 0;
};

}  // namespace

CGlyph::CGlyph() = default;
CGlyph::~CGlyph() { Free(); }

// Character, angle, scale and matrix stay, so the glyph can be loaded again with the same
// settings.
void CGlyph::Free() {
  m_lpvBuffer.reset();
  m_gm = SGlyphMetrics();
  m_cbBuffer = 0;
  m_bLoaded = 0;
}

void CGlyph::BuildMatrix() {
  const double a = std::numbers::pi * m_dAngle / 180.0;
  auto fixed = [](double v) { return MakeFixed(static_cast<int32_t>(v * 65536.0)); };
  m_mat2.eM11 = fixed(std::cos(a));
  m_mat2.eM12 = fixed(std::sin(a));
  m_mat2.eM21 = fixed(-std::sin(a));
  m_mat2.eM22 = fixed(std::cos(a));
}

bool CGlyph::LoadChar(uint32_t character, const QFont* font) {
  m_nChar = character;
  return Load(font);
}

void CGlyph::SetOutline(std::vector<uint8_t> bytes) {
  Free();
  m_cbBuffer = static_cast<uint32_t>(bytes.size());
  // A blank character gives no bytes but still counts as loaded; GlyphToPolygons then stops at its
  // header size check.
  m_lpvBuffer = std::make_unique<uint8_t[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(m_lpvBuffer.get(), bytes.data(), bytes.size());
  m_bLoaded = 1;
}

bool CGlyph::Load(const QFont* font) {
  // The old outline goes before the font is checked, so a failed load leaves the glyph empty.
  if (m_bLoaded) Free();
  BuildMatrix();
  if (!font) return false;
  const QRawFont raw = QRawFont::fromFont(*font);
  if (!raw.isValid()) return false;
  const QList<quint32> glyphs =
      raw.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t*>(&m_nChar), 1));
  // Index 0 is the font's glyph for missing characters; it is refused so that no placeholder box
  // is drawn, except for character 0 itself.
  if (glyphs.isEmpty() || (glyphs.front() == 0 && m_nChar != 0)) return false;
  const QPainterPath path = raw.pathForGlyph(glyphs.front());
  OutlineWriter writer(m_mat2);
  QPointF current;
  // current follows the end of every element, because recovering a quadratic's control point needs
  // the curve's start.
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      writer.StartPolygon(e.x, e.y);
      current = e;
    } else if (e.isLineTo()) {
      writer.Line(e.x, e.y);
      current = e;
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      // A curve takes three elements: first control point, second control point, end. The second
      // is not read, as the first already determines q: with s = 0 and c1 = 2, q is (6 - 0) / 2 =
      // 3.
      const QPointF c1 = e, end = path.elementAt(i + 2);
      // A quadratic raised to a cubic has c1 = s + 2/3 (q - s).
      const QPointF q = (3.0 * c1 - current) / 2.0;
      writer.Quadratic(q.x(), q.y(), end.x(), end.y());
      current = end;
      i += 2;
    }
  }
  writer.EndPolygon();
  const QRectF box = path.boundingRect();
  SetOutline(std::move(writer.bytes));
  // The metrics are set after SetOutline because its Free resets them. They describe the path
  // before the matrix is applied. Painter y grows downward, so a top of -700.2 gives originY 701.
  m_gm.blackBoxX = static_cast<uint32_t>(std::ceil(box.width()));
  m_gm.blackBoxY = static_cast<uint32_t>(std::ceil(box.height()));
  m_gm.originX = static_cast<int32_t>(std::floor(box.left()));
  m_gm.originY = static_cast<int32_t>(std::ceil(-box.top()));
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyphs.front()});
  if (!advances.isEmpty()) m_gm.cellIncX = static_cast<int16_t>(std::lround(advances.front().x()));
  return true;
}

// Walks the polygon blocks and adds one closed polyline entity for each, so a ring-shaped letter
// with an outer and an inner contour gives two. dx and dy are added after scaling, in drawing
// units.
void CGlyph::GlyphToPolygons(CRBKCurves& drawing, int dx, int dy) const {
  if (!m_bLoaded || !m_lpvBuffer || m_cbBuffer < kHeaderBytes) return;
  const uint8_t* buf = m_lpvBuffer.get();
  const size_t size = m_cbBuffer;
  // Integer part (arithmetic shift) scaled, offset and truncated toward zero.
  auto convert = [&](int32_t fixed, int offset) {
    // For example 10.75 at scale 0.5 with offset 3 gives 10 * 0.5 + 3 = 8.
    return static_cast<int32_t>(std::trunc((fixed >> 16) * m_dScale + offset));
  };
  auto pointAt = [&](size_t at) {
    return FixedPoint{static_cast<int32_t>(Get32(buf + at)), static_cast<int32_t>(Get32(buf + at + 4))};
  };
  size_t offset = 0;
  while (offset + kHeaderBytes <= size) {
    size_t end = offset + Get32(buf + offset);
    // A polygon that claims less than its header would never advance, one that claims more than
    // the outline would read past it.
    if (end < offset + kHeaderBytes) break;
    end = std::min(end, size);
    const FixedPoint start = pointAt(offset + 8);
    const CPoint2D s(convert(start.x, dx), convert(start.y, dy));
    GkEdge* path = NewPolylinePath(s.x, s.y);
    // Converted points go back to 16.16 so that halving curves keeps fractions; they must
    // therefore fit the 16-bit integer part.
    FixedPoint current = {static_cast<int32_t>(s.x) * 65536, static_cast<int32_t>(s.y) * 65536};
    auto add = [&](FixedPoint p) { path = PathAddPointDedup(path, CPoint2D(p.x / 65536.0, p.y / 65536.0)); };
    size_t rec = offset + kHeaderBytes;
    // 12 bytes are the smallest useful record: type, count and one point.
    while (rec + 12 <= end) {
      const uint16_t type = Get16(buf + rec);
      size_t n = Get16(buf + rec + 2);
      // Limits the count to the points that fit before the polygon's end, so a count that is too
      // large cannot read beyond it.
      n = std::min(n, (end - rec - 4) / 8);
      if (type == TT_PRIM_LINE) {
        for (size_t i = 0; i < n; ++i) {
          const FixedPoint p = pointAt(rec + 4 + 8 * i);
          current = {convert(p.x, dx) * 65536, convert(p.y, dy) * 65536};
          add(current);
        }
      } else if (type == TT_PRIM_QSPLINE) {
        for (size_t u = 0; u + 1 < n; ++u) {
          const FixedPoint pu = pointAt(rec + 4 + 8 * u), next = pointAt(rec + 4 + 8 * (u + 1));
          // All points but the last are control points, and two neighbouring ones imply a curve
          // end midway between them. Points A, B, C give a curve to the middle of A and B with
          // control A, then one to C with control B. Load writes two points per record, hence one
          // curve.
          const FixedPoint e = u + 2 == n ? next : Mid(pu, next);
          const FixedPoint q = {convert(pu.x, dx) * 65536, convert(pu.y, dy) * 65536};
          const FixedPoint ef = {convert(e.x, dx) * 65536, convert(e.y, dy) * 65536};
          // Three halvings: 8 pieces from the current point to the end.
          FixedPoint pieces[9];
          pieces[0] = current;
          pieces[8] = ef;
          struct Span {
            FixedPoint a, c, b;
            int lo, hi;
          };
          Span stack[8];
          int top = 0;
          stack[top++] = {current, q, ef, 0, 8};
          while (top > 0) {
            const Span sp = stack[--top];
            if (sp.hi - sp.lo == 1) continue;
            // De Casteljau's split at the half: m lies on the curve, and (a, ac, m) and (m, cb, b)
            // are its two halves. For a = 0, c = 8, b = 0, m is 4 and becomes pieces[4]. Each span
            // writes to its own index, so the order of the stack does not matter, and at most four
            // spans wait at once.
            const FixedPoint ac = Mid(sp.a, sp.c), cb = Mid(sp.c, sp.b), m = Mid(ac, cb);
            const int mid = (sp.lo + sp.hi) / 2;
            pieces[mid] = m;
            stack[top++] = {sp.a, ac, m, sp.lo, mid};
            stack[top++] = {m, cb, sp.b, mid, sp.hi};
          }
          for (int k = 0; k < 8; ++k) {
            add(pieces[k]);
            add(pieces[k + 1]);
          }
          current = ef;
        }
      }
      // Records of another type are stepped over with their points; even a count of 0 advances by
      // 4, so the loop ends.
      rec += 4 + 8 * n;
    }
    // Returns to the start point, which the outline itself need not repeat.
    path = PathAddPointDedup(path, s);
    CCadEntity* entity = drawing.AddNew(nullptr);
    entity->SetPath(path, false, KIND_POLYLINE);
    offset = end;
  }
}

// Returns false with the drawing untouched when the glyph cannot be loaded. A blank character
// returns true and adds nothing.
bool CharacterToPolygons(const CTextStyle& style, uint32_t character, CRBKCurves& drawing) {
  QFont font(QString::fromStdString(style.m_strFontName));
  // At 1000 pixels per em, the whole-unit rounding in GlyphToPolygons costs about a thousandth of
  // the font size.
  font.setPixelSize(1000);
  // Style 1 is heavy, 2 italic and 3 both.
  if (style.m_nFontStyle == 1 || style.m_nFontStyle == 3) font.setWeight(QFont::Black);
  font.setItalic(style.m_nFontStyle == 2 || style.m_nFontStyle == 3);
  CGlyph glyph;
  glyph.m_dScale = 1.0;
  if (!glyph.LoadChar(character, &font)) return false;
  glyph.GlyphToPolygons(drawing, 0, 0);
  return true;
}
