// Additional parts of the fairings: outlines, regions with their ribs and pockets, prisms and
// settings keys.
#include "project/ShapePart.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "drawing/geometry/EntityBuffer.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/StlTriangleList.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"

namespace {

constexpr int16_t kPartFillColour = 255;
constexpr uint8_t kPartTransparency = 0;
// In degrees: a rectangle turned by less than this is left upright.
constexpr double kMinTurn = 1e-7;
// Pockets are rounded with half the thickness, shrunk by this factor while the inward offset
// leaves nothing, and left square once the radius falls below kMinRoundRadius.
constexpr double kRoundShrink = 0.66;
// In millimetres. A part thinner than 2 mm starts below this radius, so its pockets keep their
// corners.
constexpr double kMinRoundRadius = 1.0;
constexpr int kBufferSegments = 4;
// Types run from 0, which has no ribs, to 8. Read uses this as its upper bound, so a new case in
// RibLines needs a higher count here.
constexpr int kRibTypeCount = 9;

CPoint2D Mid(CPoint2D a, CPoint2D b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }
// The point at fraction f of the way: 0 gives from, 1 gives to, and values between shorten the
// stretch while keeping its direction.
CPoint2D Toward(CPoint2D from, CPoint2D to, double f) {
  return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
}

// The rib lines of the rib type between the corners p[0..3].
std::vector<std::pair<CPoint2D, CPoint2D>> RibLines(const CPoint2D p[4], int ribType) {
  // The corners must follow one another round the shape, or the midpoints would fall on diagonals.
  // For (0, 0), (30, 0), (30, 20), (0, 20), h runs from (0, 10) to (30, 10) and v from (15, 0) to
  // (15, 20).
  const CPoint2D m01 = Mid(p[0], p[1]), m12 = Mid(p[1], p[2]), m23 = Mid(p[2], p[3]), m30 = Mid(p[3], p[0]);
  const std::pair<CPoint2D, CPoint2D> d02{p[0], p[2]}, d13{p[1], p[3]}, h{m30, m12}, v{m01, m23};
  switch (ribType) {
    case 1:
      return {d02};
    case 2:
      return {d13};
    case 3:
      return {h};
    case 4:
      return {v};
    case 5:
      return {d02, d13};
    case 6:
      return {h, v};
    case 7:
      return {d02, d13, h, v};
    case 8:
      // A diamond through the midpoints of the four sides.
      return {{m01, m12}, {m12, m23}, {m23, m30}, {m30, m01}};
    default:
      // Type 0 ends here too: with no ribs, UpdateGeometry leaves the region uncut.
      return {};
  }
}

std::string Key(const std::string& prefix, const char* field) { return prefix + field; }

// Entry k names the radius of corner k, in the order of the shape's points. Read and Write share
// these tables, so the two stay in step.
const char* const kRadiusX[4] = {"Shape_FilletRadiusX0", "Shape_FilletRadiusX1", "Shape_FilletRadiusX2",
                                 "Shape_FilletRadiusX3"};
const char* const kRadiusY[4] = {"Shape_FilletRadiusY0", "Shape_FilletRadiusY1", "Shape_FilletRadiusY2",
                                 "Shape_FilletRadiusY3"};

}  // namespace

// Both lists are made here because the other methods dereference them without a check.
CShapePart::CShapePart()
    : m_pOutlines(std::make_unique<CRBKCurves>()), m_pRegions(std::make_unique<CRBKCurves>()) {}

// Takes over the regions and outlines as they stand instead of deriving them again through
// UpdateGeometry.
void CShapePart::CopyFrom(const CShapePart& other) {
  TipoGeom = other.TipoGeom;
  PcMM = other.PcMM;
  DepthMM = other.DepthMM;
  ThicknessMM = other.ThicknessMM;
  Value1MM = other.Value1MM;
  Value2MM = other.Value2MM;
  Angolo = other.Angolo;
  TipoWeb = other.TipoWeb;
  m_Entity.CopyFrom(other.m_Entity);
  AlsoXMirrored = other.AlsoXMirrored;
  AlsoYMirrored = other.AlsoYMirrored;
  ModoAsseSimmetria = other.ModoAsseSimmetria;
  valid = other.valid;
  m_pOutlines->Assign(*other.m_pOutlines);
  m_pRegions->Assign(*other.m_pRegions);
}

// Rectangles too are kept in m_Entity as an ellipse with half the width and height as its axes.
// That lets SyncParameters read centre, size and angle back the same way for both kinds, while
// UpdateGeometry draws the true rectangle from the fields. The fields are therefore set before it
// is called.
void CShapePart::SetCentredEllipse(int kind, CPoint2D centre, double width, double height, double angle) {
  TipoGeom = kind;
  PcMM = centre;
  Value1MM = width;
  Value2MM = height;
  Angolo = angle;
  m_Entity.SetEllipse(centre.x, centre.y, width * 0.5, height * 0.5, angle);
  UpdateGeometry();
}

// The answer is 1 whatever came of the region; valid tells whether there is one.
int CShapePart::SetRectangle(CPoint2D centre, double width, double height, double angle) {
  SetCentredEllipse(kPartRectangle, centre, width, height, angle);
  return 1;
}

int CShapePart::SetEllipse(CPoint2D centre, double width, double height, double angle) {
  SetCentredEllipse(kPartEllipse, centre, width, height, angle);
  return 1;
}

// Corners are expected as lower left, lower right, upper right, upper left, since the size tests
// subtract them in that sense. A refusal returns 0 before the entity and regions are touched,
// though the thickness, kind and rib type are already stored.
int CShapePart::SetHoleShape(CPoint2D p0, CPoint2D p1, CPoint2D p2, CPoint2D p3, double thickness,
                             int ribType) {
  for (;;) {
    ThicknessMM = thickness;
    TipoGeom = kPartHoleShape;
    TipoWeb = ribType;
    // Either horizontal side shorter than the thickness refuses the shape, but the vertical sides
    // do so only when both are too short. One short side alone, as in a near triangle, is dealt
    // with below.
    const double t = thickness;
    // Every pass below shortens both horizontal sides by a third, so this ends here at the latest.
    if (p1.x - p0.x < t || p2.x - p3.x < t || (p3.y - p0.y < t && p2.y - p1.y < t)) return 0;
    // A left side too short for the thickness is moved inward along the top and bottom edges,
    // where the shape is higher. With t = 3 and corners (0, 0), (30, 0), (30, 10), (0, 1), the
    // left side goes to x = 10.2 and grows from 1 to 4.06, which passes the next round.
    if (p3.y - p0.y < t * 0.5) {
      p3 = Toward(p2, p3, kRoundShrink);
      p0 = Toward(p1, p0, kRoundShrink);
      continue;
    }
    // The same for the right side, pulled toward the left one.
    if (p2.y - p1.y < t * 0.5) {
      p2 = Toward(p3, p2, kRoundShrink);
      p1 = Toward(p0, p1, kRoundShrink);
      continue;
    }
    break;
  }
  CSmartShapeData shape;
  for (const CPoint2D& p : {p0, p1, p2, p3}) shape.points.AddXY(p.x, p.y, 0);
  shape.m_nType = ModoAsseSimmetria;
  // All four corners start with the thickness as both radii; Read can give them separate values.
  for (int k = 0; k < 4; ++k) shape.a[k] = shape.b[k] = thickness;
  m_Entity.SetSmartShape(shape);
  SyncParameters();
  UpdateGeometry();
  // Unlike SetRectangle and SetEllipse, this reports whether a region was really made.
  return valid;
}

// Applies to hole shapes only and answers 0 for the other kinds.
int CShapePart::SetSymmetryMode(int mode) {
  if (TipoGeom != kPartHoleShape) return 0;
  // Going to a new nonzero mode from any mode but 3 replaces the shape by an upright rectangle of
  // its present extents, centred on PcMM. The mode is stored before SetHoleShape, which copies it
  // into the new shape. That call can still refuse a box too small for the thickness.
  if (ModoAsseSimmetria != 3 && ModoAsseSimmetria != mode && mode != 0) {
    SyncParameters();
    ModoAsseSimmetria = mode;
    const double cx = PcMM.x, cy = PcMM.y, hw = Value1MM * 0.5, hh = Value2MM * 0.5;
    return SetHoleShape({cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh},
                        ThicknessMM, TipoWeb);
  }
  // In the remaining cases the outline stays as it is. The mode goes both into the field and into
  // the entity's shape data so that the two agree.
  ModoAsseSimmetria = mode;
  if (CSmartShapeData* shape = m_Entity.GetSmartShapeData()) shape->m_nType = mode;
  return 1;
}

// Brings the size fields in line with m_Entity. For a hole shape only the width and height of its
// extents are taken; PcMM and Angolo are left alone.
void CShapePart::SyncParameters() {
  if (TipoGeom == kPartHoleShape) {
    const CExtents2D box = m_Entity.GetExtents();
    Value1MM = box.Width();
    Value2MM = box.Height();
    return;
  }
  GkPoint c;
  double a = 0.0, b = 0.0, angle = 0.0;
  // The path holds half axes, hence the doubling below: 20 and 10 give a width of 40 and a height
  // of 20. If they cannot be read, the fields keep their values.
  if (!GkNurbsGetControlPoint(m_Entity.GetPath(1), &c, &a, &b, &angle)) return;
  PcMM = {c.x, c.y};
  Value1MM = 2.0 * a;
  Value2MM = 2.0 * b;
  Angolo = angle;
}

// Derives everything from the fields and m_Entity in a fixed order: base region, ribs, mirror
// images, then colours and outlines. Mirroring after the ribs gives the images the same pockets,
// and the last loop then covers the images as well. A kind that matches no branch ends with valid
// at 0.
void CShapePart::UpdateGeometry() {
  CRBKCurves& regions = *m_pRegions;
  m_pOutlines->RemoveAll();
  regions.RemoveAll();
  if (TipoGeom == kPartRectangle) {
    const double cx = PcMM.x, cy = PcMM.y, hw = Value1MM * 0.5, hh = Value2MM * 0.5;
    CCadEntity outline;
    StartPolyline(outline, cx - hw, cy - hh);
    for (const CPoint2D& p : {CPoint2D{cx + hw, cy - hh}, CPoint2D{cx + hw, cy + hh},
                              CPoint2D{cx - hw, cy + hh}, CPoint2D{cx - hw, cy - hh}})
      outline.AddPointPt(p);
    if (std::fabs(Angolo) >= kMinTurn) outline.Rotate(PcMM, Angolo);
    // A refused region has already been added as an item, so the list is emptied again; otherwise
    // valid would be set to 1 at the end.
    if (!regions.AddNew(nullptr)->MakeRegion(outline, true)) regions.RemoveAll();
  } else if (TipoGeom == kPartEllipse) {
    CCadEntity outline;
    // Exploding a copy keeps m_Entity a true ellipse, which SyncParameters needs.
    outline.CopyFrom(m_Entity);
    Explode(outline, nullptr);
    if (!regions.AddNew(nullptr)->MakeRegion(outline, true)) regions.RemoveAll();
  } else if (TipoGeom == kPartHoleShape) {
    const CSmartShapeData* shape = m_Entity.GetSmartShapeData();
    // Fewer than four points cannot supply the corners for the ribs. Both lists are already empty
    // at this point, so nothing old remains.
    if (!shape || shape->points.GetSize() < 4) {
      valid = 0;
      return;
    }
    CPoint2D p[4];
    for (int k = 0; k < 4; ++k) p[k] = *shape->points.GetAt(k);
    CRBKCurves ribs;
    for (const auto& [a, b] : RibLines(p, TipoWeb)) MakeLine(*ribs.AddNew(nullptr), a, b);
    if (!regions.AddNew(nullptr)->MakeRegion(m_Entity, true)) regions.RemoveAll();
    if (!ribs.IsEmpty() && !regions.IsEmpty()) CutBufferedOutline(ribs);
  }
  // The two points span the y axis, so x changes sign. The second mirroring below also takes in
  // the images of the first: with both flags set, one region becomes two and then four.
  if (AlsoXMirrored) AddMirrorImages({0.0, -10.0}, {0.0, 10.0});
  if (AlsoYMirrored) AddMirrorImages({10.0, 0.0}, {-10.0, 0.0});
  for (int i = 0; i < regions.GetSize(); ++i) {
    CCadEntity* region = regions.GetAt(i);
    region->SetRegionTransparency(kPartTransparency);
    region->SetRegionFillColor(kPartFillColour);
    // One outline is added per region in the same order, so equal indices belong together.
    CCadEntity* outline = m_pOutlines->AddNew(nullptr);
    outline->SetPath(region->GetPath(1), true, KIND_POLYLINE);
    // A rectangle has straight sides only and needs no arc treatment.
    if (TipoGeom != kPartRectangle) ProcessArcSegments(*outline, g_dDrawingTolerance);
  }
  valid = regions.IsEmpty() ? 0 : 1;
}

void CShapePart::AddMirrorImages(CPoint2D p1, CPoint2D p2) {
  CRBKCurves& regions = *m_pRegions;
  // The count is fixed before the loop because each pass adds to the same list; testing the live
  // size would never end.
  const int n = regions.GetSize();
  for (int i = 0; i < n; ++i) {
    CCadEntity* image = regions.AddNew(nullptr);
    image->CopyFrom(*regions.GetAt(i));
    image->Mirror(p1, p2);
  }
}

// Widens the rib lines into bars, subtracts them from the region and rounds the corners of the
// pockets that remain. m_pRegions is replaced only at the very end.
void CShapePart::CutBufferedOutline(CRBKCurves& ribs) {
  CRBKCurves buffers;
  // Half the thickness on each side of a line gives a bar of the full thickness.
  BufferEntities(buffers, &ribs, ThicknessMM * 0.5, kBufferSegments, false);
  CRBKCurves pockets;
  // A subtraction the kernel could not finish keeps the regions whole rather than cut in part.
  if (!SubtractRegions(pockets, m_pRegions.get(), &buffers)) return;
  for (int i = 0; i < pockets.GetSize(); ++i) {
    CCadEntity* pocket = pockets.GetAt(i);
    if (pocket->GetType() != KIND_REGION) continue;
    // Offsetting inward by r and back out by r rounds the corners without pushing the sides
    // outward. A thickness of 10 tries r = 5, 3.3, 2.178 and about 1.437; the next value, about
    // 0.949, is below the limit and ends the search.
    for (double r = ThicknessMM * 0.5; r >= kMinRoundRadius; r *= kRoundShrink) {
      CRBKCurves inner;
      if (!OffsetToList(*pocket, inner, -r, false) || inner.IsEmpty()) continue;
      // An inward offset can split a narrow pocket into several contours; only the first after
      // sorting by area is carried on.
      SortClosedByArea(inner, false);
      CRBKCurves rounded;
      if (OffsetToDrawing(*inner.GetAt(0), rounded, r) && !rounded.IsEmpty()) {
        SortClosedByArea(rounded, false);
        CCadEntity contour;
        contour.CopyFrom(*rounded.GetAt(0));
        pocket->MakeRegion(contour, false);
      }
      // Once the inward offset has worked, no smaller radius is tried. If the way back out fails,
      // the pocket keeps its square corners.
      break;
    }
  }
  // When the bars leave nothing of the region, it stays whole instead of vanishing.
  if (!pockets.IsEmpty()) m_pRegions->Assign(pockets);
}

// Extrudes one region into a closed prism: drawing x and y become x and z, and the levels lie
// along y. Every return of 0 comes before the first triangle is added, so a failure leaves the
// solid unchanged.
int CShapePart::AddRegionSolid(CStlTriangleList& solid, int index, double levelA, double levelB,
                               double tolerance) const {
  const CCadEntity* region = m_pRegions->GetAt(index);
  if (!region) return 0;
  CCadEntity loop;
  loop.SetPath(region->GetPath(1), true, KIND_POLYLINE);
  ProcessArcSegments(loop, tolerance);
  ReduceVertices(loop, tolerance);
  // Counter-clockwise in (u, v) = (x, z), the walls and caps below face outward for a < b.
  if (!IsCounterClockwise(loop)) ReversePath(loop);
  CSegment2DArray segments;
  if (!loop.GetSegments(segments, false) || segments.IsEmpty()) return 0;
  // The ring of segment starts: each segment ends where the next starts, the last where the first
  // starts, so that a contour whose ends missed each other by a little still gives a closed prism.
  const int n = segments.GetSize();
  CTriangleArray& triangles = solid.triangles;
  CEdgeList capA, capB;
  for (int k = 0; k < n; ++k) {
    const CSegment2D& s = *segments.GetAt(k);
    // The remainder wraps the last segment round to the first, closing the wall.
    const CSegment2D& e = *segments.GetAt((k + 1) % n);
    const CPoint3D sA(s.startX, levelA, s.startY), eA(e.startX, levelA, e.startY);
    const CPoint3D sB(s.startX, levelB, s.startY), eB(e.startX, levelB, e.startY);
    // Each wall is a quad split along the diagonal from eB to sA. The two triangles run along it
    // in opposite directions, which keeps their facing consistent. Four segments give eight wall
    // triangles.
    triangles.Add(sB, eB, sA);
    triangles.Add(eB, eA, sA);
    capA.Add(sA);
  }
  // The second cap takes the same points in reverse, so that it faces away from the first one.
  for (int k = n - 1; k >= 0; --k) {
    const CPoint3D& p = capA[k];
    capB.Add(CPoint3D(p.x, levelB, p.z));
  }
  capA.Close();
  capB.Close();
  CContourTessellator tessellator;
  for (CEdgeList* cap : {&capA, &capB}) {
    tessellator.TessellateFace(*cap, nullptr, false);
    const CTriangleArray& t = tessellator.GetTriangles();
    for (int i = 0; i < t.GetSize(); ++i) triangles.Add(t[i].vertex[0], t[i].vertex[1], t[i].vertex[2]);
    // The tessellator is shared by both caps. Its triangles are copied out first and then cleared,
    // so that the second pass does not start with those of the first.
    tessellator.Reset();
  }
  return 1;
}

// Clears the part first, so any early exit leaves it with valid at 0, and Load then drops it.
void CShapePart::Read(const CIniFile& ini, const std::string& section, const std::string& prefix) {
  valid = 0;
  m_Entity.Reset(false, false);
  m_pRegions->RemoveAll();
  m_pOutlines->RemoveAll();
  // An unknown kind refuses a project's open; read on its own, the part is left out.
  const int kind = ini.GetInt(section, Key(prefix, "TipoGeom"), kPartHoleShape);
  TipoGeom = ReadCode(ini, section, Key(prefix, "TipoGeom"), kPartHoleShape, kPartHoleShape, kPartEllipse);
  // A difference means the stored kind was out of range and has been held to a limit.
  if (TipoGeom != kind) return;
  // The mirror flags are read before the geometry because UpdateGeometry, reached from every
  // branch below, already applies them.
  AlsoXMirrored = ReadFlag(ini, section, Key(prefix, "AlsoXMirrored"), 0);
  AlsoYMirrored = ReadFlag(ini, section, Key(prefix, "AlsoYMirrored"), 0);
  DepthMM = ReadCoordinateMM(ini, section, Key(prefix, "DepthMM"), 3.0);
  if (TipoGeom == kPartRectangle || TipoGeom == kPartEllipse) {
    const CPoint2D centre{ReadCoordinateMM(ini, section, Key(prefix, "PcMM.x"), 0.0),
                          ReadCoordinateMM(ini, section, Key(prefix, "PcMM.y"), 0.0)};
    const double width = ReadSizeMM(ini, section, Key(prefix, "Value1MM"), 10.0);
    const double height = ReadSizeMM(ini, section, Key(prefix, "Value2MM"), 10.0);
    const double angle = ReadTurnDeg(ini, section, Key(prefix, "Angolo"), 0.0);
    if (TipoGeom == kPartRectangle)
      SetRectangle(centre, width, height, angle);
    else
      SetEllipse(centre, width, height, angle);
  } else if (TipoGeom == kPartHoleShape) {
    // The shape is restored directly rather than through SetHoleShape, which would reset all radii
    // to the thickness and might move the corners.
    ThicknessMM = ReadThicknessMM(ini, section, Key(prefix, "ThicknessMM"), 10.0);
    TipoWeb = ReadCode(ini, section, Key(prefix, "TipoWeb"), 0, 0, kRibTypeCount - 1);
    ModoAsseSimmetria = ini.GetInt(section, Key(prefix, "ModoAsseSimmetria"), 0);
    CSmartShapeData shape;
    shape.points.ReadFromIni(ini, section, Key(prefix, "Shape_Vertici"));
    shape.m_nType = ModoAsseSimmetria;
    for (int k = 0; k < 4; ++k) {
      shape.a[k] = ReadThicknessMM(ini, section, Key(prefix, kRadiusX[k]), 5.0);
      shape.b[k] = ReadThicknessMM(ini, section, Key(prefix, kRadiusY[k]), 5.0);
    }
    // Any other number of points leaves the part invalid.
    if (shape.points.GetSize() == 4) {
      m_Entity.SetSmartShape(shape);
      SyncParameters();
      valid = 1;
      UpdateGeometry();
    }
  }
}

// The scalar keys are written for every kind, though Read takes back only those its kind uses.
void CShapePart::Write(const CIniFile& ini, const std::string& section, const std::string& prefix) const {
  ini.WriteInt(section, Key(prefix, "TipoGeom"), TipoGeom);
  ini.WriteInt(section, Key(prefix, "AlsoXMirrored"), AlsoXMirrored);
  ini.WriteInt(section, Key(prefix, "AlsoYMirrored"), AlsoYMirrored);
  ini.WriteDouble(section, Key(prefix, "DepthMM"), DepthMM);
  ini.WriteDouble(section, Key(prefix, "PcMM.x"), PcMM.x);
  ini.WriteDouble(section, Key(prefix, "PcMM.y"), PcMM.y);
  ini.WriteDouble(section, Key(prefix, "Value1MM"), Value1MM);
  ini.WriteDouble(section, Key(prefix, "Value2MM"), Value2MM);
  ini.WriteDouble(section, Key(prefix, "Angolo"), Angolo);
  ini.WriteDouble(section, Key(prefix, "ThicknessMM"), ThicknessMM);
  ini.WriteInt(section, Key(prefix, "TipoWeb"), TipoWeb);
  ini.WriteInt(section, Key(prefix, "ModoAsseSimmetria"), ModoAsseSimmetria);
  const CSmartShapeData* shape =
      m_Entity.GetType() == KIND_SMART_SHAPE ? m_Entity.GetSmartShapeData() : nullptr;
  // Rectangles and ellipses stop here, as they are fully described by the scalar keys.
  if (!shape) return;
  shape->points.WriteToIni(ini, section, Key(prefix, "Shape_Vertici"));
  for (int k = 0; k < 4; ++k) ini.WriteDouble(section, Key(prefix, kRadiusX[k]), shape->a[k]);
  for (int k = 0; k < 4; ++k) ini.WriteDouble(section, Key(prefix, kRadiusY[k]), shape->b[k]);
}

CShapePart* CShapePartArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_parts[index].get() : nullptr;
}

// Parts are held by pointer, so the reference returned stays good while the list grows, until that
// part is removed.
CShapePart& CShapePartArray::AddNew() { return *m_parts.emplace_back(std::make_unique<CShapePart>()); }

void CShapePartArray::Copy(const CShapePartArray& other) {
  // Without this test, copying a list onto itself would clear the source before reading it.
  if (&other == this) return;
  m_parts.clear();
  for (const auto& part : other.m_parts) AddNew().CopyFrom(*part);
}

void CShapePartArray::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) m_parts.erase(m_parts.begin() + index);
}

void CShapePartArray::RemoveInvalid() {
  std::erase_if(m_parts, [](const std::unique_ptr<CShapePart>& p) { return p->valid == 0; });
}

namespace {
// Part 2 of a list named Part gets the prefix Part_#2, and field names follow without a separator,
// as in Part_#2TipoGeom. Load and Save both number through here.
std::string PartPrefix(const std::string& name, int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "_#%i", i);
  return name + buffer;
}
}  // namespace

void CShapePartArray::Load(const CIniFile& ini, const std::string& section, const std::string& name) {
  m_parts.clear();
  // A damaged count must not make us build more parts than the section holds keys.
  const int count = ini.GetIntInRange(section, name + "_NumItems", 0, 0, ini.CountKeys(section));
  for (int i = 0; i < count; ++i) AddNew().Read(ini, section, PartPrefix(name, i));
  // Invalid parts go only after the loop, so that i keeps matching the numbers in the file.
  RemoveInvalid();
}

// Dropping invalid parts first keeps the stored count and numbering free of gaps. It also changes
// the list itself, so indices held by a caller may shift.
void CShapePartArray::Save(const CIniFile& ini, const std::string& section, const std::string& name) {
  RemoveInvalid();
  ini.WriteInt(section, name + "_NumItems", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_parts[i]->Write(ini, section, PartPrefix(name, i));
}
