// CRenderContext: one drawing pass of entities onto a QPainter (pens, brushes and the font made
// only when their key changes, colour, linetype and lineweight resolution, world transforms), and
// the current properties that the views give to new entities.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/model/Extents2D.h"

class QPainter;
class QPen;
class QBrush;
class QFont;
class QImage;
class QPainterPath;
class CCadEntity;
class CSymbol;
class CTransform2D;
class IColorPalette;
class CLineweightSettings;
struct CWorldToPixel;
struct CPixelRect;
class CSymbolArray;
class CLinetypeTable;
class CHatchStyleTable;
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

// How SelectClipPath combines the recorded path with the current clip.
enum ClipPathMode : int {
  RGN_AND = 1,
  RGN_DIFF = 4,
  RGN_COPY = 5,
};

// Pen styles of SelectPen.
inline constexpr int32_t PS_SOLID = 0;
inline constexpr int32_t PS_DASH = 1;
inline constexpr int32_t PS_DOT = 2;

// The description the current text font was made from (heights in pixels, negative for the
// character height; weights 0..1000).
struct SLogFont {
  std::string faceName;
  int32_t height = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t charSet = 0;
};

// Background classes: a background whose R + G + B is above 382 is light.
bool IsDarkBackground(uint32_t colour);

// The tables and units a pass resolves entities against, all borrowed: pointed at one drawing's
// tables by SetDrawingTables, put back around drawing another model's drawing (CRenderTablesScope).
struct SRenderTables {
  CSymbolArray* m_pSymbols = nullptr;
  CLinetypeTable* m_pLinetypes = nullptr;
  CHatchStyleTable* m_pHatchStyles = nullptr;
  IColorPalette* m_pPalette = nullptr;
  CLineweightSettings* m_pLineweights = nullptr;
  // Set by the draw-all loops for the drawing being drawn.
  CNameTable* m_pLayers = nullptr;
  // Copied from the drawn drawing.
  double m_dMmPerUnit = 1.0;
  double m_dScale = 1.0;
};

// The switches that override an entity's own pen: forced colour, width and linetype, dotting,
// and the colour that ByLayer parts take while an entity's parts are drawn.
struct SRenderSwitches {
  bool m_bDotted = false;
  uint32_t m_crForced = kNoColor;
  int32_t m_nForcedWidth = -1;
  // A pen style (PS_...) every pen takes; -1 = not forced.
  int32_t m_nForcedStyle = -1;
  // 0xFFFF = not forced; 0xFFFD = continuous.
  uint16_t m_nForcedLinetype = 0xFFFF;
  bool m_bUseEntityColor = false;
  uint32_t m_crEntity = 0;
};

// The block insert being expanded: what ByBlock parts take, and the inserting entity's layer.
struct SBlockState {
  int16_t m_nBlockColor = 7;
  int16_t m_nBlockLinetype = LINETYPE_CONTINUOUS;
  int16_t m_nBlockLineweight = 0;
  bool m_bInBlock = false;
  CLayer* m_pBlockLayer = nullptr;
  bool m_bIgnoreLayerState = false;
};

// The views' current properties given to new entities, with the values the views keep here for
// their format toolbar, command state, print code and CAM view (drawing reads none of them).
struct SNewEntityProperties {
  int16_t m_nNewLinetype = -1;
  int16_t m_nNewLineweight = -1;
  float m_fNewLinetypeScale = 1.0f;
  int16_t m_nNewColor = -1;
  int16_t m_nNewFillColor = -1;
  // Percent.
  uint8_t m_nNewFillTransparency = 25;
  // Kinds the view lets the user select (-1 all).
  int32_t m_nSelectionKindMask = -1;
  std::string m_strTextStyle = "Standard";
  std::string m_strDimStyle = "Standard";
  struct SFormatToolbar {
    int16_t m_nIndex = -1;
    double m_dValues[2] = {1.0, 0.0};
  } m_FormatToolbar;
  struct SCommandState {
    int32_t m_nValues[5] = {0, 0, 0, 0, 0};
    double m_dValue = 1.0;
    std::string m_strText;
    bool m_bSwitches[4] = {true, true, true, true};
  } m_CommandState;
  int32_t m_nPrintValues[3] = {0, 0, 0};
  int32_t m_nCamViewValues[3] = {-1, -1, -1};
  // The style of points that operations place: point kind, sub-kind, value, label, angle
  // (radians) and whether each point's angle adds the direction of the curve it lies on.
  struct SPointStyle {
    int32_t m_nKind = 0;
    int32_t m_nSubKind = 0;
    double m_dValue = 1.0;
    std::string m_strLabel;
    double m_dAngle = 0.0;
    int32_t m_bAlign = 1;
  } m_PointStyle;
};

class CRenderContext : public SRenderTables,
                       public SRenderSwitches,
                       public SBlockState,
                       public SNewEntityProperties {
 public:
  CRenderContext();
  virtual ~CRenderContext();
  CRenderContext(const CRenderContext&) = delete;
  CRenderContext& operator=(const CRenderContext&) = delete;

  // ---- The pass ----

  // Opens a pass on m_pDC: background classes, palette, pen, saved painter state, clip and view
  // rotation. 0, with nothing done, when a pass is already open or there is no painter.
  int BeginDraw();
  // Closes the pass: the painter gets back its pen, brush, font and state; the pass objects go.
  void EndDraw();
  // Points the context at one drawing's tables and units (linetypes, hatch styles, layers,
  // drawing factor, mm per unit, scale) and at its model's symbols, colours and lineweights.
  void SetDrawingTables(CRBKCurves& drawing, CSymbolArray* symbols, IColorPalette* palette,
                        CLineweightSettings* lineweights);

  // The field records, each read and assigned whole.
  SRenderTables& Tables() { return *this; }
  SRenderSwitches& Switches() { return *this; }
  SBlockState& Block() { return *this; }
  SNewEntityProperties& NewEntityProperties() { return *this; }

  // ---- Resolution of entity properties ----

  // The resolved RGB of the entity's colour index; remembers the index in m_nCurColor.
  uint32_t GetEntityColor(const CCadEntity& entity);
  // Pen width in pixels of the entity's lineweight; call GetEntityColor first (ByColor reads it).
  int32_t GetEntityLineweightPixels(const CCadEntity& entity);
  // Hundredths of a millimetre to pixels; screen pens are held at 20 pixels.
  int32_t LineweightToPixels(int16_t hundredths) const;
  double MmToUnits(double mm) const { return mm / m_dMmPerUnit * m_dScale; }
  int16_t ResolveLinetype(const CCadEntity& entity) const;
  // The table's record, remembered in m_pCurLinetype; none for -3 and indexes out of range.
  CLinetypeDef* GetLinetype(int16_t index);
  CLinetypeDef* GetEntityLinetype(const CCadEntity& entity) { return GetLinetype(ResolveLinetype(entity)); }
  CHatchStyle* GetHatchStyle(int16_t index);
  // The symbol list's entry of the name, else the symbol library's; none when neither holds it.
  CSymbol* FindSymbol(const std::string& name) const;

  // ---- Pass objects ----

  void SelectEntityPen(const CCadEntity& entity);
  // Makes a pen only when (style, width, colour) after the forced width and dotting differs from
  // the current key.
  void SelectPen(int32_t style, int32_t width, uint32_t colour);
  void SelectBrush(uint32_t colour);
  void SelectBrush2(uint32_t colour);
  // The font of the text style at the mapped text height; 0 (nothing changed) when taller than
  // 10000 pixels.
  int SelectTextFont(const CTextStyle& style);
  void SetFontUnderline(uint8_t underline);

  // ---- World transforms of the painter ----

  void ApplyTextTransform(double x, double y, double angle);
  void ApplyTransform(double x, double y, const CTransform2D& local);
  void ApplyViewRotation();

  // ---- Device operations in pixels (the painter's current transform applies) ----

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void SetPixel(int x, int y, uint32_t colour);
  // The pixel of the painter's image; kNoColor outside it or on another device.
  uint32_t GetPixel(int x, int y) const;
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(const int* xy, int count);
  // The text with its cell's top-left corner at (x, y), in the current font and text colour.
  void TextOut(int x, int y, const std::string& text);
  void SetTextColor(uint32_t colour) { m_crText = colour; }
  // Fills, with the colour, the 4-connected area around (x, y) up to the border colour. Only on
  // an image painter; nothing happens elsewhere.
  void FloodFill(int x, int y, uint32_t border, uint32_t colour);
  QImage* GetImage() const;
  // The image pixel under the painter's pixel (x, y), through its scroll origin; false when the
  // painter does more than shift.
  bool ToImagePixel(int& x, int& y) const;
  // True while the painter combines with the image (rubber-band drawing) instead of painting over.
  bool IsXorMode() const;

  // ---- Paths and clipping ----

  // Between BeginPath and EndPath, MoveTo and LineTo record a path instead of drawing.
  void BeginPath();
  void EndPath();
  // Combines the recorded path (its inside by alternate filling) with the painter's clip; the
  // recorded path is used up.
  void SelectClipPath(int mode);
  // Narrows the clip to a rectangle of device pixels, whatever world transform is set.
  void IntersectPixelClipRect(const CPixelRect& rect);
  // The painter's whole state (clip, pen, brush, transform) saved and restored.
  void SaveDC();
  void RestoreDC();

  // Pass objects made so far (tests and benchmarks watch the caches with them).
  int m_nPensMade = 0;
  int m_nBrushesMade = 0;
  int m_nFontsMade = 0;

  // ---- Target and mapping (borrowed) ----
  QPainter* m_pDC = nullptr;
  CWorldToPixel* m_pMapping = nullptr;
  // World window used for culling; none = no culling.
  CExtents2D* m_pVisibleExtents = nullptr;
  bool m_bDrawInfinite = true;

  // ---- Background colours ----
  uint32_t m_crBackground = 0xFFFFFF;
  // Set at the start of each pass from the background class.
  uint32_t m_crContrast = 0xFFFFFF;
  uint32_t m_crForeground = 0;
  bool m_bDarkBackground = false;

  // ---- Drawing factor (copied from the drawn drawing) ----
  double m_dDrawingFactor = 1.0;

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
  std::unique_ptr<QPen> m_pPen;
  std::unique_ptr<QPen> m_pOldPen;
  std::unique_ptr<QBrush> m_pBrush;
  std::unique_ptr<QBrush> m_pBrush2;
  std::unique_ptr<QBrush> m_pOldBrush;
  std::unique_ptr<QFont> m_pFont;
  std::unique_ptr<QFont> m_pOldFont;
  SLogFont m_lf;

  // Hatch patterns of regions are drawn; texts are drawn with fonts (else in their simplified form).
  bool m_bRenderHatches = true;
  bool m_bRenderTexts = true;
  // DXF export: dimensions, regions and exploded linetypes go into anonymous blocks (else loose).
  bool m_bDxfBlocks = true;

  // ---- Lookups of the pass ----
  CLinetypeDef* m_pCurLinetype = nullptr;
  int32_t m_nCurColor = 0;
  CHatchStyle* m_pCurHatchStyle = nullptr;
  // Bounded reference list collecting the drawn entities on snappable layers.
  CRBKCurves* m_pSnapCandidates = nullptr;
  bool m_bSnapCandidateCopies = false;
  // A single-line text offers its rotation and size handle among its secondary grips.
  bool m_bTextHandles = false;
  CTextStyle* m_pTextStyle = nullptr;

  // ---- Print sheets and external references ----
  uint16_t m_nXrefDepth = 0;
  // Set while a shared reference drawing is drawn: its entities are placed by this transform.
  const CTransform2D* m_pXrefPlacement = nullptr;
  // Nesting depth of symbols drawn as point markers; deeper than kMaxSymbolDepth they show as
  // plain markers.
  uint16_t m_nSymbolDepth = 0;
  static constexpr uint16_t kMaxSymbolDepth = 16;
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
  // Set while the curves generated for a toolpath are drawn.
  bool m_bDrawingToolpath = false;
  bool m_bShowCamVertices = false;
  bool m_bShowBridges = false;
  bool m_bFatPoints = false;
  bool m_bShowMainToolpath = true;
  bool m_bShowPreDrillToolpath = true;
  bool m_bDrawPoints = true;
  int32_t m_nReselectMode = 0;
  uint32_t m_crTextGrip = 0x00FF00;

 private:
  void MakeFont();
  void SelectBrushSlot(std::unique_ptr<QBrush>& slot, uint32_t& key, uint32_t colour);

  // The path being recorded (BeginPath) and the last one ended (EndPath).
  std::unique_ptr<QPainterPath> m_pRecording;
  std::unique_ptr<QPainterPath> m_pEndedPath;
  // The device's current position (MoveTo/LineTo) and text colour.
  int m_curX = 0;
  int m_curY = 0;
  uint32_t m_crText = 0;
};

// The text with the left end of its baseline at pixel (x, y) in the font described (face, height in
// pixels, negative for the character height, weight), outlined first by a halo: the text's outline
// widened by a pen three pixels wide, filled with the halo colour. Then the text in the colour.
void DrawHaloText(CRenderContext& ctx, int x, int y, const std::string& text, const SLogFont& font,
                  uint32_t colour, uint32_t halo);

// XORs the pixel rectangle with the 8 x 8 selection checkerboard of the colour (kNoColor: grey).
void XorSelectionPattern(CRenderContext& ctx, const CPixelRect& r, uint32_t colour);

// Keeps one field record of a context and puts it back when it goes: the tables around drawing
// another model's drawing into it (the drawing factor stays as set), the switches around drawing
// an entity's parts with forced values.
template <class Record>
class CRenderRecordScope {
 public:
  explicit CRenderRecordScope(CRenderContext& ctx) : m_ctx(ctx), m_saved(static_cast<Record&>(ctx)) {}
  ~CRenderRecordScope() { static_cast<Record&>(m_ctx) = m_saved; }
  CRenderRecordScope(const CRenderRecordScope&) = delete;
  CRenderRecordScope& operator=(const CRenderRecordScope&) = delete;

 private:
  CRenderContext& m_ctx;
  Record m_saved;
};
using CRenderTablesScope = CRenderRecordScope<SRenderTables>;
using CRenderSwitchesScope = CRenderRecordScope<SRenderSwitches>;
