// Dialog 536, the simulation.
#include "cam/toolpaths/gui/SimulateToolpathsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// Chooses the block resolution for a simulation and shows the precision it gives. The caller sets
// the areas, the unit flag and m_bCanShowOnlyVisible before the dialog runs, since OnInitDialog
// uses them for the first display. Each later change of the resolution or the check box goes
// through UpdatePrecision, which reads the controls into the members, lets GetResolution compute
// from those, and formats half a cell for the label.
constexpr unsigned kIdsPrecision = 64361;
// Block cells of "Low", "Middle", "High" and "Very High".
constexpr double kCells[] = {100000.0, 250000.0, 500000.0, 1000000.0};
constexpr int kResolutions = 4;

using ui::Text;

}  // namespace

std::string FormatBlockPrecision(double halfCell) {
  // The text is cut, not rounded: 0.0158 is written "0.01580000", its first nonzero digit is at
  // index 3, and five characters remain, "0.015". A value that prints as all zeros has no such
  // digit and keeps its full length.
  std::string text = platform::FormatC("%.8lf", halfCell);
  const size_t first = text.find_first_of("123456789");
  if (first != std::string::npos && first + 2 < text.size()) text.resize(first + 2);
  return text;
}

CSimulateToolpathsDlg::CSimulateToolpathsDlg(QWidget* parent) : CToolpathExportDlg(IDD, kSection, parent) {
  const CIniFile ini;
  m_nResolution = ini.GetInt(kSection, "Resolution", 1);
  m_bShowOnlyVisible = ini.GetInt(kSection, "ShowOnlyViewed", 0) != 0;
  setWindowTitle(Text("DLG536_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  AddChoiceControls(layout);
  layout->addWidget(new QLabel(Text("DLG536_RESOLUTION"), this));
  m_pResolution = new QComboBox(this);
  SetControlId(m_pResolution, IDC_RESOLUTION);
  for (const char* key : {"DLG536_LOW", "DLG536_MIDDLE", "DLG536_HIGH", "DLG536_VERY_HIGH"})
    m_pResolution->addItem(Text(key));
  // A stored value outside the list selects nothing; the resolution then falls back to "Middle".
  m_pResolution->setCurrentIndex(m_nResolution >= 0 && m_nResolution < kResolutions ? m_nResolution : -1);
  layout->addWidget(m_pResolution);
  m_pOnlyVisible = new QCheckBox(Text("DLG536_ONLY_VISIBLE"), this);
  SetControlId(m_pOnlyVisible, IDC_ONLY_VISIBLE);
  m_pOnlyVisible->setChecked(m_bShowOnlyVisible != 0);
  layout->addWidget(m_pOnlyVisible);
  m_pPrecision = new QLabel(this);
  SetControlId(m_pPrecision, IDC_PRECISION);
  layout->addWidget(m_pPrecision);
  layout->addWidget(CreateButtonBox(true));
  // Connected after the stored values are set and the precision label exists, so filling the
  // controls does not start an update.
  connect(m_pOnlyVisible, &QCheckBox::clicked, this, [this] { UpdatePrecision(); });
  connect(m_pResolution, &QComboBox::currentIndexChanged, this, [this] { UpdatePrecision(); });
}

bool CSimulateToolpathsDlg::OnInitDialog() {
  CToolpathExportDlg::OnInitDialog();
  if (!m_bCanShowOnlyVisible) {
    m_bShowOnlyVisible = 0;
    m_pOnlyVisible->setChecked(false);
    m_pOnlyVisible->setEnabled(false);
  }
  // setChecked does not emit clicked, so the label is filled by this explicit call.
  UpdatePrecision();
  return true;
}

void CSimulateToolpathsDlg::ReadControls() {
  ReadChoiceControls();
  // With nothing selected the index is -1 and the stored number is kept, leaving the fallback to
  // GetResolution.
  if (m_pResolution->currentIndex() >= 0) m_nResolution = m_pResolution->currentIndex();
  m_bShowOnlyVisible = m_pOnlyVisible->isChecked() ? 1 : 0;
}

double CSimulateToolpathsDlg::GetResolution() const {
  const double area = m_bShowOnlyVisible ? m_dVisibleArea : m_dDocumentArea;
  const int index = m_nResolution >= 0 && m_nResolution < kResolutions ? m_nResolution : 1;
  // The negated comparison also rejects NaN, which a plain test for area <= 0 would let through.
  if (!(area > 0.0) || !std::isfinite(area)) return 0.0;
  // For "Middle" and an area of 10000 this is sqrt(250000 / 10000) = 5 cells per unit;
  // UpdatePrecision then shows half a cell, 0.5 / 5, as "0.10".
  return std::sqrt(kCells[index] / area);
}

void CSimulateToolpathsDlg::UpdatePrecision() {
  ReadControls();
  const double resolution = GetResolution();
  const std::string value = resolution > 0.0 ? FormatBlockPrecision(0.5 / resolution) : std::string("-");
  const std::string text = value + " " + platform::LoadString(m_bInches ? "DLG536_INCHES" : "DLG536_MM");
  m_pPrecision->setText(QString::fromStdString(platform::FormatWithTexts(kIdsPrecision, {text})));
}

QString CSimulateToolpathsDlg::GetPrecisionText() const { return m_pPrecision->text(); }

void CSimulateToolpathsDlg::accept() {
  ReadControls();
  WriteKeys({{"Resolution", std::to_string(m_nResolution)},
             {"ShowOnlyViewed", std::to_string(m_bShowOnlyVisible)}});
  CToolpathExportDlg::accept();
}
