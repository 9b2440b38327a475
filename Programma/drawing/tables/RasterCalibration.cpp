// CRasterCalibration: pixel sizes of raster images read from the calibration settings file.
#include "drawing/tables/RasterCalibration.h"

#include "platform/FileLookup.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"

namespace {

// Looks up an image's pixel size in an ini file located once at construction, and falls back to a
// size worked out from the image's resolution.
constexpr const char* kCalibrationFile = "Calibrazioni.ini";
constexpr const char* kPixelDimensionKey = "PixelDimension";

}  // namespace

CRasterCalibration::CRasterCalibration()
    : m_strFileName(platform::FindFileNoCase(g_strAppDataFolder, kCalibrationFile)) {}

double CRasterCalibration::GetPixelDimension(const std::string& section, double def) const {
  return CIniFile(m_strFileName).GetDouble(section, kPixelDimensionKey, def);
}

double CRasterCalibration::GetRasterPixelSize(const std::string& imageFileName, double dotsPerInch) const {
  // 254 dots per inch give 25.4 / 254 = 0.1 mm. The test also keeps a zero resolution out of the
  // division.
  const double def = dotsPerInch > 0.0 ? 25.4 / dotsPerInch : 1.0;
  return GetPixelDimension(imageFileName, def);
}
