// CImageFormatList: the image file formats a layout can print into, with the colour modes each
// holds, and the size of the image a raster layout makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPrintSheetData;

// Colour mode codes of the print-sheet record and the mask bit of each.
enum ERasterColourMode : int16_t {
  RASTER_BLACK_WHITE = 0,
  RASTER_GREY = 1,
  RASTER_256_COLOURS = 2,
  RASTER_16M_COLOURS = 3,
};

// One item of a combo box: its text and its data.
struct SImageComboItem {
  std::string text;
  int data = 0;
};

class CImageFormatList {
 public:
  CImageFormatList();
  virtual ~CImageFormatList();

  int GetCount() const { return static_cast<int>(m_strExtensions.size()); }
  // Index of the first format with the extension (any case); 0 when none has it.
  int IndexOfExtension(const std::string& extension) const;
  // Out of range: empty.
  std::string GetExtension(int index) const;
  std::string GetDescription(int index) const;
  // The save dialog's filter ("File TIF (*.tif)|*.tif||").
  std::string GetFilter(int index) const;
  // The image kit's format code of the format (tif 6, gif 2, bmp 1, pcx 8, png 4, tga 7, jpg 3).
  int GetImageFormat(int index) const;
  // False for an index out of range, else whether the mode's bit is in the format's mask.
  bool HasColourMode(int index, int bit) const;
  // The seven descriptions, data = index.
  std::vector<SImageComboItem> FillTypeCombo() const;
  // The colour modes of the format in table order, data = the mode's code.
  std::vector<SImageComboItem> FillColourCombo(int index) const;
  std::vector<SImageComboItem> FillColourComboForExtension(const std::string& extension) const {
    return FillColourCombo(IndexOfExtension(extension));
  }
  // The save dialog of the format (its filter and extension, the path as initial name, asking
  // before replacing a file); true with the chosen path. False for an index out of range.
  bool BrowseFile(std::string& path, int index) const;
  bool BrowseFileForExtension(std::string& path, const std::string& extension) const {
    return BrowseFile(path, IndexOfExtension(extension));
  }

 private:
  std::vector<std::string> m_strExtensions;
  std::vector<std::string> m_strDescriptions;
  std::vector<std::string> m_strFilters;
  std::vector<uint32_t> m_nColourMasks;
};

// The size of the image of a raster layout: the area and the margins in pixels at the layout's
// resolution, the bits per pixel of its colour mode and the bytes of the bitmap.
struct SRasterSize {
  int width = 0;
  int height = 0;
  int marginX = 0;
  int marginY = 0;
  int bitsPerPixel = 24;
  double bytes = 0.0;
};
SRasterSize ComputeRasterSize(const CPrintSheetData& sheet);
// Bits per pixel of a colour mode code (1, 8 or 24; 24 for an unknown code).
int RasterBitsPerPixel(int colourMode);
// "%i x %i pixels\n%.0lf bytes", Kbytes from 9999 bytes on, Mbytes from 9999999.
std::string FormatRasterSize(const SRasterSize& size);
// A typed resolution: its leading integer when 73 or more (held at 32767), anything else 72.
int16_t ParseRasterResolution(const std::string& text);
// The path with its extension replaced (folder and name kept).
std::string ReplaceExtension(const std::string& path, const std::string& extension);
// The raster file name a layout stores, reduced to a bare file name (no folder, no "..") so that
// it only presets the save dialog.
std::string BareRasterFileName(const std::string& stored);
