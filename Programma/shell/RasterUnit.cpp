// Units of measurement and length formatting.
#include "shell/RasterUnit.h"

#include "platform/CLocale.h"
#include "shell/IniFile.h"

// Converts lengths between millimetres and the display unit and turns them into texts. The unit
// code is read at construction and consulted again on each call, so SetUnitCode takes effect from
// the next conversion, while texts already made keep their old unit. Both formatters convert by
// themselves and must be given millimetres.
CRasterUnit* g_pUnits = nullptr;

CRasterUnit::CRasterUnit() : CRasterUnit(CIniFile()) {}

CRasterUnit::CRasterUnit(const CIniFile& ini) { m_nUnitCode = ini.GetInt(kSection, kKey, 0); }

void CRasterUnit::SetUnitCode(int code) { SetUnitCode(code, CIniFile()); }

void CRasterUnit::SetUnitCode(int code, const CIniFile& ini) {
  m_nUnitCode = code;
  ini.WriteInt(kSection, kKey, code);
}

double CRasterUnit::ToMillimetres(double value) const { return IsInches() ? value * kMmPerInch : value; }

// Multiplies by a rounded reciprocal, so 50.8 mm gives 2 inches but a round trip through
// ToMillimetres may differ in the last bits; compare with a tolerance.
double CRasterUnit::FromMillimetres(double value) const { return IsInches() ? value * kInchesPerMm : value; }

std::string CRasterUnit::FormatNumber(double valueMm) const {
  return platform::FormatC(IsInches() ? "%.3lf" : "%.2lf", FromMillimetres(valueMm));
}

std::string CRasterUnit::FormatLength(double valueMm, int decimalsMm, int decimalsInches) const {
  // The decimals come from the caller; clamp them so the format stays a plain "%.Nlf".
  int decimals = IsInches() ? decimalsInches : decimalsMm;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  return platform::FormatC("%.*lf ", decimals, FromMillimetres(valueMm)) + GetUnitSuffix();
}

std::string CRasterUnit::GetUnitSuffix() const { return IsInches() ? "in" : "mm"; }

std::string CRasterUnit::GetUnitName() const { return IsInches() ? "inches" : "mm"; }
