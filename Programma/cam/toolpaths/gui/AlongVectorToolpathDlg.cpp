// What the along-vector dialog differs in from the profiling dialog.
#include "cam/toolpaths/gui/AlongVectorToolpathDlg.h"

#include "drawing/model/EntityKinds.h"

const SToolpathDlgVariant CAlongVectorToolpathDlg::kVariant = {
    IDD,
    "DLG521_CAPTION",
    kToolpathAlongVector,
    64395,
    KindMaskOf(KIND_LINE) | KindMaskOf(KIND_ARC) | KindMaskOf(KIND_POLYLINE) | KindMaskOf(KIND_REGION),
    64346,
    "DLG521_TOOL_GROUP",
    "DLG521_SELECTION_GROUP",
    "DLG521_SELECT",
    64345,
    ".pt3",
    "*.pt3",
    "Vector.pt3",
    0,
    true,
};
