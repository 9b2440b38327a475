// The external reference record: stream form, placement, copy; the referenced-file check and the
// drawing-wide transform that places a referenced drawing.
#include "drawing/model/XRefData.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "drawing/model/CadEntity.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Transform2D.h"
#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsReferenceNotFound = 63825;
constexpr unsigned kIdsReferenceDenied = 63826;
// "Tessaro file (*.ts1)|*.ts1||"
constexpr unsigned kIdsDrawingFilter = 63767;

}  // namespace

CXRefData::CXRefData(IEmbeddedModelHost* host)
    : m_pPlacement(std::make_unique<CTransform2D>()),
      m_pLayerStates(std::make_unique<CNameTable>()),
      m_tFileTime(std::time(nullptr)),
      m_pHost(host) {
  // With a sharing host m_pModel stays null until OpenModel fetches a model, and GetDrawing
  // returns null until then.
  if (m_pHost && !m_pHost->SharesModels()) m_pModel = m_pHost->CreateEmbeddedModel();
}

CXRefData::~CXRefData() = default;

void CXRefData::Release() {
  m_pPlacement.reset();
  m_pLayerStates.reset();
  m_pModel.reset();
}

CXRefData& CXRefData::operator=(const CXRefData& source) {
  // Without this return, Release would destroy the placement and layer table that are about to be
  // copied.
  if (&source == this) return *this;
  Release();
  m_strPath = source.m_strPath;
  m_nPathMode = source.m_nPathMode;
  m_nUnloaded = source.m_nUnloaded;
  m_dValue1 = source.m_dValue1;
  m_dValue2 = source.m_dValue2;
  m_dScale = source.m_dScale;
  m_pHost = source.m_pHost;
  m_bShared = false;
  if (m_pHost) m_pModel = m_pHost->CreateEmbeddedModel();
  m_pPlacement = std::make_unique<CTransform2D>(source.m_pPlacement ? *source.m_pPlacement : CTransform2D());
  m_strResolvedPath = source.m_strResolvedPath;
  m_pLayerStates = std::make_unique<CNameTable>();
  if (source.m_pLayerStates) m_pLayerStates->CopyFrom(*source.m_pLayerStates);
  // The copy names the file the source actually opened, absolutely, and has loaded nothing.
  m_strPath = source.m_strResolvedPath;
  m_nPathMode = kPathAbsolute;
  m_bLoaded = false;
  m_tFileTime = source.m_tFileTime;
  return *this;
}

std::unique_ptr<CEntityData> CXRefData::Clone() const {
  auto copy = std::make_unique<CXRefData>();
  *copy = *this;
  return copy;
}

void CXRefData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePathOrOrigin(file);
  Write(file);
}

bool CXRefData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) {
  owner.ReadPath(file);
  if (Read(file) != EReadStatus::ok) return false;
  owner.LoadXRef(context.resolveFromFile ? file.GetFileName() : std::string());
  return true;
}

void CXRefData::TransformPoints(const CPlaneStep& step) {
  // A shared model comes from the host and may serve other references, so its entities stay put
  // and only the placement takes the step.
  if (CRBKCurves* drawing = GetDrawing(); drawing && !m_bShared) step.Drawing(*drawing);
  if (!m_pPlacement) m_pPlacement = std::make_unique<CTransform2D>();
  step.Placement(*m_pPlacement);
}

void CXRefData::Write(CBinaryStream& file) const {
  WriteStringToFile(file, m_strPath);
  WriteInt16(file, static_cast<int16_t>(m_nPathMode));
  WriteInt16(file, static_cast<int16_t>(m_nUnloaded));
  WriteDouble(file, m_dValue1);
  WriteDouble(file, m_dValue2);
  WriteDouble(file, m_dScale);
  (m_pPlacement ? *m_pPlacement : CTransform2D()).Write(file);
  if (m_pLayerStates) {
    m_pLayerStates->Write(file);
  } else {
    // A missing table is written as an empty one, because Read expects a table at this place every
    // time.
    CNameTable().Write(file);
  }
}

EReadStatus CXRefData::Read(CBinaryStream& file) {
  m_strPath = ReadStringFromFile(file);
  // The cast to uint16_t undoes the signed form used by Write: 40000 is stored as -25536 and comes
  // back as 40000 rather than as a negative number.
  m_nPathMode = static_cast<uint16_t>(ReadInt16(file));
  m_nUnloaded = static_cast<uint16_t>(ReadInt16(file));
  m_dValue1 = ReadDouble(file);
  m_dValue2 = ReadDouble(file);
  m_dScale = ReadDouble(file);
  if (!m_pPlacement) m_pPlacement = std::make_unique<CTransform2D>();
  m_pPlacement->Read(file);
  if (!m_pLayerStates) m_pLayerStates = std::make_unique<CNameTable>();
  return m_pLayerStates->Read(file);
}

CTransform2D CXRefData::GetPlacement() const {
  CTransform2D t;
  const CPoint2D base = m_pModel ? m_pModel->GetBasePoint() : CPoint2D();
  // The base point goes to the origin first, so the scale keeps it there and the stored placement
  // then decides where it lands. With base (10, 0), scale 2 and a placement that moves by (100,
  // 0), the point (13, 0) passes through (3, 0) and (6, 0) to (106, 0).
  t.Translate(-base.x, -base.y);
  t.ScaleAbout(CPoint2D(0.0, 0.0), m_dScale, m_dScale);
  if (m_pPlacement) t.Multiply(*m_pPlacement);
  return t;
}

void CXRefData::ApplyTransform(const CTransform2D& transform) {
  if (!m_pPlacement) m_pPlacement = std::make_unique<CTransform2D>();
  m_pPlacement->Multiply(transform);
  // The loaded entities are dropped, not transformed as in TransformEntityGeometry, so the file
  // has to be opened again before the drawing has content.
  EmptyDrawing();
}

bool CXRefData::OpenModel(const std::string& path) {
  if (m_pHost && m_pHost->SharesModels()) {
    if (!m_pLayerStates) m_pLayerStates = std::make_unique<CNameTable>();
    m_pModel = m_pHost->OpenShared(path, *m_pLayerStates);
    m_bShared = m_pModel != nullptr;
    return m_bShared;
  }
  m_bShared = false;
  if (!m_pModel) return false;
  m_pModel->Open(path, false, true);
  return true;
}

void CXRefData::EmptyDrawing() {
  // Only this record's hold on a shared model is given up; RemoveAll would empty the drawing for
  // its other users too.
  if (m_bShared) {
    m_pModel.reset();
    m_bShared = false;
    if (m_pHost && !m_pHost->SharesModels()) m_pModel = m_pHost->CreateEmbeddedModel();
    return;
  }
  // Emptying an owning drawing also returns its layer table to layer "0".
  if (CRBKCurves* drawing = GetDrawing()) drawing->RemoveAll();
}

// The pointer leads into m_pModel and must not be kept across Release, OpenModel or EmptyDrawing,
// which can let that model go.
CRBKCurves* CXRefData::GetDrawing() const { return m_pModel ? &m_pModel->GetDrawing() : nullptr; }

int LocateReferencedFile(std::string& path, bool& changed, bool ask) {
  changed = false;
  std::string working = path;
  bool browsed = false;
  for (;;) {
    std::error_code ec;
    std::string found = working;
    if (!std::filesystem::exists(found, ec)) found = FindPathNoCase(working);
    const bool exists = std::filesystem::is_regular_file(found, ec);
    // Opening the file tests that it can be read. A file that exists but does not open leads to
    // the denied question below, while a missing path or a directory leads to the not-found one.
    if (exists && std::ifstream(found, std::ios::binary).is_open()) {
      path = found;
      // Reports only a file picked by the user; a path corrected by FindPathNoCase is returned
      // with changed still false.
      changed = browsed;
      return 1;
    }
    if (!ask) return 0;
    const unsigned question = exists ? kIdsReferenceDenied : kIdsReferenceNotFound;
    if (MessageBox(platform::FormatWithPath(question, working), MsgIcon::Stop, MsgButtons::YesNo) != IDYES)
      return 0;
    std::string chosen;
    if (!GetUserInterface().PromptOpenFile(working, std::string(), LoadString(kIdsDrawingFilter), &chosen))
      return 0;
    working = chosen;
    browsed = true;
  }
}

namespace {

void TransformPoints(CPointList& points, const CTransform2D& t) {
  for (int i = 0; i < points.GetSize(); ++i) t.TransformPoint(points.GetAt(i));
}

}  // namespace

void TransformEntityGeometry(CCadEntity& e, const CTransform2D& transform) {
  if (e.m_pPath) transform.TransformPath(e.m_pPath.get());
  e.FreeFlattenedPath();
  // These points are kept beside the path, so both have to take the same transform to go on
  // describing one curve.
  if (CSplineData* spline = e.GetSplineData()) TransformPoints(spline->points, transform);
  if (CSmartShapeData* shape = e.GetSmartShapeData()) TransformPoints(shape->points, transform);
  if (CTextData* text = e.GetTextData()) {
    transform.TransformPoint(&text->m_ptInsert);
    transform.TransformPoint(&text->m_ptLayout);
  }
  if (CXRefData* xref = e.GetXRefData()) {
    if (!xref->m_pPlacement) xref->m_pPlacement = std::make_unique<CTransform2D>();
    // Placement and loaded entities take the same step, so the record still describes where the
    // content lies. Nested references are reached through the recursion, which passes over shared
    // drawings.
    xref->m_pPlacement->Multiply(transform);
    if (CRBKCurves* inner = xref->GetDrawing(); inner && !xref->m_bShared)
      TransformAllEntities(*inner, transform);
  }
  e.InvalidateCaches();
}

CExtents2D PlaceExtents(const CExtents2D& extents, const CTransform2D& transform) {
  // All four corners are needed because a turn can make any of them the extreme one. The unit
  // square turned by 45 degrees about the origin has corners at x = 0, 0.707, 0 and -0.707, so its
  // box becomes 1.414 wide. The result encloses the transformed content but can be larger than its
  // tightest box.
  CPoint2D corners[4] = {CPoint2D(extents.left, extents.bottom), CPoint2D(extents.right, extents.bottom),
                         CPoint2D(extents.right, extents.top), CPoint2D(extents.left, extents.top)};
  CExtents2D result;
  for (int i = 0; i < 4; ++i) {
    transform.TransformPoint(&corners[i]);
    // The first corner sets all four sides, so the starting values of result take no part in the
    // comparisons.
    if (i == 0) {
      result.left = result.right = corners[0].x;
      result.bottom = result.top = corners[0].y;
      continue;
    }
    result.left = std::min(result.left, corners[i].x);
    result.right = std::max(result.right, corners[i].x);
    result.bottom = std::min(result.bottom, corners[i].y);
    result.top = std::max(result.top, corners[i].y);
  }
  return result;
}

void TransformAllEntities(CRBKCurves& drawing, const CTransform2D& transform) {
  for (int i = 0; i < drawing.GetSize(); ++i) TransformEntityGeometry(*drawing.GetAt(i), transform);
  // The extents are dropped after the last entity has moved; a box computed part-way would mix old
  // and new positions.
  drawing.InvalidateExtents();
}
