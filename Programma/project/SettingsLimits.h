// The ranges that values read from a project's settings file are held to: those of the program's
// dialogs, and sizes positive and far below where the mold's arithmetic overflows.
#pragma once

#include <algorithm>
#include <string_view>

#include "shell/IniFile.h"

// STL generation settings, as the STL settings dialog holds them.
inline constexpr int kMinStepsAlong = 10;
inline constexpr int kMinStepsAround = 50;
inline constexpr int kMaxSteps = 1000;
inline constexpr double kMinStlTolerance = 0.01;
inline constexpr double kMaxStlTolerance = 2.0;

// Lengths and sizes in millimetres: positive, at most 100 m.
inline constexpr double kMinSizeMM = 0.01;
inline constexpr double kMaxSizeMM = 1e5;
// Coordinates and offsets in millimetres.
inline constexpr double kMaxCoordinateMM = 1e5;
// Angles in degrees (lean, sweep, dihedral, incidence): short of a right angle.
inline constexpr double kMaxAngleDeg = 89.0;
// Pixel positions and sizes of the plan pictures.
inline constexpr int kMaxPixels = 1000000;
// Angles of a direction in degrees: one turn either way.
inline constexpr double kMaxTurnDeg = 360.0;

// Readers of the settings file's values, each held to its range (a value that is not finite
// gives the default).
inline double ReadSizeMM(const CIniFile& ini, std::string_view section, std::string_view key, double def) {
  return ini.GetDoubleInRange(section, key, def, kMinSizeMM, kMaxSizeMM);
}
inline double ReadThicknessMM(const CIniFile& ini, std::string_view section, std::string_view key,
                              double def) {
  return ini.GetDoubleInRange(section, key, def, 0.0, kMaxSizeMM);
}
inline double ReadCoordinateMM(const CIniFile& ini, std::string_view section, std::string_view key,
                               double def) {
  return ini.GetDoubleInRange(section, key, def, -kMaxCoordinateMM, kMaxCoordinateMM);
}
// The molded distance of a wing or rudder slot: signed (a negative one keeps the cut where it reaches
// below that height), within the coordinates' range.
inline constexpr double kMaxMoldedDistanceMM = kMaxCoordinateMM;
inline double ReadMoldedDistanceMM(const CIniFile& ini, std::string_view section, std::string_view key) {
  return ini.GetDoubleInRange(section, key, 0.0, -kMaxMoldedDistanceMM, kMaxMoldedDistanceMM);
}
inline double ReadLeanDeg(const CIniFile& ini, std::string_view section, std::string_view key, double def) {
  return ini.GetDoubleInRange(section, key, def, -kMaxAngleDeg, kMaxAngleDeg);
}
inline double ReadTurnDeg(const CIniFile& ini, std::string_view section, std::string_view key, double def) {
  return ini.GetDoubleInRange(section, key, def, -kMaxTurnDeg, kMaxTurnDeg);
}
inline int ReadFlag(const CIniFile& ini, std::string_view section, std::string_view key, int def) {
  return ini.GetIntInRange(section, key, def, 0, 1);
}
// A kind code whose values the record lists as lo..hi: any other refuses the open.
inline int ReadCode(const CIniFile& ini, std::string_view section, std::string_view key, int def, int lo,
                    int hi) {
  return ini.GetIntInRange(section, key, def, lo, hi);
}
// Former ids: far enough from the int range's ends that numbering new formers after the largest
// one cannot overflow.
inline constexpr int kMaxFormerId = 1000000000;
// The most formers a project holds: the initial formers dialog's cap.
inline constexpr int kMaxFormers = 300;
// The most items of any other list (slots, fairings, STL elements): no dialog bounds them, and a
// fuselage carries far fewer.
inline constexpr int kMaxListItems = 300;

// Reads the items of a list whose count is the key "Num" of the section, item i from its own
// section (sectionName(i)); never more than max, nor than the file has sections that hold keys
// (empty sections back no item). With missingAsNew an item whose section is missing or empty reads
// as a new one (the item lists); without, it is left out (the formers: none is made from nothing).
// A count that does not match what was read is noted as held (CIniFile::NoteHeldValue). readItem(i)
// appends item i.
template <class SectionName, class ReadItem>
void ReadListItems(const CIniFile& ini, std::string_view section, int max, bool missingAsNew,
                   const SectionName& sectionName, const ReadItem& readItem) {
  const int stated = ini.GetInt(section, "Num", 0);
  const int count = std::min({stated, max, ini.CountSectionsWithKeys()});
  int read = 0;
  for (int i = 0; i < count; ++i) {
    if (!missingAsNew && ini.CountKeys(sectionName(i)) == 0) continue;
    readItem(i);
    ++read;
  }
  if (read != stated) ini.NoteHeldValue(section, "Num");
}
