// The table of dimension variables: one visitor names, for every DXF group code, the CAD setting
// and how its value crosses between the two.
#include "documents/DxfDimVars.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "drawing/model/Arrowhead.h"
#include "drawing/model/DimStyle.h"

namespace {

enum class DimVar {
  Value,      // reals and numbers: converted as they stand, integers to their low 16 bits
  Flag,       // 1 when positive
  Colour,     // 256 and above are by layer
  Separator,  // a character: low 8 bits, style import only
  TextAbove,  // low 16 bits in a style, a flag in the overrides
  Aligned,    // DIMTIH: text horizontal, the inverse of "text aligned"
  Weight,     // a DXF lineweight; the drawing code is five times it
};

// visit(code, setting, how) for every variable row of the table.
template <class Style, class Visit>
void ForEachDimVar(Style& s, Visit&& v) {
  v(40, s.m_fOverallScale, DimVar::Value), v(41, s.m_fArrowSize, DimVar::Value);
  v(42, s.m_fExtLineOffset, DimVar::Value), v(43, s.m_fBaselineSpacing, DimVar::Value);
  v(44, s.m_fExtBeyondDimLine, DimVar::Value), v(45, s.m_dRoundOff, DimVar::Value);
  v(46, s.m_fDimLineExtension, DimVar::Value), v(47, s.m_dTolUpper, DimVar::Value);
  v(48, s.m_dTolLower, DimVar::Value), v(140, s.m_fTextHeight, DimVar::Value);
  v(141, s.m_fCenterMarkSize, DimVar::Value), v(143, s.m_dAltFactor, DimVar::Value);
  v(146, s.m_fTolHeightFactor, DimVar::Value), v(147, s.m_fTextGap, DimVar::Value);
  v(148, s.m_dAltRoundOff, DimVar::Value);
  v(71, s.m_nTolMode, DimVar::Value), v(73, s.m_nTextAlign, DimVar::Aligned);
  v(75, s.m_bSuppressExtLine1, DimVar::Flag), v(76, s.m_bSuppressExtLine2, DimVar::Flag);
  v(77, s.m_nTextAbove, DimVar::TextAbove), v(170, s.m_bAltUnits, DimVar::Flag);
  v(171, s.m_nAltPrecision, DimVar::Value), v(172, s.m_bForceLineInside, DimVar::Flag);
  v(175, s.m_bSuppressOutsideArrows, DimVar::Flag), v(177, s.m_nExtLineColor, DimVar::Colour);
  v(178, s.m_nTextColor, DimVar::Colour), v(179, s.m_nAnglePrecision, DimVar::Value);
  v(271, s.m_nPrecision, DimVar::Value), v(272, s.m_nTolPrecision, DimVar::Value);
  v(273, s.m_nAltUnitFormat, DimVar::Value), v(274, s.m_nAltTolPrecision, DimVar::Value);
  v(275, s.m_nAngleFormat, DimVar::Value), v(277, s.m_nUnitFormat, DimVar::Value);
  v(278, s.m_cDecimalSeparator, DimVar::Separator), v(280, s.m_nTextHorzPos, DimVar::Value);
  v(281, s.m_bSuppressFirstHalf, DimVar::Flag), v(282, s.m_bSuppressSecondHalf, DimVar::Flag);
  v(283, s.m_nTolVertPos, DimVar::Value), v(288, s.m_bUserText, DimVar::Flag);
  v(371, s.m_nDimLineWeight, DimVar::Weight), v(372, s.m_nExtLineWeight, DimVar::Weight);
}

// The five strings of a record or a DIMENSION's overrides, in group order 3 to 7.
struct DimStrings {
  std::string *suffix, *altSuffix, *arrow, *arrow1, *arrow2;
};

template <class Target>
void ExportInto(const CDimStyle& style, Target& t) {
  static const CArrowheadStyles arrows;
  t.dimLineColour = style.m_nDimLineColor;
  DxfCopyString(t.textSuffix, style.m_strSuffix, DXF_NAME_SIZE);
  DxfCopyString(t.altSuffix, style.m_strAltSuffix, DXF_NAME_SIZE);
  t.arrowBlock = arrows.GetKeyword(style.m_nArrow3);
  t.arrow1 = arrows.GetKeyword(style.m_nArrow1);
  t.arrow2 = arrows.GetKeyword(style.m_nArrow2);
  ForEachDimVar(style, [&](int code, const auto& setting, DimVar how) {
    if (const int r = DxfDimRealRow(code); r >= 0) {
      t.vars.reals[r] = static_cast<double>(setting);
      return;
    }
    int32_t v = static_cast<int32_t>(setting);  // bytes zero-extended, 16-bit values sign-extended
    if (how == DimVar::Aligned) v = setting == 0 ? 1 : 0;
    t.vars.ints[DxfDimIntRow(code)] = v;
  });
}

int16_t ImportColour(int32_t v) { return v > 255 ? int16_t{-1} : static_cast<int16_t>(v); }

// present: the presence bytes of a DIMENSION, null for a table record.
void ImportVars(const DxfDimVars& vars, const uint8_t* present, CDimStyle& style) {
  ForEachDimVar(style, [&](int code, auto& setting, DimVar how) {
    using T = std::remove_reference_t<decltype(setting)>;
    if (const int r = DxfDimRealRow(code); r >= 0) {
      if (!present || present[6 + r]) setting = static_cast<T>(vars.reals[r]);
      return;
    }
    const int i = DxfDimIntRow(code);
    if (present && (!present[6 + DXF_DIM_REALS + i] || how == DimVar::Separator)) return;
    const int32_t v = vars.ints[i];
    switch (how) {
      case DimVar::Flag:
        setting = static_cast<T>(v > 0 ? 1 : 0);
        break;
      case DimVar::Colour:
        setting = static_cast<T>(ImportColour(v));
        break;
      case DimVar::Separator:
        setting = static_cast<T>(v & 0xFF);
        break;
      case DimVar::TextAbove:
        setting = static_cast<T>(present ? (v > 0 ? 1 : 0) : static_cast<int16_t>(v));
        break;
      case DimVar::Aligned:
        setting = static_cast<T>(v > 0 ? 0 : 1);
        break;
      // By layer, by block and default (-1, -2, -3) mean the same on both sides.
      case DimVar::Weight:
        setting = static_cast<T>(static_cast<int16_t>(v > 0 ? v * 5 : v));
        break;
      case DimVar::Value:
        setting = static_cast<T>(static_cast<int16_t>(v));
        break;
    }
  });
}

template <class Source>
void ImportStrings(const Source& s, const uint8_t* present, CDimStyle& style) {
  static const CArrowheadStyles arrows;
  const auto has = [&](int k) { return !present || present[k]; };
  if (has(0)) style.m_nDimLineColor = ImportColour(s.dimLineColour);
  if (has(1)) style.m_strSuffix = s.textSuffix;
  if (has(2)) style.m_strAltSuffix = s.altSuffix;
  if (has(3)) style.m_nArrow3 = static_cast<int16_t>(arrows.IndexOfKeyword(s.arrowBlock));
  if (has(4)) style.m_nArrow1 = static_cast<int16_t>(arrows.IndexOfKeyword(s.arrow1));
  if (has(5)) style.m_nArrow2 = static_cast<int16_t>(arrows.IndexOfKeyword(s.arrow2));
}

}  // namespace

void DimStyleToDxf(const CDimStyle& style, DxfDimStyleRec& record) { ExportInto(style, record); }
void DimStyleToDxf(const CDimStyle& style, DxfDimension& dimension) { ExportInto(style, dimension); }

void DxfToDimStyle(const DxfDimStyleRec& record, CDimStyle& style) {
  ImportStrings(record, nullptr, style);
  ImportVars(record.vars, nullptr, style);
}

void DxfOverridesToDimStyle(const DxfDimension& dimension, CDimStyle& style) {
  ImportStrings(dimension, dimension.present, style);
  ImportVars(dimension.vars, dimension.present, style);
}
