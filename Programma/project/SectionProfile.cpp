// The section profile of fairings and slots: settings keys, outline, region, measures and sweeps.
#include "project/SectionProfile.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Segment2D.h"
#include "mesh/StlFile.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/RingLoft.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/ToleranceScope.h"

namespace {

constexpr unsigned kMsgDatNotLoaded = 64547;
constexpr unsigned kMsgDatNotCorrect = 64548;
// One threshold serves three tests: the incidence in degrees in IsTurned, and in SweepAirfoil both
// the chord in millimetres and the scale factor's distance from 1. Changing it moves all three.
constexpr double kNoTurn = 1e-7;
constexpr int16_t kRegionFillColour = 30;
constexpr uint8_t kRegionTransparency = 25;

// Clearing first makes a rebuild replace the earlier outline instead of adding to it.
void TakeVertices(const CCadEntity& e, CPointList& out) {
  out.RemoveAll();
  e.GetVertices(out);
}

// The ring of a closed polyline: the first segment's start, then every segment's end.
bool RingOf(const CCadEntity& e, CPointList& ring) {
  // Points are appended, so the caller passes an empty ring. A closed contour of n segments gives
  // n + 1 points, the last one on top of the first.
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false) || segments.IsEmpty()) return false;
  ring.AddXY(segments.GetAt(0)->startX, segments.GetAt(0)->startY, 0);
  for (int i = 0; i < segments.GetSize(); ++i)
    ring.AddXY(segments.GetAt(i)->endX, segments.GetAt(i)->endY, 0);
  return true;
}

}  // namespace

// Only the settings change here. The built flag and the derived geometry still belong to the
// earlier values until the caller resets and builds again.
void CSectionProfile::Read(const CIniFile& ini, const std::string& section) {
  TipoProfilo =
      ReadCode(ini, section, "TipoProfilo", kProfileRectangular, kProfileRectangular, kProfileAirfoil);
  SpessRettMM = ReadSizeMM(ini, section, "SpessRettMM", 8.0);
  NomeProfilo = ini.GetString(section, "NomeProfilo", "");
  XYProfilo.ReadFromIni(ini, section, "XYProfilo");
  SMOOTH = ReadFlag(ini, section, "SMOOTH", 1);
  CordaMM = ReadSizeMM(ini, section, "CordaMM", 200.0);
  PosNasoMM.x = ReadCoordinateMM(ini, section, "PosNasoMMx", 200.0);
  PosNasoMM.y = ReadCoordinateMM(ini, section, "PosNasoMMy", 0.0);
  DiameterMM = ReadSizeMM(ini, section, "DiameterMM", 15.0);
  // Top-view items keep the angle they had, which does not affect them because IsTurned also tests
  // the placement.
  if (m_placement == EProfilePlacement::sideView)
    AngoloIncidenza = ReadLeanDeg(ini, section, "AngoloIncidenza", 0.0);
}

// Read finds each value by its key, so it does not depend on this order. A save that leaves out
// WritePoints drops the airfoil points, which Read looks for in the same section.
void CSectionProfile::Write(const CIniFile& ini, const std::string& section) const {
  ini.WriteInt(section, "TipoProfilo", TipoProfilo);
  ini.WriteDouble(section, "SpessRettMM", SpessRettMM);
  ini.WriteString(section, "NomeProfilo", NomeProfilo);
  ini.WriteDouble(section, "CordaMM", CordaMM);
  ini.WriteDouble(section, "PosNasoMMx", PosNasoMM.x);
  ini.WriteDouble(section, "PosNasoMMy", PosNasoMM.y);
  if (m_placement == EProfilePlacement::sideView)
    ini.WriteDouble(section, "AngoloIncidenza", AngoloIncidenza);
  ini.WriteDouble(section, "DiameterMM", DiameterMM);
  ini.WriteInt(section, "SMOOTH", SMOOTH);
}

void CSectionProfile::WritePoints(const CIniFile& ini, const std::string& section) const {
  XYProfilo.WriteToIni(ini, section, "XYProfilo");
}

// The placement is set at construction and is the one field not copied. A copy between items of
// different placement therefore holds geometry laid out for the other one until BuildProfile runs.
void CSectionProfile::CopyFrom(const CSectionProfile& other) {
  TipoProfilo = other.TipoProfilo;
  SpessRettMM = other.SpessRettMM;
  NomeProfilo = other.NomeProfilo;
  XYProfilo = other.XYProfilo;
  SMOOTH = other.SMOOTH;
  CordaMM = other.CordaMM;
  PosNasoMM = other.PosNasoMM;
  DiameterMM = other.DiameterMM;
  AngoloIncidenza = other.AngoloIncidenza;
  geometryBuilt = other.geometryBuilt;
  m_PlacedOutline = other.m_PlacedOutline;
  m_AirfoilOutline = other.m_AirfoilOutline;
  m_Profile.CopyFrom(other.m_Profile);
  m_Region.CopyFrom(other.m_Region);
  m_Span = other.m_Span;
}

// The settings and m_Span stay, so the profile can be built again from them.
void CSectionProfile::ResetGeometry() {
  geometryBuilt = 0;
  m_PlacedOutline.RemoveAll();
  m_AirfoilOutline.RemoveAll();
  m_Profile.Reset(false, false);
  m_Region.Reset(false, false);
}

CPoint2D CSectionProfile::Nose() const {
  return m_placement == EProfilePlacement::sideView ? CPoint2D(PosNasoMM.x, PosNasoMM.y)
                                                    : CPoint2D(PosNasoMM.x, 0.0);
}

bool CSectionProfile::IsTurned() const {
  return m_placement == EProfilePlacement::sideView && std::fabs(AngoloIncidenza) > kNoTurn;
}

// Works in local coordinates first, then turns, then moves to the nose point. m_PlacedOutline is
// renewed only when the build succeeds, and geometryBuilt is not set here in either case.
int CSectionProfile::BuildProfile(const CProgetto& project) {
  const double c = CordaMM;
  const double h = SpessRettMM / 2.0;
  const CPoint2D nose = Nose();
  switch (TipoProfilo) {
    case kProfileRectangular:
      // The outline starts at the upper trailing corner and repeats it at the end to close. A
      // chord of 200 and a thickness of 8 give (200, 4), (0, 4), (0, -4), (200, -4), (200, 4).
      StartPolylineCap(m_Profile, c, h, 4);
      m_Profile.AddPoint(0, h);
      m_Profile.AddPoint(0, -h);
      m_Profile.AddPoint(c, -h);
      m_Profile.AddPoint(c, h);
      // The turn comes before the move because the nose still lies at the origin, so it is the
      // pivot. After the move the same rotation would swing the nose away from its point.
      if (IsTurned()) m_Profile.Rotate(CPoint2D(0, 0), -AngoloIncidenza);
      m_Profile.Move(nose.x, nose.y);
      break;
    case kProfileRounded:
      // For a rounded profile the nose point is the centre of the circle, not its front edge, and
      // a turn would change nothing.
      if (!MakeCircle(m_Profile, nose, DiameterMM / 2.0)) return 0;
      Explode(m_Profile, nullptr);
      break;
    case kProfileAirfoil:
      if (!BuildAirfoil(project.TollStlMM)) return 0;
      // The airfoil outline is taken before the turn and the move: GetThickness and SweepAirfoil
      // need it in local coordinates, free of incidence and position.
      TakeVertices(m_Profile, m_AirfoilOutline);
      if (IsTurned()) m_Profile.Rotate(CPoint2D(0, 0), -AngoloIncidenza);
      m_Profile.Move(nose.x, nose.y);
      break;
    default:
      return 0;
  }
  TakeVertices(m_Profile, m_PlacedOutline);
  return 1;
}

// Leaves the airfoil in m_Profile at full chord but neither turned nor moved. The points of
// XYProfilo count as fractions of the chord: x = 0.5 with a chord of 200 lands at 100 mm.
int CSectionProfile::BuildAirfoil(double tolerance) {
  if (XYProfilo.GetSize() < 3) {
    platform::MessageBox(kMsgDatNotLoaded, platform::MsgIcon::Information);
    return 0;
  }
  if (SMOOTH) {
    // The copy keeps XYProfilo in chord fractions, so a later build with another chord scales from
    // the same base.
    CPointList points(XYProfilo);
    points.Scale(CordaMM);
    if (!m_Profile.SetFitSpline(&points)) {
      platform::MessageBox(kMsgDatNotCorrect, platform::MsgIcon::Stop);
      return 0;
    }
    Explode(m_Profile, nullptr);
    // The first two passes get half the tolerance each and the last one all of it: with 0.1 mm
    // they work to 0.05, 0.05 and 0.1.
    SimplifyPolyline(m_Profile, tolerance / 2.0);
    ProcessArcSegments(m_Profile, tolerance / 2.0);
    ReduceVertices(m_Profile, tolerance);
    return 1;
  }
  const CPoint2D& first = *XYProfilo.GetAt(0);
  StartPolylineCap(m_Profile, first.x, first.y, XYProfilo.GetSize());
  for (int i = 1; i < XYProfilo.GetSize(); ++i)
    m_Profile.AddPoint(XYProfilo.GetAt(i)->x, XYProfilo.GetAt(i)->y);
  // Scaling has to come before the simplification, whose tolerance is in millimetres. On points in
  // chord fractions the same figure would wipe out most of the shape.
  m_Profile.Scale(CPoint2D(0, 0), CordaMM);
  SimplifyPolyline(m_Profile, tolerance);
  return 1;
}

// Needs the entity that BuildProfile left in m_Profile, and works on a copy so that closing the
// contour does not alter it.
int CSectionProfile::BuildProfileRegion() {
  CCadEntity outline(-1);
  outline.CopyFrom(m_Profile);
  if (SMOOTH) ProcessArcSegments(outline, g_dDrawingTolerance);
  CPoint2D start, end;
  if (!outline.GetEndPointPt(0, &start) || !outline.GetEndPointPt(1, &end)) return 0;
  // Ends farther apart than the drawing tolerance are joined by one more segment; nearer ones
  // count as closed. With a tolerance of 0.01, a trailing edge open by 0.4 mm gets the segment,
  // while the rectangle, whose ends coincide, does not.
  if (std::hypot(end.x - start.x, end.y - start.y) > g_dDrawingTolerance)
    outline.AddPointPt(start);
  else
    outline.NormalizeClosedPolyline();
  if (!m_Region.MakeRegion(outline, true)) {
    platform::MessageBox(kMsgDatNotCorrect, platform::MsgIcon::Stop);
    return 0;
  }
  m_Region.SetRegionFillColor(kRegionFillColour);
  m_Region.SetRegionTransparency(kRegionTransparency);
  return 1;
}

double CSectionProfile::GetThickness() const {
  switch (TipoProfilo) {
    case kProfileRectangular:
      return SpessRettMM;
    case kProfileRounded:
      return DiameterMM;
    case kProfileAirfoil: {
      if (m_AirfoilOutline.IsEmpty()) return CordaMM;
      // Measured on the local outline, so the incidence does not enlarge the result: y from -8 to
      // 16 gives 24.
      double low = m_AirfoilOutline.GetAt(0)->y, high = low;
      for (int i = 1; i < m_AirfoilOutline.GetSize(); ++i) {
        low = std::min(low, m_AirfoilOutline.GetAt(i)->y);
        high = std::max(high, m_AirfoilOutline.GetAt(i)->y);
      }
      return high - low;
    }
    default:
      return 0.0;
  }
}

// For an airfoil this is the chord setting, not a measure of the outline, so it is valid before
// anything is built.
double CSectionProfile::GetLength() const {
  switch (TipoProfilo) {
    case kProfileRectangular:
    case kProfileAirfoil:
      return CordaMM;
    case kProfileRounded:
      return DiameterMM;
    default:
      return 0.0;
  }
}

// Takes the edges from m_Span, not from CordaMM or the nose, so the span must be filled in first.
// The plan may taper but the thickness stays constant.
int CSectionProfile::SweepRectangle(CStlFile& solids, const std::string& name) const {
  const double h = SpessRettMM / 2.0;
  const CSpanFrame& f = m_Span;
  CPointList ring0, ring1;
  // Both rings list their corners in the same order, so that corner k of one station answers to
  // corner k of the other. With h = 4, edges 0 and 200 give (200, 4), (0, 4), (0, -4), (200, -4).
  for (auto [ring, le, te] : {std::tuple(&ring0, f.LE0, f.TE0), std::tuple(&ring1, f.LE1, f.TE1)}) {
    ring->AddXY(te, h, 0);
    ring->AddXY(le, h, 0);
    ring->AddXY(le, -h, 0);
    ring->AddXY(te, -h, 0);
  }
  CStlTriangleList& solid = solids.GetSolids().AddNew();
  solid.name = name;
  return LoftRings(solid, ring0, ring1, f.y0, f.y1);
}

int CSectionProfile::SweepRound(CStlFile& solids, const std::string& name, const CProgetto& project) const {
  CCadEntity circle(-1);
  CPointList ring;
  {
    // The block confines the project's tolerance to the flattening of the circle.
    ToleranceScope flattening(project.TollStlMM);
    if (!MakeCircle(circle, CPoint2D(0, 0), DiameterMM / 2.0)) return 0;
    Explode(circle, nullptr);
  }
  // The circle is checked before a solid is added, so a failure up to here leaves the list
  // unchanged.
  if (!RingOf(circle, ring)) return 0;
  CStlTriangleList& solid = solids.GetSolids().AddNew();
  solid.name = name;
  // The same ring serves both stations, so the cylinder has no taper.
  return LoftRings(solid, ring, ring, m_Span.y0, m_Span.y1);
}

// Needs the local outline from BuildProfile, built with the present CordaMM, since the scale
// factors are taken against that chord. Height scales along with the chord, unlike in
// SweepRectangle.
int CSectionProfile::SweepAirfoil(CStlFile& solids, const std::string& name) const {
  const CSpanFrame& f = m_Span;
  CPointList ring0(m_AirfoilOutline), ring1(m_AirfoilOutline);
  for (auto [ring, chord, le] : {std::tuple(&ring0, f.chord0, f.LE0), std::tuple(&ring1, f.chord1, f.LE1)}) {
    // An outline of no chord has nothing to scale.
    const double factor = std::fabs(CordaMM) > kNoTurn ? chord / CordaMM : 1.0;
    if (std::fabs(factor - 1.0) > kNoTurn) ring->Scale(factor);
    // The shift follows the scaling so that the leading edge itself is not scaled. With CordaMM
    // 200, a station chord of 150 and a leading edge at 50, the point x = 200 goes to 150 and then
    // to 200; the other order would give 187.5.
    ring->Offset(le, 0.0);
  }
  CStlTriangleList& solid = solids.GetSolids().AddNew();
  solid.name = name;
  return LoftRings(solid, ring0, ring1, f.y0, f.y1);
}
