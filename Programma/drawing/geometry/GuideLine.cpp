// Guide records, their drawing entities and the list with its duplicate test.
#include "drawing/geometry/GuideLine.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/AngleUtils.h"
#include "kernel/GkPrecision.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

// Colour number given to every guide entity when it is built.
constexpr int16_t kGuideColor = 251;

}  // namespace

// Builds the drawing entity anew from the guide's fields, so it must run again after they change.
// A geometry other than 0 or 1 leaves an entity without a shape.
void CGuideLine::BuildEntity() {
  entity.Reset(false, false);
  if (geometry == 0)
    MakeLine(entity, first, second, KIND_CONSTRUCTION_LINE);
  else if (geometry == 1)
    entity.SetCircle(first.x, first.y, radius);
  entity.SetSelected(true, 0);
  entity.SetColor(kGuideColor);
}

std::string CGuideLine::GetKindName(int kind) {
  // Indexed by kind - 1, so the entries must stay in the order of the kind numbers. Kinds outside
  // the range give an empty string.
  static constexpr unsigned kIds[] = {63204, 63556, 63557, 63558, 63781};
  return kind >= GUIDE_CIRCLE && kind <= GUIDE_45 ? platform::LoadString(kIds[kind - 1]) : std::string();
}

// The list keeps ownership. Each guide is allocated separately, so a returned pointer stays valid
// while further guides are added.
const CGuideLine* CGuideLineList::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_guides[static_cast<size_t>(index)].get() : nullptr;
}

CGuideLine* CGuideLineList::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_guides[static_cast<size_t>(index)].get() : nullptr;
}

// Appends without a duplicate test. The rebuild comes last so that the stored entity matches the
// fields, including an end point that FindEqual has turned.
int CGuideLineList::Add(const CGuideLine& guide) {
  auto copy = std::make_unique<CGuideLine>();
  copy->geometry = guide.geometry;
  copy->kind = guide.kind;
  copy->first = guide.first;
  copy->second = guide.second;
  copy->radius = guide.radius;
  copy->entity.CopyFrom(guide.entity);
  copy->BuildEntity();
  m_guides.push_back(std::move(copy));
  return GetSize() - 1;
}

// Returns the new index, or -1 when an equal guide exists. The candidate may come back changed.
int CGuideLineList::AddUnlessEqual(CGuideLine& candidate) {
  return FindEqual(candidate) ? -1 : Add(candidate);
}

int CGuideLineList::AddGuide(CPoint2D first, CPoint2D second, int kind) {
  CGuideLine g;
  g.geometry = 0;
  g.kind = kind;
  g.first = first;
  g.second = second;
  return AddUnlessEqual(g);
}

int CGuideLineList::AddGuideAtAngle(CPoint2D p, double angle, int kind) {
  // The distance serves only to set the direction.
  const double length = GkGetToleranceRatio();
  return AddGuide(p, CPoint2D(p.x + length * std::cos(angle), p.y + length * std::sin(angle)), kind);
}

int CGuideLineList::AddCircleGuide(CPoint2D centre, double radius) {
  CGuideLine g;
  g.geometry = 1;
  g.kind = GUIDE_CIRCLE;
  g.first = centre;
  g.radius = radius;
  return AddUnlessEqual(g);
}

bool CGuideLineList::FindEqual(CGuideLine& candidate) const {
  const double grid = g_Options.m_dGridAngle;
  // Turns the candidate itself, so call this once per candidate: a second call would add the grid
  // angle again.
  if (candidate.geometry == 0 && candidate.kind == GUIDE_ORTHO && std::fabs(grid) > 1e-7) {
    const double dx = candidate.second.x - candidate.first.x, dy = candidate.second.y - candidate.first.y;
    const double length = std::fabs(dx) + std::fabs(dy), a = std::atan2(dy, dx) + grid;
    candidate.second.x = candidate.first.x + length * std::cos(a);
    candidate.second.y = candidate.first.y + length * std::sin(a);
  }
  auto direction = [](const CGuideLine& g) {
    return std::atan2(g.second.y - g.first.y, g.second.x - g.first.x);
  };
  for (const auto& g : m_guides) {
    if (g->geometry != candidate.geometry) continue;
    if (candidate.geometry == 0) {
      // Two lines are equal when the candidate's first point lies on the stored one and their
      // directions agree. The kind is not compared.
      if (!g->entity.HitTest(candidate.first.x, candidate.first.y, 1e-7, 0)) continue;
      double d = direction(*g) - direction(candidate);
      NormalizeAngleToRange(d, 0.0, std::numbers::pi);
      // Both ends of the range count, since opposite directions describe the same line.
      if (std::fabs(d) <= 1e-7 || std::fabs(d - std::numbers::pi) <= 1e-7) return true;
    } else if (candidate.geometry == 1) {
      // Circles match when centre and radius both agree within 1e-7.
      if (std::hypot(g->first.x - candidate.first.x, g->first.y - candidate.first.y) < 1e-7 &&
          std::fabs(g->radius - candidate.radius) < 1e-7)
        return true;
    }
  }
  return false;
}
