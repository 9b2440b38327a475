// The drawing container: roles, ids, adding, finding, removing, deletion stamps, extents, units.
#include "drawing/model/RBKCurves.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "drawing/model/BlockTable.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/StyleTables.h"
#include "shell/SortedArrays.h"

namespace {

// The tag of the newest drawing stream: entity records are always written in their newest form.
std::string NewestVersion() { return std::string(kEntityStreamVersion); }

}  // namespace

struct CRBKCurves::OwnedTables {
  CNameTable layers;
  CLinetypeTable linetypes;
  CHatchStyleTable hatchStyles;
  CTextStyleTable textStyles;
  CDimStyleTable dimStyles;
  CBlockTable blocks;
};

CRBKCurves::CRBKCurves() : m_pOwnedTables(std::make_unique<OwnedTables>()), m_strVersion(NewestVersion()) {
  m_pLayers = &m_pOwnedTables->layers;
  m_pLinetypes = &m_pOwnedTables->linetypes;
  m_pHatchStyles = &m_pOwnedTables->hatchStyles;
  m_pTextStyles = &m_pOwnedTables->textStyles;
  m_pDimStyles = &m_pOwnedTables->dimStyles;
  m_pBlocks = &m_pOwnedTables->blocks;
}

CRBKCurves::CRBKCurves(SharingTables sharing)
    : m_strUnitName(), m_strUnitAbbrev(), m_bTablesBorrowed(true), m_strVersion(NewestVersion()) {
  const CRBKCurves& owner = sharing.owner;
  m_pLayers = owner.m_pLayers;
  m_pLinetypes = owner.m_pLinetypes;
  m_pHatchStyles = owner.m_pHatchStyles;
  m_pTextStyles = owner.m_pTextStyles;
  m_pDimStyles = owner.m_pDimStyles;
  m_pBlocks = owner.m_pBlocks;
  // What the tables mean in world units goes with them.
  m_dDrawingFactor = owner.m_dDrawingFactor;
  m_dMmPerUnit = owner.m_dMmPerUnit;
  m_dScale = owner.m_dScale;
}

CRBKCurves::CRBKCurves(RefList refs)
    : m_bTablesBorrowed(true),
      m_bNotOwner(true),
      m_nMaxRefs(refs.maxCount),
      m_pInner(std::make_unique<CRBKCurves>()),
      m_strVersion(NewestVersion()) {
  m_entities.reserve(static_cast<size_t>(std::max(0, refs.maxCount / 2)));
}

CRBKCurves::~CRBKCurves() { Destroy(); }

void CRBKCurves::Destroy() {
  RemoveAll();
  m_pOwnedTables.reset();
  m_pLayers = nullptr;
  m_pLinetypes = nullptr;
  m_pHatchStyles = nullptr;
  m_pTextStyles = nullptr;
  m_pDimStyles = nullptr;
  m_pBlocks = nullptr;
  m_pInner.reset();
}

void CRBKCurves::ResetVersion() { m_strVersion = NewestVersion(); }

CCadEntity* CRBKCurves::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_entities[index].get() : nullptr;
}

// ---- Tables and units ----

CLayer* CRBKCurves::GetLayerAt(int16_t index) const { return m_pLayers ? m_pLayers->Find(index) : nullptr; }

std::string CRBKCurves::GetLayerName(int16_t index) const {
  const CLayer* layer = GetLayerAt(index);
  return layer ? layer->m_strName : std::string();
}

CLayer* CRBKCurves::GetEntityLayer(const CCadEntity* entity) const {
  if (!entity || !m_pLayers) return nullptr;
  return m_pLayers->GetAt(entity->m_nLayer);
}

void CRBKCurves::SetUnits(const std::string& name, const std::string& abbrev, double mmPerUnit) {
  m_strUnitName = name;
  m_strUnitAbbrev = abbrev;
  m_dMmPerUnit = mmPerUnit;
}

double CRBKCurves::UnitsToMm(double value, double scale) const {
  const double s = scale >= 0.0 ? scale : m_dScale;
  return value * m_dMmPerUnit / s;
}

double CRBKCurves::MmToUnits(double value, double scale) const {
  const double s = scale >= 0.0 ? scale : m_dScale;
  return s * (value / m_dMmPerUnit);
}

bool CRBKCurves::IsInch() const { return std::fabs(m_dMmPerUnit - 25.4) < 1e-7; }

bool CRBKCurves::SwapAt(int i, int j) {
  if (i < 0 || j < 0 || i >= GetSize() || j >= GetSize()) return false;
  std::unique_lock lock(m_guard);
  std::swap(m_entities[i], m_entities[j]);
  return true;
}

// ---- Adding ----

CRBKCurves::EntityPtr CRBKCurves::Own(std::unique_ptr<CCadEntity> entity) const {
  return EntityPtr(entity.release(), EntityRelease{!m_bNotOwner});
}

void CRBKCurves::ApplyProperties(CCadEntity& entity, const CRenderContext* properties) const {
  if (!properties) return;
  entity.SetColor(properties->m_nNewColor);
  entity.m_nLinetype = properties->m_nNewLinetype;
  entity.m_nLineweight = properties->m_nNewLineweight;
  entity.m_fLinetypeScale = properties->m_fNewLinetypeScale;
}

std::unique_ptr<CCadEntity> CRBKCurves::MakeCopy(const CCadEntity& source, int32_t id) const {
  auto copy = std::make_unique<CCadEntity>(id);
  copy->CopyFrom(source);
  copy->m_nDeleted = 0;
  return copy;
}

CCadEntity* CRBKCurves::AddNew(const CRenderContext* properties) {
  std::unique_lock lock(m_guard);
  auto entity = std::make_unique<CCadEntity>(++m_nLastId);
  if (properties) {
    if (m_pLayers) entity->m_nLayer = static_cast<int16_t>(m_pLayers->GetCurrent());
    ApplyProperties(*entity, properties);
  }
  m_entities.push_back(Own(std::move(entity)));
  InvalidateExtents();
  return m_entities.back().get();
}

int CRBKCurves::AddNewId() {
  AddNew(nullptr);
  return GetSize() - 1;
}

int CRBKCurves::AddCopy(const CCadEntity& source, const CRenderContext* properties, int layer) {
  std::unique_lock lock(m_guard);
  auto copy = MakeCopy(source, ++m_nLastId);
  ApplyProperties(*copy, properties);
  if (layer == kCurrentLayer)
    copy->m_nLayer = static_cast<int16_t>(m_pLayers ? m_pLayers->GetCurrent() : 0);
  else if (layer != kKeepLayer)
    copy->m_nLayer = static_cast<int16_t>(layer);
  const int layerCount = m_pLayers ? m_pLayers->GetCount() : 0;
  if (copy->m_nLayer < 0 || copy->m_nLayer >= layerCount) copy->m_nLayer = 0;
  if (copy->m_nKind == KIND_BLOCK_INSERT) {
    // The definition comes along (an existing one of the name is kept).
    if (const CBlockDef* def = source.GetBlockInsertDef()) ImportBlockDef(*def, 0);
    copy->RebindBlockInsert(*this);
  }
  m_entities.push_back(Own(std::move(copy)));
  InvalidateExtents();
  return GetSize() - 1;
}

int CRBKCurves::AddPolyline(int layer, int color, int16_t linetype, int16_t lineweight, double linetypeScale,
                            const GkEdge* path) {
  std::unique_lock lock(m_guard);
  auto entity = std::make_unique<CCadEntity>(++m_nLastId);
  entity->m_nLayer = static_cast<int16_t>(layer);
  entity->SetColor(static_cast<int16_t>(color));
  entity->m_nLinetype = linetype;
  entity->m_nLineweight = lineweight;
  entity->m_fLinetypeScale = static_cast<float>(linetypeScale);
  if (path) entity->SetPath(const_cast<GkEdge*>(path), true, KIND_POLYLINE);
  m_entities.push_back(Own(std::move(entity)));
  InvalidateExtents();
  return GetSize() - 1;
}

int CRBKCurves::InsertCopySorted(const CCadEntity& source) {
  std::unique_lock lock(m_guard);
  bool found = false;
  const int32_t id = source.GetId();
  const int pos = SearchId(id, &found);
  m_entities.insert(m_entities.begin() + pos, Own(MakeCopy(source, id)));
  // An id from elsewhere must not be handed out again by the counter.
  m_nLastId = std::max(m_nLastId, id);
  InvalidateExtents();
  return pos;
}

CCadEntity* CRBKCurves::InsertNewFirst() {
  std::unique_lock lock(m_guard);
  m_entities.insert(m_entities.begin(), Own(std::make_unique<CCadEntity>(++m_nLastId)));
  InvalidateExtents();
  return m_entities.front().get();
}

void CRBKCurves::InsertCopyAt(int index, const CCadEntity& source) {
  std::unique_lock lock(m_guard);
  index = std::clamp(index, 0, GetSize());
  m_entities.insert(m_entities.begin() + index, Own(MakeCopy(source, ++m_nLastId)));
  InvalidateExtents();
}

int CRBKCurves::AddRef(CCadEntity* entity, bool copy) {
  if (!m_bNotOwner || !entity) return -1;
  if (GetSize() > m_nMaxRefs) return -1;
  CCadEntity* target = entity;
  if (copy) {
    target = m_pInner->AddNew(nullptr);
    target->CopyFrom(*entity);
  }
  std::unique_lock lock(m_guard);
  m_entities.push_back(EntityPtr(target, EntityRelease{false}));
  return GetSize() - 1;
}

// ---- Finding ----

int CRBKCurves::SearchId(int32_t id, bool* found) const {
  bool hit = false;
  const int index = Bisect(
      GetSize(),
      [&](int i) {
        const int32_t at = m_entities[i]->GetId();
        return id < at ? -1 : (id > at ? 1 : 0);
      },
      hit);
  if (found) *found = hit;
  return index;
}

int CRBKCurves::IndexOfId(int32_t id) const {
  bool found = false;
  const int index = SearchId(id, &found);
  if (found) return index;
  for (int i = 0; i < GetSize(); ++i)
    if (m_entities[i]->GetId() == id) return i;
  return -1;
}

CCadEntity* CRBKCurves::FindById(int32_t id) const { return GetAt(IndexOfId(id)); }

void CRBKCurves::ResetIdCounter() {
  // The largest id rather than the last one: an array whose order InsertNewFirst or a foreign
  // stream broke must not hand out an id that is already present.
  m_nLastId = 0;
  for (const EntityPtr& e : m_entities) m_nLastId = std::max(m_nLastId, e->GetId());
}

int CRBKCurves::CountValid() const {
  return static_cast<int>(std::count_if(m_entities.begin(), m_entities.end(), [](const EntityPtr& e) {
    return !e->IsDeleted() && e->GetType() > 0;
  }));
}

// ---- Removing ----

void CRBKCurves::ResetTables() {
  if (m_bTablesBorrowed || !m_pOwnedTables) return;
  m_pLayers->RemoveAll();
  m_pLayers->Add(std::make_unique<CLayer>("0"));
  m_pLayers->SetCurrent(0);
  m_pLinetypes->RemoveAll();
  m_pHatchStyles->RemoveAll();
  // The style tables always hold "Standard", as after a read: an emptied drawing then writes
  // the tables it reads back.
  m_pTextStyles->RemoveAll();
  m_pTextStyles->EnsureStandard();
  m_pDimStyles->RemoveAll();
  m_pDimStyles->EnsureStandard();
  m_pBlocks->RemoveAll();
}

void CRBKCurves::RemoveAll() {
  {
    std::unique_lock lock(m_guard);
    m_entities.clear();
    m_nLastId = 0;
    InvalidateExtents();
  }
  ResetTables();
  if (m_pInner) m_pInner->RemoveAll();
}

void CRBKCurves::EraseAt(int index) {
  m_entities.erase(m_entities.begin() + index);
  InvalidateExtents();
}

void CRBKCurves::RemoveAt(int index) {
  std::unique_lock lock(m_guard);
  if (index < 0 || index >= GetSize()) return;
  EraseAt(index);
}

void CRBKCurves::RemoveById(int32_t id) {
  const int index = IndexOfId(id);
  if (index >= 0) RemoveAt(index);
}

void CRBKCurves::RemoveLast() {
  if (!m_entities.empty()) RemoveAt(GetSize() - 1);
}

int CRBKCurves::RemoveSelected(bool withPrintSheets) {
  std::unique_lock lock(m_guard);
  const size_t before = m_entities.size();
  std::erase_if(m_entities, [withPrintSheets](const EntityPtr& e) {
    return e->IsSelected() && (withPrintSheets || e->GetType() != KIND_PRINT_AREA);
  });
  const int removed = static_cast<int>(before - m_entities.size());
  if (removed) InvalidateExtents();
  return removed;
}

// ---- Deletion stamps ----

namespace {

void ClearDrawn(CCadEntity& entity) { entity.m_wFlags &= ~ENTITY_DRAWN; }

}  // namespace

void CRBKCurves::MarkDeletedAt(int index, int16_t step, EntityIdList& ids) {
  std::unique_lock lock(m_guard);
  CCadEntity* entity = GetAt(index);
  if (!entity) return;
  if (entity->m_nDeleted == 0) {
    entity->m_nDeleted = step;
    entity->SetSelected(false, 1);
  } else {
    ids.push_front(entity->GetId());
    entity->m_nDeleted = static_cast<int16_t>(std::abs(entity->m_nDeleted));
  }
  ClearDrawn(*entity);
  InvalidateExtents();
}

void CRBKCurves::MarkDeletedById(int32_t id, int16_t step, EntityIdList& ids) {
  const int index = IndexOfId(id);
  if (index >= 0) MarkDeletedAt(index, step, ids);
}

int CRBKCurves::MarkSelectedDeleted(int16_t step, EntityIdList& ids, bool withPrintSheets) {
  int count = 0;
  for (int i = 0; i < GetSize(); ++i) {
    const CCadEntity* e = m_entities[i].get();
    if (!e->IsSelected() || (!withPrintSheets && e->GetType() == KIND_PRINT_AREA)) continue;
    MarkDeletedAt(i, step, ids);
    ++count;
  }
  return count;
}

int CRBKCurves::RestoreDeleted(int16_t step, const EntityIdList& ids) {
  std::unique_lock lock(m_guard);
  int count = 0;
  for (const EntityPtr& e : m_entities) {
    if (e->m_nDeleted != step) continue;
    e->m_nDeleted = static_cast<int16_t>(-step);
    ClearDrawn(*e);
    ++count;
  }
  for (int32_t id : ids) {
    ++count;
    CCadEntity* e = FindById(id);
    if (!e) continue;
    const int16_t magnitude = static_cast<int16_t>(std::abs(e->m_nDeleted));
    e->m_nDeleted = step < 0 ? magnitude : static_cast<int16_t>(-magnitude);
    ClearDrawn(*e);
  }
  InvalidateExtents();
  return count;
}

int CRBKCurves::PurgeDeleted() {
  std::unique_lock lock(m_guard);
  const size_t before = m_entities.size();
  std::erase_if(m_entities, [](const EntityPtr& e) { return e->m_nDeleted >= 1; });
  for (const EntityPtr& e : m_entities)
    if (e->m_nDeleted < 0) e->m_nDeleted = 0;
  const int removed = static_cast<int>(before - m_entities.size());
  if (removed) InvalidateExtents();
  return removed;
}

// ---- Extents ----

void CRBKCurves::InvalidateExtents() {
  m_extents.Clear();
  m_printExtents.Clear();
}

namespace {

void Unite(CExtents2D& target, const CExtents2D& e) {
  if (target.IsZero())
    target = e;
  else
    target.Union(target, e);
}

void WidenBy(CExtents2D& target, const CExtents2D& extra) {
  if (extra.IsEmpty()) return;
  target.left = std::min(target.left, extra.left);
  target.bottom = std::min(target.bottom, extra.bottom);
  target.right = std::max(target.right, extra.right);
  target.top = std::max(target.top, extra.top);
}

bool HasExtents(const CCadEntity* entity) { return entity && !entity->IsDeleted() && entity->GetPath(0); }

}  // namespace

void CRBKCurves::AddEntityExtents(CCadEntity* entity) {
  if (!HasExtents(entity)) return;
  Unite(entity->GetType() == KIND_PRINT_AREA ? m_printExtents : m_extents, entity->GetExtents());
}

void CRBKCurves::RecalcExtents(bool selectedOnly) {
  InvalidateExtents();
  for (const EntityPtr& e : m_entities)
    if (!selectedOnly || e->IsSelected()) AddEntityExtents(e.get());
  if (!selectedOnly) WidenBy(m_extents, m_extraExtents);
}

CExtents2D CRBKCurves::GetStoredExtents() const {
  CExtents2D result;
  for (const EntityPtr& e : m_entities)
    if (HasExtents(e.get()) && e->GetType() != KIND_PRINT_AREA) Unite(result, e->GetStoredExtents());
  WidenBy(result, m_extraExtents);
  return result;
}

CExtents2D& CRBKCurves::GetExtents(CExtents2D& result, bool withPrintSheets) {
  if (m_extents.IsEmpty()) RecalcExtents(false);
  if (withPrintSheets && !m_printExtents.IsEmpty()) {
    if (m_extents.IsEmpty())
      result = m_printExtents;
    else
      result.Union(m_extents, m_printExtents);
  } else {
    result = m_extents;
  }
  return result;
}
