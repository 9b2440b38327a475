// A former's background picture: its file and working copy, its placement under the former's
// drawing at the calibrated scale, and the change of its width.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "documents/DocCadData.h"
#include "platform/Image.h"
#include "project/Ordinata.h"
#include "project/OrdinataArray.h"
#include "project/Progetto.h"
#include "shell/FolderFunctions.h"

namespace fs = std::filesystem;

namespace {

// The prefix goes in front of the whole file name, so former 7 has BackImOrdId7.gif and
// TempBackImOrdId7.gif side by side in one folder.
constexpr const char* kWorkingCopyPrefix = "Temp";
// Narrowest and widest change of a picture's width, in pixels.
constexpr int kMinWidthChange = 2;

// A missing source leaves an existing destination as it is. File errors go into ec instead of
// being thrown, and the caller is not told of them.
void CopyIfPresent(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::is_regular_file(from, ec)) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

}  // namespace

// Pixel rows count downwards, so the lower mark has the larger y. Requiring at least one row
// between the marks keeps the divisor of the scale in ShowBackgroundImage positive.
bool COrdinata::IsBackgroundImageCalibrated() const {
  return PuntoLowerImmaginePixel.y - PuntoUpperImmaginePixel.y >= 1 && (ImageWidth >= 1 || ImageHeight >= 1);
}

std::string COrdinata::GetBackgroundImagePath(const CProgetto& project, bool inTemp, bool workingCopy) const {
  std::string file = "BackImOrdId" + std::to_string(Id) + ".gif";
  if (workingCopy) file = kWorkingCopyPrefix + file;
  const std::string folder =
      inTemp ? CProgetto::GetTempProjectFolder() : CProgetto::GetProjectFolder(project.name);
  return folder + file;
}

int COrdinata::ShowBackgroundImage(const CProgetto& project, CDocCadData& model, bool inTemp,
                                   bool workingCopy) const {
  const std::string path = GetBackgroundImagePath(project, inTemp, workingCopy);
  // Clearing comes before the checks, so that a former without a usable picture does not keep
  // showing the one loaded before.
  model.ClearRaster();
  std::error_code ec;
  if (!IsBackgroundImageCalibrated() || !fs::is_regular_file(path, ec)) return 0;
  // Drawing units per pixel: marks at rows 100 and 500 on a former from -50 to 150 give 200 / 400
  // = 0.5.
  const double s = (m_dTopY - m_dBottomY) / (PuntoLowerImmaginePixel.y - PuntoUpperImmaginePixel.y);
  // A former without height gives the picture no size.
  if (!std::isfinite(s) || s <= 0.0) return 0;
  model.m_Raster.m_strRasterFile = path;
  if (!model.LoadRasterScaled(s)) {
    model.ClearRaster();
    return 0;
  }
  const double dx = PuntoUpperImmaginePixel.x * s;
  // The lower mark's height above the picture's bottom edge, less the former's bottom. With 600
  // rows, the mark at row 500, s = 0.5 and bottom -50, dy is 50 + 50 = 100, which puts the bottom
  // at 50, level with the mark.
  const double dy = (ImageHeight - PuntoLowerImmaginePixel.y) * s - m_dBottomY;
  if (CRBKCurves* drawing = model.m_pDrawing.get()) {
    drawing->MoveAll(dx, dy);
    for (int i = 0; i < drawing->GetSize(); ++i) {
      drawing->GetAt(i)->m_ptTag.x = dx;
      drawing->GetAt(i)->m_ptTag.y = dy;
    }
  }
  return 1;
}

void COrdinata::CopyImageToWorkingCopy(const CProgetto& project) const {
  CopyIfPresent(GetBackgroundImagePath(project, true, false), GetBackgroundImagePath(project, true, true));
}

void COrdinata::CopyWorkingCopyToImage(const CProgetto& project) const {
  CopyIfPresent(GetBackgroundImagePath(project, true, true), GetBackgroundImagePath(project, true, false));
}

void COrdinataArray::CopyImagesToWorkingCopies(const CProgetto& project) const {
  for (const auto& f : m_formers) f->CopyImageToWorkingCopy(project);
}

void COrdinataArray::CopyWorkingCopiesToImages(const CProgetto& project) const {
  for (const auto& f : m_formers) f->CopyWorkingCopyToImage(project);
}

// Only the working copy in the temporary folder is rewritten; CopyWorkingCopyToImage carries the
// result over. The width and the marks change after the save has succeeded, so a failure leaves
// them as they were.
int COrdinata::AdjustBackgroundImageWidth(const CProgetto& project, double axisPos, double changePerc) {
  // No change asked: the picture stays as it is.
  if (changePerc == 0.0 || !std::isfinite(changePerc) || !std::isfinite(axisPos)) return 0;
  const std::string path = GetBackgroundImagePath(project, true, true);
  std::error_code ec;
  if (!IsBackgroundImageCalibrated() || !fs::is_regular_file(path, ec)) return 0;
  const int format = ImageTypeFromExtension(path);
  platform::CImage image;
  if (!image.Load(path, format) || !image.IsValid()) return 0;

  const double change = std::trunc(ImageWidth * changePerc * 0.01);
  // Checked before the cast, because converting a double beyond the range of int is undefined.
  if (std::fabs(change) > 1e9) return 0;
  int dw = static_cast<int>(change);
  if (changePerc > 0.0) {
    // Odd changes move one pixel towards zero: 1.2 % of 800 is 9.6, cut to 9, then 8. A change
    // that comes to 0 still becomes 2.
    if (dw % 2 != 0) --dw;
    dw = std::max(dw, kMinWidthChange);
  } else {
    if (dw % 2 != 0) ++dw;
    dw = std::min(dw, -kMinWidthChange);
  }
  const int64_t wider = int64_t{ImageWidth} + dw;
  if (wider < 1 || wider > INT32_MAX) return 0;
  const int newWidth = static_cast<int>(wider);
  if (!image.ResampleNearest(newWidth, ImageHeight) || !image.Save(path, format)) return 0;
  ImageWidth = newWidth;
  // The axis column is a fraction of the new width: 808 pixels at 0.5 give 404. The rows stay
  // valid because the height is kept.
  PuntoUpperImmaginePixel.x = PuntoLowerImmaginePixel.x =
      static_cast<int32_t>(std::trunc(newWidth * axisPos + 0.5));
  return 1;
}
