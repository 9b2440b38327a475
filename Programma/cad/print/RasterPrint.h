// Printing a raster layout into an image file: the bitmap of the layout's colour mode, the page
// rendered into it in bands, saved with the layout's resolution in the chosen format.
#pragma once

#include <QImage>
#include <string>

#include "cad/print/PrintPage.h"

class IColorPalette;

enum class ERasterPrintResult {
  written,
  // The save dialog was cancelled.
  cancelled,
  // No bitmap of that size: 63898 with its hint was shown; the caller opens the layout command.
  noBitmap,
  // The image could not take the bitmap: 63892 was shown.
  tooBig,
  // The file could not be written: 62928 with the path was shown.
  writeFailed,
};

// A white bitmap of the colour mode: 1 bit black and white, 8 bits of greys (i, i, i), 8 bits of
// the palette's 256 colours, or 24 bits (held as 32-bit pixels). Null when it cannot be made,
// and then, with report set, 63898 and the mode's hint are shown.
QImage CreateRasterBitmap(int width, int height, int colourMode, const IColorPalette* palette, bool report);

// Renders the layout's page into an image and saves it to the path in the layout's format with
// its resolution as dots per inch. The path is used for this print only.
ERasterPrintResult PrintSheetToRasterFile(const CPrintSheetData& sheet, const std::string& path,
                                          CRenderContext& context, IPrintPageContent& content,
                                          const SPrintPageOptions& options);
