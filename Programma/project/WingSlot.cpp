// Wing and rudder slots: settings sections, the two-sided, through and rudder cutting solids, and
// their subtraction from the mold.
#include "project/WingSlot.h"

#include <cmath>
#include <numbers>

#include "drawing/model/Extents2D.h"
#include "drawing/model/PointList.h"
#include "mesh/MeshBoolean.h"
#include "platform/CLocale.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/RingLoft.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/Transform3D.h"

namespace {

// Turns a wing or rudder profile into cutting solids and subtracts them from the mold.
// BuildGeometry makes the profile region, whose extents give the width the solids must span; a
// build method then fills the shared span frame m_Span, Sweep makes the body from it, and boxes,
// cuts and transforms finish it in m_Solids. Prepare runs this chain when no solids are held, and
// the stage's Apply then subtracts each of them from the model. The order matters: region before
// width, span frame before sweep, and shaping near the centre plane before mirroring.
constexpr unsigned kMsgInvalidSweep = 64564;
constexpr double kMinWingChord = 10.0;
constexpr double kMinRudderChord = 1.0;
// The sweep angles are in radians, as std::tan takes them: a new rudder slot starts with 30
// degrees at the leading edge and 20 at the trailing edge.
constexpr double kNewRudderSweepLE = 0.5235987755982988;
constexpr double kNewRudderSweepTE = 0.3490658503988659;
// The molded boxes reach this far beyond the nose and the tail.
constexpr double kBoxOverhang = 10.0;
// The rudder slot's molded box starts this far below the root height.
constexpr double kRudderBoxBelowRoot = 20.0;

// A box along the whole fuselage: the ring (L + o, top), (-o, top), (-o, bottom), (L + o, bottom)
// lofted from y = a to y = b > a, its second coordinate along z.
void AddLengthBox(CStlTriangleList& box, double length, double top, double bottom, double a, double b) {
  CPointList ring;
  // With a length of 1000 and the overhang of 10 the box runs from x = -10 to 1010, so its end
  // faces do not coincide with the ends of the fuselage.
  ring.AddXY(length + kBoxOverhang, top, 0);
  ring.AddXY(-kBoxOverhang, top, 0);
  ring.AddXY(-kBoxOverhang, bottom, 0);
  ring.AddXY(length + kBoxOverhang, bottom, 0);
  LoftRings(box, ring, ring, a, b);
}

// Solid 0 minus the box becomes the only solid; 0, the solids emptied, when the boolean fails.
int SubtractBox(CStlFile& solids, CStlTriangleList& box) {
  CMeshBoolean engine;
  engine.repairOutput = 1;
  // The result goes into the same list the first operand came from. Callers run this after a
  // successful Sweep, which guarantees that solid 0 exists.
  if (engine.Subtract(*solids.GetSolids().GetAt(0), box, solids.GetSolids(), true)) return 1;
  solids.GetSolids().RemoveAll();
  return 0;
}

// Solid 0 cut by y = 0 keeping y > 0 without a cap, then completed by its mirror image.
int CutAndMirror(CStlFile& solids) {
  CMeshBoolean engine;
  // A cut that keeps nothing (a sweep wholly on the far side of y = 0) fails like a failed cut.
  if (!solids.GetAt(0) ||
      !engine.CutByPlaneY(*solids.GetSolids().GetAt(0), 0.0, solids.GetSolids(), true, false, 0.0) ||
      !solids.GetAt(0)) {
    solids.GetSolids().RemoveAll();
    return 0;
  }
  // The half was cut without a cap, so it is open at y = 0 and the mirrored half meets it there. A
  // cap would leave an inner wall across the middle of the joined solid.
  solids.GetSolids().GetAt(0)->MirrorYCopy(true);
  return 1;
}

}  // namespace

// ---- CSweptItem, CSlotItem ----

int CSweptItem::BuildGeometry(const CProgetto& project) {
  m_Profile.ResetGeometry();
  if (!m_Profile.BuildProfile(project) || !m_Profile.BuildProfileRegion()) return 0;
  // Set only after both the profile and its region were made, so that Prepare does not take a
  // half-finished profile for a usable one.
  m_Profile.geometryBuilt = 1;
  return 1;
}

void CSweptItem::Prepare(CProgetto& project) {
  // The solids take their width from the profile region: without it they would depend on whether
  // the item's page was passed before the model was built.
  if (m_Solids.GetSolids().IsEmpty() && !m_Profile.geometryBuilt) BuildGeometry(project);
  // Force is 0, so solids already held are kept. If the build fails the list stays empty, and the
  // stage's Apply then has nothing to subtract and returns ok.
  Apply(project, 0);
}

double CSweptItem::LocalWidth(const CProgetto& project) const {
  // The formers are looked up over the x range covered by the profile region, so the region must
  // have been built before this is called.
  const CExtents2D box = m_Profile.m_Region.GetExtents();
  return project.GetFormersWidthNear(box.left, box.right);
}

int CSweptItem::CheckChord(double chord, double limit) {
  // A chord equal to the limit passes. Edges that converge too fast make the far chord short or
  // even negative, and both cases end in the message.
  if (chord >= limit) return 1;
  platform::MessageBox(kMsgInvalidSweep, platform::MsgIcon::Stop);
  return 0;
}

int CSweptItem::Sweep(const CProgetto& project) {
  // Reads the span frame that the build methods fill in, so y0, y1 and the edges at both ends must
  // be set first. An unknown profile type adds nothing, which is why the callers empty m_Solids
  // beforehand.
  switch (m_Profile.TipoProfilo) {
    case kProfileRectangular:
      m_Profile.SweepRectangle(m_Solids, Nome);
      break;
    case kProfileRounded:
      m_Profile.SweepRound(m_Solids, Nome, project);
      break;
    case kProfileAirfoil:
      m_Profile.SweepAirfoil(m_Solids, Nome);
      break;
    default:
      break;
  }
  const CStlTriangleList* solid = m_Solids.GetSolids().GetAt(0);
  // A sweep can leave a solid without triangles. It is removed, so that an empty list always means
  // "not built" to the callers.
  if (solid && !solid->triangles.IsEmpty()) return 1;
  m_Solids.GetSolids().RemoveAll();
  return 0;
}

EStageStatus CSlotItem::Apply(CProgetto& /*project*/, CStlFile& model) {
  CStlTriangleArray& solids = m_Solids.GetSolids();
  for (int i = 0; i < solids.GetSize(); ++i) {
    // An earlier solid may have cut the whole model away; nothing is left to cut then, which is
    // not an error.
    if (model.GetSolids().IsEmpty()) return EStageStatus::ok;
    CMeshBoolean engine;
    engine.repairOutput = 1;
    // Each result replaces the model and is the input of the next cut, so both sides of a wing
    // slot end up in the same solid. A failure stops the loop and the remaining solids are not
    // tried.
    if (!engine.Subtract(*model.GetSolids().GetAt(0), solids[i], model.GetSolids(), false))
      return EStageStatus::itemFailed;
  }
  return EStageStatus::ok;
}

std::string CSweptItem::GetStageItemName() const { return Nome; }

void CSweptItem::CopySweptFrom(const CSweptItem& other) {
  Nome = other.Nome;
  m_Profile.CopyFrom(other.m_Profile);
  AngoloSweptLE = other.AngoloSweptLE;
  AngoloSweptTE = other.AngoloSweptTE;
  // The finished solids are copied too, so the copy does not need a rebuild until one is forced.
  m_Solids.GetSolids().Copy(other.m_Solids.GetSolids());
}

void CSweptItem::ReadHead(const CIniFile& ini, const std::string& section) {
  Nome = ini.GetString(section, "Nome", "");
  m_Profile.Read(ini, section);
}

void CSweptItem::WriteHead(const CIniFile& ini, const std::string& section) const {
  ini.WriteString(section, "Nome", Nome);
  m_Profile.Write(ini, section);
}

void CSweptItem::ReadSweep(const CIniFile& ini, const std::string& section) {
  AngoloSweptLE = ReadLeanDeg(ini, section, "AngoloSweptLE", 0.0);
  AngoloSweptTE = ReadLeanDeg(ini, section, "AngoloSweptTE", 0.0);
}

void CSweptItem::WriteSweep(const CIniFile& ini, const std::string& section) const {
  ini.WriteDouble(section, "AngoloSweptLE", AngoloSweptLE);
  ini.WriteDouble(section, "AngoloSweptTE", AngoloSweptTE);
}

void CSlotItem::CopySlotFrom(const CSlotItem& other) {
  CopySweptFrom(other);
  ProfonditaScassoMM = other.ProfonditaScassoMM;
}

// ---- CWingSlot ----

CWingSlot::CWingSlot() : CSlotItem(EProfilePlacement::sideView) { m_Profile.PosNasoMM = {0.0, 0.0}; }

std::string CWingSlot::GetSectionName(int index) { return platform::FormatC("WingSlot_#%i", index); }

void CWingSlot::Read(const CIniFile& ini, int index) {
  const std::string section = GetSectionName(index);
  ReadHead(ini, section);
  DistanzaFraSemialiMM = ReadThicknessMM(ini, section, "DistanzaFraSemialiMM", 0.0);
  ReadSweep(ini, section);
  DiedroAngoloRoot = ReadLeanDeg(ini, section, "DiedroAngoloRoot", 0.0);
  ProfonditaScassoMM = ReadMoldedDistanceMM(ini, section, "ProfonditaScassoMM");
}

void CWingSlot::Write(const CIniFile& ini, int index) const {
  const std::string section = GetSectionName(index);
  WriteHead(ini, section);
  ini.WriteDouble(section, "DistanzaFraSemialiMM", DistanzaFraSemialiMM);
  WriteSweep(ini, section);
  ini.WriteDouble(section, "DiedroAngoloRoot", DiedroAngoloRoot);
  ini.WriteDouble(section, "ProfonditaScassoMM", ProfonditaScassoMM);
  m_Profile.WritePoints(ini, section);
}

void CWingSlot::CopyFrom(const CWingSlot& other) {
  CopySlotFrom(other);
  DistanzaFraSemialiMM = other.DistanzaFraSemialiMM;
  DiedroAngoloRoot = other.DiedroAngoloRoot;
}

int CWingSlot::Apply(CProgetto& project, int force) {
  // Solids once built are reused until the caller passes force, so after a change of the settings
  // a rebuild must be forced.
  if (!m_Solids.GetSolids().IsEmpty() && !force) return 1;
  m_Solids.GetSolids().RemoveAll();
  const double tau = g_dDrawingTolerance;
  // With neither a gap between the half wings nor a molded distance, one body passes through the
  // fuselage. With a gap of 40 and a distance of 0, for example, two separate sides are built.
  if (DistanzaFraSemialiMM <= tau && ProfonditaScassoMM <= tau) return BuildThroughSolid(project);
  return BuildSolid(project);
}

// Builds one side at y >= 0 in its own frame, with the root at y = 0 and the nose at x = 0, then
// trims and places it, and mirrors it last so that both sides match.
int CWingSlot::BuildSolid(CProgetto& project) {
  m_Solids.GetSolids().RemoveAll();
  const double hs = DistanzaFraSemialiMM / 2.0;
  const double c = m_Profile.CordaMM;
  const double w = LocalWidth(project);
  CSpanFrame& f = m_Profile.m_Span;
  f.y0 = 0.0;
  f.LE0 = 0.0;
  f.TE0 = c;
  f.chord0 = c;
  f.y1 = w;
  // The edges move back with the sweep. With chord 200, width 100 and tangents of 0.2 and 0.1, the
  // far leading edge is at 20 and the trailing edge at 210, which leaves a chord of 190.
  f.LE1 = w * std::tan(AngoloSweptLE);
  f.TE1 = c + w * std::tan(AngoloSweptTE);
  f.chord1 = f.TE1 - f.LE1;
  if (!CheckChord(f.chord1, kMinWingChord)) return 0;
  if (!Sweep(project)) return 0;

  CTransform3D root;
  root.RotateX(DiedroAngoloRoot, 0);
  // Each side moves out by half the distance between the half wings: a distance of 40 puts the
  // root at y = 20, and the mirrored side at -20.
  root.Translate(0.0, hs, 0.0, 0);
  m_Solids.GetSolids().Transform(root);

  if (std::fabs(ProfonditaScassoMM) > g_dDrawingTolerance) {
    double minY = 0.0, maxY = 0.0;
    project.GetFormersHeightRange(minY, maxY);
    CStlTriangleList box;
    // The box takes away what lies nearer the centre than half the molded distance: with 60,
    // everything below y = 30. Adding the absolute values moves top and bottom outwards whatever
    // their sign, so 80 becomes 160 and -60 becomes -120.
    AddLengthBox(box, project.LunghezzaMM, maxY + std::fabs(maxY), minY - std::fabs(minY), -2.0 * w,
                 ProfonditaScassoMM / 2.0);
    if (!SubtractBox(m_Solids, box)) return 0;
  }

  // Incidence and nose position come after the box cut, because the box is laid out in the frame
  // of the untilted profile.
  CTransform3D place;
  place.RotateY(m_Profile.AngoloIncidenza, 0);
  place.Translate(m_Profile.PosNasoMM.x, 0.0, m_Profile.PosNasoMM.y, 0);
  m_Solids.GetSolids().Transform(place);

  CStlTriangleList& mirror = m_Solids.GetSolids().AppendCopy(*m_Solids.GetSolids().GetAt(0));
  // The copy is mirrored in place, so m_Solids ends with two separate solids, one for each side,
  // and the stage subtracts them one after the other.
  mirror.MirrorY(true);
  return 1;
}

int CWingSlot::BuildThroughSolid(CProgetto& project) {
  m_Solids.GetSolids().RemoveAll();
  const double c = m_Profile.CordaMM;
  const double w = LocalWidth(project);
  const double t = GetThickness();
  const double l = GetLength();
  CSpanFrame& f = m_Profile.m_Span;
  f.y1 = w;
  f.LE1 = w * std::tan(AngoloSweptLE);
  f.TE1 = c + w * std::tan(AngoloSweptTE);
  f.chord1 = f.TE1 - f.LE1;
  // The inner end starts beyond the centre plane, far enough to allow for the tilt. With t = 20, l
  // = 200 and a sine of 0.05 it lies at y = -30, so the body should still cross y = 0 when it has
  // been turned.
  f.y0 = -(t + std::fabs(std::sin(m_Profile.AngoloIncidenza) * l));
  // The edges are extended backwards along the same sweep, so at y = 0 the profile still has its
  // own chord. At y0 = -30 with tangents of 0.2 and 0.1, a chord of 200 runs from -6 to 197.
  f.LE0 = f.y0 * std::tan(AngoloSweptLE);
  f.TE0 = c + f.y0 * std::tan(AngoloSweptTE);
  f.chord0 = f.TE0 - f.LE0;
  // The chord can become too short at either end, depending on which way the edges converge. The
  // -1 always fails the check, so one message appears and the result is 0.
  if (f.chord1 < kMinWingChord || f.chord0 < kMinWingChord) return CheckChord(-1.0, kMinWingChord);
  if (!Sweep(project)) return 0;

  CTransform3D place;
  place.RotateY(m_Profile.AngoloIncidenza, 0);
  place.RotateX(DiedroAngoloRoot, 0);
  place.Translate(m_Profile.PosNasoMM.x, 0.0, m_Profile.PosNasoMM.y, 0);
  m_Solids.GetSolids().Transform(place);
  // Has to follow the placement, since the cut is made at the centre plane of the fuselage and not
  // at that of the sweep's own frame.
  return CutAndMirror(m_Solids);
}

// ---- CRudderSlot ----

CRudderSlot::CRudderSlot() : CSlotItem(EProfilePlacement::topView) {
  m_Profile.PosNasoMM = {0.0, 0.0};
  AngoloSweptLE = kNewRudderSweepLE;
  AngoloSweptTE = kNewRudderSweepTE;
}

std::string CRudderSlot::GetSectionName(int index) { return platform::FormatC("RudderSlot_#%i", index); }

void CRudderSlot::Read(const CIniFile& ini, int index) {
  const std::string section = GetSectionName(index);
  ReadHead(ini, section);
  ReadSweep(ini, section);
  ProfonditaScassoMM = ReadMoldedDistanceMM(ini, section, "ProfonditaScassoMM");
}

void CRudderSlot::Write(const CIniFile& ini, int index) const {
  const std::string section = GetSectionName(index);
  WriteHead(ini, section);
  WriteSweep(ini, section);
  ini.WriteDouble(section, "ProfonditaScassoMM", ProfonditaScassoMM);
  m_Profile.WritePoints(ini, section);
}

void CRudderSlot::CopyFrom(const CRudderSlot& other) { CopySlotFrom(other); }

int CRudderSlot::Apply(CProgetto& project, int force) {
  if (!m_Solids.GetSolids().IsEmpty() && !force) return 1;
  m_Solids.GetSolids().RemoveAll();
  return BuildSolid(project);
}

// Sweeps upwards instead of sideways: until the final turn, y in the span frame stands for height
// and z for width.
int CRudderSlot::BuildSolid(CProgetto& project) {
  m_Solids.GetSolids().RemoveAll();
  const double r = m_Profile.PosNasoMM.y;
  const double c = m_Profile.CordaMM;
  const double w = LocalWidth(project);
  double minY = 0.0, maxY = 0.0;
  project.GetFormersHeightRange(minY, maxY);
  CSpanFrame& f = m_Profile.m_Span;
  f.y0 = r;
  f.LE0 = 0.0;
  f.TE0 = c;
  f.chord0 = c;
  // The far end lies half as high again as the largest former height, 120 for a maximum of 80, so
  // the cut reaches past the top of the fuselage.
  f.y1 = 1.5 * std::fabs(maxY);
  f.LE1 = f.y1 * std::tan(AngoloSweptLE);
  f.TE1 = c + f.y1 * std::tan(AngoloSweptTE);
  f.chord1 = f.TE1 - f.LE1;
  if (!CheckChord(f.chord1, kMinRudderChord)) return 0;
  if (!Sweep(project)) return 0;

  // Here ProfonditaScassoMM is a level on the same scale as r, not a width. At or below r there is
  // nothing to trim off the swept body.
  if (ProfonditaScassoMM - r > g_dDrawingTolerance) {
    CStlTriangleList box;
    // The box covers the width from -w to w. With r = 40 and a level of 55 it reaches from 20 to
    // 55, so the part of the sweep below 55 is removed; starting below r keeps its face off the
    // root face.
    AddLengthBox(box, project.LunghezzaMM, w, -w, r - kRudderBoxBelowRoot, ProfonditaScassoMM);
    if (!SubtractBox(m_Solids, box)) return 0;
  }

  CTransform3D place;
  // A quarter turn about x stands the span, built along y, upright along z.
  place.RotateX(std::numbers::pi / 2.0, 0);
  place.Translate(m_Profile.PosNasoMM.x, 0.0, m_Profile.PosNasoMM.y, 0);
  m_Solids.GetSolids().Transform(place);
  return 1;
}
