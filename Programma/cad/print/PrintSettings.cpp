// Print settings edits without a window.
#include "cad/print/PrintSettings.h"

#include <algorithm>

#include "cad/print/PaperSizeList.h"
#include "drawing/model/PrintSheet.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/IniFile.h"

namespace {

// Holds the arithmetic and texts behind the print settings, working on values passed in and
// keeping no state of its own beyond the tiling preferences. Read and Write move those preferences
// from and to the settings file under the same keys. The sheet edits change a CPrintSheetData in
// place.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

void STilingSettings::Read(const CIniFile& ini) {
  // The fallbacks for missing keys equal the struct's initial values; change them together.
  fanfold = ini.GetInt(kSection, "FoglioContinuo", 0);
  overlapX = ini.GetDouble(kSection, "SovrappX", 10.0);
  overlapY = ini.GetDouble(kSection, "SovrappY", 10.0);
}

void STilingSettings::Write(const CIniFile& ini) const {
  CIniFile::CBatch batch(ini);
  ini.WriteInt(kSection, "FoglioContinuo", fanfold);
  ini.WriteDouble(kSection, "SovrappX", overlapX);
  ini.WriteDouble(kSection, "SovrappY", overlapY);
}

void ApplyPaperFormat(CPrintSheetData& sheet, const std::string& name, double width, double height,
                      bool rotated) {
  sheet.m_strPaperFormat = name;
  sheet.m_bFormatRotated = rotated ? 1 : 0;
  // Width and height arrive already oriented, and rotated is merely recorded. A 210 x 297 paper
  // gives 195 x 257 and 297 x 210 gives 257 x 195, the areas FillCombo looks for.
  if (width <= height) {
    sheet.m_dAreaWidth = width - CPaperSizeList::kMarginShort;
    sheet.m_dAreaHeight = height - CPaperSizeList::kMarginLong;
  } else {
    sheet.m_dAreaWidth = width - CPaperSizeList::kMarginLong;
    sheet.m_dAreaHeight = height - CPaperSizeList::kMarginShort;
  }
}

bool ScaleToFullPage(CPrintSheetData& sheet, double pageWidth, double pageHeight) {
  // The negated comparisons also refuse NaN.
  if (!(pageWidth > 0.0) || !(pageHeight > 0.0) || !(sheet.m_dScale > 0.0)) return false;
  const double s0 = sheet.m_dScale;
  const double sx = sheet.PaperToDrawing(sheet.m_dAreaWidth) / pageWidth * sheet.m_dMmPerUnit;
  const double sy = sheet.PaperToDrawing(sheet.m_dAreaHeight) / pageHeight * sheet.m_dMmPerUnit;
  // A frame of 20000 x 10000 drawing units at 1 mm each on a 200 x 200 page gives 100 and 50; only
  // 100 fits both ways.
  const double scale = std::max(sx, sy);
  if (!(scale > 0.0)) return false;
  sheet.m_dScale = scale;
  // Area times scale stays constant, so the same part of the drawing remains framed. From scale 50
  // to 100 the area halves.
  sheet.m_dAreaWidth *= s0 / scale;
  sheet.m_dAreaHeight *= s0 / scale;
  return true;
}

std::string FormatPrintQuality(int quality) {
  switch (quality) {
    case -4:
      return platform::LoadString(63871u);
    case -3:
      return platform::LoadString(63872u);
    case -2:
      return platform::LoadString(63873u);
    case -1:
      return platform::LoadString(63874u);
    default:
      // Zero and values below -4 give an empty text.
      return quality > 0 ? platform::FormatC("%i dpi", quality) : std::string();
  }
}

double RotationToDegrees(double radians) { return radians * kDegreesPerRadian; }

double DegreesToRotation(double degrees) { return degrees * kRadiansPerDegree; }
