// The bridge-parameters dialog and the pieces both bridge dialogs share.
#include "cam/toolpaths/gui/BridgeParamsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "drawing/model/RBKCurves.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// A measure line between two points with an arrow head at each end.
void Measure(QPainter& p, QPointF a, QPointF b) {
  // The pen draws the line and the brush fills the heads, so the caller sets both to the same
  // colour first.
  p.drawLine(a, b);
  // The division makes d one pixel long. The floor of 1.0 keeps it finite when both points
  // coincide.
  const QPointF d = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
  const QPointF n(-d.y(), d.x());
  // Each head is a triangle 5 pixels long and 6 wide with its tip on the end point. From (60, 20)
  // to (110, 20), d is (1, 0) and n is (0, 1), so the first head is (60, 20), (65, 23), (65, 17);
  // the second uses -d and points the other way.
  for (const auto& [tip, dir] : {std::pair{a, d}, std::pair{b, -d}})
    p.drawPolygon(QPolygonF({tip, tip + 5 * dir + 3 * n, tip + 5 * dir - 3 * n}));
}

}  // namespace

namespace bridge_dlg {

QPixmap BridgePicture() {
  QPixmap pixmap(170, 80);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  // The material cut through on both sides of the bridge, which stays to height H.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(214, 190, 150));
  // The raised part runs from x 60 to 110 and from y 60 up to 35. The two measures and their
  // letters below repeat these coordinates, so they have to move together with the outline.
  p.drawPolygon(
      QPolygonF({{10, 70}, {10, 60}, {60, 60}, {60, 35}, {110, 35}, {110, 60}, {160, 60}, {160, 70}}));
  p.setPen(QPen(Qt::darkBlue, 1));
  p.setBrush(Qt::darkBlue);
  Measure(p, {60, 20}, {110, 20});
  Measure(p, {125, 35}, {125, 60});
  p.setPen(Qt::black);
  p.drawText(QRectF(60, 2, 50, 16), Qt::AlignCenter, "L");
  p.drawText(QRectF(130, 40, 20, 16), Qt::AlignCenter, "H");
  return pixmap;
}

// A view whose drawing is null gives the empty text too, so callers need no check of their own.
QString UnitText(const SBridgeDlgView* view) {
  return view && view->m_pDrawing ? QString::fromStdString(view->m_pDrawing->m_strUnitAbbrev) : QString();
}

double AtLeast(const CNumEdit4& edit, double minimum) { return std::max(minimum, edit.GetDouble()); }

}  // namespace bridge_dlg

// Only builds the controls; the values go in later, in OnInitDialog. The view is kept as a plain
// pointer and is read again in accept, so it must outlive the dialog.
CBridgeParamsDlg::CBridgeParamsDlg(const SBridgeDlgView* view, QWidget* parent)
    : CContextDialog(IDD, parent), m_pView(view) {
  setWindowTitle(Text("DLG507_CAPTION"));
  auto* grid = new QGridLayout;
  const auto add = [&](QWidget* w, int id, int row, int column) {
    // Id 0 marks a caption that nobody looks up, so it gets no control id.
    if (id) SetControlId(w, id);
    grid->addWidget(w, row, column);
  };
  add(new QLabel(Text("DLG505_LENGTH"), this), 0, 0, 0);
  m_pLength = new CNumEdit4(this);
  add(m_pLength, IDC_LENGTH, 0, 1);
  m_pLengthUnit = new QLabel(this);
  add(m_pLengthUnit, IDC_LENGTH_UNIT, 0, 2);
  add(new QLabel(Text("DLG505_HEIGHT"), this), 0, 1, 0);
  m_pHeight = new CNumEdit4(this);
  add(m_pHeight, IDC_HEIGHT, 1, 1);
  m_pHeightUnit = new QLabel(this);
  add(m_pHeightUnit, IDC_HEIGHT_UNIT, 1, 2);
  m_pApplyLength = new QCheckBox(Text("DLG507_APPLY_LENGTH"), this);
  add(m_pApplyLength, IDC_APPLY_LENGTH, 2, 0);
  m_pApplyHeight = new QCheckBox(Text("DLG507_APPLY_HEIGHT"), this);
  add(m_pApplyHeight, IDC_APPLY_HEIGHT, 3, 0);
  auto* picture = new QLabel(this);
  picture->setPixmap(bridge_dlg::BridgePicture());
  grid->addWidget(picture, 0, 3, 4, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(CreateButtonBox(true));
  // The clicked signal does not fire for setChecked, which is why OnInitDialog calls
  // UpdateOkButton itself after setting the switches.
  connect(m_pApplyLength, &QCheckBox::clicked, this, &CBridgeParamsDlg::UpdateOkButton);
  connect(m_pApplyHeight, &QCheckBox::clicked, this, &CBridgeParamsDlg::UpdateOkButton);
}

QWidget* CBridgeParamsDlg::GetControl(int id) const { return FindControl(this, id); }

bool CBridgeParamsDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pApplyLength->setChecked(m_bApplyLength);
  m_pApplyHeight->setChecked(m_bApplyHeight);
  // Without a view there is no unit and no number of decimals to format with, so the edits and
  // unit labels stay as built.
  if (!m_pView) return true;
  m_pLengthUnit->setText(bridge_dlg::UnitText(m_pView));
  m_pHeightUnit->setText(bridge_dlg::UnitText(m_pView));
  m_pLength->SetDouble(m_dLength, m_pView->m_nDecimals);
  m_pHeight->SetDouble(m_dHeight, m_pView->m_nDecimals);
  UpdateOkButton();
  return true;
}

void CBridgeParamsDlg::UpdateOkButton() {
  if (QWidget* ok = GetControl(IDOK))
    ok->setEnabled(m_pApplyLength->isChecked() || m_pApplyHeight->isChecked());
}

// Fills the public members before the base class closes the dialog, so the caller can read them
// afterwards. Both values are read even when their switch is off; the caller has to look at the
// switches.
void CBridgeParamsDlg::accept() {
  m_bApplyLength = m_pApplyLength->isChecked();
  m_bApplyHeight = m_pApplyHeight->isChecked();
  // With a minimum of 0.5, a typed 0.3 becomes 0.5 without a message. Without a view the floor is
  // 0, which still turns a negative entry into 0.
  m_dLength = bridge_dlg::AtLeast(*m_pLength, m_pView ? m_pView->m_dMinBridgeLength : 0.0);
  m_dHeight = bridge_dlg::AtLeast(*m_pHeight, m_pView ? m_pView->m_dMinBridgeHeight : 0.0);
  CContextDialog::accept();
}
