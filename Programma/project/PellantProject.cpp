// The wing-design project reader: settings keys, edge-curve records, trailing-edge thickening,
// the outline and the joiners.
#include "project/PellantProject.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"

using platform::EReadStatus;

namespace {

// The spar position codes of "TipoPosX".
constexpr int kPosFromLeadingEdge = 0;
constexpr int kPosFromTrailingEdge = 1;
constexpr int kPosFromMaxThickness = 2;
constexpr int kPosFromUpperPeak = 3;
constexpr int kPosFromLowerPeak = 4;

// Compared with the sum of the x and y distances while the points are still in millimetres, before
// the division by the chord.
constexpr double kSamePointTolerance = 1e-7;

// Both bounds belong to the range; NaN and the infinities fail for any bounds.
bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Every point of the list within the range on both axes.
bool PointsInRange(const CPointList& list, double limit) {
  // An empty list passes, so a missing profile has to be caught elsewhere.
  for (int i = 0; i < list.GetSize(); ++i) {
    const CPoint2D* p = list.GetAt(i);
    if (!InRange(p->x, -limit, limit) || !InRange(p->y, -limit, limit)) return false;
  }
  return true;
}

// A value no settings file holds: GetString answers it only for a missing key.
constexpr std::string_view kMissing = "\x01";

bool HasKey(const CIniFile& ini, std::string_view section, std::string_view key) {
  return ini.GetString(section, key, kMissing) != kMissing;
}

// The point list `name` of the section, refused when its count is negative or names a point whose
// keys the file does not hold.
EReadStatus ReadPointList(const CIniFile& ini, std::string_view section, std::string_view name,
                          CPointList& list) {
  // Emptied first, so a list refused for its count or a missing key is left without old points.
  list.RemoveAll();
  const int count = ini.GetInt(section, CPointList::NumItemsKey(name), 0);
  if (count < 0) return EReadStatus::refused;
  // The keys are looked for before the list is read, so an overlong count ends at the first absent
  // point: a count of 3 with keys for 0 and 1 is refused at i = 2. A missing count reads as 0 and
  // gives an empty list with ok.
  for (int i = 0; i < count; ++i) {
    const std::string key = CPointList::ItemKey(name, i);
    if (!HasKey(ini, section, key + "_x") || !HasKey(ini, section, key + "_y")) return EReadStatus::refused;
  }
  list.ReadFromIni(ini, section, name);
  return list.GetSize() == count ? EReadStatus::ok : EReadStatus::refused;
}

EReadStatus ReadCurveFile(const std::string& folder, const char* name, CCadEntity& curve) {
  // The reset comes before the file is looked for. An absent or unopenable file is no error: the
  // curve stays empty and the answer is ok, while a file that opens but does not hold a readable
  // curve is refused.
  curve.Reset(true, true);
  const std::string path = platform::FindFileNoCase(folder, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return EReadStatus::ok;
  platform::CDiskFile file;
  if (!file.Open(path, platform::CDiskFile::modeRead)) return EReadStatus::ok;
  return ReadPellantCurve(file, curve);
}

bool AllFinite(const CPointList& list) {
  for (int i = 0; i < list.GetSize(); ++i) {
    const CPoint2D* p = list.GetAt(i);
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return false;
  }
  return true;
}

// The joiners: the spars of the root panel's root rib that the wing wizard made.
EReadStatus ReadJoiners(const CIniFile& ini, SPellantProject& out) {
  out.joiners.RemoveAll();
  const int count = ini.GetInt("Spars", "Num", 0);
  if (count < 0) return EReadStatus::refused;
  // Heights at x are read off copies: the curve lookup drops repeated points from its list.
  CPointList upper(out.xySup), lower(out.xyInf);
  for (int i = 0; i < count; ++i) {
    const std::string section = "Spar_#" + std::to_string(i);
    static constexpr const char* kKeys[] = {"IndPannelloFrom", "IndCentinaFrom", "IdWizard",
                                            "TipoShape",       "TipoPosX",       "dxMM0",
                                            "dyMM0",           "xSizeMM0",       "ySizeMM0"};
    // One known key is enough to show that the section exists. A section with none of them means
    // that "Num" counts more spars than the file holds, and the whole project is refused.
    bool present = false;
    for (const char* key : kKeys) present = present || HasKey(ini, section, key);
    if (!present) return EReadStatus::refused;
    // The default -1 differs from each wanted value, so a spar lacking one of these keys is
    // skipped and not refused. Skipped spars leave no gap, so a joiner's index need not match its
    // spar number.
    if (ini.GetInt(section, "IndPannelloFrom", -1) != 0 || ini.GetInt(section, "IndCentinaFrom", -1) != 0 ||
        ini.GetInt(section, "IdWizard", -1) != 1)
      continue;
    const int shape = ini.GetInt(section, "TipoShape", -1);
    const int posX = ini.GetInt(section, "TipoPosX", -1);
    const double dx = ini.GetDouble(section, "dxMM0", -1.0);
    const double dy = ini.GetDouble(section, "dyMM0", -1.0);
    // A missing size reads as -1 and is turned down by the size check further on.
    const double width = ini.GetDouble(section, "xSizeMM0", -1.0);
    const double height = ini.GetDouble(section, "ySizeMM0", -1.0);
    double x = 0.0;
    switch (posX) {
      case kPosFromLeadingEdge:
        x = dx;
        break;
      case kPosFromTrailingEdge:
        // Measured back from the trailing edge: a chord of 250 with dx = 60 gives x = 190.
        x = out.dCordaRoot - dx;
        break;
      case kPosFromMaxThickness:
        x = out.dMaxSpessoreSuCorda + dx;
        break;
      case kPosFromUpperPeak: {
        // Uses only the x of the highest point of the upper side; with an empty list dx counts
        // from 0.
        const CPoint2D* p = upper.FindHighest();
        x = (p ? p->x : 0.0) + dx;
        break;
      }
      case kPosFromLowerPeak: {
        const CPoint2D* p = lower.FindLowest();
        x = (p ? p->x : 0.0) + dx;
        break;
      }
      default:
        // No position to place it at.
        continue;
    }
    const double top = upper.GetCurveY(x, false);
    const double bottom = lower.GetCurveY(x, false);
    // Halfway between the two sides, shifted by dy: top 20, bottom -10 and dy 2 give 5 + 2 = 7.
    const CPoint2D centre(x, bottom + (top - bottom) * 0.5 + dy);
    // Tested ahead of the ranges because InRange also fails for such numbers, and the answer would
    // then be refused instead of nonFinite.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(width) ||
        !std::isfinite(height))
      return EReadStatus::nonFinite;
    // A joiner is a bar of positive size that lies near the wing.
    if (!InRange(width, kMinPellantSizeMM, kMaxPellantSizeMM) ||
        !InRange(height, kMinPellantSizeMM, kMaxPellantSizeMM) ||
        !InRange(centre.x, -kMaxPellantSizeMM, kMaxPellantSizeMM) ||
        !InRange(centre.y, -kMaxPellantSizeMM, kMaxPellantSizeMM))
      return EReadStatus::refused;
    CShapePart& part = out.joiners.AddNew();
    if (shape == 0 || shape == 1)
      part.SetRectangle(centre, width, height, 0.0);
    else if (shape == 2 || shape == 3)
      part.SetEllipse(centre, width, height, 0.0);
  }
  return EReadStatus::ok;
}

}  // namespace

EReadStatus ReadPellantCurve(platform::CBinaryStream& file, CCadEntity& curve) {
  CRBKCurves context;
  try {
    // Only a curve makes an edge: the kind is looked at before the record is read, so that no
    // other record (external references, block inserts) is followed from this file.
    const uint64_t start = file.GetPosition();
    // Steps over the four bytes in front of the kind; the seek afterwards goes back to the start,
    // because curve.Read takes the record from its beginning.
    platform::ReadInt32(file);
    const int16_t kind = platform::ReadInt16(file);
    file.Seek(start);
    platform::CFiniteValuesScope finite(file);
    if (IsCurveKind(kind) && curve.Read(file, kEntityStreamVersion, &context) == 1) return EReadStatus::ok;
  } catch (const platform::CFileException&) {
  }
  // A wrong kind, a failed read and a file exception all end here, so the caller does not get a
  // half-read curve.
  curve.Reset(true, true);
  return EReadStatus::refused;
}

void ThickenTrailingEdge(CPointList& upper, CPointList& lower, double thickness) {
  const int n = upper.GetSize();
  // The sides are changed in pairs by index, so they need equal counts. Three points is also the
  // least that keeps the divisor n - s - 1 above zero: n = 3 gives s = 1 and a divisor of 1, while
  // n = 2 would give 0.
  if (n != lower.GetSize() || n < 3) return;
  const double gap = upper.GetLast()->y - lower.GetLast()->y;
  // Leaves the profile alone when its sides cross at the trailing edge or the gap already fits. A
  // gap wider than the thickness passes, and the negative h then narrows it.
  if (gap < -1e-7 || std::fabs(gap - thickness) < g_dDrawingTolerance) return;
  const double h = (thickness - gap) * 0.5;
  const int s = static_cast<int>(n * 0.66);
  for (int i = s; i < n; ++i) {
    // The shift grows with the square of the distance from point s, so it starts at zero without a
    // step. With n = 10, no gap and a thickness of 0.9, s is 6 and h is 0.45; points 6 to 9 move
    // by 0, 0.05, 0.2 and 0.45 on each side.
    const double k = static_cast<double>(i - s) / (n - s - 1);
    upper.GetAt(i)->y += k * k * h;
    lower.GetAt(i)->y -= k * k * h;
  }
}

void BuildPellantOutline(const CPointList& upper, const CPointList& lower, double chord,
                         CPointList& outline) {
  outline.RemoveAll();
  // The upper side is walked backwards and the lower one forwards, so the outline runs from the
  // trailing edge round the nose and back.
  for (int i = upper.GetSize() - 1; i >= 0; --i) outline.Add(*upper.GetAt(i));
  for (int i = 0; i < lower.GetSize(); ++i) {
    const CPoint2D& p = *lower.GetAt(i);
    const CPoint2D* last = outline.GetLast();
    // Only the lower side's first point is compared, so a nose point shared by both sides is
    // stored once: three and three points give five. Repeated points further on are kept.
    if (i == 0 && last && std::fabs(p.x - last->x) + std::fabs(p.y - last->y) < kSamePointTolerance) continue;
    outline.Add(p);
  }
  for (int i = 0; i < outline.GetSize(); ++i) {
    CPoint2D* p = outline.GetAt(i);
    // Done after the joining, so the tolerance above works on undivided values. The chord must not
    // be zero, which ReadPellantProject ensures with its range check.
    p->x /= chord;
    p->y /= chord;
  }
}

// The fields of out are filled as the reading goes on, so after any answer but ok they may be
// partly set and should not be used.
EReadStatus ReadPellantProject(const std::string& folder, SPellantProject& out) {
  const CIniFile ini(platform::FindFileNoCase(folder, kPellantSettingsFile));

  out.dDistanzaFraSemiali = ini.GetDouble("Gen", "DistanzaFraSemialiMM", 0.0);
  out.dCordaRoot = ini.GetDouble("Gen", "CordaRootMM", 250.0);
  // The chord is checked before anything else because it later serves both as the scale of the
  // profile and as the divisor of the outline.
  if (!std::isfinite(out.dCordaRoot) || !std::isfinite(out.dDistanzaFraSemiali))
    return EReadStatus::nonFinite;
  // The outline is given in fractions of the chord, which a wing holds within a few metres.
  if (!InRange(out.dCordaRoot, kMinPellantSizeMM, kMaxPellantSizeMM) ||
      !InRange(out.dDistanzaFraSemiali, -kMaxPellantSizeMM, kMaxPellantSizeMM))
    return EReadStatus::refused;

  const int teType = ini.GetInt("PanelsSetting", "TEThicknessType", 0);
  const char* panel = "Pannello_#0";
  const double length = ini.GetDouble(panel, "LunghezzaMM", 0.0);
  const double teThickness = ini.GetDouble(panel, "SpessoreInizioTE", 0.0);
  const int dihedralType = ini.GetInt(panel, "DiedroTipo", 0);
  const double dihedralAngle = ini.GetDouble(panel, "DiedroAngolo", 0.0);
  const double dihedralElevation = ini.GetDouble(panel, "DiedroElevazioneMM", 0.0);
  out.dWashout = ini.GetDouble(panel, "WashoutAngoloInizio", 0.0);
  if (!std::isfinite(teThickness)) return EReadStatus::nonFinite;
  // The range only matters for type 1, the one case in which the thickness is used.
  if (teType == 1 && !InRange(teThickness, 0.0, kMaxPellantSizeMM)) return EReadStatus::refused;

  EReadStatus status = ReadCurveFile(folder, kPellantTrailingEdgeFile, out.curveTE);
  if (status == EReadStatus::ok) status = ReadCurveFile(folder, kPellantLeadingEdgeFile, out.curveLE);
  if (status != EReadStatus::ok) return status;

  const char* airfoil = "Pannello_#0_ProfiloInizio";
  out.strNomeProfilo = ini.GetString(airfoil, "Nome", "");
  status = ReadPointList(ini, airfoil, "XYSup", out.xySup);
  if (status == EReadStatus::ok) status = ReadPointList(ini, airfoil, "XYInf", out.xyInf);
  if (status != EReadStatus::ok) return status;
  // Comes before the range test so that a NaN or an infinity is reported as nonFinite and not as
  // refused.
  if (!AllFinite(out.xySup) || !AllFinite(out.xyInf)) return EReadStatus::nonFinite;
  if (!PointsInRange(out.xySup, kMaxPellantAirfoilPercent) ||
      !PointsInRange(out.xyInf, kMaxPellantAirfoilPercent))
    return EReadStatus::refused;
  // The profile is stored in percent of the chord and becomes millimetres here: with a chord of
  // 250, x = 40 becomes 100. BuildPellantOutline later turns that into the fraction 0.4.
  out.xySup.Scale(out.dCordaRoot * 0.01);
  out.xyInf.Scale(out.dCordaRoot * 0.01);
  out.dMaxSpessoreSuCorda = ini.GetDouble(airfoil, "MaxSpessoreSuCorda", 0.0);
  if (!std::isfinite(out.dMaxSpessoreSuCorda)) return EReadStatus::nonFinite;
  if (!InRange(out.dMaxSpessoreSuCorda, -kMaxPellantSizeMM, kMaxPellantSizeMM)) return EReadStatus::refused;

  // Has to follow the scaling and the reading of dMaxSpessoreSuCorda, since the joiners are placed
  // from the chord, that value and the profile in millimetres.
  status = ReadJoiners(ini, out);
  if (status != EReadStatus::ok) return status;

  double angle = 0.0;
  out.curveLE.GetEndTangentAngle(1, &angle);
  // A tangent angle of pi at this end means no sweep; the trailing edge is read at its other end,
  // where an angle of 0 means none.
  out.dSweepLE = std::numbers::pi - angle;
  out.curveTE.GetEndTangentAngle(0, &angle);
  out.dSweepTE = -angle;
  // Type 1 derives the angle in radians from the rise over the panel length: 100 over 1000 gives
  // about 0.0997. With atan2 a length of zero causes no division by zero.
  if (dihedralType == 0)
    out.dDiedro = dihedralAngle;
  else if (dihedralType == 1)
    out.dDiedro = std::atan2(dihedralElevation, length);
  else
    out.dDiedro = 0.0;

  // The thickening works on copies, so xySup and xyInf keep the profile as read and scaled, the
  // same one the joiners were placed on.
  CPointList upper(out.xySup), lower(out.xyInf);
  if (teType == 1) ThickenTrailingEdge(upper, lower, teThickness);
  BuildPellantOutline(upper, lower, out.dCordaRoot, out.outline);
  // A profile whose lists were missing passes the reading as empty and is refused here.
  if (out.outline.GetSize() < 3) return EReadStatus::refused;

  // The sweeps and the dihedral are derived values, and the washout was not checked when it was
  // read, so this is where a non-finite one is caught.
  const double values[] = {out.dDistanzaFraSemiali,
                           out.dMaxSpessoreSuCorda,
                           out.dSweepLE,
                           out.dSweepTE,
                           out.dDiedro,
                           out.dWashout};
  for (const double v : values)
    if (!std::isfinite(v)) return EReadStatus::nonFinite;
  // The lists are tested again because scaling, thickening and dividing came after the first test.
  if (!AllFinite(out.xySup) || !AllFinite(out.xyInf) || !AllFinite(out.outline))
    return EReadStatus::nonFinite;
  return EReadStatus::ok;
}
