// CDxfDrawing: the current attributes, the add operations of each entity kind and the DIMENSION of
// a CAD dimension.
#include "documents/DxfDrawing.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "documents/DxfDimVars.h"
#include "documents/DxfImport.h"
#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfFile.h"
#include "documents/dxf/DxfPaint.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/EntityPath.h"
#include "kernel/GkPoly.h"

namespace {

// Builds and edits one DXF drawing through a handle that Create obtains and Destroy or the
// destructor gives back. The SetCurrent calls look a name up in the drawing's tables and keep its
// id; the calls that add a single shape build a body and pass it to AddBody, which puts the
// current layer, linetype, colour and thickness on it and places it in the current block.
// Attributes must therefore be set before the entity they are meant for. A CAD dimension takes the
// same path after its points, angles and style variables are converted, with radians turned into
// degrees. AddEntity and the block merge supply their own headers instead.
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

DxfPoint Dxf(CPoint2D p) { return DxfPoint{p.x, p.y, 0.0}; }

// The kind's type, definition points and angles; other kinds keep the common part only.
void FillDimensionKind(const CCadEntity& e, DxfDimension& b) {
  // A dimension without data of its kind leaves the type, points and angles of b as they came.
  switch (e.GetType()) {
    case KIND_DIM_LINEAR: {
      const CLinearDimData* d = e.GetLinearDimData();
      if (!d) return;
      // A rotated dimension (orientation 4 and up) stays a rotated one of type 0, so that it
      // reads back with its measured value.
      b.dimType = d->m_nOrientation == 3 ? 1 : 0;
      // Orientation 1 is horizontal and 2 vertical, whatever the stored angle; the others take the
      // angle itself, so pi/6 goes out as 30 degrees.
      b.rotation = d->m_nOrientation == 1 ? 0.0 : d->m_nOrientation == 2 ? 90.0 : d->m_dDimAngle * kRadToDeg;
      b.defPoint = Dxf(d->m_ptTip2);
      b.textMid = Dxf(d->m_ptText);
      b.def13 = Dxf(d->m_ptOrigin1);
      b.def14 = Dxf(d->m_ptOrigin2);
      b.textRotation = d->m_dTextAngle * kRadToDeg;
      return;
    }
    case KIND_DIM_ORDINATE: {
      const COrdinateDimData* d = e.GetOrdinateDimData();
      if (!d) return;
      // 70 is the ordinate type 6 plus 64, the DXF bit that marks an X ordinate; without the bit
      // it measures Y.
      b.dimType = d->m_nOrdinateType == 1 ? 70 : 6;
      b.defPoint = Dxf(d->m_ptDatum);
      b.textMid = Dxf(d->m_ptLeaderEnd);
      b.def13 = Dxf(d->m_ptFeature);
      // The leader's end where the label starts, as the import makes the dimension from it: the line under
      // the label is the dimension's own.
      b.def14 = Dxf(d->m_ptLeaderEnd);
      b.textRotation = d->m_dTextAngle * kRadToDeg;
      return;
    }
    case KIND_DIM_ANGULAR: {
      const CAngularDimData* d = e.GetAngularDimData();
      if (!d) return;
      b.dimType = 5;
      // A point inside the measured sector, on its arc: the middle of the arc. An end of the arc lies on
      // a leg, the border of the two sectors, and leaves the reader to take either.
      const double mid = (d->m_dStartAngle + d->m_dEndAngle) / 2.0;
      // For a centre at (0, 0), radius 10 and angles 0 and pi/2, mid is pi/4 and the point is
      // about (7.07, 7.07).
      b.defPoint = Dxf(CPoint2D(d->m_ptCenter.x + d->m_dRadius * std::cos(mid),
                                d->m_ptCenter.y + d->m_dRadius * std::sin(mid)));
      b.textMid = Dxf(e.GetAngularDimTextPoint());
      b.def13 = Dxf(e.GetAngularDimFirstPoint());
      b.def14 = Dxf(e.GetAngularDimSecondPoint());
      b.def15 = Dxf(d->m_ptCenter);
      b.textRotation = d->m_dTextAngle * kRadToDeg;
      return;
    }
    case KIND_DIM_RADIAL: {
      const CRadialDimData* d = e.GetRadialDimData();
      if (!d) return;
      const CPoint2D circle = e.GetRadialDimCirclePoint();
      // DXF types 3 (diameter) and 4 (radius), each with 128 added for text at a user-defined
      // position.
      b.dimType = d->m_bDiameter ? 131 : 132;
      // A diameter needs both ends of its line, so the circle point is mirrored through the
      // centre: centre (10, 0) and circle point (15, 0) give (5, 0). A radius starts at the centre
      // itself.
      b.defPoint = d->m_bDiameter
                       ? DxfPoint{2.0 * d->m_ptCenter.x - circle.x, 2.0 * d->m_ptCenter.y - circle.y, 0.0}
                       : Dxf(d->m_ptCenter);
      // The label's centre, as other programs place the text; the ray point is the import's to find.
      b.textMid = Dxf(d->m_ptTextPos);
      b.def15 = Dxf(circle);
      b.textRotation = d->m_dTextAngle * kRadToDeg;
      return;
    }
    default:
      return;
  }
}

}  // namespace

CDxfDrawing::~CDxfDrawing() {
  if (m_hDrawing) DxfDrawingDestroy(m_hDrawing);
}

// Refuses to replace a drawing already held; Destroy must come first. The current ids are reset
// only once the new drawing exists, since ids belong to the drawing they were looked up in. Colour
// 256 is DXF's "by layer".
int CDxfDrawing::Create() {
  if (m_hDrawing) return 0;
  m_hDrawing = DxfDrawingCreate();
  if (!m_hDrawing) return 0;
  m_nLayer = m_nLinetype = m_nDimStyle = m_nTextStyle = m_nBlock = 0;
  m_nColour = 256;
  m_dThickness = 0;
  return 1;
}

int CDxfDrawing::Destroy() {
  const int result = DxfDrawingDestroy(m_hDrawing);
  // The handle is dropped only on success, so after a failure the destructor still tries to
  // release it.
  if (result) m_hDrawing = HDXFDRAWING{};
  return result;
}

int CDxfDrawing::LoadFile(const std::string& fileName, platform::IProgress* progress, DxfLoadStatus* status) {
  // Block id 0 loads into the drawing itself; AddBlock passes a real id to load a file into a
  // block.
  return DxfLoadFile(m_hDrawing, 0, fileName, progress, status);
}

int CDxfDrawing::SaveFile(const std::string& fileName, platform::IProgress* progress) {
  return DxfSaveFile(m_hDrawing, fileName, progress);
}

// The pen cache and the dash walk belong to the one paint: each call starts without a pen of its own.
int CDxfDrawing::Paint(QPainter& painter) { return m_hDrawing ? DxfDrawingPaint(m_hDrawing, painter) : 0; }
int CDxfDrawing::GetView(DxfView& view) const { return DxfDrawingGetView(m_hDrawing, view); }
int CDxfDrawing::SetView(const DxfView& view) { return DxfDrawingSetView(m_hDrawing, view); }
int CDxfDrawing::ImportEntities(CRBKCurves& target) { return ImportDxfEntities(m_hDrawing, target); }

// A name that is not found changes nothing and returns 0. Success also clears the current
// linetype, so SetCurrentLinetype has to be called after this, not before.
int CDxfDrawing::SetCurrentLayer(const std::string& name) {
  DxfLayerRec r;
  r.name = name;
  const uint32_t id = DxfDrawingGetTableEntry(m_hDrawing, DXF_SEEK_BYNAME, r);
  if (!id) return 0;
  m_nLayer = id;
  m_nLinetype = 0;
  return 1;
}

// Null goes back to linetype 0 and succeeds, while an unknown name returns 0 and keeps the
// linetype in force.
int CDxfDrawing::SetCurrentLinetype(const char* name) {
  if (!name) {
    m_nLinetype = 0;
    return 1;
  }
  DxfLtypeRec r;
  r.name = name;
  const uint32_t id = DxfDrawingGetTableEntry(m_hDrawing, DXF_SEEK_BYNAME, r);
  if (!id) return 0;
  m_nLinetype = id;
  return 1;
}

int CDxfDrawing::SetCurrentTextStyle(const std::string& name) {
  DxfStyleRec r;
  r.name = name;
  const uint32_t id = DxfDrawingGetTableEntry(m_hDrawing, DXF_SEEK_BYNAME, r);
  if (!id) return 0;
  m_nTextStyle = id;
  return 1;
}

// The id kept here is what AddDimension stores in a dimension, whatever style the CAD entity has.
int CDxfDrawing::SetCurrentDimStyle(const std::string& name) {
  DxfDimStyleRec r;
  r.name = name;
  const uint32_t id = DxfDrawingGetTableEntry(m_hDrawing, DXF_SEEK_BYNAME, r);
  if (!id) return 0;
  m_nDimStyle = id;
  return 1;
}

int CDxfDrawing::SetColor(uint16_t colour) {
  m_nColour = colour;
  return 1;
}

int CDxfDrawing::SetThickness(double thickness) {
  m_dThickness = thickness;
  return 1;
}

// Directs later AddBody calls into a block, or with 0 out of any block. The id is checked first,
// and an unknown one leaves the current block unchanged.
int CDxfDrawing::SetCurrentBlock(uint32_t blockId) {
  if (blockId == 0) {
    m_nBlock = 0;
    return 1;
  }
  DxfBlockRec r;
  r.id = blockId;
  if (!DxfDrawingGetBlock(m_hDrawing, DXF_SEEK_BYID, r)) return 0;
  m_nBlock = blockId;
  return 1;
}

uint32_t CDxfDrawing::AddLayer(const DxfLayerRec& record) {
  return DxfDrawingAddTableEntry(m_hDrawing, record);
}
uint32_t CDxfDrawing::AddLinetype(const DxfLtypeRec& record) {
  return DxfDrawingAddTableEntry(m_hDrawing, record);
}
uint32_t CDxfDrawing::AddTextStyle(const DxfStyleRec& record) {
  return DxfDrawingAddTableEntry(m_hDrawing, record);
}
uint32_t CDxfDrawing::AddDimStyle(const DxfDimStyleRec& record) {
  return DxfDrawingAddTableEntry(m_hDrawing, record);
}

// With a file name the new block is filled from that file. The returned id tells only that the
// block was created, not how the load went.
uint32_t CDxfDrawing::AddBlock(const DxfBlockRec& record, const char* fileName) {
  const uint32_t id = DxfDrawingAddBlock(m_hDrawing, record);
  if (id && fileName) DxfLoadFile(m_hDrawing, id, fileName, nullptr);
  return id;
}

uint32_t CDxfDrawing::FindBlock(const char* name) const {
  if (!name) return 0;
  DxfBlockRec r;
  r.name = name;
  return DxfDrawingGetBlock(m_hDrawing, DXF_SEEK_BYNAME, r);
}

// Tries the bare prefix first, then numbers: for 'D' it tries "*D", "*D1", "*D2" until one is
// free. The name is not reserved, so a second call before the block is added returns the same one.
std::string CDxfDrawing::MakeAnonymousBlockName(char c) const {
  const std::string prefix = std::string("*") + c;
  std::string name = prefix;
  for (int i = 1; FindBlock(name.c_str()); ++i) name = prefix + std::to_string(i);
  return name;
}

// Copies the block definitions of another file with their entities; entities outside its blocks
// are not taken. Everything copied is put on layer "0".
int CDxfDrawing::MergeBlocksFromFile(const std::string& fileName) {
  // Without the file there is nothing to merge; the loader would tell the user.
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return 0;
  CDxfDrawing src;
  if (!src.Create()) return 0;
  src.LoadFile(fileName, nullptr);
  // Declared after src, so it is destroyed first: the lock is released before src destroys the
  // drawing it holds.
  DxfLockGuard lock(src.m_hDrawing);
  DxfDrawingData* s = lock.get();
  if (!s) return 0;
  // This drawing's own current layer is changed, and its current linetype cleared, and both stay
  // so after the merge.
  SetCurrentLayer("0");
  for (const auto& block : s->blocks) {
    // A copy, so that changing the layer id leaves the source's record alone.
    DxfBlockRec rec = block->rec;
    rec.layerId = m_nLayer;
    const uint32_t id = DxfDrawingAddBlock(m_hDrawing, rec);
    // A block that could not be added is skipped together with its entities; id 0 would put them
    // outside any block.
    if (!id) continue;
    // The walk keeps its place in pos, so it must restart at 0 for each block.
    uint64_t pos = 0;
    DxfEntHeader h;
    DxfEntBody body;
    while (DxfEntListWalk(block->entities, &pos, h, body)) {
      if (h.reserved != 0) continue;
      h.layerId = m_nLayer;
      // Linetypes are matched by name: ids of the source mean nothing here.
      const DxfLtypeRec* lt = DxfLtypeById(*s, h.ltypeId);
      DxfLtypeRec key;
      if (lt) key.name = lt->name;
      // A linetype this drawing lacks ends up as 0, so it must be added before the merge to be
      // kept.
      h.ltypeId = lt ? DxfDrawingGetTableEntry(m_hDrawing, DXF_SEEK_BYNAME, key) : 0;
      DxfDrawingAddEntity(m_hDrawing, id, h, body);
    }
  }
  return 1;
}

// The caller's header and block id are used; the current attributes play no part.
uint32_t CDxfDrawing::AddEntity(uint32_t blockId, DxfEntHeader& header, const DxfEntBody& body) {
  return DxfDrawingAddEntity(m_hDrawing, blockId, header, body);
}

// The common end of the shape methods. The kind and the body are passed separately and not
// compared here, so a caller must give the kind that belongs to its body type. Returns what the
// drawing returns for the new entity.
uint32_t CDxfDrawing::AddBody(uint16_t kind, const DxfEntBody& body) {
  DxfEntHeader h;
  h.kind = kind;
  h.layerId = m_nLayer;
  h.ltypeId = m_nLinetype;
  h.colour = m_nColour;
  h.thickness = m_dThickness;
  h.ltScale = 1.0;
  h.extrusion = DxfPoint{};
  h.lineweight = 0;
  return DxfDrawingAddEntity(m_hDrawing, m_nBlock, h, body);
}

uint32_t CDxfDrawing::AddLine(double x1, double y1, double x2, double y2) {
  return AddBody(DXF_ENT_LINE, DxfLine{{x1, y1, 0}, {x2, y2, 0}});
}

uint32_t CDxfDrawing::AddLine3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  return AddBody(DXF_ENT_LINE, DxfLine{{x1, y1, z1}, {x2, y2, z2}});
}

uint32_t CDxfDrawing::AddPoint(double x, double y) { return AddBody(DXF_ENT_POINT, DxfPointEnt{{x, y, 0}}); }

uint32_t CDxfDrawing::AddCircle(double x, double y, double radius) {
  return AddBody(DXF_ENT_CIRCLE, DxfCircle{{x, y, 0}, radius});
}

// Both angles are passed on unchanged, with no conversion from radians here.
uint32_t CDxfDrawing::AddArc(double x, double y, double radius, double startAngle, double endAngle) {
  return AddBody(DXF_ENT_ARC, DxfArc{{x, y, 0}, radius, startAngle, endAngle});
}

uint32_t CDxfDrawing::AddSolid(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                               double y3, double z3, double x4, double y4, double z4) {
  return AddBody(DXF_ENT_SOLID, DxfSolid{{{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}, {x4, y4, z4}}});
}

uint32_t CDxfDrawing::AddText(const std::string& text, double x, double y, double alignX, double alignY,
                              double height, uint16_t justification, double rotation, double widthFactor) {
  DxfText b;
  b.insertion = DxfPoint{x, y, 0};
  b.alignment = DxfPoint{alignX, alignY, 0};
  b.height = height;
  b.justification = justification;
  b.rotation = rotation;
  b.widthFactor = widthFactor;
  // The style in force at this moment, so SetCurrentTextStyle has to come before the text.
  b.styleId = m_nTextStyle;
  DxfCopyString(b.text, text, DXF_TEXT_SIZE);
  return AddBody(DXF_ENT_TEXT, b);
}

// The body carries the caller's pointer, not a copy made here, so the vertices must stay valid at
// least until the call returns.
uint32_t CDxfDrawing::AddPolyline(const DxfVertex* vertices, uint32_t count, uint16_t flags,
                                  double elevation) {
  return AddBody(DXF_ENT_POLYLINE, DxfPolyline{vertices, count, flags, elevation});
}

uint32_t CDxfDrawing::AddInsertById(uint32_t blockId, double x, double y, double xScale, double yScale,
                                    double rotation) {
  DxfInsert b;
  b.insertion = DxfPoint{x, y, 0};
  b.xScale = xScale;
  b.yScale = yScale;
  b.zScale = 0;
  b.rotation = rotation;
  b.blockId = blockId;
  return AddBody(DXF_ENT_INSERT, b);
}

// An unknown block name adds nothing and returns 0, so the block has to be defined before its
// inserts.
uint32_t CDxfDrawing::AddInsert(const std::string& blockName, double x, double y, double xScale,
                                double yScale, double rotation) {
  const uint32_t id = FindBlock(blockName.c_str());
  return id ? AddInsertById(id, x, y, xScale, yScale, rotation) : 0;
}

// Needs an entity with a dimension style; without one nothing is added and 0 is returned. The
// named block should already be in the drawing, because its id is looked up here by name.
uint32_t CDxfDrawing::AddDimension(const CCadEntity& entity, const std::string& blockName) {
  const CDimStyle* style = entity.GetDimStyle();
  if (!style) return 0;
  DxfDimension b;
  b.blockName = blockName;
  // Only linear dimensions carry the style's name; the others are tied to a style by dimStyleId
  // alone.
  if (entity.GetType() == KIND_DIM_LINEAR) DxfCopyString(b.dimStyleName, style->m_strName, DXF_NAME_SIZE);
  if (const CDimensionData* data = entity.GetDimensionData())
    DxfCopyString(b.text, data->m_strForcedText, DXF_DIMTEXT_SIZE);
  FillDimensionKind(entity, b);
  // Writes the style's settings into the dimension as overrides, so they travel with it as well as
  // with the style record.
  DimStyleToDxf(*style, b);
  b.dimStyleId = m_nDimStyle;
  // A name that is not found gives block id 0, while blockName keeps the text passed in.
  if (!blockName.empty()) b.blockId = FindBlock(blockName.c_str());
  return AddBody(DXF_ENT_DIMENSION, b);
}
