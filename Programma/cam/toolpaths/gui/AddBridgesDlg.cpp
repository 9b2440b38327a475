// The add-bridges dialog: its controls, first-run defaults, the selected regions' count, the
// controls that follow the mode and the scope, and the values read on OK and "x".
#include "cam/toolpaths/gui/AddBridgesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "cam/toolpaths/gui/BridgeParamsDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned kIdsRegionsSelected = 64048;
constexpr unsigned kIdsNoRegionsSelected = 64049;
// The spacing is never below 5 mm.
constexpr double kMinSpacingMm = 5.0;
// The same colour as the background fill of SelectBitmap (255, 0, 255); the two must change
// together for the button to drop the background.
constexpr uint32_t kMagenta = 0xFF00FF;

using ui::Text;

// Bitmap 387: a small pointer arrow on the transparent magenta.
QImage SelectBitmap() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  QPainter p(&image);
  // Smoothed edges would blend into the magenta, and those mixed pixels would no longer match the
  // transparent colour.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}}));
  return image;
}

}  // namespace

// Only builds and connects the controls; the values are put into them in OnInitDialog. The values
// are held by reference and the view by pointer, so both must outlive the dialog.
CAddBridgesDlg::CAddBridgesDlg(SAddBridgesValues& values, const SBridgeDlgView* view, QWidget* parent)
    : CContextDialog(IDD, parent), m_values(values), m_pView(view) {
  setWindowTitle(Text("DLG505_CAPTION"));
  auto* grid = new QGridLayout;
  // Places a control in the grid; an id of 0 is for plain captions that nobody looks up by id.
  const auto add = [&](QWidget* w, int id, int row, int column, int span = 1) {
    if (id) SetControlId(w, id);
    grid->addWidget(w, row, column, 1, span);
    return w;
  };
  // The unit labels start empty and get their text in OnInitDialog, once the drawing's unit is at
  // hand.
  const auto unit = [&](int id, int row) {
    auto* label = new QLabel(this);
    add(label, id, row, 2);
    return label;
  };
  m_pModeCount = new QRadioButton(Text("DLG505_MODE_COUNT"), this);
  add(m_pModeCount, IDC_MODE_COUNT, 0, 0);
  m_pCount = new CNumEdit2(this);
  add(m_pCount, IDC_COUNT, 0, 1);
  add(new QLabel(Text("DLG505_PER_CONTOUR"), this), 0, 0, 2, 2);
  m_pModeSpacing = new QRadioButton(Text("DLG505_MODE_SPACING"), this);
  add(m_pModeSpacing, IDC_MODE_SPACING, 1, 0);
  m_pSpacing = new CNumEdit4(this);
  add(m_pSpacing, IDC_SPACING, 1, 1);
  m_pUnits[0] = unit(IDC_SPACING_UNIT, 1);
  add(new QLabel(Text("DLG505_MINIMUM"), this), 0, 2, 0);
  m_pMinimum = new CNumEdit2(this);
  add(m_pMinimum, IDC_MINIMUM, 2, 1);
  add(new QLabel(Text("DLG505_MAXIMUM"), this), 0, 3, 0);
  m_pMaximum = new CNumEdit2(this);
  add(m_pMaximum, IDC_MAXIMUM, 3, 1);
  add(new QLabel(Text("DLG505_LENGTH"), this), 0, 4, 0);
  m_pLength = new CNumEdit4(this);
  add(m_pLength, IDC_LENGTH, 4, 1);
  m_pUnits[1] = unit(IDC_LENGTH_UNIT, 4);
  add(new QLabel(Text("DLG505_HEIGHT"), this), 0, 5, 0);
  m_pHeight = new CNumEdit4(this);
  add(m_pHeight, IDC_HEIGHT, 5, 1);
  m_pUnits[2] = unit(IDC_HEIGHT_UNIT, 5);
  auto* picture = new QLabel(this);
  picture->setPixmap(bridge_dlg::BridgePicture());
  grid->addWidget(picture, 2, 3, 4, 1);
  add(new QLabel(Text("DLG505_APPLY_TO"), this), 0, 6, 0);
  m_pApplyTo = new QComboBox(this);
  // The entry order is part of the data: the index chosen here is stored as m_nApplyTo and
  // compared with kSelectedRegions. The list of existing-bridge choices below works the same way
  // with m_nExisting.
  m_pApplyTo->addItems({Text("DLG505_ALL_REGIONS"), Text("DLG505_SELECTED_REGIONS")});
  add(m_pApplyTo, IDC_APPLY_TO, 6, 1, 2);
  m_pSelectedCount = new QLabel(this);
  add(m_pSelectedCount, IDC_SELECTED_COUNT, 6, 3);
  add(new QLabel(Text("DLG505_EXISTING"), this), 0, 7, 0);
  m_pExisting = new QComboBox(this);
  m_pExisting->addItems({Text("DLG505_IGNORING"), Text("DLG505_UPDATING")});
  add(m_pExisting, IDC_EXISTING, 7, 1, 2);
  auto* selectRow = new QHBoxLayout;
  m_pSelect = new CGradientButton(this);
  m_pSelect->setText(Text("DLG505_SELECT_BUTTON"));
  SetControlId(m_pSelect, IDC_SELECT);
  m_pSelectLabel = new QLabel(Text("DLG505_SELECT_REGIONS"), this);
  SetControlId(m_pSelectLabel, IDC_SELECT_REGIONS);
  selectRow->addWidget(m_pSelect);
  selectRow->addWidget(m_pSelectLabel);
  selectRow->addStretch();
  grid->addLayout(selectRow, 7, 3);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(CreateButtonBox(true));

  // These signals come from user actions only, not from values set by code, so OnInitDialog has to
  // call UpdateControls itself.
  connect(m_pModeCount, &QRadioButton::clicked, this, [this] { UpdateControls(); });
  connect(m_pModeSpacing, &QRadioButton::clicked, this, [this] { UpdateControls(); });
  connect(m_pApplyTo, &QComboBox::activated, this, [this] { UpdateControls(); });
  connect(m_pSelect, &QPushButton::clicked, this, &CAddBridgesDlg::OnSelectRegions);
}

QWidget* CAddBridgesDlg::GetControl(int id) const { return FindControl(this, id); }

// The select button closes the dialog with its own result code, which is passed through; anything
// else but acceptance counts as cancel.
int CAddBridgesDlg::RunModal() {
  const int result = exec();
  if (result == IDC_SELECT) return IDC_SELECT;
  return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CAddBridgesDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  // Without a view or a drawing the controls stay as built: no defaults, units or count are filled
  // in.
  if (!m_pView || !m_pView->m_pDrawing) return true;
  CRBKCurves& drawing = *m_pView->m_pDrawing;
  // The flag lives in the caller's record, so defaults are set at the first opening only and later
  // openings show the values last used.
  if (m_values.m_bFirstRun) {
    m_values.m_bFirstRun = 0;
    m_values.SetDefaults(drawing.IsInch());
  }
  const QString unit = bridge_dlg::UnitText(m_pView);
  for (QLabel* label : m_pUnits) label->setText(unit);
  // This changes the selection in the drawing itself, leaving only regions selected. The count
  // taken next is the one accept tests on OK.
  drawing.DeselectAllButKind(KIND_REGION);
  m_values.m_nSelectedRegions = drawing.CountSelectedOfKind(KIND_REGION);
  m_pSelectedCount->setText(QString::fromStdString(
      platform::FormatC(platform::LoadString(kIdsRegionsSelected).c_str(), m_values.m_nSelectedRegions)));
  m_pSelect->SetColors(SelectBitmap(), kMagenta);
  m_pSelect->SetGradientMode(CGradientButton::kCaptionLeft);
  // Must come before UpdateControls, which starts by reading the choices back from the controls
  // and would otherwise overwrite the stored ones with the controls' initial state.
  ShowValues();
  UpdateControls();
  return true;
}

// Any mode other than spacing shows as the fixed count. Without a view the lengths are shown with
// one decimal.
void CAddBridgesDlg::ShowValues() {
  (m_values.m_nMode == SAddBridgesValues::kModeSpacing ? m_pModeSpacing : m_pModeCount)->setChecked(true);
  m_pApplyTo->setCurrentIndex(m_values.m_nApplyTo);
  m_pExisting->setCurrentIndex(m_values.m_nExisting);
  m_pCount->SetInt(m_values.m_nCount);
  m_pMinimum->SetInt(m_values.m_nMinimum);
  m_pMaximum->SetInt(m_values.m_nMaximum);
  const int decimals = m_pView ? m_pView->m_nDecimals : 1;
  m_pSpacing->SetDouble(m_values.m_dSpacing, decimals);
  m_pLength->SetDouble(m_values.m_dLength, decimals);
  m_pHeight->SetDouble(m_values.m_dHeight, decimals);
}

void CAddBridgesDlg::ReadChoices() {
  m_values.m_nMode =
      m_pModeSpacing->isChecked() ? SAddBridgesValues::kModeSpacing : SAddBridgesValues::kModeCount;
  // A list without a current entry reports -1, which is stored as the first entry, 0.
  m_values.m_nApplyTo = std::max(0, m_pApplyTo->currentIndex());
  m_values.m_nExisting = std::max(0, m_pExisting->currentIndex());
}

// The mode and both list choices are written to the caller's record here, so they change with the
// user's clicks and not only on OK.
void CAddBridgesDlg::UpdateControls() {
  ReadChoices();
  const bool spacing = m_values.m_nMode == SAddBridgesValues::kModeSpacing;
  // Disabling only blocks typing: ReadValues still reads all fields, so the numbers of the mode
  // not in use are kept too.
  m_pCount->setEnabled(!spacing);
  m_pSpacing->setEnabled(spacing);
  m_pMinimum->setEnabled(spacing);
  m_pMaximum->setEnabled(spacing);
  const bool selected = m_values.m_nApplyTo == SAddBridgesValues::kSelectedRegions;
  m_pSelect->setVisible(selected);
  m_pSelectLabel->setVisible(selected);
}

// Reads all fields into the caller's record, raising spacing, length and height to their lower
// limits on the way.
void CAddBridgesDlg::ReadValues() {
  ReadChoices();
  m_values.m_nCount = m_pCount->GetInt();
  m_values.m_nMinimum = m_pMinimum->GetInt();
  m_values.m_nMaximum = m_pMaximum->GetInt();
  const double mmPerUnit = m_pView && m_pView->m_pDrawing ? m_pView->m_pDrawing->m_dMmPerUnit : 1.0;
  // The limit is in millimetres while the field is in drawing units. With 25.4 mm per unit it
  // becomes 5 / 25.4, about 0.197, so an entry of 0.1 is stored as 0.197. A factor of zero or less
  // counts as 1 to keep the division valid.
  const double minSpacing = kMinSpacingMm / (mmPerUnit > 0.0 ? mmPerUnit : 1.0);
  const double spacing = m_pSpacing->GetDouble();
  m_values.m_dSpacing = spacing > minSpacing ? spacing : minSpacing;
  // Without a view the lower limit for length and height is 0.
  m_values.m_dLength = bridge_dlg::AtLeast(*m_pLength, m_pView ? m_pView->m_dMinBridgeLength : 0.0);
  m_values.m_dHeight = bridge_dlg::AtLeast(*m_pHeight, m_pView ? m_pView->m_dMinBridgeHeight : 0.0);
}

// The values are stored before the test, so they are in the record even when OK is refused.
// Returning without the base call keeps the dialog open.
void CAddBridgesDlg::accept() {
  ReadValues();
  if (m_values.m_nApplyTo == SAddBridgesValues::kSelectedRegions && m_values.m_nSelectedRegions == 0) {
    platform::MessageBox(kIdsNoRegionsSelected, platform::MsgIcon::Stop);
    return;
  }
  CContextDialog::accept();
}

// Storing the values first lets a later opening with the same record show what was typed. Closing
// through done goes past accept, so having no region selected does not stop the user here.
void CAddBridgesDlg::OnSelectRegions() {
  ReadValues();
  done(IDC_SELECT);
}
