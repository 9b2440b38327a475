// Formers list operations: the recompute with its interpolation of parameters between control
// formers, the initial placements, the densification for meshing and the editors' queries.
#include <algorithm>
#include <cmath>

#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/OrdinataArray.h"
#include "project/Progetto.h"

namespace {

constexpr unsigned kMsgPositionCorrected = 64136;
constexpr unsigned kMsgOffsetCorrected = 64139;
constexpr unsigned kMsgCreatingFormers = 64441;

// Kind 0: the former gives the value itself.
bool IsControl(int32_t kind) { return kind == kInterpControl; }

}  // namespace

// Without a project the length is 0, which SpaceEvenly and SpaceByPitch take as nothing to lay
// out.
double COrdinataArray::GetLength() const { return m_pProgetto ? m_pProgetto->LunghezzaMM : 0.0; }

// Brings the formers up to date after an edit: it settles positions, gathers the control formers
// of each parameter, fills the formers between them and then checks all. The index `edited`
// matters only for the position correction.
int COrdinataArray::RecomputeAll(int edited) {
  if (m_pProgetto) m_pProgetto->ClearMessages();
  if (m_formers.empty() || !m_pProgetto) return 1;
  CProgetto& project = *m_pProgetto;
  CorrectPositionAndNormalise(edited);
  for (int i = 0; i < GetSize(); ++i) m_formers[i]->ComputeStation(project, i);
  // The interpolations fill only formers lying between two controls, so both ends are made
  // controls before the lists are gathered. Formers beyond the outermost control would otherwise
  // keep old values.
  m_formers.front()->MakeControlFormer();
  m_formers.back()->MakeControlFormer();

  std::vector<int> roundingControls[4], slantControls, offsetControls;
  CPointList offsetPoints;
  bool anyQuadrilateral = false;
  // The last quadrilateral former met, not simply the one before: elliptic formers in between do
  // not break the passing on of rounding kinds.
  const COrdinata* previous = nullptr;
  for (int i = 0; i < GetSize(); ++i) {
    COrdinata& f = *m_formers[i];
    if (f.TipoOrdinata == kFormerQuadrilateral) {
      anyQuadrilateral = true;
      for (int k = 0; k < 4; ++k) {
        if (IsControl(f.TipoInterpRaggio[k])) {
          roundingControls[k].push_back(i);
        } else if (previous && !IsControl(previous->TipoInterpRaggio[k])) {
          // The first former after a control decides for the whole stretch, and each later one
          // takes over its kind. Kinds 0, 2, 1, 1, 0 become 0, 2, 2, 2, 0.
          f.TipoInterpRaggio[k] = previous->TipoInterpRaggio[k];
        }
      }
      if (f.InterpSlantAngle == 0) slantControls.push_back(i);
      previous = &f;
    } else if (f.TipoOrdinata == kFormerElliptic && f.TipoInterpOffsetYPuntoRaccordo == 0) {
      offsetControls.push_back(i);
      // Added in step with offsetControls, so point c belongs to control c; InterpolateOffset
      // relies on this pairing.
      offsetPoints.AddXY(f.m_dStationX, f.m_dWidestY, 1);
    }
  }
  // Slants and offsets get their interpolated values before the corners are computed, and the
  // roundings are blended only after that.
  InterpolateSlant(slantControls);
  InterpolateOffset(offsetControls, offsetPoints);
  for (const auto& f : m_formers) {
    f->ComputeCorners();
    for (int k = 0; k < 4; ++k) f->RoundingToMm(k);
  }
  if (anyQuadrilateral) {
    for (int k = 0; k < 4; ++k) InterpolateRounding(k, roundingControls[k]);
  }
  CheckAll();
  return 1;
}

int COrdinataArray::ValidateAll(bool showProgress) {
  std::unique_ptr<platform::IProgress> progress;
  if (showProgress)
    progress = platform::GetUserInterface().CreateProgress(platform::LoadString(kMsgCreatingFormers),
                                                           platform::ProgressKind::BarOnly);
  int ok = 1;
  for (int i = 0; i < GetSize(); ++i) {
    if (progress) progress->SetPosition(i, GetSize());
    // A failure is noted but does not end the loop, so the remaining formers still get their
    // sections built.
    if (!m_formers[i]->BuildSection()) ok = 0;
  }
  return ok;
}

// Spreads the slant evenly by former index, not by station. With controls 2 and 6 at 10 and 20,
// former 3 gets 10 + 1 * 10 / 4 = 12.5.
void COrdinataArray::InterpolateSlant(const std::vector<int>& controls) {
  for (size_t c = 0; c + 1 < controls.size(); ++c) {
    const int a = controls[c], b = controls[c + 1];
    if (b - a < 2) continue;
    const double sa = m_formers[a]->SlantAngle, sb = m_formers[b]->SlantAngle;
    for (int m = a + 1; m < b; ++m) {
      m_formers[m]->SlantAngle = sa + (m - a) * (sb - sa) / (b - a);
      // The limit acts on this former alone. The next one is worked out from the two control
      // values again, so a cut does not carry along the stretch.
      m_formers[m]->LimitSlant(*m_pProgetto, m);
    }
  }
}

// Sets the widest height of the formers between controls by reading a line or curve at their
// stations. Kind 1 follows the straight line between the two nearest controls, kind 2 the curve
// through all of them. Point c must belong to control c.
void COrdinataArray::InterpolateOffset(const std::vector<int>& controls, const CPointList& points) {
  // The curve through every control point: a fit spline past two points, else the straight line.
  CCadEntity curve(-1);
  if (points.GetSize() > 2) {
    CPointList fit(points);
    curve.SetFitSpline(&fit);
  } else if (points.GetSize() == 2) {
    MakeLine(curve, *points.GetAt(0), *points.GetAt(1), KIND_LINE);
  }
  for (size_t c = 0; c + 1 < controls.size(); ++c) {
    const int a = controls[c], b = controls[c + 1];
    if (b - a < 2) continue;
    // The first former after the control speaks for the whole stretch; the control itself holds
    // kind 0 and cannot tell.
    const int kind = m_formers[a + 1]->TipoInterpOffsetYPuntoRaccordo;
    if (kind != 1 && kind != 2) continue;
    CCadEntity straight(-1);
    if (kind == 1)
      MakeLine(straight, *points.GetAt(static_cast<int>(c)), *points.GetAt(static_cast<int>(c + 1)),
               KIND_LINE);
    const CCadEntity& along = kind == 1 ? straight : curve;
    for (int m = a + 1; m < b; ++m) {
      COrdinata& f = *m_formers[m];
      CPoint2D p;
      // Where the curve has no point at this station, the former keeps the offset it had.
      if (!PointAtX(along, f.m_dStationX, &p)) continue;
      // A spline can swing past its control points, so the height is held within the section. The
      // min and max put the bounds in the order std::clamp requires.
      f.m_dWidestY = std::clamp(p.y, std::min(f.m_dBottomY, f.m_dTopY), std::max(f.m_dBottomY, f.m_dTopY));
      const double before = f.OffsetYPuntoRaccordoPerc;
      // A widest height of 30 on a height of 120 gives 0.25; a former without height gets 0
      // instead of a division by zero.
      f.OffsetYPuntoRaccordoPerc = f.m_dHeight <= 1e-7 ? 0.0 : f.m_dWidestY / f.m_dHeight;
      if (f.TipoOrdinata == kFormerElliptic && std::fabs(f.OffsetYPuntoRaccordoPerc - before) > 1e-7) {
        m_pProgetto->AddFormerMessage(kMsgOffsetCorrected, m);
      }
    }
  }
}

namespace {

// One unit of the last decimal the settings file keeps of a fraction ("%.8lf"): a fraction read
// back differs from the one written by up to half of it, and the recompute of a value that lay on
// a rounding boundary by that much again.
constexpr double kFileFractionStep = 1e-8;

// The fraction of the former's rounding size k in mm. One that differs from the fraction the former
// holds by less than the settings file tells apart keeps that fraction (and its size), so a project
// opened and recomputed keeps the values it was saved with.
void SettleFraction(COrdinata& f, int k) {
  // Taken first, because RoundingToFraction changes the stored fraction.
  const double held = f.m_RaggioPerc[k];
  f.RoundingToFraction(k);
  // A held 0.25 recomputed as 0.250000004 stays 0.25, and the size in mm is then made to agree
  // with it again.
  if (std::fabs(f.m_RaggioPerc[k] - held) < kFileFractionStep) {
    f.m_RaggioPerc[k] = held;
    f.RoundingToMm(k);
  }
}

}  // namespace

// Fills rounding size k between neighbouring controls, spreading it by index. The kind chooses
// which quantity runs linearly: the straight part left beside the rounding, the size in mm or the
// fraction. Negative results become 0.
void COrdinataArray::InterpolateRounding(int k, const std::vector<int>& controls) {
  for (size_t c = 0; c + 1 < controls.size(); ++c) {
    COrdinata& a = *m_formers[controls[c]];
    COrdinata& b = *m_formers[controls[c + 1]];
    // The controls' mm sizes are renewed from their fractions before anything is measured from
    // them, and this happens even when no former lies between them.
    a.RoundingToMm(k);
    b.RoundingToMm(k);
    const int n = controls[c + 1] - controls[c];
    if (n < 2) continue;
    const int kind = m_formers[controls[c] + 1]->TipoInterpRaggio[k];
    const double da = a.GetRoundingExtreme(k) - a.m_dRaggioMM[k];
    const double db = b.GetRoundingExtreme(k) - b.m_dRaggioMM[k];
    for (int t = 1; t < n; ++t) {
      COrdinata& m = *m_formers[controls[c] + t];
      if (kind == kInterpStraightPart) {
        // With extremes 50 and 30 and roundings of 10 at the controls, the straight parts are 40
        // and 20. A quarter of the way the part is 35, so a former whose extreme is 45 gets a
        // rounding of 10.
        m.m_dRaggioMM[k] = std::max(0.0, m.GetRoundingExtreme(k) - (da + t * (db - da) / n));
        SettleFraction(m, k);
      } else if (kind == kInterpMillimetres) {
        // Controls of 4 and 12 mm four formers apart give the first one between them 4 + 1 * 8 / 4
        // = 6 mm.
        m.m_dRaggioMM[k] = std::max(0.0, a.m_dRaggioMM[k] + t * (b.m_dRaggioMM[k] - a.m_dRaggioMM[k]) / n);
        SettleFraction(m, k);
      } else if (kind == kInterpFraction) {
        // Here the fraction is the interpolated value and the mm size follows from it, the reverse
        // of the two cases above.
        m.m_RaggioPerc[k] =
            std::max(0.0, a.m_RaggioPerc[k] + t * (b.m_RaggioPerc[k] - a.m_RaggioPerc[k]) / n);
        m.RoundingToMm(k);
      }
    }
  }
}

// Keeps the edited former between its neighbours so that the list stays in order along the length.
// When GetAt finds no former for the index, the correction is skipped, but all formers are still
// normalised.
void COrdinataArray::CorrectPositionAndNormalise(int edited) {
  if (COrdinata* f = GetAt(edited)) {
    const double old = f->PosPerc;
    // Between neighbours at 0.2 and 0.4, an entered 0.45 becomes 0.4 and is reported. The first
    // and last formers are bounded by 0 and 1 on their open side.
    f->PosPerc = std::max(f->PosPerc, edited > 0 ? m_formers[edited - 1]->PosPerc : 0.0);
    f->PosPerc = std::min(f->PosPerc, edited < GetSize() - 1 ? m_formers[edited + 1]->PosPerc : 1.0);
    if (std::fabs(f->PosPerc - old) > 1e-7 && m_pProgetto)
      m_pProgetto->AddFormerMessage(kMsgPositionCorrected, edited);
  }
  if (!m_pProgetto) return;
  for (int i = 0; i < GetSize(); ++i) m_formers[i]->Normalise(*m_pProgetto, i);
}

void COrdinataArray::CheckAll() {
  if (!m_pProgetto) return;
  for (int i = 0; i < GetSize(); ++i) m_formers[i]->CheckAll(*m_pProgetto, i);
}

// Preset 5 makes every former a control. Otherwise only the two ends are, and those between
// interpolate roundings in mm, the slant, and the offset along the curve through all controls.
void COrdinataArray::SetControlFlags(int preset) {
  for (int i = 0; i < GetSize(); ++i) {
    COrdinata& f = *m_formers[i];
    if (i == 0 || i == GetSize() - 1 || preset == 5) {
      f.MakeControlFormer();
    } else {
      for (int32_t& kind : f.TipoInterpRaggio) kind = kInterpMillimetres;
      f.InterpSlantAngle = 1;
      f.TipoInterpOffsetYPuntoRaccordo = 2;
    }
  }
}

void COrdinataArray::SpaceEvenly(int n, double start, double end, int preset) {
  RemoveAll();
  const double length = GetLength();
  if (n < 2 || length <= 0.0) return;
  const double f0 = start / length;
  const double step = (1.0 - end / length - f0) / (n - 1);
  for (int i = 0; i < n; ++i) {
    COrdinata* f = AddNew();
    f->PosPerc = f0 + i * step;
    f->ApplyInitialShape(*m_pProgetto, preset, i);
  }
  SetControlFlags(preset);
}

// Lays formers at a fixed pitch between the margins and puts the uneven remainder at the far end,
// or at the start when front is 1. Existing formers are removed first.
void COrdinataArray::SpaceByPitch(double pitch, int front, double start, double end, int preset) {
  RemoveAll();
  const double length = GetLength();
  if (pitch <= 0.0 || length <= 0.0) return;
  const double span = length - end - start;
  const int k = static_cast<int>(span / pitch);
  const double rest = span - k * pitch;
  const double f0 = start / length, f1 = 1.0 - end / length, fp = pitch / length, fr = rest / length;
  auto add = [this, preset](double pos) {
    COrdinata* f = AddNew();
    f->PosPerc = pos;
    f->ApplyInitialShape(*m_pProgetto, preset, GetSize() - 1);
  };
  add(f0);
  double first = f0 + fp;
  // A remainder under half a pitch is joined to the neighbouring gap. Length 1000 without margins
  // at pitch 300 gives k = 3 and rest 100, so count is 2: formers at 0, 0.3 and 0.6, then the end
  // at 1.
  int count = rest >= pitch / 2 ? k : k - 1;
  if (front == 1) {
    // The same numbers with the remainder in front start at 0.3 + 0.1 = 0.4 and go on to 0.7 and
    // 1.
    first = rest <= pitch / 2 ? f0 + fp + fr : f0 + fr;
    count = k;
  }
  for (int i = 0; i < count; ++i) add(first + i * fp);
  // The pitch may already have landed on the end station; a second former there would leave a gap
  // of no length.
  if (std::fabs(m_formers.back()->PosPerc - f1) > 1e-7) add(f1);
  SetControlFlags(preset);
}

namespace {
// More formers between two stations than any settings give (1000 along, quadrupled near the
// nose): a guard against stations that are no fractions.
constexpr double kMaxIntermediatePerGap = 4096.0;
}  // namespace

// Densifies the list in place, walking from one original former to the next. Each inserted former
// starts as a copy of the earlier one and is marked as intermediate, with its parameters set to
// interpolate.
void COrdinataArray::InsertIntermediate(double step) {
  if (m_formers.empty() || !(step > 0.0) || !std::isfinite(step)) return;
  const double lastPos = m_formers.back()->PosPerc;
  int i = 0;
  while (i + 1 < GetSize()) {
    const COrdinata& a = *m_formers[i];
    const COrdinata& b = *m_formers[i + 1];
    const double gap = b.PosPerc - a.PosPerc;
    // Stations are fractions 0..1 once read; a gap that is not a number is passed over.
    if (!(gap >= 0.01) || !std::isfinite(gap)) {
      ++i;
      continue;
    }
    // Limited before the cast so that a tiny step cannot overflow int. A gap of 0.1 ending at 0.2,
    // with the last former at 1 and a step of 0.03, gives 3, doubled to 6 because 0.2 is below
    // 0.3; d is then 0.1 / 7.
    int n = static_cast<int>(std::min(gap / step, kMaxIntermediatePerGap));
    const double r = lastPos != 0.0 ? b.PosPerc / lastPos : 1.0;
    if (r < 0.3) n *= 2;
    if (r < 0.1) n *= 2;
    const double d = gap / (n + 1);
    for (int j = 1; j <= n; ++j) {
      // Indexes stay valid: the copies go between a (at i) and b (at i + j).
      const COrdinata& from = *m_formers[i];
      const COrdinata& to = *m_formers[i + j];
      COrdinata made;
      made.CopyFrom(from);
      made.m_bIntermedia = 1;
      // Must be set before BlendCustomSplines, whose blend factor is taken from this position:
      // 0.25 between 0.2 and 0.4 weighs as 0.25.
      made.PosPerc = from.PosPerc + j * d;
      for (int k = 0; k < 4; ++k) {
        // A copy of a control would be a control itself and hold the earlier former's value. It
        // takes the later former's kind instead, or 1 when that one is a control too.
        if (IsControl(made.TipoInterpRaggio[k]))
          made.TipoInterpRaggio[k] = to.TipoInterpRaggio[k] > 0 ? to.TipoInterpRaggio[k] : 1;
      }
      if (made.TipoInterpOffsetYPuntoRaccordo == 0) {
        made.TipoInterpOffsetYPuntoRaccordo =
            to.TipoInterpOffsetYPuntoRaccordo > 0 ? to.TipoInterpOffsetYPuntoRaccordo : 1;
      }
      made.InterpSlantAngle = 1;
      made.BlendCustomSplines(from, to);
      for (int p = 0; p < 3; ++p) {
        // A covering carries over only where both formers agree on type and thickness; otherwise
        // the part is left with type 0 and no thickness.
        if (from.TipoCoperturaParte[p] != to.TipoCoperturaParte[p] ||
            std::fabs(from.SpessoreCoperturaParteMM[p] - to.SpessoreCoperturaParteMM[p]) > 1e-7) {
          made.TipoCoperturaParte[p] = 0;
          made.SpessoreCoperturaParteMM[p] = 0.0;
        }
        // The stamps cross over: the copy's Avanti comes from the earlier former's Dietro, and its
        // Dietro from the later former's Avanti.
        made.TimeStampSpessoreCoperturaParteAvanti[p] = from.TimeStampSpessoreCoperturaParteDietro[p];
        made.TimeStampSpessoreCoperturaParteDietro[p] = to.TimeStampSpessoreCoperturaParteAvanti[p];
      }
      InsertCopyAt(i + j, made);
    }
    // Steps over the n copies to the original former b, so inserted formers are not divided again.
    i += n + 1;
  }
}

// Extends the list to 0 and 1 with copies of the outermost formers, adding one more half a step
// from each extended end.
void COrdinataArray::FillEnds(double step) {
  if (m_formers.empty() || step <= 0.0) return;
  COrdinata copy;
  const double first = m_formers.front()->PosPerc;
  if (first > 1e-7) {
    copy.CopyFrom(*m_formers.front());
    // The added 1 gives at least one piece and keeps pieces no longer than about the step: 0.1 /
    // 0.04 + 1 is cut to 3, so d is 0.0333.
    const int m = static_cast<int>(first / step + 1);
    const double d = first / m;
    for (int j = 0; j < m; ++j) {
      copy.PosPerc = j * d;
      InsertCopyAt(j, copy);
    }
    copy.PosPerc = d / 2;
    // Index 1 lies between the copies at 0 and d, or before the original former when m is 1, so
    // the order by position holds.
    InsertCopyAt(1, copy);
  }
  const double last = m_formers.back()->PosPerc;
  if (last < 0.9999999) {
    copy.CopyFrom(*m_formers.back());
    const double rest = 1.0 - last;
    const int m = static_cast<int>(rest / step + 1);
    const double d = rest / m;
    for (int j = 1; j <= m; ++j) {
      copy.PosPerc = last + j * d;
      AddCopy(copy);
    }
    copy.PosPerc = 1.0 - d / 2;
    // Inserted before the last former, which now stands at 1.
    InsertCopyAt(GetSize() - 1, copy);
  }
}

// The interpolations read a stretch's kind from the first former after its control, so a kind
// edited further along is written back there. With controls 0 and 5, editing former 3 changes
// former 1. Below index 2 there is no earlier former to write to.
void COrdinataArray::PropagateInterpolationKinds(int index) {
  if (index < 2 || index >= GetSize()) return;
  const COrdinata& e = *m_formers[index];
  for (int k = 0; k < 4; ++k) {
    if (IsControl(e.TipoInterpRaggio[k])) continue;
    for (int c = index - 1; c >= 0; --c) {
      if (IsControl(m_formers[c]->TipoInterpRaggio[k])) {
        m_formers[c + 1]->TipoInterpRaggio[k] = e.TipoInterpRaggio[k];
        break;
      }
    }
  }
  if (e.TipoInterpOffsetYPuntoRaccordo > 0) {
    for (int c = index - 1; c >= 0; --c) {
      if (m_formers[c]->TipoInterpOffsetYPuntoRaccordo == 0) {
        m_formers[c + 1]->TipoInterpOffsetYPuntoRaccordo = e.TipoInterpOffsetYPuntoRaccordo;
        break;
      }
    }
  }
}

// An index outside the list leaves both outputs untouched. The first and last formers get 0 and 1
// on their open side.
void COrdinataArray::GetNeighbourPositions(int index, double& previous, double& next) const {
  if (index < 0 || index >= GetSize()) return;
  previous = index > 0 ? m_formers[index - 1]->PosPerc : 0.0;
  next = index < GetSize() - 1 ? m_formers[index + 1]->PosPerc : 1.0;
}

void COrdinataArray::GetNeighbourStationsMM(int index, double& previous, double& next) const {
  // Checked here as well, because otherwise the caller's untouched values would be multiplied by
  // the length.
  if (index < 0 || index >= GetSize()) return;
  GetNeighbourPositions(index, previous, next);
  previous *= GetLength();
  next *= GetLength();
}

void COrdinataArray::GetNeighbourStationsMMById(int id, double& previous, double& next) const {
  GetNeighbourStationsMM(FindIndexById(id), previous, next);
}

double COrdinataArray::GetMaxBottomDepth() const {
  double depth = 0.0;
  for (const auto& f : m_formers) depth = std::max(depth, std::fabs(f->m_dBottomY));
  return depth;
}

// Numbers count from 1: errors at indexes 1 and 4 give " #2, #5", with the leading blank kept and
// the last comma removed.
std::string COrdinataArray::GetErrorNumbers() const {
  std::string list;
  for (int i = 0; i < GetSize(); ++i)
    if (m_formers[i]->m_bError) list += platform::FormatC(" #%i,", i + 1);
  if (!list.empty()) list.pop_back();
  return list;
}
