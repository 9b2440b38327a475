// The CAD options sheet and the run shared with the CAM sheet.
#include "ui/OpzioniSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

using ui::Text;

namespace {

// The font list's two icons: scalable and other families.
QPixmap FontIcon(bool scalable) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(scalable ? QColor(0, 0, 160) : QColor(90, 90, 90));
  QFont f = p.font();
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, scalable ? "T" : "a");
  return pm;
}

}  // namespace

// The backup is filled here as well as in BeginModal, so GetBackup and ApplyToDocuments have real
// values to compare with even before the modal run starts. The view may be null; ApplyToDocuments
// then only refreshes the backup.
COptionsSheetBase::COptionsSheetBase(IOptionsSheetView* view, QWidget* parent)
    : CContextPropertySheet(488, parent), m_pView(view), m_backup(g_Options) {}

void COptionsSheetBase::AddPages(std::initializer_list<CContextPropertyPage*> pages) {
  for (CContextPropertyPage* page : pages) AddPage(page);
  // Leaving a tab is the page's kill-activation: its fields go into the options.
  if (auto* tabs = findChild<QTabWidget*>()) {
    // Connected after the pages are in, so tab changes caused by adding them do not reach the
    // handler.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
      // The signal carries the new index, while m_nActive still names the tab being left. Going
      // from tab 0 to tab 2 stores page 0 first and only then sets m_nActive to 2.
      if (COptionsPageBase* previous = GetOptionsPage(m_nActive)) previous->OnKillActive();
      m_nActive = index;
    });
  }
}

COptionsPageBase* COptionsSheetBase::GetOptionsPage(int index) const {
  // Gives null for a page that is not an options page, so callers test the result before using it.
  return qobject_cast<COptionsPageBase*>(GetPage(index));
}

// Reaches only the pages already added, so it has to be called after AddPages.
void COptionsSheetBase::SetColorChooser(const ColorChooser& chooser) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (COptionsPageBase* page = GetOptionsPage(i)) page->SetColorChooser(chooser);
}

// Taken again at each run, because the options may have changed since the sheet was built.
void COptionsSheetBase::BeginModal() { m_backup = g_Options; }

// The pages edit g_Options directly, so cancelling means copying the whole backup over it. An
// Apply during the run has already refreshed the backup, so a later Cancel goes back to the last
// applied state, not to the state on opening.
int COptionsSheetBase::EndModal(int result) {
  if (result != QDialog::Accepted) {
    // Assigned in place: the pages hold pointers to single fields of g_Options, and these stay
    // valid.
    g_Options = m_backup;
    return result;
  }
  ApplyToDocuments();
  return result;
}

int COptionsSheetBase::DoModal() {
  BeginModal();
  return EndModal(exec());
}

void COptionsSheetBase::ApplyToDocuments() {
  // Compared before the backup is overwritten on the next line; afterwards the two would be equal.
  // With 20 in the backup and 50 in the options the first apply passes true, and a second one
  // without further edits passes false.
  const bool undoChanged = g_Options.m_nMaxNumUndo != m_backup.m_nMaxNumUndo;
  m_backup = g_Options;
  if (m_pView) m_pView->ApplyOptionsToDocuments(undoChanged);
}

// The cam flag picks which fields the shared control ids edit: 2112 is the CAM background or the
// CAD background. Construction only lays out and binds the rows; the font controls get their
// values in LoadExtra.
COpzioniPage1::COpzioniPage1(unsigned templateId, std::function<void()> apply, bool cam)
    : COptionsPageBase(templateId, std::move(apply)) {
  COptionsData& o = g_Options;
  m_pForm = new QFormLayout(this);
  if (cam) {
    AddSwatch(m_pForm, 2112, "IDS_OPT_CAM_BG", &o.m_crCamBGColor);
    AddSwatch(m_pForm, 2113, "IDS_OPT_CAM_CMD_BG", &o.m_crCamEditViewBack);
    AddSwatch(m_pForm, 2114, "IDS_OPT_CAM_CMD_TEXT", &o.m_crCamEditViewText);
  } else {
    AddSwatch(m_pForm, 2112, "IDS_OPT_CAD_BG", &o.m_crCadBGColor);
    AddSwatch(m_pForm, 2113, "IDS_OPT_CAD_CMD_BG", &o.m_crCadEditViewBack);
    AddSwatch(m_pForm, 2114, "IDS_OPT_CAD_CMD_TEXT", &o.m_crCadEditViewText);
    AddSwatch(m_pForm, 2115, "IDS_OPT_CONSTR_LINES", &o.m_crConstructionLine);
  }
  m_pFontName = new CComboBoxSuper(this);
  SetControlId(m_pFontName, 1895);
  m_pFontName->SetColumnCount(1);
  m_pFontName->SetColumnWidth(0, 100);
  m_pFontName->SetItemHeight(16);
  // The order matters: LoadExtra refers to the scalable icon as image 0.
  m_pFontName->GetImageList() = {FontIcon(true), FontIcon(false)};
  m_pForm->addRow(Text("IDS_OPT_FONT_NAME"), m_pFontName);
  m_pFontStyle = new QComboBox(this);
  SetControlId(m_pFontStyle, 1896);
  // The four consecutive strings become items 0 to 3, and the item index is itself the stored
  // style: string 63424 is item 2 and is saved as 2.
  for (unsigned id = 63422; id <= 63425; ++id)
    m_pFontStyle->addItem(QString::fromStdString(platform::LoadString(id)));
  m_pForm->addRow(Text("IDS_OPT_FONT_STYLE"), m_pFontStyle);
  m_pFontHeight = new CNumEdit4(this);
  SetControlId(m_pFontHeight, 1897);
  m_pForm->addRow(Text("IDS_OPT_FONT_HEIGHT"), m_pFontHeight);
  AddCheck(m_pForm, 1141, "IDS_OPT_HIGHLIGHT", &o.m_nBlinkCurveUnderSelection);
  AddCheck(m_pForm, 1142, "IDS_OPT_REF_LINES", &o.m_nShowReferenceLines);
  AddCheck(m_pForm, 1143, "IDS_OPT_CURSOR_TIP", &o.m_nShowCursorTooltip);
  AddHalfSizeEdit(m_pForm, 2116, "IDS_OPT_POINT_SIZE", &o.m_nPointSize, 0);
  if (!cam) {
    auto* textHeight = new CNumEdit4(this);
    SetControlId(textHeight, 2117);
    m_pForm->addRow(Text("IDS_OPT_TEXT_HEIGHT"), textHeight);
    // The first function fills the field from the options, the second writes it back. This row
    // exists on the CAD page only.
    Bind([textHeight] { textHeight->SetDouble(g_Options.m_dDefaultTextHeight, 2); },
         [textHeight] { g_Options.m_dDefaultTextHeight = textHeight->GetDouble(); });
  }
  AddIntEdit(m_pForm, 2118, "IDS_OPT_MIN_REGION", &o.m_nMinHatchRegionAreaPixels, 0);
}

void COpzioniPage1::LoadExtra() {
  // Families the font database lists: scalable ones with image 0, the others without one.
  m_pFontName->clear();
  for (const QString& family : QFontDatabase::families()) {
    m_pFontName->addItem(family);
    int index = m_pFontName->count() - 1;
    m_pFontName->SetItemImage(index, QFontDatabase::isScalable(family) ? 0 : -1);
  }
  // The match ignores case, so a stored "arial" selects "Arial". A stored family that is not
  // installed is appended to the list, which keeps it selected instead of losing it at the next
  // store. An empty name that matches nothing leaves found at -1.
  const QString current = QString::fromStdString(g_Options.m_strEditViewFontName);
  int found = m_pFontName->findText(current, Qt::MatchFixedString);
  if (found < 0 && !current.isEmpty()) {
    m_pFontName->addItem(current);
    found = m_pFontName->count() - 1;
  }
  m_pFontName->setCurrentIndex(found);
  // Styles outside 0 to 3 show as no selection, and StoreExtra then leaves the stored value alone.
  m_pFontStyle->setCurrentIndex(g_Options.m_nEditViewTextStyle >= 0 && g_Options.m_nEditViewTextStyle < 4
                                    ? g_Options.m_nEditViewTextStyle
                                    : -1);
  m_pFontHeight->SetDouble(g_Options.m_nEditViewTextHeight, 2);
}

void COpzioniPage1::StoreExtra() {
  // No selection means there is nothing to save, so the previous name and style are kept.
  if (m_pFontName->currentIndex() >= 0)
    g_Options.m_strEditViewFontName = m_pFontName->currentText().toStdString();
  if (m_pFontStyle->currentIndex() >= 0) g_Options.m_nEditViewTextStyle = m_pFontStyle->currentIndex();
  // The option is an integer, so the fraction is cut off: 10.9 is stored as 10.
  g_Options.m_nEditViewTextHeight = static_cast<int>(m_pFontHeight->GetDouble());
}

// The grip size comes in as a pointer so that each sheet can edit its own field through the same
// row. The field must outlive the page.
COpzioniPage2::COpzioniPage2(unsigned templateId, std::function<void()> apply, int* gripSize)
    : COptionsPageBase(templateId, std::move(apply)), m_pForm(new QFormLayout(this)) {
  COptionsData& o = g_Options;
  AddHalfSizeEdit(m_pForm, 2117, "IDS_OPT_CROSSHAIR", &o.m_nCursorLinesLength, 1);
  AddHalfSizeEdit(m_pForm, 2118, "IDS_OPT_PICKBOX", &o.m_nPickBoxSizePixel, 1);
  AddHalfSizeEdit(m_pForm, 2119, "IDS_OPT_APERTURE", &o.m_nApertureSizePixel, 1);
  AddHalfSizeEdit(m_pForm, 2120, "IDS_OPT_GRIP_SIZE", gripSize, 2);
}

// Delegates to the shared cursor rows with the CAD grip size, then appends the CAD grip rows to
// the same form.
COpzioniPage2::COpzioniPage2(unsigned templateId, std::function<void()> apply)
    : COpzioniPage2(templateId, std::move(apply), &g_Options.m_nGripSizePixel) {
  COptionsData& o = g_Options;
  QFormLayout* form = m_pForm;
  AddHalfSizeEdit(form, 2125, "IDS_OPT_GRIP_T4_SIZE", &o.m_nGripSizePixelT4, 2);
  AddIntEdit(form, 2121, "IDS_OPT_MAX_VT2", &o.m_nMaxPolylineLinesVT2Midpoints, 0);
  AddCheck(form, 1141, "IDS_OPT_GRIP_INDEX", &o.m_nShowVertexIndexes);
  AddSwatch(form, 2122, "IDS_OPT_GRIP_T1", &o.m_crCadVertT1);
  AddSwatch(form, 2123, "IDS_OPT_GRIP_T2", &o.m_crCadVertT2);
  AddSwatch(form, 2124, "IDS_OPT_GRIP_T3", &o.m_crCadVertT3);
  AddSwatch(form, 2126, "IDS_OPT_GRIP_T4", &o.m_crCadVertT4);
  AddSwatch(form, 2127, "IDS_OPT_GRIP_SNAPPED", &o.m_crCadVertHover);
  AddSwatch(form, 2128, "IDS_OPT_GRIP_SELECTED", &o.m_crCadVertSnapped);
}

COpzioniPage4Base::COpzioniPage4Base(unsigned templateId, std::function<void()> apply)
    : COptionsPageBase(templateId, std::move(apply)), m_nRightClick(g_Options.m_nRightClickEnter) {}

// A derived page must call this while it is being built: LoadExtra, StoreExtra and
// UpdateDelayField use the group and the delay field without a null test. The button ids 0 and 1
// are the values stored in the option.
void COpzioniPage4Base::AddRightClickRows(QFormLayout* form) {
  m_pGroup = new QButtonGroup(this);
  auto* always = new QRadioButton(Text("IDS_OPT_MENU_ALWAYS"), this);
  auto* enter = new QRadioButton(Text("IDS_OPT_MENU_ENTER"), this);
  SetControlId(always, 2127);
  SetControlId(enter, 2128);
  m_pGroup->addButton(always, 0);
  m_pGroup->addButton(enter, 1);
  form->addRow(always);
  m_pDelay = new CNumEdit(this);
  SetControlId(m_pDelay, 2129);
  form->addRow(enter, m_pDelay);
  form->addRow(QString(), new QLabel(Text("IDS_OPT_MILLISECONDS"), this));
  // The signal comes from user clicks only, not from setChecked, which is why LoadExtra calls
  // UpdateDelayField itself.
  connect(m_pGroup, &QButtonGroup::idClicked, this, [this] { UpdateDelayField(); });
}

void COpzioniPage4Base::UpdateDelayField() { m_pDelay->setEnabled(m_pGroup->checkedId() == 1); }

void COpzioniPage4Base::LoadExtra() {
  // Every value other than 1 selects the first button.
  if (QAbstractButton* b = m_pGroup->button(m_nRightClick == 1 ? 1 : 0)) b->setChecked(true);
  m_pDelay->SetInt(g_Options.m_nPopUpMenuDelayMs);
  UpdateDelayField();
}

void COpzioniPage4Base::StoreExtra() {
  // checkedId is -1 when no button is checked, which becomes 0. The member is updated along with
  // the option because LoadExtra selects the button from the member.
  m_nRightClick = std::max(0, m_pGroup->checkedId());
  g_Options.m_nRightClickEnter = m_nRightClick;
  // A negative delay is stored as 0.
  g_Options.m_nPopUpMenuDelayMs = std::max(0, m_pDelay->GetInt());
}

COpzioniPage4_LE::COpzioniPage4_LE(unsigned templateId, std::function<void()> apply, IOptionsSheetView* view)
    : COpzioniPage4Base(templateId, std::move(apply)), m_pView(view) {
  auto* form = new QFormLayout(this);
  AddRightClickRows(form);
  m_pPatternLength = new CNumEdit4(this);
  SetControlId(m_pPatternLength, 1822);
  form->addRow(Text("IDS_OPT_PATTERN_LEN"), m_pPatternLength);
  AddCheck(form, 1143, "IDS_OPT_MIRRTEXT", &g_Options.m_nMirrText);
  AddCheck(form, 1144, "IDS_OPT_BANDING", &g_Options.m_nBandingDisabled);
}

void COpzioniPage4_LE::LoadExtra() {
  COpzioniPage4Base::LoadExtra();
  // The pattern length belongs to the view, not to g_Options. Without a view the field shows 1.0
  // greyed out, and StoreExtra writes nothing.
  m_pPatternLength->SetDouble(m_pView ? m_pView->GetGlobalLinePatternLength() : 1.0, 4);
  m_pPatternLength->setEnabled(m_pView != nullptr);
}

void COpzioniPage4_LE::StoreExtra() {
  COpzioniPage4Base::StoreExtra();
  // The length is kept at 0.01 or more, so an entry of 0 is passed on as 0.01.
  if (m_pView) m_pView->SetGlobalLinePatternLength(std::max(0.01, m_pPatternLength->GetDouble()));
}

COpzioniSheet::COpzioniSheet(IOptionsSheetView* view, QWidget* parent)
    : COptionsSheetBase(view, parent),
      m_page1(540, ApplyHook()),
      m_page2(539, ApplyHook()),
      m_page3(538, ApplyHook()),
      m_page4(537, ApplyHook(), view) {
  // The list order is the tab order, and it also fixes the indexes that GetOptionsPage takes.
  AddPages({&m_page1, &m_page2, &m_page3, &m_page4});
}
