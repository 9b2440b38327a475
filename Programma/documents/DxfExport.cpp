// The DXF export: tables, block definitions, arrowhead blocks, then each entity by its kind.
#include "documents/DxfExport.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "documents/DxfDimVars.h"
#include "documents/DxfDrawing.h"
#include "drawing/model/Arrowhead.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkPoly.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

// Entity angles are held in radians; the drawing object and the DXF text and insert fields take
// degrees, so an angle is multiplied by this as it crosses over. Pi / 2 becomes 90.
constexpr double kRadToDeg = 57.29577951308232;
constexpr char kArrowFile[] = "DimArrows.dxf";
constexpr const char* kIdsHatchTooLarge = "IDS_DXF_HATCH_TOO_LARGE";
// Lines and dashes (as estimated over the region's diagonal) an export writes of one hatch at most.
constexpr double kMaxExportHatchPieces = 1 << 21;

std::string Unnamed(int index) { return "FromTessaro_Unnamed_" + std::to_string(index); }

// Makes the key of the text style map, so a dimension style finds its text style whatever the
// letter case. The cast to unsigned char is needed because toupper is undefined for negative char
// values.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Dots (a zero-length pen-down step) or symbols: such a linetype is written as its dash pieces.
bool HasDots(const CLinetypeDef& lt) {
  // Element 0 is passed over here just as in ExportLinetypes, where element k becomes dash k - 1.
  for (int i = 1; i < lt.m_Dashes.GetSize(); ++i)
    if (std::fabs(lt.m_Dashes.GetAt(i)->x) < 1e-7) return true;
  return false;
}
// A complex linetype never becomes the current linetype of an entity: ExportEntityToDxf selects
// the continuous one and writes the pieces of the dash cache instead, except for texts.
bool IsComplex(const CLinetypeDef& lt) { return HasDots(lt) || !lt.m_Symbols.empty(); }

// -2 becomes 0 and -1 becomes 256, the DXF numbers for by block and by layer; any other colour
// number passes through unchanged.
uint16_t DxfColour(int colour) {
  if (colour == -2) return 0;
  if (colour == -1) return 256;
  return static_cast<uint16_t>(colour);
}

// Negative codes are mapped one by one, and -1 and -2 change places on the way. Other values are
// divided as integers before the conversion, so the remainder is dropped: 25 gives 5.0 and 13
// gives 2.0.
double DxfThickness(int16_t lineweight) {
  switch (lineweight) {
    case -1:
      return -2.0;
    case -2:
      return -1.0;
    case -3:
    case -4:
    case -5:
      return 0.0;
    default:
      return static_cast<double>(lineweight / 5);
  }
}

// The shape list's writer over the drawing object.
class CDxfShapeWriter : public IShapeDxfWriter {
 public:
  // Holds a reference only, so the drawing must outlive the writer; ExportShapes keeps the writer
  // on its own stack for one call.
  explicit CDxfShapeWriter(CDxfDrawing& d) : m_d(d) {}
  void SetColor(uint16_t colour) override { m_d.SetColor(colour); }
  void SetWidth(double width) override { m_d.SetThickness(width); }
  void AddLine(double x1, double y1, double x2, double y2) override { m_d.AddLine(x1, y1, x2, y2); }
  void AddArc(double cx, double cy, double r, double startAngle, double endAngle) override {
    m_d.AddArc(cx, cy, r, startAngle, endAngle);
  }
  void AddCircle(double cx, double cy, double r) override { m_d.AddCircle(cx, cy, r); }
  void AddText(const std::string& text, double x, double y, double height, uint16_t justification,
               double rotation, double widthFactor) override {
    // The point is passed twice, as insertion point and as alignment point, so the text stays
    // anchored there whatever its justification.
    m_d.AddText(text, x, y, x, y, height, justification, rotation, widthFactor);
  }

 private:
  CDxfDrawing& m_d;
};

// Replays the list through the writer into the current block. The writer sets colour and thickness
// on the drawing itself, so callers that go on writing set their colour again afterwards.
void ExportShapes(CDxfDrawing& d, const CShapeRecordList& list, uint16_t defaultColour,
                  const CTextStyle* style) {
  CDxfShapeWriter writer(d);
  list.ExportToDxf(writer, defaultColour, style);
}

// A new anonymous block made current, the previous block handed back; 0, with nothing changed,
// when the drawing refuses the block (the caller then writes the direct form).
uint32_t BeginAnonymousBlock(CDxfDrawing& d, char letter, CPoint2D base, uint32_t* previous) {
  DxfBlockRec rec;
  // The name is taken just before the block is added, so it is one that no block has yet: "*B",
  // then "*B1", "*B2" and so on for the letter B.
  rec.name = rec.name2 = d.MakeAnonymousBlockName(letter);
  rec.layerId = d.GetCurrentLayer();
  rec.base = DxfPoint{base.x, base.y, 0.0};
  rec.flags = 1;
  // Null instead of a file name makes the block start empty.
  const uint32_t id = d.AddBlock(rec, nullptr);
  if (!id) return 0;
  *previous = d.GetCurrentBlock();
  // From here on added entities land in the new block, until EndAnonymousBlock goes back to the
  // previous one. Pairs may nest as long as each caller keeps its own previous id.
  d.SetCurrentBlock(id);
  return id;
}

// Back in the previous block with the entity's colour, an INSERT of the block at its base point.
void EndAnonymousBlock(CDxfDrawing& d, uint32_t id, uint32_t previous, uint16_t colour, CPoint2D base) {
  // The target has to be switched back first, or the INSERT would be added to the very block it
  // refers to. Placing it at the block's own base point with scale 1 and no rotation leaves the
  // contents at their original coordinates.
  d.SetCurrentBlock(previous);
  d.SetColor(colour);
  d.AddInsertById(id, base.x, base.y, 1.0, 1.0, 0.0);
}

// The region's outline and its hatch, laid whole from the entity (never the view's cache); false,
// with nothing written, when the hatch is past what an export lays.
bool ExportRegion(CDxfDrawing& d, CCadEntity& e, CRenderContext& ctx, bool exploded) {
  CShapeRecordList hatch;
  // The hatch is laid before any block is opened, so a refusal leaves neither an empty block nor a
  // changed current block behind.
  if (e.LayWholeHatch(ctx, hatch, kMaxExportHatchPieces) == CCadEntity::EHatchLay::tooLarge) return false;
  const uint16_t colour = DxfColour(e.GetColor());
  const CExtents2D bounds = e.GetExtents();
  const CPoint2D base(bounds.left, bounds.top);
  uint32_t previous = 0;
  const uint32_t block = ctx.m_bDxfBlocks ? BeginAnonymousBlock(d, 'R', base, &previous) : 0;
  // With a complex linetype the cached dash pieces stand for the outline. Without pieces, the
  // outer path and then each island's path are written as polylines.
  if (exploded && e.GetDashCache() && !e.GetDashCache()->IsEmpty()) {
    ExportShapes(d, *e.GetDashCache(), colour, nullptr);
  } else {
    ExportPathAsPolyline(d, e.GetPath(1));
    for (int i = 0; i < e.GetIslandCount(); ++i)
      if (const CCadEntity* island = e.GetIsland(i)) ExportPathAsPolyline(d, island->GetPath(1));
  }
  // The hatch follows the outline into the same target, so with the blocks flag a single INSERT
  // carries both.
  ExportShapes(d, hatch, colour, nullptr);
  if (block) EndAnonymousBlock(d, block, previous, colour, base);
  return true;
}

// Codes 7 to 15 form a grid of three columns and three rows: the column gives the horizontal
// value, the row the vertical one counting down from 3. Code 11 gives h = 4 % 3 = 1 and v = 3 - 4
// / 3 = 2, so 1 | 2 << 8 = 513. Codes 3, 4 and 5 set only the horizontal value, and any other code
// gives 0.
uint16_t JustificationFromTable(int alignment) {
  int h = 0, v = 0;
  if (alignment == 3)
    h = 1;
  else if (alignment == 4)
    h = 4;
  else if (alignment == 5)
    h = 2;
  else if (alignment >= 7 && alignment <= 15) {
    h = (alignment - 7) % 3;
    v = 3 - (alignment - 7) / 3;
  }
  return static_cast<uint16_t>(h | (v << 8));
}

void ExportText(CDxfDrawing& d, const CCadEntity& e) {
  // An entity without text data writes nothing.
  const CTextData* t = e.GetTextData();
  if (!t) return;
  d.SetCurrentTextStyle(t->m_Style.m_strName);
  // Heights cross as 1.5 both ways: the import takes TEXT and style heights times 1.5.
  d.AddText(t->m_strText, t->m_ptInsert.x, t->m_ptInsert.y, t->m_ptInsert.x, t->m_ptInsert.y,
            t->m_Style.m_fHeight * 0.6666666666666666, DxfJustificationOf(t->m_nAlign),
            t->m_dAngle * kRadToDeg, t->m_Style.m_fWidthFactor);
}

void ExportInsert(CDxfDrawing& d, const CCadEntity& e, CRenderContext& ctx) {
  const CPoint2D at = e.GetBlockInsertPoint();
  double sx = 1.0, sy = 1.0;
  e.GetBlockInsertScale(&sx, &sy);
  // The insert's own colour, linetype and lineweight are put into the context, where each further
  // insert overwrites them.
  ctx.m_nBlockColor = e.GetColor();
  ctx.m_nBlockLinetype = e.m_nLinetype;
  ctx.m_nBlockLineweight = e.m_nLineweight;
  // The name must go through the same cleaning as the block definition did, because AddInsert
  // looks it up and adds nothing when no block has it. A block "A.B" is defined and inserted as
  // "A_B".
  d.AddInsert(CleanDxfBlockName(e.GetBlockInsertName()), at.x, at.y, sx, sy,
              e.GetBlockInsertRotation() * kRadToDeg);
}

// The definition points of a dimension kind, written as POINTs.
std::vector<CPoint2D> DefinitionPoints(const CCadEntity& e) {
  // The points are gathered by kind because each keeps them elsewhere. A leader falls to the
  // default and gets none, as does a linear dimension without its data.
  switch (e.GetType()) {
    case KIND_DIM_LINEAR:
      if (const CLinearDimData* d = e.GetLinearDimData()) return {d->m_ptOrigin1, d->m_ptOrigin2};
      return {};
    case KIND_DIM_ARC:
      return {e.GetArcDimStart(), e.GetArcDimEnd()};
    case KIND_DIM_ORDINATE:
      return {e.GetOrdinateFeaturePoint()};
    case KIND_DIM_ANGULAR:
      return {e.GetAngularDimFirstPoint(), e.GetAngularDimSecondPoint(), e.GetAngularDimCenter()};
    case KIND_DIM_RADIAL:
      return {e.GetRadialDimCirclePoint()};
    default:
      return {};
  }
}

// Collects what a dimension is drawn from, namely part entities, shape lists, arrowheads, a path
// and definition points, and writes it into an anonymous block or, without one, straight into the
// current block. A block is then referenced by a DIMENSION or a plain INSERT, depending on the
// kind.
void ExportDimension(CDxfDrawing& d, CCadEntity& e, CRBKCurves& drawing, CRenderContext& ctx,
                     const CDxfExportTables& tables) {
  // The parts have to be built first, since the dimension data, shape lists and part entities read
  // below are taken from the entity after this call.
  e.BuildDimensionParts(ctx);
  CDimensionData* data = e.GetDimensionData();
  if (!data) return;
  if (const CDimStyle* style = e.GetDimStyle()) d.SetCurrentDimStyle(style->m_strName);
  const int kind = e.GetType();
  // Kept because every part exported below sets its own colour on the drawing; the shapes,
  // arrowheads and the final reference need the dimension's colour again.
  const uint16_t colour = d.GetColor();
  const CShapeRecordList* first = data->m_pDimShapes.get();
  // Ordinate dimensions and leaders have no second list here; they contribute their path instead,
  // and an ordinate dimension also takes its dash cache as the first list.
  const CShapeRecordList* second =
      kind == KIND_DIM_ORDINATE || kind == KIND_DIM_LEADER ? nullptr : data->m_pExtShapes.get();
  if (kind == KIND_DIM_ORDINATE) first = e.GetDashCache();
  const GkEdge* path = kind == KIND_DIM_ORDINATE || kind == KIND_DIM_LEADER ? e.GetPath(1) : nullptr;
  CRBKCurves* parts = data->m_pParts.get();

  CPoint2D base(0.0, 0.0);
  // The block's base is the centre of the parts, with their extents recalculated beforehand. Arc
  // dimensions, and dimensions without parts, keep the origin.
  if (kind != KIND_DIM_ARC && parts) {
    CExtents2D box;
    parts->RecalcExtents(false);
    base = parts->GetExtents(box, false).GetCenter();
  }
  uint32_t previous = 0;
  const uint32_t block = ctx.m_bDxfBlocks ? BeginAnonymousBlock(d, 'B', base, &previous) : 0;

  CCadEntity* heldText = nullptr;
  for (int i = 0; parts && i < parts->GetSize(); ++i) {
    CCadEntity* part = parts->GetAt(i);
    if (!part || part->IsDeleted()) continue;
    // Inside a block the text is held back, to go into a nested block after the shapes. If there
    // are several text parts, the last one is the one held. Without a block, texts are written at
    // once like other parts.
    if (block && part->GetType() == KIND_TEXT)
      heldText = part;
    else
      ExportEntityToDxf(d, *part, drawing, ctx, tables);
  }
  // Undoes the colour the last part left behind.
  d.SetColor(colour);
  for (const CShapeRecordList* list : {first, second})
    if (list) ExportShapes(d, *list, colour, nullptr);
  if (heldText) {
    uint32_t outer = 0;
    // The nested block has its base at the origin and is inserted there, so the text keeps its
    // coordinates within the dimension's block.
    if (const uint32_t textBlock = BeginAnonymousBlock(d, 'B', CPoint2D(0.0, 0.0), &outer)) {
      const int16_t layer = heldText->GetLayer();
      // The text is lent the dimension's layer for this one export, because ExportEntityToDxf
      // takes the layer from the entity. The part belongs to the drawing's data, so its own layer
      // is put back right after.
      heldText->SetLayer(e.GetLayer());
      ExportEntityToDxf(d, *heldText, drawing, ctx, tables);
      heldText->SetLayer(layer);
      EndAnonymousBlock(d, textBlock, outer, colour, CPoint2D(0.0, 0.0));
    }
  }
  d.SetColor(colour);
  // A style below 0 means no arrowhead at that end; both ends start that way, so an end left unset
  // is skipped.
  int style[2] = {-1, -1};
  double size[2] = {0, 0}, angle[2] = {0, 0};
  CPoint2D tip[2];
  if (e.GetDimArrowheads(&style[0], &size[0], &tip[0], &angle[0], &style[1], &size[1], &tip[1], &angle[1])) {
    static const CArrowheadStyles arrows;
    for (int k = 0; k < 2; ++k) {
      if (style[k] < 0) continue;
      // Within a block an arrowhead is an INSERT of "_" plus its keyword, scaled by its size and
      // turned to its angle. The block of that name must already be in the drawing, as AddInsert
      // adds nothing for an unknown name. Without a block the arrowhead's geometry is written
      // directly.
      if (block)
        d.AddInsert("_" + arrows.GetKeyword(static_cast<int16_t>(style[k])), tip[k].x, tip[k].y, size[k],
                    size[k], angle[k] * kRadToDeg);
      else
        ExportArrowheadToDxf(d, style[k], size[k], tip[k], angle[k]);
    }
  }
  // The path is null for kinds other than ordinate and leader, and a null path writes nothing.
  ExportPathAsPolyline(d, path);
  for (const CPoint2D& p : DefinitionPoints(e)) d.AddPoint(p.x, p.y);
  if (!block) return;
  // The reference belongs to the place the dimension came from, so the previous block is made
  // current before it is added.
  d.SetCurrentBlock(previous);
  d.SetColor(colour);
  // Arc dimensions and leaders are written as a plain INSERT at the block's base; the other kinds
  // become a DIMENSION entity that names the block.
  if (kind == KIND_DIM_ARC || kind == KIND_DIM_LEADER) {
    d.AddInsertById(block, base.x, base.y, 1.0, 1.0, 0.0);
  } else {
    DxfBlockRec rec;
    rec.id = block;
    // The anonymous name was chosen inside BeginAnonymousBlock, which hands back only the id, so
    // the name AddDimension needs is read back by that id.
    DxfDrawingGetBlock(d.GetHandle(), DXF_SEEK_BYID, rec);
    d.AddDimension(e, rec.name);
  }
}

// Adds each linetype and settles which one counts as continuous. It runs before the layers, which
// refer to both results.
void ExportLinetypes(CDxfDrawing& d, const CLinetypeTable* table, CDxfExportTables& t) {
  bool continuousNamed = false;
  for (int i = 0; table && i < table->GetCount(); ++i) {
    const CLinetypeDef& lt = *table->GetAt(i);
    DxfLtypeRec r;
    r.name = lt.m_strName.empty() ? Unnamed(i) : lt.m_strName;
    r.description = lt.m_strDescription;
    // A solid linetype, or one with dots, is added without dashes; entities using a dotted one get
    // their dashes written as separate pieces.
    if (!lt.m_bSolid && !HasDots(lt)) {
      // Element 0 is not written, so five elements give four dashes. The limit also keeps index k
      // - 1 inside the record's array.
      const int n = std::min(lt.m_Dashes.GetSize(), static_cast<int>(DXF_MAX_DASHES));
      for (int k = 1; k < n; ++k) {
        const CPoint2D* p = lt.m_Dashes.GetAt(k);
        // DXF marks a pen-down dash by a positive length and a gap by a negative one: a step of 2
        // with the flag set stays 2, a step of 1 without it becomes -1.
        r.dashes[k - 1] = p->flag ? p->x : -p->x;
      }
      r.elementCount = static_cast<uint16_t>(std::max(n - 1, 0));
      r.patternLength = lt.m_dPatternLength;
    }
    const uint32_t id = d.AddLinetype(r);
    // A refused linetype is stored as 0 rather than skipped, so the vector stays indexed by the
    // CAD linetype number.
    t.linetypeIds.push_back(id);
    // The continuous linetype: "Continuous" itself when the table has it, else the first solid one
    // that is no by-layer or by-block name.
    const bool named = DxfSameName(r.name, "Continuous");
    // The first suitable solid linetype is taken, then replaced once if one named "Continuous"
    // follows. With "Plain" then "Continuous" the second wins; in the reverse order "Continuous"
    // stays.
    if (id && lt.m_bSolid && lt.m_Symbols.empty() && !DxfSameName(r.name, "ByLayer") &&
        !DxfSameName(r.name, "ByBlock") && (!t.continuousId || (named && !continuousNamed))) {
      t.continuousId = id;
      t.continuousName = r.name;
      continuousNamed = named;
    }
  }
  // With no usable solid linetype in the table, one is added here, so that layers and entities
  // have a name to fall back on.
  if (!t.continuousId) {
    DxfLtypeRec r;
    r.name = "Continuous";
    r.description = "Solid line";
    t.continuousId = d.AddLinetype(r);
    t.continuousName = r.name;
  }
}

void ExportTextStyles(CDxfDrawing& d, const CTextStyleTable* table, CDxfExportTables& t) {
  for (int i = 0; table && i < table->GetCount(); ++i) {
    const CTextStyle& s = *table->GetAt(i);
    DxfStyleRec r;
    r.name = s.m_strName.empty() ? Unnamed(i) : s.m_strName;
    r.fontFile = s.m_strFontName;
    // The model keeps the oblique angle in radians; the DXF style takes degrees.
    r.oblique = s.m_fObliqueAngle * 180.0 * (1.0 / std::numbers::pi);
    // Bit 2 is the DXF flag for backwards text and bit 4 for upside-down text; a style with both
    // gets 6.
    r.genFlags = static_cast<uint8_t>((s.m_bBackwards ? 2 : 0) | (s.m_bUpsideDown ? 4 : 0));
    r.widthFactor = s.m_fWidthFactor;
    // The import takes a style's height as its fixed height times 1.5.
    r.fixedHeight = r.lastHeight = s.m_fHeight / 1.5;
    // Only accepted styles enter the map, so a dimension style that refers to a refused one gets
    // the id 0.
    if (const uint32_t id = d.AddTextStyle(r)) t.textStyleIds[Upper(s.m_strName)] = id;
  }
}

// Needs the ids that ExportTextStyles has filled in; a text style that is not found is written as
// 0.
void ExportDimStyles(CDxfDrawing& d, const CDimStyleTable* table, const CDxfExportTables& t) {
  for (int i = 0; table && i < table->GetCount(); ++i) {
    const CDimStyle& s = *table->GetAt(i);
    DxfDimStyleRec r;
    r.name = s.m_strName.empty() ? Unnamed(i) : s.m_strName;
    const auto it = t.textStyleIds.find(Upper(s.m_TextStyle.m_strName));
    r.textStyleId = it == t.textStyleIds.end() ? 0 : it->second;
    DimStyleToDxf(s, r);
    d.AddDimStyle(r);
  }
}

void ExportLayers(CDxfDrawing& d, CNameTable* table, CDxfExportTables& t) {
  for (int i = 0; table && i < table->GetCount(); ++i) {
    CLayer& layer = *table->GetAt(i);
    const std::string clean = CleanDxfLayerName(layer.m_strName);
    // Cleaning can make two names equal, so a number is added until the name is free: "a b"
    // becomes "a_b", or "a_b_1" when "a_b" is taken.
    if (clean != layer.m_strName) {
      std::string name = clean;
      for (int k = 1; table->Lookup(name) >= 0; ++k) name = clean + "_" + std::to_string(k);
      // The layer in the drawing itself is renamed, not just the record, because ExportEntityToDxf
      // later selects the DXF layer by the name it reads from this layer.
      layer.m_strName = name;
      // The name map has to follow the rename, or the Lookup for a later layer would still work on
      // the old name.
      table->RebuildMap();
    }
    DxfLayerRec r;
    r.name = layer.m_strName.empty() ? Unnamed(i) : layer.m_strName;
    r.colour = static_cast<int16_t>(layer.m_nColor);
    const int lt = layer.m_nLinetype;
    // By-layer and by-block codes are negative and fall outside the range, so they too end at the
    // continuous linetype below.
    r.ltypeId = lt >= 0 && lt < static_cast<int>(t.linetypeIds.size()) ? t.linetypeIds[lt] : 0;
    // A refused or by-layer/by-block/continuous linetype: the continuous one.
    if (!r.ltypeId) r.ltypeId = t.continuousId;
    r.lineweight = layer.m_nLineweight;
    r.on = layer.m_bOn != 0 ? 1 : 0;
    r.plot = layer.m_bPrint != 0 ? 1 : 0;
    // Stored even when the layer is refused and the id is 0, which keeps the vector indexed by CAD
    // layer.
    t.layerIds.push_back(d.AddLayer(r));
  }
}

// A move of a computed toolpath in three dimensions: a line from its start at the start depth to
// its end at the end depth, a point as the vertical line between its two depths, a cut along a
// polyline, arc or circle with every vertex at the end depth. False for entities without move data
// and for other kinds, which are written as usual.
bool ExportMoveToDxf(CDxfDrawing& d, const CCadEntity& e) {
  double from = 0.0, to = 0.0;
  uint8_t positioning = 0, rapid = 0;
  if (!e.GetMoveData(&from, &to, &positioning, &rapid)) return false;
  CPoint2D a, b;
  switch (e.GetType()) {
    case KIND_LINE:
      // Returns true even if an end point cannot be had: the move then writes nothing, and the
      // flat form is not tried in its place.
      if (GetPathStartPoint(e.GetPath(1), &a) && GetPathEndPoint(e.GetPath(1), &b))
        d.AddLine3D(a.x, a.y, from, b.x, b.y, to);
      return true;
    case KIND_POINT:
      a = e.GetExtents().GetCenter();
      d.AddLine3D(a.x, a.y, from, a.x, a.y, to);
      return true;
    case KIND_ARC:
    case KIND_POLYLINE:
      // The end depth serves as the polyline's elevation and as the z of every vertex.
      ExportPathAsPolyline(d, e.GetPath(1), to);
      return true;
    case KIND_CIRCLE: {
      // Two half circles: a single vertex pair cannot hold a whole turn.
      GkPoint c;
      double r = 0.0;
      if (!GkArcGetCentre(e.GetPath(1), &c) || !GkArcGetRadius(e.GetPath(1), &r)) return true;
      // A bulge is the tangent of a quarter of the arc's angle, so 1.0 is a half turn. For centre
      // (0, 0) and radius 5 the vertices are (5, 0), (-5, 0) and (5, 0), which closes the circle;
      // the last bulge is 0 because no segment follows.
      const DxfVertex v[3] = {{c.x + r, c.y, to, 1.0}, {c.x - r, c.y, to, 1.0}, {c.x + r, c.y, to, 0.0}};
      d.AddPolyline(v, 3, 0, to);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Each character is replaced by exactly one other, so different names can come out alike, such as
// "a b" and "a/b"; ExportLayers numbers such names apart.
std::string CleanDxfLayerName(const std::string& name) {
  std::string s = name;
  for (char& c : s) {
    if (c == '*' || c == '|')
      c = '-';
    else if (c == ' ' || c == '<' || c == '>' || c == '/' || c == '\\')
      c = '_';
  }
  return s;
}

// The asterisk is left alone, so an anonymous block keeps the mark by which ExportDrawingIntoDxf
// sets its flag. Definitions and inserts must both pass through here for their names to match.
std::string CleanDxfBlockName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (std::string_view(" <>/\\:;?|,+'.").find(c) != std::string_view::npos) c = '_';
  return s;
}

uint16_t DxfJustificationOf(int alignment) { return JustificationFromTable(alignment); }

bool IsDxfArrowheadBlockName(const std::string& name) {
  static const CArrowheadStyles arrows;
  if (!name.starts_with('_')) return false;
  const std::string keyword = name.substr(1);
  // An index of 0 does not by itself prove a match, so the keyword must then also equal that of
  // style 0.
  return arrows.IndexOfKeyword(keyword) != 0 || DxfSameName(keyword, arrows.GetKeyword(0));
}

void ExportPathAsPolyline(CDxfDrawing& d, const GkEdge* path, double z) {
  if (!path || !path->geometry) return;
  std::vector<DxfVertex> v;
  if (const GkPolyRec* rec = GkEdgePolyRec(path)) {
    // A path of n vertices has n - 1 segments. The first segment adds both its ends, each later
    // one only its end point, so three vertices give two segments and three written vertices.
    const int segments = GkPolyVertexCount(rec) - 1;
    for (int i = 0; i < segments; ++i) {
      GkPoint s, e;
      double bulge = 0.0;
      if (!GkPolySegment(rec, i, &s, &e, &bulge)) break;
      if (v.empty()) v.push_back(DxfVertex{s.x, s.y, z, 0.0});
      // DXF keeps a segment's bulge on the vertex it starts from, which is the last one added so
      // far.
      v.back().bulge = bulge;
      v.push_back(DxfVertex{e.x, e.y, z, 0.0});
    }
  } else {
    // A path that is no polyline is a single arc or line and becomes two vertices, the first
    // carrying the arc's bulge or 0 for a line.
    CPoint2D s, e;
    if (!GetPathStartPoint(path, &s) || !GetPathEndPoint(path, &e)) return;
    const GkArcRec* arc = GkEdgeArcRec(path);
    v.push_back(DxfVertex{s.x, s.y, z, arc ? GkArcBulge(arc) : 0.0});
    v.push_back(DxfVertex{e.x, e.y, z, 0.0});
  }
  if (v.empty()) return;
  // No segment starts at the last vertex. This also covers a loop that ended early because a
  // segment could not be read.
  v.back().bulge = 0.0;
  d.AddPolyline(v.data(), static_cast<uint32_t>(v.size()), 0, z);
}

void ExportShapeCache(CDxfDrawing& d, const CShapeRecordList* list, const CRenderContext& ctx,
                      const CTextStyle* style) {
  if (!list) return;
  // Read before the shapes are written, since they may change the drawing's colour; both branches
  // at the end bring it back.
  const uint16_t colour = d.GetColor();
  uint32_t previous = 0;
  // The list's origin serves both as the block's base and as the insertion point, so the shapes
  // stay where they are.
  const CPoint2D base = list->GetOrigin();
  const uint32_t block = ctx.m_bDxfBlocks ? BeginAnonymousBlock(d, 'B', base, &previous) : 0;
  ExportShapes(d, *list, colour, style);
  if (block)
    EndAnonymousBlock(d, block, previous, colour, base);
  else
    d.SetColor(colour);
}

bool ExportEntityToDxf(CDxfDrawing& d, CCadEntity& e, CRBKCurves& drawing, CRenderContext& ctx,
                       const CDxfExportTables& tables) {
  // The layer must be set before the linetype, because selecting a layer resets the linetype to by
  // layer.
  if (const CLayer* layer = drawing.GetEntityLayer(&e)) d.SetCurrentLayer(layer->m_strName);
  d.SetColor(DxfColour(e.GetColor()));
  d.SetThickness(DxfThickness(e.m_nLineweight));
  const CLinetypeDef* lt = ctx.m_pLinetypes ? ctx.GetEntityLinetype(e) : nullptr;
  const bool complex = lt && IsComplex(*lt);
  if (lt && !complex) {
    // A linetype the drawing does not know, for instance one refused in ExportLinetypes, is
    // replaced by the continuous one. Without this the by-layer setting left by the layer change
    // would remain.
    if (!d.SetCurrentLinetype(lt->m_strName.c_str())) d.SetCurrentLinetype(tables.continuousName.c_str());
  } else {
    d.SetCurrentLinetype(tables.continuousName.c_str());
  }
  // Toolpath moves are taken first, once the attributes are set; they keep their depths and are
  // never broken into dash pieces.
  if (ExportMoveToDxf(d, e)) return true;
  const bool exploded = complex && e.GetType() != KIND_TEXT && e.GetType() != KIND_PATH_TEXT;
  // The dash pieces are built only when none are cached. The linetype pointer is valid here
  // because exploded implies that one was found.
  if (exploded && (!e.GetDashCache() || e.GetDashCache()->IsEmpty())) e.BuildDashCache(ctx, *lt);
  switch (e.GetType()) {
    case KIND_LINE: {
      CPoint2D a, b;
      if (exploded)
        ExportShapeCache(d, e.GetDashCache(), ctx, nullptr);
      else if (GetPathStartPoint(e.GetPath(1), &a) && GetPathEndPoint(e.GetPath(1), &b))
        d.AddLine(a.x, a.y, b.x, b.y);
      break;
    }
    case KIND_ARC:
    case KIND_POLYLINE:
      if (exploded)
        ExportShapeCache(d, e.GetDashCache(), ctx, nullptr);
      else
        ExportPathAsPolyline(d, e.GetPath(1));
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (exploded)
        ExportShapeCache(d, e.GetDashCache(), ctx, nullptr);
      else if (GkArcGetCentre(e.GetPath(1), &c) && GkArcGetRadius(e.GetPath(1), &r))
        d.AddCircle(c.x, c.y, r);
      break;
    }
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_SMART_SHAPE:
      if (exploded)
        ExportShapeCache(d, e.GetDashCache(), ctx, nullptr);
      else
        ExportPathAsPolyline(d, e.GetPath(0));
      break;
    case KIND_POINT: {
      // The entity's position is read as the centre of its extents.
      const CPoint2D p = e.GetExtents().GetCenter();
      d.AddPoint(p.x, p.y);
      break;
    }
    case KIND_REGION:
      // This is the one kind that can be refused directly. The message names the entity and the
      // limit, and false stops the whole export.
      if (!ExportRegion(d, e, ctx, exploded)) {
        platform::MessageBox(
            platform::FormatWithTexts(
                kIdsHatchTooLarge,
                {std::to_string(e.GetId()), std::to_string(static_cast<int64_t>(kMaxExportHatchPieces))}),
            platform::MsgIcon::Stop);
        return false;
      }
      break;
    case KIND_TEXT:
      ExportText(d, e);
      break;
    case KIND_PATH_TEXT:
      if (const CTextData* t = e.GetTextData()) {
        d.SetCurrentTextStyle(t->m_Style.m_strName);
        // Comes before the dash cache is read, since the text is written from the shapes in that
        // cache; the style goes along because shape texts are written only with one.
        e.DrawPathText(nullptr);
        ExportShapeCache(d, e.GetDashCache(), ctx, &t->m_Style);
      }
      break;
    case KIND_DIM_LINEAR:
    case KIND_DIM_ARC:
    case KIND_DIM_ORDINATE:
    case KIND_DIM_ANGULAR:
    case KIND_DIM_RADIAL:
    case KIND_DIM_LEADER:
      ExportDimension(d, e, drawing, ctx, tables);
      break;
    case KIND_BLOCK_INSERT:
      ExportInsert(d, e, ctx);
      break;
    default:
      break;
  }
  return true;
}

// Dimension styles look up text style ids and layers look up linetype ids, so each of these comes
// after the table it refers to.
void ExportDxfTables(CDxfDrawing& d, CRBKCurves& drawing, CDxfExportTables& tables) {
  ExportLinetypes(d, drawing.GetLinetypeTable(), tables);
  ExportTextStyles(d, drawing.GetTextStyleTable(), tables);
  ExportDimStyles(d, drawing.GetDimStyleTable(), tables);
  ExportLayers(d, drawing.GetLayerTable(), tables);
}

// Works in a fixed order: tables, block definitions with their contents, arrowhead blocks, then
// the drawing's own entities. An INSERT is resolved by name when it is added, so the blocks must
// be there before the entities that use them. A refused entity ends the export at once and leaves
// the target partly filled.
bool ExportDrawingIntoDxf(CDxfDrawing& d, CRBKCurves& drawing, CRenderContext& ctx,
                          const std::string& arrowFile) {
  CDxfExportTables tables;
  ExportDxfTables(d, drawing, tables);
  if (const CBlockTable* blocks = drawing.GetBlockTable()) {
    for (int i = 0; i < blocks->GetCount(); ++i) {
      const CBlockDef* def = blocks->GetAt(i);
      if (!def || def->IsDeleted()) continue;
      // An arrowhead block that came in from an earlier export is written as the arrowhead file gives it,
      // never as its conversion (a filled arrow would come back as a region in a new anonymous block at
      // every round trip).
      if (!arrowFile.empty() && IsDxfArrowheadBlockName(def->m_strName)) continue;
      DxfBlockRec rec;
      rec.name = CleanDxfBlockName(def->m_strName);
      rec.name2 = def->m_strText2;
      // Block records go on the first exported layer, or get the id 0 when the drawing has no
      // layers.
      rec.layerId = tables.layerIds.empty() ? 0 : tables.layerIds.front();
      rec.base = DxfPoint{def->m_ptBase.x, def->m_ptBase.y, 0.0};
      // A leading asterisk marks an anonymous block, for which DXF sets flag 1.
      rec.flags = !def->m_strName.empty() && def->m_strName[0] == '*' ? 1 : 0;
      const uint32_t id = d.AddBlock(rec, nullptr);
      // A refused block is left out with its contents: nothing may land in the ENTITIES list.
      if (!id || !def->m_pEntities) continue;
      d.SetCurrentBlock(id);
      for (int k = 0; k < def->m_pEntities->GetSize(); ++k) {
        CCadEntity* e = def->m_pEntities->GetAt(k);
        if (e && !e->IsDeleted() && !ExportEntityToDxf(d, *e, drawing, ctx, tables)) return false;
      }
    }
  }
  if (!arrowFile.empty()) d.MergeBlocksFromFile(arrowFile);
  // Blocks written above were made current one after another; 0 makes the ENTITIES list the target
  // again.
  d.SetCurrentBlock(0);
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    if (e && !e->IsDeleted() && !ExportEntityToDxf(d, *e, drawing, ctx, tables)) return false;
  }
  return true;
}

int ExportDrawingToDxf(CRBKCurves& drawing, const std::string& path, CRenderContext& ctx) {
  CDxfDrawing d;
  if (!d.Create()) return 0;
  // Returning before SaveFile means that a refused export writes nothing to the path.
  if (!ExportDrawingIntoDxf(d, drawing, ctx, platform::FindFileNoCase(g_strInstallFolder, kArrowFile)))
    return 0;
  return d.SaveFile(path, nullptr);
}
