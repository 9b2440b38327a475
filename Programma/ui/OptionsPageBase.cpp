// Shared parts of the options sheets' pages and the snaps page.
#include "ui/OptionsPageBase.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "shell/Globals.h"
#include "shell/OptionsData.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

using ui::Text;

namespace {

// Pages are built from labelled fields tied to plain int options. A page registers a load and a
// store closure for each edit or check box; OnInitDialog runs the loads, while OnKillActive and
// OnApply run the stores once the page has been shown. Swatches stand outside that cycle: they
// read their option when painted and write it as soon as a colour is accepted. Closures and
// swatches keep raw pointers, so an option must outlive its page; the snaps page passes members of
// g_Options.
QColor FromColorRef(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// The default chooser packs the picked colour with red in the low byte: red 255, green 128, blue 0
// becomes 0x0080FF. A cancelled dialog yields an invalid colour, and the caller's value then stays
// untouched.
CColorSwatch::CColorSwatch(int* option, QWidget* parent) : QLabel(parent), m_pOption(option) {
  setMinimumSize(48, 18);
  setFrameShape(QFrame::Box);
  m_chooseColor = [this](int& color) {
    QColor chosen = QColorDialog::getColor(FromColorRef(color), this);
    if (!chosen.isValid()) return false;
    color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    return true;
  };
}

void CColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // m_shownColor wins over the option, which may hold something other than a colour; with neither,
  // the swatch paints black.
  int color = m_shownColor ? m_shownColor() : (m_pOption ? *m_pOption : 0);
  p.fillRect(rect().adjusted(1, 1, -1, -1), FromColorRef(color));
}

void CColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnClicked();
}

void CColorSwatch::OnClicked() {
  if (!m_pOption || !m_chooseColor) return;
  // The chooser works on a copy, so the option changes only when it returns true.
  int color = *m_pOption;
  if (m_chooseColor(color)) {
    *m_pOption = color;
    repaint();
  }
}

COptionsPageBase::COptionsPageBase(unsigned templateId, std::function<void()> apply)
    : CContextPropertyPage(templateId, templateId), m_apply(std::move(apply)) {}

// Loads and stores run in the order of binding, ahead of LoadExtra and StoreExtra.
void COptionsPageBase::Bind(std::function<void()> load, std::function<void()> store) {
  m_loads.push_back(std::move(load));
  m_stores.push_back(std::move(store));
}

bool COptionsPageBase::OnInitDialog() {
  CContextPropertyPage::OnInitDialog();
  for (auto& load : m_loads) load();
  LoadExtra();
  return true;
}

void COptionsPageBase::showEvent(QShowEvent* event) {
  m_bShown = true;
  CContextPropertyPage::showEvent(event);
}

// Until the page is shown, its fields are not taken as user input, and the options keep their
// values.
void COptionsPageBase::OnKillActive() {
  if (!m_bShown) return;
  for (auto& store : m_stores) store();
  StoreExtra();
}

bool COptionsPageBase::OnApply() {
  // Only pages that were shown take part in Apply and OK, as on the platform.
  if (!m_bShown) return true;
  // The fields are stored first so that m_apply pushes the new values.
  OnKillActive();
  if (m_apply) m_apply();
  return true;
}

// Searches nested children too and returns the first match. The typed getters below also give null
// when the id belongs to another kind of widget.
QWidget* COptionsPageBase::GetControl(int id) const {
  for (QWidget* w : findChildren<QWidget*>())
    if (GetControlId(w) == id) return w;
  return nullptr;
}

CNumEdit* COptionsPageBase::GetIntEdit(int id) const { return qobject_cast<CNumEdit*>(GetControl(id)); }

CColorSwatch* COptionsPageBase::GetSwatch(int id) const {
  return qobject_cast<CColorSwatch*>(GetControl(id));
}

QCheckBox* COptionsPageBase::GetCheck(int id) const { return qobject_cast<QCheckBox*>(GetControl(id)); }

void COptionsPageBase::SetColorChooser(const ColorChooser& chooser) {
  // Swatches with a shown colour of their own edit something else (a colour index).
  for (CColorSwatch* s : findChildren<CColorSwatch*>())
    if (!s->m_shownColor) s->m_chooseColor = chooser;
}

CColorSwatch* COptionsPageBase::AddSwatch(QFormLayout* form, int id, const char* labelKey, int* option) {
  auto* swatch = new CColorSwatch(option, this);
  SetControlId(swatch, id);
  form->addRow(Text(labelKey), swatch);
  return swatch;
}

// An option of 3 shows as 6. Typing 7 stores 3 by integer division; typing 2 halves to 1, which a
// minHalf of 3 raises to 3.
CNumEdit* COptionsPageBase::AddHalfSizeEdit(QFormLayout* form, int id, const char* labelKey, int* option,
                                            int minHalf) {
  auto* edit = new CNumEdit(this);
  SetControlId(edit, id);
  form->addRow(Text(labelKey), edit);
  Bind([edit, option] { edit->SetInt(*option * 2); },
       [edit, option, minHalf] { *option = std::max(minHalf, edit->GetInt() / 2); });
  return edit;
}

// A null labelKey gives the row an empty label. The limit acts on storing, not while typing.
CNumEdit* COptionsPageBase::AddIntEdit(QFormLayout* form, int id, const char* labelKey, int* option,
                                       int minimum) {
  auto* edit = new CNumEdit(this);
  SetControlId(edit, id);
  form->addRow(labelKey ? Text(labelKey) : QString(), edit);
  Bind([edit, option] { edit->SetInt(*option); },
       [edit, option, minimum] { *option = std::max(minimum, edit->GetInt()); });
  return edit;
}

// Any nonzero option shows as checked and is stored back as 1.
QCheckBox* COptionsPageBase::AddCheck(QFormLayout* form, int id, const char* labelKey, int* option) {
  auto* check = new QCheckBox(Text(labelKey), this);
  SetControlId(check, id);
  form->addRow(check);
  Bind([check, option] { check->setChecked(*option != 0); },
       [check, option] { *option = check->isChecked() ? 1 : 0; });
  return check;
}

COpzioniPage3::COpzioniPage3(unsigned templateId, std::function<void()> apply)
    : COptionsPageBase(templateId, std::move(apply)) {
  COptionsData& o = g_Options;
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel(Text("IDS_OPT_AUTOSNAP"), this));
  // The limit applies to the halved value, so 3 here means a smallest shown size of 6.
  AddHalfSizeEdit(form, 2123, "IDS_OPT_SIZE", &o.m_nAutosnapMarkerSizePixel, 3);
  AddSwatch(form, 2124, "IDS_OPT_COLOR", &o.m_crCadOSnaps);
  AddIntEdit(form, 2125, "IDS_OPT_LIFETIME", &o.m_nOSnapElementsLifeSeconds);
  AddIntEdit(form, 2126, "IDS_OPT_LIFETIME_FAR", &o.m_nOSnapElementsLifeSecondsFar, 2);
  AddCheck(form, 1141, "IDS_OPT_MULTI_OSNAP", &o.m_nMultiOSnap);
  form->addRow(new QLabel(Text("IDS_OPT_POLAR_SNAP"), this));
  AddHalfSizeEdit(form, 2127, "IDS_OPT_SIZE", &o.m_nSnapMarkerSizePixel, 2);
  AddSwatch(form, 2128, "IDS_OPT_COLOR", &o.m_crCadOrthoMarker);
  form->addRow(new QLabel(Text("IDS_OPT_SMART_SNAP"), this));
  AddHalfSizeEdit(form, 2129, "IDS_OPT_SIZE", &o.m_nSmartSnapMarkerSizePixel, 2);
  AddSwatch(form, 2130, "IDS_OPT_COLOR", &o.m_crCadSmartMarker);
}
