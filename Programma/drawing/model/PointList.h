// CPointList: the owning list of 2D points with its stored forms, smooth-curve sampling and the
// intersection of lines given by end points.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/Point2D.h"

class CIniFile;
namespace platform {
class CBinaryStream;
}

// Each element is a heap copy owned by the list, so a point's address stays valid while other
// points are added or removed. Operations that add or remove points drop the cached resampling;
// whole-list edits (offset, scale, sorts) keep it.
class CPointList {
 public:
  CPointList() = default;
  // Copies of the source's points in order; no cache.
  CPointList(const CPointList& other);
  CPointList(CPointList&& other) noexcept = default;
  ~CPointList() = default;
  // CopyPoints(source, false).
  CPointList& operator=(const CPointList& other);
  CPointList& operator=(CPointList&& other) noexcept = default;

  // Same as CopyPoints.
  void Copy(const CPointList& source, bool append) { CopyPoints(source, append); }
  // Unless appending, empties the list first; then appends copies of the source's points.
  // Appending keeps the cache.
  void CopyPoints(const CPointList& source, bool append);

  int GetSize() const { return static_cast<int>(m_points.size()); }
  bool IsEmpty() const { return m_points.empty(); }
  // The point at the index; null out of range.
  CPoint2D* GetAt(int index) { return index >= 0 && index < GetSize() ? m_points[index].get() : nullptr; }
  const CPoint2D* GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_points[index].get() : nullptr;
  }

  // Appends a copy of all fields; returns the new index.
  int Add(const CPoint2D& point);
  int AddXY(double x, double y, uint8_t flag);
  // Appends with flag 1 and the tag.
  int AddXYTag(double x, double y, int tag);
  // Inserts a copy before the index (index == size appends); an index outside 0..size is ignored.
  void InsertAt(int index, const CPoint2D& point);
  // Deletes the point at the index; an index out of range is ignored.
  void RemoveAt(int index);
  void RemoveAll();

  // Null when empty.
  CPoint2D* GetLast();
  const CPoint2D* GetLast() const;
  // Copies into *nearest the point nearest to (point.x, point.y), the earliest on ties;
  // false (out untouched) when the list is empty.
  bool FindNearest(CPoint2D point, CPoint2D* nearest) const;
  // The point of smallest y below 99999.0 (earliest on ties); null when there is none.
  CPoint2D* FindLowest();
  // The point of largest y above -99999.0 (earliest on ties); null when there is none.
  CPoint2D* FindHighest();

  // Removes every point nearer than the tolerance to the last point kept before it; the first
  // point always stays. Callers pass 1e-7.
  void RemoveClosePoints(double tolerance);
  void Offset(double dx, double dy);
  // About the origin.
  void Scale(double factor);
  // Gap-halving exchange sorts; not stable.
  void SortByX(bool ascending);
  // By squared distance to (point.x, point.y).
  void SortByDistance(CPoint2D point, bool ascending);

  // Settings-file form: "<name>_NumItems" and "<name>_#<i>_x" / "_y" (eight decimals).
  // Reading empties the list first; missing keys read as 0 points or 0.0.
  void ReadFromIni(const CIniFile& ini, std::string_view section, std::string_view name);
  void WriteToIni(const CIniFile& ini, std::string_view section, std::string_view name) const;
  static std::string NumItemsKey(std::string_view name);
  static std::string ItemKey(std::string_view name, int index);

  // Stream form: a 32-bit count, then x and y of each point as doubles.
  void Write(platform::CBinaryStream& file) const;
  // Replaces the points by the stored ones (flag 1). A negative count or one that the rest of
  // the stream cannot hold throws CFileException before anything is allocated, and a failed
  // read leaves the list unchanged.
  void Read(platform::CBinaryStream& file);

  // Text-file form: a header line (returned in *header; empty when the first line is already a
  // point), then "x y" per line; other lines are skipped. A Lednicer airfoil file (a line of two
  // counts, then the upper and the lower surface from the leading edge) gives the outline in the
  // Selig order. False, with the failure reported to the user and the list empty, when the file
  // cannot be opened.
  bool ReadFromTextFile(const std::string& path, std::string* header);

  // The y of the smooth curve through the points at x, read off a cached resampling of about
  // 1000 points; refresh drops the cache first. Repeated points are removed from the list itself.
  double GetCurveY(double x, bool refresh);
  // Builds the cached resampling unless one is held.
  void BuildSampled(int target);
  // Linear y-at-x lookup on a list whose x increase; extrapolates the last interval.
  double InterpolateY(double x) const;
  // The cached resampling, null when none is held.
  const CPointList* GetSampled() const { return m_pSampled.get(); }
  void DropSampled() { m_pSampled.reset(); }

 private:
  template <class Key>
  void ShellSort(Key key, bool ascending);

  std::vector<std::unique_ptr<CPoint2D>> m_points;
  std::unique_ptr<CPointList> m_pSampled;
};

// Intersection of the lines or segments a1-a2 and b1-b2 into out[0], out[1]. With allowOverlap,
// collinear overlapping segments meet at the middle of their overlap; when bounded, the point
// must lie on both segments. Without allowOverlap, touching at an end point does not count: the
// touching end points are moved 1e-5 along their segments (in the callers' records) and the
// test runs again. False, out untouched, for degenerate or parallel disjoint lines.
bool IntersectSegments(CPoint2D& a1, CPoint2D& a2, CPoint2D& b1, CPoint2D& b2, double out[2],
                       bool allowOverlap, bool bounded);
// IntersectSegments on points built from the coordinates.
bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double out[2], bool allowOverlap, bool bounded);
