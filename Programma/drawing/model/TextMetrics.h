// Text extents for the layout of texts and dimension labels: fonts made once per face, weight and
// pixel size and measured with QFontMetricsF at a fixed 96 dpi (the main window's screen).
#pragma once

#include <string>

class CTextStyle;

struct STextExtent {
  // Advance width and cell height (ascent + descent) of the text, in pixels of the font.
  double width = 0.0;
  double height = 0.0;
  double ascent = 0.0;
  double descent = 0.0;
};

// The text with every "%%u" removed, in the face at a character height of pixelHeight pixels
// (truncated to a whole pixel, at least 1), bold (weight 900) when bold is set.
STextExtent MeasureFontText(const std::string& face, bool bold, int pixelHeight, const std::string& text);
// The style's font at a character height of fontSize times the face's size factor, bold for
// style bytes 1 and 3.
STextExtent MeasureTextExtent(const CTextStyle& style, const std::string& text, double fontSize);
// Ascent and descent of the face as fractions of a 100-pixel font.
void GetFontAscentDescent(const std::string& face, double* ascent, double* descent);
// A copy of the text without its "%%u" switches.
std::string StripUnderlineCodes(const std::string& text);
// Replaces "%%d"/"%%D" by the degree sign, "%%p"/"%%P" by the plus-minus sign, "%%c"/"%%C" by the
// diameter sign, "%%%" by "%" and "%%U" by the underline switch "%%u", in that order.
void ExpandTextControlCodes(std::string& text);
// Pixels across the picture of the pixel hit test of a text of that extent (its larger side) at
// that tolerance: ten per tolerance, at most 400.
int TextHitResolution(double extent, double tolerance);
