/*
 * Fills a CAD drawing from a DXF drawing: its name tables first, then block definitions, then
 * model entities. ImportDxfDrawing runs the steps in an order the data needs: layers store an
 * index into the linetype table, dimension styles copy a text style, and converted entities look
 * up layers, linetypes and blocks by name. Each table step takes the drawing's lock for itself and
 * returns 0 when it gets none. With replace a table is emptied first; without it, entries already
 * there win over the file's entries of the same name.
 */
#include "documents/DxfImportTables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "documents/DxfDimVars.h"
#include "documents/DxfExport.h"
#include "documents/DxfImport.h"
#include "documents/dxf/DxfDrawingData.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"

namespace {

// Anonymous blocks (the graphics of dimensions, hatches and exploded linetypes) and the arrowhead
// blocks ("_" + keyword) that every export adds: made only when an INSERT names them, so that they
// neither pile up in the block table nor come back as blocks of their own at the next export.
bool IsGeneratedDxfBlock(const DxfBlockRec& block) {
  return (block.flags & 1) || block.name.starts_with('*') || IsDxfArrowheadBlockName(block.name);
}

// A finite value that a single-precision setting holds without becoming infinite.
bool FitsFloat(double v) { return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max(); }

}  // namespace

// The table is emptied before the lock is tried, so a return of 0 with replace leaves it empty.
// The drawing's linetype scale goes to ltScale, when given, whether or not replace is set.
int ImportDxfLinetypes(HDXFDRAWING drawing, CLinetypeTable& table, double* ltScale, bool replace) {
  if (replace) table.RemoveAll();
  DxfLockGuard lock(drawing);
  const DxfDrawingData* dxf = lock.get();
  if (!dxf) return 0;
  if (ltScale) *ltScale = dxf->ltScale;
  for (const DxfLtypeRec& rec : dxf->ltypes) {
    if (!replace && table.FindByName(rec.name)) continue;
    CLinetypeDef def(rec.name);
    def.m_strDescription = rec.description;
    // A linetype without elements is continuous and keeps just the start point added below.
    def.m_bSolid = rec.elementCount == 0 ? 1 : 0;
    def.m_Dashes.AddXY(0.0, 0.0, 0);
    // The cap keeps the loop inside the dash array when the element count is larger.
    const int n = std::min<int>(rec.elementCount, DXF_MAX_DASHES);
    // The sign of a DXF element becomes a flag and its size a length: 0.5, -0.25, 0 give (0.5,
    // flag 1), (0.25, flag 0), (0, flag 1). The small tolerance lets a dot written as a tiny
    // negative number still count as drawn.
    for (int i = 0; i < n; ++i)
      def.m_Dashes.AddXY(std::abs(rec.dashes[i]), 0.0, rec.dashes[i] > -0.00001 ? 1 : 0);
    def.ComputePatternLength();
    table.Add(def);
  }
  return 1;
}

int ImportDxfTextStyles(HDXFDRAWING drawing, CTextStyleTable& table, bool replace) {
  if (replace) table.RemoveAll();
  DxfLockGuard lock(drawing);
  DxfDrawingData* dxf = lock.get();
  if (!dxf) return 0;
  for (const DxfStyleRec& rec : dxf->styles) {
    if (!replace && table.FindByName(rec.name)) continue;
    // The style's sizes are single precision: one they cannot hold leaves the style out, counted.
    if (!FitsFloat(rec.fixedHeight * 1.5) || !FitsFloat(rec.lastHeight * 1.5) ||
        !FitsFloat(rec.widthFactor) || !FitsFloat(rec.oblique)) {
      ++dxf->losses.numbers;
      continue;
    }
    CTextStyle style;
    style.m_strName = rec.name;
    if (!rec.fontFile.empty()) style.m_strFontName = DxfFontName(rec.fontFile);
    // Same factor 1.5 as for the heights of imported texts: a fixed height of 2 gives 3, and 0
    // stays 0.
    style.m_fHeight = static_cast<float>(rec.fixedHeight * 1.5);
    style.m_fObliqueAngle = CTextStyle::HeldObliqueAngle(rec.oblique * std::numbers::pi / 180.0);
    // A width factor of about 0 would flatten the text, so it becomes 1.
    style.m_fWidthFactor = static_cast<float>(std::abs(rec.widthFactor) > 0.0001 ? rec.widthFactor : 1.0);
    style.m_bBackwards = (rec.genFlags & 2) ? 1 : 0;
    style.m_bUpsideDown = (rec.genFlags & 4) ? 1 : 0;
    table.Add(style);
  }
  return 1;
}

int ImportDxfDimStyles(HDXFDRAWING drawing, CDimStyleTable& table, const CTextStyleTable& textStyles,
                       bool replace) {
  if (replace) table.RemoveAll();
  DxfLockGuard lock(drawing);
  DxfDrawingData* dxf = lock.get();
  if (!dxf) return 0;
  for (const DxfDimStyleRec& rec : dxf->dimStyles) {
    if (!replace && table.FindByName(rec.name)) continue;
    // One value out of range drops the whole style, which counts as one loss however many values
    // are bad.
    if (!std::all_of(std::begin(rec.vars.reals), std::end(rec.vars.reals), FitsFloat)) {
      ++dxf->losses.numbers;
      continue;
    }
    CDimStyle style;
    style.m_strName = rec.name;
    // Matched by name in the CAD table and copied by value, so the text styles must be imported
    // before; without a match the new style's own text style stays.
    if (const DxfStyleRec* text = DxfStyleById(*dxf, rec.textStyleId))
      if (const CTextStyle* found = textStyles.FindByName(text->name)) style.m_TextStyle = *found;
    DxfToDimStyle(rec, style);
    table.Add(style);
  }
  return 1;
}

int ImportDxfLayers(HDXFDRAWING drawing, const CLinetypeTable& linetypes, CNameTable& layers, bool replace) {
  if (replace) {
    layers.RemoveAll();
    layers.AddCopy(CLayer("0"), false);
  }
  DxfLockGuard lock(drawing);
  const DxfDrawingData* dxf = lock.get();
  if (!dxf) return 0;
  for (const DxfLayerRec& rec : dxf->layers) {
    // Checked with replace too, since layer "0" is already in the table by then.
    if (layers.FindByName(rec.name)) continue;
    CLayer layer(rec.name);
    layer.m_nColor = static_cast<uint32_t>(static_cast<int32_t>(rec.colour));
    // CAD layers know no frozen state: a frozen layer is off, so its entities stay hidden.
    layer.m_bOn = rec.on != 0 && (rec.flags & 1) == 0 ? 1 : 0;
    layer.m_bPrint = rec.plot != 0 ? 1 : 0;
    layer.m_nLineweight = static_cast<int16_t>(rec.lineweight * 5);
    if (const DxfLtypeRec* ltype = DxfLtypeById(*dxf, rec.ltypeId)) {
      bool found = false;
      const int index = linetypes.IndexOfName(ltype->name, &found);
      // The index is a position in the linetype table, so that table must be filled before; for a
      // name it lacks, the layer keeps its default linetype.
      if (found) layer.m_nLinetype = static_cast<int16_t>(index);
    }
    layers.AddCopy(layer, false);
  }
  return 1;
}

int ImportDxfBlocks(HDXFDRAWING drawing, CRBKCurves& target, bool replace) {
  CBlockTable* table = target.GetBlockTable();
  if (!table) return 0;
  if (replace) table->RemoveAll();
  DxfLockGuard lock(drawing);
  DxfDrawingData* dxf = lock.get();
  if (!dxf) return 0;
  // The name is looked up afresh for each block because converting one can define others: if A
  // inserts B, making A also makes B, and B is skipped when its turn comes.
  for (const auto& block : dxf->blocks) {
    if (block->entities.count == 0 || table->Find(block->rec.name) || IsGeneratedDxfBlock(block->rec))
      continue;
    MakeDxfBlockDefinition(*dxf, target, *block);
  }
  return 1;
}

int ImportDxfDrawing(HDXFDRAWING drawing, CRBKCurves& target, bool replace, double* ltScale,
                     platform::IProgress* progress) {
  CLinetypeTable* linetypes = target.GetLinetypeTable();
  CTextStyleTable* styles = target.GetTextStyleTable();
  CNameTable* layers = target.GetLayerTable();
  if (!linetypes || !styles || !layers) return 0;
  if (!ImportDxfLinetypes(drawing, *linetypes, ltScale, replace)) return 0;
  if (linetypes->GetCount() == 0) {
    CLinetypeDef solid("Solid");
    solid.m_strDescription = "Solid line";
    linetypes->Add(solid);
  }
  if (!ImportDxfTextStyles(drawing, *styles, replace)) return 0;
  if (styles->GetCount() == 0) {
    CTextStyle standard;
    standard.m_strName = "Standard";
    styles->Add(standard);
  }
  if (CDimStyleTable* dimStyles = target.GetDimStyleTable()) {
    if (!ImportDxfDimStyles(drawing, *dimStyles, *styles, replace)) return 0;
    if (dimStyles->GetCount() == 0) dimStyles->EnsureStandard();
  }
  if (!ImportDxfLayers(drawing, *linetypes, *layers, replace)) return 0;
  if (layers->GetCount() == 0) layers->AddCopy(CLayer("0"), false);
  // The result is not checked: a target without a block table still gets its other entities.
  ImportDxfBlocks(drawing, target, replace);
  // This is 1 even when the user stopped the walk early, so a partly filled drawing also counts as
  // imported.
  return ImportDxfEntities(drawing, target, progress);
}
