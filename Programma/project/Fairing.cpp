// Wing and rudder fairings: settings sections, plan and side regions, the solids with their side
// trim and additional parts, and their union with the mold.
#include "project/Fairing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/MeshBoolean.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "shell/Transform3D.h"

namespace {

// Builds wing and rudder fairings in two forms: a flat region for the drawing and a solid for the
// model. BuildGeometry makes the profile and then the region. Apply with a force flag builds the
// solid: it sets the stations in m_Profile.m_Span, sweeps the profile between them, trims the
// side, applies the additional parts and places the result. The other Apply unites the stored
// solid with the model. m_Solids carries the mesh through these steps and is emptied when a trim
// or a part fails. The rudder's solid reads BaseYMM, which BuildOutline may update, so its region
// has to come first.
constexpr unsigned kMsgHalfWingsTooClose = 64571;
constexpr unsigned kMsgTooLargePart = 64583;
// In radians. Turns up to this size count as none, which skips the side trim and the shear.
constexpr double kNoTurn = 1e-7;
constexpr double kMinChord = 10.0;
// The outer station reaches this far beyond the side plane's reach, the inner one beyond the
// dihedral's.
constexpr double kStationMargin = 5.0;
constexpr int16_t kOutlineFillColour = 30;
constexpr uint8_t kOutlineTransparency = 25;
// Formers count for the automatic base from this far before its station.
constexpr double kBaseReach = 10.0;

void Transform(CStlFile& solids, const CTransform3D& t) { solids.GetSolids().Transform(t); }

// Solid 0 cut by y = 0 keeping y <= 0 with the cut closed; 0, the solids emptied, on failure.
int TrimBySidePlane(CStlFile& solids) {
  CMeshBoolean engine;
  if (engine.CutByPlaneY(*solids.GetSolids().GetAt(0), 0.0, solids.GetSolids(), false, true, 0.0)) return 1;
  // An emptied list makes the next Apply build again even without force.
  solids.GetSolids().RemoveAll();
  return 0;
}

// Every solid of `item` united with the model's first solid; name: the item's, for the user.
EStageStatus UniteWith(CStlFile& model, const CStlTriangleArray& item, int count, const std::string& name) {
  // The smaller of the two counts also covers an empty item list: the loop does not run and the
  // result is ok.
  for (int i = 0; i < std::min(count, item.GetSize()); ++i) {
    // Tested before every union because GetAt(0) needs a solid. An empty model is not reported
    // here; BuildItemStage does that when it keeps the largest solid.
    if (model.GetSolids().IsEmpty()) return EStageStatus::ok;
    std::string failure;
    // Solids united before a failing one stay in the model; BuildItemStage empties it when the
    // status is not ok.
    if (!CombineWithModel(CMeshBoolean::kUnion, item[i], model, true, true, name, failure))
      return EStageStatus::itemFailed;
  }
  return EStageStatus::ok;
}

}  // namespace

// ---- CFairingItem ----

int CFairingItem::BuildGeometry(const CProgetto& project) {
  // Reset before the base build can fail, so that an early return does not leave the previous
  // region behind.
  m_Outline.Reset(false, false);
  if (!CSweptItem::BuildGeometry(project)) return 0;
  m_Profile.geometryBuilt = 0;
  BuildOutline(project);
  m_Profile.geometryBuilt = 1;
  return 1;
}

// The list needs at least one point, since the first is read unconditionally. It is added again at
// the end to close the polyline.
int CFairingItem::MakeOutline(std::initializer_list<CPoint2D> points, double dx) {
  CCadEntity polyline;
  const CPoint2D* first = points.begin();
  StartPolyline(polyline, first->x, first->y);
  for (const CPoint2D* p = first + 1; p != points.end(); ++p) polyline.AddPointPt(*p);
  polyline.AddPointPt(*first);
  polyline.Move(dx, 0.0);
  if (!m_Outline.MakeRegion(polyline, false)) return 0;
  m_Outline.SetRegionFillColor(kOutlineFillColour);
  m_Outline.SetRegionTransparency(kOutlineTransparency);
  return 1;
}

int CFairingItem::KeepLargestSolid(CStlFile& mesh) {
  if (mesh.GetSolids().GetSize() == 1) return 1;
  const int kept = CProgetto::KeepLargestSolid(mesh);
  platform::MessageBox(kMsgTooLargePart, platform::MsgIcon::Information);
  return kept;
}

int CFairingItem::ApplyParts(const CProgetto& project, double level, const CTransform3D& shear) {
  for (int p = 0; p < PartiAgg.GetSize(); ++p) {
    const CShapePart& part = *PartiAgg.GetAt(p);
    const double depth = std::fabs(part.DepthMM);
    for (int j = 0; j < part.GetRegions().GetSize(); ++j) {
      CStlTriangleList prism;
      // The prism reaches equally far to both sides of the level: with level 30 and DepthMM -4 it
      // runs from 26 to 34. A region that gives no solid is skipped.
      if (!part.AddRegionSolid(prism, j, level - depth, level + depth, project.TollStlMM)) continue;
      prism.Transform(shear);
      CMeshBoolean engine;
      // Fetched again for every region, because the operation before it wrote its result into the
      // same list.
      CStlTriangleList& solid = *m_Solids.GetSolids().GetAt(0);
      // The sign of DepthMM chooses the operation and its size the reach: 4 cuts a pocket, -4 adds
      // material.
      if (part.DepthMM > 0.0)
        engine.Subtract(solid, prism, m_Solids.GetSolids(), false);
      else
        engine.Union(solid, prism, m_Solids.GetSolids(), false);
      if (!KeepLargestSolid(m_Solids)) return 0;
    }
  }
  return 1;
}

void CFairingItem::CopyFairingFrom(const CFairingItem& other) {
  CopySweptFrom(other);
  PartiAgg.Copy(other.PartiAgg);
  AngoloHorizontal = other.AngoloHorizontal;
  m_Outline.CopyFrom(other.m_Outline);
}

// Returns the drawing's size before adding. Callers loop from there to the end, so entities
// already drawn are not moved, and without parts the loop does nothing.
int CFairingItem::AppendPartRegions(CRBKCurves& drawing) const {
  const int first = drawing.GetSize();
  for (int p = 0; p < PartiAgg.GetSize(); ++p) {
    const CRBKCurves& regions = PartiAgg.GetAt(p)->GetRegions();
    for (int j = 0; j < regions.GetSize(); ++j)
      drawing.AddCopy(*regions.GetAt(j), nullptr, CRBKCurves::kCurrentLayer);
  }
  return first;
}

// ---- CWingFairing ----

CWingFairing::CWingFairing() : CFairingItem(EProfilePlacement::sideView) { m_Profile.PosNasoMM = {0.0, 0.0}; }

std::string CWingFairing::GetSectionName(int index) { return platform::FormatC("WingFairing_#%i", index); }

void CWingFairing::Read(const CIniFile& ini, int index) {
  const std::string section = GetSectionName(index);
  ReadHead(ini, section);
  DistanzaFraSemialiMM = ReadThicknessMM(ini, section, "DistanzaFraSemialiMM", 0.0);
  ReadSweep(ini, section);
  DiedroAngoloRoot = ReadLeanDeg(ini, section, "DiedroAngoloRoot", 0.0);
  AngoloHorizontal = ReadTurnDeg(ini, section, "AngoloHorizontal", 0.0);
  AngoloVertical = ReadTurnDeg(ini, section, "AngoloVertical", 0.0);
  PartiAgg.Load(ini, section, "PartiAgg");
}

void CWingFairing::Write(const CIniFile& ini, int index) {
  const std::string section = GetSectionName(index);
  WriteHead(ini, section);
  ini.WriteDouble(section, "DistanzaFraSemialiMM", DistanzaFraSemialiMM);
  WriteSweep(ini, section);
  ini.WriteDouble(section, "DiedroAngoloRoot", DiedroAngoloRoot);
  ini.WriteDouble(section, "AngoloHorizontal", AngoloHorizontal);
  ini.WriteDouble(section, "AngoloVertical", AngoloVertical);
  m_Profile.WritePoints(ini, section);
  PartiAgg.Save(ini, section, "PartiAgg");
}

// AngoloHorizontal comes over with the shared fields. A new setting of this class has to be added
// here as well as in Read and Write.
void CWingFairing::CopyFrom(const CWingFairing& other) {
  CopyFairingFrom(other);
  DistanzaFraSemialiMM = other.DistanzaFraSemialiMM;
  DiedroAngoloRoot = other.DiedroAngoloRoot;
  AngoloVertical = other.AngoloVertical;
}

int CWingFairing::BuildOutline(const CProgetto& /*project*/) {
  const double hs = DistanzaFraSemialiMM / 2.0;
  const double c = m_Profile.CordaMM;
  const double dx = m_Profile.PosNasoMM.x;
  if (m_Profile.TipoProfilo == kProfileRounded) {
    const double r = m_Profile.DiameterMM / 2.0;
    // A round profile takes a plain rectangle, one diameter long and as wide as the gap between
    // the half wings.
    return MakeOutline({{-r, hs}, {r, hs}, {r, -hs}, {-r, -hs}}, dx);
  }
  if (m_Profile.TipoProfilo != kProfileRectangular && m_Profile.TipoProfilo != kProfileAirfoil) return 0;
  const double a = -AngoloHorizontal;
  const double X1 = c * std::cos(a) - hs * std::sin(a), Y1 = c * std::sin(a) + hs * std::cos(a);
  // The edges are carried inward from y = hs to the centre line. With hs = 20 and
  // tan(AngoloSweptLE) = 0.25 the front corner lies at x = -5.
  const double XTE = X1 - hs * std::tan(AngoloSweptTE), XLE = -hs * std::tan(AngoloSweptLE);
  // Seen from above, a chord tilted by the incidence looks shorter: at 0.1 rad a length of 100
  // shows as 99.5.
  const double k = std::cos(m_Profile.AngoloIncidenza);
  return MakeOutline({{0, hs}, {X1 * k, Y1}, {XTE * k, 0}, {X1 * k, -Y1}, {0, -hs}, {XLE * k, 0}}, dx);
}

// Solids already built are reused without comparing them with the settings, so after a change the
// caller has to pass force or empty them first.
int CWingFairing::Apply(CProgetto& project, int force) {
  if (!m_Solids.GetSolids().IsEmpty() && !force) return 1;
  m_Solids.GetSolids().RemoveAll();
  return BuildSolid(project);
}

int CWingFairing::BuildSolid(CProgetto& project) {
  m_Solids.GetSolids().RemoveAll();
  const double hs = DistanzaFraSemialiMM / 2.0;
  const double c = m_Profile.CordaMM;
  const double t = GetThickness();
  const double w = LocalWidth(project);
  // This only informs the user; the build goes on with the distance as set. Without g_pUnits the
  // width is shown as a plain number with two decimals.
  if (DistanzaFraSemialiMM < w) {
    const std::string width = g_pUnits ? g_pUnits->FormatLength(w, 2, 3) : platform::FormatC("%.2f", w);
    platform::MessageBox(
        platform::FormatC(platform::LoadString(kMsgHalfWingsTooClose).c_str(), width.c_str()),
        platform::MsgIcon::Information);
  }
  const bool trimmed = std::fabs(AngoloHorizontal) > kNoTurn || std::fabs(AngoloVertical) > kNoTurn;
  CSpanFrame& f = m_Profile.m_Span;
  // Without a turn the side is the plane y = hs itself, so the sweep can end exactly there and
  // needs no trim.
  if (!trimmed) {
    f.y1 = hs;
    f.LE1 = 0.0;
    f.TE1 = c;
  } else {
    // A turned side plane leaves y = hs along the chord, so the sweep has to run past its farthest
    // point. With c = 200, t = 20, hs = 30 and AngoloHorizontal = -0.1, W is 20 + 19.97 + 5 =
    // 44.97 and y1 is 74.97.
    const double W = std::max(t + c * std::sin(-AngoloHorizontal) + kStationMargin, hs);
    f.y1 = hs + W;
    f.LE1 = W * std::tan(AngoloSweptLE);
    f.TE1 = c + W * std::tan(AngoloSweptTE);
  }
  f.chord1 = f.TE1 - f.LE1;
  // The sweep starts beyond the centre plane so that the solid still crosses y = 0 after the
  // dihedral tilts it. With t = 20 and a tangent of 0.0875 the start is y0 = -6.75.
  const double v = std::fabs(t * std::tan(DiedroAngoloRoot)) + kStationMargin;
  f.y0 = -v;
  // Both edges are straight lines that pass through x = 0 and x = c at y = hs. The inner station
  // lies v + hs from there, hence the same tangents with that distance.
  f.LE0 = -(v + hs) * std::tan(AngoloSweptLE);
  f.TE0 = c - (v + hs) * std::tan(AngoloSweptTE);
  f.chord0 = f.TE0 - f.LE0;
  // The outer chord can shrink when the edges converge over W, so it is tested before the sweep.
  if (!CheckChord(f.chord1, kMinChord)) return 0;
  if (!Sweep(project)) return 0;

  if (trimmed) {
    // Moves the root to the origin and turns the solid so that the tilted side plane becomes y =
    // 0, the plane TrimBySidePlane cuts at.
    CTransform3D side;
    side.Translate(0.0, -hs, 0.0, 0);
    side.RotateZ(AngoloHorizontal, 0);
    side.RotateX(AngoloVertical, 0);
    Transform(m_Solids, side);
    if (!TrimBySidePlane(m_Solids)) return 0;
    // The inverse steps in reverse order. Any other order would not bring the solid back to where
    // the sweep left it.
    CTransform3D back;
    back.RotateX(-AngoloVertical, 0);
    back.RotateZ(-AngoloHorizontal, 0);
    back.Translate(0.0, hs, 0.0, 0);
    Transform(m_Solids, back);
  }

  // The prisms are made square to y = hs while the trimmed side is tilted; the shear leans them to
  // follow it. It stays empty without a turn.
  CTransform3D shear;
  if (std::fabs(AngoloHorizontal) > kNoTurn) shear.ShearYX(AngoloHorizontal, 0);
  if (std::fabs(AngoloVertical) > kNoTurn) shear.ShearYZ(AngoloVertical, 0);
  if (!ApplyParts(project, hs, shear)) {
    m_Solids.GetSolids().RemoveAll();
    return 0;
  }

  // The dihedral turns about this point, so the root keeps its distance hs from the centre plane.
  struct {
    double x, y, z;
  } root{0.0, hs, 0.0};
  CTransform3D place;
  place.RotateXAbout(DiedroAngoloRoot, root, 0);
  // The incidence turns about the y axis, where the nose still lies at this moment. Moving to the
  // nose position first would swing the whole fairing around the origin.
  place.RotateY(m_Profile.AngoloIncidenza, 0);
  place.Translate(m_Profile.PosNasoMM.x, 0.0, m_Profile.PosNasoMM.y, 0);
  Transform(m_Solids, place);

  CMeshBoolean engine;
  // Keeps the half with y >= 0 and leaves the cut open, the reverse of TrimBySidePlane. The
  // mirrored copy closes it; a cap here would become a wall inside the joined solid.
  if (!engine.CutByPlaneY(*m_Solids.GetSolids().GetAt(0), 0.0, m_Solids.GetSolids(), true, false, 0.0)) {
    m_Solids.GetSolids().RemoveAll();
    return 0;
  }
  m_Solids.GetSolids().GetAt(0)->MirrorYCopy(true);
  return 1;
}

EStageStatus CWingFairing::Apply(CProgetto& /*project*/, CStlFile& model) {
  return UniteWith(model, m_Solids.GetSolids(), m_Solids.GetSolids().GetSize(), GetStageItemName());
}

void CWingFairing::DrawPartsOutlines(CRBKCurves& drawing) const {
  const CPoint2D nose = m_Profile.PosNasoMM;
  for (int i = AppendPartRegions(drawing); i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    // The move comes first: it brings the parts' origin to the nose, which is the centre of the
    // rotation that follows.
    e->Move(nose.x, nose.y);
    e->Rotate(nose, -m_Profile.AngoloIncidenza);
  }
}

// ---- CRudderFairing ----

CRudderFairing::CRudderFairing() : CFairingItem(EProfilePlacement::topView) {
  m_Profile.PosNasoMM = {0.0, 0.0};
}

std::string CRudderFairing::GetSectionName(int index) {
  return platform::FormatC("RudderFairing_#%i", index);
}

void CRudderFairing::Read(const CIniFile& ini, int index) {
  const std::string section = GetSectionName(index);
  ReadHead(ini, section);
  ReadSweep(ini, section);
  AngoloHorizontal = ReadTurnDeg(ini, section, "AngoloHorizontal", 0.0);
  AutoBaseY = ReadFlag(ini, section, "AutoBaseY", 1);
  BaseYMM = ReadCoordinateMM(ini, section, "BaseYMM", 0.0);
  PartiAgg.Load(ini, section, "PartiAgg");
}

void CRudderFairing::Write(const CIniFile& ini, int index) {
  const std::string section = GetSectionName(index);
  WriteHead(ini, section);
  WriteSweep(ini, section);
  ini.WriteDouble(section, "AngoloHorizontal", AngoloHorizontal);
  ini.WriteInt(section, "AutoBaseY", AutoBaseY);
  ini.WriteDouble(section, "BaseYMM", BaseYMM);
  m_Profile.WritePoints(ini, section);
  PartiAgg.Save(ini, section, "PartiAgg");
}

void CRudderFairing::CopyFrom(const CRudderFairing& other) {
  CopyFairingFrom(other);
  AutoBaseY = other.AutoBaseY;
  BaseYMM = other.BaseYMM;
}

void CRudderFairing::UpdateAutoBaseY(const CProgetto& project, double x) {
  // With the flag off, BaseYMM keeps the value from the settings.
  if (!AutoBaseY) return;
  double lo = 1e12, hi = -1e12;
  for (int i = 0; i < project.m_Ordinate.GetSize(); ++i) {
    const COrdinata& former = *project.m_Ordinate.GetAt(i);
    // For x = 100 a former at station 95 counts and one at 90 does not.
    if (former.m_dStationX + kBaseReach <= x) continue;
    const CExtents2D box = former.m_Region.GetExtents();
    lo = std::min(lo, box.top);
    hi = std::max(hi, box.bottom);
  }
  // An untouched start value means no former counted. With tops at 40 and 30 and bottoms at -20
  // and -10 the base is (30 - 10) / 2 = 10.
  BaseYMM = lo > 1e11 ? 0.0 : (lo + hi) / 2.0;
}

int CRudderFairing::BuildOutline(const CProgetto& project) {
  const double r = m_Profile.PosNasoMM.y;
  const double c = m_Profile.CordaMM;
  const double dx = m_Profile.PosNasoMM.x;
  if (m_Profile.TipoProfilo == kProfileRounded) {
    UpdateAutoBaseY(project, dx);
    const double h = m_Profile.DiameterMM / 2.0, B = BaseYMM;
    return MakeOutline({{-h, r}, {h, r}, {h, B}, {-h, B}}, dx);
  }
  if (m_Profile.TipoProfilo != kProfileRectangular && m_Profile.TipoProfilo != kProfileAirfoil) return 0;
  // The station is shifted along the trailing edge's slope down to height 0, not to the base,
  // which is still to be found. With dx = 900, r = 50 and a tangent of 0.2 it is 890.
  UpdateAutoBaseY(project, dx - r * std::tan(AngoloSweptTE));
  const double B = BaseYMM, d = r - B;
  // The end of the chord turned about the upper front corner (0, r): with c = 100 and 0.1 rad it
  // lies at x = 99.5, 9.98 below r.
  const double X1 = c * std::cos(AngoloHorizontal), Y1 = r - c * std::sin(AngoloHorizontal);
  return MakeOutline(
      {{0, r}, {X1, Y1}, {X1 - d * std::tan(AngoloSweptTE), B}, {-d * std::tan(AngoloSweptLE), B}}, dx);
}

int CRudderFairing::Apply(CProgetto& project, int force) {
  if (!m_Solids.GetSolids().IsEmpty() && !force) return 1;
  m_Solids.GetSolids().RemoveAll();
  return BuildSolid(project);
}

int CRudderFairing::BuildSolid(CProgetto& project) {
  m_Solids.GetSolids().RemoveAll();
  const double r = m_Profile.PosNasoMM.y;
  const double c = m_Profile.CordaMM;
  const bool trimmed = std::fabs(AngoloHorizontal) > kNoTurn;
  CSpanFrame& f = m_Profile.m_Span;
  if (!trimmed) {
    f.y1 = r;
    f.LE1 = 0.0;
    f.TE1 = c;
  } else {
    // As for the wing, the sweep passes the turned side's farthest point, but no thickness enters
    // because this side turns about one axis. With c = 100, AngoloHorizontal = -0.1 and r = 50,
    // the 14.98 needed is less than r, so W is 50.
    const double W = std::max(c * std::sin(-AngoloHorizontal) + kStationMargin, r);
    f.y1 = r + W;
    f.LE1 = W * std::tan(AngoloSweptLE);
    f.TE1 = c + W * std::tan(AngoloSweptTE);
  }
  f.chord1 = f.TE1 - f.LE1;
  // Taken from BaseYMM as it stands; the automatic base is not worked out again here.
  const double d = r - BaseYMM;
  f.y0 = BaseYMM;
  f.LE0 = -d * std::tan(AngoloSweptLE);
  f.TE0 = c - d * std::tan(AngoloSweptTE);
  f.chord0 = f.TE0 - f.LE0;
  if (!CheckChord(f.chord1, kMinChord)) return 0;
  if (!Sweep(project)) return 0;

  if (trimmed) {
    CTransform3D side;
    side.Translate(0.0, -r, 0.0, 0);
    side.RotateZ(AngoloHorizontal, 0);
    Transform(m_Solids, side);
    if (!TrimBySidePlane(m_Solids)) return 0;
    CTransform3D back;
    back.RotateZ(-AngoloHorizontal, 0);
    back.Translate(0.0, r, 0.0, 0);
    Transform(m_Solids, back);
  }

  CTransform3D shear;
  if (trimmed) shear.ShearYX(AngoloHorizontal, 0);
  if (!ApplyParts(project, r, shear)) {
    m_Solids.GetSolids().RemoveAll();
    return 0;
  }

  CTransform3D place;
  // The quarter turn brings the span from y to z. The nose height is already in the span as r, so
  // the move that follows is along x alone.
  place.RotateX(std::numbers::pi / 2.0, 0);
  place.Translate(m_Profile.PosNasoMM.x, 0.0, 0.0, 0);
  Transform(m_Solids, place);
  return 1;
}

EStageStatus CRudderFairing::Apply(CProgetto& /*project*/, CStlFile& model) {
  // The limit of 1 leaves further solids in the list out of the union.
  return UniteWith(model, m_Solids.GetSolids(), 1, GetStageItemName());
}

void CRudderFairing::DrawPartsOutlines(CRBKCurves& drawing) const {
  for (int i = AppendPartRegions(drawing); i < drawing.GetSize(); ++i)
    drawing.GetAt(i)->Move(m_Profile.PosNasoMM.x, 0.0);
}
