// CShapeRecord and CShapeRecordList: a display list of primitives in world coordinates (lines,
// continuations, arcs, circles, fills, pens, characters) with the walk that lays a linetype's dash
// pattern along lines and arcs, carrying its place in the pattern from piece to piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"

class CRenderContext;
class CCadEntity;
class CLinetypeDef;
class CRBKCurves;
class CTextStyle;

enum ShapeRecordKind : uint8_t {
  SHAPE_LINE = 0,
  SHAPE_CONTINUATION = 1,
  SHAPE_ARC = 2,
  SHAPE_CIRCLE = 3,
  SHAPE_BOUNDARY_LINE = 4,
  SHAPE_BOUNDARY_ARC = 5,
  SHAPE_FILL = 6,
  SHAPE_PEN = 7,
  // 8 and above: a character whose code is the kind.
  SHAPE_FIRST_CHAR = 8,
};

// Colour index of records that keep the current pen.
inline constexpr int16_t kShapeKeepPen = -99;

// One primitive; coordinates are relative to the list's origin.
struct CShapeRecord {
  uint8_t m_nKind = 255;
  // -1 the entity colour, -99 the current pen, else a palette index.
  int16_t m_nColor = -1;
  // Line start, arc or circle centre, fill seed, character position.
  float m_x1 = 0.0f, m_y1 = 0.0f;
  // Line end or continuation point; arcs: start angle and sweep; fills: width and height.
  float m_x2 = 0.0f, m_y2 = 0.0f;
  // Radius; pen lineweight (hundredths, negative = the entity's); character angle.
  float m_value = 0.0f;
};

// What a shape list's DXF export writes through: colours are DXF indexes, angles degrees.
class IShapeDxfWriter {
 public:
  virtual ~IShapeDxfWriter() = default;
  virtual void SetColor(uint16_t colour) = 0;
  virtual void SetWidth(double width) = 0;
  virtual void AddLine(double x1, double y1, double x2, double y2) = 0;
  // Counter-clockwise from start to end.
  virtual void AddArc(double cx, double cy, double r, double startAngle, double endAngle) = 0;
  virtual void AddCircle(double cx, double cy, double r) = 0;
  virtual void AddText(const std::string& text, double x, double y, double height, uint16_t justification,
                       double rotation, double widthFactor) = 0;
};

class CShapeRecordList {
 public:
  CShapeRecordList() = default;
  CShapeRecordList(const CShapeRecordList& other) { CopyFrom(other); }
  CShapeRecordList& operator=(const CShapeRecordList& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  // ---- Adding (world coordinates) ----
  void AddLine(double x1, double y1, double x2, double y2, int16_t colour, bool boundary = false);
  void AddLineTo(double x, double y);
  void AddArc(double cx, double cy, double r, double start, double sweep, int16_t colour,
              bool boundary = false);
  void AddCircle(double cx, double cy, double r, int16_t colour);
  void AddFill(double x, double y, int16_t colour, double width, double height);
  void AddPen(int16_t colour, int16_t lineweight);
  void AddChar(int character, double x, double y, double angle);
  void RemoveAll();
  void CopyFrom(const CShapeRecordList& other);

  int GetSize() const { return static_cast<int>(m_records.size()); }
  bool IsEmpty() const { return m_records.empty(); }
  // Null out of range.
  const CShapeRecord* GetAt(int index) const;
  // World coordinates of a record's first and second point.
  CPoint2D GetOrigin() const { return m_origin; }

  // Draws every record through the context; the entity gives the lineweight of negative pens.
  void Draw(CRenderContext& ctx, const CCadEntity* entity);

  // ---- Dash walk ----

  // The linetype's steps scaled for a path of length L (negative: not fitted) at scale k.
  void PrepareDashes(const CLinetypeDef& lt, double length, double k);
  // The prepared pattern is laid only for a non-solid linetype with at least two steps whose
  // prepared pattern is at least ten drawing tolerances long.
  bool DashTest(const CLinetypeDef& lt) const;
  void BeginDashWalk(double x, double y, int16_t colour);
  void ContinueDashWalk(double x, double y, bool offsets, bool last);
  // Counter-clockwise for a positive sweep.
  void WalkArc(double cx, double cy, double r, double start, double sweep, bool offsets, bool last);
  void CloseToPoint(double x, double y);

  void AddDashedLine(double x1, double y1, double x2, double y2, const CLinetypeDef* lt, double k,
                     int16_t colour);
  void AddDashedLineTo(double x, double y, const CLinetypeDef* lt);
  void AddDashedCircle(double cx, double cy, double r, const CLinetypeDef* lt, double k, int16_t colour);
  // From the start angle through the signed sweep (clockwise when negative); one solid arc when
  // there is no pattern to lay.
  void AddDashedArc(double cx, double cy, double r, double start, double sweep, const CLinetypeDef* lt,
                    double k, int16_t colour);
  void AddDashedLineWithPhase(double x1, double y1, double x2, double y2, const CLinetypeDef* lt, double k,
                              int16_t colour, double phase);

  // One entity of the drawing per line, continuation, arc and circle record, on the layer, in the
  // colour and lineweight that the pen records before it set.
  void ExplodeToDrawing(CRBKCurves& drawing, int16_t colour, int16_t layer, int16_t lineweight) const;
  // The records as DXF entities: lines and arcs (every arc counter-clockwise), circles, pens as
  // colour and width, characters only with a text style. Records in the entity's colour (and pens
  // without their own) take the default colour; fills write nothing.
  void ExportToDxf(IShapeDxfWriter& writer, uint16_t defaultColour, const CTextStyle* style) const;

  double GetPatternLength() const { return m_dPatternLength; }

  // Dash steps one walk (one line, arc or path) lays at most, and symbols one list places at most;
  // past them the walk goes on solid and no more symbols are placed, so that a long path or a fine
  // pattern cannot take unbounded memory.
  static constexpr int64_t kMaxDashSteps = 1 << 17;
  bool DashesSpent() const { return m_nWalkSteps >= kMaxDashSteps; }
  // Counts one symbol laid; false when the list has laid all it may.
  bool TakeDashStep() {
    if (m_nDashSteps++ < kMaxDashSteps) return true;
    m_bRanShort = true;
    return false;
  }
  // Whether a walk went on solid or a symbol was left out since the list was emptied: the list is
  // not the whole pattern.
  bool RanShort() const { return m_bRanShort; }
  const CPointList& GetDashes() const { return m_dashes; }

 private:
  // The relative form of a world point; the first point ever added becomes the origin.
  float RelX(double x);
  float RelY(double y);
  void SetOriginFrom(double x, double y);
  // Emits the piece of a pen-down dash between two walked boundary points (offset walks).
  void EmitOffsetPiece(double x, double y, bool down);
  double DashLength(int index) const { return m_dashes.GetAt(index)->x; }
  bool DashDown(int index) const { return DashesSpent() || m_dashes.GetAt(index)->flag != 0; }
  double DashOffset(int index) const { return DashesSpent() ? 0.0 : m_dashes.GetAt(index)->y; }
  int NextDash() const { return (m_nDashIndex + 1) % m_dashes.GetSize(); }
  // Walks `total` along one piece: span(from, to, dash, continues) for each covered part of a
  // pen-down dash, boundary(at, dash) at each dash end within the piece.
  template <class Span, class Boundary>
  void Walk(double total, Span span, Boundary boundary);

  std::vector<CShapeRecord> m_records;

  double m_curX = 0.0, m_curY = 0.0;
  double m_pendX = 0.0, m_pendY = 0.0;
  bool m_bPending = false;
  bool m_bPrevDown = false;
  int32_t m_nDashIndex = -1;
  double m_dDashDone = 0.0;
  bool m_bFirst = true;
  int16_t m_nWalkColor = -1;
  CPointList m_dashes;
  double m_dPatternLength = 0.0;
  int64_t m_nDashSteps = 0;
  int64_t m_nWalkSteps = 0;
  bool m_bRanShort = false;
  int32_t m_nSavedPenStyle = 0;
  // Flag 0 until the first point is added.
  CPoint2D m_origin{0.0, 0.0, 0};
};
