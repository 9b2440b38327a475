// The side and top preview drawings of the canopy slot and STL element pages and dialogs: the
// fuselage outlines, the items, the fuselage axis, the formers' station marks and the composed
// plan picture behind them. Building only fills a drawing document; the host shows it.
#pragma once

#include <utility>
#include <vector>

#include "drawing/model/Extents2D.h"

class CCadEntity;
class CCanopySlot;
class CChildCadViewer;
class CDocCadData;
class COrdinataArray;
class CProgetto;
class CRBKCurves;
class QLabel;
class QSlider;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// What a host keeps of one preview drawing between builds.
struct CPreviewViewState {
  // Set by the first build after the host became active; the host clears it on activation.
  int built = 0;
  // The drawing's extents at the first build, before the move onto the plan picture.
  CExtents2D extents;
  // The composed plan picture lies behind the drawing, which is moved by the offsets.
  int background = 0;
  double offsetX = 0.0, offsetY = 0.0;
};

// How the dotted lines of a preview are drawn: by linetype index 2 (canopy previews) or by pen
// style 2 (STL element previews).
enum class EDottedLine { linetype, penStyle };

// The larger of the extents' width x 0.02 and height x 0.05.
double GetPreviewLabelHeight(const CExtents2D& extents);
// One vertical line per former at its station, colour 1, dotted, from the extents' top down to
// the label line, and the former's number "%i" (1-based) of height h, colour 1, from the line's
// lower end.
// Labels sit on extents.bottom - h; a former closer than h / 2 to the previous one puts its label
// h below the previous label.
void AddFormerMarks(CRBKCurves& drawing, const COrdinataArray& formers, const CExtents2D& extents, double h,
                    EDottedLine dotted);
// The line (0, 0) - (length, 0) in colour 1, dotted.
void AddFuselageAxis(CRBKCurves& drawing, double length, EDottedLine dotted);
// Copies of the source's live entities, each given the colour.
void AppendColouredCopies(CRBKCurves& drawing, const CRBKCurves& source, int colour);
// The project drawing holds the composed plan picture.
bool HasPlanBackground(const CProgetto& project);

// What the canopy preview shows besides the outlines, the axis and the marks.
struct CCanopyPreviewItems {
  // The project's slot left out (the one a dialog modifies); -1 none.
  int skipIndex = -1;
  // The project's slot drawn in colour 1 with its two corner points (the page's selected row).
  int highlightIndex = -1;
  // A dialog's working record: its shape in colour 1 when valid, its corner points in any case.
  const CCanopySlot* working = nullptr;
};

// The side-view preview of the canopy slots into the document: outlines in colour 5, the valid
// slots' shapes, the axis, the formers' marks (linetype 2) and, with a plan picture, the picture
// loaded at the first build and the drawing moved onto it. Fills state.
void BuildCanopyPreview(CProgetto& project, CDocCadData& document, CPreviewViewState& state,
                        const CCanopyPreviewItems& items);

// The side (top 0) or top (top 1) preview of an STL element list: the outlines of that view in
// colour 5, the canopy slots' side outlines (side view), the elements' region outlines of that
// view (the selected one filled with colour 1; in the top view a mirrored element also mirrored
// about the axis), the axis and the marks (pen style 2), and the plan picture as for the canopy
// preview. Fills state.
void BuildStlElementsPreview(CProgetto& project, int stage, int top, int selected, CDocCadData& document,
                             CPreviewViewState& state);

// Shows the document in the viewer with the state's fixed view (its extents moved by the offsets
// and enlarged by 5 percent each side) and read-out origin, then fits it.
void ShowPreviewInViewer(CChildCadViewer& viewer, CDocCadData& document, const CPreviewViewState& state);

// The viewer (a sibling of the placeholder) is laid over the placeholder, which takes its control
// id, and fitted again whenever the placeholder changes size.
void KeepViewerOverPlaceholder(CChildCadViewer& viewer, QWidget& placeholder, int placeholderId);
// Range 0 to 255, one tick at 128, position 128, the viewer's fade level 128; released, the
// position goes to the viewer's fade level.
void SetupTransparencySlider(QSlider& slider, CChildCadViewer& viewer);
// Range 0 to 255, one tick at 128, position 128, without a change notification.
void SetupFadeSlider(QSlider& slider);
// A report list with full-row single selection and the columns given as text ids with their
// widths in pixels; at least as wide as its columns.
QTreeWidget* CreateReportList(QWidget* parent, const std::vector<std::pair<const char*, int>>& columns);
// Appends the transparency row (label, then the slider taking the rest) to a preview column; the label
// and slider are children of `owner`.
void AddTransparencyRow(QWidget* owner, QVBoxLayout& column, QLabel*& label, QSlider*& slider);
