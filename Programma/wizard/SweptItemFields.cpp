// Field tables, new-item values, clamps, list texts and airfoil loading of the fairing and slot
// editors.
#include "wizard/SweptItemFields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/model/Extents2D.h"
#include "drawing/model/PointList.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Fairing.h"
#include "project/PellantProject.h"
#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "project/WingSlot.h"
#include "shell/RasterUnit.h"

namespace {

// The limits below are written in degrees and multiplied by this, since the records hold radians:
// the sweep limit of 80 degrees is about 1.396.
constexpr double kDegree = std::numbers::pi / 180.0;
// "Error: the DAT file is probably not correct".
constexpr unsigned kMsgDatNotCorrect = 64548;
constexpr double kMinChordMM = 10.0;
constexpr double kMinSectionMM = 1.0;
// ClampItemValues applies this minimum to fairings; a slot's distance may go down to 0.
constexpr double kMinHalfWingDistanceMM = 5.0;
constexpr double kSweepLimit = 80.0 * kDegree;
constexpr double kSideVerticalLimit = 60.0 * kDegree;
constexpr double kSideHorizontalLimit = 45.0 * kDegree;
constexpr double kNewChordFraction = 0.2;
constexpr double kNewRudderFairingRise = 5.0;
constexpr double kNewHalfWingMargin = 10.0;

// Bounds a value evenly on both sides of zero. The limit must not be negative, because std::clamp
// requires the lower bound not to exceed the upper one.
double Limit(double value, double limit) { return std::clamp(value, -limit, limit); }

// The reader's bound of the incidence, which the file holds in radians.
constexpr double kMaxIncidence = kMaxAngleDeg;

std::string FormatMm(double mm) {
  // Without a unit converter the length is given in millimetres with two decimals: 12.5 becomes
  // "12.50 mm".
  return g_pUnits ? g_pUnits->FormatLength(mm, 2, 3) : platform::FormatC("%.2lf mm", mm);
}

// The list adapter of one concrete list type.
template <class List, class Item>
class CItemListOf final : public ISweptItemList {
 public:
  // The adapter refers to the project's own list and holds no items, so it must not outlive the
  // project.
  explicit CItemListOf(List& list) : m_list(list) {}
  int GetSize() const override { return m_list.GetSize(); }
  CSweptItem* GetAt(int index) const override { return m_list.GetAt(index); }
  // The cast is unchecked: the item must be of the adapter's own class, which holds when both were
  // made for the same kind. The result is the index of the new copy.
  int AddCopy(const CSweptItem& item) override { return m_list.AddCopy(static_cast<const Item&>(item)); }
  void CopyAt(int index, const CSweptItem& source) override {
    Item* target = m_list.GetAt(index);
    if (!target) return;
    target->CopyFrom(static_cast<const Item&>(source));
    // The copied record goes into the list without solids; an index without a record is ignored
    // above.
    target->m_Solids.GetSolids().RemoveAll();
  }
  void RemoveAt(int index) override { m_list.RemoveAt(index); }

 private:
  List& m_list;
};

template <class Item>
std::unique_ptr<CSweptItem> CloneAs(const CSweptItem& source) {
  // A source of another class gives null here, unlike CopyItem, which casts without a check.
  const auto* typed = dynamic_cast<const Item*>(&source);
  if (!typed) return nullptr;
  auto copy = std::make_unique<Item>();
  copy->CopyFrom(*typed);
  return copy;
}

}  // namespace

// Ties each kind to the project stage that builds it; the dialog passes the result to the mesh
// swap and to the 3D preview.
int GetItemStage(ESweptItemKind kind) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return kStageWingFairings;
    case ESweptItemKind::rudderFairing:
      return kStageRudderFairings;
    case ESweptItemKind::wingSlot:
      return kStageWingSlots;
    case ESweptItemKind::rudderSlot:
      return kStageRudderSlots;
  }
  return kStageWingFairings;
}

bool IsFairingKind(ESweptItemKind kind) {
  return kind == ESweptItemKind::wingFairing || kind == ESweptItemKind::rudderFairing;
}

bool IsWingKind(ESweptItemKind kind) {
  return kind == ESweptItemKind::wingFairing || kind == ESweptItemKind::wingSlot;
}

bool ItemHasField(ESweptItemKind kind, EItemField field) {
  // This table decides which controls the dialog creates, and a field refused here has a null
  // GetField. The default covers what the four kinds share: name, chord, position, sweeps, shape
  // sizes, airfoil name, smoothing and file loading.
  const bool wing = IsWingKind(kind), fairing = IsFairingKind(kind);
  switch (field) {
    case EItemField::incidence:
    case EItemField::halfWingDistance:
    case EItemField::rootDihedral:
      return wing;
    case EItemField::sideVertical:
      return kind == ESweptItemKind::wingFairing;
    case EItemField::sideHorizontal:
      return fairing;
    case EItemField::autoBaseY:
    case EItemField::baseY:
      return kind == ESweptItemKind::rudderFairing;
    case EItemField::moldedDistance:
      return !fairing;
    default:
      return true;
  }
}

bool IsItemFieldEnabled(EItemField field, int shape, int autoBaseY) {
  // Depends on the shape and the automatic base height alone; whether the kind has the field at
  // all is ItemHasField's matter. For a rounded section the chord, incidence, sweeps and thickness
  // are off and the diameter is on.
  switch (field) {
    case EItemField::chord:
    case EItemField::incidence:
    case EItemField::sweepLE:
    case EItemField::sweepTE:
      return shape != kProfileRounded;
    case EItemField::baseY:
      return autoBaseY == 0;
    case EItemField::thickness:
      return shape == kProfileRectangular;
    case EItemField::diameter:
      return shape == kProfileRounded;
    case EItemField::smooth:
    case EItemField::loadDat:
      return shape == kProfileAirfoil;
    default:
      return true;
  }
}

SSweptItemValues GetItemValues(const CSweptItem& item) {
  // Flattens the record, whatever its class, into one set of values. Fields that the class lacks
  // keep the defaults of SSweptItemValues. Angles stay in radians and lengths in millimetres, as
  // stored.
  SSweptItemValues v;
  const CSectionProfile& p = item.m_Profile;
  v.Nome = item.Nome;
  v.TipoProfilo = p.TipoProfilo;
  v.SpessRettMM = p.SpessRettMM;
  v.NomeProfilo = p.NomeProfilo;
  v.SMOOTH = p.SMOOTH;
  v.CordaMM = p.CordaMM;
  v.PosNasoMMx = p.PosNasoMM.x;
  v.PosNasoMMy = p.PosNasoMM.y;
  v.DiameterMM = p.DiameterMM;
  v.AngoloIncidenza = p.AngoloIncidenza;
  v.AngoloSweptLE = item.AngoloSweptLE;
  v.AngoloSweptTE = item.AngoloSweptTE;
  if (const auto* f = dynamic_cast<const CFairingItem*>(&item)) v.AngoloHorizontal = f->AngoloHorizontal;
  // The casts are separate tests and not alternatives, because a wing fairing is also a
  // CFairingItem and takes values from both blocks.
  if (const auto* f = dynamic_cast<const CWingFairing*>(&item)) {
    v.DistanzaFraSemialiMM = f->DistanzaFraSemialiMM;
    v.DiedroAngoloRoot = f->DiedroAngoloRoot;
    v.AngoloVertical = f->AngoloVertical;
  }
  if (const auto* f = dynamic_cast<const CRudderFairing*>(&item)) {
    v.AutoBaseY = f->AutoBaseY;
    v.BaseYMM = f->BaseYMM;
  }
  if (const auto* s = dynamic_cast<const CSlotItem*>(&item)) v.ProfonditaScassoMM = s->ProfonditaScassoMM;
  if (const auto* s = dynamic_cast<const CWingSlot*>(&item)) {
    v.DistanzaFraSemialiMM = s->DistanzaFraSemialiMM;
    v.DiedroAngoloRoot = s->DiedroAngoloRoot;
  }
  return v;
}

// The mirror of GetItemValues: a field handled in one must be handled in the other, or reading and
// writing back would lose it. Values that the item's class lacks are dropped. The airfoil outline,
// the components and the solids are not touched, and the geometry is not rebuilt.
void SetItemValues(CSweptItem& item, const SSweptItemValues& v) {
  CSectionProfile& p = item.m_Profile;
  item.Nome = v.Nome;
  p.TipoProfilo = v.TipoProfilo;
  p.SpessRettMM = v.SpessRettMM;
  p.NomeProfilo = v.NomeProfilo;
  p.SMOOTH = v.SMOOTH;
  p.CordaMM = v.CordaMM;
  p.PosNasoMM = {v.PosNasoMMx, v.PosNasoMMy};
  p.DiameterMM = v.DiameterMM;
  p.AngoloIncidenza = v.AngoloIncidenza;
  item.AngoloSweptLE = v.AngoloSweptLE;
  item.AngoloSweptTE = v.AngoloSweptTE;
  if (auto* f = dynamic_cast<CFairingItem*>(&item)) f->AngoloHorizontal = v.AngoloHorizontal;
  if (auto* f = dynamic_cast<CWingFairing*>(&item)) {
    f->DistanzaFraSemialiMM = v.DistanzaFraSemialiMM;
    f->DiedroAngoloRoot = v.DiedroAngoloRoot;
    f->AngoloVertical = v.AngoloVertical;
  }
  if (auto* f = dynamic_cast<CRudderFairing*>(&item)) {
    f->AutoBaseY = v.AutoBaseY;
    f->BaseYMM = v.BaseYMM;
  }
  if (auto* s = dynamic_cast<CSlotItem*>(&item)) s->ProfonditaScassoMM = v.ProfonditaScassoMM;
  if (auto* s = dynamic_cast<CWingSlot*>(&item)) {
    s->DistanzaFraSemialiMM = v.DistanzaFraSemialiMM;
    s->DiedroAngoloRoot = v.DiedroAngoloRoot;
  }
}

SSweptItemValues GetNewItemValues(ESweptItemKind kind, CProgetto& project) {
  // The record's own defaults where the kind sets no new-item value.
  SSweptItemValues v = GetItemValues(*MakeNewItem(kind));
  // With a length of 1000 mm the chord is 200. A wing item starts at x 200, and a rudder item at
  // 800, so that its trailing edge lies at the end of the fuselage. A very short project can give
  // a chord below the minimum; the dialog's first OnApply raises it through ClampItemValues.
  const double length = project.LunghezzaMM;
  v.CordaMM = kNewChordFraction * length;
  v.PosNasoMMx = IsWingKind(kind) ? kNewChordFraction * length : length - v.CordaMM;
  switch (kind) {
    case ESweptItemKind::wingFairing:
      v.Nome = platform::LoadString("ITEM_NEW_WING_FAIRING");
      // Makes the gap between the half wings 10 mm wider than the width found on the formers: 80
      // gives 90.
      v.DistanzaFraSemialiMM = project.GetFormersWidthNear(0.0, length) + kNewHalfWingMargin;
      break;
    case ESweptItemKind::rudderFairing: {
      v.Nome = platform::LoadString("ITEM_NEW_RUDDER_FAIRING");
      CExtents2D box;
      project.m_SideUpper.GetExtents(box, false);
      // Places the fairing 5 mm above the highest point of the upper side outline.
      v.PosNasoMMy = box.top + kNewRudderFairingRise;
      break;
    }
    case ESweptItemKind::wingSlot:
      v.Nome = platform::LoadString("ITEM_NEW_WING_SLOT");
      break;
    case ESweptItemKind::rudderSlot:
      v.Nome = platform::LoadString("ITEM_NEW_RUDDER_SLOT");
      break;
  }
  return v;
}

// The editor's own limits are applied first and the project's file limits last, so the file limits
// prevail where the two differ. Values are changed silently, with no message and no result.
void ClampItemValues(ESweptItemKind kind, SSweptItemValues& v) {
  v.SpessRettMM = std::max(v.SpessRettMM, kMinSectionMM);
  v.CordaMM = std::max(v.CordaMM, kMinChordMM);
  v.DiameterMM = std::max(v.DiameterMM, kMinSectionMM);
  // Rudder fairings pass through here too, though they have no half-wing distance or vertical
  // angle; SetItemValues later drops those two.
  if (IsFairingKind(kind)) {
    // A distance of 3 mm becomes 5 for a fairing; for a slot it stays 3.
    if (v.DistanzaFraSemialiMM <= kMinHalfWingDistanceMM) v.DistanzaFraSemialiMM = kMinHalfWingDistanceMM;
    v.AngoloVertical = Limit(v.AngoloVertical, kSideVerticalLimit);
    v.AngoloHorizontal = Limit(v.AngoloHorizontal, kSideHorizontalLimit);
  }
  v.AngoloSweptLE = Limit(v.AngoloSweptLE, kSweepLimit);
  v.AngoloSweptTE = Limit(v.AngoloSweptTE, kSweepLimit);
  // The dihedral shares the sweeps' limit of 80 degrees.
  v.DiedroAngoloRoot = Limit(v.DiedroAngoloRoot, kSweepLimit);
  // What the project's reader refuses never reaches the record.
  for (double* size : {&v.SpessRettMM, &v.CordaMM, &v.DiameterMM})
    *size = std::clamp(*size, kMinSizeMM, kMaxSizeMM);
  // For slots this is the only lower bound, and it turns a negative distance into 0.
  v.DistanzaFraSemialiMM = std::clamp(v.DistanzaFraSemialiMM, 0.0, kMaxSizeMM);
  v.ProfonditaScassoMM = Limit(v.ProfonditaScassoMM, kMaxMoldedDistanceMM);
  for (double* coordinate : {&v.PosNasoMMx, &v.PosNasoMMy, &v.BaseYMM})
    *coordinate = Limit(*coordinate, kMaxCoordinateMM);
  v.AngoloIncidenza = Limit(v.AngoloIncidenza, kMaxIncidence);
  // For fairings this comes on top of the 60 and 45 degree limits above, so the tighter of the two
  // counts.
  v.AngoloVertical = Limit(v.AngoloVertical, kMaxTurnDeg * kDegree);
  v.AngoloHorizontal = Limit(v.AngoloHorizontal, kMaxTurnDeg * kDegree);
}

// Gives the bounds beyond which a field refuses an entry, in degrees for angles and millimetres
// for lengths. They are looser than ClampItemValues on purpose of order: the field accepts first
// and the clamp corrects after, so a chord of 4 is accepted and stored as 10. The kind has no
// influence.
SItemFieldRange GetItemFieldRange(ESweptItemKind, EItemField field) {
  constexpr double kAny = std::numeric_limits<double>::max();
  switch (field) {
    case EItemField::chord:
    case EItemField::thickness:
    case EItemField::diameter:
    case EItemField::halfWingDistance:
      return {0.0, kMaxSizeMM};
    case EItemField::moldedDistance:
      return {-kMaxMoldedDistanceMM, kMaxMoldedDistanceMM};
    case EItemField::posX:
    case EItemField::posY:
    case EItemField::baseY:
      return {-kMaxCoordinateMM, kMaxCoordinateMM};
    case EItemField::incidence:
      return {-kMaxIncidence / kDegree, kMaxIncidence / kDegree};
    default:
      // The sweeps, the dihedral and the side angles are open here and get their limits from
      // ClampItemValues. The lower bound is the negated maximum, since min() of a floating type is
      // its smallest positive normal value.
      return {-kAny, kAny};
  }
}

const char* PositionLabelKey(ESweptItemKind kind, int shape) {
  // A rounded section is placed by its centre and the other shapes by their nose; rudder slots
  // name the plane XZ, the other kinds XY.
  const bool rounded = shape == kProfileRounded;
  if (kind == ESweptItemKind::rudderSlot)
    return rounded ? "ITEM_CENTER_POSITION_XZ" : "ITEM_NOSE_POSITION_XZ";
  return rounded ? "ITEM_CENTER_POSITION_XY" : "ITEM_NOSE_POSITION_XY";
}

SItemRowTexts GetItemRowTexts(const CSweptItem& item) {
  SItemRowTexts row;
  const CSectionProfile& p = item.m_Profile;
  row.name = item.Nome;
  // The two escaped bytes are the degree sign in UTF-8. An incidence of 0.0349 radians reads 2.00
  // with that sign.
  const std::string incidence = platform::FormatC("%.2lf\xC2\xB0", p.AngoloIncidenza / kDegree);
  switch (p.TipoProfilo) {
    case kProfileRectangular:
      row.airfoil = platform::LoadString("ITEM_ROW_RECTANGULAR");
      row.size = FormatMm(p.CordaMM) + " x " + FormatMm(p.SpessRettMM);
      row.incidence = incidence;
      break;
    // The incidence text stays empty, as turning a circle changes nothing.
    case kProfileRounded:
      row.airfoil = platform::LoadString("ITEM_ROW_ROUNDED");
      row.size = platform::LoadString("ITEM_ROW_DIAMETER") + FormatMm(p.DiameterMM);
      break;
    // Takes the airfoil and any other type value, and shows the stored airfoil name as it is.
    default:
      row.airfoil = p.NomeProfilo;
      row.size = platform::LoadString("ITEM_ROW_CHORD") + FormatMm(p.CordaMM);
      row.incidence = incidence;
      break;
  }
  return row;
}

// The caller owns the adapter while the items stay in the project, so adding, copying or removing
// through it changes the project directly. Null is returned only for a value outside the four
// kinds.
std::unique_ptr<ISweptItemList> GetItemList(CProgetto& project, ESweptItemKind kind) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return std::make_unique<CItemListOf<CWingFairingArray, CWingFairing>>(project.m_WingFairings);
    case ESweptItemKind::rudderFairing:
      return std::make_unique<CItemListOf<CRudderFairingArray, CRudderFairing>>(project.m_RudderFairings);
    case ESweptItemKind::wingSlot:
      return std::make_unique<CItemListOf<CWingSlotArray, CWingSlot>>(project.m_WingSlots);
    case ESweptItemKind::rudderSlot:
      return std::make_unique<CItemListOf<CRudderSlotArray, CRudderSlot>>(project.m_RudderSlots);
  }
  return nullptr;
}

// The concrete class chosen here is the one that CopyItem and the list adapters assume for the
// same kind.
std::unique_ptr<CSweptItem> MakeNewItem(ESweptItemKind kind) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return std::make_unique<CWingFairing>();
    case ESweptItemKind::rudderFairing:
      return std::make_unique<CRudderFairing>();
    case ESweptItemKind::wingSlot:
      return std::make_unique<CWingSlot>();
    case ESweptItemKind::rudderSlot:
      return std::make_unique<CRudderSlot>();
  }
  return nullptr;
}

// The result is null when the source is not of the class that the kind stands for.
std::unique_ptr<CSweptItem> CloneItem(ESweptItemKind kind, const CSweptItem& source) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return CloneAs<CWingFairing>(source);
    case ESweptItemKind::rudderFairing:
      return CloneAs<CRudderFairing>(source);
    case ESweptItemKind::wingSlot:
      return CloneAs<CWingSlot>(source);
    case ESweptItemKind::rudderSlot:
      return CloneAs<CRudderSlot>(source);
  }
  return nullptr;
}

void CopyItem(ESweptItemKind kind, CSweptItem& target, const CSweptItem& source) {
  // Both items must be of the class that the kind names, because the casts are not checked. The
  // target object itself stays, so pointers to it and its place in a list remain good.
  switch (kind) {
    case ESweptItemKind::wingFairing:
      static_cast<CWingFairing&>(target).CopyFrom(static_cast<const CWingFairing&>(source));
      break;
    case ESweptItemKind::rudderFairing:
      static_cast<CRudderFairing&>(target).CopyFrom(static_cast<const CRudderFairing&>(source));
      break;
    case ESweptItemKind::wingSlot:
      static_cast<CWingSlot&>(target).CopyFrom(static_cast<const CWingSlot&>(source));
      break;
    case ESweptItemKind::rudderSlot:
      static_cast<CRudderSlot&>(target).CopyFrom(static_cast<const CRudderSlot&>(source));
      break;
  }
}

int LoadItemAirfoil(CSweptItem& item, const CProgetto& project, const std::string& path, std::string* name) {
  CPointList points;
  std::string header;
  // The points go into a local list first, so an unreadable file leaves the item as it was.
  if (!points.ReadFromTextFile(path, &header)) return 0;
  // Airfoil points are fractions of the chord: beyond the bound of a wing's airfoil the file is
  // no airfoil, and the geometry is not tried on it.
  const double bound = kMaxPellantAirfoilPercent * 0.01;
  for (int i = 0; i < points.GetSize(); ++i) {
    const CPoint2D& p = *points.GetAt(i);
    // The finite test is needed beside the bound: a NaN compares false with everything and would
    // pass the size checks.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > bound || std::fabs(p.y) > bound) {
      platform::MessageBox(kMsgDatNotCorrect, platform::MsgIcon::Stop);
      return 0;
    }
  }
  CSectionProfile& profile = item.m_Profile;
  // The old outline is set aside, as the geometry can only be tried with the new one in the
  // profile.
  CPointList previous = std::move(profile.XYProfilo);
  profile.XYProfilo = std::move(points);
  if (item.BuildGeometry(project)) {
    // The name is handed over only on success and is not stored in the profile; that is left to
    // the caller.
    if (name) *name = header;
    return 1;
  }
  profile.XYProfilo = std::move(previous);
  // The failed attempt may have changed the built geometry, so it is built again from the restored
  // outline. With fewer than three points there was no outline to build from.
  if (profile.XYProfilo.GetSize() >= 3) item.BuildGeometry(project);
  return 0;
}
