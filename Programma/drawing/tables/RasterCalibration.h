// CRasterCalibration: the measured pixel sizes of raster images in "Calibrazioni.ini".
#pragma once

#include <string>

class CRasterCalibration {
 public:
  // The calibration file in the application-data folder.
  CRasterCalibration();
  virtual ~CRasterCalibration() = default;

  // The pixel size in millimetres stored under "PixelDimension" in the section named after the
  // image file; def when there is none.
  double GetPixelDimension(const std::string& section, double def) const;
  // The pixel size in millimetres of a raster background: the calibrated one, else 25.4 over
  // the image's horizontal resolution in dots per inch (1.0 without a positive resolution).
  double GetRasterPixelSize(const std::string& imageFileName, double dotsPerInch) const;

  const std::string& GetFileName() const { return m_strFileName; }

 private:
  std::string m_strFileName;
};
