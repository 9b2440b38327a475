// The values of the bridge dialogs as plain records: what "Add bridges to regions" applies (the
// view keeps them between runs) and what both dialogs read through the view.
#pragma once

class CRBKCurves;

// Dialog 505's values.
struct SAddBridgesValues {
  static constexpr int kModeCount = 0;
  static constexpr int kModeSpacing = 1;
  static constexpr int kAllRegions = 0;
  static constexpr int kSelectedRegions = 1;
  static constexpr int kIgnoreBridged = 0;
  static constexpr int kUpdateBridged = 1;

  // kModeCount: a fixed number per contour; kModeSpacing: one bridge every spacing.
  int m_nMode = kModeCount;
  int m_nCount = 10;
  // Drawing units.
  double m_dSpacing = 80.0;
  int m_nMinimum = 3;
  int m_nMaximum = 50;
  double m_dLength = 5.0;
  double m_dHeight = 1.0;
  int m_nApplyTo = kAllRegions;
  // Regions that already have bridges: left alone or their bridges replaced.
  int m_nExisting = kIgnoreBridged;
  // Regions selected when the dialog opened.
  int m_nSelectedRegions = 0;
  int m_bFirstRun = 1;

  // The defaults of a first run in a millimetre or an inch drawing.
  void SetDefaults(bool inch) {
    m_nMode = kModeCount;
    m_nCount = 10;
    m_dSpacing = inch ? 4.0 : 80.0;
    m_nMinimum = 3;
    m_nMaximum = 50;
    m_dLength = inch ? 0.25 : 5.0;
    m_dHeight = inch ? 0.05 : 1.0;
    m_nApplyTo = kAllRegions;
    m_nExisting = kIgnoreBridged;
  }
};

// What the two bridge dialogs reach through the CAM view: its drawing (unit, millimetres per
// unit, selection), the bridge minima and the decimals of shown values. A null drawing stands for
// a view that was not set: the dialogs then show their controls only.
struct SBridgeDlgView {
  CRBKCurves* m_pDrawing = nullptr;
  double m_dMinBridgeLength = 0.5;
  double m_dMinBridgeHeight = 0.1;
  int m_nDecimals = 1;
};
