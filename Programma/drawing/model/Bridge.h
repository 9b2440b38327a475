// CBridge and CBridgeArray: the bridges (holding tabs) of an entity's CAM data, their selection,
// transforms and stream form.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/model/Point2D.h"

class CTransform2D;
namespace platform {
class CBinaryStream;
}

class CBridge {
 public:
  CBridge() = default;
  CBridge(CPoint2D position, double length, int32_t island);
  virtual ~CBridge() = default;
  CBridge(const CBridge&) = default;
  CBridge& operator=(const CBridge&) = default;

  // The bridge block: tag, position, length, island index; in an undo memory file (a
  // CMioMemFile with a clear file-image flag) also owner height and owner id. 1.
  int Write(platform::CBinaryStream& file) const;
  // 0 for a tag newer than kVersionTag (message 64033 shown); the position's flag is kept.
  // File errors and non-finite values throw CFileException.
  int Read(platform::CBinaryStream& file);

  // Design data.
  CPoint2D m_ptPosition;
  double m_dLength = 1.0;
  // -1 the outer contour of a region, i >= 0 its island i.
  int32_t m_nIsland = -1;
  uint8_t m_bSelected = 0;
  // Placed on a generated toolpath curve since the position last changed.
  uint8_t m_bPlaced = 0;
  // Working data of the toolpath computation.
  CPoint2D m_ptProjection;
  int32_t m_nCurveId = 0;
  int32_t m_nSpan = 0;
  double m_dParam = 0.0;
  uint8_t m_bConsumed = 0;
  // Set when the bridge is pooled into an undo record.
  int32_t m_nOwnerId = 0;
  double m_dOwnerHeight = 0.0;
};

class CBridgeArray {
 public:
  CBridgeArray() = default;
  virtual ~CBridgeArray() = default;
  CBridgeArray(const CBridgeArray&) = delete;
  CBridgeArray& operator=(const CBridgeArray&) = delete;

  int GetSize() const { return static_cast<int>(m_bridges.size()); }
  bool IsEmpty() const { return m_bridges.empty(); }
  // Null outside 0..size-1.
  CBridge* GetAt(int index) const;

  // Appends a default bridge.
  CBridge* AddNew();
  // The list height becomes `height`; appends a bridge of the position, length and island index.
  // Returns its index.
  int Add(CPoint2D position, double length, double height, int32_t island);
  // The list height becomes the bridge's owner height; appends a copy of every field. Returns its
  // index.
  int AddCopy(const CBridge& bridge);
  // Copies of the other list's bridges, appended or replacing these; the height becomes the other's.
  void Copy(const CBridgeArray& other, bool append);
  // Stamps each bridge of the other list with the owner id and the other's height, then appends a
  // copy of it (AddCopy).
  void AppendPooled(CBridgeArray& other, int32_t ownerId);
  // Deletes the bridge at the index and closes the gap; nothing outside the list.
  void RemoveAt(int index);
  void RemoveAll();

  // The bridge list block: tag, count, bridges, height. 1.
  int Write(platform::CBinaryStream& file) const;
  // 0 for a refused tag of the list or of a bridge (message 64033 shown; the bridges read before
  // stay). A count that is negative or larger than the bytes left could hold throws
  // CFileException (invalid file); so do file errors.
  int Read(platform::CBinaryStream& file);

  void SelectAll(bool select);
  int GetSelectedCount() const;
  // Selects the bridges strictly inside the rectangle of the two corners widened by 0.001; never
  // clears a flag.
  void SelectInWindow(CPoint2D corner1, CPoint2D corner2);
  // The index of the nearest bridge (ties to the lower index), -1 when there is none or it lies
  // beyond a positive maximum distance. With select the found bridge is selected, or toggled
  // while Shift is held (platform::IsShiftDown).
  int FindNearest(CPoint2D point, double maxDistance, bool select);

  // The four transforms move the positions and clear the placed flags; lengths and the height stay.
  void Move(double dx, double dy);
  void Rotate(CPoint2D centre, double angle);
  void Scale(CPoint2D base, double factor);
  void Mirror(CPoint2D p1, CPoint2D p2);
  // The general step of the entity's transform.
  void Transform(const CTransform2D& t);
  // Clears the placed and consumed flags.
  void ClearPlacement();
  void ClearConsumed();

  double m_dHeight = 1.0;

 private:
  std::vector<std::unique_ptr<CBridge>> m_bridges;
};
