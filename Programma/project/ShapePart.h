// CShapePart and CShapePartArray: the additional parts of wing and rudder fairings (joiners and
// other components): a rectangle, an ellipse or a hole shape divided by ribs into rounded pockets,
// with their filled regions, their outlines, their prisms and their settings-file form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/RBKCurves.h"

class CIniFile;
class CStlTriangleList;

inline constexpr int kPartHoleShape = 0;
inline constexpr int kPartRectangle = 1;
inline constexpr int kPartEllipse = 2;

class CShapePart {
 public:
  CShapePart();
  CShapePart(const CShapePart&) = delete;
  CShapePart& operator=(const CShapePart&) = delete;

  // Deep copy of every field, the outline entity and both drawings.
  void CopyFrom(const CShapePart& other);

  // Store the fields and the kind, make the outline the ellipse of semi-axes width/2 and height/2
  // turned by the angle, then UpdateGeometry; 1.
  int SetRectangle(CPoint2D centre, double width, double height, double angle);
  int SetEllipse(CPoint2D centre, double width, double height, double angle);
  // A four-cornered hole shape with every corner radius `thickness`; a side shorter than half the
  // thickness pulls the corners of the long sides towards the other side and tries again. The
  // valid flag, or 0 when a side is narrower than the thickness (the geometry then unchanged).
  int SetHoleShape(CPoint2D p0, CPoint2D p1, CPoint2D p2, CPoint2D p3, double thickness, int ribType);
  // Hole shapes only (0 otherwise): a change away from mode 3 to a nonzero mode resets the shape
  // to the rectangle of its extents (the SetHoleShape result); otherwise the mode is stored, 1.
  int SetSymmetryMode(int mode);
  // Width and height (and for rectangles and ellipses the centre and angle) from the entity.
  void SyncParameters();
  // Rebuilds the region and outline drawings, mirror images included, and the valid flag.
  void UpdateGeometry();
  // Appends the closed prism of region `index` between the levels a < b (the sketch's u along x,
  // the level along y, v along z), arcs flattened within the tolerance; 1, 0 without that region.
  int AddRegionSolid(CStlTriangleList& solid, int index, double levelA, double levelB,
                     double tolerance) const;

  // The part's keys under the prefix ("<name>_#<i>" followed directly by the field key).
  void Read(const CIniFile& ini, const std::string& section, const std::string& prefix);
  void Write(const CIniFile& ini, const std::string& section, const std::string& prefix) const;

  const CRBKCurves& GetRegions() const { return *m_pRegions; }
  const CRBKCurves& GetOutlines() const { return *m_pOutlines; }

  int32_t TipoGeom = kPartHoleShape;
  CPoint2D PcMM;
  double DepthMM = 3.0;
  double ThicknessMM = 10.0;
  double Value1MM = 10.0;
  double Value2MM = 10.0;
  double Angolo = 0.0;
  int32_t TipoWeb = 0;
  CCadEntity m_Entity;
  int32_t AlsoXMirrored = 0;
  int32_t AlsoYMirrored = 0;
  int32_t ModoAsseSimmetria = 0;
  int32_t valid = 0;

 private:
  void SetCentredEllipse(int kind, CPoint2D centre, double width, double height, double angle);
  // Replaces each region by its pockets between the ribs buffered by half the thickness, each
  // pocket rounded by half the thickness where it is wide enough.
  void CutBufferedOutline(CRBKCurves& ribs);
  void AddMirrorImages(CPoint2D p1, CPoint2D p2);

  std::unique_ptr<CRBKCurves> m_pOutlines;
  std::unique_ptr<CRBKCurves> m_pRegions;
};

class CShapePartArray {
 public:
  int GetSize() const { return static_cast<int>(m_parts.size()); }
  // The part at index, or null.
  CShapePart* GetAt(int index) const;
  CShapePart& AddNew();
  // Replaces the list by deep copies of the other's parts.
  void Copy(const CShapePartArray& other);
  void RemoveAll() { m_parts.clear(); }
  void RemoveAt(int index);
  // Deletes every part whose valid flag is 0.
  void RemoveInvalid();
  // "<name>_NumItems" parts, each under "<name>_#<i>"; the invalid ones dropped.
  void Load(const CIniFile& ini, const std::string& section, const std::string& name);
  // Drops the invalid parts, then writes the count and every part.
  void Save(const CIniFile& ini, const std::string& section, const std::string& name);

 private:
  std::vector<std::unique_ptr<CShapePart>> m_parts;
};
