// The lineweight combo boxes of the CAD dialogs, filled from a drawing's lineweight table.
#pragma once

class CComboBoxSuper;
class CLineweightTable;

// Rebuilds the combo's images (samples of sample1 for "ByLayer", of 0 for "ByBlock" and "Default",
// of sample2 for "ByLinetype", of sample3 for "ByColor", then one per code from index 5) and its
// items: two blanks and the name, the code as value and its index as image, from index 0 (from
// index 5 with valuesOnly). Without valuesOnly the entry "Lineweight manager....." (value -6)
// follows. The item whose text begins with the previous "ByLayer", "ByBlock" or "Default" item's
// text is selected again, else the first.
void FillLineweightCombo(const CLineweightTable& table, CComboBoxSuper& combo, bool valuesOnly,
                         int sampleWidth, int sampleHeight, int sample1, int sample2, int sample3);
