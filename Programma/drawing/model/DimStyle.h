// CDimStyle and CDimStyleTable: the settings that give a dimension its look, and the table of
// them a drawing (and the process-wide library) keeps. The table always holds "Standard".
#pragma once

#include <cstdint>
#include <string>

#include "drawing/model/Linetype.h"
#include "drawing/model/NamedRecordTable.h"
#include "drawing/model/TextStyle.h"

namespace platform {
class CBinaryStream;
}

class CDimStyle {
 public:
  CDimStyle();
  virtual ~CDimStyle() = default;
  CDimStyle(const CDimStyle&) = default;
  CDimStyle& operator=(const CDimStyle&) = default;

  // Every stored setting equal: whole numbers exactly, reals within 1e-7, linetypes by name,
  // text styles by CTextStyle::IsEqual, texts exactly. Name, comment and the run-time texts are
  // not compared.
  bool IsEqual(const CDimStyle& other) const;
  // Stream record: the tag, the comment, every stored setting in order (linetypes and the text
  // style as their own records with their names) and, with inTable, the name. Write gives false
  // when a linetype cannot be written. Read refuses a newer tag with the newer-version message
  // (reported); an embedded record that fails ends the read with its status. File errors
  // propagate as CFileException.
  bool Write(platform::CBinaryStream& file, bool inTable) const;
  platform::EReadStatus Read(platform::CBinaryStream& file, bool inTable);
  // The record of a ".qst" style file, without its name: the name is the file's title. A file
  // that cannot be opened, ends short or is refused shows one message and gives false.
  bool LoadFromFile(const std::string& path);

  // The eight label pieces (DimTextFormat.cpp): a non-empty user text replaces the measurement,
  // leaving the tolerances empty and the suffix untouched.
  // Primary number with prefix and run-time texts, tolerances or limits, suffix.
  void FormatLinearText(const std::string& userText, double length, std::string& text, std::string& upper,
                        std::string& lower, std::string& suffix) const;
  // The bracketed alternate block; all empty with a user text or alternate units off.
  void FormatAlternateText(const std::string& userText, double length, std::string& text, std::string& upper,
                           std::string& lower, std::string& suffix) const;
  // An angle in radians in the angle format.
  void FormatAngularText(const std::string& userText, double angle, std::string& text, std::string& upper,
                         std::string& lower, std::string& suffix) const;
  // Builds the pieces and measures them in drawing units: elements 0..7 the pieces, 8 the block.
  void MeasureText(const std::string& userText, double value, bool linear, double widths[9],
                   double heights[9]) const;
  // The same with the piece texts handed back.
  void MeasureText(const std::string& userText, double value, bool linear, double widths[9],
                   double heights[9], std::string pieces[8]) const;

  // Calls visit(&CDimStyle::member) for every stored setting after the tag, in stream order.
  template <class Visit>
  static void ForEachStored(Visit&& visit);

  // Run-time texts around the measured number; never stored.
  std::string m_strTextBefore;
  std::string m_strTextAfter;
  std::string m_strName;
  std::string m_strComment;

  int16_t m_nDimLineColor = -2;
  // -3 none, -2 by block, -1 by layer, else the style's own linetype.
  int16_t m_nDimLineLinetypeSel = -2;
  CLinetypeDef m_DimLineLinetype;
  int16_t m_nDimLineWeight = -2;
  float m_fDimLineExtension = 0.0f;
  float m_fBaselineSpacing = 5.0f;
  uint8_t m_bSuppressFirstHalf = 0;
  uint8_t m_bSuppressSecondHalf = 0;
  int16_t m_nExtLineColor = -2;
  int16_t m_nExtLine1LinetypeSel = -2;
  CLinetypeDef m_ExtLine1Linetype;
  int16_t m_nExtLine2LinetypeSel = -2;
  CLinetypeDef m_ExtLine2Linetype;
  int16_t m_nExtLineWeight = -2;
  uint8_t m_bSuppressExtLine1 = 0;
  uint8_t m_bSuppressExtLine2 = 0;
  float m_fExtBeyondDimLine = 2.0f;
  float m_fExtLineOffset = 1.0f;
  uint8_t m_bFixedExtLength = 0;
  // Multiplied by the overall scale; not a millimetre length.
  float m_fFixedExtLength = 2.0f;
  int16_t m_nArrow1 = 0;
  int16_t m_nArrow2 = 0;
  int16_t m_nArrow3 = 0;
  float m_fArrowSize = 2.0f;
  int16_t m_nCenterMark = 1;
  float m_fCenterMarkSize = 2.0f;
  int16_t m_nArcSymbolPos = 0;
  double m_dReserveAngle = 0.7853981633974483;
  CTextStyle m_TextStyle;
  int16_t m_nTextColor = -2;
  // -11 opaque window colour, -10 transparent, -2 entity, -1 layer, else a colour index.
  int16_t m_nTextBackground = -10;
  float m_fTextHeight = 5.0f;
  float m_fExchangedHeightFactor = 1.0f;
  uint8_t m_bTextFrame = 0;
  int16_t m_nTextAbove = 0;
  int16_t m_nTextHorzPos = 0;
  float m_fTextGap = 2.0f;
  int16_t m_nTextAlign = 0;
  int16_t m_nFitMode = 0;
  uint8_t m_bSuppressOutsideArrows = 0;
  int16_t m_nOutsideTextPlacement = 0;
  int16_t m_nReserveCode1 = 0;
  float m_fOverallScale = 1.0f;
  uint8_t m_bUserText = 0;
  uint8_t m_bForceLineInside = 0;
  int16_t m_nUnitFormat = 1;
  int16_t m_nPrecision = 4;
  int16_t m_nReserveCode2 = 0;
  uint8_t m_cDecimalSeparator = '.';
  double m_dRoundOff = 0.0;
  std::string m_strPrefix;
  std::string m_strSuffix;
  double m_dLinearFactor = 1.0;
  uint8_t m_bReserveFlag = 0;
  // Leading zeros, trailing zeros, zero feet, zero inches.
  uint8_t m_ZeroFlags[4] = {0, 0, 1, 1};
  int16_t m_nAngleFormat = 0;
  int16_t m_nAnglePrecision = 2;
  uint8_t m_bAngleSuppressLeading = 0;
  uint8_t m_bAngleSuppressTrailing = 0;
  uint8_t m_bAltUnits = 0;
  int16_t m_nAltUnitFormat = 1;
  int16_t m_nAltPrecision = 4;
  double m_dAltFactor = 25.4;
  double m_dAltRoundOff = 0.0;
  std::string m_strAltPrefix;
  std::string m_strAltSuffix;
  uint8_t m_AltZeroFlags[4] = {0, 0, 1, 1};
  int16_t m_nAltPlacement = 0;
  int16_t m_nTolMode = 0;
  int16_t m_nTolPrecision = 4;
  double m_dTolUpper = 0.0;
  double m_dTolLower = 0.0;
  float m_fTolHeightFactor = 1.0f;
  int16_t m_nTolVertPos = 1;
  uint8_t m_TolZeroFlags[4] = {0, 0, 1, 1};
  int16_t m_nAltTolPrecision = 4;
  uint8_t m_AltTolZeroFlags[4] = {0, 0, 1, 1};
};

class CDimStyleTable : public CNamedRecordTable<CDimStyle> {
 public:
  // Holds "Standard".
  CDimStyleTable() { EnsureStandard(); }

  // Appends a default style named "Standard" unless one is present (in any case).
  void EnsureStandard();
  // Table stream: tag, count and every style with its name. False when a style could not be
  // written.
  bool Write(platform::CBinaryStream& file) const;
  // Replaces the table by a stored one, clashing names made unique, then ensures "Standard". A
  // newer table tag shows the newer-version message and gives reported. A refused record leaves
  // the rest of the stream unreadable, so the read stops there with its status (the styles read
  // before stay). File errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // Replaces the table by the ".qst" files of folder in name order (files that fail are
  // skipped), then ensures "Standard". False, table unchanged, when the folder does not exist.
  bool LoadFolder(const std::string& folder);
};

template <class Visit>
void CDimStyle::ForEachStored(Visit&& v) {
  using S = CDimStyle;
  v(&S::m_strComment), v(&S::m_nDimLineColor), v(&S::m_nDimLineLinetypeSel), v(&S::m_DimLineLinetype);
  v(&S::m_nDimLineWeight), v(&S::m_fDimLineExtension), v(&S::m_fBaselineSpacing), v(&S::m_bSuppressFirstHalf);
  v(&S::m_bSuppressSecondHalf), v(&S::m_nExtLineColor), v(&S::m_nExtLine1LinetypeSel),
      v(&S::m_ExtLine1Linetype);
  v(&S::m_nExtLine2LinetypeSel), v(&S::m_ExtLine2Linetype), v(&S::m_nExtLineWeight),
      v(&S::m_bSuppressExtLine1);
  v(&S::m_bSuppressExtLine2), v(&S::m_fExtBeyondDimLine), v(&S::m_fExtLineOffset), v(&S::m_bFixedExtLength);
  v(&S::m_fFixedExtLength), v(&S::m_nArrow1), v(&S::m_nArrow2), v(&S::m_nArrow3), v(&S::m_fArrowSize);
  v(&S::m_nCenterMark), v(&S::m_fCenterMarkSize), v(&S::m_nArcSymbolPos), v(&S::m_dReserveAngle);
  v(&S::m_TextStyle), v(&S::m_nTextColor), v(&S::m_nTextBackground), v(&S::m_fTextHeight);
  v(&S::m_fExchangedHeightFactor), v(&S::m_bTextFrame), v(&S::m_nTextAbove), v(&S::m_nTextHorzPos);
  v(&S::m_fTextGap), v(&S::m_nTextAlign), v(&S::m_nFitMode), v(&S::m_bSuppressOutsideArrows);
  v(&S::m_nOutsideTextPlacement), v(&S::m_nReserveCode1), v(&S::m_fOverallScale), v(&S::m_bUserText);
  v(&S::m_bForceLineInside), v(&S::m_nUnitFormat), v(&S::m_nPrecision), v(&S::m_nReserveCode2);
  v(&S::m_cDecimalSeparator), v(&S::m_dRoundOff), v(&S::m_strPrefix), v(&S::m_strSuffix),
      v(&S::m_dLinearFactor);
  v(&S::m_bReserveFlag), v(&S::m_ZeroFlags), v(&S::m_nAngleFormat), v(&S::m_nAnglePrecision);
  v(&S::m_bAngleSuppressLeading), v(&S::m_bAngleSuppressTrailing), v(&S::m_bAltUnits),
      v(&S::m_nAltUnitFormat);
  v(&S::m_nAltPrecision), v(&S::m_dAltFactor), v(&S::m_dAltRoundOff), v(&S::m_strAltPrefix),
      v(&S::m_strAltSuffix);
  v(&S::m_AltZeroFlags), v(&S::m_nAltPlacement), v(&S::m_nTolMode), v(&S::m_nTolPrecision),
      v(&S::m_dTolUpper);
  v(&S::m_dTolLower), v(&S::m_fTolHeightFactor), v(&S::m_nTolVertPos), v(&S::m_TolZeroFlags);
  v(&S::m_nAltTolPrecision), v(&S::m_AltTolZeroFlags);
}
