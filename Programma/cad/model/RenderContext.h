// CRenderContext: the state of one drawing pass and the current properties that the views give
// to new entities. This record holds the data only; the pass itself (begin and end, pens, brushes,
// fonts, colour and lineweight resolution) is built over QPainter by the drawing code.
#pragma once

#include <cstdint>
#include <string>

#include "cad/model/Extents2D.h"

class QPainter;
struct CWorldToPixel;
struct CPixelRect;
class CSymbolArray;
class CLinetypeTable;
class CHatchStyleTable;
class CSelectColorDlg;
class CLineweightDlg;
class CNameTable;
class CLinetypeDef;
class CHatchStyle;
class CRBKCurves;
class CTextStyle;
class CLayer;

// Colours are 0x00BBGGRR values; -1 (0xFFFFFFFF) means none where a field says so.
inline constexpr uint32_t kNoColor = 0xFFFFFFFFu;
// The linetype index of "continuous" held as a 16-bit value.
inline constexpr int16_t LINETYPE_CONTINUOUS = -3;

// Lineweight codes below 0; values of 0 and above are hundredths of a millimetre.
enum LineweightCode : int16_t {
  LW_BYLAYER = -1,
  LW_BYBLOCK = -2,
  LW_DEFAULT = -3,
  LW_BYLINETYPE = -4,
  LW_BYCOLOR = -5,
};

class CRenderContext {
 public:
  CRenderContext() = default;
  virtual ~CRenderContext() = default;
  CRenderContext(const CRenderContext&) = delete;
  CRenderContext& operator=(const CRenderContext&) = delete;

  // ---- Target and mapping (borrowed) ----
  QPainter* m_pDC = nullptr;
  CWorldToPixel* m_pMapping = nullptr;
  // World window used for culling; none = no culling.
  CExtents2D* m_pVisibleExtents = nullptr;
  bool m_bDrawInfinite = true;

  // ---- Colours and forced values ----
  uint32_t m_crBackground = 0xFFFFFF;
  // Set at the start of each pass from the background class.
  uint32_t m_crContrast = 0xFFFFFF;
  uint32_t m_crForeground = 0;
  bool m_bDarkBackground = false;
  bool m_bDotted = false;
  uint32_t m_crForced = kNoColor;
  int32_t m_nForcedWidth = -1;
  // 0xFFFF = not forced; 0xFFFD = continuous.
  uint16_t m_nForcedLinetype = 0xFFFF;

  // ---- Drawing units (copied from the drawn drawing) ----
  double m_dDrawingFactor = 1.0;
  double m_dMmPerUnit = 1.0;
  double m_dScale = 1.0;

  // ---- Pass state ----
  bool m_bPrinting = false;
  bool m_bPrintPreview = false;
  bool m_bInPass = false;
  // Key of the current pen.
  int32_t m_nPenStyle = -1;
  int32_t m_nPenWidth = -1;
  uint32_t m_crPen = kNoColor;
  uint32_t m_crConstruction = 0xFF0000;
  // Colours of the two solid-brush slots.
  uint32_t m_crBrush = kNoColor;
  uint32_t m_crBrush2 = kNoColor;

  // ---- Current properties for new entities ----
  int16_t m_nNewLinetype = -1;
  int16_t m_nNewLineweight = -1;
  float m_fNewLinetypeScale = 1.0f;
  int16_t m_nNewColor = -1;
  int16_t m_nNewFillColor = -1;
  // Percent.
  uint8_t m_nNewFillTransparency = 25;
  // Kept for the views' format toolbar; not read by drawing.
  int16_t m_nViewValue1 = -1;
  double m_dViewValue2 = 1.0;
  double m_dViewValue3 = 0.0;
  // Kinds the view lets the user select (-1 all).
  int32_t m_nSelectionKindMask = -1;
  std::string m_strTextStyle = "Standard";
  std::string m_strDimStyle = "Standard";
  // Kept for the views' command state; not read by drawing.
  int32_t m_nCommandValue1 = 0;
  int32_t m_nCommandValue2 = 0;
  int32_t m_nCommandValue3 = 0;
  double m_dCommandValue = 1.0;
  std::string m_strCommandText;
  int32_t m_nCommandValue4 = 0;
  int32_t m_nCommandValue5 = 0;
  bool m_bCommandSwitch1 = true;
  bool m_bCommandSwitch2 = true;
  bool m_bCommandSwitch3 = true;
  bool m_bCommandSwitch4 = true;
  bool m_bRenderHatches = true;
  bool m_bRenderTexts = true;

  // ---- Tables (borrowed) ----
  CSymbolArray* m_pSymbols = nullptr;
  CLinetypeTable* m_pLinetypes = nullptr;
  CHatchStyleTable* m_pHatchStyles = nullptr;
  CSelectColorDlg* m_pPalette = nullptr;
  CLineweightDlg* m_pLineweights = nullptr;
  // Set by the draw-all loops for the drawing being drawn.
  CNameTable* m_pLayers = nullptr;
  CLinetypeDef* m_pCurLinetype = nullptr;
  int32_t m_nCurColor = 0;
  CHatchStyle* m_pCurHatchStyle = nullptr;
  // Bounded reference list collecting the drawn entities on snappable layers.
  CRBKCurves* m_pSnapCandidates = nullptr;
  bool m_bSnapCandidateCopies = false;
  bool m_bUseEntityColor = false;
  uint32_t m_crEntity = 0;
  CTextStyle* m_pTextStyle = nullptr;

  // ---- Block insert being expanded ----
  int16_t m_nBlockColor = 7;
  int16_t m_nBlockLinetype = LINETYPE_CONTINUOUS;
  int16_t m_nBlockLineweight = 0;
  bool m_bInBlock = false;
  CLayer* m_pBlockLayer = nullptr;
  bool m_bIgnoreLayerState = false;

  // ---- Print settings, print sheets and external references ----
  int32_t m_nPrintValue1 = 0;
  int32_t m_nPrintValue2 = 0;
  int32_t m_nPrintValue3 = 0;
  uint16_t m_nXrefDepth = 0;
  bool m_bDrawPrintSheet = false;
  bool m_bSelectPrintSheet = true;
  bool m_bDrawSheetContents = false;
  int32_t m_nPrintSheetId = 0;
  CExtents2D m_shownExtents;

  // ---- View rotation and clipping ----
  bool m_bRotate = false;
  // Radians.
  double m_dRotation = 0.0;
  // Pixels added after the view rotation.
  double m_rotOffsetX = 0.0;
  double m_rotOffsetY = 0.0;
  CPixelRect* m_pClipRect = nullptr;
  int32_t m_nSavedDC = 0;
  // Smallest text height in pixels drawn with a font (print passes use 2).
  int32_t m_nMinTextPixels = 3;

  // ---- Drawing aids ----
  bool m_bShowCamDirections = false;
  bool m_bShowCamVertices = false;
  bool m_bShowBridges = false;
  int32_t m_nCamValue1 = -1;
  int32_t m_nCamValue2 = -1;
  int32_t m_nCamValue3 = -1;
  bool m_bFatPoints = false;
  bool m_bShowMainToolpath = true;
  bool m_bShowPreDrillToolpath = true;
  bool m_bDrawPoints = true;
  int32_t m_nReselectMode = 0;
  uint32_t m_crTextGrip = 0x00FF00;
};
