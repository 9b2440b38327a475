// Preview drawings of the canopy slot and STL element pages and dialogs.
#include "wizard/ItemPreview.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "ui/ContextHelp.h"
#include "wizard/ChildCadViewer.h"

namespace {

// Fills drawing documents with side or top previews and provides the widgets that show them. Each
// build empties the drawing, copies in the project's outlines and items, and ends in
// FinishPreview, which adds the axis, the former marks and the plan picture. CPreviewViewState
// links the steps: the first build stores extents that later builds reuse, and ShowPreviewInViewer
// needs them along with the offsets, so it must run after a build. The remaining functions set up
// sliders, report lists and a viewer that follows a placeholder.
constexpr int16_t kColourRed = 1;
constexpr int16_t kColourBlue = 5;
constexpr int16_t kDottedLinetype = 2;
constexpr double kCornerPointSize = 5.0;
// Left end of the base line.
constexpr int kLabelAlign = 2;

void MakeDotted(CCadEntity& e, EDottedLine dotted) {
  if (dotted == EDottedLine::linetype)
    e.m_nLinetype = kDottedLinetype;
  else
    e.m_nPenStyle = PS_DOT;
}

void AddLine(CRBKCurves& drawing, double x1, double y1, double x2, double y2, EDottedLine dotted) {
  // AddNew puts the entity into the drawing at once, so it is edited in place and must not be
  // deleted here.
  CCadEntity* line = drawing.AddNew(nullptr);
  line->SetLinePath(x1, y1, x2, y2);
  line->m_nKind = KIND_LINE;
  line->SetColor(kColourRed);
  MakeDotted(*line, dotted);
}

void AddCornerPoint(CRBKCurves& drawing, CPoint2D p) {
  CCadEntity* point = drawing.AddNew(nullptr);
  point->SetPoint(p.x, p.y, 0, 0, kCornerPointSize, std::string(), 0.0);
  point->SetColor(kColourBlue);
}

CCadEntity* AddCopyOf(CRBKCurves& drawing, const CCadEntity& source) {
  // AddCopy yields an index, which is turned into a pointer so that callers can recolour or mirror
  // the copy without touching the source. They test it for null.
  return drawing.GetAt(drawing.AddCopy(source, nullptr, CRBKCurves::kKeepLayer));
}

// A preview's own drawing starts without linetypes, where the marks drawn by linetype index would
// come out solid: it takes the project drawing's linetypes, or the library's when the project
// drawing has too few.
void EnsurePreviewLinetypes(const CProgetto& project, CRBKCurves& drawing) {
  CLinetypeTable* table = drawing.GetLinetypeTable();
  // Index 2 exists only when the table holds at least three linetypes. A table that already has
  // them is left alone, so repeated builds do not copy again.
  if (!table || table->GetCount() > kDottedLinetype) return;
  const CRBKCurves* main = project.m_pDocCadData ? project.m_pDocCadData->m_pDrawing.get() : nullptr;
  const CLinetypeTable* source = main ? main->GetLinetypeTable() : nullptr;
  // The library steps in when the project has no drawing, no table or too few linetypes. If the
  // library is too short as well, the preview's table stays as it is.
  if (!source || source->GetCount() <= kDottedLinetype) source = &g_LinetypeLibrary;
  if (source->GetCount() > kDottedLinetype) table->CopyFrom(*source);
}

// The library's dotted pattern repeats well below a pixel at a whole fuselage's scale: the marks
// from index `first` on get a linetype scale that repeats it about a hundred times along the
// larger side of the extents.
void ScaleDottedMarks(CRBKCurves& drawing, int first, const CExtents2D& extents) {
  const CLinetypeTable* table = drawing.GetLinetypeTable();
  const CLinetypeDef* lt = table ? table->GetAt(kDottedLinetype) : nullptr;
  if (!lt) return;
  const double pattern = lt->m_dPatternLength * lt->m_dScale;
  const double size =
      std::max(std::fabs(extents.right - extents.left), std::fabs(extents.top - extents.bottom));
  // Written as a negated comparison, the test also turns away a NaN pattern length, and a zero one
  // can never reach the division below.
  if (!(pattern > 0.0) || !std::isfinite(size)) return;
  // With a pattern of 0.5 and a larger side of 1000, the scale is 1000 / 100 / 0.5 = 20, so the
  // pattern covers 10 units. Results of 1 or less, or above a million, leave the marks unscaled.
  const double scale = size / 100.0 / pattern;
  if (!(scale > 1.0) || scale > 1e6) return;
  for (int i = first; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    if (e->m_nLinetype == kDottedLinetype) e->m_fLinetypeScale = static_cast<float>(scale);
  }
}

// Steps 4, 6 and 7 of both previews: the saved extents at the first build, the marks over them,
// and the plan picture (loaded at the first build) with the drawing moved onto it.
void FinishPreview(CProgetto& project, CDocCadData& document, CPreviewViewState& state, double offsetY,
                   EDottedLine dotted) {
  CRBKCurves& drawing = document.GetDrawing();
  if (dotted == EDottedLine::linetype) EnsurePreviewLinetypes(project, drawing);
  // Taken before the axis is added, so the axis and the marks are rescaled while the copied
  // outlines and items keep their own linetype scale.
  const int firstMark = drawing.GetSize();
  AddFuselageAxis(drawing, project.LunghezzaMM, dotted);
  // The extents are measured once, after the axis and before the marks, so they include the first
  // and exclude the labels. Keeping them for later builds holds label size and view steady while
  // items change.
  if (!state.built) {
    document.ClearRaster();
    drawing.RecalcExtents(false);
    drawing.GetExtents(state.extents, false);
  }
  AddFormerMarks(drawing, project.m_Ordinate, state.extents, GetPreviewLabelHeight(state.extents), dotted);
  if (dotted == EDottedLine::linetype) ScaleDottedMarks(drawing, firstMark, state.extents);
  state.background = HasPlanBackground(project) ? 1 : 0;
  if (state.background) {
    state.offsetX = project.x1ImmagineFullMM;
    state.offsetY = offsetY;
    // The picture stays in the document between builds and is loaded only once. The drawing is
    // rebuilt from scratch each time, so the move below must be repeated on every build.
    if (!state.built) {
      document.m_Raster.m_strRasterFile = project.GetFullViewPath(1);
      document.LoadRasterScaled(project.GetFullImageScale());
    }
    drawing.MoveAll(state.offsetX, state.offsetY);
  } else {
    state.offsetX = state.offsetY = 0.0;
  }
  // The marks and the move came after the first measurement, so the drawing's own extents are
  // computed again. state.extents keeps the unmoved values.
  drawing.RecalcExtents(false);
  state.built = 1;
}

// Refits the viewer over the placeholder after each resize of the placeholder.
class CPlaceholderWatch : public QObject {
 public:
  // The placeholder is the parent and deletes this object. The viewer is held by reference, so it
  // must exist for as long as the placeholder receives events.
  CPlaceholderWatch(CChildCadViewer& viewer, QWidget& placeholder, int id)
      : QObject(&placeholder), m_viewer(viewer), m_nId(id) {
    placeholder.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
      if (m_viewer.FitToControl(m_nId)) m_viewer.FitToWindow();
    // The event is passed on rather than consumed, so the placeholder still handles it normally.
    return QObject::eventFilter(watched, event);
  }

 private:
  CChildCadViewer& m_viewer;
  int m_nId;
};

}  // namespace

double GetPreviewLabelHeight(const CExtents2D& extents) {
  // Extents 1000 wide and 200 high give max(20, 10) = 20. At a height of 600 the second term wins
  // with 30.
  return std::max(extents.Width() * 0.02, extents.Height() * 0.05);
}

// Each former is compared with its predecessor in the list, and y carries over between turns. With
// h = 20 and a base line at -120, stations 100, 105, 112 and 200 get labels at -120, -140, -160
// and -120. A gap of exactly h / 2 already returns to the base line.
void AddFormerMarks(CRBKCurves& drawing, const COrdinataArray& formers, const CExtents2D& extents, double h,
                    EDottedLine dotted) {
  const double baseLine = extents.bottom - h;
  double y = baseLine;
  CTextStyle style;
  style.m_fHeight = static_cast<float>(h);
  for (int i = 0; i < formers.GetSize(); ++i) {
    const double x = formers.GetAt(i)->m_dStationX;
    // Close formers step their labels downward rather than overlap.
    y = i > 0 && std::fabs(x - formers.GetAt(i - 1)->m_dStationX) < h * 0.5 ? y - h : baseLine;
    // The line ends at the label's own y, so a label that was stepped down gets a longer line.
    AddLine(drawing, x, extents.top, x, y, dotted);
    CCadEntity* label = drawing.AddNew(nullptr);
    label->SetText(platform::FormatC("%i", i + 1), CPoint2D(x, y), 0.0, 0.0, h, kLabelAlign, style);
    label->SetColor(kColourRed);
  }
}

void AddFuselageAxis(CRBKCurves& drawing, double length, EDottedLine dotted) {
  AddLine(drawing, 0.0, 0.0, length, 0.0, dotted);
}

void AppendColouredCopies(CRBKCurves& drawing, const CRBKCurves& source, int colour) {
  for (int i = 0; i < source.GetSize(); ++i) {
    const CCadEntity* e = source.GetAt(i);
    if (e->IsDeleted()) continue;
    if (CCadEntity* copy = AddCopyOf(drawing, *e)) copy->SetColor(static_cast<int16_t>(colour));
  }
}

bool HasPlanBackground(const CProgetto& project) {
  return project.m_pDocCadData && project.m_pDocCadData->m_Raster.HasImage();
}

void BuildCanopyPreview(CProgetto& project, CDocCadData& document, CPreviewViewState& state,
                        const CCanopyPreviewItems& items) {
  platform::WaitCursor wait;
  CRBKCurves& drawing = document.GetDrawing();
  // Emptying the drawing makes every build complete in itself; nothing drawn by an earlier one
  // remains.
  drawing.RemoveAll();
  AppendColouredCopies(drawing, project.m_SideUpper, kColourBlue);
  AppendColouredCopies(drawing, project.m_SideLower, kColourBlue);
  for (int i = 0; i < project.m_CanopySlots.GetSize(); ++i) {
    const CCanopySlot* slot = project.m_CanopySlots.GetAt(i);
    // The slot being edited is left out here so that its stored shape does not appear beside the
    // working record drawn below. The default of -1 matches no slot.
    if (i == items.skipIndex || !slot->isValid) continue;
    CCadEntity* copy = AddCopyOf(drawing, slot->m_Outline);
    if (i != items.highlightIndex) continue;
    if (copy) copy->SetColor(kColourRed);
    AddCornerPoint(drawing, slot->PFrontMM);
    AddCornerPoint(drawing, slot->PRearMM);
  }
  // The working record is drawn after the project's slots. Its corner points are added even while
  // it is invalid, so the user sees them before a shape exists.
  if (const CCanopySlot* w = items.working) {
    if (w->isValid)
      if (CCadEntity* copy = AddCopyOf(drawing, w->m_Outline)) copy->SetColor(kColourRed);
    AddCornerPoint(drawing, w->PFrontMM);
    AddCornerPoint(drawing, w->PRearMM);
  }
  FinishPreview(project, document, state, project.yImmagineFullSideMM, EDottedLine::linetype);
}

void BuildStlElementsPreview(CProgetto& project, int stage, int top, int selected, CDocCadData& document,
                             CPreviewViewState& state) {
  platform::WaitCursor wait;
  CRBKCurves& drawing = document.GetDrawing();
  drawing.RemoveAll();
  AppendColouredCopies(drawing, top ? project.m_TopRight : project.m_SideUpper, kColourBlue);
  AppendColouredCopies(drawing, top ? project.m_TopLeft : project.m_SideLower, kColourBlue);
  if (!top)
    for (int i = 0; i < project.m_CanopySlots.GetSize(); ++i) {
      const CCanopySlot* slot = project.m_CanopySlots.GetAt(i);
      // Here a slot is drawn whenever it has an outline, whereas the canopy preview goes by
      // isValid.
      if (slot->m_Outline.GetType() != KIND_EMPTY) AddCopyOf(drawing, slot->m_Outline);
    }
  // Every stage other than kStageStlB shows list A.
  const CStlElementArray& list = stage == kStageStlB ? project.m_StlElementsB : project.m_StlElementsA;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CStlElement* element = list.GetAt(i);
    const CCadEntity& view = top ? element->topView : element->sideView;
    if (view.GetType() != KIND_REGION) continue;
    // The second copy is made only in the top view, for elements flagged for mirroring. Its mirror
    // line runs along the x axis, so a point (30, 12) lands on (30, -12). If the element is
    // selected, both copies are filled.
    const int copies = top && element->APPLY_MIRROR_Y ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      CCadEntity* copy = AddCopyOf(drawing, view);
      if (!copy) continue;
      if (c == 1) copy->Mirror(CPoint2D(0.0, 0.0), CPoint2D(100.0, 0.0));
      if (i == selected) copy->SetRegionFillColor(kColourRed);
    }
  }
  // The picture's vertical offset depends on the view, while the horizontal one is shared by both.
  FinishPreview(project, document, state, top ? project.yImmagineFullTopMM : project.yImmagineFullSideMM,
                EDottedLine::penStyle);
}

void ShowPreviewInViewer(CChildCadViewer& viewer, CDocCadData& document, const CPreviewViewState& state) {
  viewer.m_pDocument = &document;
  viewer.m_bFixedView = state.background;
  CExtents2D fixed = state.extents;
  // The stored extents predate the move onto the picture, so they are shifted by the same offsets
  // to frame the moved drawing. Without a picture the offsets are zero.
  fixed.Offset(state.offsetX, state.offsetY);
  fixed.InflatePercent(5.0);
  viewer.m_rcFixed = fixed;
  viewer.m_dOriginX = state.offsetX;
  viewer.m_dOriginY = state.offsetY;
  // Fitting comes last, once the document and the fixed view are set.
  viewer.FitToWindow();
}

void KeepViewerOverPlaceholder(CChildCadViewer& viewer, QWidget& placeholder, int placeholderId) {
  SetControlId(&placeholder, placeholderId);
  // The pointer is not kept because the watch is a child of the placeholder and is deleted with
  // it. It uses the id assigned above to fit the viewer.
  new CPlaceholderWatch(viewer, placeholder, placeholderId);
}

void SetupFadeSlider(QSlider& slider) {
  // Handlers already connected are not called for the initial value, so the caller must give the
  // viewer its matching fade level. The earlier blocking state is restored, not simply switched
  // off.
  const bool blocked = slider.blockSignals(true);
  slider.setRange(0, 255);
  slider.setValue(128);
  slider.blockSignals(blocked);
  slider.setTickInterval(128);
  slider.setTickPosition(QSlider::TicksBelow);
}

QTreeWidget* CreateReportList(QWidget* parent, const std::vector<std::pair<const char*, int>>& columns) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  QStringList headings;
  int width = 0;
  for (const auto& [key, pixels] : columns) {
    headings << QString::fromStdString(platform::LoadString(key));
    width += pixels;
  }
  // Setting the labels creates the columns, so it has to precede the width assignments.
  list->setHeaderLabels(headings);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i)
    list->setColumnWidth(i, columns[static_cast<size_t>(i)].second);
  list->setMinimumWidth(width + 8);
  return list;
}

void SetupTransparencySlider(QSlider& slider, CChildCadViewer& viewer) {
  SetupFadeSlider(slider);
  viewer.m_nFade = 128;
  // The fade level changes when the handle is released, not during the drag. With the viewer as
  // context object, the connection ends when either the slider or the viewer is destroyed.
  QObject::connect(&slider, &QSlider::sliderReleased, &viewer,
                   [&slider, &viewer] { viewer.SetRasterFade(slider.value()); });
}

// Both pointers are handed back through the reference parameters. The slider still has Qt's
// default range here, so the caller must set it up afterwards.
void AddTransparencyRow(QWidget* owner, QVBoxLayout& column, QLabel*& label, QSlider*& slider) {
  auto* row = new QHBoxLayout;
  label = new QLabel(QString::fromStdString(platform::LoadString("DLG_STLPREVIEW_TRANSPARENCY")), owner);
  slider = new QSlider(Qt::Horizontal, owner);
  row->addWidget(label);
  row->addWidget(slider, 1);
  column.addLayout(row);
}
