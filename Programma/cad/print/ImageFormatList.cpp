// The image formats of raster printing and the raster image size.
#include "cad/print/ImageFormatList.h"

#include <algorithm>
#include <cstdlib>

#include "drawing/model/NameCompare.h"
#include "drawing/model/PrintSheet.h"
#include "platform/CLocale.h"
#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// Turns a fixed format table into parallel lists that share one index, and works out the pixel
// size, byte count, resolution and file names of a raster layout. GetImageFormat reads kFormats
// directly with that same index, so the constructor must add one entry per row, in row order. A
// colour mode is offered when its bit is in the row's mask: 7 is 1 + 2 + 4, which leaves out bit
// 8.
struct SFormat {
  const char* extension;
  const char* description;
  uint32_t mask;
  int imageFormat;
};

// Row order fixes the indices, and row 0 (tif) is also the answer for an unknown extension. The
// jpg mask 11 is 1 + 2 + 8, so it lacks the 256-colour mode.
constexpr SFormat kFormats[] = {
    {"tif", "File TIF (*.tif)", 15, platform::IMAGE_FORMAT_TIF},
    {"gif", "File GIF (*.gif)", 7, platform::IMAGE_FORMAT_GIF},
    {"bmp", "File Bitmap (*.bmp)", 15, platform::IMAGE_FORMAT_BMP},
    {"pcx", "File PCX (*.pcx)", 15, platform::IMAGE_FORMAT_PCX},
    {"png", "File PNG (*.png)", 15, platform::IMAGE_FORMAT_PNG},
    {"tga", "File TGA (*.tga)", 15, platform::IMAGE_FORMAT_TGA},
    {"jpg", "File JPEG (*.jpg)", 11, platform::IMAGE_FORMAT_JPG},
};

// Mask bit, code and text id of each colour mode, in table order.
struct SColourMode {
  int bit;
  int code;
  unsigned textId;
};
// Bit and code are not interchangeable: RASTER_16M_COLOURS has code 3 but bit 8, and HasColourMode
// takes the bit.
constexpr SColourMode kColourModes[] = {
    {1, RASTER_BLACK_WHITE, 63893},
    {2, RASTER_GREY, 63894},
    {4, RASTER_256_COLOURS, 63895},
    {8, RASTER_16M_COLOURS, 63896},
};

// One above the default, so a typed 72 and anything lower give the same 72.
constexpr int kMinResolution = 73;
constexpr int kDefaultResolution = 72;
// The largest int16_t, the type ParseRasterResolution returns.
constexpr int kMaxResolution = 32767;

}  // namespace

CImageFormatList::CImageFormatList() {
  for (const SFormat& f : kFormats) {
    m_strExtensions.emplace_back(f.extension);
    m_strDescriptions.emplace_back(f.description);
    m_strFilters.push_back(std::string(f.description) + "|*." + f.extension + "||");
    m_nColourMasks.push_back(f.mask);
  }
}

CImageFormatList::~CImageFormatList() = default;

int CImageFormatList::IndexOfExtension(const std::string& extension) const {
  for (int i = 0; i < GetCount(); ++i)
    if (EqualNoCase(m_strExtensions[size_t(i)], extension)) return i;
  return 0;
}

std::string CImageFormatList::GetExtension(int index) const {
  return index >= 0 && index < GetCount() ? m_strExtensions[size_t(index)] : std::string();
}

std::string CImageFormatList::GetDescription(int index) const {
  return index >= 0 && index < GetCount() ? m_strDescriptions[size_t(index)] : std::string();
}

std::string CImageFormatList::GetFilter(int index) const {
  return index >= 0 && index < GetCount() ? m_strFilters[size_t(index)] : std::string();
}

int CImageFormatList::GetImageFormat(int index) const {
  return index >= 0 && index < GetCount() ? kFormats[index].imageFormat : platform::IMAGE_FORMAT_UNKNOWN;
}

bool CImageFormatList::HasColourMode(int index, int bit) const {
  if (index < 0 || index >= GetCount()) return false;
  return (m_nColourMasks[size_t(index)] & static_cast<uint32_t>(bit)) != 0;
}

bool CImageFormatList::BrowseFile(std::string& path, int index) const {
  if (index < 0 || index >= GetCount()) return false;
  std::string chosen;
  // The answer goes into chosen first, so a cancelled dialog leaves path unchanged.
  if (!platform::GetUserInterface().PromptSaveFile(path, m_strExtensions[size_t(index)],
                                                   m_strFilters[size_t(index)], &chosen))
    return false;
  path = chosen;
  return true;
}

std::vector<SImageComboItem> CImageFormatList::FillTypeCombo() const {
  std::vector<SImageComboItem> items;
  for (int i = 0; i < GetCount(); ++i) items.push_back({m_strDescriptions[size_t(i)], i});
  return items;
}

std::vector<SImageComboItem> CImageFormatList::FillColourCombo(int index) const {
  std::vector<SImageComboItem> items;
  // An index out of range has no modes, which gives an empty list.
  for (const SColourMode& m : kColourModes)
    if (HasColourMode(index, m.bit)) items.push_back({platform::LoadString(m.textId), m.code});
  return items;
}

int RasterBitsPerPixel(int colourMode) {
  switch (colourMode) {
    case RASTER_BLACK_WHITE:
      return 1;
    case RASTER_GREY:
    case RASTER_256_COLOURS:
      return 8;
    default:
      return 24;
  }
}

SRasterSize ComputeRasterSize(const CPrintSheetData& sheet) {
  SRasterSize s;
  int areaWidth = 0, areaHeight = 0;
  sheet.GetImageSizeInPixels(&areaWidth, &areaHeight, &s.marginX, &s.marginY);
  // The margin counts on both sides: an area of 1000 x 500 with margins 50 and 20 makes 1100 x
  // 540.
  s.width = areaWidth + 2 * s.marginX;
  s.height = areaHeight + 2 * s.marginY;
  s.bitsPerPixel = RasterBitsPerPixel(sheet.m_nRasterColors);
  // Multiplied as double because the product can exceed an int: 50000 x 50000 is 2.5e9.
  const double pixels = double(s.width) * double(s.height);
  // Rows are counted without padding: 1100 x 540 is 594000 pixels, so 74250 bytes at 1 bit, 594000
  // at 8 and 1782000 at 24.
  s.bytes = s.bitsPerPixel == 1 ? pixels * 0.125 : s.bitsPerPixel == 8 ? pixels : pixels * 3.0;
  return s;
}

std::string FormatRasterSize(const SRasterSize& size) {
  // The limits are decimal but the divisors binary: 9999 bytes shows as 10 Kbytes, 1782000 as 1740
  // Kbytes.
  if (size.bytes < 9999.0)
    return platform::FormatC("%i x %i pixels\n%.0lf bytes", size.width, size.height, size.bytes);
  if (size.bytes < 9999999.0)
    return platform::FormatC("%i x %i pixels\n%.0lf Kbytes", size.width, size.height, size.bytes / 1024.0);
  return platform::FormatC("%i x %i pixels\n%.0lf Mbytes", size.width, size.height, size.bytes / 1048576.0);
}

int16_t ParseRasterResolution(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  const long value = std::strtol(p, &end, 10);
  // end equals p when no digits were found. "300dpi" gives 300; "abc" and "-5" give 72.
  if (end == p || value < kMinResolution) return kDefaultResolution;
  // Limited before the cast, since 40000 does not fit in int16_t.
  return static_cast<int16_t>(std::min<long>(value, kMaxResolution));
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot counts as the extension's when it follows the last separator: with "tif", "a.b/plan"
  // becomes "a.b/plan.tif", not "a.tif".
  const std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + "." + extension;
}

std::string BareRasterFileName(const std::string& stored) {
  const size_t slash = stored.find_last_of("/\\");
  std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
  // The cut can still leave a folder reference: "x/.." leaves "..", which becomes empty.
  if (name == "." || name == "..") name.clear();
  return name;
}
