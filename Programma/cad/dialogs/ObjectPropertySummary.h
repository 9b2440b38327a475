// The object-properties dialog's summaries of a selection: one record per entity kind (with a
// prototype entity, shown, same and modified flags per property) and the all-kinds summary;
// the vertex table's rows. No widgets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCadEntity;
class CRBKCurves;
class CPointList;

// The summary kind of the all-kinds summary.
inline constexpr int KIND_ALL_SELECTED = 999;
inline constexpr int kPropertyCount = 38;
// Properties above this index are never compared.
inline constexpr int kLastComparedProperty = 33;
// Up to this many selected entities are compared with their summaries.
inline constexpr int kMaxComparedSelection = 500;

// Property indexes; each is also the key of its row.
enum EObjectProperty : int {
  PROP_LAYER = 0,
  PROP_COLOR = 1,
  PROP_LINETYPE = 2,
  PROP_LINEWEIGHT = 3,
  PROP_LTSCALE = 4,
  PROP_POS_X = 5,
  PROP_POS_Y = 6,
  PROP_POINT_TYPE = 9,
  PROP_POINT_SIZE_TYPE = 10,
  PROP_POINT_SIZE = 11,
  PROP_POINT_SYMBOL = 12,
  PROP_POINT_ROTATION = 13,
  PROP_TEXT_STYLE = 14,
  PROP_TEXT_STYLE_LOCAL = 15,
  PROP_TEXT = 16,
  PROP_HATCH_STYLE = 17,
  PROP_HATCH_SCALE = 18,
  PROP_HATCH_ANGLE = 19,
  PROP_FILL_COLOR = 20,
  PROP_FILL_TRANSPARENCY = 21,
  PROP_RADIUS = 22,
  PROP_DIAMETER = 23,
  PROP_CIRCUMFERENCE = 24,
  PROP_AREA = 25,
  PROP_RTF_ROTATION = 26,
  PROP_RTF_MARGIN = 27,
  PROP_RTF_SCALE = 28,
  PROP_RTF_WHITE = 29,
  PROP_RTF_CONTENT = 30,
  PROP_DIM_STYLE = 31,
  PROP_DIM_STYLE_LOCAL = 32,
  PROP_TOLERANCE = 33,
  PROP_FORCED_TEXT = 34,
  PROP_MEASUREMENT = 35,
  PROP_ID = 36,
  PROP_VERTICES = 37,
};

// The summary kind of an entity: its kind, texts 13 and 14 as 13, dimensions other than the
// geometric tolerance (22) as 17; -1 for entities that are not summarised.
int SummaryKindOf(const CCadEntity& e);
// The radius of a circle (distance from its centre to its start); 0 for other kinds.
double CircleRadiusOf(const CCadEntity& e);

class CObjectPropertyItem {
 public:
  CObjectPropertyItem();
  ~CObjectPropertyItem();
  CObjectPropertyItem(const CObjectPropertyItem&) = delete;
  CObjectPropertyItem& operator=(const CObjectPropertyItem&) = delete;

  // Shown flags of the summary kind.
  void SetShownByKind(int kind);
  // Clears the same flag of every shown property 0..33 on which the entity differs from the
  // prototype.
  void Compare(const CCadEntity& e);
  bool IsShown(int property) const { return m_Shown[static_cast<size_t>(property)] != 0; }
  bool IsSame(int property) const { return m_Same[static_cast<size_t>(property)] != 0; }
  bool IsModified(int property) const { return m_Modified[static_cast<size_t>(property)] != 0; }
  void SetModified(int property, bool on) { m_Modified[static_cast<size_t>(property)] = on ? 1 : 0; }

  double m_dRadius = 0.0;
  double m_dLength = 0.0;
  double m_dTotalLength = 0.0;
  double m_dArea = 0.0;
  double m_dTotalArea = 0.0;
  int m_nCount = 0;
  std::unique_ptr<CCadEntity> m_pPrototype;
  int m_nKind = 0;
  std::array<uint8_t, kPropertyCount> m_Shown{};
  std::array<uint8_t, kPropertyCount> m_Same{};
  std::array<uint8_t, kPropertyCount> m_Modified{};
};

using CObjectPropertyItemArray = std::vector<std::unique_ptr<CObjectPropertyItem>>;

// A full copy of the entity with its id.
std::unique_ptr<CCadEntity> CopyEntityWithId(const CCadEntity& e);

// The summaries of the drawing's selected entities in drawing order, each kind's entities
// compared with its first when at most 500 are selected; with two or more kinds the all-kinds
// summary follows, its prototype the first summary's, compared with every other summary's
// prototype. Empty without a selection.
CObjectPropertyItemArray BuildSummaries(const CRBKCurves& drawing);

// The entity's vertex list: its path's vertices; for a region the contour's and then each
// island's, the first vertex of each with the flag byte 0. False without a polyline path.
bool GetVertexList(const CCadEntity& e, CPointList& out);
// The rows of the vertex table: a contour row "Island n. %i" where a vertex's flag byte is 0,
// then per vertex its number within the contour ("%d "), X and Y ("%.4f") and, with
// angleAndLength, the angle from the previous vertex in degrees ("%.4f") and the distance
// ("%15.4f"), "0.0000" for the first vertex of a contour.
std::vector<std::vector<std::string>> BuildVertexRows(const CPointList& vertices, bool angleAndLength);
