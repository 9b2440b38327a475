// CWingFairing and CRudderFairing: the material added to the mold where a wing or the fin meets
// the fuselage, with their settings sections, plan or side regions, additional parts and the
// solids that model stages 3 and 4 unite with the mold.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/model/CadEntity.h"
#include "project/ShapePart.h"
#include "project/WingSlot.h"

class CIniFile;
class CProgetto;
class CRBKCurves;
class CTransform3D;

// Fairings unite their solids with the model.
class CFairingItem : public CSweptItem {
 public:
  using CSweptItem::Apply;
  using CSweptItem::CSweptItem;

  // The profile and its region, then the plan (wing) or side (rudder) region; 1 on success.
  int BuildGeometry(const CProgetto& project) override;
  // Reduces the solids to one as CProgetto::KeepLargestSolid does, then tells 64583 where there
  // was not one: none gives 64560 and 64583, 0; several give 64561 and 64583 and the one of the
  // largest bounding box stays (the first on a tie), 1.
  static int KeepLargestSolid(CStlFile& solids);
  // Appends copies of the additional parts' regions to the drawing on its current layer, placed
  // at the nose.
  virtual void DrawPartsOutlines(CRBKCurves& drawing) const = 0;

  CShapePartArray PartiAgg;
  double AngoloHorizontal = 0.0;
  // The plan region of a wing fairing, the side region of a rudder fairing.
  CCadEntity m_Outline;

 protected:
  virtual int BuildOutline(const CProgetto& project) = 0;
  // Makes the closed polyline through the points, moved by (dx, 0), the outline region.
  int MakeOutline(std::initializer_list<CPoint2D> points, double dx);
  // Every region of every part as a prism across the plane y = level, placed by the shear and cut
  // from (positive depth) or added to the first solid, one solid kept after each; 0 when none is
  // left.
  int ApplyParts(const CProgetto& project, double level, const CTransform3D& shear);
  void CopyFairingFrom(const CFairingItem& other);
  // Draws the parts' regions and answers the index of the first one added.
  int AppendPartRegions(CRBKCurves& drawing) const;
};

class CWingFairing : public CFairingItem {
 public:
  CWingFairing();
  // "WingFairing_#<index>".
  static std::string GetSectionName(int index);
  void Read(const CIniFile& ini, int index);
  // Drops the invalid additional parts as their list's save does.
  void Write(const CIniFile& ini, int index);
  void CopyFrom(const CWingFairing& other);

  using CFairingItem::Apply;
  int Apply(CProgetto& project, int force) override;
  // Swept across the root, trimmed by the side plane, parts applied, placed and mirrored: one
  // solid symmetric about y = 0.
  int BuildSolid(CProgetto& project);
  // Every solid united in turn with the model's first solid.
  EStageStatus Apply(CProgetto& project, CStlFile& model) override;
  void DrawPartsOutlines(CRBKCurves& drawing) const override;

  double DistanzaFraSemialiMM = 0.0;
  double DiedroAngoloRoot = 0.0;
  double AngoloVertical = 0.0;

 protected:
  int BuildOutline(const CProgetto& project) override;
};

class CRudderFairing : public CFairingItem {
 public:
  CRudderFairing();
  // "RudderFairing_#<index>".
  static std::string GetSectionName(int index);
  void Read(const CIniFile& ini, int index);
  void Write(const CIniFile& ini, int index);
  void CopyFrom(const CRudderFairing& other);

  using CFairingItem::Apply;
  int Apply(CProgetto& project, int force) override;
  // Built lying down, trimmed, parts applied and stood upright on the centre plane.
  int BuildSolid(CProgetto& project);
  // The first solid united with the model's first solid.
  EStageStatus Apply(CProgetto& project, CStlFile& model) override;
  void DrawPartsOutlines(CRBKCurves& drawing) const override;
  // With AutoBaseY: BaseYMM becomes the middle between the lowest top and the highest bottom of
  // the formers from x - 10 on, 0 without any.
  void UpdateAutoBaseY(const CProgetto& project, double x);

  int32_t AutoBaseY = 1;
  double BaseYMM = 0.0;

 protected:
  int BuildOutline(const CProgetto& project) override;
};

struct CWingFairingTraits {
  static constexpr const char* kSection = "WingFairings";
  static constexpr const char* kLayer = kLayerWingFairings;
  static constexpr unsigned kProgressText = 64568;
  static constexpr bool kTopView = false;
};
struct CRudderFairingTraits {
  static constexpr const char* kSection = "RudderFairings";
  static constexpr const char* kLayer = kLayerRudderFairings;
  static constexpr unsigned kProgressText = 64588;
  static constexpr bool kTopView = true;
};
using CWingFairingArray = CProjectItemList<CWingFairing, CWingFairingTraits>;
using CRudderFairingArray = CProjectItemList<CRudderFairing, CRudderFairingTraits>;
