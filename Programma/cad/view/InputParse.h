// Typed points, lengths and angles of a command line, shared by the CAD and CAM views: every number
// is an expression of the view's evaluator, lengths may be feet and inches, angles degrees,
// minutes and seconds.
#pragma once

#include <functional>
#include <string>

#include "drawing/model/Point2D.h"

// What a view hands to the readers.
struct STypedInput {
  // The point relative input and direct distances start from.
  CPoint2D reference;
  // Millimetres of feet and inches to drawing units.
  std::function<double(double)> mmToUnits;
  // The expression evaluator: true with a value; it reports its own errors.
  std::function<bool(const std::string&, double&)> evaluate;
};

// Whether the word is written as a point (a comma, a polar "<" or ">", a leading "@"): a step that
// takes a number or a point hands such a word to the point step instead of reading a number.
bool IsTypedPointWord(const std::string& word);
// The length in drawing units (0 first); 1 when every part that ran evaluated.
int ParseTypedLength(const STypedInput& input, const std::string& text, double& length);
// Degrees (0 first, the angle only on success); 1 when every part evaluated.
int ParseTypedAngle(const STypedInput& input, const std::string& text, double& degrees);
// 0 for a text that is not a point (x and y kept). 1 for a point: parts that evaluate set x and y,
// parts that do not keep the defaults given in x and y; failed (when given) tells such a part.
int ParseTypedCoordinate(const STypedInput& input, const std::string& text, double& x, double& y,
                         bool* failed = nullptr);
