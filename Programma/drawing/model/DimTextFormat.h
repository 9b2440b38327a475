// Numbers and angles of dimension labels in the unit and angle formats of a dimension style.
#pragma once

#include <cstdint>
#include <string>

// trunc(|value| / step + 0.499999) * step with the value's sign; the value itself for a step
// below 1e-7.
double RoundToStep(double value, double step);
// Every '.' of the text becomes the separator when that is not '.'.
void ApplyDecimalSeparator(char separator, std::string& text);
// A length in unit format 0 scientific, 1 decimal, 2 engineering, 3 architectural or
// 4 fractional (inches for 2 to 4); another format leaves the text unchanged.
void FormatDimNumber(double value, int unitFormat, int precision, char separator, bool suppressLeading,
                     bool suppressTrailing, bool suppressZeroFeet, bool suppressZeroInches,
                     std::string& text);
// An angle in radians in angle format 0 decimal degrees, 1 degrees minutes seconds, 2 grads or
// 3 radians; another format leaves the text unchanged.
void FormatDimAngle(double angle, int angleFormat, int precision, char separator, bool suppressLeading,
                    bool suppressTrailing, std::string& text);
