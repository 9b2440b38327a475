// The application's options (section "Options" of the settings file) and a view's snap switches.
#pragma once

#include <string>
#include <vector>

class CIniFile;

// Every option with its default; Load and Save go through CIniFile on the application settings
// file. Colours are COLORREF values 0x00BBGGRR, angles radians, lengths millimetres.
class COptionsData {
 public:
  static constexpr const char* kSection = "Options";
  // Stored in "Num_PolarSnapAltriAngoli" once its old-format count has been taken over.
  static constexpr int kPolarAnglesMigrated = 0x7FFFFFFF;

  COptionsData() = default;
  virtual ~COptionsData() = default;

  // Reads every option (the default when a key is missing). An old-format angle count is taken
  // over in memory only; the next Save stores the new count and the marker. Timed CAD backups
  // and CAD file packing are always off after loading.
  void Load();
  void Load(const CIniFile& ini);
  // Writes every option, the angle count to "Num_PolarSnapAltriAngoliV2", in one write of the
  // file (a CIniFile::CBatch).
  void Save() const;
  void Save(const CIniFile& ini) const;

  double m_dGridSizeX = 10.0;
  double m_dGridSizeY = 10.0;
  double m_dGridOffsetX = 0.0;
  double m_dGridOffsetY = 0.0;
  double m_dGridAngle = 0.0;
  double m_dPolarSnapOffset = 0.0;
  double m_dPolarSnapStep = 0.7853981633974483;
  double m_dPolarSnapMagnet = 0.20943951023931953;
  int m_nPolarSnapRelative = 0;
  // Further polar snap angles (the x values of the original point list; y is always 0).
  std::vector<double> m_PolarSnapOtherAngles;
  int m_nPolarSnapUseOtherAngles = 0;
  double m_dRadialSnapSpace = 10.0;
  int m_nPickBoxSizePixel = 4;
  int m_nGripSizePixel = 4;
  int m_nGripSizePixelT4 = 4;
  int m_nApertureSizePixel = 10;
  int m_nAutosnapMarkerSizePixel = 10;
  int m_nMagnifyFactor = 1;
  int m_nCursorLinesLength = 2000;
  int m_nSnapMarkerSizePixel = 6;
  int m_nSmartSnapMarkerSizePixel = 6;
  double m_dCosCursor = 1.0;
  double m_dSinCursor = 0.0;
  int m_nOSnapElementsLifeSeconds = 2;
  int m_nOSnapElementsLifeSecondsFar = 4;
  int m_nMultiOSnap = 1;
  int m_nBlinkCurveUnderSelection = 1;
  int m_nPointSize = 5;
  int m_nExtendedIntersectionGrowthPercent = 100;
  int m_nMaxPolylineLinesVT2Midpoints = 100;
  int m_nShowReferenceLines = 1;
  int m_nShowCursorTooltip = 1;
  double m_dTollUnits = 0.02;
  int m_nMinHatchRegionAreaPixels = 4;
  double m_dDefaultTextHeight = 10.0;
  int m_nMirrText = 0;
  int m_nMaxNumUndo = 50;
  double m_dPrintAllMarginFraction = 0.002;
  int m_nCadBackup = 0;
  int m_nSecondsBetweenBackupsCad = 120;
  int m_nPopUpMenuDelayMs = 200;
  int m_nRightClickEnter = 0;
  int m_nZipCadFile = 0;
  int m_crCadBGColor = 0xFFFFFF;
  int m_crConstructionLine = 0xFF0000;
  int m_crCadEditViewText = 0xFFFF00;
  int m_crCadEditViewBack = 0x000000;
  std::string m_strEditViewFontName = "Courier";
  int m_nEditViewTextStyle = 0;
  int m_nEditViewTextHeight = 16;
  int m_crCadVertT1 = 0xFF0000;
  int m_crCadVertT2 = 0x00FF00;
  int m_crCadVertT3 = 0xFF0000;
  int m_crCadVertT4 = 0x0000FF;
  int m_crCadVertHover = 0x00FFFF;
  int m_crCadVertSnapped = 0x0000FF;
  int m_nShowVertexIndexes = 0;
  int m_crCadOSnaps = 0x7FBFFF;
  int m_crCadOrthoMarker = 0xFF0000;
  int m_crCadSmartMarker = 0xFFFF00;
  int m_nBandingDisabled = 0;
  int m_nCadArcApproxRegions = 1;
  int m_nZipCamFile = 0;
  int m_nCamBackup = 1;
  int m_nSecondsBetweenBackupsCam = 120;
  int m_crCamBGColor = 0xFFFFFF;
  int m_iCamMaterialBlockColor = 2;
  int m_nCamMaterialBlockTransparency = 90;
  int m_crCamEditViewText = 0xFFFF00;
  int m_crCamEditViewBack = 0x000000;
  int m_nCamAddCircleCentreOnImport = 0;
  int m_nCamClosedPolylinesToRegionsOnImport = 0;
  int m_nCamArcApproxRegions = 1;
  int m_nCamArcApproxPolylines = 1;
  int m_nCamGripSizePixel = 3;
  int m_crCamVertex = 0xFF0000;
  int m_crCamStartPoint = 0x00FF00;
  int m_crCamDirTriangle = 0x00FF00;
  int m_crCamBridge = 0x00FFFF;
  int m_crCamSelBridge = 0x0000FF;
  int m_nCamShowWorkingToolpathType = 2;
  int m_nCamShowRapidMovesType = 1;
  int m_nCamShowPlungeType = 1;
  int m_nCamShowPointsType = 1;
  int m_nCamApplyThicknessType = 1;
  int m_nCamDottedRapidMoves = 1;
  int m_nCamShowElementsNumber = 0;
  int m_crCamWorkingToolpath = 0x008000;
  int m_crCamWorkingToolpathSel = 0x0000FF;
  int m_crCamRapidMoves = 0xFFFF00;
  int m_crCamRapidMovesSel = 0xFF0000;
  int m_crCamPlunges = 0xA4FFA4;
  int m_crCamPlungesSel = 0x0080FF;
  double m_dTollCamMM = 0.05;
  double m_dTollCamInches = 0.002;
};

// The on/off state of a view's drawing aids, read from the section "Options" and never written.
class CSnapSwitches {
 public:
  CSnapSwitches() = default;
  virtual ~CSnapSwitches() = default;

  // Reads the six stored switches; the object snap type and the reserved member become 0.
  void LoadFromIni();
  void LoadFromIni(const CIniFile& ini);

  int m_nObjectSnap = 1;
  int m_nObjectSnapType = 0;
  int m_nGridSnap = 0;
  int m_nPolarSnap = 0;
  int m_nSmartPolarSnap = 1;
  int m_nSmartPolarSnap45 = 0;
  // A snap switch that is always 0.
  int m_nReservedSnap = 0;
  int m_nOrtho = 0;
};
