// Guide lines: temporary infinite lines and circles that the views show while the user draws or
// drags, each with a selected entity in colour 251 that draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Point2D.h"

inline constexpr int GUIDE_CIRCLE = 1;
inline constexpr int GUIDE_ORTHO = 2;
inline constexpr int GUIDE_PERP = 3;
inline constexpr int GUIDE_TANG = 4;
inline constexpr int GUIDE_45 = 5;

struct CGuideLine {
  // 0 infinite line through the two points, 1 circle about the first point, -1 not yet filled.
  int geometry = -1;
  int kind = 0;
  CPoint2D first;
  CPoint2D second;
  double radius = 0.0;
  // The cursor is on the guide (its entity then has colour 252 instead of 251).
  int active = 0;
  CCadEntity entity;

  // The entity remade from the fields: a construction line (a point entity when the two points
  // are closer than 1e-7) or a circle, selected, colour 251; empty for other geometry.
  void BuildEntity();
  // "Circle", "Ortho", "Perp.", "Tang." or "45°"; empty for other kinds.
  static std::string GetKindName(int kind);
};

class CGuideLineList {
 public:
  int GetSize() const { return static_cast<int>(m_guides.size()); }
  // Null out of range.
  const CGuideLine* GetAt(int index) const;
  CGuideLine* GetAt(int index);
  // Appends a copy with its entity rebuilt; its index.
  int Add(const CGuideLine& guide);
  // Each adds a guide unless an equal one is held: the new index, or -1.
  int AddGuide(CPoint2D first, CPoint2D second, int kind);
  // Through p towards p + (tolerance ratio) (cos a, sin a).
  int AddGuideAtAngle(CPoint2D p, double angle, int kind);
  int AddCircleGuide(CPoint2D centre, double radius);
  // An Ortho line candidate is first turned by the options' grid angle, in place. Lines are equal
  // when the candidate's first point lies on the held line and the directions are parallel
  // (either sense); circles when centres and radii agree within 1e-7.
  bool FindEqual(CGuideLine& candidate) const;
  void RemoveAll() { m_guides.clear(); }

 private:
  int AddUnlessEqual(CGuideLine& candidate);

  std::vector<std::unique_ptr<CGuideLine>> m_guides;
};
