// Dimension label texts: rounding, the unit and angle formats, the three label builders of a
// dimension style and the measuring of the eight label pieces.
#include "drawing/model/DimTextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drawing/model/DimStyle.h"
#include "drawing/model/TextMetrics.h"
#include "platform/CLocale.h"

using platform::FormatC;

namespace {

// Turns a measured length or angle into the strings of a dimension label and works out how much
// room they take. A value is scaled and rounded to the style's step, formatted by FormatDimNumber
// or FormatDimAngle, and then wrapped in prefix, suffix and tolerances by the three Format methods
// of CDimStyle. MeasureText runs those builders, fills pieces 0 to 3 with the primary block and 4
// to 7 with the alternate one, and measures them. Zero suppression works on text that still has
// '.' as its decimal point, so the separator is exchanged after it.
constexpr const char* kDegree = "\xC2\xB0";
// Both signs are UTF-8 pairs and take two bytes each in a std::string.
constexpr const char* kPlusMinus = "\xC2\xB1";

// "0.50" becomes ".50"; a text made of zeros alone becomes empty.
void StripLeadingZeros(std::string& s) {
  const size_t first = s.find_first_not_of('0');
  s.erase(0, first == std::string::npos ? s.size() : first);
}

void StripTrailing(std::string& s, char c) {
  while (!s.empty() && s.back() == c) s.pop_back();
}

// Follows the removal of trailing zeros, which turns "12.00" into "12." and leaves the point
// behind.
void StripOneTrailingPoint(std::string& s) {
  if (!s.empty() && s.back() == '.') s.pop_back();
}

// The decimal form and its zero rules; trailing zeros go only when there are decimals.
std::string FormatDecimal(double value, int precision, bool suppressLeading, bool suppressTrailing) {
  std::string s = FormatC("%.*f", precision, value);
  if (suppressLeading) StripLeadingZeros(s);
  if (suppressTrailing) {
    // Without decimals the zeros belong to the number itself: 100 at precision 0 would otherwise
    // shrink to "1".
    if (precision > 0) StripTrailing(s, '0');
    StripOneTrailingPoint(s);
  }
  return s;
}

// The exponent form with p decimals and a three-digit exponent ("1.2346e+003").
std::string FormatExponent(double value, int precision) {
  std::string s = FormatC("%.*e", precision, value);
  const size_t e = s.find('e');
  // A value printed without an exponent, such as infinity, is handed back as it came.
  if (e == std::string::npos || e + 2 > s.size()) return s;
  std::string digits = s.substr(e + 2);
  while (digits.size() < 3) digits.insert(0, "0");
  // Keeps the mantissa, the 'e' and the exponent's sign, then adds the padded digits: "1.2346e+03"
  // gives "1.2346e+" and "003".
  return s.substr(0, e + 2) + digits;
}

// 2^p as the integer denominator of binary fractions (p held to 0..30).
long Denominator(int precision) { return 1L << std::clamp(precision, 0, 30); }

// The reduced fraction text of k / d, empty when k <= 0.
std::string FractionText(long k, long d) {
  if (k <= 0) return std::string();
  // The denominator is a power of two, so halving both numbers is enough to reduce the fraction:
  // 8/16 goes through 4/8 and 2/4 to 1/2 and stops at the odd numerator.
  while (k % 2 == 0 && d > 1) {
    k /= 2;
    d /= 2;
  }
  return FormatC("%li/%li", k, d);
}

// Feet and whole inches of a length in inches: whole inches take the sign of the whole part.
void FeetAndInches(long n, long* feet, long* inches) {
  *feet = n / 12;
  *inches = n - 12 * *feet;
}

}  // namespace

// Adding slightly less than a half sends an exact half towards zero: 0.125 with step 0.25 gives 0,
// while 10.3 gives trunc(41.2 + 0.499999) = 41 steps, so 10.25. Working on the absolute value
// treats both signs alike. A step of 0, the style's default, means no rounding and is caught
// before the division.
double RoundToStep(double value, double step) {
  if (step < 1e-7) return value;
  const double q = std::trunc(std::fabs(value) / step + 0.499999) * step;
  return value < 0.0 ? -q : q;
}

// Must run after the zero rules, because StripOneTrailingPoint and the callers look for '.'.
void ApplyDecimalSeparator(char separator, std::string& text) {
  if (separator == '.') return;
  std::replace(text.begin(), text.end(), '.', separator);
}

// The precision counts decimals in formats 0 to 2, but in formats 3 and 4 it is the power of two
// of the denominator, so 4 means sixteenths. The zero-feet and zero-inches switches act in formats
// 2 and 3; in format 4 suppressLeading drops a whole part of 0.
void FormatDimNumber(double value, int unitFormat, int precision, char separator, bool suppressLeading,
                     bool suppressTrailing, bool suppressZeroFeet, bool suppressZeroInches,
                     std::string& text) {
  const int p = std::max(precision, 0);
  switch (unitFormat) {
    case 0: {
      std::string s = FormatExponent(value, p);
      if (suppressLeading) StripLeadingZeros(s);
      if (suppressTrailing) {
        // The mantissa is split off so that zeros of the exponent survive: "1.5000e+010" becomes
        // "1.5" plus "e+010".
        const size_t e = s.find('e');
        std::string mantissa = s.substr(0, e),
                    exponent = e == std::string::npos ? std::string() : s.substr(e);
        // A mantissa of one character has no decimals, so a lone "0" is kept.
        if (mantissa.size() > 1) StripTrailing(mantissa, '0');
        StripOneTrailingPoint(mantissa);
        s = mantissa + exponent;
      }
      // Done last, since the split above searches for the lower-case 'e'.
      std::replace(s.begin(), s.end(), 'e', 'E');
      ApplyDecimalSeparator(separator, s);
      text = s;
      break;
    }
    case 1:
      text = FormatDecimal(value, p, suppressLeading, suppressTrailing);
      ApplyDecimalSeparator(separator, text);
      break;
    case 2: {
      const long n = static_cast<long>(std::trunc(value));
      long feet = 0, whole = 0;
      FeetAndInches(n, &feet, &whole);
      // Inches left over after the feet, with their decimals: 30.5 gives n = 30, 2 feet, 6 whole
      // inches and so 6.5, printed as 2'-6.50" at precision 2.
      const double inches = whole + (value - n);
      std::string feetText = suppressZeroFeet && feet == 0 ? std::string() : FormatC("%li'", feet);
      std::string inchText;
      // Inches count as zero when they are smaller than one unit of the last decimal: at precision
      // 2, 24.001 leaves 0.001 and prints as 2' alone.
      if (!(suppressZeroInches && std::fabs(inches) < std::pow(10.0, -p)))
        inchText = FormatDecimal(inches, p, suppressLeading, suppressTrailing);
      std::string s = feetText;
      // The dash joins feet and inches and is left out when the feet are suppressed.
      if (!inchText.empty()) s += (feetText.empty() ? "" : "-") + inchText + "\"";
      ApplyDecimalSeparator(separator, s);
      text = s;
      break;
    }
    case 3: {
      long n = static_cast<long>(std::trunc(value));
      const double fraction = value - n;
      const long d = Denominator(p);
      // Rounds to the nearest part of the denominator: 30.53 at precision 4 gives trunc(0.53 * 16
      // + 0.49999) = 8, that is 8/16, and the text 2'-6 1/2".
      long k = static_cast<long>(std::trunc(fraction * d + 0.49999));
      // A fraction that rounds up to a whole carries into the inches (and the feet).
      if (k >= d) {
        n += 1;
        k = 0;
      }
      long feet = 0, whole = 0;
      // Has to follow the carry: 11.99 in sixteenths rounds to 16/16, n becomes 12 and the split
      // then gives 1 foot and 0 inches.
      FeetAndInches(n, &feet, &whole);
      const std::string feetText = suppressZeroFeet && feet == 0 ? std::string() : FormatC("%li'", feet);
      // The space at the end separates the inches from the fraction.
      const std::string inchText = suppressZeroInches && whole == 0 ? std::string() : FormatC("%li ", whole);
      const std::string fractionText = FractionText(k, d);
      std::string s = feetText;
      if (!feetText.empty() && (!inchText.empty() || !fractionText.empty())) s += "-";
      s += inchText + fractionText;
      if (!inchText.empty() || !fractionText.empty()) s += "\"";
      text = s;
      break;
    }
    case 4: {
      long n = static_cast<long>(std::trunc(value));
      const long d = Denominator(p);
      long k = static_cast<long>(std::trunc((value - n) * d + 0.49999));
      if (k >= d) {
        n += 1;
        k = 0;
      }
      // 2.75 at precision 2 prints as "2 3/4"; with suppressLeading 0.5 prints as "1/2" without
      // its whole part.
      const std::string wholeText = suppressLeading && n == 0 ? std::string() : FormatC("%li ", n);
      text = wholeText + FractionText(k, d);
      break;
    }
    default:
      break;
  }
}

void FormatDimAngle(double angle, int angleFormat, int precision, char separator, bool suppressLeading,
                    bool suppressTrailing, std::string& text) {
  const int p = std::max(precision, 0);
  // Moved away from zero so that values just below a whole print as that whole; an angle of
  // exactly 0 moves up and prints without a sign.
  auto moved = [](double v) { return v >= 0.0 ? v + 1e-9 : v - 1e-9; };
  switch (angleFormat) {
    case 0:
      text = FormatDecimal(moved(angle * 57.29577951308232), p, suppressLeading, suppressTrailing) + kDegree;
      ApplyDecimalSeparator(separator, text);
      break;
    case 1: {
      const double v = moved(angle * 57.29577951308232);
      const double D = std::trunc(v);
      const double m = (v - D) * 60.0;
      const double M = std::trunc(m);
      const double sec = (m - M) * 60.0;
      // Precision selects how far the angle is broken down: 0 stops at degrees, 1 and 2 add
      // minutes, 3 and 4 add whole seconds, and from 5 on the seconds get precision - 4 decimals.
      // So 30.2625 degrees at 4 gives 30, 15 and 45.
      const int q = p == 3 ? 4 : p;
      std::string seconds;
      if (q > 2) {
        const int r = std::max(q - 4, 0);
        // Width that pads the seconds to two whole digits, with room for the point when there are
        // decimals: 2 for q = 4, 4 for q = 5 ("05.0").
        const int w = q - 2 + (q > 4 ? 1 : 0);
        seconds = suppressLeading ? FormatC("%.*f", r, sec) : FormatC("%0*.*f", w, r, sec);
        if (suppressTrailing) {
          // Whole seconds keep their zeros, or "30" would turn into "3".
          if (q > 4) StripTrailing(seconds, '0');
          StripOneTrailingPoint(seconds);
          if (seconds == "0") seconds.clear();
        }
        if (!seconds.empty()) {
          seconds += "\"";
          ApplyDecimalSeparator(separator, seconds);
        }
      }
      const int deg = static_cast<int>(D), min = static_cast<int>(M);
      std::string s = suppressLeading && deg == 0 ? std::string() : FormatC("%i", deg) + kDegree;
      if (p > 0) {
        // Zero minutes are dropped when nothing follows them, but stay in front of seconds so that
        // these keep their place: 30 degrees and 15 seconds shows 0'.
        if (suppressTrailing) {
          if (min != 0 || !seconds.empty()) s += FormatC("%i'", min);
        } else {
          s += FormatC("%2.2i'", min);
        }
      }
      text = s + seconds;
      break;
    }
    case 2:
      text = FormatDecimal(moved(angle * 63.66197723675813), p, suppressLeading, suppressTrailing) + "g";
      ApplyDecimalSeparator(separator, text);
      break;
    case 3:
      text = FormatDecimal(angle, p, suppressLeading, suppressTrailing) + "r";
      ApplyDecimalSeparator(separator, text);
      break;
    default:
      break;
  }
}

namespace {

// The flags come in the order of the style's arrays: leading zeros, trailing zeros, zero feet,
// zero inches. An unknown format gives an empty string.
std::string Number(double v, int format, int precision, char separator, const uint8_t flags[4]) {
  std::string s;
  FormatDimNumber(v, format, precision, separator, flags[0] != 0, flags[1] != 0, flags[2] != 0, flags[3] != 0,
                  s);
  return s;
}

}  // namespace

void CDimStyle::FormatLinearText(const std::string& userText, double length, std::string& text,
                                 std::string& upper, std::string& lower, std::string& suffix) const {
  text.clear();
  upper.clear();
  lower.clear();
  if (!userText.empty()) {
    text = userText;
    return;
  }
  // The linear factor scales the measurement before rounding; the tolerances below are taken as
  // entered.
  const double v = length * m_dLinearFactor;
  const char sep = static_cast<char>(m_cDecimalSeparator);
  switch (m_nTolMode) {
    case 0:
    case 4:
      text = Number(RoundToStep(v, m_dRoundOff), m_nUnitFormat, m_nPrecision, sep, m_ZeroFlags);
      break;
    case 1:
      text = Number(RoundToStep(v, m_dRoundOff), m_nUnitFormat, m_nPrecision, sep, m_ZeroFlags);
      upper = std::string(" ") + kPlusMinus +
              Number(m_dTolUpper, m_nUnitFormat, m_nTolPrecision, sep, m_TolZeroFlags);
      break;
    case 2:
      text = Number(RoundToStep(v, m_dRoundOff), m_nUnitFormat, m_nPrecision, sep, m_ZeroFlags);
      upper = " +" + Number(m_dTolUpper, m_nUnitFormat, m_nTolPrecision, sep, m_TolZeroFlags);
      // The minus sign is fixed text, so m_dTolLower is held as the amount below the measurement:
      // 0.05 prints as " -0.05".
      lower = " -" + Number(m_dTolLower, m_nUnitFormat, m_nTolPrecision, sep, m_TolZeroFlags);
      break;
    // Limits replace the number: 10 with tolerances 0.2 and 0.1 gives upper 10.2 and lower 9.9, in
    // the tolerance precision, and the number stays empty.
    case 3:
      upper = Number(RoundToStep(v + m_dTolUpper, m_dRoundOff), m_nUnitFormat, m_nTolPrecision, sep,
                     m_TolZeroFlags);
      lower = Number(RoundToStep(v - m_dTolLower, m_dRoundOff), m_nUnitFormat, m_nTolPrecision, sep,
                     m_TolZeroFlags);
      break;
    default:
      break;
  }
  // Applied in limits mode too, so there a prefix makes the text non-empty and LayoutDimLabel
  // places it in front of the two limits.
  text = m_strPrefix + m_strTextBefore + text + m_strTextAfter;
  suffix = m_strSuffix;
}

void CDimStyle::FormatAlternateText(const std::string& userText, double length, std::string& text,
                                    std::string& upper, std::string& lower, std::string& suffix) const {
  text.clear();
  upper.clear();
  lower.clear();
  if (!userText.empty() || !m_bAltUnits) return;
  const double f = m_dAltFactor;
  // Both factors apply to the length: 2 with linear factor 1 and alternate factor 25.4 gives 50.8.
  // The tolerances below are multiplied by the alternate factor alone.
  const double v = m_dLinearFactor * f * length;
  const char sep = static_cast<char>(m_cDecimalSeparator);
  const int fmt = m_nAltUnitFormat;
  switch (m_nTolMode) {
    case 0:
    case 4:
      text = Number(RoundToStep(v, m_dAltRoundOff), fmt, m_nAltPrecision, sep, m_AltZeroFlags);
      break;
    case 1:
      text = Number(RoundToStep(v, m_dAltRoundOff), fmt, m_nAltPrecision, sep, m_AltZeroFlags);
      upper = std::string(" ") + kPlusMinus +
              Number(m_dTolUpper * f, fmt, m_nAltTolPrecision, sep, m_AltTolZeroFlags);
      break;
    case 2:
      text = Number(RoundToStep(v, m_dAltRoundOff), fmt, m_nAltPrecision, sep, m_AltZeroFlags);
      upper = " +" + Number(m_dTolUpper * f, fmt, m_nAltTolPrecision, sep, m_AltTolZeroFlags);
      lower = " -" + Number(m_dTolLower * f, fmt, m_nAltTolPrecision, sep, m_AltTolZeroFlags);
      break;
    case 3:
      upper = Number(RoundToStep(v + m_dTolUpper * f, m_dAltRoundOff), fmt, m_nAltTolPrecision, sep,
                     m_AltTolZeroFlags);
      lower = Number(RoundToStep(v - m_dTolLower * f, m_dAltRoundOff), fmt, m_nAltTolPrecision, sep,
                     m_AltTolZeroFlags);
      break;
    default:
      break;
  }
  // The opening bracket starts the number piece and the closing one ends the suffix, so the
  // tolerances between them fall inside. Placement 0 keeps both blocks in one row and needs the
  // two spaces as a gap.
  text = "[" + m_strAltPrefix + text;
  if (m_nAltPlacement == 0) text = "  " + text;
  suffix = m_strAltSuffix + "]";
}

void CDimStyle::FormatAngularText(const std::string& userText, double angle, std::string& text,
                                  std::string& upper, std::string& lower, std::string& suffix) const {
  text.clear();
  upper.clear();
  lower.clear();
  if (!userText.empty()) {
    text = userText;
    return;
  }
  const char sep = static_cast<char>(m_cDecimalSeparator);
  auto format = [&](double a, int precision, bool leading, bool trailing) {
    std::string s;
    FormatDimAngle(a, m_nAngleFormat, precision, sep, leading, trailing, s);
    return s;
  };
  const bool al = m_bAngleSuppressLeading != 0, at = m_bAngleSuppressTrailing != 0;
  const bool tl = m_TolZeroFlags[0] != 0, tt = m_TolZeroFlags[1] != 0;
  switch (m_nTolMode) {
    case 0:
    case 4:
      // The rounding step acts on the angle in radians, before its conversion to the angle format.
      text = format(RoundToStep(angle, m_dRoundOff), m_nAnglePrecision, al, at);
      break;
    case 1:
      text = format(RoundToStep(angle, m_dRoundOff), m_nAnglePrecision, al, at);
      upper = kPlusMinus + format(m_dTolUpper, m_nTolPrecision, tl, tt);
      break;
    case 2:
      text = format(RoundToStep(angle, m_dRoundOff), m_nAnglePrecision, al, at);
      upper = "+" + format(m_dTolUpper, m_nTolPrecision, tl, tt);
      lower = "-" + format(m_dTolLower, m_nTolPrecision, tl, tt);
      break;
    case 3:
      upper = format(RoundToStep(angle + m_dTolUpper, m_dRoundOff), m_nTolPrecision, tl, tt);
      lower = format(RoundToStep(angle - m_dTolLower, m_dRoundOff), m_nTolPrecision, tl, tt);
      break;
    default:
      break;
  }
  text = m_strPrefix + text;
  suffix = m_strSuffix;
}

void CDimStyle::MeasureText(const std::string& userText, double value, bool linear, double widths[9],
                            double heights[9]) const {
  std::string pieces[8];
  MeasureText(userText, value, linear, widths, heights, pieces);
}

void CDimStyle::MeasureText(const std::string& userText, double value, bool linear, double widths[9],
                            double heights[9], std::string pieces[8]) const {
  // The builders leave some pieces untouched, such as the suffix with a user text or 4 to 7 for an
  // angle, so old contents of the caller's array must go first.
  for (int i = 0; i < 8; ++i) pieces[i].clear();
  if (linear) {
    FormatLinearText(userText, value, pieces[0], pieces[1], pieces[2], pieces[3]);
    FormatAlternateText(userText, value, pieces[4], pieces[5], pieces[6], pieces[7]);
  } else {
    FormatAngularText(userText, value, pieces[0], pieces[1], pieces[2], pieces[3]);
  }
  // The font is measured at size 100, so 0.01 brings extents back to the text height: scale 2 and
  // height 5 give k = 0.1, and an extent of 60 becomes 6 drawing units.
  const double k = m_fOverallScale * m_fTextHeight * 0.01;
  const bool bold = m_TextStyle.m_nFontStyle == 1 || m_TextStyle.m_nFontStyle == 3;
  const double wf = m_TextStyle.m_fWidthFactor, th = m_fTolHeightFactor;
  for (int i = 0; i < 8; ++i) {
    widths[i] = heights[i] = 0.0;
    if (pieces[i].empty()) continue;
    // A face name holds at most 31 characters.
    const STextExtent e = MeasureFontText(m_TextStyle.m_strFontName.substr(0, 31), bold, 100, pieces[i]);
    // The upper and lower pieces of both blocks are drawn smaller or larger by the tolerance
    // height factor, and are measured with it.
    const bool tolerance = i == 1 || i == 2 || i == 5 || i == 6;
    widths[i] = wf * (tolerance ? th : 1.0) * e.width * k;
    heights[i] = (tolerance ? th : 1.0) * e.height * k;
  }
  // Upper and lower stand one above the other and share a column, so the wider one counts.
  const double t = std::max(widths[1], widths[2]), ta = std::max(widths[5], widths[6]);
  // With the alternate block below, the wider row sets the width and the row heights add up;
  // otherwise the widths add up and the height is that of the primary row.
  if (m_nAltPlacement == 1) {
    const double a = widths[0] + widths[3] + t, b = widths[4] + widths[7] + ta;
    widths[8] = a > b ? a : b;
    heights[8] =
        std::max(heights[0], heights[1] + heights[2]) + std::max(heights[4], heights[5] + heights[6]);
  } else {
    widths[8] = widths[0] + t + widths[3] + widths[4] + ta + widths[7];
    heights[8] = std::max(heights[0], heights[1] + heights[2]);
  }
}
