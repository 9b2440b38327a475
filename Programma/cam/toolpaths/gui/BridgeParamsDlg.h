// CBridgeParamsDlg: dialog 507 "Bridges parameters...": a new length L and height H for the
// selected bridges, each applied only when its switch is on; and the pieces both bridge dialogs
// share (the bridge picture, the unit labels, the values raised to the view's minima).
#pragma once

#include <QPixmap>

#include "cam/toolpaths/gui/AddBridgesDlgValues.h"
#include "ui/ContextDialog.h"

class CNumEdit4;
class QCheckBox;
class QLabel;

namespace bridge_dlg {

// The picture of a bridge on a contour with its length L and height H marked.
QPixmap BridgePicture();
// The drawing's unit abbreviation; empty without a view.
QString UnitText(const SBridgeDlgView* view);
// The edit's value raised to the minimum.
double AtLeast(const CNumEdit4& edit, double minimum);

}  // namespace bridge_dlg

class CBridgeParamsDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 507;
  static constexpr int IDC_LENGTH = 1492;
  static constexpr int IDC_HEIGHT = 1897;
  static constexpr int IDC_APPLY_LENGTH = 1141;
  static constexpr int IDC_APPLY_HEIGHT = 1142;
  static constexpr int IDC_LENGTH_UNIT = 2154;
  static constexpr int IDC_HEIGHT_UNIT = 2155;

  // The view information may be null (then the dialog only shows its controls).
  CBridgeParamsDlg(const SBridgeDlgView* view, QWidget* parent);

  // OK: L and H read and raised to the view's minima, the two switches read.
  void accept() override;
  // OK is enabled while at least one switch is on.
  void UpdateOkButton();

  QWidget* GetControl(int id) const;

  double m_dLength = 0.0;
  double m_dHeight = 0.0;
  bool m_bApplyLength = true;
  bool m_bApplyHeight = true;

 protected:
  bool OnInitDialog() override;

 private:
  const SBridgeDlgView* m_pView;
  CNumEdit4* m_pLength = nullptr;
  CNumEdit4* m_pHeight = nullptr;
  QCheckBox* m_pApplyLength = nullptr;
  QCheckBox* m_pApplyHeight = nullptr;
  QLabel* m_pLengthUnit = nullptr;
  QLabel* m_pHeightUnit = nullptr;
};
