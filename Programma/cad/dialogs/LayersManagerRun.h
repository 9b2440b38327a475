// The layers manager as the views open it: the program's choosers bound to its hooks.
#pragma once

class CLineweightTable;
class CRBKCurves;
class CRecordTableList;
class CRenderContext;
class CSelectColorDlg;
class QWidget;

// Runs the layers manager modally on drawing, its colours chosen from the document's table in
// colors; true on OK.
bool RunLayersManager(QWidget* parent, CRBKCurves& drawing, CRenderContext& context,
                      CRecordTableList& categories, CSelectColorDlg& colors, CLineweightTable* lineweights);
