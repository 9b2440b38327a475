// Typed points, lengths and angles of a command line, shared by the CAD and CAM views: every number
// is an expression of the view's evaluator, lengths may be feet and inches, angles degrees,
// minutes and seconds.
#pragma once

#include <functional>
#include <string>

#include "drawing/model/Point2D.h"

class CVCalcParser;

// The least factor a scale applies, typed or picked: a factor at or below it is asked again.
inline constexpr double kLeastScaleFactor = 1e-6;
// Whether SCALE takes the factor, typed, clicked or made from two lengths.
inline bool IsScaleFactorAllowed(double factor) { return factor > kLeastScaleFactor; }

// A typed value refused with the typed-value message (CTypedValueRefused): the word is used up,
// the prompt asked again.
[[noreturn]] void RefuseTypedValue();
// Refuses the word unless both values are finite.
void RefuseNonFinite(double a, double b = 0.0);
// One typed number through the view's parser: 0 for an empty text (the value kept, as Enter);
// 1 and the value for a text that evaluates to a finite number. Any other text (a slip such as
// "2..5", "2+", text left unread such as "2PI") is refused after the parser has shown why: a
// number that does not evaluate never stands for the previous one.
int ReadTypedValue(CVCalcParser& parser, const std::string& text, double& value);

// What a view hands to the readers.
struct STypedInput {
  // The point relative input and direct distances start from.
  CPoint2D reference;
  // Millimetres of feet and inches to drawing units.
  std::function<double(double)> mmToUnits;
  // The expression evaluator: true with a value, false for an empty text; a text that does not
  // evaluate is refused (ReadTypedValue).
  std::function<bool(const std::string&, double&)> evaluate;
};

// Whether the word is written as a point (a comma, a polar "<" or ">", a leading "@"): a step that
// takes a number or a point hands such a word to the point step instead of reading a number.
bool IsTypedPointWord(const std::string& word);
// The length in drawing units (0 first); 1 when every part that ran evaluated.
int ParseTypedLength(const STypedInput& input, const std::string& text, double& length);
// Degrees (0 first, the angle only on success); 1 when every part evaluated.
int ParseTypedAngle(const STypedInput& input, const std::string& text, double& degrees);
// 0 for a text that is not a point (x and y kept). 1 for a point: parts that are given set x and y,
// parts left empty keep the defaults given in x and y. A part that does not evaluate is refused by
// the input's evaluator.
int ParseTypedCoordinate(const STypedInput& input, const std::string& text, double& x, double& y);
