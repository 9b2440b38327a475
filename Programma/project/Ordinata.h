// COrdinata: one former, a cross-section of the fuselage at a station: its designed parameters and
// settings-file form, its station dimensions taken from the rendered outlines, and the corrections
// that hold the parameters within what the section allows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/model/CadEntity.h"
#include "drawing/model/CustomSpline.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"

class CDocCadData;
class CIniFile;
class CProgetto;

// TipoOrdinata.
inline constexpr int32_t kFormerQuadrilateral = 0;
inline constexpr int32_t kFormerElliptic = 1;

// TipoRound0/1.
inline constexpr int32_t kRoundFillet = 0;
inline constexpr int32_t kRoundChamfer = 1;
inline constexpr int32_t kRoundCustom = 2;

// TipoInterpRaggio: control value, straight part, millimetres, fraction.
inline constexpr int32_t kInterpControl = 0;
inline constexpr int32_t kInterpStraightPart = 1;
inline constexpr int32_t kInterpMillimetres = 2;
inline constexpr int32_t kInterpFraction = 3;
// TipoInterpOffsetYPuntoRaccordo: control value, straight lines, spline through the controls.
inline constexpr int32_t kOffsetInterpSpline = 2;

// Handle kinds of the editing handles: the section's centre, the rounding ends, the widest point,
// the slant corners, custom spline points and their tangent handles. The former handles of the
// project drawing use -1 and -2 for the station and 0..3 for the corner radii.
inline constexpr int32_t kHandleStationSide = -1;
inline constexpr int32_t kHandleStationTop = -2;
inline constexpr int32_t kHandleCentre = -3;
inline constexpr int32_t kHandleUpperX = 10;
inline constexpr int32_t kHandleUpperY = 11;
inline constexpr int32_t kHandleLowerX = 12;
inline constexpr int32_t kHandleLowerY = 13;
inline constexpr int32_t kHandleWidest = 14;
inline constexpr int32_t kHandleSlantUpper = 15;
inline constexpr int32_t kHandleSlantLower = 16;
inline constexpr int32_t kHandleUpperSplinePoint = 17;
inline constexpr int32_t kHandleLowerSplinePoint = 18;
inline constexpr int32_t kHandleUpperTangent0 = 19;
inline constexpr int32_t kHandleUpperTangent1 = 20;
inline constexpr int32_t kHandleLowerTangent0 = 21;
inline constexpr int32_t kHandleLowerTangent1 = 22;

// Handle colours, 0x00BBGGRR.
inline constexpr uint32_t kHandleBlue = 0xFF0000;
inline constexpr uint32_t kHandleGreen = 0x00FF00;
inline constexpr uint32_t kHandleOrange = 0x0080FF;
inline constexpr uint32_t kHandleRed = 0x0000FF;

// The colour of a section handle point: green for the centre (and the tangent kinds), orange for
// the slant corners, blue for the others.
inline uint32_t GetSectionHandleColour(int kind) {
  if (kind == kHandleCentre || kind > kHandleLowerSplinePoint) return kHandleGreen;
  if (kind == kHandleSlantUpper || kind == kHandleSlantLower) return kHandleOrange;
  return kHandleBlue;
}

// Pen style of the dotted lines of the former drawings.
inline constexpr int32_t kPenDotted = 2;

// Appends a handle point entity (SetPoint at p, value 5.0) on the layer: ownerId owner, handle kind
// and colour as given, refPoint (0, 0).
CCadEntity& AddFormerHandle(CRBKCurves& drawing, int layer, int owner, CPoint2D p, int kind, uint32_t colour);

struct CIntPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// What a formers list knows of the largest Id of its formers (0 at least): kept as their Ids are
// set, unknown once the largest may have gone, until the list looks again.
struct CFormerIdWatch {
  int32_t maxId = 0;
  bool known = true;
};

// A former's Id: an int32_t whose every change reaches the watch of the list holding the former, so
// that the list hands out the next Id without looking at every former.
class CFormerId {
 public:
  CFormerId() = default;
  // A copy carries the value only and watches nothing.
  CFormerId(const CFormerId& other) : m_value(other.m_value) {}
  CFormerId& operator=(const CFormerId& other) { return *this = other.m_value; }
  CFormerId& operator=(int32_t value);
  operator int32_t() const { return m_value; }
  // The list that takes the former in; null for none.
  void SetWatch(CFormerIdWatch* watch);

 private:
  int32_t m_value = -1;
  CFormerIdWatch* m_pWatch = nullptr;
};

class COrdinata {
 public:
  COrdinata();
  virtual ~COrdinata();
  COrdinata(const COrdinata&) = delete;
  COrdinata& operator=(const COrdinata&) = delete;

  // Deep copy of every parameter, derived value, entity, list and spline, the message text, the
  // error flag and the Id.
  void CopyFrom(const COrdinata& src);

  // "Ordinata_#<index>".
  static std::string GetSectionName(int index);
  // Settings form. Read forces APPLICA_SPLIT_VERT to 1 and SplitOffsetMM to 0; derived values keep
  // their construction values until the list recomputes.
  void Read(const CIniFile& ini, int index);
  void Write(const CIniFile& ini, int index) const;
  int GetId() const { return Id; }

  // The four TipoInterpRaggio kinds, InterpSlantAngle and TipoInterpOffsetYPuntoRaccordo := 0.
  void MakeControlFormer();
  // Those six values from the other former; nothing for null.
  void CopyInterpolationKinds(const COrdinata* other);

  // Shape presets of new formers: 0 squared, 1 top rounded, 2 bottom rounded, 3 both rounded,
  // 4 elliptical, 5 full roundings as custom splines (it takes the station dimensions from the
  // project's outlines, messages with the index); other kinds change nothing.
  void ApplyInitialShape(CProgetto& project, int preset, int index);

  // ---- Section shape ----

  // Rebuilds the outline, its upper part, the two widest pieces, the lower part and the region:
  // two half ellipses, or the rounded trapezoid as a smart shape, whose custom splines are then
  // placed where its corners put them (the upper on the upper left corner, the lower on the lower
  // right one). Answers 1.
  int BuildSection();
  // The former's smart shape without custom splines.
  void MakeSmartShape(CCadEntity& target) const;
  // Replaces the upper (lower) custom spline by one with n plain points following the present
  // upper (lower) right rounding: a quarter ellipse, the corner's fillet or chamfer (a custom
  // corner counts as chamfer), or the diagonal (0, 0)-(1, 1) when the rounding is null. 0, with
  // the spline unchanged, when the corner curve cannot be made.
  int MakeUpperSplineFromShape(int n);
  int MakeLowerSplineFromShape(int n);
  // For a former placed between a and b: blends their upper (lower) custom splines at this
  // former's station when either has custom upper (lower) corners, making this former's corners
  // custom; a former without a custom spline takes one made from its shape with as many points as
  // the other's.
  void BlendCustomSplines(const COrdinata& a, const COrdinata& b);
  void BlendUpperSpline(const COrdinata& a, const COrdinata& b);
  void BlendLowerSpline(const COrdinata& a, const COrdinata& b);
  // (PosPerc - pa) / (pb - pa); 0.5 when the two stations coincide.
  double GetBlendFactor(double pa, double pb) const;
  // A custom-rounded quadrilateral whose outline crosses itself gets the error flag and 64434.
  // 1 when the former has no error.
  int CheckSelfIntersection(CProgetto& project, int index);
  // 1 when the outline does not cross itself (outlines other than polylines and smart shapes
  // count as simple, a missing path as crossing).
  int IsSectionSimple() const;

  // ---- Drawings for the editors ----

  // Appends the section outline (colour iColorCurvaEsterna with ownColour, else 7; a 3-pixel pen
  // when emphasised) on "FORMERS", a dotted centre cross and the label " #<index + 1>" on the
  // current layer, after emptying the drawing when asked. Nothing is appended without "FORMERS".
  void DrawOnProjectDrawing(CRBKCurves& drawing, int index, bool clearFirst, bool ownColour,
                            bool emphasised) const;
  // The outline alone (a 2-pixel pen when emphasised).
  void DrawOutlineOnly(CRBKCurves& drawing, bool clearFirst, bool ownColour, bool emphasised) const;
  // Appends the handle points of the control values, moved by (ox, oy): flag 1, tag Id, id the
  // handle kind; the centre first when asked.
  void CollectHandlePoints(CPointList& list, double ox, double oy, bool withCentre) const;
  // Replaces "CONTROL_LINES" of the model's drawing by the former's handles and the points and
  // tangent handles of its custom splines, mirrored to the left side. Nothing without a drawing.
  void DrawControlPoints(CDocCadData* model) const;

  // ---- Station dimensions and corrections; messages go through the project with the index ----

  void ComputeStationX(const CProgetto& project);
  // Station X, top and bottom Y, half-width and height from the rendered outlines, then the offset
  // hold when the offset is a control value.
  void ComputeStation(CProgetto& project, int index);
  // Upper and lower half-widths and the corners (quadrilateral) or the ellipse radii (elliptic).
  void ComputeCorners();
  void RoundingToMm(int k);
  void RoundingToFraction(int k);
  // What rounding k is a fraction of, and the coordinate it starts from; 0 for other k.
  double GetRoundingReference(int k) const;
  double GetRoundingExtreme(int k) const;
  // Clamps the kinds and fractions, then the slant limit and the Y sum check where the user set
  // them.
  void Normalise(CProgetto& project, int index);
  // X roundings, Y rounding sum, null width and height.
  void CheckAll(CProgetto& project, int index);
  // Each answers 1 when nothing had to be corrected.
  int CheckXRoundings(CProgetto& project, int index);
  int CheckYRoundingSum(CProgetto& project, int index);
  int LimitSlant(CProgetto& project, int index);
  int HoldOffset(CProgetto& project, int index);

  // ---- Background picture: "BackImOrdId<Id>.gif", the working copy "Temp" + that name ----

  // Whether the picture is calibrated: the lower axis pixel at least one row below the upper one
  // and a picture size.
  bool IsBackgroundImageCalibrated() const;
  // The picture's path in the temporary project folder or the project folder.
  std::string GetBackgroundImagePath(const CProgetto& project, bool inTemp, bool workingCopy) const;
  // Removes the model's raster background, then places the calibrated picture behind the
  // drawing with its axis over the former's height, moving every entity of the drawing onto it
  // (the move kept as each entity's reference point). 1 when placed.
  int ShowBackgroundImage(const CProgetto& project, CDocCadData& model, bool inTemp, bool workingCopy) const;
  // Copies the picture over its working copy (or back) in the temporary project folder; a missing
  // source copies nothing.
  void CopyImageToWorkingCopy(const CProgetto& project) const;
  void CopyWorkingCopyToImage(const CProgetto& project) const;
  // Widens (changePerc > 0) or narrows the working copy by an even number of pixels, at least 2,
  // and puts both axis pixels at axisPos of the new width. 1 when resized and saved; 0, nothing
  // changed, for no change, no calibration, no file or a failed resample or save.
  int AdjustBackgroundImageWidth(const CProgetto& project, double axisPos, double changePerc);

  // ---- Parameters (stored) ----
  double PosPerc = 0.0;
  int32_t TipoOrdinata = kFormerQuadrilateral;
  double m_RaggioPerc[4] = {0.0, 0.0, 0.0, 0.0};
  int32_t TipoInterpRaggio[4] = {kInterpMillimetres, kInterpMillimetres, kInterpMillimetres,
                                 kInterpMillimetres};
  // Degrees; positive widens the section upwards.
  double SlantAngle = 0.0;
  int32_t InterpSlantAngle = 1;
  int32_t TipoRound0 = kRoundFillet;
  int32_t TipoRound1 = kRoundFillet;
  CCustomSpline m_UpperSpline;
  CCustomSpline m_LowerSpline;
  double OffsetYPuntoRaccordoPerc = 0.0;
  int32_t TipoInterpOffsetYPuntoRaccordo = 0;
  int32_t TipoCoperturaParte[3] = {0, 0, 0};
  double SpessoreCoperturaParteMM[3] = {3.0, 3.0, 3.0};
  int32_t TimeStampSpessoreCoperturaParteAvanti[3] = {0, 0, 0};
  int32_t TimeStampSpessoreCoperturaParteDietro[3] = {0, 0, 0};
  int32_t APPLICA_ALLEGG = 0;
  double SpessoreAlleggMM = 8.0;
  int32_t ALLEGG_KEEP_VERT = 0;
  int32_t ALLEGG_KEEP_ORIZZ = 0;
  int32_t TipoAlleggOrizz = 0;
  double YAlleggOrizzMM = 0.0;
  // 1: custom lightening hole held in m_AlleggShape.
  int32_t TipoAllegg = 0;
  CCadEntity m_AlleggShape{-1};
  int32_t APPLICA_SPLIT_VERT = 1;
  int32_t APPLICA_SPLIT_ORIZZ = 0;
  int32_t TipoSplitOrizz = 0;
  double YSplitOrizzMM = 0.0;
  double SplitOffsetMM = 10.0;
  CIntPoint PuntoUpperImmaginePixel;
  CIntPoint PuntoLowerImmaginePixel;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int16_t iColorCurvaEsterna = 5;

  // ---- Station dimensions (mm) ----
  double m_dStationX = 0.0;
  double m_dTopY = 0.0;
  double m_dBottomY = 0.0;
  double m_dHeight = 0.0;
  double m_dHalfWidth = 0.0;
  double m_dUpperHalfWidth = 0.0;
  double m_dLowerHalfWidth = 0.0;
  double m_dRaggioMM[4] = {0.0, 0.0, 0.0, 0.0};
  // Lower left, lower right, upper right, upper left.
  CPointList m_Corners;
  double m_dWidestY = 0.0;
  double m_dEllipseRx = 0.0;
  double m_dEllipseUpperRy = 0.0;
  double m_dEllipseLowerRy = 0.0;

  // ---- Section geometry ----
  CCadEntity m_Section{-1};
  CCadEntity m_UpperPart{-1};
  CCadEntity m_RightWidest{-1};
  CCadEntity m_LeftWidest{-1};
  CCadEntity m_LowerPart{-1};
  CCadEntity m_Region{-1};

  // ---- Mesh rings ----

  // The half-ring of n points from the right widest point to the top centre (upper) or from the
  // bottom centre to the right widest point (lower), the axis end exactly at x = 0; custom corners
  // span by span. 0, the half-ring empty, when n < 2 or the part gives fewer than n points.
  int SampleUpperHalfRing(int n);
  int SampleLowerHalfRing(int n);
  // Appends bridge points (when the ring holds points), then the half-ring; straightening turns
  // each nearly straight run of the new points into two groups of points coincident with its ends.
  // 1 when the half-ring and its copy have the same count.
  int AppendToRing(int bridgeCount, bool splitBridge, bool straighten, double tolerance);

  // ---- Mesh data ----
  CPointList m_HalfRing;
  CPointList m_HalfRingCopy;
  CRBKCurves m_ScratchCurves;
  CPointList m_Ring;
  int32_t m_nBridgeStart = 0;
  int32_t m_nBridgeEnd = 0;

  // ---- Bookkeeping ----
  // 1 only on the formers that InsertIntermediate adds.
  int32_t m_bIntermedia = 0;
  std::string m_strMessages;
  int32_t m_bError = 0;
  CFormerId Id;

 private:
  void StartHalfRing();
  void StraightenRing(int start, double tolerance);
};
