// The CAM options sheet.
#include "ui/OpzioniCamSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <algorithm>

#include "platform/CLocale.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/SelectColorDlg.h"
#include "ui/UiText.h"

using ui::Text;

// Builds the pages of the CAM options sheet over g_Options and gives each one the sheet's apply
// hook. Fields bound through the base class reach the options when a page is left or applied,
// whereas colour picks, the transparency list and the reset buttons write them at once. A reset
// must therefore also refresh the bound widgets, or the next store would put their old contents
// back. The block colour is an index into a colour table, taken from the view when it has one and
// otherwise from the page's default table.
COpzioniCamPage1::COpzioniCamPage1(unsigned templateId, std::function<void()> apply, IOptionsSheetView* view)
    : COpzioniPage1(templateId, std::move(apply), true), m_pView(view) {
  COptionsData& o = g_Options;
  CColorSwatch* block = AddSwatch(m_pForm, 2115, "IDS_OPT_CAM_BLOCK_COLOR", &o.m_iCamMaterialBlockColor);
  // The option is a colour index: the swatch shows the document table's entry and a click runs
  // the colour picker over that table.
  block->m_shownColor = [this] {
    // The table is looked up at each paint, so the swatch follows whatever table the view returns
    // at that moment.
    CColorTable* table = m_pView ? m_pView->GetColorTable() : nullptr;
    return static_cast<int>((table ? *table : m_defaultTable).GetColor(g_Options.m_iCamMaterialBlockColor));
  };
  m_chooseIndex = [this](int& index) {
    CSelectColorDlg dlg(this);
    CColorTable* table = m_pView ? m_pView->GetColorTable() : nullptr;
    // The dialog gets the table the swatch paints from, so the chosen index means the same colour
    // in both.
    dlg.GetTable() = table ? *table : m_defaultTable;
    dlg.m_nInitialIndex = index;
    dlg.m_bShowByLayer = false;
    dlg.m_bShowByBlock = false;
    dlg.m_bFillMode = false;
    if (dlg.exec() != QDialog::Accepted) return false;
    index = dlg.m_nChosenIndex;
    return true;
  };
  // m_chooseIndex is read at click time, so a chooser assigned later takes effect; an empty one
  // acts like a cancel. Because m_shownColor is set, SetColorChooser leaves this swatch alone.
  block->m_chooseColor = [this](int& index) { return m_chooseIndex && m_chooseIndex(index); };

  m_pTransparency = new QComboBox(this);
  SetControlId(m_pTransparency, 2158);
  for (int v : {0, 5, 10, 15}) m_pTransparency->addItem(QString::number(v));
  for (int v = 25; v <= 100; v += 5) m_pTransparency->addItem(QString::number(v));
  m_pForm->addRow(Text("IDS_OPT_CAM_BLOCK_TRANSP"), m_pTransparency);
  // The activated signal comes only from a user's choice, so setting the index in LoadExtra does
  // not write the option back.
  connect(m_pTransparency, &QComboBox::activated, this, [this](int index) {
    g_Options.m_nCamMaterialBlockTransparency =
        platform::AtoiC(m_pTransparency->itemText(index).toStdString());
  });
}

void COpzioniCamPage1::LoadExtra() {
  COpzioniPage1::LoadExtra();
  QString value = QString::fromStdString(
      platform::FormatC("%li", static_cast<long>(g_Options.m_nCamMaterialBlockTransparency)));
  // The prefix search takes the first hit, so the ascending order of the items matters: 5 finds
  // "5" before "50", and 10 finds "10" before "100". Without a hit the index is -1 and nothing is
  // selected.
  m_pTransparency->setCurrentIndex(m_pTransparency->findText(value, Qt::MatchStartsWith));
}

COpzioniCamPage2::COpzioniCamPage2(unsigned templateId, std::function<void()> apply)
    : COpzioniPage2(templateId, std::move(apply), &g_Options.m_nCamGripSizePixel) {
  COptionsData& o = g_Options;
  QFormLayout* form = m_pForm;
  AddSwatch(form, 2201, "IDS_OPT_CAM_VERTICES", &o.m_crCamVertex);
  AddSwatch(form, 2202, "IDS_OPT_CAM_START", &o.m_crCamStartPoint);
  AddSwatch(form, 2125, "IDS_OPT_CAM_DIR", &o.m_crCamDirTriangle);
  AddSwatch(form, 2203, "IDS_OPT_CAM_BRIDGES", &o.m_crCamBridge);
  AddSwatch(form, 2204, "IDS_OPT_CAM_SEL_BRIDGES", &o.m_crCamSelBridge);
  auto* reset = new QPushButton(Text("IDS_OPT_RESET"), this);
  SetControlId(reset, 1336);
  form->addRow(reset);
  connect(reset, &QPushButton::clicked, this, &COpzioniCamPage2::OnReset);
}

void COpzioniCamPage2::OnReset() {
  COptionsData& o = g_Options;
  o.m_nCamGripSizePixel = 3;
  // Colours are 0x00BBGGRR: 0xFF0000 is blue, 0x00FFFF yellow and 0x0000FF red.
  o.m_crCamVertex = 0xFF0000;
  o.m_crCamStartPoint = 0x00FF00;
  o.m_crCamDirTriangle = 0x00FF00;
  o.m_crCamBridge = 0x00FFFF;
  o.m_crCamSelBridge = 0x0000FF;
  // The field shows twice the option, here 6. Control 2120 must exist on the page, as the result
  // is used unchecked.
  GetIntEdit(2120)->SetInt(o.m_nCamGripSizePixel * 2);
  // The swatches read their options while painting, so a repaint is enough to show the reset
  // colours.
  update();
}

namespace {

// One row ties a list's control id and label to the option it edits and to its reset value. The
// member pointer lets the constructor and OnReset walk the same table.
struct ListBinding {
  int id;
  const char* label;
  int COptionsData::*member;
  int reset;
};

// The reset values are list positions: 0 none, 1 selected, 2 all.
const ListBinding kToolpathLists[] = {
    {2206, "IDS_OPT_TP_WORKING", &COptionsData::m_nCamShowWorkingToolpathType, 2},
    {2207, "IDS_OPT_TP_RAPID", &COptionsData::m_nCamShowRapidMovesType, 1},
    {2208, "IDS_OPT_TP_PLUNGE", &COptionsData::m_nCamShowPlungeType, 1},
    {2215, "IDS_OPT_TP_POINTS", &COptionsData::m_nCamShowPointsType, 1},
    {2209, "IDS_OPT_TP_WIDTH", &COptionsData::m_nCamApplyThicknessType, 1},
};

}  // namespace

COpzioniCamPage6::COpzioniCamPage6(unsigned templateId, std::function<void()> apply)
    : COptionsPageBase(templateId, std::move(apply)) {
  COptionsData& o = g_Options;
  auto* form = new QFormLayout(this);
  for (const ListBinding& b : kToolpathLists) {
    auto* list = new QComboBox(this);
    SetControlId(list, b.id);
    list->addItems({Text("IDS_OPT_TP_NONE"), Text("IDS_OPT_TP_SELECTED"), Text("IDS_OPT_TP_ALL")});
    form->addRow(Text(b.label), list);
    int* option = &(o.*b.member);
    // An option outside 0..2 shows as no selection, and the store skips that state, so a value
    // such as 5 survives a visit to the page.
    Bind([list, option] { list->setCurrentIndex(*option >= 0 && *option <= 2 ? *option : -1); },
         [list, option] {
           if (list->currentIndex() >= 0) *option = list->currentIndex();
         });
  }
  AddCheck(form, 1142, "IDS_OPT_TP_DOTTED", &o.m_nCamDottedRapidMoves);
  AddCheck(form, 1143, "IDS_OPT_TP_NUMBERS", &o.m_nCamShowElementsNumber);
  AddSwatch(form, 2210, "IDS_OPT_TP_C_WORK", &o.m_crCamWorkingToolpath);
  AddSwatch(form, 2211, "IDS_OPT_TP_C_WORK_SEL", &o.m_crCamWorkingToolpathSel);
  AddSwatch(form, 2212, "IDS_OPT_TP_C_RAPID", &o.m_crCamRapidMoves);
  AddSwatch(form, 2213, "IDS_OPT_TP_C_RAPID_SEL", &o.m_crCamRapidMovesSel);
  AddSwatch(form, 2214, "IDS_OPT_TP_C_PLUNGE", &o.m_crCamPlunges);
  AddSwatch(form, 2205, "IDS_OPT_TP_C_PLUNGE_SEL", &o.m_crCamPlungesSel);
  auto* reset = new QPushButton(Text("IDS_OPT_RESET"), this);
  SetControlId(reset, 1336);
  form->addRow(reset);
  connect(reset, &QPushButton::clicked, this, &COpzioniCamPage6::OnReset);
}

void COpzioniCamPage6::OnReset() {
  COptionsData& o = g_Options;
  for (const ListBinding& b : kToolpathLists) {
    o.*b.member = b.reset;
    // The list must follow the option, since leaving the page stores the list's index.
    if (auto* list = qobject_cast<QComboBox*>(GetControl(b.id))) list->setCurrentIndex(b.reset);
  }
  o.m_nCamDottedRapidMoves = 1;
  o.m_nCamShowElementsNumber = 0;
  // The check boxes are bound as well and have to match the two options just written.
  GetCheck(1142)->setChecked(true);
  GetCheck(1143)->setChecked(false);
  o.m_crCamWorkingToolpath = 0x008000;
  o.m_crCamWorkingToolpathSel = 0x0000FF;
  o.m_crCamRapidMoves = 0xFFFF00;
  o.m_crCamRapidMovesSel = 0xFF0000;
  o.m_crCamPlunges = 0xA4FFA4;
  o.m_crCamPlungesSel = 0x0080FF;
  update();
}

COpzioniCamPage5::COpzioniCamPage5(unsigned templateId, std::function<void()> apply)
    : COptionsPageBase(templateId, std::move(apply)) {
  auto* form = new QFormLayout(this);
  AddCheck(form, 1141, "IDS_OPT_IMPORT_REGIONS", &g_Options.m_nCamArcApproxRegions);
  AddCheck(form, 1142, "IDS_OPT_IMPORT_POLYLINES", &g_Options.m_nCamArcApproxPolylines);
}

COpzioniCamPage4::COpzioniCamPage4(unsigned templateId, std::function<void()> apply)
    : COpzioniPage4Base(templateId, std::move(apply)) {
  COptionsData& o = g_Options;
  auto* form = new QFormLayout(this);
  // Entries below 1 are stored as 1.
  AddIntEdit(form, 2125, "IDS_OPT_MAX_UNDO", &o.m_nMaxNumUndo, 1);
  AddCheck(form, 1141, "IDS_OPT_ZIP_CAM", &o.m_nZipCamFile);
  m_pBackup = AddCheck(form, 1142, "IDS_OPT_CAM_BACKUP", &o.m_nCamBackup);
  // Typing 3 seconds stores 10.
  m_pSeconds = AddIntEdit(form, 2126, "IDS_OPT_SECONDS", &o.m_nSecondsBetweenBackupsCam, 10);
  // The clicked signal is not sent when loading sets the box, which is why LoadExtra updates the
  // field itself.
  connect(m_pBackup, &QCheckBox::clicked, this, [this] { UpdateSecondsField(); });
  AddRightClickRows(form);
  AddCheck(form, 1144, "IDS_OPT_BANDING", &o.m_nBandingDisabled);
}

// Disabling only blocks typing; the field's bound store still runs and keeps its number.
void COpzioniCamPage4::UpdateSecondsField() { m_pSeconds->setEnabled(m_pBackup->isChecked()); }

// Runs after the bound loads, so the backup box already reflects its option when the seconds field
// is enabled or disabled.
void COpzioniCamPage4::LoadExtra() {
  COpzioniPage4Base::LoadExtra();
  UpdateSecondsField();
}

COpzioniCamSheet::COpzioniCamSheet(IOptionsSheetView* view, QWidget* parent)
    : COptionsSheetBase(view, parent),
      m_page1(508, ApplyHook(), view),
      m_page2(509, ApplyHook()),
      m_page6(519, ApplyHook()),
      m_page3(510, ApplyHook()),
      m_page5(512, ApplyHook()),
      m_page4(511, ApplyHook()) {
  // The pages are members of the sheet and are handed over by address, in an order that differs
  // from their numbering: 6 follows 2, and 4 comes last.
  AddPages({&m_page1, &m_page2, &m_page6, &m_page3, &m_page5, &m_page4});
}
