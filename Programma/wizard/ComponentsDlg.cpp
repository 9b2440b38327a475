// Dialog 559: the components of a fairing, their list, fields and canvas.
#include "wizard/ComponentsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/Transform2D.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/ChildViewSideAllegg.h"
#include "wizard/FullScreenPreviewDlg.h"
#include "wizard/SideAlleggEdit.h"

namespace {

// Edits the components of a fairing in place in the host's array m_pParts, with a backup that
// reject copies back. Each change to a part is followed by RefillList, which rebuilds the list
// and, through ShowSelected, the fields and the dialog's own document. That document holds only
// copies of the section and the parts. A drag on the canvas changes the copied outline, and
// OnEditCommitted carries it back into the part through m_nDrawnSelection and m_nOutlineId. The
// host has to set project, parts and section before OnInitDialog runs.
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kMinimumSize = 1.0;
constexpr unsigned kMsgExitWithoutSaving = 64072;
constexpr unsigned kTipMeasure = 64127;
constexpr unsigned kTipFit = 64094;
constexpr unsigned kTipZoomIn = 64095;
constexpr unsigned kTipZoomOut = 64096;
// Nearly the inverse of the zoom-in factor: 1.5 * 0.66666666 is just under 1, so one click each
// way returns to almost the same scale.
constexpr double kButtonZoomOut = 0.66666666;
constexpr double kButtonZoomIn = 1.5;
// The axis line's colour index and the selected component's region fill.
constexpr int16_t kColourRed = 1;
// Text alignment of the index labels: middle centre.
constexpr int kAlignMiddleCentre = 11;

// Text keys of the web types.
const char* const kWebTypes[CComponentsDlg::kWebTypeCount] = {
    "DLG559_WEB_SIMPLE",  "DLG559_WEB_45",           "DLG559_WEB_135",
    "DLG559_WEB_0",       "DLG559_WEB_90",           "DLG559_WEB_CROSSED_ANGLED",
    "DLG559_WEB_CROSSED", "DLG559_WEB_CROSSED_FULL", "DLG559_WEB_DIAMOND"};

using ui::Text;

// The row icons: the nine web types, then rectangle and ellipse (image numbers 0 to 10).
QIcon RowIcon(int image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.5));
  // The ellipse returns before the square frame is drawn; the other images all start from that
  // frame.
  if (image == CComponentsDlg::kImageEllipse) {
    p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
    return QIcon(pixmap);
  }
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  if (image == CComponentsDlg::kImageRectangle) return QIcon(pixmap);
  // The numbers follow the order of kWebTypes: image 7 gets both diagonals and both straight
  // lines, image 0 none, so it looks like the rectangle's icon.
  const bool diagonal = image == 1 || image == 5 || image == 6 || image == 7;
  const bool antiDiagonal = image == 2 || image == 5 || image == 6 || image == 7;
  if (diagonal) p.drawLine(QPointF(2, 14), QPointF(14, 2));
  if (antiDiagonal) p.drawLine(QPointF(2, 2), QPointF(14, 14));
  if (image == 3 || image == 6 || image == 7) p.drawLine(QPointF(2, 8), QPointF(14, 8));
  if (image == 4 || image == 7) p.drawLine(QPointF(8, 2), QPointF(8, 14));
  if (image == 8) p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)}));
  return QIcon(pixmap);
}

// A hole's web type is used directly as its image number, so the order of the web types and that
// of RowIcon must stay the same. Unknown kinds get image 0.
int ImageOf(const CShapePart& part) {
  switch (part.TipoGeom) {
    case kPartHoleShape:
      return part.TipoWeb;
    case kPartRectangle:
      return CComponentsDlg::kImageRectangle;
    case kPartEllipse:
      return CComponentsDlg::kImageEllipse;
    default:
      return 0;
  }
}

// Sizes, and for rectangles and ellipses centre and angle, from the outline. A hole's centre is
// taken as the middle of its outline's extents, so that the position fields follow the hole.
void SyncFromEntity(CShapePart& part) {
  // The parameters are synchronised first, so that the hole's centre set below is the one that
  // stays.
  part.SyncParameters();
  if (part.TipoGeom != kPartHoleShape) return;
  const CExtents2D box = part.m_Entity.GetExtents();
  // An outline from x = 10 to 30 and y = -4 to 8 gives the centre (20, 2).
  part.PcMM = CPoint2D((box.left + box.right) * 0.5, (box.bottom + box.top) * 0.5);
}

}  // namespace

CComponentsDlg::CComponentsDlg(QWidget* parent)
    : CContextDialog(IDD, parent), m_pDocument(std::make_unique<CDocCadData>()) {
  setWindowTitle(Text("DLG559_CAPTION"));
  // The rest of the dialog uses the document's drawing without a check, so one is attached before
  // the canvas gets the document.
  m_pDocument->AttachDrawing(std::string(), nullptr);

  m_pList = new QTreeWidget(this);
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setAllColumnsShowFocus(true);
  m_pList->setIconSize(QSize(16, 16));

  auto* addHole = new QPushButton(Text("DLG559_ADD_HOLE"), this);
  auto* addRectangle = new QPushButton(Text("DLG559_ADD_RECTANGLE"), this);
  auto* addEllipse = new QPushButton(Text("DLG559_ADD_ELLIPSE"), this);
  m_pRemove = new QPushButton(Text("DLG559_REMOVE"), this);
  m_pRemoveAll = new QPushButton(Text("DLG559_REMOVE_ALL"), this);
  m_pApply = new QPushButton(Text("DLG559_APPLY"), this);

  m_pPosX = new CNumEdit5(this);
  m_pPosY = new CNumEdit5(this);
  m_pDepth = new CNumEdit5(this);
  m_pThickness = new CNumEdit6(this);
  m_pWidth = new CNumEdit6(this);
  m_pHeight = new CNumEdit6(this);
  m_pAngle = new CNumEdit3(this);
  // Fields that share a row label changing with the selection are named for messages.
  const std::pair<CFilterEdit*, const char*> names[] = {
      {m_pPosX, "DLG559_FIELD_POS_X"},  {m_pPosY, "DLG559_FIELD_POS_Y"},
      {m_pDepth, "DLG559_FIELD_DEPTH"}, {m_pThickness, "DLG559_FIELD_THICKNESS"},
      {m_pWidth, "DLG559_FIELD_WIDTH"}, {m_pHeight, "DLG559_FIELD_HEIGHT"},
      {m_pAngle, "DLG559_FIELD_ANGLE"}};
  for (const auto& [field, name] : names) field->SetFieldName(Text(name));
  m_pWebType = new QComboBox(this);
  for (const char* web : kWebTypes) m_pWebType->addItem(Text(web));
  m_pSymmetry = new QComboBox(this);
  for (const char* mode :
       {"DLG559_SYM_NONE", "DLG559_SYM_HORIZONTAL", "DLG559_SYM_VERTICAL", "DLG559_SYM_BOTH"})
    m_pSymmetry->addItem(Text(mode));
  m_pShowIndex = new QCheckBox(Text("DLG559_SHOW_INDEX"), this);

  // Formats a zero length and keeps what follows the first space, so a text such as "0.00 mm"
  // would give "mm". The labels thus follow the display unit without knowing it.
  const QString unit = QString::fromStdString(wizard::FormatDisplayLength(0.0)).section(' ', 1);
  m_pTypeLabel = new QLabel(Text("DLG559_TYPE"), this);
  m_pSecondLabel = new QLabel(Text("DLG559_THICKNESS"), this);
  m_pThirdLabel = new QLabel(Text("DLG559_SYMMETRY"), this);
  m_pDegreeLabel = new QLabel("°", this);
  m_pWidthUnit = new QLabel(unit, this);
  m_pStatus = new QLabel(this);

  m_pGroup = new QGroupBox(Text("DLG559_GROUP_PART"), this);
  auto* fields = new QGridLayout(m_pGroup);
  fields->addWidget(new QLabel(Text("DLG559_POS_X"), this), 0, 0);
  fields->addWidget(m_pPosX, 0, 1);
  fields->addWidget(new QLabel(unit, this), 0, 2);
  fields->addWidget(new QLabel(Text("DLG559_POS_Y"), this), 1, 0);
  fields->addWidget(m_pPosY, 1, 1);
  fields->addWidget(new QLabel(unit, this), 1, 2);
  fields->addWidget(new QLabel(Text("DLG559_DEPTH"), this), 2, 0);
  fields->addWidget(m_pDepth, 2, 1);
  fields->addWidget(new QLabel(unit, this), 2, 2);
  fields->addWidget(m_pTypeLabel, 3, 0);
  // Web type and width share this cell, as do thickness and height, and symmetry and angle, in the
  // next rows. ShowSelected has to keep one of each pair hidden.
  fields->addWidget(m_pWebType, 3, 1);
  fields->addWidget(m_pWidth, 3, 1);
  fields->addWidget(m_pWidthUnit, 3, 2);
  fields->addWidget(m_pSecondLabel, 4, 0);
  fields->addWidget(m_pThickness, 4, 1);
  fields->addWidget(m_pHeight, 4, 1);
  fields->addWidget(new QLabel(unit, this), 4, 2);
  fields->addWidget(m_pThirdLabel, 5, 0);
  fields->addWidget(m_pSymmetry, 5, 1);
  fields->addWidget(m_pAngle, 5, 1);
  fields->addWidget(m_pDegreeLabel, 5, 2);

  // The text carries the keyboard mnemonic, such as Alt+Q for "&Q", while the glyph goes into the
  // button's bitmap.
  auto hover = [this](const char* text, const char* glyph) {
    auto* b = new CHoverButton(this);
    b->setText(text);
    b->LoadBitmap(wizard::HoverButtonBitmap(QString::fromUtf8(glyph)));
    return b;
  };
  m_pMeasure = hover("&Q", "Q");
  m_pFit = hover("&F", "F");
  m_pZoomIn = hover("&E", "+");
  m_pZoomOut = hover("&O", "−");
  auto* ok = new QPushButton("OK", this);
  SetControlId(ok, IDOK);
  auto* cancel = new QPushButton(Text("WIZARD_CANCEL"), this);
  SetControlId(cancel, IDCANCEL);
  auto* help = new QPushButton(Text("WIZARD_HELP"), this);
  SetControlId(help, IDHELP);
  // Qt can let Enter press an auto-default button; with this off, Enter in a field does not close
  // the dialog through OK or Cancel.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);

  m_pCanvas = new CChildViewSideAllegg(this);
  SetControlId(m_pCanvas, CChildViewSideAllegg::kControlId);
  // The canvas gets a plain pointer; the dialog keeps the ownership and takes the pointer back in
  // its destructor.
  m_pCanvas->SetDocument(m_pDocument.get());
  m_pCanvas->SetShowCoordinates(true);

  auto* left = new QVBoxLayout;
  left->addWidget(m_pList, 1);
  for (QPushButton* b : {addHole, addRectangle, addEllipse, m_pRemove, m_pRemoveAll}) left->addWidget(b);
  left->addWidget(m_pGroup);
  left->addWidget(m_pShowIndex);
  left->addWidget(m_pApply);
  auto* tools = new QHBoxLayout;
  for (CHoverButton* b : {m_pMeasure, m_pFit, m_pZoomIn, m_pZoomOut}) tools->addWidget(b);
  tools->addStretch(1);
  tools->addWidget(help);
  tools->addWidget(ok);
  tools->addWidget(cancel);
  auto* right = new QVBoxLayout;
  right->addLayout(tools);
  right->addWidget(m_pCanvas, 1);
  right->addWidget(m_pStatus);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(left);
  layout->addLayout(right, 1);
  resize(900, 600);

  connect(addHole, &QPushButton::clicked, this, &CComponentsDlg::OnAddHole);
  connect(addRectangle, &QPushButton::clicked, this, &CComponentsDlg::OnAddRectangle);
  connect(addEllipse, &QPushButton::clicked, this, &CComponentsDlg::OnAddEllipse);
  connect(m_pRemove, &QPushButton::clicked, this, &CComponentsDlg::OnRemoveSelected);
  connect(m_pRemoveAll, &QPushButton::clicked, this, &CComponentsDlg::OnRemoveAll);
  connect(m_pApply, &QPushButton::clicked, this, &CComponentsDlg::OnApply);
  connect(ok, &QPushButton::clicked, this, &CComponentsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CComponentsDlg::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  // The index labels are entities of the drawing, so showing or hiding them takes a rebuild.
  connect(m_pShowIndex, &QCheckBox::toggled, this, [this] { RebuildDrawing(); });
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] {
    // While RefillList works, clearing and selecting rows raise this signal too. The flag keeps
    // them from rebuilding the drawing from a half-filled list.
    if (!m_bFilling && GetSelectedIndex() >= 0) ShowSelected();
    UpdateButtons();
  });
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClickList(); });
  connect(m_pMeasure, &QPushButton::clicked, this, [this] { m_pCanvas->StartMeasure(); });
  connect(m_pFit, &QPushButton::clicked, this, [this] { m_pCanvas->ZoomCanvasExtents(); });
  connect(m_pZoomIn, &QPushButton::clicked, this,
          [this] { m_pCanvas->ZoomCanvasAtCursor(kButtonZoomIn, false); });
  connect(m_pZoomOut, &QPushButton::clicked, this,
          [this] { m_pCanvas->ZoomCanvasAtCursor(kButtonZoomOut, false); });
  connect(m_pCanvas, &CEditCanvas::statusTextChanged, this,
          [this] { m_pStatus->setText(QString::fromStdString(m_pCanvas->GetStatusText())); });
  connect(m_pCanvas, &CEditCanvas::editCommitted, this, &CComponentsDlg::OnEditCommitted);
}

CComponentsDlg::~CComponentsDlg() {
  // The canvas goes with the dialog's widgets, after the document.
  m_pCanvas->SetDocument(nullptr);
}

std::string CComponentsDlg::GetStatusLine() const { return m_pStatus->text().toStdString(); }

// Returns the index into m_pParts stored with the row, or -1 without a selection. Several callers
// pass the result straight to GetAt and test for null, so GetAt must accept -1.
int CComponentsDlg::GetSelectedIndex() const {
  const QList<QTreeWidgetItem*> items = m_pList->selectedItems();
  if (items.isEmpty()) return -1;
  return items.front()->data(0, Qt::UserRole).toInt();
}

bool CComponentsDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  // Without all three the dialog opens empty and no backup is made, which reject allows for.
  if (!m_pProgetto || !m_pParts || !m_pSection) return true;
  // The backup is taken before the geometries are updated, so that cancelling gives back the parts
  // as the host passed them.
  m_pBackup = std::make_unique<CShapePartArray>();
  m_pBackup->Copy(*m_pParts);
  // RefillList drops the parts that are not valid, so the geometries are brought up to date before
  // it runs.
  for (int i = 0; i < m_pParts->GetSize(); ++i) m_pParts->GetAt(i)->UpdateGeometry();

  const CExtents2D box = m_pSection->GetExtents();
  // Starting values for new components, derived from the section: with x from 10 to 90 the
  // position is 10 + 80 * 0.25 = 30. If the array already holds parts, RefillList below overwrites
  // the fields that belong to the selected one.
  m_pPosX->SetLength(box.left + box.Width() * 0.25);
  m_pPosY->SetLength((box.bottom + box.top) * 0.5);
  m_pDepth->SetLength(3.0);
  m_pWidth->SetLength(8.0);
  m_pHeight->SetLength(box.Height() * 0.5);
  m_pThickness->SetLength(5.0);
  m_pWebType->setCurrentIndex(1);
  m_pSymmetry->setCurrentIndex(0);

  m_pList->setHeaderLabels({"#", Text("DLG559_THICKNESS"), Text("DLG559_COL_DEPTH")});
  m_pList->header()->resizeSection(0, 50);
  m_pList->header()->resizeSection(1, 80);
  m_pList->header()->resizeSection(2, 80);
  m_pMeasure->SetToolTipText(QString::fromStdString(platform::LoadString(kTipMeasure)), true);
  m_pFit->SetToolTipText(QString::fromStdString(platform::LoadString(kTipFit)), true);
  m_pZoomIn->SetToolTipText(QString::fromStdString(platform::LoadString(kTipZoomIn)), true);
  m_pZoomOut->SetToolTipText(QString::fromStdString(platform::LoadString(kTipZoomOut)), true);

  // Enlarged to the work area less 20 pixels; the layouts carry the controls along.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen a size of 1024 by 768 is assumed, which makes the dialog 1004 by 748.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(10, 10, area.width() - 20, area.height() - 20);

  RefillList(false);
  // The layouts may not have given the canvas its final size yet, so the zoom to the extents waits
  // for it.
  m_pCanvas->ZoomCanvasExtentsWhenSized();
  m_pStatus->clear();
  UpdateButtons();
  return true;
}

// Remove all also depends on the selection. That works because RefillList selects a row whenever
// the list has one.
void CComponentsDlg::UpdateButtons() {
  const bool selected = GetSelectedIndex() >= 0;
  m_pRemove->setEnabled(selected);
  m_pRemoveAll->setEnabled(selected);
  m_pApply->setEnabled(selected);
}

// Rebuilds the list from m_pParts, dropping parts without a region, then refreshes fields and
// drawing. Parts can be removed here, so callers must not use a part reference after this call.
void CComponentsDlg::RefillList(bool selectLast) {
  if (!m_pParts) return;
  int row = m_pList->currentIndex().row();
  // A current row can remain without being selected; it then does not count as the row to return
  // to.
  if (m_pList->selectedItems().isEmpty()) row = -1;
  m_bFilling = true;
  m_pList->clear();
  // The index advances only after a row was added: when a part is removed, the next one moves into
  // its place and must be looked at under the same index.
  for (int i = 0; i < m_pParts->GetSize();) {
    const CShapePart& part = *m_pParts->GetAt(i);
    if (!part.valid) {
      // A component whose outline makes no region is dropped; the user is told which one.
      platform::MessageBox(platform::FormatC(platform::LoadString("DLG559_NO_REGION").c_str(), i + 1),
                           platform::MsgIcon::Exclamation);
      m_pParts->RemoveAt(i);
      continue;
    }
    auto* item = new QTreeWidgetItem(m_pList);
    item->setText(0, QString::number(i + 1));
    item->setIcon(0, RowIcon(ImageOf(part)));
    // The index is stored in the row itself, which is where GetSelectedIndex reads it.
    item->setData(0, Qt::UserRole, i);
    item->setText(1, QString::fromStdString(wizard::FormatDisplayLength(part.Value2MM)));
    item->setText(2, QString::fromStdString(wizard::FormatDisplayLength(part.DepthMM)));
    ++i;
  }
  const int count = m_pList->topLevelItemCount();
  // Keeps the old row, limited to the new count: after the last of three parts is removed, row 2
  // becomes row 1, so the selection moves to the new last part. With an empty list the row is -1
  // and is not used.
  if (row < 0) row = 0;
  if (row >= count) row = count - 1;
  if (selectLast) row = count - 1;
  if (count > 0) {
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    m_pList->setCurrentItem(item);
    item->setSelected(true);
    m_pList->scrollToItem(item);
    // The flag is cleared before the one explicit ShowSelected call, which replaces those
    // suppressed while filling.
    m_bFilling = false;
    ShowSelected();
  } else {
    m_bFilling = false;
    // An empty list has nothing to show in the fields, but the drawing must still lose the
    // components removed.
    RebuildDrawing();
  }
  UpdateButtons();
}

// Adds copies of the part's regions to the drawing, so the drawing can be cleared or edited
// without touching the part. A selected part is coloured red and also gets its outline, the one
// entity whose edits are carried back.
void CComponentsDlg::AddComponentToDrawing(int index, bool selected) {
  const CShapePart* part = m_pParts->GetAt(index);
  if (!part || !part->valid) return;
  CRBKCurves& drawing = m_pDocument->GetDrawing();
  const CRBKCurves& regions = part->GetRegions();
  for (int i = 0; i < regions.GetSize(); ++i) {
    const CCadEntity* region = regions.GetAt(i);
    if (!region || region->IsDeleted()) continue;
    CCadEntity* copy = drawing.GetAt(drawing.AddCopy(*region, nullptr, CRBKCurves::kCurrentLayer));
    if (selected && copy) copy->SetColor(kColourRed);
  }
  if (selected) {
    CCadEntity* outline = drawing.GetAt(drawing.AddCopy(part->m_Entity, nullptr, CRBKCurves::kCurrentLayer));
    if (outline) {
      // The outline is entered as selected, and its id is kept so that OnEditCommitted can find it
      // after the edit.
      outline->SetSelected(true, 1);
      m_nOutlineId = outline->GetId();
    }
  }
  if (m_pShowIndex->isChecked() && regions.GetSize() > 0) {
    CExtents2D box;
    bool first = true;
    for (int i = 0; i < regions.GetSize(); ++i) {
      const CCadEntity* region = regions.GetAt(i);
      if (!region || region->IsDeleted()) continue;
      const CExtents2D e = region->GetExtents();
      // The first region replaces the box instead of being united with it, so the label's centre
      // does not depend on what a new box contains.
      if (first)
        box = e;
      else
        box.Union(box, e);
      first = false;
    }
    CTextStyle style;
    style.m_fHeight = static_cast<float>(m_dLabelHeight);
    CCadEntity* label = drawing.AddNew(nullptr);
    const CPoint2D centre((box.left + box.right) * 0.5, (box.bottom + box.top) * 0.5);
    // The label counts from 1, as the list's first column does, so part 0 is marked "1".
    label->SetText(platform::FormatC("%i", index + 1), centre, 0.0, 0.0, m_dLabelHeight, kAlignMiddleCentre,
                   style);
  }
}

// Builds the document anew from the section and all parts. It replaces every entity, so pointers
// and ids taken from the drawing before the call are no longer valid.
void CComponentsDlg::RebuildDrawing() {
  if (!m_pSection || !m_pParts) return;
  platform::WaitCursor wait;
  CRBKCurves& drawing = m_pDocument->GetDrawing();
  drawing.RemoveAll();
  drawing.RecalcExtents(false);
  drawing.AddCopy(*m_pSection, nullptr, CRBKCurves::kCurrentLayer);
  // Measured while only the section is in the drawing, so neither the components nor the axis
  // influence the label height.
  drawing.RecalcExtents(false);
  CExtents2D all;
  drawing.GetExtents(all, false);
  // A section 400 wide and 100 high gives max(8, 5) = 8.
  m_dLabelHeight = std::max(all.Width() * 0.02, all.Height() * 0.05);
  const CExtents2D section = m_pSection->GetExtents();
  if (m_nMode == 0) {
    CCadEntity* axis = drawing.AddNew(nullptr);
    // The axis runs along y = 0 and reaches 5 past the section on both sides: for x from 0 to 100
    // it goes from 105 to -5.
    axis->SetLinePath(section.right + 5.0, 0.0, section.left - 5.0, 0.0);
    axis->m_nKind = KIND_LINE;
    axis->SetColor(kColourRed);
    axis->m_nPenStyle = PS_DOT;
  }
  // The former outline went with RemoveAll; until a selected part is added there is none to carry
  // back.
  m_nOutlineId = -1;
  const int selected = GetSelectedIndex();
  // Remembers which part the outline belongs to. OnEditCommitted relies on this value rather than
  // on the list's selection at that moment.
  m_nDrawnSelection = selected;
  for (int i = 0; i < m_pParts->GetSize(); ++i)
    if (i != selected) AddComponentToDrawing(i, false);
  // The selected part is added after all the others, so its red regions and its outline follow
  // theirs in the drawing.
  if (selected >= 0) AddComponentToDrawing(selected, true);
  m_pCanvas->RedrawCanvas();
}

void CComponentsDlg::ShowSelected() {
  const int index = GetSelectedIndex();
  CShapePart* part = m_pParts ? m_pParts->GetAt(index) : nullptr;
  // Rebuilt before the check below, so that the drawing is also renewed when no part is selected.
  RebuildDrawing();
  if (!part) {
    UpdateButtons();
    return;
  }
  m_pPosX->SetLength(part->PcMM.x);
  m_pPosY->SetLength(part->PcMM.y);
  m_pDepth->SetLength(part->DepthMM);
  const bool hole = part->TipoGeom == kPartHoleShape;
  // A part of any other kind leaves the visibility as the previous selection set it.
  if (hole || part->TipoGeom == kPartRectangle || part->TipoGeom == kPartEllipse) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_pWebType, m_pThickness, m_pSymmetry})
      w->setVisible(hole);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pWidth, m_pHeight, m_pAngle, m_pDegreeLabel, m_pWidthUnit})
      w->setVisible(!hole);
  }
  if (hole) {
    m_pTypeLabel->setText(Text("DLG559_TYPE"));
    m_pSecondLabel->setText(Text("DLG559_THICKNESS"));
    m_pThirdLabel->setText(Text("DLG559_SYMMETRY"));
    m_pGroup->setTitle(Text("DLG559_GROUP_PART"));
    // A web type outside the table leaves the box without a choice (-1); OnAddHole and OnApply
    // read that as 0.
    m_pWebType->setCurrentIndex(part->TipoWeb >= 0 && part->TipoWeb < kWebTypeCount ? part->TipoWeb : -1);
    m_pThickness->SetLength(part->ThicknessMM);
    m_pSymmetry->setCurrentIndex(
        part->ModoAsseSimmetria >= 0 && part->ModoAsseSimmetria < 4 ? part->ModoAsseSimmetria : -1);
  } else if (part->TipoGeom == kPartRectangle || part->TipoGeom == kPartEllipse) {
    const bool rectangle = part->TipoGeom == kPartRectangle;
    m_pTypeLabel->setText(Text(rectangle ? "DLG559_WIDTH" : "DLG559_X_DIAMETER"));
    m_pSecondLabel->setText(Text(rectangle ? "DLG559_HEIGHT" : "DLG559_Y_DIAMETER"));
    m_pThirdLabel->setText(Text("DLG559_ANGLE"));
    m_pGroup->setTitle(Text(rectangle ? "DLG559_GROUP_RECTANGLE" : "DLG559_GROUP_ELLIPSE"));
    m_pWidth->SetLength(part->Value1MM);
    m_pHeight->SetLength(part->Value2MM);
    // The part keeps its angle in radians and the field shows degrees: pi / 2 appears as 90.
    m_pAngle->SetDouble(part->Angolo * kRadToDeg, 2);
  }
  UpdateButtons();
}

// Reads all fields into f, which enters with the values a refused field falls back to. Fields
// hidden for the current kind are read as well. On false some members may already have changed, so
// the caller must discard f.
bool CComponentsDlg::ReadPartFields(SPartFields& f) {
  // Every field is read, and a refused one told about, even after another was refused; a
  // refused field shows f's value again. Sizes at or below the minimum are raised to it.
  bool taken = true;
  const auto read = [&taken](CNumEdit5* field, double lo, double hi, double& value) {
    if (!field->GetLengthInRange(lo, hi, &value)) taken = false;
  };
  read(m_pDepth, -kMaxCoordinateMM, kMaxCoordinateMM, f.depth);
  read(m_pPosX, -kMaxCoordinateMM, kMaxCoordinateMM, f.x);
  read(m_pPosY, -kMaxCoordinateMM, kMaxCoordinateMM, f.y);
  read(m_pWidth, 0.0, kMaxSizeMM, f.width);
  read(m_pHeight, 0.0, kMaxSizeMM, f.height);
  read(m_pThickness, 0.0, kMaxSizeMM, f.thickness);
  // The field works in degrees and f.angle in radians, so the value is converted for reading and
  // back only when it was accepted.
  double degrees = f.angle * kRadToDeg;
  if (m_pAngle->GetDoubleInRange(-kMaxTurnDeg * kRadToDeg, kMaxTurnDeg * kRadToDeg, &degrees))
    f.angle = degrees * kDegToRad;
  else
    taken = false;
  // A width of 0.4 becomes 1, while 8 stays 8.
  for (double* size : {&f.width, &f.height, &f.thickness}) *size = std::max(*size, kMinimumSize);
  return taken;
}

void CComponentsDlg::OnAddHole() {
  if (!m_pParts || !m_pSection) return;
  platform::WaitCursor wait;
  SPartFields fields;
  // Read before AddNew, so that a refused field leaves no empty part in the array.
  if (!ReadPartFields(fields)) return;
  CShapePart& part = m_pParts->AddNew();
  part.DepthMM = fields.depth;
  const int web = m_pWebType->currentIndex() < 0 ? 0 : m_pWebType->currentIndex();
  const double thickness = fields.thickness;
  part.ModoAsseSimmetria = m_pSymmetry->currentIndex() < 0 ? 0 : m_pSymmetry->currentIndex();
  part.AlsoXMirrored = part.AlsoYMirrored = 0;
  const CExtents2D box = m_pSection->GetExtents();
  // A square with sides of 0.7 times the section's height, centred across the section and standing
  // on its top edge; the position fields are not used. With x from 0 to 100 and y from 0 to 60, a
  // is 21 and the square goes from (29, 60) to (71, 102), ready to be dragged into place.
  const double a = 0.35 * box.Height(), b = a;
  const double x = (box.left + box.right) * 0.5, y = box.top + b;
  part.SetHoleShape(CPoint2D(x - a, y - b), CPoint2D(x + a, y - b), CPoint2D(x + a, y + b),
                    CPoint2D(x - a, y + b), thickness, web);
  // Sets the hole's centre before RefillList shows it in the position fields.
  SyncFromEntity(part);
  // Selects the new part, which AddNew is taken to have put at the end of the array.
  RefillList(true);
  m_pCanvas->ZoomCanvasExtents();
  m_pStatus->setText(Text("DLG559_MOVE_PART"));
  m_bModified = true;
}

// Common path for rectangle and ellipse; a kind other than kPartRectangle gives an ellipse. Unlike
// a new hole, the part is placed at the position in the fields.
void CComponentsDlg::AddSizedPart(int kind) {
  if (!m_pParts) return;
  platform::WaitCursor wait;
  SPartFields f;
  if (!ReadPartFields(f)) return;
  CShapePart& part = m_pParts->AddNew();
  part.DepthMM = f.depth;
  part.AlsoXMirrored = part.AlsoYMirrored = 0;
  const CPoint2D centre(f.x, f.y);
  if (kind == kPartRectangle)
    part.SetRectangle(centre, f.width, f.height, f.angle);
  else
    part.SetEllipse(centre, f.width, f.height, f.angle);
  RefillList(true);
  m_pCanvas->ZoomCanvasExtents();
  m_pStatus->setText(Text("DLG559_MOVE_PART"));
  m_bModified = true;
}

void CComponentsDlg::OnAddRectangle() { AddSizedPart(kPartRectangle); }

void CComponentsDlg::OnAddEllipse() { AddSizedPart(kPartEllipse); }

void CComponentsDlg::OnRemoveSelected() {
  const int index = GetSelectedIndex();
  if (!m_pParts || index < 0) return;
  m_pParts->RemoveAt(index);
  // The row number is kept, so the part that followed the removed one becomes selected, or the new
  // last one at the end of the list.
  RefillList(false);
  m_bModified = true;
}

void CComponentsDlg::OnRemoveAll() {
  if (!m_pParts) return;
  m_pParts->RemoveAll();
  // With no parts left, this empties the list and redraws the section alone.
  RefillList(false);
  m_bModified = true;
}

void CComponentsDlg::OnApply() {
  CShapePart* part = m_pParts ? m_pParts->GetAt(GetSelectedIndex()) : nullptr;
  if (!part) return;
  platform::WaitCursor wait;
  // The part's present values serve as fallbacks, so a refused field shows the stored value again.
  // Their order has to match the members of SPartFields: depth, x, y, angle, width, height,
  // thickness.
  SPartFields f{part->DepthMM,  part->PcMM.x,   part->PcMM.y,     part->Angolo,
                part->Value1MM, part->Value2MM, part->ThicknessMM};
  // Nothing has been written to the part yet, so a refused field leaves it unchanged.
  if (!ReadPartFields(f)) return;
  part->DepthMM = f.depth;
  const CPoint2D centre(f.x, f.y);
  if (part->TipoGeom == kPartRectangle || part->TipoGeom == kPartEllipse) {
    part->AlsoXMirrored = part->AlsoYMirrored = 0;
    if (part->TipoGeom == kPartRectangle)
      part->SetRectangle(centre, f.width, f.height, f.angle);
    else
      part->SetEllipse(centre, f.width, f.height, f.angle);
  } else if (part->TipoGeom == kPartHoleShape) {
    part->TipoWeb = m_pWebType->currentIndex() < 0 ? 0 : m_pWebType->currentIndex();
    part->ThicknessMM = f.thickness;
    part->AlsoXMirrored = part->AlsoYMirrored = 0;
    // A hole is moved, not built anew, so that an outline reshaped by dragging keeps its form.
    // With the centre at (20, 2) and (25, 2) in the fields, the shift is (5, 0).
    const double dx = centre.x - part->PcMM.x, dy = centre.y - part->PcMM.y;
    // Differences within the tolerance, such as those from rounding in the fields, do not move the
    // outline.
    if (std::hypot(dx, dy) > g_dDrawingTolerance) {
      CTransform2D move;
      move.Translate(dx, dy);
      part->m_Entity.ApplyTransform(move, nullptr);
      SyncFromEntity(*part);
    }
    const int mode = m_pSymmetry->currentIndex() < 0 ? 0 : m_pSymmetry->currentIndex();
    // Called only for a real change, so applying other fields does not run the symmetry step
    // again.
    if (mode != part->ModoAsseSimmetria) part->SetSymmetryMode(mode);
  }
  // Brings the regions in line with the new values before RefillList checks whether the part is
  // valid.
  part->UpdateGeometry();
  RefillList(false);
  m_bModified = true;
}

void CComponentsDlg::OnDoubleClickList() {
  CShapePart* part = m_pParts ? m_pParts->GetAt(GetSelectedIndex()) : nullptr;
  if (!part) return;
  // Steps to the next web type and wraps around: with nine types, 8 is followed by 0.
  part->TipoWeb = (part->TipoWeb + 1) % kWebTypeCount;
  part->UpdateGeometry();
  RefillList(false);
  m_bModified = true;
}

// Takes the outline edited on the canvas back into its part. The part comes from the selection at
// the last rebuild, the outline from its id; if either is gone or the outline is deleted, nothing
// changes.
void CComponentsDlg::OnEditCommitted() {
  CShapePart* part = m_pParts ? m_pParts->GetAt(m_nDrawnSelection) : nullptr;
  if (!part) return;
  const CCadEntity* outline = m_pDocument->GetDrawing().FindById(m_nOutlineId);
  if (!outline || outline->IsDeleted()) return;
  part->m_Entity.CopyFrom(*outline);
  // The selection belongs to the drawn copy only; RebuildDrawing sets it again on the next one.
  part->m_Entity.SetSelected(false, 0);
  // Sizes and position are derived from the new outline first, then the regions; RefillList then
  // replaces the drawing, after which outline must not be used.
  SyncFromEntity(*part);
  part->UpdateGeometry();
  RefillList(false);
  m_bModified = true;
}

void CComponentsDlg::OnEscape() { m_pCanvas->CancelAction(); }

// The parts were changed in place all along, so nothing is copied back here; only the dialog's own
// drawing is tidied before closing.
void CComponentsDlg::accept() {
  CRBKCurves& drawing = m_pDocument->GetDrawing();
  drawing.PurgeDeleted();
  drawing.SelectAll(false, 0);
  CContextDialog::accept();
}

void CComponentsDlg::reject() {
  // The question is asked only after a change; any answer but Yes keeps the dialog open with the
  // parts as they are.
  if (m_bModified && platform::MessageBox(kMsgExitWithoutSaving, platform::MsgIcon::Question,
                                          platform::MsgButtons::YesNo) != platform::IDYES)
    return;
  // Runs even when m_bModified is false, because opening the dialog already updates the geometries
  // and can drop parts without a region.
  if (m_pParts && m_pBackup) m_pParts->Copy(*m_pBackup);
  CContextDialog::reject();
}

void CComponentsDlg::keyPressEvent(QKeyEvent* event) {
  // Escape ends the action on the canvas. It is not passed on, because QDialog would close the
  // dialog on it.
  if (event->key() == Qt::Key_Escape) {
    OnEscape();
    return;
  }
  if (event->modifiers() & Qt::AltModifier) return;
  CContextDialog::keyPressEvent(event);
}

void CComponentsDlg::wheelEvent(QWheelEvent* event) {
  // The flag is off only while the canvas zooms and must be set again before the base class gets
  // the event.
  m_bErase = false;
  m_pCanvas->ZoomCanvasByWheel(event->modifiers(), event->angleDelta().y(),
                               event->globalPosition().toPoint());
  m_bErase = true;
  CContextDialog::wheelEvent(event);
}

void CComponentsDlg::paintEvent(QPaintEvent* event) {
  CContextDialog::paintEvent(event);
  QPainter p(this);
  // Painted after the base class, so that the green strip, 3 pixels high across the full width,
  // stays on top of its background.
  p.fillRect(QRect(0, 0, width(), 3), QColor(0x00, 0xff, 0x00));
}
