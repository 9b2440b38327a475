// The edits of the print settings that do not depend on a window: the tiling preferences of the
// settings file, the printing area of a chosen paper, "Scale to full page" and the printer texts.
#pragma once

#include <string>

class CIniFile;
class CPrintSheetData;

// Section "TilingSetting" of the application settings file.
struct STilingSettings {
  static constexpr const char* kSection = "TilingSetting";
  int fanfold = 0;
  double overlapX = 10.0;
  double overlapY = 10.0;

  void Read(const CIniFile& ini);
  void Write(const CIniFile& ini) const;
};

// The printing area of a paper of width x height millimetres: the paper less 15 mm across and
// 40 mm along its longer side.
void ApplyPaperFormat(CPrintSheetData& sheet, const std::string& name, double width, double height,
                      bool rotated);
// "Scale to full page" on a printable page of width x height millimetres: the scale that fits the
// framed part of the drawing on the page (the larger of the two ratios), the area scaled by the
// old scale over the new. False, nothing changed, for an empty page or area.
bool ScaleToFullPage(CPrintSheetData& sheet, double pageWidth, double pageHeight);
// The print quality of a settings block as shown: "High", "Medium", "Low", "Draft", "%i dpi" or empty.
std::string FormatPrintQuality(int quality);
// Degrees shown for a rotation in radians, and radians stored for degrees typed.
double RotationToDegrees(double radians);
double DegreesToRotation(double degrees);
