// Tracking guides of a hit grip: lines along and across the entity's edges through the grip's
// neighbouring points, the circles of its arcs, and horizontal, vertical and 45-degree lines
// through its points, appended to a view's guide list. The entity is only read.
#pragma once

class CCadEntity;
class CGuideLineList;
class CSnapSwitches;

// A quarter turn as the guides write it (two units in the last place above the double nearest
// pi/2), and the two 45-degree directions.
inline constexpr double kGuideQuarterTurn = 1.570796326794897;
inline constexpr double kGuide45 = 0.7853981633974483;
inline constexpr double kGuide135 = 2.356194490192345;

// The guides of primary grip `grip` (GetGrips order). Nothing for a null list or a kind without
// primary-grip guides. ortho nonzero adds the ortho pairs the kinds make optional; the switches'
// smart-polar-45 switch adds the optional 45 pairs (null switches: none).
void AddType1GripGuides(CCadEntity& e, int grip, CGuideLineList* list, int ortho,
                        const CSnapSwitches* switches);
// The guides of secondary grip `grip` (the entity's grip list as BuildSecondaryGrips left it);
// nothing for an index not below the list's size.
void AddType2GripGuides(CCadEntity& e, int grip, CGuideLineList* list, int ortho,
                        const CSnapSwitches* switches);
