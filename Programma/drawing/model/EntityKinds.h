// Kind codes, flag bits and kind masks of the drawing entity record.
#pragma once

#include <cstdint>
#include <initializer_list>

enum EntityKind : int16_t {
  KIND_EMPTY = 0,
  KIND_LINE = 1,
  KIND_CONSTRUCTION_LINE = 2,
  KIND_RAY = 3,
  KIND_ARC = 4,
  KIND_CIRCLE = 5,
  KIND_POLYLINE = 6,
  KIND_SPLINE = 7,
  KIND_ELLIPSE = 8,
  KIND_ELLIPTICAL_ARC = 9,
  KIND_POINT = 10,
  KIND_SMART_SHAPE = 11,
  KIND_REGION = 12,
  KIND_TEXT = 13,
  KIND_PATH_TEXT = 14,
  KIND_RTF_TEXT = 15,
  KIND_RASTER_IMAGE = 16,
  KIND_DIM_LINEAR = 17,
  KIND_DIM_ARC = 18,
  KIND_DIM_ORDINATE = 19,
  KIND_DIM_ANGULAR = 20,
  KIND_DIM_RADIAL = 21,
  KIND_DIM_TOLERANCE = 22,
  KIND_DIM_LEADER = 23,
  // A code no kind uses.
  KIND_UNUSED = 24,
  KIND_BLOCK_INSERT = 25,
  KIND_ATTRIBUTE = 26,
  KIND_XREF = 27,
  KIND_PRINT_AREA = 28,
};

// Bits of CCadEntity::m_wFlags.
inline constexpr uint16_t ENTITY_SELECTED = 0x01;
inline constexpr uint16_t ENTITY_DRAWN = 0x02;
inline constexpr uint16_t ENTITY_HIGHLIGHT = 0x04;
inline constexpr uint16_t ENTITY_GRIPS = 0x08;
inline constexpr uint16_t ENTITY_MODIFIED = 0x10;
inline constexpr uint16_t ENTITY_SELECTED2 = 0x20;

// The filter bit of a kind for selection and picking; 0 for 24 and codes outside 1..28.
constexpr uint32_t KindMaskOf(int kind) {
  if (kind >= KIND_LINE && kind <= KIND_REGION) return 1u << (kind - 1);
  if (kind >= KIND_TEXT && kind <= KIND_RTF_TEXT) return 0x7000;
  if (kind == KIND_RASTER_IMAGE) return 0x8000;
  if (kind >= KIND_DIM_LINEAR && kind <= KIND_DIM_LEADER) return 0x7F0000;
  if (kind == KIND_BLOCK_INSERT) return 0x800000;
  if (kind == KIND_ATTRIBUTE) return 0x1000000;
  if (kind == KIND_XREF) return 0x2000000;
  if (kind == KIND_PRINT_AREA) return 0x4000000;
  return 0;
}

// A set of kind codes 0..31, for the kind lists that several operations share.
class CKindSet {
 public:
  constexpr CKindSet(std::initializer_list<int> kinds) {
    for (int k : kinds) m_bits |= Bit(k);
  }
  constexpr bool Contains(int kind) const { return (m_bits & Bit(kind)) != 0; }
  constexpr CKindSet operator|(CKindSet other) const { return CKindSet(m_bits | other.m_bits); }

 private:
  constexpr explicit CKindSet(uint32_t bits) : m_bits(bits) {}
  static constexpr uint32_t Bit(int kind) { return kind >= 0 && kind < 32 ? 1u << kind : 0u; }
  uint32_t m_bits = 0;
};

// Curves whose geometry is their polyline path: arcs, polylines, splines, ellipses, elliptical
// arcs and smart shapes.
inline constexpr CKindSet kPathCurveKinds = {KIND_ARC,     KIND_POLYLINE,       KIND_SPLINE,
                                             KIND_ELLIPSE, KIND_ELLIPTICAL_ARC, KIND_SMART_SHAPE};
// The curve kinds: lines, circles and the path curves, whose path can be dashed, cut and exploded
// alike.
inline constexpr CKindSet kCurveKinds = kPathCurveKinds | CKindSet{KIND_LINE, KIND_CIRCLE};
// Kinds whose path is the frame of their content: RTF texts and raster images.
inline constexpr CKindSet kFramedKinds = {KIND_RTF_TEXT, KIND_RASTER_IMAGE};

// Kinds measured and sampled along their stored path: the path curves, regions (their contour)
// and the framed kinds.
inline constexpr CKindSet kMeasuredPathKinds = kPathCurveKinds | kFramedKinds | CKindSet{KIND_REGION};

constexpr bool IsCurveKind(int kind) { return kCurveKinds.Contains(kind); }

// Kinds 17 to 23.
constexpr bool IsDimensionKind(int kind) { return kind >= KIND_DIM_LINEAR && kind <= KIND_DIM_LEADER; }

// Kinds whose flattened path is kept: construction lines, rays, splines, ellipses, elliptical arcs.
constexpr bool HasFlattenedPath(int kind) {
  return kind == KIND_CONSTRUCTION_LINE || kind == KIND_RAY || kind == KIND_SPLINE || kind == KIND_ELLIPSE ||
         kind == KIND_ELLIPTICAL_ARC;
}
