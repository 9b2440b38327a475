// The entity operations of external references (kind 27): reading the record, loading and
// placing the referenced drawing, its outline, drawing it and its layer states.
#include <cmath>
#include <set>
#include <string>

#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/XRefData.h"
#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"

CXRefData* CCadEntity::GetXRefData() const { return KindData<CXRefData>({KIND_XREF}); }

CRBKCurves* CCadEntity::GetXRefDrawing() const {
  const CXRefData* x = GetXRefData();
  return x ? x->GetDrawing() : nullptr;
}

CTransform2D CCadEntity::GetXRefPlacement() const {
  const CXRefData* x = GetXRefData();
  return x ? x->GetPlacement() : CTransform2D();
}

CPoint2D CCadEntity::GetXRefInsertPoint() const {
  const CXRefData* x = GetXRefData();
  if (!x) return CPoint2D(0.0, 0.0);
  CPoint2D p = x->m_pModel ? x->m_pModel->GetBasePoint() : CPoint2D(0.0, 0.0);
  x->GetPlacement().TransformPoint(&p);
  return p;
}

double CCadEntity::GetXRefRotation() const {
  double angle = 0.0;
  if (const CXRefData* x = GetXRefData()) x->GetPlacement().TransformAngle(&angle);
  return angle;
}

void CCadEntity::UnloadXRef() {
  CXRefData* x = GetXRefData();
  if (!x) return;
  x->EmptyDrawing();
  x->m_bLoaded = false;
}

int CCadEntity::LoadXRef(const std::string& givenBasePath) {
  CXRefData* x = GetXRefData();
  if (!x) return 0;
  UnloadXRef();
  if (x->m_strPath.empty()) return 0;
  std::string basePath = givenBasePath;
  if (basePath.empty()) {
    if (x->m_pHost) basePath = x->m_pHost->GetDefaultBasePath();
  } else if (x->m_nUnloaded == 1) {
    return 0;
  }
  if (x->m_strResolvedPath.empty()) {
    // Paths stored by the Windows program use backslashes.
    const std::string stored = platform::NormalizeSeparators(x->m_strPath);
    if (x->m_nPathMode == CXRefData::kPathAbsolute || x->m_nPathMode == 2)
      x->m_strResolvedPath = stored;
    else if (x->m_nPathMode == CXRefData::kPathRelative)
      x->m_strResolvedPath = MakeAbsolutePath(stored, platform::NormalizeSeparators(basePath));
  }
  const bool canLoad = x->m_pModel || (x->m_pHost && x->m_pHost->SharesModels());
  if (canLoad && !x->m_strResolvedPath.empty()) {
    std::string path = x->m_strResolvedPath;
    bool changed = false;
    // A reference the user unloaded loads from memory (undo, redo, copies) only when its file is
    // at hand, and a file the user did not give is not asked for again: nobody is asked then.
    std::set<std::string>* declined = x->m_pHost ? &x->m_pHost->GetDeclinedFiles() : nullptr;
    const bool ask = x->m_nUnloaded != 1 && !(declined && declined->count(x->m_strPath));
    const bool located = LocateReferencedFile(path, changed, ask) != 0;
    if (!located && ask && declined) declined->insert(x->m_strPath);
    if (located) {
      if (changed) {
        x->m_nUnloaded = 0;
        x->m_strPath = path;
      }
      x->m_strResolvedPath = path;
      if (x->OpenModel(path)) {
        x->m_bLoaded = true;
        ApplyXRefLayerStates();
      }
      std::time_t t = 0;
      if (GetFileModificationTime(path, &t)) x->m_tFileTime = t;
    }
  }
  if (CRBKCurves* inner = x->GetDrawing(); inner && !x->m_bShared)
    TransformAllEntities(*inner, x->GetPlacement());
  UpdateXRefOutline();
  return x->m_bLoaded ? 1 : 0;
}

void CCadEntity::UpdateXRefOutline() {
  CRBKCurves* inner = GetXRefDrawing();
  if (!GetXRefData()) return;
  FreeGeometry();
  CExtents2D e;
  if (inner) {
    inner->RecalcExtents(false);
    inner->GetExtents(e, false);
    if (GetXRefData()->m_bShared && !e.IsZero()) e = PlaceExtents(e, GetXRefPlacement());
  }
  AddPoint(e.left, e.bottom);
  AddPoint(e.right, e.bottom);
  AddPoint(e.right, e.top);
  AddPoint(e.left, e.top);
  AddPoint(e.left, e.bottom);
}

bool CCadEntity::IsEmptyXRef() const {
  const CXRefData* x = GetXRefData();
  // A reference flagged unloaded, read where no model could be made, or whose file was not found
  // did not load its file: dropping it would lose it from the drawing at the next save.
  if (!x || x->m_nUnloaded == 1 || !x->m_pModel || !x->m_bLoaded) return false;
  return GetExtents().IsZero();
}

void CCadEntity::SaveXRefLayerStates() {
  CXRefData* x = GetXRefData();
  CRBKCurves* inner = GetXRefDrawing();
  if (!x || !inner || !inner->GetLayerTable()) return;
  if (!x->m_pLayerStates) x->m_pLayerStates = std::make_unique<CNameTable>();
  x->m_pLayerStates->CopyFrom(*inner->GetLayerTable());
}

void CCadEntity::ApplyXRefLayerStates() {
  CXRefData* x = GetXRefData();
  CRBKCurves* inner = GetXRefDrawing();
  if (!x || !inner || !x->m_pLayerStates || !inner->GetLayerTable()) return;
  const CNameTable& states = *x->m_pLayerStates;
  for (int i = 0; i < states.GetCount(); ++i) {
    const CLayer* saved = states.Find(i);
    if (!saved) continue;
    if (CLayer* layer = inner->GetLayerTable()->FindByName(saved->m_strName)) {
      layer->m_bOn = saved->m_bOn;
      layer->m_bSnap = saved->m_bSnap;
      layer->m_bPrint = saved->m_bPrint;
    }
  }
}

int CCadEntity::DrawXRef(CRenderContext& ctx) {
  CXRefData* x = GetXRefData();
  if (!x || !x->m_pModel) return 0;
  if (ctx.m_nXrefDepth >= 1 && x->m_nUnloaded == 1) return 0;
  // A shared drawing keeps its file's coordinates: its entities, and those of every drawing
  // inside it, are drawn as copies carried by the placements down to here.
  CTransform2D placement = ctx.m_pXrefPlacement ? *ctx.m_pXrefPlacement : CTransform2D();
  if (x->m_bShared) {
    CTransform2D own = x->GetPlacement();
    own.Multiply(placement);
    placement = own;
  }
  const bool placed = !placement.IsIdentity();
  CRBKCurves& inner = x->m_pModel->GetDrawing();
  CRenderTablesScope saved(ctx);
  ctx.SetDrawingTables(inner, x->m_pModel->GetSymbols(), x->m_pModel->GetColorTable(),
                       x->m_pModel->GetLineweights());
  const CTransform2D* outerPlacement = ctx.m_pXrefPlacement;
  const bool outerCopies = ctx.m_bSnapCandidateCopies;
  ctx.m_pXrefPlacement = placed ? &placement : nullptr;
  // Placed copies do not outlive the pass: snap candidates keep copies of them.
  if (placed) ctx.m_bSnapCandidateCopies = true;
  ++ctx.m_nXrefDepth;
  if (ctx.m_pPalette) ctx.m_pPalette->SetBackgroundWhite(ctx.m_bDarkBackground);
  for (int i = 0; i < inner.GetSize(); ++i) {
    CCadEntity* e = inner.GetAt(i);
    if (e->IsDeleted()) continue;
    if (!placed) {
      e->Draw(ctx);
    } else if (e->m_nKind == KIND_XREF) {
      if (!e->IsHiddenByLayer(ctx)) e->DrawXRef(ctx);
    } else {
      CCadEntity copy;
      copy.CopyFrom(*e);
      TransformEntityGeometry(copy, placement);
      // A shared drawing is drawn selected through the references that are.
      if (x->m_bShared) copy.SetSelected(IsSelected(), 0);
      copy.Draw(ctx);
    }
  }
  --ctx.m_nXrefDepth;
  ctx.m_pXrefPlacement = outerPlacement;
  ctx.m_bSnapCandidateCopies = outerCopies;
  return 1;
}
