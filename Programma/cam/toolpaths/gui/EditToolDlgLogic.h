// The rules of the edit-tool dialog that need no widgets: which dimension fields each tool type
// shows, the display decimals and unit names, and the consistency of the profile cutters'
// dimensions while one of them is edited.
#pragma once

#include <array>
#include <string>

class CCamTool;

// A dimension of a tool record that an edit of the dialog shows.
enum class EToolField { none, D, R, A, C, F, d, s, H, h };

// One of the four type-dependent fields (controls 2175 to 2178).
struct SToolDimensionField {
  // The label's string key; null when the field is hidden.
  const char* label = nullptr;
  EToolField field = EToolField::none;
  // Computed from the others; its edit is disabled.
  bool derived = false;
};

// The four fields of the type, hidden ones with field none; types outside 0..12 show none.
std::array<SToolDimensionField, 4> GetToolDimensionFields(int type);
// The record's value of the field; null for none.
double* GetToolFieldValue(CCamTool& tool, EToolField field);
// Angles are shown as they are stored, never converted between units.
bool IsToolAngleField(EToolField field);

// 5 when the tool's lengths are in inches, else 2.
int GetToolLengthDecimals(const CCamTool& tool);
// 3 for mm/sec, inch/min and ft/min, 2 for mm/min and m/min, 4 for inch/sec.
int GetToolRateDecimals(int rateUnits);
// "mm" or "inches" (string table), empty outside 0..1.
std::string GetToolLengthUnitName(int lengthUnits);
// "mm/sec" ... "ft/min", empty outside 0..5.
std::string GetToolRateUnitName(int rateUnits);
inline constexpr int kToolRateUnitCount = 6;

// Keeps the profile cutters' dimensions consistent while the field has the keyboard focus:
// ogee, roman ogee and roundover tools derive their inner diameter (or their diameter) from the
// others, the raised panel cutters keep the diameter, height and minor height in order. Other
// types and fields change nothing.
void ApplyToolProfileRules(CCamTool& tool, EToolField focus);
