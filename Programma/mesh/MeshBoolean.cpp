// Mesh booleans: the operation frame, preparation of the working triangles, the crossing search,
// the inside/outside classification and the assembly of the result solids.
#include "mesh/MeshBoolean.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "mesh/BoxGrid.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshGrow.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/SolidLocator.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {
// The share of a result's volume that the removal of its float slivers, or the separation of its
// touching sheets, may change.
constexpr double kRepairVolumeShare = 1e-10;
// The share of a result's volume that moving corners of B onto nearby corners of A may change.
constexpr double kSnapVolumeShare = 1e-6;
// The try with B moved off A moves its surface by this share of the operands' extent (or a hundred
// steps of the input's rounding, where larger), and the volume that move may sweep stays below
// kGrowVolumeShare of the result's.
constexpr double kGrowExtentShare = 0x1p-44;
constexpr double kGrowVolumeShare = 1e-6;
// Half a float's step at a coordinate, as a share of it (at most): how far a binary STL may set a
// corner off its place.
constexpr double kHalfFloatStep = 0x1p-24;
// The share of the operands' volume the separation of the touching sheets of a result cut with
// exact decisions may move, beside its share of the result's own.
constexpr double kExactRepairShare = 1e-11;
// The crossing tests per triangle that the repairs of an exact cut may take, all of one solid's
// together. Repairs that close a result take a few hundred; where hundreds of thin triangles share
// a corner, a repair leading nowhere would take tens of thousands, for minutes.
constexpr long long kExactCrossTests = 1500;
// The shares of the operands' volume and of its own by which all the repairs of such a result may
// move its volume away from the exact cut's.
constexpr double kExactVolumeShare = 1e-10;
constexpr double kExactOwnVolumeShare = 1e-7;
// How far the removal of degenerate triangles may move a triangle off its plane in such a result:
// where the other surface passes a corner some 0.00001 mm off, the pieces between them are too
// small for any triangle the program holds, and only moving the corner takes them away.
constexpr double kExactDegenerateShift = 1e-7;
// The further rounds: larger moves that keep the volume, then any move within the largest. The
// rounds that take apart triangles crossing each other start from the least move.
constexpr std::pair<double, mesh::ESliverKeep> kExactFurtherRounds[] = {
    {1e-6, mesh::ESliverKeep::volume}, {1e-5, mesh::ESliverKeep::volume}, {1e-5, mesh::ESliverKeep::apart}};
constexpr std::pair<double, mesh::ESliverKeep> kExactUntangleRounds[] = {{1e-7, mesh::ESliverKeep::volume},
                                                                         {1e-6, mesh::ESliverKeep::volume},
                                                                         {1e-5, mesh::ESliverKeep::volume},
                                                                         {1e-5, mesh::ESliverKeep::apart}};

bool HoldsDegenerate(const CTriangleArray& solid) {
  for (int i = 0; i < solid.GetSize(); ++i)
    if (solid[i].IsDegenerate()) return true;
  return false;
}

// The corners of the solid's triangles closer than the point tolerance joined throughout and the
// triangles between them taken away, where that leaves a closed surface (touching itself, perhaps)
// free of degenerate triangles, of reversed pairs of triangles and of crossings; otherwise the
// solid stays as it was.
void JoinCoincidentCorners(CTriangleArray& solid) {
  CTriangleArray joined;
  joined.Assign(solid);
  if (joined.RemoveDegenerateSplittingEdges() == 0 || HoldsDegenerate(joined) ||
      !mesh::IsClosedSurface(joined, true) || mesh::CrossesItself(joined))
    return;
  solid.Swap(joined);
}

void CopyInto(CTriangleArray& target, const CTriangleArray& source, bool reverse) {
  target.Reserve(target.GetSize() + source.GetSize());
  for (int i = 0; i < source.GetSize(); ++i) {
    const CTriangle3D& t = source[i];
    if (reverse)
      target.Add(t.vertex[2], t.vertex[1], t.vertex[0]);
    else
      target.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
}

std::unique_ptr<CTriangleArray> CopyOf(const CTriangleArray& source) {
  auto copy = std::make_unique<CTriangleArray>();
  CopyInto(*copy, source, false);
  return copy;
}

// Puts the triangles in the given order in place: the triangle at k becomes the one that was at
// order[k]. placed is scratch, one zero for each triangle.
void PermuteInPlace(CTriangleArray& triangles, const std::vector<int>& order, std::vector<char>& placed) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (placed[i]) continue;
    CTriangle3D held(std::move(triangles[static_cast<int>(i)]));
    for (size_t j = i;;) {
      placed[j] = 1;
      const size_t k = static_cast<size_t>(order[j]);
      if (k == i) {
        triangles[static_cast<int>(j)] = std::move(held);
        break;
      }
      triangles[static_cast<int>(j)] = std::move(triangles[static_cast<int>(k)]);
      j = k;
    }
  }
}

// Runs the steps of an operation; what they throw becomes a status, so that no failure of a large
// mesh escapes the operation.
template <class Steps>
EMeshStatus Guarded(Steps steps) {
  try {
    return steps();
  } catch (const std::bad_alloc&) {
    return EMeshStatus::outOfMemory;
  } catch (const std::exception&) {
    return EMeshStatus::internalFailure;
  }
}

// The failures the user is told of; an empty solid to cut and a refused operation code pass
// silently.
bool IsReported(EMeshStatus status) {
  switch (status) {
    case EMeshStatus::nonFiniteInput:
    case EMeshStatus::coordinateOutOfRange:
    case EMeshStatus::outOfMemory:
    case EMeshStatus::internalFailure:
    case EMeshStatus::openResult:
    case EMeshStatus::crossingOperand:
      return true;
    case EMeshStatus::ok:
    case EMeshStatus::emptyInput:
    case EMeshStatus::unknownOperation:
      return false;
  }
  return false;
}
}  // namespace

// BuildFlagged welds the coplanar items only, so every item is flagged for the build and its own
// flag restored afterwards.
void CMeshBoolean::BuildWorkMap(CVertexWeldMap& map, CTessList& list) {
  std::vector<int32_t> flags(static_cast<size_t>(list.GetSize()));
  for (int i = 0; i < list.GetSize(); ++i) {
    flags[static_cast<size_t>(i)] = list.GetAt(i)->coplanar;
    list.GetAt(i)->coplanar = 1;
  }
  map.BuildFlagged(list, true);
  for (int i = 0; i < list.GetSize(); ++i) list.GetAt(i)->coplanar = flags[static_cast<size_t>(i)];
}

void CMeshBoolean::FloodClass(CVertexWeldMap& map, CTessList& list, CTessItem& t) {
  std::vector<CTessItem*> queue{&t};
  for (size_t k = 0; k < queue.size(); ++k) {
    CTessItem& u = *queue[k];
    for (int slot = 0; slot < 3; ++slot) {
      int index = -1;
      if (!map.GetNeighbour(u.vertex[slot], u.vertex[(slot + 1) % 3], &u, index) || index < 0) continue;
      CTessItem* v = list.GetAt(index);
      if (!v || v->classification != 0) continue;
      if (u.crossed && !(u.regionId >= 1 && u.regionId == v->regionId)) continue;
      v->classification = u.classification;
      queue.push_back(v);
    }
  }
}

void CMeshBoolean::FloodVotes(CTessList& list) {
  CTriangleArray corners;
  corners.Reserve(list.GetSize());
  for (int i = 0; i < list.GetSize(); ++i) {
    const CTessItem& t = *list.GetAt(i);
    corners.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
  const std::vector<int> across = mesh::AcrossEdges(corners);
  std::vector<int> queue;
  for (int i = 0; i < list.GetSize(); ++i)
    if (list.GetAt(i)->classification != 0) queue.push_back(i);
  for (size_t k = 0; k < queue.size(); ++k) {
    const CTessItem& t = *list.GetAt(queue[k]);
    for (int slot = 0; slot < 3; ++slot) {
      const int h = across[3 * static_cast<size_t>(queue[k]) + static_cast<size_t>(slot)];
      if (h < 0 || (t.cutEdges & (1 << slot))) continue;
      CTessItem& u = *list.GetAt(h / 3);
      if (u.classification != 0 || (u.cutEdges & (1 << (h % 3)))) continue;
      u.classification = t.classification;
      queue.push_back(h / 3);
    }
  }
}

CMeshBoolean::CMeshBoolean() = default;
CMeshBoolean::~CMeshBoolean() = default;

void CMeshBoolean::Clear() {
  TurnOperandB(false);
  m_operandTriangles = 0;
  m_crossesItself = false;
  m_exactSplit = false;
  m_repairVolume = 0;
  m_floatSlivers = 0;
  m_checkedManifold = false;
  m_snapNearCorners = false;
  m_crossingPoints.reset();
  nearA.RemoveAll();
  nearB.RemoveAll();
  workA.DetachAll();
  workB.DetachAll();
  workA.box.Reset();
  workB.box.Reset();
  output.RemoveAll();
  solids.clear();
  coplanarMapA.Clear();
  coplanarMapB.Clear();
  m_pieces.reset();
  m_stitched = false;
  m_across.clear();
  m_givenA = m_givenB = nullptr;
}

void CMeshBoolean::ReleaseOperands() {
  for (CTriangleArray* list : {&nearA, &nearB, &output})
    if (list->IsView()) list->RemoveAll();
  operandA.RemoveAll();
  operandB.RemoveAll();
  m_turnedB = false;
}

EMeshStatus CMeshBoolean::CheckInput(std::initializer_list<const CTriangleArray*> solids,
                                     std::initializer_list<double> values) {
  bool far = false;
  auto finite = [&](double v) {
    far = far || std::fabs(v) > kMaxCoordinate;
    return std::isfinite(v);
  };
  for (const CTriangleArray* solid : solids)
    for (int i = 0; i < solid->GetSize(); ++i)
      for (const CPointXYZ& v : (*solid)[i].vertex)
        if (!finite(v.x) || !finite(v.y) || !finite(v.z)) return EMeshStatus::nonFiniteInput;
  for (double v : values)
    if (!finite(v)) return EMeshStatus::nonFiniteInput;
  return far ? EMeshStatus::coordinateOutOfRange : EMeshStatus::ok;
}

std::string CMeshBoolean::DescribeFailure(int op, EMeshStatus status) {
  if (!IsReported(status)) return std::string();
  const char* why = "MeshBooleanWhyInternal";
  if (status == EMeshStatus::openResult) why = "MeshBooleanWhyOpen";
  if (status == EMeshStatus::crossingOperand) why = "MeshBooleanWhyCrossing";
  if (status == EMeshStatus::nonFiniteInput || status == EMeshStatus::coordinateOutOfRange)
    why = "MeshBooleanWhyCoordinates";
  if (status == EMeshStatus::outOfMemory) why = "MeshBooleanWhyMemory";
  const char* name = op == kSubtract ? "MeshBooleanSubtraction"
                                     : (op == kIntersect ? "MeshBooleanIntersection" : "MeshBooleanUnion");
  return platform::FormatC(platform::LoadString("MeshBooleanFailed").c_str(),
                           platform::LoadString(name).c_str(), platform::LoadString(why).c_str());
}

bool CMeshBoolean::Answer(EMeshStatus status) {
  m_lastStatus = status;
  if (showErrors) TellFailure(operation, status);
  return status == EMeshStatus::ok;
}

void CMeshBoolean::TellFailure(int op, EMeshStatus status) {
  if (!IsReported(status)) return;
  // A boolean's refused result names the operation and why; other failures, and the plane cuts,
  // keep the general message.
  const bool boolean = op >= kUnion && op <= kIntersect;
  if (boolean && (status == EMeshStatus::openResult || status == EMeshStatus::crossingOperand))
    platform::MessageBox(DescribeFailure(op, status) + ".", platform::MsgIcon::Stop);
  else
    platform::MessageBox(64600u, platform::MsgIcon::Stop);
}

bool CMeshBoolean::Union(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result,
                         bool single) {
  return Answer(RunBoolean(a, b, result, single, kUnion));
}

bool CMeshBoolean::Subtract(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result,
                            bool single) {
  return Answer(RunBoolean(a, b, result, single, kSubtract));
}

bool CMeshBoolean::Intersect(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result,
                             bool single) {
  return Answer(RunBoolean(a, b, result, single, kIntersect));
}

EMeshStatus CMeshBoolean::RunBoolean(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result,
                                     bool single, int op) {
  return Conclude(Guarded([&] {
                    const EMeshStatus status = BooleanSteps(a, b, single, op);
                    operation = op;
                    return status == EMeshStatus::openResult && !(IsOutwardSolid(a) && IsOutwardSolid(b))
                               ? EMeshStatus::crossingOperand
                               : status;
                  }),
                  result);
}

bool CMeshBoolean::IsOutwardSolid(const CTriangleArray& x) {
  CTriangleArray copy;
  copy.Assign(x);
  copy.RemoveDegenerateSplittingEdges();
  return mesh::EnclosedVolume(copy) > 0 && !mesh::CrossesItself(copy);
}

EMeshStatus CMeshBoolean::RunCut(const CTriangleArray& a, double c, CMeshSolidList& result, bool above,
                                 bool cap, double offset, int op) {
  return Conclude(Guarded([&] { return CutSteps(a, c, above, cap, offset, op); }), result);
}

EMeshStatus CMeshBoolean::Conclude(EMeshStatus status, CMeshSolidList& result) {
  // The result list changes only once the whole operation has succeeded.
  if (status == EMeshStatus::ok) result.swap(solids);
  Clear();
  return status;
}

template <class Restart>
std::optional<EMeshStatus> CMeshBoolean::PreferExact(EMeshStatus found, Restart restart) {
  // Solids of a found result that share a corner may be one solid whose neck, thinner than the
  // welds, they cut: only the exact cut can keep them.
  const bool meet = SolidsMeet();
  CMeshSolidList kept;
  kept.swap(solids);
  restart();
  // Beside a result found, the exact cut is tried once, with its points at their exact places:
  // the try with float places is for results nothing else closes.
  EMeshStatus exact = EMeshStatus::ok;
  if (ExactSteps(exact) && exact == EMeshStatus::ok) return exact;
  if (meet) {
    restart();
    return std::nullopt;
  }
  solids.swap(kept);
  return found;
}

EMeshStatus CMeshBoolean::BooleanSteps(const CTriangleArray& a, const CTriangleArray& b, bool single,
                                       int op) {
  Clear();
  m_givenA = &a, m_givenB = &b;
  weldPasses = 0;
  m_movedB = 0;
  if (const EMeshStatus input = CheckInput({&a, &b}); input != EMeshStatus::ok) return input;
  m_operandTriangles = a.GetSize() + b.GetSize();
  operandA.Assign(a);
  operandB.Assign(b);
  operation = op;
  singleSolid = single ? 1 : 0;
  if (op < kUnion || op > kIntersect) return EMeshStatus::unknownOperation;
  const CBox3D boxA = operandA.GetBox();
  const CBox3D boxB = operandB.GetBox();
  if (!boxA.Overlaps(boxB)) {
    if (op != kIntersect && !operandA.IsEmpty()) solids.push_back(CopyOf(operandA));
    if (op == kUnion && !operandB.IsEmpty()) solids.push_back(CopyOf(operandB));
    return EMeshStatus::ok;
  }
  // Results are checked only against closed operands: open ones give what the votes give. The
  // operands are checked only for a result that fails its own check, which closed results spare.
  // An operand closed with its corners compared exactly is closed; only one that is not is
  // looked at again with its corners welded as the program welds them.
  // Operands are taken without their degenerate triangles, as the cut takes them.
  int closedOperands = -1;
  auto closed = [](const CTriangleArray& x) {
    if (mesh::IsClosedSurface(x, true)) return true;
    CTriangleArray copy;
    copy.Assign(x);
    if (copy.RemoveDegenerateSplittingEdges() != 0 && mesh::IsClosedSurface(copy, true)) return true;
    return IsClosedSolid(copy, true);
  };
  auto operandsClosed = [&] {
    if (closedOperands < 0) closedOperands = closed(a) && closed(b) ? 1 : 0;
    return closedOperands == 1;
  };
  // Where float corners lie against nearly tangent faces, the corners the two operands construct
  // there may stay apart by more than the point tolerance: the pieces are welded again with a
  // wider reach, and where that too leaves the surface open the split along cut segments and
  // loops decides. The first try passes the far triangles around the welding, which only a
  // surface touching itself near them could leave open; each result is checked in its turn. The
  // pieces are cut and kept once: a further try only welds them again.
  auto restart = [&] {
    solids.clear();
    output.RemoveAll();
    m_turnedB = false;
    operandA.Assign(a);
    operandB.Assign(b);
  };
  EMeshStatus status = Prepare();
  struct CWeldTry {
    int weldScale;
    bool passFar;
  };
  bool first = true;
  for (const CWeldTry& attempt : {CWeldTry{1, true}, CWeldTry{1, false}, CWeldTry{4, false}}) {
    ++weldPasses;
    if (status == EMeshStatus::ok)
      status = first ? SelectPieces(attempt.weldScale, attempt.passFar)
                     : StitchPieces(attempt.weldScale, attempt.passFar);
    first = false;
    if (status == EMeshStatus::ok) status = Assemble();
    if (status != EMeshStatus::ok) return status;
    if (AllClosed() && (ResultMatchesOperands() || !operandsClosed()) &&
        (OutweighsSnap() || !operandsClosed())) {
      if (!(weldPasses > 1 || (grazingPairs > 0 && operandsClosed()) || SolidsMeet())) return status;
      if (const std::optional<EMeshStatus> settled = PreferExact(status, restart)) return *settled;
      break;
    }
    if (!operandsClosed()) return status;
  }
  // Then the pieces are cut again, only the triangles that meet cutting each other: where a
  // surface bends by less than the tolerances, the plane of a triangle passing by cuts beside the
  // true crossing.
  m_pieces.reset();
  restart();
  ++weldPasses;
  status = Prepare();
  if (status == EMeshStatus::ok) status = SelectPieces(1, true, true);
  if (status == EMeshStatus::ok) status = Assemble();
  if (status != EMeshStatus::ok) return status;
  if (AllClosed() && ResultMatchesOperands() && OutweighsSnap())
    if (const std::optional<EMeshStatus> settled = PreferExact(status, restart)) return *settled;
  m_pieces.reset();
  restart();
  ++weldPasses;
  status = SplitSteps();
  if (status != EMeshStatus::ok) return status;
  if (AllClosed() && ResultMatchesOperands() && OutweighsSnap())
    if (const std::optional<EMeshStatus> settled = PreferExact(status, restart)) return *settled;
  // Where the operands' faces lie closer than the tolerances (a copy turned or moved by some
  // 0.00001 mm), only exact decisions throughout find the thin pieces between them: first with B
  // moved off A by far less than the result's accuracy, which parts faces of both lying within the
  // rounding of doubles of each other along a stretch; then with the operands as they stand and the
  // crossings at their exact places; then at their rounded places (a triangulation of its own).
  restart();
  if (ExactSteps(status)) return status;
  if (GrownSteps(restart, status)) return status;
  restart();
  m_exactPlaces = false;
  const bool stands = ExactSteps(status);
  m_exactPlaces = true;
  if (stands) return status;
  restart();
  return SnappedSteps();
}

template <class Restart>
bool CMeshBoolean::GrownSteps(Restart restart, EMeshStatus& status) {
  const double extent =
      std::max(m_givenA->GetBox().LargestMagnitude(), m_givenB->GetBox().LargestMagnitude());
  // A hundred steps of the input's rounding, or some hundred of a double's at the operands' extent.
  const double distance =
      std::max(roundInput ? 100 * std::pow(10.0, -inputDecimals) : 0.0, kGrowExtentShare * extent);
  restart();
  if (roundInput) {
    operandA.RoundCoordinates(inputDecimals);
    operandB.RoundCoordinates(inputDecimals);
  }
  // B's corners from floats each lie within half a float's step of their places.
  const double floatStep = kHalfFloatStep * extent;
  double snapped = 0;
  if (closeAsFloat) {
    snapped = mesh::SnapCoordinates(operandA, operandB, floatStep);
    operandB.RemoveDegenerateSplittingEdges();
  }
  const std::optional<double> sweep = mesh::GrowSurface(
      operandB, operation == kIntersect ? -distance : distance, closeAsFloat ? 4 * floatStep : 0);
  if (!sweep) return false;
  m_floatSlivers = closeAsFloat ? mesh::SurfaceArea(*m_givenB) * floatStep : 0.0;
  const bool stands = ExactSteps(status);
  m_floatSlivers = 0;
  if (!stands) return false;
  if (status != EMeshStatus::ok) return true;
  double volume = 0, floatAllowance = 0;
  for (const auto& solid : solids) {
    volume += mesh::EnclosedVolume(*solid);
    if (closeAsFloat) floatAllowance += mesh::SurfaceArea(*solid) * floatStep;
  }
  if (!(snapped + *sweep <= std::max(kGrowVolumeShare * std::fabs(volume), floatAllowance))) return false;
  m_movedB = snapped > 0 ? std::max(distance, floatStep) : distance;
  return true;
}

EMeshStatus CMeshBoolean::SplitSteps() {
  EMeshStatus status = Prepare();
  if (status == EMeshStatus::ok) MakeWorkLists();
  if (status == EMeshStatus::ok) status = FindCrossings();
  if (status == EMeshStatus::ok) status = SplitWorkingTriangles(workA);
  if (status == EMeshStatus::ok) status = SplitWorkingTriangles(workB);
  m_crossingPoints.reset();
  if (status == EMeshStatus::ok) status = Classify();
  if (status == EMeshStatus::ok) status = Assemble();
  return status;
}

bool CMeshBoolean::ExactSteps(EMeshStatus& status) {
  ++weldPasses;
  const double volumeA = std::fabs(mesh::EnclosedVolume(operandA));
  const double volumeB = std::fabs(mesh::EnclosedVolume(operandB));
  m_exactSplit = true;
  m_repairVolume = kExactRepairShare * (volumeA + volumeB);
  status = SplitSteps();
  m_exactSplit = false;
  m_repairVolume = 0;
  if (status != EMeshStatus::ok) return true;
  if (!AllClosed()) return false;
  // A result outside what the operation can give has pieces on the wrong side: refused.
  double volume = 0;
  for (const auto& solid : solids) volume += mesh::EnclosedVolume(*solid);
  const double slack = kExactRepairShare * (volumeA + volumeB);
  double least = 0, most = 0;
  switch (operation) {
    case kUnion:
      least = std::max(volumeA, volumeB), most = volumeA + volumeB;
      break;
    case kSubtract:
      least = std::max(0.0, volumeA - volumeB), most = volumeA;
      break;
    default:
      least = 0, most = std::min(volumeA, volumeB);
      break;
  }
  // The cut is exact: the repairs that followed may move its volume by their allowance only.
  return volume >= least - slack && volume <= most + slack &&
         std::fabs(volume - m_cutVolume) <= ExactVolumeSlack(volumeA + volumeB, std::fabs(m_cutVolume)) &&
         ResultMatchesOperands();
}

double CMeshBoolean::ExactVolumeSlack(double operands, double own) {
  return kExactVolumeShare * operands + kExactOwnVolumeShare * own;
}

EMeshStatus CMeshBoolean::SnappedSteps() {
  m_pieces.reset();
  ++weldPasses;
  m_snapNearCorners = true;
  EMeshStatus status = Prepare();
  m_snapNearCorners = false;
  if (!m_snapSweep) return EMeshStatus::openResult;
  if (status == EMeshStatus::ok) status = SelectPieces(1, true);
  if (status == EMeshStatus::ok) status = Assemble();
  if (status != EMeshStatus::ok) return status;
  double volume = 0;
  for (const auto& solid : solids) volume += mesh::EnclosedVolume(*solid);
  if (!AllClosed() || !(*m_snapSweep <= kSnapVolumeShare * std::fabs(volume)) || !ResultMatchesOperands() ||
      !OutweighsSnap() || SolidsMeet())
    return EMeshStatus::openResult;
  return EMeshStatus::ok;
}

void CMeshBoolean::PrepareOperand(const CTriangleArray& x, const CTriangleArray& y, CTriangleArray& near,
                                  bool keepFar) {
  const CBox3D boxY = y.GetBox();
  // The near triangles, and the far ones the operation keeps, are shown by index rather than
  // copied: the operand stays whole until the pieces are made.
  std::vector<int> nearIndexes, farIndexes;
  for (int i = 0; i < x.GetSize(); ++i) {
    const CTriangle3D& t = x[i];
    // The box from the corners, not the triangle's cache: that would give every operand triangle
    // a cache block of its own.
    const CBox3D box(t.MinX(), t.MaxX(), t.MinY(), t.MaxY(), t.MinZ(), t.MaxZ());
    if (box.Overlaps(boxY))
      nearIndexes.push_back(i);
    else if (keepFar)
      farIndexes.push_back(i);
  }
  output.AppendView(x, farIndexes);
  near.AppendView(x, nearIndexes);
}

void CMeshBoolean::TurnOperandB(bool turned) {
  if (turned == m_turnedB) return;
  m_turnedB = turned;
  for (int i = 0; i < operandB.GetSize(); ++i) {
    CTriangle3D& t = operandB[i];
    std::swap(t.vertex[0], t.vertex[2]);
    std::swap(t.CornerFlag(0), t.CornerFlag(2));
    t.ResetCache();
  }
}

void CMeshBoolean::MakeWorkLists() {
  for (int side = 0; side < 2; ++side) {
    const CTriangleArray& near = side == 0 ? nearA : nearB;
    CTessList& work = side == 0 ? workA : workB;
    for (int i = 0; i < near.GetSize(); ++i) {
      CTessItem& item = work.AddNew();
      item.CopyCorners(near[i]);
    }
    work.box.Reset();
  }
  nearA.RemoveAll();
  nearB.RemoveAll();
}

EMeshStatus CMeshBoolean::Prepare() {
  if (operation < kUnion || operation > kIntersect) return EMeshStatus::unknownOperation;
  TurnOperandB(false);
  if (roundInput) {
    operandA.RoundCoordinates(inputDecimals);
    operandB.RoundCoordinates(inputDecimals);
  }
  if (m_exactSplit) {
    m_snapSweep.reset();
    m_nearSnapSweep = 0;
  } else {
    SnapOperands(m_snapNearCorners);
  }
  // A degenerate triangle crosses nothing and bounds nothing, yet it would stand in the way of
  // the point location and the closure checks.
  operandA.RemoveDegenerateSplittingEdges();
  operandB.RemoveDegenerateSplittingEdges();
  operandA.ResetCaches();
  operandB.ResetCaches();
  workA.DetachAll();
  workB.DetachAll();
  nearA.RemoveAll();
  nearB.RemoveAll();
  output.RemoveAll();
  m_stitched = false;
  const bool keepFarA = operation != kIntersect;
  const bool keepFarB = operation == kUnion;
  PrepareOperand(operandA, operandB, nearA, keepFarA);
  // B's triangles are turned in place for a subtraction, so that its near ones too are shown by
  // index; only the ray tests of the exact locator read the turned operand, and they count
  // crossings whichever way a triangle faces.
  TurnOperandB(operation == kSubtract);
  PrepareOperand(operandB, operandA, nearB, keepFarB);
  return EMeshStatus::ok;
}

EMeshStatus CMeshBoolean::FindCrossings() {
  crossingPairs = 0;
  coplanarPairs = 0;
  // Each crossing point is made once for the features it lies on, so both operands' triangles,
  // and the triangles on either side of an edge, get it with the same bits; the split reads their
  // exact places. Cut with exact places, each lies at the double nearest its place (or beside it,
  // where a point at another place has those bits): a point made from other edges and planes at
  // the same place gets the same corner, and points apart never share one.
  m_crossingPoints = std::make_unique<CCrossingPoints>(m_exactSplit && m_exactPlaces);
  CCrossingPoints& points = *m_crossingPoints;
  CBoxGrid grid(workB);
  for (int i = 0; i < workA.GetSize(); ++i) {
    CTessItem& a = *workA.GetAt(i);
    const CBox3D boxA = a.GetBox();
    for (int j : grid.Candidates(boxA)) {
      CTessItem& b = *workB.GetAt(j);
      if (!boxA.Overlaps(b.GetBox())) continue;
      if (m_exactSplit ? HandleExactCoplanarPair(a, b, points) : HandleCoplanarPair(a, b)) {
        if (a.coplanar || b.coplanar) {
          ++crossingPairs;
          ++coplanarPairs;
        }
        continue;
      }
      CCrossingEnd ends[2];
      if (points.Cross(a, i, b, j, ends) != 2) {
        for (const CPointXYZ& v : b.vertex)
          if (a.IsPointOnPlane(v)) b.crossed = 1;
        for (const CPointXYZ& v : a.vertex)
          if (b.IsPointOnPlane(v)) a.crossed = 1;
        continue;
      }
      const CCrossingEnd &p = ends[0], &q = ends[1];
      // Each with the other's plane facing out of its solid (B's triangles are turned round for a
      // subtraction).
      const CTessItem::CCutSource fromB{
          {b.vertex[m_turnedB ? 2 : 0], b.vertex[1], b.vertex[m_turnedB ? 0 : 2]}};
      const CTessItem::CCutSource fromA{{a.vertex[0], a.vertex[1], a.vertex[2]}};
      GiveExactCut(a, {p.point, q.point, p.onA, q.onA}, &fromB);
      GiveExactCut(b, {p.point, q.point, p.onB, q.onB}, &fromA);
      ++crossingPairs;
    }
  }
  return EMeshStatus::ok;
}

template <class Contains>
void CMeshBoolean::ClassifyList(CTessList& w, const Contains& contains, int keep) {
  CVertexWeldMap map;
  BuildWorkMap(map, w);
  // Pieces cut with exact decisions may be thinner than their corners' rounding: each face of a
  // cut triangle takes its side from its largest piece, and a piece whose centroid lies on the
  // other surface decides nothing while another can.
  std::vector<int> order(static_cast<size_t>(w.GetSize()));
  std::vector<double> area(m_exactSplit ? order.size() : 0, 0.0);
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<int>(i);
    if (m_exactSplit) {
      const CTessItem& t = *w.GetAt(static_cast<int>(i));
      CPoint3D n;
      Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
      area[i] = Dot3D(n, n);
    }
  }
  if (m_exactSplit)
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return area[static_cast<size_t>(a)] > area[static_cast<size_t>(b)];
    });
  for (int pass = 0; pass < 3; ++pass) {
    for (int i : order) {
      CTessItem& t = *w.GetAt(i);
      if (t.classification != 0 || (pass == 0 && t.crossed) || (!m_exactSplit && t.IsDegenerate())) continue;
      const int side = contains(t.GetCentroid());
      if (side == 0 && pass < 2) continue;
      t.classification = side == 1 ? 1 : 2;
      FloodClass(map, w, t);
    }
  }
  for (int i = 0; i < w.GetSize(); ++i) {
    const CTessItem& t = *w.GetAt(i);
    if (t.classification == keep) output.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
  w.DetachAll();
  w.box.Reset();
}

EMeshStatus CMeshBoolean::Classify() {
  int keepA = 0, keepB = 0;
  switch (operation) {
    case kUnion:
      keepA = 2, keepB = 2;
      break;
    case kSubtract:
      keepA = 2, keepB = 1;
      break;
    case kIntersect:
      keepA = 1, keepB = 1;
      break;
    default:
      return EMeshStatus::unknownOperation;
  }
  // The float locator reads B as it was given.
  TurnOperandB(false);
  if (m_exactSplit) {
    FloodVotes(workA);
    FloodVotes(workB);
  }
  if (coplanarPairs != 0) ClassifyCoplanar(operation);
  auto classify = [&](CTessList& list, const CTriangleArray& other, int keep) {
    if (m_exactSplit) {
      const CExactSolidLocator in(other);
      ClassifyList(
          list,
          [&](const CPoint3D& p) {
            const auto place = in.Locate(p);
            return place == CExactSolidLocator::inside ? 1 : (place == CExactSolidLocator::outside ? 2 : 0);
          },
          keep);
    } else {
      const CSolidLocator in(other);
      ClassifyList(
          list, [&](const CPoint3D& p) { return in.ContainsPoint(p) ? 1 : 2; }, keep);
    }
  };
  classify(workA, operandB, keepA);
  classify(workB, operandA, keepB);
  return EMeshStatus::ok;
}

void CMeshBoolean::AssembleWithoutCrossings() {
  output.RemoveAll();
  TurnOperandB(false);
  if (operation == kCutZ || operation == kCutY) {
    if (operandA.IsEmpty()) return;
    const double v = CutCoordinate(operandA[0].GetCentroid());
    const bool below = v <= planeValue;
    if (keepAbove ? !below : below) solids.push_back(CopyOf(operandA));
    return;
  }
  const bool emptyA = operandA.IsEmpty(), emptyB = operandB.IsEmpty();
  if (emptyA && emptyB) return;
  // One operand nested in the other: the test of the first corner is enough without crossings.
  const bool aInB = !emptyA && !emptyB && CSolidLocator(operandB).ContainsPoint(operandA[0].vertex[0]);
  const bool bInA =
      !emptyA && !emptyB && !aInB && CSolidLocator(operandA).ContainsPoint(operandB[0].vertex[0]);
  switch (operation) {
    case kUnion:
      if (emptyA || aInB) {
        solids.push_back(CopyOf(operandB));
      } else if (emptyB || bInA) {
        solids.push_back(CopyOf(operandA));
      } else {
        solids.push_back(CopyOf(operandA));
        solids.push_back(CopyOf(operandB));
      }
      break;
    case kSubtract:
      // B inside A leaves A with a void: both surfaces in one solid, B's turned inside out.
      if (emptyA || aInB) break;
      solids.push_back(CopyOf(operandA));
      if (bInA) CopyInto(*solids.back(), operandB, true);
      break;
    case kIntersect:
      if (aInB) solids.push_back(CopyOf(operandA));
      if (bInA) solids.push_back(CopyOf(operandB));
      break;
    default:
      break;
  }
}

void CMeshBoolean::AssembleShells() {
  const int n = output.GetSize();
  // Welded pieces: triangles are joined across the edges that exactly two of them run, corners
  // compared exactly as the closure check compares them. Otherwise by edge keys, not midpoint
  // keys: two different edges of the pieces may share a midpoint. Either way an edge of more
  // triangles, where shells touch, joins none.
  // Pieces cut with exact decisions may have corners closer together than the keys can tell.
  const bool exactCorners = m_stitched || m_exactSplit;
  std::vector<int> across;
  CVertexWeldMap map;
  if (m_stitched && m_across.size() == 3 * static_cast<size_t>(n))
    across = std::move(m_across);
  else if (exactCorners)
    across = mesh::AcrossEdges(output);
  else
    map.Build(output, false);
  auto neighbour = [&](int t, int slot) {
    if (exactCorners) {
      const int h = across[3 * static_cast<size_t>(t) + static_cast<size_t>(slot)];
      return h < 0 ? -1 : h / 3;
    }
    const CTriangle3D& tri = output[t];
    int index = -1;
    if (!map.GetNeighbour(tri.vertex[slot], tri.vertex[(slot + 1) % 3], &tri, index)) return -1;
    return index;
  };
  std::vector<char> taken(static_cast<size_t>(n), 0);
  // The shells one after the other in order: shell k runs order[starts[k]] up to order[starts[k + 1]].
  std::vector<int> order;
  std::vector<size_t> starts;
  order.reserve(static_cast<size_t>(n));
  size_t kept = 0, large = 0;
  for (int first = 0; first < n; ++first) {
    if (taken[static_cast<size_t>(first)]) continue;
    const size_t begin = order.size();
    order.push_back(first);
    taken[static_cast<size_t>(first)] = 1;
    for (size_t k = begin; k < order.size(); ++k)
      for (int slot = 0; slot < 3; ++slot) {
        const int index = neighbour(order[k], slot);
        if (index < 0 || taken[static_cast<size_t>(index)]) continue;
        taken[static_cast<size_t>(index)] = 1;
        order.push_back(index);
      }
    starts.push_back(begin);
    if (order.size() - begin >= 4) ++large, kept = starts.size() - 1;
  }
  starts.push_back(order.size());
  auto size = [&](size_t k) { return starts[k + 1] - starts[k]; };
  if (large == 1 && !output.IsView()) {
    // One solid: its triangles are put in their order where they lie, not copied, and the others
    // (shells too small to be solids) dropped after them.
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(starts[kept]),
                order.begin() + static_cast<std::ptrdiff_t>(starts[kept + 1]));
    std::fill(taken.begin(), taken.end(), 0);
    PermuteInPlace(output, order, taken);
    output.KeepFirst(static_cast<int>(size(kept)));
    output.ResetCaches();
    auto solid = std::make_unique<CTriangleArray>();
    solid->Swap(output);
    solids.push_back(std::move(solid));
    return;
  }
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    if (size(k) < 4) continue;
    auto solid = std::make_unique<CTriangleArray>();
    solid->Reserve(static_cast<int>(size(k)));
    for (size_t i = starts[k]; i < starts[k + 1]; ++i) {
      const CTriangle3D& t = output[order[i]];
      solid->Add(t.vertex[0], t.vertex[1], t.vertex[2]);
    }
    solids.push_back(std::move(solid));
  }
  output.RemoveAll();
}

// Only triangles whose corners have run together go: a thin triangle with three distinct corners
// is part of a closed surface, and dropping it would open the surface.
void CMeshBoolean::RemoveCollapsed(CTriangleArray& solid) {
  int first = 0;
  while (first < solid.GetSize() && !solid[first].HasCoincidentVertices()) ++first;
  if (first == solid.GetSize()) return;
  CTriangleArray kept;
  kept.Reserve(solid.GetSize() - 1);
  for (int i = 0; i < solid.GetSize(); ++i) {
    const CTriangle3D& t = solid[i];
    if (!t.HasCoincidentVertices()) kept.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
  solid.Swap(kept);
}

void CMeshBoolean::FinishSolids() {
  m_checkedManifold = true;
  m_cutVolume = 0;
  if (m_exactSplit)
    for (const auto& solid : solids) m_cutVolume += mesh::EnclosedVolume(*solid);
  for (auto& solid : solids) {
    mesh::CCrossTests bounded{kExactCrossTests * solid->GetSize()};
    mesh::CCrossTests* const crossTests = m_exactSplit ? &bounded : nullptr;
    // A result cut with exact decisions may be too thin to measure by its own volume the steps
    // that set its sheets apart: they may move the volume by an allowance of the operands' too.
    double sheetShare = kRepairVolumeShare;
    if (m_exactSplit) {
      const double own = std::fabs(mesh::EnclosedVolume(*solid));
      if (own > 0) sheetShare = std::max(sheetShare, m_repairVolume / own);
    }
    if (roundOutput) {
      // Pieces cut with exact decisions may be thinner than the rounding: they keep their
      // corners where rounding them would make the solid cross itself, or open it (a triangle
      // whose corners come within the point tolerance goes, and the triangle across its short
      // edge stays).
      CTriangleArray copy;
      CTriangleArray& rounded = m_exactSplit ? copy : *solid;
      if (m_exactSplit) copy.Assign(*solid);
      rounded.RoundCoordinates(outputDecimals);
      rounded.ResetCaches();
      RemoveCollapsed(rounded);
      if (m_exactSplit && mesh::IsClosedSurface(copy, true) && !mesh::CrossesItself(copy)) solid->Swap(copy);
    }
    // No sliver that a float's rounding could fold, so that the solid stays closed as a binary
    // STL stores it, unless that would cost more volume than the result's accuracy.
    mesh::RemoveSlivers(
        *solid, kRepairVolumeShare, m_exactSplit ? kExactDegenerateShift : mesh::kDegenerateShift,
        m_exactSplit ? mesh::ESliverKeep::apart : mesh::ESliverKeep::shape, false, crossTests);
    // Degenerate triangles those moves leave in such a result (tiny ones where the operands'
    // creases lie some 0.00001 mm apart) may go by larger moves: the result is checked afterwards
    // for crossing itself and for its volume.
    for (const auto& [shift, keep] : kExactFurtherRounds) {
      if (!m_exactSplit || !HoldsDegenerate(*solid)) break;
      mesh::RemoveSlivers(*solid, kRepairVolumeShare, shift, keep, false, crossTests);
    }
    // Corners of such a result made where its sheets meet at a grazing angle, rounded to doubles,
    // may leave triangles crossing each other: they lose edges as the degenerate ones do.
    if (m_exactSplit && mesh::CrossesItself(*solid))
      for (const auto& [shift, keep] : kExactUntangleRounds)
        if (mesh::UntangleCrossings(*solid, kRepairVolumeShare, shift, keep, crossTests) &&
            !mesh::CrossesItself(*solid))
          break;
    // Degenerate triangles of a flat face where the operands' faces overlap (the bases of a cone
    // and of its copy shifted 0.00001 mm) go with the face's inner corners, and the face is
    // triangulated anew; what is left goes as degenerate triangles went above.
    if (m_exactSplit && HoldsDegenerate(*solid) && mesh::RetriangulateFlatPatches(*solid))
      for (const auto& [shift, keep] : kExactFurtherRounds) {
        if (!HoldsDegenerate(*solid)) break;
        mesh::RemoveSlivers(*solid, kRepairVolumeShare, shift, keep, false, crossTests);
      }
    // Degenerate triangles no repair could take away without making the surface touch itself (an
    // edge shorter than the point tolerance across a strand of the solid thinner than it) go with
    // their corners joined throughout; the sheets that then touch are set apart below.
    if (m_exactSplit && HoldsDegenerate(*solid)) JoinCoincidentCorners(*solid);
    // Tiny ones a collapse keeping a 2-manifold takes away (around the tips of two thin cones
    // 0.00001 mm apart), where nothing then crosses.
    if (m_exactSplit && HoldsDegenerate(*solid)) {
      CTriangleArray collapsed;
      collapsed.Assign(*solid);
      if (mesh::CollapseDegenerateEdges(collapsed) && !HoldsDegenerate(collapsed) &&
          mesh::IsClosedManifold(collapsed) && !mesh::CrossesItself(collapsed))
        solid->Swap(collapsed);
    }
    // Where the exact result touches itself along an edge or at a corner, its sheets are paired
    // and set apart; a surface whose sheets cannot be paired, or only at a cost in volume beyond
    // the result's accuracy, stays as it is and fails its check. The thin sheets of a result cut
    // with exact decisions move apart by the least step that keeps their corners two.
    bool manifold = mesh::SeparateTouchingSheets(*solid, sheetShare, m_exactSplit);
    // Sheets set apart by the least step may have corners that meet as floats. Their edges go
    // keeping the triangles apart, or else keeping the shape alone where the solid then crosses
    // itself nowhere. Where that moves the volume by more than the exact cut's result may move
    // (a neck thinner than a float's step, as a box minus its copy turned 0.0002 rad has), the
    // solid keeps its exact corners: closed as doubles, and left to the check of a result stored as
    // a binary STL.
    if (manifold && m_exactSplit && !mesh::IsClosedSurface(*solid, false, true)) {
      CTriangleArray exact;
      exact.Assign(*solid);
      const double before = mesh::EnclosedVolume(exact);
      mesh::RemoveSlivers(*solid, kRepairVolumeShare, kExactDegenerateShift, mesh::ESliverKeep::apart, true,
                          crossTests);
      if (!mesh::IsClosedSurface(*solid, false, true)) {
        CTriangleArray copy;
        copy.Assign(*solid);
        mesh::RemoveSlivers(copy, kRepairVolumeShare, mesh::kDegenerateShift, mesh::ESliverKeep::shape, true);
        if (mesh::IsClosedSurface(copy, false, true) && !mesh::CrossesItself(copy)) solid->Swap(copy);
      }
      manifold = mesh::IsClosedManifold(*solid);
      const double moved = std::fabs(mesh::EnclosedVolume(*solid) - before);
      // m_repairVolume is kExactRepairShare of the operands' volume while the exact cut runs.
      if (!closeAsFloat &&
          !(moved <= ExactVolumeSlack(m_repairVolume / kExactRepairShare, std::fabs(before)))) {
        solid->Swap(exact);
        manifold = true;
      }
    }
    // A closed solid needs no repair; the repair's midpoint keys could only confuse it. One found
    // a closed 2-manifold with its corners compared exactly is not looked at again.
    if (repairOutput && !manifold && !IsClosedSolid(*solid, false)) {
      CVertexWeldMap map;
      map.Build(*solid, true);
      solid->CloseMesh(map);
      mesh::RemoveSlivers(*solid, kRepairVolumeShare);
      manifold = false;
    }
    m_checkedManifold = m_checkedManifold && manifold;
  }
  // A shell turned inside out whose volume lies within the repairs' allowance of the result's is what
  // rounding left of a sliver, not a hollow.
  double total = 0;
  for (const auto& solid : solids) total += std::fabs(mesh::EnclosedVolume(*solid));
  std::erase_if(solids, [total](const std::unique_ptr<CTriangleArray>& solid) {
    solid->ResetCaches();
    const CBox3D box = solid->GetBox();
    if (solid->IsEmpty() || box.SizeX() < 1e-7 || box.SizeY() < 1e-7 || box.SizeZ() < 1e-7) return true;
    // Two sheets lying on each other enclose nothing, whatever their box.
    const double volume = mesh::EnclosedVolume(*solid);
    return std::fabs(volume) < 1e-12 * box.Volume() || (volume < 0 && -volume <= kRepairVolumeShare * total);
  });
  // A sliver solid of an exact cut left with a triangle no repair could take away is left out where
  // all such slivers together hold less than the volume the repairs may move (the mold minus its
  // copy moved 0.003 mm along y leaves one of 0.00024 mm3 among 58 solids); larger ones stay and
  // fail the result as they are.
  if (m_exactSplit && solids.size() > 1) {
    double budget = ExactVolumeSlack(m_repairVolume / kExactRepairShare, 0);
    std::erase_if(solids, [&budget](const std::unique_ptr<CTriangleArray>& solid) {
      if (!HoldsDegenerate(*solid)) return false;
      const double volume = std::fabs(mesh::EnclosedVolume(*solid));
      if (!(volume <= budget)) return false;
      budget -= volume;
      return true;
    });
  }
  // Where the operands' surfaces lie along each other (triangles crossing the other surface
  // several times over), the first try left the result open, or the pieces were cut with exact
  // decisions, the result is checked for crossing itself: corners welded or rounded there may
  // fold pieces thinner than those moves. Elsewhere the check would cost about as much as the
  // operation.
  m_crossesItself = false;
  const bool delicate =
      m_exactSplit || weldPasses > 1 ||
      (m_operandTriangles > 0 && 4 * static_cast<int64_t>(crossingPairs) > m_operandTriangles);
  for (size_t k = 0; k < solids.size() && delicate && !m_crossesItself; ++k)
    m_crossesItself = mesh::CrossesItself(*solids[k]);
}

bool CMeshBoolean::IsClosedSolid(CTriangleArray& solid, bool touching) {
  CVertexWeldMap map;
  map.Build(solid, false);
  int open = 0, same = 0, further = 0;
  map.IsClosedManifold(open, same, further);
  // One solid made of shells that touch along an edge runs that edge more than twice.
  if (open != 0 || same != 0 || (further != 0 && !touching)) return false;
  for (int i = 0; i < solid.GetSize(); ++i)
    if (solid[i].HasCoincidentVertices()) return false;
  return true;
}

bool CMeshBoolean::OutweighsSnap() const {
  double volume = 0;
  for (const auto& solid : solids) volume += std::fabs(mesh::EnclosedVolume(*solid));
  return m_nearSnapSweep <= kSnapVolumeShare * volume;
}

bool CMeshBoolean::SolidsMeet() const {
  if (solids.size() < 2) return false;
  std::vector<std::pair<CPoint3D, size_t>> corners;
  for (size_t k = 0; k < solids.size(); ++k)
    for (int i = 0; i < solids[k]->GetSize(); ++i)
      for (const CPointXYZ& p : (*solids[k])[i].vertex) corners.emplace_back(CPoint3D(p.x, p.y, p.z), k);
  std::sort(corners.begin(), corners.end(), [](const auto& u, const auto& v) {
    return std::tie(u.first.x, u.first.y, u.first.z) < std::tie(v.first.x, v.first.y, v.first.z);
  });
  for (size_t i = 1; i < corners.size(); ++i) {
    const CPoint3D& p = corners[i - 1].first;
    const CPoint3D& q = corners[i].first;
    if (p.x == q.x && p.y == q.y && p.z == q.z && corners[i - 1].second != corners[i].second) return true;
  }
  return false;
}

bool CMeshBoolean::AllClosed() const {
  // Exact corners: a result is closed only when its own corners meet, not merely their keys. An
  // edge of more than two triangles or a corner of more than one fan is not a 2-manifold. A
  // triangle without area that the sliver removal could not take away fails the result too, and
  // so does one found crossing itself.
  if (m_crossesItself) return false;
  for (const auto& solid : solids)
    if (HoldsDegenerate(*solid)) return false;
  if (closeAsFloat && !solids.empty()) {
    const auto largest = std::max_element(solids.begin(), solids.end(), [](const auto& x, const auto& y) {
      return x->GetBox().Volume() < y->GetBox().Volume();
    });
    if (!mesh::IsClosedSurface(**largest, false, true)) return false;
  }
  if (m_checkedManifold) return true;
  for (const auto& solid : solids)
    if (!mesh::IsClosedManifold(*solid)) return false;
  return true;
}

EMeshStatus CMeshBoolean::Assemble() {
  solids.clear();
  m_checkedManifold = false;
  if (crossingPairs != 0) {
    // Only the decision without crossings looks at the operands again: free them before the
    // result solids are made, which lowers the peak memory of large meshes.
    ReleaseOperands();
  }
  if (crossingPairs == 0) {
    AssembleWithoutCrossings();
  } else if (singleSolid) {
    auto solid = std::make_unique<CTriangleArray>();
    solid->Swap(output);
    output.RemoveAll();
    solids.push_back(std::move(solid));
  } else {
    AssembleShells();
  }
  FinishSolids();
  return EMeshStatus::ok;
}
