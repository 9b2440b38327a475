// CCadEntity: the one record type of every 2D entity, with its kind code, path, per-kind data
// and stream form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"
#include "drawing/model/Transform2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOwners.h"
#include "platform/Check.h"

struct CSegment2D;
class CSegment2DArray;
class CCurveCamData;
struct CMoveData;
class CRBKCurves;
class CRenderContext;
class CShapeRecordList;
class CLinetypeDef;
class CLinetypeSymbolItem;
class CPrintSheetData;
class CRegionData;
class CHatchStyle;
class CHatchLine;
class CHatchSymbol;
class QImage;
class CTransform2D;
class CEntityUndo;
class CXRefData;
class CRasterData;
class CBlockInsertData;
class CAttributeData;
class CBlockDef;
class QPainter;
struct CPixelRect;
class CTextStyle;
class CDimStyle;
class CDimensionData;
class CHitIndex;
struct CGripHitLists;
class CLinearDimData;
class CAngularDimData;
class CRtfTextData;
class CArcDimData;
class COrdinateDimData;
class CRadialDimData;
class CToleranceData;
class CToleranceFrame;
class CLeaderData;
struct CLeaderOptions;
struct CWorldToPixel;
namespace platform {
class CBinaryStream;
enum class EReadStatus;
}  // namespace platform

// The entity code's name for the kernel's edge owner.
using GkEdgePtr = GkEdgeOwner;

// The newest entity stream version. It adds to "V0.03" the corner types and custom splines of
// smart shapes, which older readers do not keep. Writers of drawings use it only when an entity
// needs it (NeedsNewestStream), so other drawings stay readable by older programs.
inline constexpr std::string_view kEntityStreamVersion = "V0.04";
inline constexpr std::string_view kEntityStreamVersionCompatible = "V0.03";

class CCadEntity {
 public:
  // The drawing passes its next id; free-standing working entities pass -1.
  explicit CCadEntity(int32_t id = -1);
  virtual ~CCadEntity();
  CCadEntity(const CCadEntity&) = delete;
  CCadEntity& operator=(const CCadEntity&) = delete;

  // ---- Record (lifecycle, style, flags) ----

  // Frees geometry and per-kind data, clears flags and the deleted stamp, kind 0; the id and the
  // style indexes survive unless asked to be cleared.
  void Reset(bool clearId, bool clearStyle);
  // Layer 0; linetype, lineweight and colour -1; linetype scale 1.0.
  void ResetStyle();
  // Deep copy of everything but the id, the deleted stamp, the grip list and the CAM marks; CAM
  // data is copied without its generated curves (CCurveCamData::CopyFrom), and only with camData
  // (the move data comes along either way).
  void CopyFrom(const CCadEntity& source, bool camData = true);
  // Frees the path, the flattened path and the dash caches, and empties the grip list.
  void FreeGeometry();
  void FreeFlattenedPath();
  void FreeDashCaches();
  // Empties the grip list and the CAM mark cache, frees the dash caches and a region's hatch
  // cache and sets the bridges back to unplaced (InvalidateBridges); keeps the flattened path
  // and the generated curves, which the transforms carry along.
  void InvalidateCaches();

  int GetType() const { return m_nKind; }
  int32_t GetId() const { return m_nId; }
  void SetId(int32_t id) { m_nId = id; }
  void SetLayer(int16_t layer) { m_nLayer = layer; }
  int16_t GetLayer() const { return m_nLayer; }
  // Stores c for -2 <= c <= 255, otherwise 7; frees the dash caches.
  void SetColor(int16_t c);
  int16_t GetColor() const { return m_nColor; }

  bool IsDeleted() const { return m_nDeleted > 0; }
  bool IsSelected() const { return (m_wFlags & ENTITY_SELECTED) && !IsDeleted(); }
  bool IsGripSelected() const { return IsSelected() && (m_wFlags & ENTITY_GRIPS); }
  // Mode 1 shows grips, mode 2 marks the second selection; deselecting in mode 0 also clears
  // the highlight; deselecting empties the grip list.
  void SetSelected(bool on, int mode);
  // The drawn flag: set when the last drawing pass drew the entity.
  bool IsPickable() const { return (m_wFlags & ENTITY_DRAWN) != 0; }
  void SetPickable(bool on) { m_wFlags = on ? (m_wFlags | ENTITY_DRAWN) : (m_wFlags & ~ENTITY_DRAWN); }
  void SetHighlight(bool on);
  void SetModified(bool on);
  bool IsModified() const { return (m_wFlags & ENTITY_MODIFIED) != 0; }

  bool IsInfiniteLine() const { return m_nKind == KIND_CONSTRUCTION_LINE || m_nKind == KIND_RAY; }
  bool MatchesKindMask(uint32_t mask) const { return (KindMaskOf(m_nKind) & mask) != 0; }
  // False for points, texts along curves, dimensions, block inserts, attributes, references.
  bool IsSimpleKind() const;
  bool IsClosed() const;
  // The drawing-mode path's box (none for construction lines and rays); the empty rectangle
  // without a path.
  CExtents2D GetExtents() const;
  // The extents of the entity as its record reads back. Circles, splines, ellipses, elliptical
  // arcs, points and smart shapes are made again from their stored values on reading, which can
  // give a box other in its last bits than that of the path an edit mapped; the others are
  // GetExtents.
  CExtents2D GetStoredExtents() const;
  // t / (L + t) with t the point tolerance and L the larger side of the extents.
  double GetRelativeTolerance() const;

  // Point entity accessors; defaults for other kinds.
  int GetPointKind() const;
  int GetPointSubKind() const;
  double GetPointValue() const;
  std::string GetPointLabel() const;
  // Point entities with data only.
  void SetPointData(int kind, int subKind, double value, const std::string& label);

  // Null for other kinds; data of another type than the kind's fails a check and gives null.
  CSplineData* GetSplineData();
  const CSplineData* GetSplineData() const;
  CSmartShapeData* GetSmartShapeData();
  const CSmartShapeData* GetSmartShapeData() const;
  CEllipticalArcData* GetEllipticalArcData();
  const CEllipticalArcData* GetEllipticalArcData() const;
  CPointData* GetPointData();
  const CPointData* GetPointData() const;
  CTextData* GetTextData();
  const CTextData* GetTextData() const;
  CEntityData* GetData() { return m_pData.get(); }
  const CEntityData* GetData() const { return m_pData.get(); }

  // ---- Paths ----

  // Mode 0: the path for drawing, extents, picking and closure (the flattened path of curved
  // kinds, built on demand; a smart shape's outline, rebuilt when missing). Mode 1: the stored
  // path. Mode 2: the flattened path or null. Other modes: the stored path.
  GkEdge* GetPath(int mode = 0) const;
  // The caller owns the result.
  GkEdge* DetachPath();
  // Takes the path (or a deep copy); the kind is set unless -1. The previous path is freed.
  void SetPath(GkEdge* path, bool copy, int16_t kind);
  GkEdge* DetachDerivedPath();
  void SetDerivedPath(GkEdge* path);
  void RecalcPathBounds(GkEdge* path = nullptr);
  int GetPathSegmentCount(GkEdge* path = nullptr) const;
  int GetSegmentCount() const;

  void AddPoint(double x, double y);
  void AddPointPt(CPoint2D point);
  void AppendVertexFast(double x, double y);
  void AppendBulgeVertexFast(double x, double y, double bulge);
  // False when no arc could be built (the path may have been started at start).
  bool AddArc3P(CPoint2D start, CPoint2D middle, CPoint2D end);
  void AddArc(double cx, double cy, double r, double startAngle, double sweep, bool reverse);
  void AddArcToPoint(double cx, double cy, double r, double startAngle, double sweep, CPoint2D end);
  void AddTangentArc(double x, double y);
  void AddSegment(const CSegment2D& segment);
  void AddSegmentArc(const CSegment2D& segment, bool reverse);
  // Mode -1 inserts first, 0 after the vertex index, 1 appends; the box is recomputed.
  void InsertVertex(CPoint2D point, int index, int mode, GkEdge* path = nullptr);

  void SetLinePath(double x1, double y1, double x2, double y2);
  void SetArcFromAngles(double cx, double cy, double r, double startAngle, double sweep);
  void SetArcFromSegment(CSegment2D segment);
  void SetArcPath(double cx, double cy, CPoint2D start, CPoint2D end, int sense);
  // False, the entity left empty (kind 0), for a radius no record keeps (IsCircleRadiusStorable).
  bool SetCircle(double cx, double cy, double r);
  void SetEllipse(double cx, double cy, double a, double b, double rotation);
  // Angles given as polar angles (flag false) are turned into ellipse parameters.
  void SetEllipticalArc(double cx, double cy, double a, double b, double rotation, double start, double end,
                        bool startIsParameter, bool endIsParameter);
  // Points closer than the point tolerance to their predecessor are dropped, from the caller's
  // list too. False, with neither path nor data left, when fewer than two points remain.
  bool SetFitSpline(CPointList* points);
  bool SetControlSpline(CPointList* points);
  bool SetFitSplineWithTangents(CPointList* points, double startTanX, double startTanY, double endTanX,
                                double endTanY);
  // The spline of the values' points in their variant: with their end tangents, closed, or fit.
  bool SetSpline(const CSplineData& values);
  void SetPoint(double x, double y, int kind, int subKind, double value, const std::string& label,
                double value2);
  // A point entity's centre: where it was made, or its path's centre once it was edited; false
  // without a path.
  bool GetPointCentre(CPoint2D* centre) const;
  // A move list's point: SetPoint(x, y, 0, 0, kMovePointValue, "", 0) with its path and point data
  // made on their first use (a move list holds millions of them, most never drawn one by one).
  void SetMovePoint(double x, double y);
  static constexpr double kMovePointValue = 5.0;
  // Makes a move point's path and point data now (code reading m_pPath directly calls it first).
  void MakePendingPoint() const;

  bool GetEndPoint(int end, double* x, double* y, GkEdge* path = nullptr) const;
  bool GetEndPointPt(int end, CPoint2D* point, GkEdge* path = nullptr) const;
  bool GetEndTangent(int end, double* dx, double* dy, GkEdge* path = nullptr) const;
  // Writes 0 and answers false without a direction.
  bool GetEndTangentAngle(int end, double* angle, GkEdge* path = nullptr) const;
  bool GetPointAtParameter(int span, double t, double* x, double* y, GkEdge* path = nullptr) const;
  bool GetParamOfPoint(int* span, double* t, double x, double y, CPoint2D* onPath,
                       GkEdge* path = nullptr) const;
  // The nearest point of the stored path (a spline's own curve, not its flattening) to (x, y):
  // *segment receives the kernel's span number of the piece holding it (a spline's knot span, a
  // polyline's segment), *t its parameter on that piece (0 at its start, 1 at its end) and
  // *nearest the point. False, outputs untouched, without a path.
  bool ProjectPoint(int* segment, double* t, double x, double y, CPoint2D* nearest,
                    GkEdge* path = nullptr) const;
  bool GetSegment(CSegment2D& out, int index, bool withMidpoint, GkEdge* path = nullptr) const;
  bool GetSegments(CSegment2DArray& out, bool withMidpoint, GkEdge* path = nullptr) const;
  bool GetVertices(CPointList& out, GkEdge* path = nullptr) const;
  bool FindNearestVertex(double x, double y, CPoint2D* point, int* index, GkEdge* path = nullptr) const;
  // True when the list holds at least one point.
  bool GetEditPoints(CPointList& out) const;

  // ---- Smart shape ----

  int SetSmartShape(const CSmartShapeData& shape);
  // The outline of the smart-shape data (caller owns it); null for other kinds or without four
  // corners. Frees the entity's geometry first.
  GkEdge* BuildSmartShapePath();
  // The same outline without touching the entity.
  GkEdge* MakeSmartShapeOutline() const;
  void GetSmartShapeCorners(double X[5], double Y[5], double SX[4], double SY[4], double T1x[4],
                            double T2x[4], double T1y[4], double T2y[4]) const;
  void GetSmartShapeCentre(double* x, double* y) const;
  // Resets the entity and makes it the curve of one smart-shape corner from t1 to t2: type 0 a
  // fit spline leaving along prev -> corner and arriving along corner -> next, type 1 a straight
  // cut, type 2 the custom spline (a straight cut when it has fewer than two points or cannot be
  // placed). False, nothing made, for other types or a default curve that cannot be built.
  bool MakeOutlineShape(CPoint2D corner, CPoint2D prev, CPoint2D t1, CPoint2D next, CPoint2D t2,
                        double sizeIn, double sizeOut, int cornerType, const CCustomSpline* spline);

  // ---- Region (kind 12) ----
  // Each does nothing, or answers the stated default, for an entity that is not a region or has
  // no region data. processArcs and arcParam ask for the arc-segment processing of the entity
  // geometry, which the model does not carry: the contour keeps its segments as they are.

  // Makes the entity a region whose contour is the curve's contour (ConvertCurveToContour, else
  // the curve's own path), keeping an existing region's islands and settings. With check a curve
  // that is not simple and closed resets the entity (0); a curve without a polyline path gives 0
  // with the geometry freed and the kind unchanged.
  int MakeRegion(CCadEntity& curve, bool check, bool processArcs = false, double arcParam = 0.0);
  // With check the curve must be a closed polyline that CanAddRegionIsland accepts. 1 when added.
  int AddRegionIsland(CCadEntity& curve, bool check, bool processArcs = false, double arcParam = 0.0);
  // A simple closed curve inside the region, clear of every island (not inside one, not around
  // one, not crossing one).
  bool CanAddRegionIsland(const CCadEntity& curve) const;
  int GetIslandCount() const;
  CCadEntity* GetIsland(int index) const;
  void SortRegionIslands(bool ascending);
  // Inside the contour and outside every island; false for other entities.
  bool IsPointInRegion(CPoint2D p) const;
  // The seed point, computed first when not valid; (0, 0) with flag 1 for other entities.
  CPoint2D& GetRegionSeedPoint(CPoint2D& out);
  // With check nothing happens unless the point lies in the region; the flag is stored as given.
  void SetRegionSeedPoint(CPoint2D p, bool check);
  // For a region whose seed is not valid: the extents centre when it lies in the region, else the
  // midpoint of the first two crossings of the horizontal line through it; else left as it was.
  void ComputeRegionSeedPoint();
  // The island strictly nearer to (x, y) than the contour and every earlier island; -1 for none.
  int FindNearestIsland(double x, double y) const;
  // Closed contour and islands, each crossing itself at most once, islands inside the contour and
  // clear of each other.
  bool IsRegionValid() const;
  // Contour counter-clockwise, islands clockwise.
  void OrientRegion();
  // The path holding the running vertex index (contour first, then the islands, each adding its
  // segment count): island -1 for the contour, offset the running count before the path. The
  // closing vertex stays with its path; the strict form gives it to the next path. False beyond
  // the last island.
  bool FindRegionVertexPath(int index, int* island, GkEdge** path, int* offset);
  bool FindRegionVertexPathStrict(int index, int* island, GkEdge** path, int* offset);
  // Removes the vertex of the running index, keeping its path closed; with validate the result is
  // IsRegionValid, else 1 (0 when the index lies beyond the last island).
  int RemoveRegionVertex(int index, bool validate);
  // Inserts the point after vertex `index` of island `island` (the contour for an index outside
  // the islands); with validate the result is IsRegionValid, else 1.
  int InsertRegionVertex(CPoint2D p, int island, int index, bool validate);
  // Moves the last vertex of a closed polyline path exactly onto its first.
  void NormalizeClosedPolyline();
  // The setters leave the hatch cache alone: callers that change hatch settings drop the caches.
  void SetRegionFillColor(int16_t colour);
  int16_t GetRegionFillColor() const;
  // Above 100 stores 100.
  void SetRegionTransparency(uint8_t percent);
  uint8_t GetRegionTransparency() const;
  void SetRegionHatchStyle(int16_t style);
  int16_t GetRegionHatchStyle() const;
  void SetRegionHatchScale(double scale);
  double GetRegionHatchScale() const;
  void SetRegionHatchAngle(double angle);
  // 1.0 for other entities, although a new region's angle is 0.0.
  double GetRegionHatchAngle() const;
  CRegionData* GetRegionData();
  const CRegionData* GetRegionData() const;

  // ---- Region fill and hatch drawing ----

  // The inside of a region: a solid or translucent fill, or the hatch of its style, clipped to
  // the contour less the islands.
  void DrawRegionFill(CRenderContext& ctx);
  void DrawRegionSolid(CRenderContext& ctx, bool alreadyClipped);
  // Clips the painter to the contour less the islands (and to the pass's pixel clip rectangle).
  int SetRegionClipPath(CRenderContext& ctx);
  void DrawRegionHatch(CRenderContext& ctx);
  // Appends the lines of one pattern line family, clipped to the region and the cache's box, to the
  // hatch cache; `whole` (the region laid whole) keeps the dashes of a pattern finer than a pixel.
  void BuildHatchLines(CRenderContext& ctx, const CHatchStyle& style, const CHatchLine& line, bool whole);
  // The same for any list and box.
  void LayHatchLines(CRenderContext& ctx, const CHatchStyle& style, const CHatchLine& line, CExtents2D box,
                     bool whole, CShapeRecordList& out);
  // What laying a hatch whole for a model operation gave.
  enum class EHatchLay { laid, none, tooLarge };
  // The region's hatch lines laid whole into `out` from the entity itself, for a model operation
  // (explode, export), never from the cache laid for a view: every line of every family over the
  // whole region with every dash, through the context's hatch styles and scales. `none` without a
  // hatch style; `tooLarge`, with `out` empty, past maxPieces lines and dashes (as estimated over
  // the region's diagonal) or a walk's dash steps.
  EHatchLay LayWholeHatch(CRenderContext& ctx, CShapeRecordList& out, double maxPieces);
  void DrawLinetypeSymbolHatch(CRenderContext& ctx, const CHatchStyle& style, const CHatchLine& line);
  void DrawSymbolPatternHatch(CRenderContext& ctx, const CHatchStyle& style, const CHatchSymbol& pattern);
  // The base point of line 0 of a family of parallel lines: the grid point nearest the centre of
  // the extents.
  CPoint2D GetHatchStartPoint(double patternLength, double spacing, double originX, double originY,
                              double shift, double angle);
  // Stamps the source image at the world point less the anchor, scaled to the target size, with
  // the transparent colour left out; targets of 3000 pixels or more go in tiles.
  void DrawTransparentImage(CRenderContext& ctx, double x, double y, const QImage& source, int anchorX,
                            int anchorY, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                            uint32_t transparent);

  // ---- Moving, rotating and scaling (EntityTransform.cpp) ----

  // Translates the path (and the flattened path when built) and the positions of the per-kind
  // data; a region moves its islands, a print area outside fit-to-drawing mode its centre, an
  // external reference its placement and drawing. Then sets the modified flag and drops the
  // derived caches. An entity without a path is left untouched.
  void Move(double dx, double dy);
  // Turns the entity about the centre (radians, counter-clockwise). Curves defined by parameters
  // are rebuilt from their turned parameters; a smart shape becomes the polyline of its outline.
  // Print areas keep their data. Always ends by dropping the caches and setting the modified flag.
  void Rotate(CPoint2D centre, double angle);
  // Scales the entity about the base point by the factor, applied unchecked. A smart shape stays
  // one, its sizes scaled. Under a turn or a scale a spline whose points collapse within the
  // curve tolerance becomes a point entity (value 5.0) at its first point.
  void Scale(CPoint2D base, double factor);
  // The given path, or the entity's own stored path when null, turned or scaled in place.
  void RotatePath(CPoint2D centre, double angle, GkEdge* path = nullptr);
  void ScalePath(CPoint2D base, double factor, GkEdge* path = nullptr);
  // Reflects about the line through p1 and p2; an axis shorter than the drawing tolerance is
  // refused (false, nothing changed, not flagged). Texts and attributes follow the "MIRRTEXT"
  // option: nonzero mirrors them (backwards or upside down), 0 turns them to stay readable.
  bool Mirror(CPoint2D p1, CPoint2D p2);
  // The given path, or the entity's own stored path when null, reflected about the line through
  // p1 and p2; nothing without a path.
  void MirrorPath(CPoint2D p1, CPoint2D p2, GkEdge* path = nullptr);

  // ---- Affine steps and X/Y scales (EntityAffine.cpp). Each saves the entity's state into the undo
  // record first when one is given (with undoFlag), then drops the derived caches and sets the
  // modified flag. The drawing is the one holding the entity: under a step that is not a
  // similarity a polyline with arcs appends its pieces to it (runs of straight segments as
  // polylines, each arc as an arc taken through the step) and is then deleted, through the undo
  // record's stamp when given, else with stamp 1; without a drawing its arcs are flattened. ----

  // Circles and arcs become ellipses and elliptical arcs unless the step is a similarity; regions
  // lose their arcs to chords under any step; a smart shape stays one under an axis-parallel
  // similarity and becomes the polyline of its outline otherwise; texts re-fit their frame;
  // dimensions multiply their overall scale by the square root of the step's |determinant|. False
  // when the kernel cannot transform the path or the kind's data cannot be read.
  bool ApplyTransform(const CTransform2D& t, CRBKCurves* drawing, CEntityUndo* undo = nullptr,
                      int undoFlag = 1);
  // The step of a scale about base by fx and fy; a smart shape stays one (horizontal sizes times
  // |fx|, vertical ones |fy|), a text along a curve takes sqrt(|fx fy|) as its height factor, RTF
  // texts and raster images keep their angle.
  bool ScaleXY(CPoint2D base, double fx, double fy, CRBKCurves* drawing, CEntityUndo* undo = nullptr,
               int undoFlag = 1);
  // The polyline step on the given path (null: the entity's own).
  bool TransformPolyline(const CTransform2D& t, CRBKCurves* drawing, CEntityUndo* undo, int undoFlag,
                         GkEdge* path = nullptr);
  bool ScaleXYPolyline(CPoint2D base, double sx, double sy, CRBKCurves* drawing, CEntityUndo* undo,
                       int undoFlag, GkEdge* path = nullptr);

  // ---- Grips (GripPoints.cpp). A grip's flag byte means active: inactive grips are neither
  // drawn nor found at a point. ----

  // The primary grips (defining points) appended to the list, emptied first when clearFirst is
  // nonzero; 0 without a path, else 1.
  int GetGrips(CPointList& list, int clearFirst) const;
  // Fills the grip list with the secondary grips (midpoints, centres, handles) unless it holds any
  // point; the context (may be null) gives a point label handle's length and enables text handles.
  void BuildSecondaryGrips(const CRenderContext* context);
  // An arc's grips at a quarter and three quarters of its sweep, tagged with their angle about the
  // centre in milliradians; nothing for other kinds. 0 without a path, else 1.
  int GetArcQuarterGrips(CPointList& list, int clearFirst) const;
  // Lines, arcs, polylines, splines, regions, texts along curves and leaders.
  bool HasVertexGrips() const;
  // The nearest active grip within the aperture box (aperture > 0), searched primary, secondary,
  // then quarter grips against one shared best distance: a later type wins only when strictly
  // nearer, and an earlier index may stay set beside it (each -1 when none). (xOut, yOut) get the
  // found grip. Nonzero when any was found.
  int FindGripAt(double x, double y, double aperture, int* primaryOut, int* secondaryOut, int* quarterOut,
                 double* xOut, double* yOut, const CRenderContext* context);
  // Appends the coincident grips at the point (primary grips within 1e-7 of the nearest; the
  // nearest secondary grip when no primary was taken, or for a spline, whose tangent handle then
  // replaces its end point; quarter grips as primaries). Nonzero when anything was appended.
  int CollectGripsAt(double x, double y, double aperture, CGripHitLists& hits, double* xOut, double* yOut,
                     const CRenderContext* context);
  // Every primary grip, active or not, in the rectangle (widened by 0.001) or inside the closed
  // entity goes into the index; with toggle a grip already there is removed instead.
  void CollectGripsInRect(const CExtents2D& rect, int toggle, CHitIndex& index) const;
  void CollectGripsInside(const CCadEntity& closedEntity, int toggle, CHitIndex& index) const;

  // ---- Hit testing (Picking.cpp) ----

  // Nonzero when (x, y) lies within the tolerance of the display path, or for a region on an
  // island or inside it, or for an external reference on an entity of its drawing (its frame
  // alone is never hit); a point entity's tolerance is raised to its cached marker size. With
  // probeAround the path is tested at the four points one tolerance right, left, above and below
  // (x, y) instead of (x, y) itself. segment and param (optional) are set to -1 and 0, and on a
  // path hit take the kernel's segment number (a region's islands numbered on after the contour
  // and the islands before) and curve parameter. An entity without a path is never hit.
  int HitTest(double x, double y, double tolerance, int probeAround, int* segment = nullptr,
              double* param = nullptr) const;

  // ---- External reference (kind 27; other kinds: nothing, 0, null, identity, (0, 0)) ----

  // Empties the embedded drawing, then opens the referenced file into it (relative paths
  // against basePath's folder; an empty basePath takes the host's default and ignores the
  // unloaded flag), places it and rebuilds the outline.
  int LoadXRef(const std::string& basePath);
  void UnloadXRef();
  // Draws the embedded drawing with its own tables; 1 when drawn.
  int DrawXRef(CRenderContext& ctx);
  CTransform2D GetXRefPlacement() const;
  CRBKCurves* GetXRefDrawing() const;
  CXRefData* GetXRefData() const;
  CPoint2D GetXRefInsertPoint() const;
  double GetXRefRotation() const;
  // The geometry becomes the closed rectangle round the embedded drawing's extents.
  void UpdateXRefOutline();
  void SaveXRefLayerStates();
  void ApplyXRefLayerStates();
  // A reference whose outline is all zeros loaded nothing; drawing streams drop it.
  bool IsEmptyXRef() const;

  // ---- Raster image (kind 16; RasterImage.cpp). Null, 0 or nothing for other kinds. ----

  CRasterData* GetRasterData();
  const CRasterData* GetRasterData() const;
  // Makes the entity a raster image of the picture file (embedded: its bytes are kept to be
  // stored in the drawing), centred, sized and rotated so; a missing picture leaves it empty.
  void SetRasterImage(const std::string& path, bool embedded, CPoint2D centre, double width, double height,
                      double rotation);
  // The frame: the rectangle of the size about the origin (a size below 1e-7 becomes ten point
  // tolerances), rotated, then mapped by the extra transform and moved to the centre. 1.
  int RebuildRasterFrame();
  // The picture stretched into its frame (when more than 10 pixels wide or high), the selection
  // pattern, and the frame when the picture is not drawn, selected or empty. 1.
  int DrawRasterImage(CRenderContext& ctx);
  // The picture stretched into the pixel rectangle; a picture with a transparent colour leaves
  // those pixels showing what is below. False for an empty picture.
  bool DrawRasterBitmap(QPainter& dc, const CPixelRect& rect) const;

  // ---- Block insert (kind 25) and attribute (kind 26); BlockInsert.cpp, Attribute.cpp. Each
  // answers the stated default for other kinds or without data. ----

  CBlockInsertData* GetBlockInsertData();
  const CBlockInsertData* GetBlockInsertData() const;
  // Makes the entity an insert of the definition into the owner drawing (the definition copied
  // into its block table first when asked), copies the attribute definitions, asks their values
  // when asked, and expands it.
  void CreateBlockInsert(const CBlockDef& def, bool importDefinition, CRBKCurves& owner, CPoint2D point,
                         double offsetX, double offsetY, double scaleX, double scaleY, double angle,
                         bool askValues);
  // Null without a definition.
  CBlockDef* GetBlockInsertDef() const;
  // "" for other kinds.
  std::string GetBlockInsertName() const;
  // The expanded body; null for other kinds.
  CRBKCurves* GetBlockInsertBody() const;
  // The insert transform; the identity for other kinds.
  CTransform2D GetBlockInsertTransform() const;
  // The image of the reference point; (0, 0) without a definition.
  CPoint2D GetBlockInsertPoint() const;
  double GetBlockInsertRotation() const;
  void GetBlockInsertScale(double* sx, double* sy) const;
  // The insert's attributes become copies of the definition's attribute definitions.
  void CopyAttributeDefinitions();
  // Asks the values through the bound attribute input (nothing without one or without an
  // attribute to ask).
  void EditAttributeValues();
  // Expands the definition into target (null: the own expanded body, rebuilding the frame).
  // Level -1 explodes: independent copies with by-block values resolved, attributes as
  // definitions. Nesting ends 49 levels below the outermost insert, and one expansion produces
  // at most kMaxExpandedItems entities and nested inserts; what lies beyond is left out.
  void RegenerateBlockInsert(CRBKCurves* target, int level, int16_t colour, int16_t linetype,
                             int16_t lineweight, const CTransform2D* parent);
  static constexpr int kMaxBlockNesting = 50;
  static constexpr int kMaxExpandedItems = 200000;
  // The closed rectangle round the expanded body; no path when the body is empty.
  void RebuildBlockInsertFrame();
  void RebindBlockInsert(CRBKCurves& drawing);
  // Draws the expanded body (built when empty) with the insert's by-block values. 1; 0 for
  // other kinds.
  int DrawBlockInsert(CRenderContext& ctx);

  // Makes the entity an attribute (kind 26) with its own copy of the style, laid out as a text
  // (a height below 1e-7 takes the default text height); the value flag and flag 1 are kept.
  void SetAttribute(const std::string& tag, const std::string& prompt, const std::string& value,
                    bool invisible, bool constant, uint8_t flag2, int16_t valueType, int16_t value2,
                    CPoint2D insert, double angle, double width, double height, int align,
                    const CTextStyle& style);
  CAttributeData* GetAttributeData();
  const CAttributeData* GetAttributeData() const;
  bool IsConstantAttribute() const;

  // ---- Drawing ----

  // Draws the entity through the pass: layer, culling and one-pixel tests, pen, dashes, the
  // geometry of its kind, snap candidates, grips and CAM marks.
  void Draw(CRenderContext& ctx);
  // Its layer is off (printing: not printed), unless the pass ignores layer states.
  bool IsHiddenByLayer(const CRenderContext& ctx) const;
  // A polyline, line or arc path (none: the entity's drawing path) straight onto the device.
  void DrawPathDirect(CRenderContext& dc, const CWorldToPixel& mapping, GkEdge* path = nullptr);
  // Draws the entity turned about the world origin by (cosine, sine) without changing it.
  void DrawRotated(CRenderContext& ctx, double c, double s);

  // Kinds whose path can be dashed: lines, arcs, circles, polylines, splines, ellipses, elliptical
  // arcs, smart shapes and regions (their outline and islands, in the region's own drawing step).
  bool CanDash() const;
  // Draws through the dash cache, built when missing; false (nothing drawn) when a symbol of the
  // linetype is missing.
  bool DrawDashed(CRenderContext& ctx, const CLinetypeDef& lt);
  void BuildDashCache(CRenderContext& ctx, const CLinetypeDef& lt);
  bool AddLinetypeSymbols(CRenderContext& ctx, const CLinetypeDef& lt);
  bool DashPath(GkEdge* path, const CLinetypeDef& lt, double k);
  // Places the item's symbol along the path at start, start + spacing, ...; spacing <= 0 places one.
  void PlaceSymbolsAlongPath(GkEdge* path, const CLinetypeSymbolItem& item, double start, double spacing,
                             double ratio);
  // Lines and arcs of the path into the shape list in the entity's colour index.
  void AddPathToShapeList(CShapeRecordList& list, GkEdge* path);
  CShapeRecordList* GetDashCache() const { return m_pDashCache.get(); }
  // The entity's records in its colour index, each point turned about (px, py) by (c, s), then
  // scaled about the origin, then moved by (dx, dy); the entity is not changed. A region adds its
  // contour and islands as area outlines and a fill record at its inner point. Construction
  // lines, rays, points and annotation kinds add nothing.
  void AddTransformedShapes(CShapeRecordList& list, double dx, double dy, double scale, double c, double s,
                            double px, double py);
  // One path so transformed: a line record, a circle or arc record, or a polyline's segments (the
  // first straight one a line, later ones continuations); area asks for the outline variant.
  void AddTransformedPathShapes(const GkEdge* path, CShapeRecordList& list, double dx, double dy,
                                double scale, double c, double s, double px, double py, bool area);

  // Grips (not when printing) and the CAM marks of the pass's switches.
  void DrawMarks(CRenderContext& ctx, const CPointList& camStarts);
  void DrawGrips(CRenderContext& ctx);
  void DrawPointMarker(CRenderContext& ctx);
  void DrawPointCached(CRenderContext& ctx);
  // Appends direction marks of a straight or polyline path (tag: direction in milliradians).
  void CollectDirectionMarks(CRenderContext& ctx, GkEdge* path, CPointList& list, bool onlyIfEmpty);

  // ---- Texts (kinds 13 and 14; TextEntity.cpp, TextDraw.cpp). Other kinds give the empty text,
  // false or null, or are left alone. ----

  // Makes the entity a single-line text: the control codes expanded, a copy of the style whose
  // height becomes `height` (the options' default text height when below 1e-7), laid out.
  void SetText(const std::string& text, CPoint2D insert, double angle, double width, double height, int align,
               const CTextStyle& style);
  // Makes the entity a text along a copy of the guide curve's path (without underline switches).
  void SetPathText(const std::string& text, double height, int align, const CTextStyle& style,
                   const CCadEntity& guide);
  void SetTextString(const std::string& text);
  std::string GetText() const;
  // Kinds 13, 14 and 17 to 23.
  bool HasTextStyle() const;
  // The text's own style copy, or the text style of a dimension's style copy.
  CTextStyle* GetTextStyle();
  const CTextStyle* GetTextStyle() const;
  std::string GetTextStyleName() const;
  // Copies the style into the entity's copy: a height below 1e-7 keeps the previous one, and a
  // dimension keeps its own text height. Texts are laid out again, dimensions regenerated.
  void ApplyTextStyle(const CTextStyle& style);
  // Layout of a single-line text: fitting, frame path and drawing anchor.
  void RegenerateText();
  void LayoutText();
  // The guide path of a text along a curve from the curve's kind (a spline, ellipse, elliptical arc
  // or smart shape as its flattened path with its arcs recognised within the drawing tolerance);
  // false (no guide) for kinds without one.
  bool SetGuideCurve(const CCadEntity& curve);
  // Fits a text along a curve to its guide and sets its baseline offset.
  void LayoutPathText();
  // Draws a single-line text at its anchor with its alignment, underline switches, spacing,
  // rotation and mirrors.
  void DrawText(CRenderContext& ctx);
  // Places the characters of a text along a curve into the dash cache when it is empty and, with a
  // context, draws them (the guide instead when too small); 1 for a text along a curve, else 0.
  int DrawPathText(CRenderContext* ctx);
  // True when the text is inked within the tolerance square around (x, y), tested on a picture of
  // at most 400 pixels across; never for an empty text.
  bool HitTestTextPixels(double x, double y, double tolerance) const;

  // ---- Dimensions (kinds 17 to 23; DimensionCommon.cpp and a file per kind). Each does nothing, or
  // answers empty, 0 or null, for another kind or an entity without its record. ----

  bool IsDimension() const { return IsDimensionKind(m_nKind); }
  CDimensionData* GetDimensionData();
  const CDimensionData* GetDimensionData() const;
  CDimStyle* GetDimStyle();
  const CDimStyle* GetDimStyle() const;
  std::string GetDimStyleName() const;
  // Assigns every setting of the style into the dimension's copy, then regenerates by kind.
  void SetDimStyle(const CDimStyle& style);
  double GetDimMeasurement(bool* isAngle) const;
  std::string GetDimText() const;
  // Stores the forced text only; it shows after the next regeneration.
  void SetDimText(const std::string& text);
  void ApplyDimTextColor();
  // Colour index and linetype of the dimension lines and of the two extension lines.
  void GetDimLineColorAndLinetype(CRenderContext& ctx, int16_t* colour, const CLinetypeDef** linetype) const;
  void GetExtLineColorAndLinetypes(CRenderContext& ctx, int16_t* colour, const CLinetypeDef** first,
                                   const CLinetypeDef** second) const;
  // Styles (-1 none), sizes, tips and directions of both arrowheads; false for kinds without.
  bool GetDimArrowheads(int* style1, double* size1, CPoint2D* tip1, double* angle1, int* style2,
                        double* size2, CPoint2D* tip2, double* angle2) const;
  void DrawDimParts(CRenderContext& ctx);
  // Drops the text frame, which marks the generated parts out of date.
  void FreeDimTextFrame();
  // Regenerates a dimension of a kind built here.
  void RegenerateDimension();
  // The kind's part builder, run before a dimension is culled (its label is part of its extents);
  // true for kinds without one.
  bool BuildDimensionParts(CRenderContext& ctx);

  // Arc dimension (kind 18; ArcDim.cpp). The dimension-line point and the regeneration expect
  // the kind and its record.
  CArcDimData* GetArcDimData();
  const CArcDimData* GetArcDimData() const;
  void CreateArcDim(CPoint2D centre, double startAngle, double endAngle, double radius, CPoint2D linePoint,
                    double textAngle, bool textAngleSet, const std::string& text, const CDimStyle& style);
  // The dimension radius (never below an eighth of the measured one) from the point, the path,
  // then the regeneration.
  void SetArcDimLinePoint(CPoint2D point);
  // Arc symbol, label angle and point, fit, stop angles and connector from the defining data.
  void RegenerateArcDim();
  bool BuildArcDimParts(CRenderContext& ctx);
  // The label rectangle (caller owns it); measures the label without sizes.
  GkEdge* BuildArcDimTextFrame(const double* widths, const double* heights) const;
  bool DrawArcDim(CRenderContext& ctx);
  // Measured-arc ends, dimension-arc ends, and the dimension-arc point a third of the way along.
  CPoint2D GetArcDimStart() const;
  CPoint2D GetArcDimEnd() const;
  CPoint2D GetArcDimLineStart() const;
  CPoint2D GetArcDimLineEnd() const;
  CPoint2D GetArcDimTextPoint() const;

  // Ordinate dimension (kind 19; OrdinateDim.cpp).
  COrdinateDimData* GetOrdinateDimData();
  const COrdinateDimData* GetOrdinateDimData() const;
  void CreateOrdinateDim(CPoint2D datum, CPoint2D feature, CPoint2D leaderEnd, int16_t type, double textAngle,
                         uint8_t textAngleSet, const std::string& text, const CDimStyle& style);
  // Type 0 becomes 1 when the leader runs more vertically than horizontally, else 2; then
  // measures and regenerates.
  void ResolveOrdinateDim();
  // Stores and returns the measured distance of types 1 and 2; other types keep the stored one.
  double GetOrdinateValue();
  // Rebuilds the jogged leader; the label is rebuilt at the next drawing.
  void RegenerateOrdinateDim();
  bool BuildOrdinateDimParts(CRenderContext& ctx);
  GkEdge* BuildOrdinateTextFrame(const double* widths, const double* heights) const;
  bool DrawOrdinateDim(CRenderContext& ctx);
  CPoint2D GetOrdinateFeaturePoint() const;

  // Radial dimension (kind 21; RadialDim.cpp).
  CRadialDimData* GetRadialDimData();
  const CRadialDimData* GetRadialDimData() const;
  void CreateRadialDim(CPoint2D centre, CPoint2D circlePoint, CPoint2D textPoint, double textAngle,
                       uint8_t textAngleSet, const std::string& text, const CDimStyle& style,
                       uint8_t diameter);
  // Places the ray through the point: text distance, angle, path, then the regeneration.
  void SetRadialDimTextPoint(CPoint2D point);
  void RegenerateRadialDim();
  bool BuildRadialDimParts(CRenderContext& ctx);
  GkEdge* BuildRadialTextFrame(const double* widths, const double* heights) const;
  bool DrawRadialDim(CRenderContext& ctx);
  // The arrow tip on the circle and the ray point.
  CPoint2D GetRadialDimCirclePoint() const;
  CPoint2D GetRadialDimTextPoint() const;

  // Geometric tolerance (kind 22; ToleranceFrame.cpp).
  CToleranceData* GetToleranceData();
  const CToleranceData* GetToleranceData() const;
  void CreateTolerance(CPoint2D insert, double rotation, const CToleranceFrame& frame,
                       const CDimStyle& style);
  // Texts into the parts drawing and the outline as the path, turned by the rotation.
  void RegenerateTolerance();
  // widths: the four row widths, then cell k of row r at 4 + 4k + r; heights: rows 1 to 3
  // together, then the four rows. With makeTexts the pieces become texts of the parts drawing.
  void LayoutTolerance(double widths[28], double heights[5], bool makeTexts);
  // Fills the dash list with the outline and the separators when it is empty.
  int BuildToleranceLines(CRenderContext& ctx);
  bool DrawTolerance(CRenderContext& ctx);
  CPoint2D GetToleranceInsertPoint() const;
  double GetToleranceAngle() const;

  // Leader (kind 23; Leader.cpp).
  CLeaderData* GetLeaderData();
  const CLeaderData* GetLeaderData() const;
  void CreateLeader(const CPointList& vertices, bool spline, const CDimStyle& style,
                    const CLeaderOptions& options);
  // The annotation frame, the path through the vertices, and an empty dash list.
  void RegenerateLeaderDim();
  bool BuildLeaderParts(CRenderContext& ctx);
  bool DrawLeader(CRenderContext& ctx);
  CPoint2D GetLeaderLastPoint() const;
  // The path's end tangent in 0 .. 2 pi; 0 without one.
  double GetLeaderEndAngle() const;
  // Places the text lines at the last vertex (into the parts drawing with build, else measured
  // only); their box, enlarged by the text gap.
  void LayoutLeaderText(CExtents2D* box, bool build);
  // The annotation frame (caller owns it); null without text lines or width.
  GkEdge* BuildLeaderTextFrame() const;

  // Linear dimension (kind 17).
  CLinearDimData* GetLinearDimData();
  const CLinearDimData* GetLinearDimData() const;
  void CreateLinearDim(CPoint2D origin1, CPoint2D origin2, CPoint2D linePoint, double dimAngle,
                       int orientation, double textAngle, bool textAngleSet, const std::string& text,
                       const CDimStyle& style, const uint32_t reserved[4] = nullptr);
  void SetLinearDimGeometry(CPoint2D linePoint);
  void RegenerateLinearDim();
  // Sets the line stops where the dimension line crosses the label box; the room S it takes.
  double FitLinearDimText(double width, double height);
  bool BuildLinearDimParts(CRenderContext& ctx);
  // The label rectangle around the text point (caller owns it); measures the label without sizes.
  GkEdge* BuildLinearDimTextFrame(const double* widths, const double* heights) const;
  bool DrawLinearDim(CRenderContext& ctx);

  // Angular dimension (kind 20; AngularDim.cpp).
  CAngularDimData* GetAngularDimData();
  const CAngularDimData* GetAngularDimData() const;
  // Lines from the vertex to first and to second, placed through the arc point.
  void CreateAngularDim(CPoint2D vertex, CPoint2D first, CPoint2D second, CPoint2D arcPoint, double textAngle,
                        bool textAngleFixed, const std::string& text, const CDimStyle& style);
  // Places the arc through the point in the sector that holds it. ctrlHeld is the Ctrl state of an
  // interactive placement: with two free lines (line mode 2) it measures the reflex angle instead.
  void FitAngularDimToPoints(CPoint2D arcPoint, bool ctrlHeld = false);
  // Angles, sweep and geometry path from the lines, then regeneration.
  void BuildAngularDimPath();
  void SwapAngularDimLines();
  // 1 or 2; other values do nothing.
  void ReverseAngularDimLine(int line);
  // The empty point (0, 0) for another kind.
  CPoint2D GetAngularDimCenter() const;
  CPoint2D GetAngularDimArcStart() const;
  CPoint2D GetAngularDimArcEnd() const;
  CPoint2D GetAngularDimTextPoint() const;
  CPoint2D GetAngularDimFirstPoint() const;
  CPoint2D GetAngularDimSecondPoint() const;
  // Text angle and position, arc gaps and leader; drops the text box.
  void RegenerateAngularDim();
  // The text box around the text point (caller owns it); measures the label without sizes.
  GkEdge* BuildAngularDimTextBox(const double* widths, const double* heights) const;
  // Text box, text entities and shape lists, unless a text box is cached.
  bool BuildAngularDimShapes(CRenderContext& ctx);
  bool DrawAngularDim(CRenderContext& ctx);

  // ---- RTF texts (kind 15; RtfText.cpp). Each does nothing, or answers 0 or null, for another
  // kind or an entity without its record. ----

  CRtfTextData* GetRtfTextData();
  const CRtfTextData* GetRtfTextData() const;
  // Makes the entity an RTF text holding a copy of the bytes; the extra transform becomes the
  // identity and the frame is rebuilt.
  void SetRtfText(const std::string& rtf, CPoint2D centre, double width, double height, double angle,
                  double scale, double margin, int32_t opaque);
  // The frame path: the rectangle turned by the angle, the extra transform, then the centre.
  int RegenerateRtfTextFrame();
  // The rendering for the context's integer target size, made when missing or of another size;
  // 0 without RTF bytes.
  int EnsureRtfMetafile(CRenderContext& ctx);
  int DrawRtfText(CRenderContext& ctx);

  // ---- Print sheets (kind 28; PrintSheet.cpp). Each does nothing, or answers 0 or null, for
  // another kind or an entity without its record. ----

  CPrintSheetData* GetPrintSheet();
  const CPrintSheetData* GetPrintSheet() const;
  int IsCurrentPrintSheet() const;
  void SetPrintSheetFlag(bool current);
  // Makes the entity the default sheet "Default": current, fit to drawing, scale 1 : 1.
  void MakeDefaultPrintSheet(CRBKCurves* drawing);
  // Rebuilds the frame (in fit mode the area too, from the drawing's extents, which fit mode
  // then requires) and empties the tile drawing.
  void RegeneratePrintSheet(CRBKCurves* drawing, CRenderContext* context);
  // Regenerates a sheet in fit mode or without a frame.
  void RefreshPrintSheet(CRBKCurves* drawing, CRenderContext* context);
  // The kind's branch of Draw: in the ordinary pass it keeps the first current sheet current and
  // paints nothing; in the print-sheet pass it draws the tiles and the frame. 1 when drawn.
  int DrawPrintSheetFrame(CRenderContext& context);
  // Fills the tile drawing with one rectangle per printer page of the area.
  void BuildPrintSheetTiles(CRenderContext* context);

  // ---- CAM data (EntityCam.cpp) ----

  // The entity's CAM data; with create a new one with the defaults is made when there is none.
  CCurveCamData* GetCamData(bool create);
  const CCurveCamData* GetCamData() const { return m_pCamData.get(); }
  // Destroys the CAM data and the move data, restoring the saved style first when asked.
  void DeleteCamData(bool restore);
  // Enters the CAM look: saves the style into the CAM data (made when missing), sets linetype
  // -3 and lineweight 0, a region loses fill and hatch; regions and polylines get arc fitting
  // with "TollUnits" when the CAM options ask for it.
  void SaveStyleToCamData();
  void RestoreStyleFromCamData();
  void SetCamArcFit(double tolerance);
  // Marks the move data as set. A move entity keeps it in a small record of its own and makes no
  // CAM data; its stream form is a CAM block of the defaults ending with the move data.
  void SetMoveData(double startDepth, double endDepth, uint8_t positioning, uint8_t rapid);
  // False when no move data was set.
  bool GetMoveData(double* startDepth, double* endDepth, uint8_t* positioning, uint8_t* rapid) const;
  bool HasMainPaths(int toolpathId) const;
  bool HasBridgePaths(int toolpathId) const;
  bool HasAuxPaths(int toolpathId) const;
  // Removes the curves of layer -toolpathId from the drawing, every curve for a negative id.
  void RemoveMainPaths(int toolpathId);
  void RemoveBridgePaths(int toolpathId);
  void RemoveAuxPaths(int toolpathId);
  // The start (end 0) or end point of the toolpath's curves: the bridge-path drawing's when it
  // holds any, else the main-path drawing's. False without such a curve or CAM data.
  bool GetToolpathEndPoint(int end, int toolpathId, CPoint2D* point) const;
  // The drawing's units and scale into the main-path and bridge-path drawings.
  void SetCamPathUnits(const CRBKCurves& drawing);
  // Every bridge back to unplaced.
  void InvalidateBridges();
  // "Curve", "Closed curve", "---", "Region" or empty, by kind.
  std::string GetCamKindText() const;

  // ---- Stream form ----

  // Writes the entity record in the form of stream version `version` (the drawing's header tag).
  // File errors propagate as CFileException.
  int Write(platform::CBinaryStream& file, std::string_view version = kEntityStreamVersion) const;
  // True when the record carries data that only the newest stream version keeps (a smart shape
  // with corner types or custom splines).
  bool NeedsNewestStream() const;
  // Reads one entity record of a drawing stream whose version tag is `version`. Returns 1, or 0
  // when the record was read whole but cannot make an entity (a spline whose points collapse);
  // the entity is then left empty. A record the stream cannot hold, or one that cannot be
  // followed (a kind whose record is not read here) throws CFileException (invalid file) and
  // also leaves the entity empty: nothing after it could be read aligned. A CAM block that
  // refuses its version or fails inside, or a text style the record holds that is refused, returns 0
  // with its status in *camStatus (when given); the rest of the stream then cannot be followed either.
  int Read(platform::CBinaryStream& file, std::string_view version, CRBKCurves* drawing = nullptr,
           bool resolveFromFile = false, platform::EReadStatus* camStatus = nullptr);
  void WritePath(platform::CBinaryStream& file) const;
  // The path form of the path, or of one vertex at the origin without a polyline path.
  void WritePathOrOrigin(platform::CBinaryStream& file) const;
  // A region without data or with a path that is not one polyline cannot be written.
  bool CanWriteRegionRecord() const;
  void ReadPath(platform::CBinaryStream& file);
  // Throws CFileException (invalid file) when the path's vertices or box are not finite: values
  // read that make a path no stream could hold again.
  void RequireFinitePath(platform::CBinaryStream& file) const;
  // Centre, axes and rotation of an ellipse or elliptical arc: the values it was made from while
  // they are kept, else those of its path.
  void WriteEllipseValues(platform::CBinaryStream& file) const;
  // One byte 0 without CAM data or move data, else the CAM block (CCurveCamData::Write) with the
  // move data.
  void WriteCamData(platform::CBinaryStream& file) const;
  // The presence byte; when it is 1 the CAM data (made when missing) reads its block. A block of
  // the defaults with move data leaves only the move data. ok, or the block's status
  // (CCurveCamData::Read).
  platform::EReadStatus ReadCamData(platform::CBinaryStream& file);

  // ---- Fields ----
  // Ordered so that the small fields share the words after the vtable pointer: a move list holds
  // millions of entities.

  int32_t m_nId;
  int16_t m_nKind = KIND_EMPTY;
  int16_t m_nLayer = 0;
  int16_t m_nLinetype = -1;
  int16_t m_nLineweight = -1;
  int16_t m_nColor = -1;
  uint16_t m_wFlags = 0;
  float m_fLinetypeScale = 1.0f;
  int16_t m_nDeleted = 0;
  // Mutable: a smart shape's outline is rebuilt from its data when missing, and the flattened path
  // of curved kinds is a cache; read-only queries build them on demand.
  mutable GkEdgePtr m_pPath;
  mutable GkEdgePtr m_pFlatPath;
  std::unique_ptr<CEntityData> m_pData;
  std::unique_ptr<CCurveCamData> m_pCamData;
  CPointList m_Grips;
  int32_t m_nTagOwner = -1;
  int32_t m_nTagRole = -1;
  int32_t m_nPenStyle = 0;
  int32_t m_nPenWidth = 0;
  CPoint2D m_ptTag;
  // COLORREF 0x00BBGGRR.
  uint32_t m_crPointColor = 0xFF0000;
  int32_t m_nTagIndex = -1;
  int32_t m_nTagSub = 0;
  int32_t m_bEllipseFrame = 0;
  // The dash pattern and linetype symbols laid along the path; a point's cached marker.
  std::unique_ptr<CShapeRecordList> m_pDashCache;
  // Marker size of a point in world units, kept for picking.
  double m_dPointCachedSize = 0.0;

 private:
  // The geometry of the kind, drawn by Draw; start points of CAM paths go to camStarts.
  void DrawKind(CRenderContext& ctx, CPointList& camStarts);
  void DrawInfiniteLine(CRenderContext& ctx);
  // The end step of the four transforms on the CAM data, when there is some: bridges moved,
  // turned, scaled or reflected; the generated curves moved, turned or reflected with them, and
  // emptied by a scale (they are computed again).
  void MoveCamData(double dx, double dy);
  void RotateCamData(CPoint2D centre, double angle);
  void ScaleCamData(CPoint2D base, double factor);
  void MirrorCamData(CPoint2D p1, CPoint2D p2);
  // The general step's end step: bridges through the step; the generated curves follow a step
  // that keeps lengths and are emptied by any other (they are computed again).
  void TransformCamData(const CTransform2D& t);
  // Holds the CAM data and the move data aside while a transform rebuilds the entity through a
  // setter (which resets it and would drop them); they are put back when the hold ends.
  class CCamDataHold {
   public:
    explicit CCamDataHold(CCadEntity& entity);
    ~CCamDataHold();
    CCamDataHold(const CCamDataHold&) = delete;
    CCamDataHold& operator=(const CCamDataHold&) = delete;

   private:
    CCadEntity& m_entity;
    std::unique_ptr<CCurveCamData> m_pCam;
    std::unique_ptr<CMoveData> m_pMove;
  };
  // Kinds drawn from their record (texts, RTF texts, dimensions) rebuilt after its points moved.
  void RegenerateFromRecord();
  // The values a circle or ellipse was made from, written in place of values recomputed from the
  // kernel curve so that a record reads back and writes out byte for byte. Any geometry change
  // drops them (FreeGeometry, InvalidateCaches).
  // Null when not valid.
  struct CurveDefinition {
    double cx = 0.0, cy = 0.0;
    // Circles: radius, start angle, sweep; ellipses: a, b, rotation.
    double v1 = 0.0, v2 = 0.0, v3 = 0.0;
  };
  std::unique_ptr<CurveDefinition> m_pDef;
  // The direction marks of the CAM look, made when first drawn.
  std::unique_ptr<CPointList> m_pCamMarks;
  // A move entity's move data (SetMoveData), null for every other entity.
  std::unique_ptr<CMoveData> m_pMoveData;
  // Sets the circle or ellipse definition.
  void SetDefinition(double cx, double cy, double v1, double v2, double v3);

  void BuildFlattenedPath() const;
  // The polyline step without the undo state and the end steps.
  bool SplitOrTransformPolyline(const CTransform2D& t, CRBKCurves* drawing, CEntityUndo* undo, GkEdge* path);
  // The dimension kinds' points, angles and overall scale through the step, then regenerated.
  void TransformDimension(const CTransform2D& t);
  // The text angle of an arc or angular dimension brought into [0, 2 pi] after a reflection.
  void NormalizeDimensionTextAngles();
  // Mirror's rules of the kinds that have their own; false for the kinds that take the general step.
  bool MirrorKind(CPoint2D p1, CPoint2D p2);
  // RegenerateBlockInsert with the count of entities and nested inserts the expansion may still
  // produce.
  void ExpandBlockInsert(CRBKCurves* target, int level, int16_t colour, int16_t linetype, int16_t lineweight,
                         const CTransform2D* parent, int& budget);
  // The kind's data when the kind is one of `kinds` and the data has the type; null otherwise.
  template <class T>
  T* KindData(CKindSet kinds) const;
  bool RebuildSpline(int variant);
  // The kind's record: the curves' own (WriteCurveRecord), the others' their data's. Reading
  // answers false when the record was read whole but makes no entity.
  bool ReadKindRecord(platform::CBinaryStream& file, const CEntityReadContext& context);
  void WriteKindRecord(platform::CBinaryStream& file, std::string_view version) const;
  // The records of the kinds made from their path alone: lines, construction lines, rays, arcs,
  // circles, polylines and ellipses.
  void ReadCurveRecord(platform::CBinaryStream& file);
  void WriteCurveRecord(platform::CBinaryStream& file) const;
  // Rotate and Scale: placed kinds through the general step, the others kind by kind
  // (TurnOrScaleKind) with the end steps; the CAM data follows either way.
  template <class StepCamData>
  void TurnOrScale(const CPlaneStep& step, StepCamData stepCamData);
  void TurnOrScaleKind(const CPlaneStep& step);
  template <class T>
  T* EnsureData();
  // The fill, then, when the region's flag asks for it, the outline and the islands: through the
  // dash cache when the linetype is dashed or carries symbols, else plain with their CAM marks
  // (start points into camStarts). Without camStarts (a turned copy) the outline is drawn plain.
  void DrawRegion(CRenderContext& ctx, CPointList* camStarts = nullptr);
  // The path's CAM start point and direction marks, when the context shows them.
  void CollectCamMarks(CRenderContext& ctx, GkEdge* path, CPointList& camStarts);
  void FreeRegionHatchCache();
};

template <class T>
T* CCadEntity::KindData(CKindSet kinds) const {
  if (!kinds.Contains(m_nKind)) return nullptr;
  if (m_nKind == KIND_POINT) MakePendingPoint();
  if (!m_pData) return nullptr;
  T* typed = dynamic_cast<T*>(m_pData.get());
  return QM_CHECK(typed, "an entity holds data of another kind") ? typed : nullptr;
}

// 18 when the drawing's version tag compares at or below "V0.01", else 20.
int EntityHeaderSize(std::string_view version);

// The point becomes centre + R(angle)(point - centre); its flag is kept.
void RotatePointAbout(CPoint2D centre, double angle, CPoint2D* point);
// The point becomes (point - base) factor + base; its flag is kept.
void ScalePointAbout(CPoint2D base, double factor, CPoint2D* point);
// The point becomes its reflection about the line through p1 and p2 (left alone when p1 = p2).
void MirrorPointAbout(CPoint2D p1, CPoint2D p2, CPoint2D* point);
// The direction angle a becomes 2t - a, t the direction of the line from p1 to p2.
void MirrorAngle(CPoint2D p1, CPoint2D p2, double* angle);
