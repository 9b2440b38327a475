// The plain side of the wing and rudder fairing and slot editors: which fields each kind edits and
// when they are enabled, the new-item values, the clamps of the values read back, the list row
// texts, the project list of a kind and the ".dat" airfoil loading.
#pragma once

#include <memory>
#include <string>

class CProgetto;
class CSweptItem;

enum class ESweptItemKind { wingFairing, rudderFairing, wingSlot, rudderSlot };

// The pipeline stage that builds the items of the kind: 3, 4, 5 or 6.
int GetItemStage(ESweptItemKind kind);
bool IsFairingKind(ESweptItemKind kind);
// Wing items are drawn in the side view, rudder items in the top view.
bool IsWingKind(ESweptItemKind kind);

// The edited fields, in the order the dialogs read them back.
enum class EItemField {
  name,
  chord,
  posX,
  posY,
  incidence,
  halfWingDistance,
  rootDihedral,
  sweepLE,
  sweepTE,
  sideVertical,
  sideHorizontal,
  autoBaseY,
  baseY,
  moldedDistance,
  shape,
  thickness,
  diameter,
  airfoilName,
  smooth,
  loadDat
};

// Whether the dialog of the kind has the field.
bool ItemHasField(ESweptItemKind kind, EItemField field);
// Whether the field's control is enabled for the shape (kProfile...) and the automatic base flag.
bool IsItemFieldEnabled(EItemField field, int shape, int autoBaseY);

// The values a dialog edits: lengths in millimetres, angles in radians.
struct SSweptItemValues {
  std::string Nome;
  int TipoProfilo = 0;
  double SpessRettMM = 8.0;
  std::string NomeProfilo;
  int SMOOTH = 1;
  double CordaMM = 0.0;
  double PosNasoMMx = 0.0;
  double PosNasoMMy = 0.0;
  double DiameterMM = 15.0;
  double AngoloIncidenza = 0.0;
  double AngoloSweptLE = 0.0;
  double AngoloSweptTE = 0.0;
  double DistanzaFraSemialiMM = 0.0;
  double DiedroAngoloRoot = 0.0;
  double AngoloVertical = 0.0;
  double AngoloHorizontal = 0.0;
  int AutoBaseY = 1;
  double BaseYMM = 0.0;
  double ProfonditaScassoMM = 0.0;
};

// The record's edited fields (those its kind lacks keep their defaults).
SSweptItemValues GetItemValues(const CSweptItem& item);
// Only the fields the record's kind has.
void SetItemValues(CSweptItem& item, const SSweptItemValues& values);

// The new-item values of the kind over the project: the name, chord and nose at one fifth of the
// length (rudder items: nose at the length less the chord), a rudder fairing's nose height 5 mm
// above the side upper outline, a rudder slot's sweeps 30 and 20 degrees, a wing fairing's
// half-wing distance the formers' width over the length plus 10 mm.
SSweptItemValues GetNewItemValues(ESweptItemKind kind, CProgetto& project);

// The clamps of the values read back: thickness and diameter at least 1 mm, chord at least 10 mm,
// a fairing's half-wing distance above 5 mm, sweeps and dihedral within 80 degrees, a fairing's
// side vertical angle within 60 and horizontal angle within 45 degrees. Every value is then held
// to the range the project's reader takes (GetItemFieldRange), values from a wing design too.
void ClampItemValues(ESweptItemKind kind, SSweptItemValues& values);

// The range outside which a numeric field's value is refused: the project reader's, in the
// field's unit (millimetres, degrees for angles). Values that ClampItemValues brings into range
// (sizes below their minimum, the clamped angles) take any finite number.
struct SItemFieldRange {
  double lo = 0.0;
  double hi = 0.0;
};
SItemFieldRange GetItemFieldRange(ESweptItemKind kind, EItemField field);

// The position label's string id: centre while rounded, nose otherwise; (x,z) for rudder slots.
const char* PositionLabelKey(ESweptItemKind kind, int shape);

// The texts of an item's list row; the incidence is empty for a rounded item.
struct SItemRowTexts {
  std::string name, airfoil, size, incidence;
};
SItemRowTexts GetItemRowTexts(const CSweptItem& item);

// The project's list of one kind, seen through the common item type.
class ISweptItemList {
 public:
  virtual ~ISweptItemList() = default;
  virtual int GetSize() const = 0;
  virtual CSweptItem* GetAt(int index) const = 0;
  // Appends a deep copy; its index.
  virtual int AddCopy(const CSweptItem& item) = 0;
  // Every field of the source into the item at index, its cached solids emptied.
  virtual void CopyAt(int index, const CSweptItem& source) = 0;
  virtual void RemoveAt(int index) = 0;
};
std::unique_ptr<ISweptItemList> GetItemList(CProgetto& project, ESweptItemKind kind);
// A new record of the kind with the record's own defaults.
std::unique_ptr<CSweptItem> MakeNewItem(ESweptItemKind kind);
// A new record of the kind holding a deep copy of the source (null for a source of another kind).
std::unique_ptr<CSweptItem> CloneItem(ESweptItemKind kind, const CSweptItem& source);
// Every field of the source into the target of the same kind.
void CopyItem(ESweptItemKind kind, CSweptItem& target, const CSweptItem& source);

// Reads the ".dat" file into a new point list that replaces the item's airfoil points only when
// the file was read and the geometry could be built from it; otherwise the previous points and name
// stay (and the geometry is rebuilt from them). A point beyond ten chords (or not finite) refuses
// the file with "Error: the DAT file is probably not correct" before any geometry is built; the
// reader and the geometry report their own failures. 1 when the new airfoil was taken, its name in
// *name.
int LoadItemAirfoil(CSweptItem& item, const CProgetto& project, const std::string& path, std::string* name);
