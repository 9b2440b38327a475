// Block inserts (kind 25): the record, the insert transform, the expansion of the definition
// into the expanded body (nested inserts, attribute texts, exploding) and its drawing.
#include "drawing/model/BlockInsert.h"

#include <cmath>

#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Transform2D.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"

using namespace platform;

// ---- CBlockInsertData

CBlockInsertData::CBlockInsertData(CRBKCurves& owner)
    : m_pPlacement(std::make_unique<CTransform2D>()),
      m_pAttributes(std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{owner})),
      m_pExpanded(std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{owner})) {}

CBlockInsertData::CBlockInsertData(const CBlockDef& def, CRBKCurves& owner, CPoint2D point, double offsetX,
                                   double offsetY, double scaleX, double scaleY, double angle)
    : CBlockInsertData(owner) {
  // Only the name ties the insert to its definition, which is looked up again on each use. The
  // unit factor, by contrast, is a copy and does not follow later changes of the definition.
  m_strBlockName = def.m_strName;
  m_dUnitFactor = def.m_dUnitFactor;
  m_dOffsetX = offsetX;
  m_dOffsetY = offsetY;
  // Each step acts on the result of the one before, so the order counts. With scales 2 and 2, a
  // quarter turn and the point (10, 5), the position (2, 0) goes to (4, 0), then (0, 4), then (10,
  // 9).
  m_pPlacement->ScaleAbout(CPoint2D(0.0, 0.0), scaleX, scaleY);
  m_pPlacement->Rotate(angle);
  m_pPlacement->Translate(point.x, point.y);
}

CBlockInsertData::~CBlockInsertData() = default;

CBlockInsertData& CBlockInsertData::operator=(const CBlockInsertData& source) {
  // Without this test a self-assignment would replace the attribute list by an empty one and then
  // copy from that.
  if (&source == this) return *this;
  m_strBlockName = source.m_strBlockName;
  m_dOffsetX = source.m_dOffsetX;
  m_dOffsetY = source.m_dOffsetY;
  m_dUnitFactor = source.m_dUnitFactor;
  // The expanded body is derived from definition, placement and attributes, so it is not copied.
  // DrawBlockInsert rebuilds it when it finds it empty.
  m_pExpanded = std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{*source.m_pExpanded});
  m_pAttributes = std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{*source.m_pAttributes});
  for (int i = 0; i < source.m_pAttributes->GetSize(); ++i)
    m_pAttributes->AddNew(nullptr)->CopyFrom(*source.m_pAttributes->GetAt(i));
  m_pPlacement = std::make_unique<CTransform2D>(*source.m_pPlacement);
  return *this;
}

// The lookup goes through the tables the expanded body shares, so RebindTables also decides in
// which drawing the definition is sought.
CBlockDef* CBlockInsertData::GetBlockDef() const {
  const CBlockTable* blocks = m_pExpanded->GetBlockTable();
  return blocks ? blocks->Find(m_strBlockName) : nullptr;
}

// The offsets are in units after the unit factor and are divided back into those of the
// definition: offset 25.4 with factor 25.4 and base 3 gives 4.
CPoint2D CBlockInsertData::GetReferencePoint(const CBlockDef* def) const {
  if (!def) return CPoint2D(0.0, 0.0);
  return CPoint2D(m_dOffsetX / m_dUnitFactor + def->m_ptBase.x, m_dOffsetY / m_dUnitFactor + def->m_ptBase.y);
}

// The reference point becomes the origin before the placement acts. With factor 25.4, base (1, 0)
// and no offsets, the block point (3, 0) goes to (2, 0), then (50.8, 0), and only then through the
// placement.
CTransform2D CBlockInsertData::GetTransform(const CBlockDef* def) const {
  CTransform2D t;
  if (!def) return t;
  const CPoint2D p = GetReferencePoint(def);
  t.Translate(-p.x, -p.y);
  t.ScaleAbout(CPoint2D(0.0, 0.0), m_dUnitFactor, m_dUnitFactor);
  t.Multiply(*m_pPlacement);
  return t;
}

void CBlockInsertData::ApplyTransform(const CTransform2D& transform) {
  m_pPlacement->Multiply(transform);
  // The body holds entities already carried through the old placement, so it is dropped and
  // expanded again when next needed.
  m_pExpanded->RemoveAll();
}

// The attribute list stays on the tables it was made with; only the body, and with it the
// definition lookup, moves to the other drawing.
void CBlockInsertData::RebindTables(CRBKCurves& drawing) {
  m_pExpanded = std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{drawing});
}

// The expanded body is not stored. Read leaves it alone too, and the first drawing fills it if it
// is empty. Field order must match Read.
void CBlockInsertData::Write(CBinaryStream& file) const {
  WriteStringToFile(file, m_strBlockName);
  WriteDouble(file, m_dOffsetX);
  WriteDouble(file, m_dOffsetY);
  WriteDouble(file, m_dUnitFactor);
  m_pPlacement->Write(file);
  m_pAttributes->Save(file, false, false);
}

EReadStatus CBlockInsertData::Read(CBinaryStream& file) {
  m_strBlockName = ReadStringFromFile(file);
  m_dOffsetX = ReadDouble(file);
  m_dOffsetY = ReadDouble(file);
  m_dUnitFactor = ReadDouble(file);
  m_pPlacement->Read(file);
  // The insert's attribute list is a nested drawing stream: it counts against the nesting bound
  // of drawing streams.
  return m_pAttributes->Load(file, false, true, false, false);
}

std::unique_ptr<CEntityData> CBlockInsertData::Clone() const {
  // The constructor needs a drawing whose tables it can share; the expanded body serves as that,
  // and the assignment then sets up both lists.
  auto copy = std::make_unique<CBlockInsertData>(*m_pExpanded);
  *copy = *this;
  return copy;
}

void CBlockInsertData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePathOrOrigin(file);
  Write(file);
}

bool CBlockInsertData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  owner.ReadPath(file);
  if (Read(file) != EReadStatus::ok) ThrowInvalidRecord(file);
  return true;
}

// ---- The entity

CBlockInsertData* CCadEntity::GetBlockInsertData() { return KindData<CBlockInsertData>({KIND_BLOCK_INSERT}); }
const CBlockInsertData* CCadEntity::GetBlockInsertData() const {
  return KindData<CBlockInsertData>({KIND_BLOCK_INSERT});
}

// The order of the steps matters. The definition is found by name in the owner's block table, so
// it must be imported, or be there already, before its attributes are copied. Values are asked on
// those copies, and the expansion comes last because it turns the values into texts. If the lookup
// fails, no attributes are copied and the body stays empty.
void CCadEntity::CreateBlockInsert(const CBlockDef& def, bool importDefinition, CRBKCurves& owner,
                                   CPoint2D point, double offsetX, double offsetY, double scaleX,
                                   double scaleY, double angle, bool askValues) {
  FreeGeometry();
  if (!dynamic_cast<CBlockInsertData*>(m_pData.get()))
    m_pData = std::make_unique<CBlockInsertData>(def, owner, point, offsetX, offsetY, scaleX, scaleY, angle);
  m_nKind = KIND_BLOCK_INSERT;
  if (importDefinition) owner.ImportBlockDef(def, 0);
  CopyAttributeDefinitions();
  if (askValues) EditAttributeValues();
  // The three -1 arguments have no effect, since at level 0 the expansion works out colour,
  // linetype and lineweight from the insert itself.
  RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
  SetModified(true);
  InvalidateCaches();
}

CBlockDef* CCadEntity::GetBlockInsertDef() const {
  const CBlockInsertData* data = GetBlockInsertData();
  return data ? data->GetBlockDef() : nullptr;
}

std::string CCadEntity::GetBlockInsertName() const {
  const CBlockInsertData* data = GetBlockInsertData();
  return data ? data->m_strBlockName : std::string();
}

CRBKCurves* CCadEntity::GetBlockInsertBody() const {
  const CBlockInsertData* data = GetBlockInsertData();
  return data ? data->m_pExpanded.get() : nullptr;
}

CTransform2D CCadEntity::GetBlockInsertTransform() const {
  const CBlockInsertData* data = GetBlockInsertData();
  return data ? data->GetTransform(data->GetBlockDef()) : CTransform2D();
}

// The reference point is sent to the origin and then through the placement, so the result is where
// the placement puts the origin: (10, 5) for an insert created there, whatever its scale or angle.
CPoint2D CCadEntity::GetBlockInsertPoint() const {
  const CBlockInsertData* data = GetBlockInsertData();
  const CBlockDef* def = data ? data->GetBlockDef() : nullptr;
  if (!def) return CPoint2D(0.0, 0.0);
  CPoint2D p = data->GetReferencePoint(def);
  data->GetTransform(def).TransformPoint(&p);
  return p;
}

// The angle is measured by sending direction 0 through the whole transform, so it includes
// rotations applied after creation.
double CCadEntity::GetBlockInsertRotation() const {
  if (!GetBlockInsertData()) return 0.0;
  double angle = 0.0;
  GetBlockInsertTransform().TransformAngle(&angle);
  return angle;
}

// The rotation is undone first, so that the vector (1, 1) comes back with one scale in each
// component. The unit factor is included: factor 25.4 with scales 2 and 3 gives 50.8 and 76.2.
// Either output pointer may be null, and both scales are 1 when there is no insert or no
// definition.
void CCadEntity::GetBlockInsertScale(double* sx, double* sy) const {
  double x = 1.0, y = 1.0;
  if (GetBlockInsertData()) {
    CTransform2D t = GetBlockInsertTransform();
    t.Rotate(-GetBlockInsertRotation());
    t.TransformVector(&x, &y);
  }
  if (sx) *sx = x;
  if (sy) *sy = y;
}

void CCadEntity::CopyAttributeDefinitions() {
  CBlockInsertData* data = GetBlockInsertData();
  const CBlockDef* def = data ? data->GetBlockDef() : nullptr;
  if (!def) return;
  // The old list goes, values included, but only once the definition has been found; otherwise it
  // stays as it was.
  data->m_pAttributes->RemoveAll();
  for (int i = 0; i < def->m_pAttribDefs->GetSize(); ++i)
    data->m_pAttributes->AddCopy(*def->m_pAttribDefs->GetAt(i), nullptr, CRBKCurves::kCurrentLayer);
}

void CCadEntity::EditAttributeValues() {
  CBlockInsertData* data = GetBlockInsertData();
  IAttributeInput* input = GetAttributeInput();
  if (!data || !input || !data->GetBlockDef()) return;
  bool anyToAsk = false;
  for (int i = 0; i < data->m_pAttributes->GetSize() && !anyToAsk; ++i) {
    const CCadEntity* a = data->m_pAttributes->GetAt(i);
    anyToAsk = a->GetAttributeData() && !a->IsConstantAttribute() && !a->IsDeleted();
  }
  // The dialog reports nothing back, so CreateBlockInsert goes on to expand the insert whatever
  // the user answered.
  if (anyToAsk) input->AskValues(data->m_strBlockName, *data->m_pAttributes);
}

namespace {

// A by-block value resolved for the outermost insert from its own value and its layer's.
int16_t ResolveByBlock(int16_t own, int16_t byBlock, int16_t layerValue) {
  // Here -2 means by block and -1 by layer. For a colour with 7 as by-block value and a layer
  // colour of 3, own -2 gives 7, own -1 gives 3 and own 5 stays 5.
  if (own == -2) return byBlock;
  if (own == -1) return layerValue;
  return own;
}

// Inside a nested insert: the entity's by-block value takes the passed one; any other value
// replaces the passed one.
void PassByBlock(int16_t& entityValue, int16_t& passed) {
  if (entityValue == -2)
    entityValue = passed;
  else
    passed = entityValue;
}

}  // namespace

void CCadEntity::RegenerateBlockInsert(CRBKCurves* target, int level, int16_t colour, int16_t linetype,
                                       int16_t lineweight, const CTransform2D* parent) {
  // One budget is passed by reference through all nested levels, so it bounds the total. A limit
  // per insert would still let blocks holding ten inserts of blocks holding ten more grow tenfold
  // with each level.
  int budget = kMaxExpandedItems;
  ExpandBlockInsert(target, level, colour, linetype, lineweight, parent, budget);
}

// The level selects the mode: -1 explodes the insert into separate entities, 0 expands the
// outermost insert, and higher values are nested inserts reached by recursion. Without a target
// the result goes into the insert's own body.
void CCadEntity::ExpandBlockInsert(CRBKCurves* target, int level, int16_t colour, int16_t linetype,
                                   int16_t lineweight, const CTransform2D* parent, int& budget) {
  CBlockInsertData* data = GetBlockInsertData();
  if (!data) return;
  const bool explode = level == -1;
  if (!explode) FreeGeometry();
  // Emptied before the definition is looked up, so an insert whose definition is gone shows
  // nothing instead of its old content.
  data->m_pExpanded->RemoveAll();
  const CBlockDef* def = data->GetBlockDef();
  if (!def) return;
  CTransform2D t = data->GetTransform(def);
  // The parent's transform comes second: the nested block is first placed in its parent's
  // coordinates, then carried along with the parent.
  if (parent) t.Multiply(*parent);
  CRBKCurves& out = target ? *target : *data->m_pExpanded;

  if (level < 1) {
    const CLayer fallback;
    const CNameTable* layers = data->m_pExpanded->GetLayerTable();
    const CLayer* layer = layers ? layers->Find(m_nLayer) : nullptr;
    if (!layer) layer = &fallback;
    colour = ResolveByBlock(m_nColor, 7, static_cast<int16_t>(layer->m_nColor));
    linetype = ResolveByBlock(m_nLinetype, -3, layer->m_nLinetype);
    lineweight = ResolveByBlock(m_nLineweight, 0, layer->m_nLineweight);
  } else {
    PassByBlock(m_nColor, colour);
    PassByBlock(m_nLinetype, linetype);
    PassByBlock(m_nLineweight, lineweight);
  }
  // From here on the level is 0 when exploding, 1 for the outermost insert and 2 or more for
  // nested ones; the tests below rely on this.
  ++level;

  const CRBKCurves& body = *def->m_pEntities;
  for (int i = 0; i < body.GetSize() && budget > 0; ++i) {
    const CCadEntity& e = *body.GetAt(i);
    if (e.IsDeleted()) continue;
    --budget;
    // Exploding resolves one level only: a nested insert is then copied as an entity that remains
    // an insert.
    if (e.m_nKind == KIND_BLOCK_INSERT && !explode) {
      // This also ends the recursion of definitions that contain themselves, directly or through
      // others.
      if (level >= kMaxBlockNesting) continue;
      CCadEntity nested;
      nested.CopyFrom(e);
      // The copy must look up its definition in the tables of the receiving drawing, not in those
      // it was copied with. It is a temporary; what it writes into the shared target is all that
      // remains, which keeps the outer body free of inserts.
      nested.RebindBlockInsert(out);
      nested.ExpandBlockInsert(&out, level, e.m_nColor, e.m_nLinetype, e.m_nLineweight, &t, budget);
      continue;
    }
    CCadEntity* copy = out.AddNew(nullptr);
    copy->CopyFrom(e);
    // Exploded entities have no insert around them any more, so by-block values are fixed now.
    // Otherwise -2 stays in the copy, and DrawBlockInsert supplies the insert's values through the
    // context.
    if (explode) {
      if (copy->m_nColor == -2) copy->SetColor(colour);
      if (copy->m_nLinetype == -2) copy->m_nLinetype = linetype;
      if (copy->m_nLineweight == -2) copy->m_nLineweight = lineweight;
    }
    // A copy that cannot take the placement would show in the wrong place: it is left out. A
    // polyline that the placement splits leaves its pieces in its place.
    const int32_t id = copy->GetId();
    // Removal goes by the id taken beforehand, since pieces added by a split may stand behind the
    // copy in the list.
    if (!copy->ApplyTransform(t, &out) || copy->IsDeleted()) out.RemoveById(id);
  }

  for (int i = 0; i < data->m_pAttributes->GetSize() && budget > 0; ++i) {
    const CCadEntity& a = *data->m_pAttributes->GetAt(i);
    const CAttributeData* attribute = a.GetAttributeData();
    if (!attribute || a.IsDeleted()) continue;
    --budget;
    if (explode) {
      CCadEntity* copy = out.AddNew(nullptr);
      copy->CopyFrom(a);
      if (!copy->ApplyTransform(t, &out)) {
        out.RemoveLast();
        continue;
      }
      // With the flag cleared the freed attribute shows its tag again; the value itself stays in
      // the record.
      copy->GetAttributeData()->m_bHasValue = 0;
      continue;
    }
    const std::string text = AttributeDisplayText(*attribute);
    if (text.empty()) continue;
    CCadEntity* shown = out.AddNew(nullptr);
    // The text is built in block coordinates from the attribute's own layout and moved into place
    // by the transform below.
    shown->SetText(text, attribute->m_ptInsert, attribute->m_dAngle, attribute->m_dWidth,
                   attribute->m_Style.m_fHeight, attribute->m_nAlign, attribute->m_Style);
    shown->m_nLayer = a.m_nLayer;
    shown->m_nColor = a.m_nColor;
    shown->m_nLinetype = a.m_nLinetype;
    shown->m_nLineweight = a.m_nLineweight;
    if (level > 1) {
      if (shown->m_nColor == -2) shown->m_nColor = colour;
      if (shown->m_nLinetype == -2) shown->m_nLinetype = linetype;
      if (shown->m_nLineweight == -2) shown->m_nLineweight = lineweight;
    }
    if (!shown->ApplyTransform(t, &out)) out.RemoveLast();
  }
  if (!explode) RebuildBlockInsertFrame();
}

void CCadEntity::RebuildBlockInsertFrame() {
  CRBKCurves* body = GetBlockInsertBody();
  // The old frame goes before the body is tested, so an empty insert keeps none. Extents from (0,
  // 0) to (10, 5) give the closed path (0, 0), (10, 0), (10, 5), (0, 5), (0, 0).
  FreeGeometry();
  if (!body || body->IsEmpty()) return;
  body->RecalcExtents(false);
  CExtents2D e;
  body->GetExtents(e, false);
  AddPoint(e.left, e.bottom);
  AddPoint(e.right, e.bottom);
  AddPoint(e.right, e.top);
  AddPoint(e.left, e.top);
  AddPoint(e.left, e.bottom);
}

void CCadEntity::RebindBlockInsert(CRBKCurves& drawing) {
  if (CBlockInsertData* data = GetBlockInsertData()) data->RebindTables(drawing);
}

int CCadEntity::DrawBlockInsert(CRenderContext& ctx) {
  CRBKCurves* body = GetBlockInsertBody();
  if (!body) return 0;
  // This is where a body emptied by a transform, a copy or a rebinding is filled again; with a
  // missing definition it is tried on each drawing.
  if (body->IsEmpty()) RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
  // Only the outermost insert sets the by-block values. The flag is restored afterwards, so that
  // drawing an inner insert does not end the outer one's state.
  if (!ctx.m_bInBlock) {
    ctx.m_nBlockColor = m_nColor;
    ctx.m_nBlockLinetype = m_nLinetype;
    ctx.m_nBlockLineweight = m_nLineweight;
    ctx.m_pBlockLayer = ctx.m_pLayers ? ctx.m_pLayers->Find(m_nLayer) : nullptr;
  }
  const bool wasInBlock = ctx.m_bInBlock;
  ctx.m_bInBlock = true;
  body->SelectAll(IsSelected(), 0);
  body->DrawAll(ctx);
  ctx.m_bInBlock = wasInBlock;
  return 1;
}
