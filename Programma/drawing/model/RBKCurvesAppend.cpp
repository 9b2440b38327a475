// Appending one drawing to another with its table indexes translated by name, importing single
// layers, linetypes, hatch styles and block definitions, and the drawing-wide upkeep that
// touches tables: layer use counts, regeneration and external-reference layer lists.
#include "drawing/model/BlockTable.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"

#include "drawing/model/CurveCamData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/XRefData.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// Brings entities and named definitions from one drawing into another whose tables number things
// differently. An index has meaning only in the table it came from, so it is resolved to its
// source entry, looked up here by name, added when the name is new, and replaced by the index
// found here. Append does this entity by entity and Assign builds on it; block inserts bring their
// definitions along through ImportBlockDef, which recurses into nested ones. The remaining methods
// walk the entity list to recount layer use, rebuild derived geometry and refresh external
// references.
constexpr unsigned kIdsNotCopiedByLayer = 63598;

}  // namespace

// A name already present here wins: this drawing's definition is kept and the source's is ignored,
// even if the two differ. A null linetype or a drawing without the table gives -1, which callers
// store as it is.
int16_t CRBKCurves::ImportLinetype(const CLinetypeDef* linetype) {
  if (!linetype || !m_pLinetypes) return -1;
  bool found = false;
  const int index = m_pLinetypes->IndexOfName(linetype->m_strName, &found);
  if (found) return static_cast<int16_t>(index);
  return static_cast<int16_t>(m_pLinetypes->Add(*linetype));
}

// Follows the rule of ImportLinetype: the name decides, and -1 means there is no table to import
// into.
int16_t CRBKCurves::ImportHatchStyle(const CHatchStyle& style) {
  if (!m_pHatchStyles) return -1;
  bool found = false;
  const int index = m_pHatchStyles->IndexOfName(style.m_strName, &found);
  if (found) return static_cast<int16_t>(index);
  return static_cast<int16_t>(m_pHatchStyles->Add(style));
}

// Falls back to layer 0 where the linetype and hatch imports answer -1, so callers can store the
// result without checking it. A layer found by name is used unchanged, its linetype included.
int16_t CRBKCurves::ImportLayer(const CLayer* layer, const CLinetypeTable* sourceLinetypes) {
  if (!layer || !m_pLayers) return 0;
  bool found = false;
  const int index = m_pLayers->Lookup(layer->m_strName, &found);
  if (found) return static_cast<int16_t>(index);
  const int added = m_pLayers->AddCopy(*layer, false);
  if (added < 0) return 0;
  CLayer* copy = m_pLayers->Find(added);
  // The fresh copy still carries an index into the source's linetype table. Only a newly added
  // layer needs this translation; one that was already here refers to this drawing's table.
  if (copy && copy->m_nLinetype >= 0)
    copy->m_nLinetype = ImportLinetype(sourceLinetypes ? sourceLinetypes->GetAt(copy->m_nLinetype) : nullptr);
  return static_cast<int16_t>(added);
}

// Rewrites a copy whose indexes still refer to the source, so it may run only once per copy: a
// second pass would read this drawing's indexes as the source's. Linetype and hatch indexes
// outside the source tables stay as they are.
void CRBKCurves::TranslateIndexes(CCadEntity& entity, const CRBKCurves& source) {
  const CLinetypeTable* linetypes = source.m_pLinetypes;
  const CHatchStyleTable* hatches = source.m_pHatchStyles;
  if (entity.m_nLinetype >= 0 && linetypes && entity.m_nLinetype < linetypes->GetCount())
    entity.m_nLinetype = ImportLinetype(linetypes->GetAt(entity.m_nLinetype));
  const int16_t hatch = entity.GetRegionHatchStyle();
  if (entity.GetRegionData() && hatch >= 0 && hatches && hatch < hatches->GetCount())
    entity.SetRegionHatchStyle(ImportHatchStyle(*hatches->GetAt(hatch)));
  const int layerCount = source.m_pLayers ? source.m_pLayers->GetCount() : 0;
  // An index past the end falls back to the source's last layer: with 3 layers, 7 becomes 2.
  // Without layers it becomes -1, which the next line skips. Negative values pass through
  // untouched, because DrawToolpathCurves finds a toolpath's curves by the negated id in this
  // field.
  if (entity.m_nLayer > layerCount - 1) entity.m_nLayer = static_cast<int16_t>(layerCount - 1);
  if (entity.m_nLayer >= 0) entity.m_nLayer = ImportLayer(source.GetLayerAt(entity.m_nLayer), linetypes);
  // The style saved in the CAM data names entries of the source's tables too; its layer is
  // translated only when it names a layer there.
  if (CCurveCamData* cam = entity.GetCamData(false)) {
    if (cam->m_nSavedLinetype >= 0 && linetypes && cam->m_nSavedLinetype < linetypes->GetCount())
      cam->m_nSavedLinetype = ImportLinetype(linetypes->GetAt(cam->m_nSavedLinetype));
    if (cam->m_nSavedHatchStyle >= 0 && hatches && cam->m_nSavedHatchStyle < hatches->GetCount())
      cam->m_nSavedHatchStyle = ImportHatchStyle(*hatches->GetAt(cam->m_nSavedHatchStyle));
    if (cam->m_nSavedLayer < layerCount) {
      const CLayer* saved = source.GetLayerAt(static_cast<int16_t>(cam->m_nSavedLayer));
      cam->m_nSavedLayer = static_cast<uint16_t>(ImportLayer(saved, linetypes));
    }
  }
}

// With properties, copies take their linetype and this drawing's current layer, and the add flag
// tested is that layer's. Without them, copies keep their own style, translated by name, and the
// flag tested is that of the entity's layer in the source. Deleted entities are left out only when
// selectedOnly is set. The result counts the copies made, not the refused entities.
int CRBKCurves::Append(const CRBKCurves& source, bool selectedOnly, const CRenderContext* properties,
                       bool checkAddFlag) {
  int appended = 0, refused = 0;
  // Counted once: appending a drawing to itself copies what it held before.
  const int count = source.GetSize();
  for (int i = 0; i < count; ++i) {
    const CCadEntity& entity = *source.GetAt(i);
    if (selectedOnly && (!entity.IsSelected() || entity.IsDeleted())) continue;
    if (checkAddFlag) {
      const CLayer* layer =
          properties ? (m_pLayers ? m_pLayers->GetCurrentLayer() : nullptr) : source.GetEntityLayer(&entity);
      if (layer && layer->m_bAdd == 0) {
        ++refused;
        continue;
      }
    }
    CCadEntity* copy = AddNew(nullptr);
    copy->CopyFrom(entity);
    // Copies are live whatever the source's stamp.
    if (copy->m_nKind == KIND_BLOCK_INSERT) {
      // The definition is imported before the rebind, so that the insert can be tied to this
      // drawing with its block already in the table.
      if (const CBlockDef* def = entity.GetBlockInsertDef()) ImportBlockDef(*def, 0);
      copy->RebindBlockInsert(*this);
    }
    if (properties) {
      // The properties carry no hatch style: a region keeps its own.
      copy->m_nLinetype = properties->m_nNewLinetype;
      copy->m_nLayer = static_cast<int16_t>(m_pLayers ? m_pLayers->GetCurrent() : 0);
    } else {
      TranslateIndexes(*copy, source);
    }
    ++appended;
  }
  NormalizePrintSheets(nullptr);
  // The message sets the refused entities against all that were tried: 3 refused and 7 appended
  // are reported as 3 and 10.
  if (refused > 0)
    platform::MessageBox(
        platform::FormatC(platform::LoadString(kIdsNotCopiedByLayer).c_str(), refused, refused + appended),
        platform::MsgIcon::Information);
  InvalidateExtents();
  return appended;
}

void CRBKCurves::Assign(const CRBKCurves& source) {
  // Without this check RemoveAll would empty the source before Append could read it.
  if (&source == this) return;
  RemoveAll();
  Append(source, false, nullptr, false);
  m_dDrawingFactor = source.m_dDrawingFactor;
  m_strUnitName = source.m_strUnitName;
  m_strUnitAbbrev = source.m_strUnitAbbrev;
  m_dMmPerUnit = source.m_dMmPerUnit;
  m_dScale = source.m_dScale;
}

// Copies a definition with its body, then points the body's indexes at this drawing's tables. The
// answer is 1 also when no definition was added, and 0 when the nesting limit ends the walk at
// this level.
int CRBKCurves::ImportBlockDef(const CBlockDef& source, int depth) {
  if (!m_pBlocks) return 1;
  CBlockDef* def = m_pBlocks->AddSorted(*this, source.m_strName);
  if (!def) return 1;
  *def = source;
  // Converts block units to units of this drawing: a definition with 25.4 mm per unit in a drawing
  // with 1 mm per unit gets the factor 25.4.
  def->m_dUnitFactor = def->m_dMmPerUnit / m_dMmPerUnit;
  // The source body's tables give the old indexes their meaning; the loop below changes only the
  // copied body.
  const CRBKCurves& from = *source.m_pEntities;
  const CLinetypeTable* linetypes = from.GetLinetypeTable();
  const CHatchStyleTable* hatches = from.GetHatchStyleTable();
  const CBlockTable* blocks = from.GetBlockTable();
  CRBKCurves& body = *def->m_pEntities;
  int result = 1;
  for (int i = 0; i < body.GetSize();) {
    CCadEntity& e = *body.GetAt(i);
    e.m_nLayer = ImportLayer(from.GetLayerAt(e.m_nLayer), linetypes);
    if (e.m_nLinetype >= 0)
      e.m_nLinetype = ImportLinetype(linetypes ? linetypes->GetAt(e.m_nLinetype) : nullptr);
    const int16_t hatch = e.GetRegionHatchStyle();
    if (e.GetRegionData() && hatch >= 0 && hatches && hatch < hatches->GetCount())
      e.SetRegionHatchStyle(ImportHatchStyle(*hatches->GetAt(hatch)));
    if (e.m_nKind == KIND_BLOCK_INSERT) {
      // Deeper definitions stop the copying of this body here; the rest keeps its indexes.
      if (depth + 1 > kMaxBlockImportDepth) return 0;
      const CBlockDef* nested = blocks ? blocks->Find(e.GetBlockInsertName()) : nullptr;
      // An insert whose definition the source lacks is dropped. The index stays put because the
      // next entity has moved into this place.
      if (!nested) {
        body.RemoveAt(i);
        continue;
      }
      result = ImportBlockDef(*nested, depth + 1);
      e.RebindBlockInsert(*this);
    }
    ++i;
  }
  return result;
}

void CRBKCurves::CountLayerUse(bool reset) {
  if (!m_pLayers) return;
  if (reset)
    for (int i = 0; i < m_pLayers->GetCount(); ++i) m_pLayers->Find(i)->m_nUseCount = 0;
  for (const EntityPtr& e : m_entities) {
    if (e->IsDeleted()) continue;
    // An entity whose layer is missing or unnamed is moved to index 0 and is not counted in this
    // pass.
    CLayer* layer = m_pLayers->Find(e->m_nLayer);
    if (layer && !layer->m_strName.empty())
      ++layer->m_nUseCount;
    else
      e->m_nLayer = 0;
    if (e->m_nKind == KIND_XREF)
      if (CRBKCurves* inner = e->GetXRefDrawing()) inner->CountLayerUse(true);
  }
  // Block bodies add to the counts made above, so they are called without a reset, which would
  // wipe those counts. This also keeps a body from walking a block table in its turn.
  if (reset && m_pBlocks)
    for (int i = 0; i < m_pBlocks->GetCount(); ++i) m_pBlocks->GetAt(i)->m_pEntities->CountLayerUse(false);
}

void CRBKCurves::RegenerateAll() {
  for (const EntityPtr& e : m_entities) {
    e->InvalidateCaches();
    switch (e->m_nKind) {
      case KIND_PATH_TEXT:
        e->LayoutPathText();
        break;
      case KIND_BLOCK_INSERT:
        // The old body is emptied before the insert is generated again.
        if (CRBKCurves* body = e->GetBlockInsertBody()) body->RemoveAll();
        e->RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
        break;
      case KIND_XREF:
        e->LoadXRef(std::string());
        break;
      default:
        break;
    }
  }
  InvalidateExtents();
}

// Each reference holds its own copy of its drawing's layer table, created on first use. The
// recursion does the same for references nested inside.
void CRBKCurves::RefreshXRefLayers() {
  for (const EntityPtr& e : m_entities) {
    CXRefData* xref = e->m_nKind == KIND_XREF ? e->GetXRefData() : nullptr;
    CRBKCurves* inner = xref ? xref->GetDrawing() : nullptr;
    if (!inner || !inner->GetLayerTable()) continue;
    if (!xref->m_pLayerStates) xref->m_pLayerStates = std::make_unique<CNameTable>();
    xref->m_pLayerStates->CopyFrom(*inner->GetLayerTable());
    inner->RefreshXRefLayers();
  }
}

void CRBKCurves::ReloadXRefs() {
  for (const EntityPtr& e : m_entities) {
    const CXRefData* xref = e->m_nKind == KIND_XREF && !e->IsDeleted() ? e->GetXRefData() : nullptr;
    // References marked as unloaded stay that way; deleted ones were already passed over above.
    if (!xref || xref->m_nUnloaded == 1) continue;
    // Saving comes before loading, so that it sees the reference as it was.
    e->SaveXRefLayerStates();
    e->LoadXRef(std::string());
  }
}

// Does its work through DeleteCamData, on entities stamped deleted as well.
void CRBKCurves::RestoreCamStyles() {
  for (const EntityPtr& e : m_entities) e->DeleteCamData(true);
}
