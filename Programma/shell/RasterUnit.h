// The display unit of lengths (millimetres or inches): conversions, length texts and the stored choice.
#pragma once

#include <string>

class CIniFile;

// Lengths are millimetres everywhere; this object converts them for display and input. The
// unit dialog (CRasterUnitDlg) edits the one process-wide object, g_pUnits.
class CRasterUnit {
 public:
  static constexpr const char* kSection = "UnitaMisura";
  static constexpr const char* kKey = "Codice";
  static constexpr double kInchesPerMm = 0.03937007874015748;
  static constexpr double kMmPerInch = 25.4;

  // Reads the unit code from the application settings file (default 0, millimetres).
  CRasterUnit();
  // Reads the unit code from the given settings file.
  explicit CRasterUnit(const CIniFile& ini);

  // 0 millimetres, 1 inches; any other stored value behaves as millimetres.
  int GetUnitCode() const { return m_nUnitCode; }
  // Takes a new code and writes it to the settings file at once (the dialog's OK).
  void SetUnitCode(int code);
  void SetUnitCode(int code, const CIniFile& ini);

  bool IsInches() const { return m_nUnitCode == 1; }
  // A number typed in the display unit, in millimetres.
  double ToMillimetres(double value) const;
  // Millimetres in the display unit.
  double FromMillimetres(double value) const;
  // The value for an edit field: "%.3lf" in inches, "%.2lf" in millimetres, no unit text.
  std::string FormatNumber(double valueMm) const;
  // A label text with its unit, such as "25.40 mm" or "1.000 in".
  std::string FormatLength(double valueMm, int decimalsMm, int decimalsInches) const;
  // "in" or "mm".
  std::string GetUnitSuffix() const;
  // "inches" or "mm".
  std::string GetUnitName() const;

 private:
  int m_nUnitCode = -1;
};

// The process-wide units object: created at start-up, deleted at exit; null outside that span.
extern CRasterUnit* g_pUnits;
