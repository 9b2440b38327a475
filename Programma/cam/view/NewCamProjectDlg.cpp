// The new CAM project dialog: its controls, defaults, unit conversion, origin picture and OK.
#include "cam/view/NewCamProjectDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "cam/view/UnitCombo.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

// Collects unit, stock size, tolerance and origin spot for a new project, starting from the values
// the last OK wrote to the ini file. The constructor reads them and builds the controls,
// OnInitDialog fills them, and m_bInitialized then opens the way for unit changes and painting.
// The origin is kept both as three axis indices and as one packed spot number, which UpdateOrigin
// and SelectSpot keep in agreement. accept() stores the fields again and publishes the tolerance
// in g_Options.
constexpr const char* kSection = "NewCamDoc";
// The reciprocal of 25.4, the factor used for the opposite conversion.
constexpr double kMmToInch = 0.03937007874015748;

// Spots 0 to 8 lie on the bottom face, 9 to 17 on the top face; rows front to back, columns left
// to right.
constexpr std::array<QPoint, CNewCamProjectDlg::kSpotCount> kSpots = {{
    {300, 192},
    {399, 192},
    {498, 192},
    {341, 150},
    {440, 150},
    {540, 150},
    {383, 108},
    {482, 108},
    {581, 108},
    {300, 153},
    {399, 153},
    {498, 153},
    {341, 111},
    {440, 111},
    {540, 111},
    {383, 70},
    {482, 70},
    {581, 70},
}};
// Beside the width, height and thickness fields.
constexpr std::array<QPoint, 3> kLegend = {{{200, 92}, {200, 128}, {200, 160}}};
// In pixels. No two spots are closer than 38, so a click can be within reach of one spot at most.
constexpr double kSpotReach = 6.0;
// Separate bits, so that axes can be combined in one argument of DrawAxes.
constexpr int kAxisX = 1, kAxisY = 2, kAxisZ = 4;

using ui::Text;

void Arrow(QPainter& p, QPoint from, QPoint to, QPoint h1, QPoint h2) {
  p.drawLine(from, to);
  QPainterPath head;
  head.moveTo(to);
  head.lineTo(h1);
  head.lineTo(h2);
  head.closeSubpath();
  p.drawPath(head);
}

}  // namespace

CNewCamProjectDlg::CNewCamProjectDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  const CIniFile ini;
  m_strUnitName = ini.GetString(kSection, "NomeUnita", "millimeter");
  m_dWidth = ini.GetDouble(kSection, "Width", 300.0);
  m_dHeight = ini.GetDouble(kSection, "Height", 200.0);
  m_dThickness = ini.GetDouble(kSection, "Thickness", 20.0);
  m_dTolerance = ini.GetDouble(kSection, "Tolerance", 0.01);
  m_nXOrigin = ini.GetInt(kSection, "iXOrigin", 0);
  m_nYOrigin = ini.GetInt(kSection, "iYOrigin", 0);
  m_nZOrigin = ini.GetInt(kSection, "iZOrigin", 0);
  // The ini file may hold any integers, so the indices are clamped before they serve to find a
  // spot.
  UpdateOrigin();

  setWindowTitle(Text("DLG504_CAPTION"));
  setFixedSize(630, 280);
  const auto place = [](QWidget* w, int id, QRect r) {
    // Id 0 marks a widget that gets no control id, such as a plain label.
    if (id) SetControlId(w, id);
    w->setGeometry(r);
    return w;
  };
  place(new QLabel(Text("DLG504_UNIT"), this), 0, QRect(12, 28, 90, 20));
  m_pUnit = new QComboBox(this);
  place(m_pUnit, IDC_UNIT, QRect(104, 24, 150, 26));
  const char* labels[4] = {"DLG504_WIDTH", "DLG504_HEIGHT", "DLG504_THICKNESS", "DLG504_TOLERANCE"};
  const int ids[4] = {IDC_WIDTH, IDC_HEIGHT, IDC_THICKNESS, IDC_TOLERANCE};
  for (int i = 0; i < 4; ++i) {
    const int y = 82 + 35 * i;
    place(new QLabel(Text(labels[i]), this), 0, QRect(12, y, 90, 22));
    m_pEdits[static_cast<size_t>(i)] = new CNumEdit4(this);
    place(m_pEdits[static_cast<size_t>(i)], ids[i], QRect(104, y, 64, 22));
    m_pUnitLabels[static_cast<size_t>(i)] = new QLabel("mm", this);
    place(m_pUnitLabels[static_cast<size_t>(i)], IDC_UNIT_LABEL_FIRST + i, QRect(172, y, 26, 22));
  }
  place(new QLabel(Text("DLG504_PICTURE"), this), 0, QRect(270, 8, 350, 20));
  auto* frame = new QWidget(this);
  // This widget covers the picture, so it lets clicks through to the dialog, whose mousePressEvent
  // picks the spot.
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  place(frame, IDC_PICTURE, QRect(270, 34, 345, 190));
  QDialogButtonBox* buttons = CreateButtonBox(true);
  buttons->setGeometry(QRect(270, 236, 345, 34));
  connect(m_pUnit, &QComboBox::currentIndexChanged, this, [this] {
    // Filling the combo in OnInitDialog also changes its index; converting then would read fields
    // that have no values yet.
    if (m_bInitialized) OnUnitChanged();
  });
}

CNumEdit4* CNewCamProjectDlg::GetEdit(int id) const {
  const int ids[4] = {IDC_WIDTH, IDC_HEIGHT, IDC_THICKNESS, IDC_TOLERANCE};
  for (size_t i = 0; i < 4; ++i)
    if (ids[i] == id) return m_pEdits[i];
  return nullptr;
}

QString CNewCamProjectDlg::GetUnitLabel() const { return QString::fromStdString(m_strUnitLabel); }

QPoint CNewCamProjectDlg::GetSpot(int index) {
  return index >= 0 && index < kSpotCount ? kSpots[static_cast<size_t>(index)] : QPoint();
}

int CNewCamProjectDlg::FindSpot(QPoint point) {
  // Larger than any distance inside the dialog, so the first spot always replaces it.
  double best = 10000.0;
  int found = -1;
  for (int i = 0; i < kSpotCount; ++i) {
    const QPoint s = kSpots[static_cast<size_t>(i)];
    const double d = std::hypot(double(point.x() - s.x()), double(point.y() - s.y()));
    if (d < best) {
      best = d;
      found = i;
    }
  }
  // The limit itself is a miss: (305, 192) lies 5 from spot 0 and selects it, (306, 192) lies 6
  // away and gives -1.
  return best < kSpotReach ? found : -1;
}

void CNewCamProjectDlg::UpdateOrigin() {
  m_nXOrigin = std::clamp(m_nXOrigin, 0, 2);
  m_nYOrigin = std::clamp(m_nYOrigin, 0, 2);
  m_nZOrigin = std::clamp(m_nZOrigin, 0, 1);
  // Z counts nines, Y threes and X ones: the centre of the top face, with all three indices 1,
  // gives (1 x 3 + 1) x 3 + 1 = 13.
  m_nOrigin = (m_nZOrigin * 3 + m_nYOrigin) * 3 + m_nXOrigin;
}

bool CNewCamProjectDlg::SelectSpot(int index) {
  // Takes in the -1 of FindSpot, so a click beside the spots leaves the origin as it was.
  if (index < 0 || index >= kSpotCount) return false;
  m_nOrigin = index;
  // The reverse of UpdateOrigin: 13 gives Z 13 / 9 = 1, Y (13 % 9) / 3 = 1 and X 13 % 3 = 1.
  m_nZOrigin = index / 9;
  m_nYOrigin = (index % 9) / 3;
  m_nXOrigin = index % 3;
  return true;
}

bool CNewCamProjectDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  FillUnitCombo(m_Units, *m_pUnit);
  const int named = m_pUnit->findText(QString::fromStdString(m_strUnitName), Qt::MatchExactly);
  // A stored name missing from the list leaves the combo's own selection, and the lines below take
  // the unit from whatever is selected.
  if (named >= 0) m_pUnit->setCurrentIndex(named);
  if (GetSelectedUnit(m_Units, *m_pUnit, m_strUnitName, m_strUnitAbbrev, m_dUnitFactor))
    SetUnitLabel(m_strUnitAbbrev);
  ShowValues(3, 5, 0.0, 0.0);
  // When a job is edited, its unit, width and height are locked; thickness, tolerance and origin
  // stay open.
  if (m_bEditJob == 1) {
    m_pUnit->setEnabled(false);
    m_pEdits[0]->setEnabled(false);
    m_pEdits[1]->setEnabled(false);
    UpdateOrigin();
  }
  m_bInitialized = true;
  return true;
}

void CNewCamProjectDlg::ShowValues(int lengthDecimals, int toleranceDecimals, double add,
                                   double addTolerance) {
  // The additions go to the displayed text only; the members keep their exact values until
  // ReadEdits.
  m_pEdits[0]->SetDouble(m_dWidth + add, lengthDecimals);
  m_pEdits[1]->SetDouble(m_dHeight + add, lengthDecimals);
  m_pEdits[2]->SetDouble(m_dThickness + add, lengthDecimals);
  m_pEdits[3]->SetDouble(m_dTolerance + addTolerance, toleranceDecimals);
}

void CNewCamProjectDlg::ReadEdits() {
  m_dWidth = m_pEdits[0]->GetDouble();
  m_dHeight = m_pEdits[1]->GetDouble();
  m_dThickness = m_pEdits[2]->GetDouble();
  m_dTolerance = m_pEdits[3]->GetDouble();
}

void CNewCamProjectDlg::SetUnitLabel(const std::string& text) {
  m_strUnitLabel = text;
  for (QLabel* label : m_pUnitLabels) label->setText(QString::fromStdString(text));
}

void CNewCamProjectDlg::OnUnitChanged() {
  // The fields are read first so that figures just typed are converted too.
  ReadEdits();
  if (!GetSelectedUnit(m_Units, *m_pUnit, m_strUnitName, m_strUnitAbbrev, m_dUnitFactor)) return;
  // The label still names the unit of the figures on display, so an equal abbreviation means there
  // is nothing to convert.
  if (m_strUnitAbbrev == m_strUnitLabel) return;
  // The factor is in millimetres per unit: inches, at 25.4, multiply by 0.03937 and turn 300 into
  // 11.811; millimetres, at 1, multiply by 25.4.
  const double k = m_dUnitFactor > 1.5 ? kMmToInch : 25.4;
  m_dWidth *= k;
  m_dHeight *= k;
  m_dThickness *= k;
  m_dTolerance *= k;
  // The small additions hide the loss of a round trip: 300 mm shown as 11.811 in comes back as
  // 299.9994, and with 0.005 added it is 300.0044, shown as 300.0.
  if (m_dUnitFactor > 1.5)
    ShowValues(3, 5, 0.0, 0.0);
  else
    ShowValues(1, 3, 0.005, 0.00005);
  // Updated last, because the comparison above relies on the label of the old unit.
  SetUnitLabel(m_strUnitAbbrev);
}

void CNewCamProjectDlg::accept() {
  GetSelectedUnit(m_Units, *m_pUnit, m_strUnitName, m_strUnitAbbrev, m_dUnitFactor);
  ReadEdits();
  const CIniFile ini;
  ini.WriteString(kSection, "NomeUnita", m_strUnitName);
  ini.WriteDouble(kSection, "Width", m_dWidth);
  ini.WriteDouble(kSection, "Height", m_dHeight);
  ini.WriteDouble(kSection, "Thickness", m_dThickness);
  ini.WriteDouble(kSection, "Tolerance", m_dTolerance);
  ini.WriteInt(kSection, "iXOrigin", m_nXOrigin);
  ini.WriteInt(kSection, "iYOrigin", m_nYOrigin);
  ini.WriteInt(kSection, "iZOrigin", m_nZOrigin);
  // NewProject copies this value into the size record of the new document.
  g_Options.m_dTollUnits = m_dTolerance;
  CContextDialog::accept();
}

void CNewCamProjectDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && SelectSpot(FindSpot(event->position().toPoint()))) repaint();
  CContextDialog::mousePressEvent(event);
}

// ---- Picture

void CNewCamProjectDlg::DrawAxes(QPainter& p, QPoint at, int which) {
  const int x = at.x(), y = at.y();
  if (which & kAxisX) Arrow(p, at, {x + 15, y}, {x + 12, y + 2}, {x + 12, y - 2});
  // Y is drawn as a diagonal, the direction of depth in the oblique picture.
  if (which & kAxisY) Arrow(p, at, {x + 10, y - 10}, {x + 7, y - 9}, {x + 9, y - 7});
  if (which & kAxisZ) Arrow(p, at, {x, y - 15}, {x + 2, y - 12}, {x - 2, y - 12});
}

// The stock in an oblique view, its spots blue.
void CNewCamProjectDlg::DrawStock(QPainter& p) const {
  const QPoint frontLeft = kSpots[0], frontRight = kSpots[2], backRight = kSpots[8], backLeft = kSpots[6];
  // The offset from bottom to top face, (0, -39), is taken at the front left corner and used for
  // all four.
  const QPoint up = kSpots[9] - kSpots[0];
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(QColor(222, 200, 160));
  p.drawPolygon(QPolygon({frontLeft + up, frontRight + up, backRight + up, backLeft + up}));
  p.setBrush(QColor(196, 170, 128));
  p.drawPolygon(QPolygon({frontLeft, frontRight, frontRight + up, frontLeft + up}));
  p.setBrush(QColor(170, 145, 105));
  p.drawPolygon(QPolygon({frontRight, backRight, backRight + up, frontRight + up}));
  // The three edges hidden behind the stock are dashed, and drawn after the faces, which would
  // cover them.
  p.setPen(QPen(QColor(70, 70, 70), 1, Qt::DashLine));
  p.drawLine(frontLeft, backLeft);
  p.drawLine(backLeft, backRight);
  p.drawLine(backLeft, backLeft + up);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 255));
  for (const QPoint& s : kSpots) p.drawEllipse(s, 4, 4);
}

void CNewCamProjectDlg::paintEvent(QPaintEvent* event) {
  CContextDialog::paintEvent(event);
  if (!m_bInitialized) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawStock(p);
  const QPoint spot = GetSpot(m_nOrigin);
  const int all = kAxisX | kAxisY | kAxisZ;
  p.setBrush(Qt::NoBrush);
  // A wide white pass goes under the thin coloured arrows, so they stand out against the stock and
  // the blue spots.
  p.setPen(QPen(Qt::white, 3));
  DrawAxes(p, spot, all);
  for (const QPoint& a : kLegend) DrawAxes(p, a, all);
  p.setPen(QPen(QColor(192, 192, 192), 1));
  for (const QPoint& a : kLegend) DrawAxes(p, a, all);
  p.setPen(QPen(Qt::red, 1));
  DrawAxes(p, spot, all);
  // Over the grey triads, one red axis each shows what the field beside it measures: X for width,
  // Y for height, Z for thickness.
  DrawAxes(p, kLegend[0], kAxisX);
  DrawAxes(p, kLegend[1], kAxisY);
  DrawAxes(p, kLegend[2], kAxisZ);
}
