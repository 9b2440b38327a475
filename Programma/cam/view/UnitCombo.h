// The unit drop-down lists of the CAM dialogs over the units list (CMaterialList).
#pragma once

#include <string>

class CMaterialList;
class QComboBox;

// Refills the list with the units it may offer (millimetre and inch units with the offer flag),
// each item carrying its record number, then selects again the item that the text selected
// before finds by prefix (case-insensitive, first match), else the first item.
void FillUnitCombo(const CMaterialList& units, QComboBox& combo);
// Name, abbreviation and millimetres per unit of the selected unit and 1; 0, nothing changed,
// without a selection.
int GetSelectedUnit(const CMaterialList& units, const QComboBox& combo, std::string& name,
                    std::string& abbreviation, double& factor);
