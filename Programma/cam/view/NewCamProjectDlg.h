// CNewCamProjectDlg: the new CAM project dialog (504): length unit, stock size, tolerance and the
// job origin chosen among 18 spots on a picture of the stock; the values entered last are the
// next defaults (section "NewCamDoc" of the application settings file). In edit mode the unit,
// width and height are locked.
#pragma once

#include <QPoint>
#include <array>
#include <string>

#include "shell/MaterialList.h"
#include "ui/ContextDialog.h"

class CNumEdit4;
class QComboBox;
class QLabel;
class QPainter;

class CNewCamProjectDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 504;
  static constexpr int IDC_PICTURE = 1010;
  static constexpr int IDC_UNIT = 1706;
  static constexpr int IDC_WIDTH = 1753;
  static constexpr int IDC_HEIGHT = 1754;
  static constexpr int IDC_THICKNESS = 1755;
  static constexpr int IDC_TOLERANCE = 2187;
  static constexpr int IDC_UNIT_LABEL_FIRST = 1299;
  static constexpr int kSpotCount = 18;

  // The defaults from "NewCamDoc"; m_nOrigin from the three origin integers; not in edit mode.
  explicit CNewCamProjectDlg(QWidget* parent);

  // The spot nearest to the point in dialog client pixels when nearer than 6 pixels (the lower
  // index on a tie); -1 otherwise.
  static int FindSpot(QPoint point);
  static QPoint GetSpot(int index);
  // The combined spot index (Z x 3 + Y) x 3 + X of the three origin integers, each kept in its
  // range first (a stored value outside it names no spot).
  void UpdateOrigin();
  // Makes the spot the origin and splits it into the three integers; false, nothing changed, for
  // an index outside 0..17.
  bool SelectSpot(int index);
  // The unit list's selection changed: the four values are converted to the new unit.
  void OnUnitChanged();

  std::string m_strUnitName;
  std::string m_strUnitAbbrev;
  double m_dUnitFactor = 1.0;
  double m_dWidth;
  double m_dHeight;
  double m_dThickness;
  double m_dTolerance;
  int m_nXOrigin;
  int m_nYOrigin;
  int m_nZOrigin;
  int m_nOrigin = 0;
  int m_bEditJob = 0;

  // OK: the selection and the four values into the members (no range checks), stored in
  // "NewCamDoc"; the tolerance becomes "TollUnits".
  void accept() override;

  QComboBox* GetUnitCombo() const { return m_pUnit; }
  CNumEdit4* GetEdit(int id) const;
  QString GetUnitLabel() const;

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ShowValues(int lengthDecimals, int toleranceDecimals, double add, double addTolerance);
  void ReadEdits();
  void SetUnitLabel(const std::string& text);
  // The three axes with their heads at the point; which: bit 0 X, bit 1 Y, bit 2 Z.
  static void DrawAxes(QPainter& painter, QPoint at, int which);
  void DrawStock(QPainter& painter) const;

  CMaterialList m_Units;
  QComboBox* m_pUnit = nullptr;
  std::array<CNumEdit4*, 4> m_pEdits{};
  std::array<QLabel*, 4> m_pUnitLabels{};
  std::string m_strUnitLabel = "mm";
  bool m_bInitialized = false;
};
