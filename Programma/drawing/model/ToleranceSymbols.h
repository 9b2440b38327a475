// The symbol face of geometric tolerances: an outline of our own for each symbol code (geometric
// characteristics, diameter, material conditions, projected zone), which measuring and drawing
// use for texts whose style names that face. The list of codes also serves the tolerance dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QPainterPath;

inline constexpr const char* kToleranceSymbolFace = "TessaroTSB";

// Cell metrics of the face as fractions of the character height: every symbol advances one
// height; the ascent and descent add up to it.
inline constexpr double kToleranceSymbolAscent = 0.8;
inline constexpr double kToleranceSymbolDescent = 0.2;

struct SToleranceSymbol {
  uint8_t code;
  // An identifier of the symbol, not shown to the user.
  const char* key;
};

// Every symbol of the face in the order a picker offers them.
const std::vector<SToleranceSymbol>& GetToleranceSymbols();
bool IsToleranceSymbolFace(const std::string& face);
// The outline of a code in a cell one unit high: x from 0 to 1, y up from the baseline (-descent
// to ascent); empty for codes the face does not have. Outlines are stroked, not filled.
QPainterPath ToleranceSymbolOutline(int code);
// The advance of a text in the face at that character height: one height per character.
double ToleranceSymbolTextWidth(const std::string& text, double height);
// Strokes the outlines of the text's characters with the painter's pen colour, the baseline's
// left end at (x, y) in pixels, `height` pixels high.
void DrawToleranceSymbolText(QPainter& painter, double x, double y, const std::string& text, double height);
