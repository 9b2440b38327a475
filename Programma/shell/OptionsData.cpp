// Loading and saving the options in the section "Options".
#include "shell/OptionsData.h"

#include "platform/CLocale.h"
#include "shell/IniFile.h"

namespace {

// Moves option values between a COptionsData object and the settings section through one shared
// list of keys. VisitOptions hands each key and member pointer to a visitor: Loader reads the
// value, Saver writes it, and the member's type selects the int, double or string overload. The
// angle list needs several keys, so it goes through Angles(), while CadKeysDone() marks the point
// where loading overrides two values. A key changed in the list changes for both directions at
// once. CSnapSwitches reads its own keys from the same section without the list.
constexpr const char* kOldAngleCountKey = "Num_PolarSnapAltriAngoli";
constexpr const char* kAngleCountKey = "Num_PolarSnapAltriAngoliV2";

// Every stored option in file order. `v` is called with each key and member pointer and with
// Angles() where the angle list stands. Loading reads member 62 before 61, saving 61 first.
template <class V>
void VisitOptions(V& v, bool loading) {
  using O = COptionsData;
  v("GridSizeX", &O::m_dGridSizeX);
  v("GridSizeY", &O::m_dGridSizeY);
  v("GridOffsetX", &O::m_dGridOffsetX);
  v("GridOffsetY", &O::m_dGridOffsetY);
  v("GridAngle", &O::m_dGridAngle);
  v("PolarSnapOffset", &O::m_dPolarSnapOffset);
  v("PolarSnapStep", &O::m_dPolarSnapStep);
  v("PolarSnapMagnet", &O::m_dPolarSnapMagnet);
  v("PolarSnapRelative", &O::m_nPolarSnapRelative);
  v("PolarSnapUsaAltriAngoli", &O::m_nPolarSnapUseOtherAngles);
  // The list is stored whether or not the preceding flag is set, so switching the other angles off
  // does not lose them.
  v.Angles();
  v("RadialSnapSpace", &O::m_dRadialSnapSpace);
  v("PickBoxSizePixel", &O::m_nPickBoxSizePixel);
  v("GripSizePixel", &O::m_nGripSizePixel);
  v("GripSizePixelT4", &O::m_nGripSizePixelT4);
  v("AperturSizePixel", &O::m_nApertureSizePixel);
  v("AutosnapmarkerSizePixel", &O::m_nAutosnapMarkerSizePixel);
  v("MagnifyFactor", &O::m_nMagnifyFactor);
  v("LenLineeCursor", &O::m_nCursorLinesLength);
  v("SnapmarkerSizePixel", &O::m_nSnapMarkerSizePixel);
  v("SmartSnapmarkerSizePixel", &O::m_nSmartSnapMarkerSizePixel);
  v("CosCursor", &O::m_dCosCursor);
  v("SinCursor", &O::m_dSinCursor);
  v("SecondiDiVitaOSnapElements", &O::m_nOSnapElementsLifeSeconds);
  v("SecondiDiVitaOSnapElementsFar", &O::m_nOSnapElementsLifeSecondsFar);
  v("AbilitaMultiOSnap", &O::m_nMultiOSnap);
  v("AbilitaCurvaLampeggianteSottoSelezione", &O::m_nBlinkCurveUnderSelection);
  v("DimPunto", &O::m_nPointSize);
  v("PercAumentoIngombroPerIntersezioniEstese", &O::m_nExtendedIntersectionGrowthPercent);
  v("MaxNumLineePolilineaPerVT2PuntiMezzo", &O::m_nMaxPolylineLinesVT2Midpoints);
  v("VisualizzaLineediRiferimento", &O::m_nShowReferenceLines);
  v("VisualizzaTooltipSuCursore", &O::m_nShowCursorTooltip);
  v("TollUnits", &O::m_dTollUnits);
  v("MinAreaRegioneHatchPixels", &O::m_nMinHatchRegionAreaPixels);
  v("AltezzaTestoDefault", &O::m_dDefaultTextHeight);
  v("MIRRTEXT", &O::m_nMirrText);
  v("MaxNumUndo", &O::m_nMaxNumUndo);
  v("IncrementoPercZonaStampaTutto", &O::m_dPrintAllMarginFraction);
  v("CAD_BACKUP", &O::m_nCadBackup);
  v("SecondsBetweenBackupsCad", &O::m_nSecondsBetweenBackupsCad);
  v("RitardoPopUpMenuMillisec", &O::m_nPopUpMenuDelayMs);
  v("APPLICA_RIGHTCLICK_ENTER", &O::m_nRightClickEnter);
  v("ZIPPA_CAD_FILE", &O::m_nZipCadFile);
  v("CadBGColor", &O::m_crCadBGColor);
  v("ColoreRGBLineaCostruzione", &O::m_crConstructionLine);
  v("ColoreTestoEditViewCad", &O::m_crCadEditViewText);
  v("ColoreSfondoTestoEditViewCad", &O::m_crCadEditViewBack);
  v("NomeFontEditView", &O::m_strEditViewFontName);
  v("StileTestoEditView", &O::m_nEditViewTextStyle);
  v("AltezzaTestoEditView", &O::m_nEditViewTextHeight);
  v("CadRGBVertT1", &O::m_crCadVertT1);
  v("CadRGBVertT2", &O::m_crCadVertT2);
  v("CadRGBVertT3", &O::m_crCadVertT3);
  v("CadRGBVertT4", &O::m_crCadVertT4);
  v("CadRGBVertHover", &O::m_crCadVertHover);
  v("CadRGBVertSnapped", &O::m_crCadVertSnapped);
  v("MOSTRA_INDICE_VERTICI", &O::m_nShowVertexIndexes);
  v("CadRGBOSnaps", &O::m_crCadOSnaps);
  v("CadRGBOrthoMarker", &O::m_crCadOrthoMarker);
  v("CadRGBSmartMarker", &O::m_crCadSmartMarker);
  // Both branches must name the same keys; an entry added to only one of them would be saved but
  // not loaded, or the reverse.
  if (loading) {
    v("CAD_APPROSSIMA_IN_ARCHI_REGIONI", &O::m_nCadArcApproxRegions);
    v("BANDING_DISABLED", &O::m_nBandingDisabled);
  } else {
    v("BANDING_DISABLED", &O::m_nBandingDisabled);
    v("CAD_APPROSSIMA_IN_ARCHI_REGIONI", &O::m_nCadArcApproxRegions);
  }
  // Must stay after the CAD_BACKUP and ZIPPA_CAD_FILE entries: called earlier, the zeros set by
  // the Loader would be overwritten by the stored values.
  v.CadKeysDone();
  v("ZIPPA_CAM_FILE", &O::m_nZipCamFile);
  v("CAM_BACKUP", &O::m_nCamBackup);
  v("SecondsBetweenBackupsCam", &O::m_nSecondsBetweenBackupsCam);
  v("CamBGColor", &O::m_crCamBGColor);
  v("iCamMaterialBlockColor", &O::m_iCamMaterialBlockColor);
  v("CamMaterialBlockTransparency", &O::m_nCamMaterialBlockTransparency);
  v("ColoreTestoEditViewCam", &O::m_crCamEditViewText);
  v("ColoreSfondoTestoEditViewCam", &O::m_crCamEditViewBack);
  v("Cam_AggiungiCentroACerchiInImportazione", &O::m_nCamAddCircleCentreOnImport);
  v("Cam_ConvertiPolilineeChiuseInRegioniInImportazione", &O::m_nCamClosedPolylinesToRegionsOnImport);
  v("CAM_APPROSSIMA_IN_ARCHI_REGIONI", &O::m_nCamArcApproxRegions);
  v("CAM_APPROSSIMA_IN_ARCHI_POLILINEE", &O::m_nCamArcApproxPolylines);
  v("Cam_GripSizePixel", &O::m_nCamGripSizePixel);
  v("Cam_RGBVertex", &O::m_crCamVertex);
  v("Cam_RGBStartPoint", &O::m_crCamStartPoint);
  v("Cam_RGBDirTriangle", &O::m_crCamDirTriangle);
  v("Cam_RGBBridge", &O::m_crCamBridge);
  v("Cam_RGBSelBridge", &O::m_crCamSelBridge);
  v("Cam_ShowWorkingToolpath_Type", &O::m_nCamShowWorkingToolpathType);
  v("Cam_ShowRapidMoves_Type", &O::m_nCamShowRapidMovesType);
  v("Cam_ShowPlunge_Type", &O::m_nCamShowPlungeType);
  v("Cam_ShowPoints_Type", &O::m_nCamShowPointsType);
  v("Cam_ApplyThickness_Type", &O::m_nCamApplyThicknessType);
  v("CAM_DOTTED_RAPID_MOVES", &O::m_nCamDottedRapidMoves);
  v("CAM_SHOW_ELEMENTS_NUMBER", &O::m_nCamShowElementsNumber);
  v("Cam_RGBWorkingToolpath", &O::m_crCamWorkingToolpath);
  v("Cam_RGBWorkingToolpathSel", &O::m_crCamWorkingToolpathSel);
  v("Cam_RGBRapidMoves", &O::m_crCamRapidMoves);
  v("Cam_RGBRapidMovesSel", &O::m_crCamRapidMovesSel);
  v("Cam_RGBPlunges", &O::m_crCamPlunges);
  v("Cam_RGBPlungesSel", &O::m_crCamPlungesSel);
  v("TollCamMM", &O::m_dTollCamMM);
  v("TollCamInches", &O::m_dTollCamInches);
}

// Keys count from 0, so the first angle is under "PolarSnapAltriAngoli#0". Loader and Saver both
// build their keys here and so cannot drift apart.
std::string AngleKey(int i) { return platform::FormatC("PolarSnapAltriAngoli#%i", i); }

// Holds references to the settings file and the target object, so it must not outlive the Load
// call that creates it.
struct Loader {
  const CIniFile& ini;
  COptionsData& o;
  // A fresh object supplies the fallback values from the in-class initialisers. A missing key
  // therefore resets its member instead of keeping the current value: with no GridSizeX stored, a
  // target holding 25.0 goes back to 10.0.
  const COptionsData defaults{};

  void operator()(const char* key, int COptionsData::*m) {
    o.*m = ini.GetInt(COptionsData::kSection, key, defaults.*m);
  }
  void operator()(const char* key, double COptionsData::*m) {
    o.*m = ini.GetDouble(COptionsData::kSection, key, defaults.*m);
  }
  void operator()(const char* key, std::string COptionsData::*m) {
    o.*m = ini.GetString(COptionsData::kSection, key, defaults.*m);
  }
  void Angles() {
    // Angles are appended below, so without this a second Load into the same object would double
    // the list.
    o.m_PolarSnapOtherAngles.clear();
    // The old key holds either a real count or the marker 0x7FFFFFFF, and only the marker sends
    // the reader on to the V2 key. With neither key stored the count is 0 and the list stays
    // empty.
    int count = ini.GetInt(COptionsData::kSection, kOldAngleCountKey, 0);
    // An old-format count is taken over here; the marker is stored by the next Save, so a
    // failure before then still finds the old count.
    if (count == COptionsData::kPolarAnglesMigrated)
      count = ini.GetInt(COptionsData::kSection, kAngleCountKey, 0);
    for (int i = 0; i < count; ++i) {
      // The probe below passes "\x01" as its default to tell a missing key from one that stores 0
      // or empty text. With a count of 5 and only #0, #1 and #3 stored, the list ends up with two
      // angles.
      std::string key = AngleKey(i);
      // A count larger than the stored keys (a damaged file) ends the list at the first gap.
      if (ini.GetString(COptionsData::kSection, key, "\x01") == "\x01") break;
      o.m_PolarSnapOtherAngles.push_back(ini.GetDouble(COptionsData::kSection, key, 0.0));
    }
  }
  // A file with CAD_BACKUP at 1 still loads as 0, and saving the object unchanged then stores 0.
  // The CAM counterparts are visited later and keep their stored values.
  void CadKeysDone() {
    o.m_nCadBackup = 0;
    o.m_nZipCadFile = 0;
  }
};

struct Saver {
  const CIniFile& ini;
  const COptionsData& o;

  void operator()(const char* key, int COptionsData::*m) { ini.WriteInt(COptionsData::kSection, key, o.*m); }
  void operator()(const char* key, double COptionsData::*m) {
    ini.WriteDouble(COptionsData::kSection, key, o.*m);
  }
  void operator()(const char* key, std::string COptionsData::*m) {
    ini.WriteString(COptionsData::kSection, key, o.*m);
  }
  void Angles() {
    // The marker replaces any old-format count, so that the next Load takes the V2 count instead.
    // Saving three angles stores 2147483647 here, 3 under the V2 key and the values under #0 to
    // #2.
    ini.WriteInt(COptionsData::kSection, kOldAngleCountKey, COptionsData::kPolarAnglesMigrated);
    ini.WriteInt(COptionsData::kSection, kAngleCountKey, static_cast<int>(o.m_PolarSnapOtherAngles.size()));
    // Nothing here removes keys of a longer earlier list. Going from five angles to two leaves #2
    // to #4 in place, and the count of 2 keeps Loader from reading them.
    for (size_t i = 0; i < o.m_PolarSnapOtherAngles.size(); ++i)
      ini.WriteDouble(COptionsData::kSection, AngleKey(static_cast<int>(i)), o.m_PolarSnapOtherAngles[i]);
  }
  // Empty because both values are written as they stand, but needed since VisitOptions calls it on
  // either visitor.
  void CadKeysDone() {}
};

}  // namespace

// The temporary CIniFile lives until the end of the full expression, so the reference stays valid
// throughout the other Load.
void COptionsData::Load() { Load(CIniFile()); }

void COptionsData::Load(const CIniFile& ini) {
  // The third member, defaults, is left out of the braces and so takes its own initialiser, a
  // default-constructed COptionsData.
  Loader loader{ini, *this};
  VisitOptions(loader, true);
}

void COptionsData::Save() const { Save(CIniFile()); }

void COptionsData::Save(const CIniFile& ini) const {
  // Declared before the visit and destroyed on return, so it spans every write below. It needs its
  // name: an unnamed temporary would end at the semicolon, before the first write.
  CIniFile::CBatch batch(ini);
  Saver saver{ini, *this};
  VisitOptions(saver, false);
}

void CSnapSwitches::LoadFromIni() { LoadFromIni(CIniFile()); }

// The fallback values repeat the member initialisers in the class, so a changed default has to be
// changed in both places.
void CSnapSwitches::LoadFromIni(const CIniFile& ini) {
  const char* s = COptionsData::kSection;
  m_nObjectSnap = ini.GetInt(s, "AbilitaObjectSnap", 1);
  // No key is read for this member, so a reload has to reset it explicitly or it would keep the
  // value of the running view.
  m_nObjectSnapType = 0;
  m_nGridSnap = ini.GetInt(s, "AbilitaGridSnap", 0);
  m_nPolarSnap = ini.GetInt(s, "AbilitaPolarSnap", 0);
  m_nSmartPolarSnap = ini.GetInt(s, "AbilitaSmartPolarSnap", 1);
  m_nSmartPolarSnap45 = ini.GetInt(s, "AbilitaSmartPolarSnap45", 0);
  m_nReservedSnap = 0;
  m_nOrtho = ini.GetInt(s, "AbilitaSnapOrto", 0);
}
