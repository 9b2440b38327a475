// CMeshBoolean: union, subtraction and intersection of closed triangle solids, and the cut of one
// solid by an axis plane keeping one side; results are lists of solids.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mesh/Entity3D.h"
#include "mesh/Point3D.h"
#include "mesh/TessItem.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"

class CCrossingPoints;
class CSolidLocator;
class CStlTriangleArray;
class CStlTriangleList;
namespace mesh {
struct CStitchPolygons;
}
struct CPlaneCut;

// The result solids of one operation, each an owning triangle list.
using CMeshSolidList = std::vector<std::unique_ptr<CTriangleArray>>;

// Why a mesh operation or one of its steps failed; ok when it succeeded.
enum class EMeshStatus {
  ok,
  // The solid to cut has no triangle.
  emptyInput,
  // A corner, the plane value or the offset is not a finite number.
  nonFiniteInput,
  // A corner, the plane value or the offset lies farther from the origin than kMaxCoordinate.
  coordinateOutOfRange,
  // The operation code is not one the step handles.
  unknownOperation,
  // Memory ran out while working.
  outOfMemory,
  // A step failed with any other exception.
  internalFailure,
  // The operands were closed, yet the result is not a closed, consistently oriented 2-manifold
  // free of zero-area triangles.
  openResult,
  // The result did not close, and an operand crosses itself or encloses no volume facing
  // outwards (a solid turned inside out, or two copies of one in a file).
  crossingOperand,
};

class CMeshBoolean : public CEntity3D {
 public:
  enum Operation { kNone = 0, kUnion = 1, kSubtract = 2, kIntersect = 3, kCutZ = 4, kCutY = 5 };

  // The largest coordinate magnitude an operation takes (2^250, about 1.8e75): the exact
  // orientation tests multiply three coordinate differences and the planes' normals square
  // products of two, and all of them must stay finite.
  static constexpr double kMaxCoordinate = 0x1p250;

  CMeshBoolean();
  ~CMeshBoolean() override;
  CMeshBoolean(const CMeshBoolean&) = delete;
  CMeshBoolean& operator=(const CMeshBoolean&) = delete;

  // The result becomes A u B, A - B or A n B. The operands are read only (the work runs on
  // rounded copies), so the result may be the list A came from. On success the result's
  // previous solids are replaced; on failure (message 64600 when showErrors is set) the result
  // is left exactly as it was and false is answered. GetLastStatus tells why.
  bool Union(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result, bool single);
  bool Subtract(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result, bool single);
  bool Intersect(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result, bool single);
  // Cut by the plane z = c (y = c) keeping the part above (keepAbove) or on and below it, with
  // an optional cap and a prism of the section grown away from the kept part by offset. An empty
  // A answers false without a message (status emptyInput).
  bool CutByPlaneZ(const CTriangleArray& a, double c, CMeshSolidList& result, bool keepAbove, bool cap,
                   double offset);
  bool CutByPlaneY(const CTriangleArray& a, double c, CMeshSolidList& result, bool keepAbove, bool cap,
                   double offset);

  // The same on STL solids: the result list's solids are replaced by the result solids; it may
  // hold A (or B), which is read before the list changes.
  bool Union(CStlTriangleList& a, CStlTriangleList& b, CStlTriangleArray& result, bool single);
  bool Subtract(CStlTriangleList& a, CStlTriangleList& b, CStlTriangleArray& result, bool single);
  bool Intersect(CStlTriangleList& a, CStlTriangleList& b, CStlTriangleArray& result, bool single);
  bool CutByPlaneZ(CStlTriangleList& a, double c, CStlTriangleArray& result, bool keepAbove, bool cap,
                   double offset);
  bool CutByPlaneY(CStlTriangleList& a, double c, CStlTriangleArray& result, bool keepAbove, bool cap,
                   double offset);

  // No open edge, no edge run the same way twice, nor (unless touching shells are admitted) an
  // edge of more than two triangles, corners welded as the program welds them; no triangle with
  // corners closer than the point tolerance.
  static bool IsClosedSolid(CTriangleArray& solid, bool touching);

  // Whether the closed solid part lies within the closed solid whole: points a little inside part
  // behind its largest triangles, each decided exactly, all lie inside whole.
  static bool PartLiesWithin(const CTriangleArray& part, const CTriangleArray& whole);
  // Whether the closed solid part lies within a op b (kUnion, kSubtract, kIntersect) of the closed
  // solids a and b: the same points, each strictly inside or outside both, decided exactly.
  static bool PartLiesInResult(const CTriangleArray& part, const CTriangleArray& a, const CTriangleArray& b,
                               int op);
  // Joins part to solid, closed solids stored as a binary STL stores them whose corners come within
  // reach of each other (pieces of one solid that rounding to floats parted where walls thinner than
  // a float's step held them together): a cube of float corners, kBridgeSide across or four times
  // the gap there, centred between a corner of each, is united with the two as one operand, at the
  // closest places a millimetre apart and wider where a narrow cube leaves them open or apart. True
  // with joined one closed 2-manifold, also as floats, crossing nothing, holding the two's volume
  // and at most the cube's more; side tells the cube's edge. Otherwise false, joined untouched.
  static bool JoinByBridge(const CTriangleArray& solid, const CTriangleArray& part, double reach,
                           CTriangleArray& joined, double& side);
  static constexpr double kBridgeSide = 1e-3;

  // What the user is told of a failed operation op (kUnion, kSubtract, kIntersect) with status:
  // the operation and why, as one clause; empty for a status not reported.
  static std::string DescribeFailure(int op, EMeshStatus status);
  // Tells the user of a failed operation op with status, as an operation with showErrors set does:
  // a refused boolean names the operation and why, other failures give message 64600.
  static void TellFailure(int op, EMeshStatus status);

  // The status of the last operation called above (ok before the first).
  EMeshStatus GetLastStatus() const { return m_lastStatus; }
  // How far, at most, the last boolean's result moved B's surface off A's (the try with B moved off
  // A, its corners snapped onto A's first where they come from floats); 0 where no try moved B so.
  double GetMovedDistance() const { return m_movedB; }

  // Steps of an operation, public for the tests of each phase; each answers its status.
  // Prepare and Classify refuse an operation other than a boolean (unknownOperation). Prepare
  // sorts the operands' triangles into the far ones (into output where the operation keeps them)
  // and the near ones.
  EMeshStatus Prepare();
  EMeshStatus FindCrossings();
  // Replaces every working triangle that received cuts by pieces that follow them; always ok.
  EMeshStatus SplitWorkingTriangles(CTessList& list);
  EMeshStatus Classify();
  // Moves coordinates of B lying within 5e-7 of one of A's on the same axis onto it; with
  // nearCorners also corners of B lying a little farther from a lone corner of A onto it, where
  // their triangles keep their place.
  void SnapOperands(bool nearCorners = false);
  // Cuts the near triangles of both operands where the other surface crosses or touches them,
  // keeps the pieces the operation wants (by exact ray parity, or by their normals where faces
  // coincide) and welds them with the far triangles into output, corners closer than weldScale
  // times the point tolerance as one; empties both near lists. With passFar, the far triangles
  // sharing no corner with a near one go into output as they stand. With meetingOnly, a triangle
  // is cut only by those of the other operand that meet it, not by every one whose plane it crosses.
  // The kept pieces stay until the operation ends, for StitchPieces.
  EMeshStatus SelectPieces(int weldScale = 1, bool passFar = false, bool meetingOnly = false);
  // Welds the pieces SelectPieces kept into output again, corners closer than weldScale times the
  // point tolerance as one; without passFar, the far triangles are welded too from then on.
  EMeshStatus StitchPieces(int weldScale, bool passFar);
  EMeshStatus Assemble();
  // True when a and b lie in one plane; their overlap is then registered on both.
  bool HandleCoplanarPair(CTessItem& a, CTessItem& b);
  // With every decision exact: true when a and b lie exactly in one plane; the parts of each
  // one's edges on the other are registered as cuts placed on it, their crossings made by points.
  bool HandleExactCoplanarPair(CTessItem& a, CTessItem& b, CCrossingPoints& points);
  // Registers on target the part of segment p-q that lies on it.
  void ClipCoplanarEdge(CTessItem& target, const CPoint3D& p, const CPoint3D& q);
  // Classes of the coplanar pieces from their saved normals.
  void ClassifyCoplanar(int op);
  // The class (1 inside, 2 outside, as the operation keeps them) of a piece of A (ofA) or B lying
  // on a piece of the other, the two facing one way (sameFacing, as the working lists hold them,
  // B turned round for a subtraction) or each other.
  static int CoplanarClass(int op, bool ofA, bool sameFacing);
  // emptyInput without triangles to cut.
  EMeshStatus PrepareCut();
  EMeshStatus FindPlaneCrossings();
  EMeshStatus KeepSide();
  EMeshStatus CloseCut();

  int roundInput = 1;
  int inputDecimals = 12;
  int roundOutput = 1;
  int outputDecimals = 12;
  int repairOutput = 0;
  // The result is stored as a binary STL, and its solid of the largest box kept: that solid must
  // also close with its corners rounded to floats. Where B was read back from such a file and lies
  // along A within a float's rounding, the try with B moved off A (GrownSteps) first moves B's
  // coordinates onto A's on each axis, and its moves may sweep as much volume as rounding the
  // result's corners to floats could.
  int closeAsFloat = 0;
  int showErrors = 1;
  int operation = kNone;
  int singleSolid = 0;
  // The triangles of each operand whose boxes meet the other operand's box (B's turned for a
  // subtraction), as Prepare leaves them; the working lists take them for the split along cut
  // segments and loops.
  CTriangleArray nearA;
  CTriangleArray nearB;
  CTessList workA;
  CTessList workB;
  CTriangleArray output;
  int crossingPairs = 0;
  int coplanarPairs = 0;
  // Of the crossing pairs the first cut found, those whose planes meet at less than 0.001 rad
  // (kGrazingSine): there a float cut places the crossing poorly.
  int grazingPairs = 0;
  // How many times the last boolean made and welded its result pieces (each attempt counts).
  int weldPasses = 0;
  CVertexWeldMap coplanarMapA, coplanarMapB;
  int keepAbove = 0;
  double planeValue = 0.0;
  int capCut = 0;
  int offsetCut = 0;
  CPoint3D offsetVector;

  // The rounded operands of the running operation and the solids it has made so far.
  CTriangleArray operandA;
  CTriangleArray operandB;
  CMeshSolidList solids;

 private:
  // The program-facing answer: keeps status as the last one, shows message 64600 once (when
  // showErrors is set) for a failure the user is told of, and answers whether it is ok.
  bool Answer(EMeshStatus status);
  // One operation: its steps with exceptions turned into statuses; the result takes the solids
  // only on success, and the working state is cleared either way.
  EMeshStatus RunBoolean(const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result,
                         bool single, int op);
  EMeshStatus RunCut(const CTriangleArray& a, double c, CMeshSolidList& result, bool above, bool cap,
                     double offset, int op);
  EMeshStatus Conclude(EMeshStatus status, CMeshSolidList& result);
  // x, without its degenerate triangles, encloses a volume facing outwards and crosses nothing.
  static bool IsOutwardSolid(const CTriangleArray& x);
  EMeshStatus BooleanSteps(const CTriangleArray& a, const CTriangleArray& b, bool single, int op);
  // The result solids agree at sample points with the operands as given, rounded and snapped as
  // the first try takes them: a try whose result does not is not accepted (MeshResultCheck.cpp).
  bool ResultMatchesOperands() const;
  // The last try of a boolean whose pieces did not close: B's corners near A's are moved onto
  // them, and the result stands only where the volume those moves may sweep is below its accuracy.
  EMeshStatus SnappedSteps();
  // Cuts, splits, classifies and assembles the working triangles; answers Assemble's status.
  EMeshStatus SplitSteps();
  // SplitSteps with every decision exact: no snap, faces coplanar only exactly, every piece
  // classified by the exact locator; the result's corners stay unrounded where rounding would make
  // it cross itself, and its repairs take away pieces too small to hold and set thin sheets apart
  // by the least steps. True when the result stands: a failure, or closed solids that do not cross
  // themselves, whose volume the operation can give and that match the operands; false when the
  // next try should go.
  bool ExactSteps(EMeshStatus& status);
  // How far the repairs of an exact cut of operands of that volume together may move the volume of
  // its result, own.
  static double ExactVolumeSlack(double operands, double own);
  // A closed result that only a later try found (a wider weld, the second cut, the split along
  // cut segments: the operands lie along each other, as a copy turned by some 0.0001 rad), or one
  // whose closed operands cross at grazing angles, may miss thin pieces between them that the welds
  // closed: the exact cut is made too, once, on the crossings' exact places, and stands where it
  // succeeds; otherwise the found result does, unless its solids meet (nothing then: the next try
  // goes, the operands put back). restart puts the operands back.
  template <class Restart>
  std::optional<EMeshStatus> PreferExact(EMeshStatus found, Restart restart);
  // Where nothing closes a result with the operands as they stand (faces of both lying within the
  // rounding of doubles of each other along a stretch, where the exact cut leaves sheets thinner
  // than that): ExactSteps with B's surface moved off A's by a distance far below the result's
  // accuracy, outwards (inwards for an intersection). True where a result stands, as for
  // ExactSteps, and a closed one only where the volume the move may sweep is below a millionth of
  // its own. restart puts the operands back first.
  template <class Restart>
  bool GrownSteps(Restart restart, EMeshStatus& status);
  EMeshStatus CutSteps(const CTriangleArray& a, double c, bool above, bool cap, double offset, int op);
  // Registers a cut found exactly on t: one along t's border only divides that edge at its ends.
  // source, when given, is the triangle that made it.
  static void GiveExactCut(CTessItem& t, const CPlaneCut& cut, const CTessItem::CCutSource* source = nullptr);
  void PrepareOperand(const CTriangleArray& x, const CTriangleArray& y, CTriangleArray& near, bool keepFar);
  // Turns B's triangles round in place (or back), when they are not already so.
  void TurnOperandB(bool turned);
  // Frees both operands and the lists that are views of them: once the pieces are cut, only the
  // decision without crossings would read them again.
  void ReleaseOperands();
  // The working lists made from the near triangles.
  void MakeWorkLists();
  template <class Contains>
  void ClassifyList(CTessList& w, const Contains& contains, int keep);
  void AssembleWithoutCrossings();
  void AssembleShells();
  void FinishSolids();
  static void RemoveCollapsed(CTriangleArray& solid);
  // Every result solid is a closed, consistently oriented 2-manifold, its corners compared exactly,
  // without a degenerate triangle.
  bool AllClosed() const;
  // Two result solids share a corner: where the true result is one solid joined by a neck thinner
  // than the welds, the welds may have cut it there.
  bool SolidsMeet() const;
  // The edge map of a whole working list, midpoint keys.
  static void BuildWorkMap(CVertexWeldMap& map, CTessList& list);
  // Spreads t's class to unclassified neighbours in the map; from a crossed piece only within
  // its region.
  static void FloodClass(CVertexWeldMap& map, CTessList& list, CTessItem& t);
  // Spreads the classes the split gave pieces from the cuts along them to unclassified triangles
  // joined to them, corners compared exactly, across edges that are no cuts.
  static void FloodVotes(CTessList& list);
  // ok when every corner of the solids and every value is a finite number within kMaxCoordinate
  // of 0; otherwise nonFiniteInput where any is not finite, else coordinateOutOfRange.
  static EMeshStatus CheckInput(std::initializer_list<const CTriangleArray*> solids,
                                std::initializer_list<double> values = {});
  void Clear();
  // Whether Prepare moves corners of B near corners of A onto them, and the volume the last such
  // moves may sweep (none when no corner moved so).
  bool m_snapNearCorners = false;
  // The working triangles are cut with exact decisions only (ExactSteps), and the volume the
  // separation of the result's touching sheets may move, beside its share of the result's own.
  bool m_exactSplit = false;
  double m_repairVolume = 0;
  // The volume of slivers between the operands' surfaces that the result check lets a result of the
  // try with B moved off A leave out where B's corners came from floats (closeAsFloat).
  double m_floatSlivers = 0;
  // The volume of the solids a cut with exact decisions gave, before their repairs.
  double m_cutVolume = 0;
  std::optional<double> m_snapSweep;
  // The volume every move of that snap may sweep, the nearest ones too: a result of the snapped
  // operands smaller than it may be what the snap made (a copy turned by 0.000001 rad about its
  // axis taken from a thin cone leaves slivers that the snap closes).
  double m_nearSnapSweep = 0;
  // The snap of B's corners may sweep no more than a millionth of the result solids' volume.
  bool OutweighsSnap() const;
  // The coordinate of p on the cut axis.
  double CutCoordinate(const CPoint3D& p) const { return operation == kCutY ? p.y : p.z; }

  EMeshStatus m_lastStatus = EMeshStatus::ok;
  double m_movedB = 0;
  // The crossing points FindCrossings made, for the split that follows it.
  std::unique_ptr<CCrossingPoints> m_crossingPoints;
  // The split of an exact cut decides on the crossings' exact places, not their rounded ones.
  bool m_exactPlaces = true;
  // The operands of the running boolean as the caller gave them.
  const CTriangleArray* m_givenA = nullptr;
  const CTriangleArray* m_givenB = nullptr;
  // The pieces the operation keeps, with the far triangles, as SelectPieces made them.
  std::unique_ptr<mesh::CStitchPolygons> m_pieces;
  // output holds the welded pieces: equal corners are the same bits.
  bool m_stitched = false;
  // AcrossEdges of output as the stitch left it.
  std::vector<int> m_across;
  // operandB's triangles are turned round (for a subtraction, from Prepare on).
  bool m_turnedB = false;
  // FinishSolids has found every result solid a closed 2-manifold; the solids are unchanged since.
  bool m_checkedManifold = false;
  // The operands' triangles together, for the share of them that cross the other surface; and
  // whether FinishSolids found a solid crossing itself.
  int m_operandTriangles = 0;
  bool m_crossesItself = false;
};
