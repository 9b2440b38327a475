// CDxfDrawing: one in-memory DXF drawing with the "current" attributes (layer, linetype, colour,
// thickness, text and dimension style, target block) through which tables, blocks and entities are
// added one call at a time, and the loading, saving and entity import of the drawing.
#pragma once

#include <cstdint>
#include <string>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"

class CCadEntity;
class QPainter;
class CRBKCurves;

namespace platform {
class IProgress;
}

class CDxfDrawing {
 public:
  CDxfDrawing() = default;
  ~CDxfDrawing();
  CDxfDrawing(const CDxfDrawing&) = delete;
  CDxfDrawing& operator=(const CDxfDrawing&) = delete;

  // 0 when the object holds a drawing already or creation fails; else 1 with the attributes reset.
  int Create();
  // The library's result; the handle is forgotten when it is non-zero.
  int Destroy();
  HDXFDRAWING GetHandle() const { return m_hDrawing; }

  // The library's result (1 when the whole file was read); the reason of a 0 in status when given.
  int LoadFile(const std::string& fileName, platform::IProgress* progress, DxfLoadStatus* status = nullptr);
  int SaveFile(const std::string& fileName, platform::IProgress* progress);
  // Paints the drawing by its view into the painter's device; 0 without a drawing.
  int Paint(QPainter& painter);
  int GetView(DxfView& view) const;
  int SetView(const DxfView& view);
  // The ENTITIES list converted into the target drawing (its tables imported before).
  int ImportEntities(CRBKCurves& target);

  // ---- Current attributes: a setter that fails changes nothing.
  // A known layer also resets the linetype to by layer.
  int SetCurrentLayer(const std::string& name);
  // Null: by layer.
  int SetCurrentLinetype(const char* name);
  int SetCurrentTextStyle(const std::string& name);
  int SetCurrentDimStyle(const std::string& name);
  int SetColor(uint16_t colour);
  int SetThickness(double thickness);
  // 0 makes the ENTITIES list the target; else the block of that id, 0 when there is none.
  int SetCurrentBlock(uint32_t blockId);
  uint32_t GetCurrentBlock() const { return m_nBlock; }
  uint32_t GetCurrentLayer() const { return m_nLayer; }
  uint16_t GetColor() const { return m_nColour; }

  // ---- Tables and blocks: the new id, 0 when refused.
  uint32_t AddLayer(const DxfLayerRec& record);
  uint32_t AddLinetype(const DxfLtypeRec& record);
  uint32_t AddTextStyle(const DxfStyleRec& record);
  uint32_t AddDimStyle(const DxfDimStyleRec& record);
  // With a file name, that file's ENTITIES section is read into the new block.
  uint32_t AddBlock(const DxfBlockRec& record, const char* fileName);
  // 0 when none or the name is null.
  uint32_t FindBlock(const char* name) const;
  // "*" + c, else "*" + c + 1, 2, 3 ... : the first name no block has.
  std::string MakeAnonymousBlockName(char c) const;
  // Every block of the file with its entities (reserved field 0), on layer "0" when the drawing has
  // one; a block the drawing refuses is left out with its entities.
  int MergeBlocksFromFile(const std::string& fileName);

  // ---- Entities into the current block with the current attributes; the new id or 0.
  uint32_t AddEntity(uint32_t blockId, DxfEntHeader& header, const DxfEntBody& body);
  uint32_t AddLine(double x1, double y1, double x2, double y2);
  uint32_t AddLine3D(double x1, double y1, double z1, double x2, double y2, double z2);
  uint32_t AddPoint(double x, double y);
  uint32_t AddCircle(double x, double y, double radius);
  // Angles in degrees, counter-clockwise.
  uint32_t AddArc(double x, double y, double radius, double startAngle, double endAngle);
  uint32_t AddSolid(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                    double z3, double x4, double y4, double z4);
  uint32_t AddText(const std::string& text, double x, double y, double alignX, double alignY, double height,
                   uint16_t justification, double rotation, double widthFactor);
  uint32_t AddPolyline(const DxfVertex* vertices, uint32_t count, uint16_t flags, double elevation);
  uint32_t AddInsertById(uint32_t blockId, double x, double y, double xScale, double yScale, double rotation);
  // 0, nothing added, when no block has the name.
  uint32_t AddInsert(const std::string& blockName, double x, double y, double xScale, double yScale,
                     double rotation);
  // A DIMENSION of a CAD dimension entity with its style copy as overrides; 0 without a style copy.
  // An empty block name lets the drawing make the dimension's "*D" block.
  uint32_t AddDimension(const CCadEntity& entity, const std::string& blockName);

 private:
  uint32_t AddBody(uint16_t kind, const DxfEntBody& body);

  HDXFDRAWING m_hDrawing;
  uint32_t m_nLayer = 0, m_nLinetype = 0, m_nDimStyle = 0, m_nTextStyle = 0, m_nBlock = 0;
  uint16_t m_nColour = 256;
  double m_dThickness = 0;
};
