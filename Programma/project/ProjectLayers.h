// The fixed layers of the project drawing and the small layer operations the project code uses to
// empty, fill and select them. Layers are always found by name.
#pragma once

#include <array>
#include <string>

class CRBKCurves;

// The eleven fixed layers, in the order in which they follow layer "0".
inline constexpr const char* kLayerSideUpper = "SIDE_UPPER";
inline constexpr const char* kLayerSideLower = "SIDE_LOWER";
inline constexpr const char* kLayerTopRight = "TOP_RIGHT";
inline constexpr const char* kLayerTopLeft = "TOP_LEFT";
inline constexpr const char* kLayerFormers = "FORMERS";
inline constexpr const char* kLayerControlLines = "CONTROL_LINES";
inline constexpr const char* kLayerCanopySlots = "CANOPY_SLOTS";
inline constexpr const char* kLayerWingSlots = "WING_SLOTS";
inline constexpr const char* kLayerRudderSlots = "RUDDER_SLOTS";
inline constexpr const char* kLayerWingFairings = "WING_FAIRINGS";
inline constexpr const char* kLayerRudderFairings = "RUDDER_FAIRINGS";

struct ProjectLayerDef {
  const char* name;
  int colour;
};
inline constexpr std::array<ProjectLayerDef, 11> kProjectLayers = {{{kLayerSideUpper, 5},
                                                                    {kLayerSideLower, 5},
                                                                    {kLayerTopRight, 5},
                                                                    {kLayerTopLeft, 5},
                                                                    {kLayerFormers, 1},
                                                                    {kLayerControlLines, 5},
                                                                    {kLayerCanopySlots, 5},
                                                                    {kLayerWingSlots, 5},
                                                                    {kLayerRudderSlots, 5},
                                                                    {kLayerWingFairings, 5},
                                                                    {kLayerRudderFairings, 5}}};
// The four outline layers in the order every outline operation visits them.
inline constexpr std::array<const char*, 4> kOutlineLayers = {kLayerSideUpper, kLayerSideLower,
                                                              kLayerTopRight, kLayerTopLeft};
// The layers regenerated from the item lists, emptied after every load.
inline constexpr std::array<const char*, 5> kItemLayers = {
    kLayerCanopySlots, kLayerWingSlots, kLayerRudderSlots, kLayerWingFairings, kLayerRudderFairings};

// The layer's table index, -1 when the drawing has no such layer (or no table).
int FindLayer(const CRBKCurves& drawing, const std::string& name);

// Removes for good every entity on the layer, deleted or not, keeping the others' order; then
// recomputes the extents.
void ClearLayer(CRBKCurves& drawing, const std::string& name);
// Sets the selection of every live entity of the layer (of one kind with the second form).
void SelectLayerEntities(CRBKCurves& drawing, const std::string& name, int selected, int mode);
void SelectLayerEntitiesOfKind(CRBKCurves& drawing, const std::string& name, int kind, int selected,
                               int mode);
// Clears the selection (mode 1) of every point entity on any layer.
void DeselectPointEntities(CRBKCurves& drawing);
// Switches "FORMERS" on or off and sets the selection of its live texts (mode 1).
void SetFormersLayerState(CRBKCurves& drawing, int on, int selected);
// Replaces the target layer's content by copies of the source layer's live fit splines and point
// entities (their linetypes matched by name, by layer when the target lacks one). 1 when exactly
// two end points and at least one spline were copied.
int CopyOutlineLayer(CRBKCurves& target, const std::string& name, const CRBKCurves& source);
