// Options: defaults, round trip, the forced switches and the polar angle list migration.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "shell/IniFile.h"
#include "shell/OptionsData.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScratchFolder;
using testsupport::WriteText;

TEST(OptionsData, EmptyFileLoadsTheDefaults) {
  ScratchFolder dir;
  CIniFile ini(dir.File("empty.ini"));
  COptionsData o;
  // These three fields start away from their defaults, so the checks below show that Load
  // overwrites a field even when its key is missing. The angle list has to be emptied too, not
  // just left alone.
  o.m_nMaxNumUndo = 3;
  o.m_strEditViewFontName = "Arial";
  o.m_PolarSnapOtherAngles = {1.0};
  o.Load(ini);
  EXPECT_EQ(o.m_dGridSizeX, 10.0);
  EXPECT_EQ(o.m_dTollUnits, 0.02);
  // Double defaults pass through "%.8lf" when the key is missing.
  EXPECT_EQ(o.m_dPolarSnapStep, 0.78539816);
  // Pi / 15 cut to eight decimals, as the step above is pi / 4. The exact comparison works because
  // the expected literal has the same eight digits as the formatted text.
  EXPECT_EQ(o.m_dPolarSnapMagnet, 0.20943951);
  EXPECT_EQ(o.m_nMaxNumUndo, 50);
  EXPECT_EQ(o.m_nCursorLinesLength, 2000);
  EXPECT_EQ(o.m_crCadOSnaps, 0x7FBFFF);
  EXPECT_EQ(o.m_crCamPlunges, 0xA4FFA4);
  EXPECT_EQ(o.m_nCamBackup, 1);
  EXPECT_EQ(o.m_dTollCamInches, 0.002);
  EXPECT_EQ(o.m_strEditViewFontName, "Courier");
  EXPECT_TRUE(o.m_PolarSnapOtherAngles.empty());
  // Loading writes nothing.
  EXPECT_FALSE(testsupport::Exists(dir.File("empty.ini")));
}

TEST(OptionsData, SaveAndLoadRoundTrip) {
  ScratchFolder dir;
  CIniFile ini(dir.File("o.ini"));
  COptionsData o;
  o.m_dGridSizeY = 2.5;
  o.m_nCamMaterialBlockTransparency = 50;
  o.m_crCadBGColor = 0x123456;
  o.m_strEditViewFontName = "Lucida Console";
  o.m_PolarSnapOtherAngles = {0.5, 1.25};
  o.m_nBandingDisabled = 1;
  o.Save(ini);
  EXPECT_EQ(ini.GetString("Options", "GridSizeY", ""), "2.50000000");
  // Colours are stored as plain decimal numbers: 0x123456 is 1193046.
  EXPECT_EQ(ini.GetString("Options", "CadBGColor", ""), "1193046");
  EXPECT_EQ(ini.GetInt("Options", "Num_PolarSnapAltriAngoliV2", -1), 2);
  // The angle keys count from 0, so #1 holds the second angle, 1.25.
  EXPECT_EQ(ini.GetString("Options", "PolarSnapAltriAngoli#1", ""), "1.25000000");

  // A second object that starts from the defaults, so the changed values found in it can only have
  // come from the file.
  COptionsData back;
  back.Load(ini);
  EXPECT_EQ(back.m_dGridSizeY, 2.5);
  EXPECT_EQ(back.m_nCamMaterialBlockTransparency, 50);
  EXPECT_EQ(back.m_crCadBGColor, 0x123456);
  EXPECT_EQ(back.m_strEditViewFontName, "Lucida Console");
  EXPECT_EQ(back.m_PolarSnapOtherAngles, (std::vector<double>{0.5, 1.25}));
  EXPECT_EQ(back.m_nBandingDisabled, 1);
}

TEST(OptionsData, CadBackupAndPackingAreOffAfterLoading) {
  ScratchFolder dir;
  // All three switches are on in the file. Loading turns the first two off and takes only
  // ZIPPA_CAM_FILE as stored.
  WriteText(dir.File("o.ini"), "[Options]\r\nCAD_BACKUP=1\r\nZIPPA_CAD_FILE=1\r\nZIPPA_CAM_FILE=1\r\n");
  CIniFile ini(dir.File("o.ini"));
  COptionsData o;
  o.Load(ini);
  EXPECT_EQ(o.m_nCadBackup, 0);
  EXPECT_EQ(o.m_nZipCadFile, 0);
  EXPECT_EQ(o.m_nZipCamFile, 1);
  // The save writes the forced zeros back, so the 1s the file had for the two CAD keys are gone
  // afterwards.
  o.Save(ini);
  EXPECT_EQ(ini.GetInt("Options", "CAD_BACKUP", -1), 0);
  EXPECT_EQ(ini.GetInt("Options", "ZIPPA_CAD_FILE", -1), 0);
}

TEST(OptionsData, OldAngleCountIsMigratedAtTheNextSave) {
  ScratchFolder dir;
  const std::string old =
      "[Options]\r\nNum_PolarSnapAltriAngoli=3\r\nPolarSnapAltriAngoli#0=0.1\r\n"
      "PolarSnapAltriAngoli#1=0.2\r\nPolarSnapAltriAngoli#2=0.3\r\n";
  WriteText(dir.File("o.ini"), old);
  CIniFile ini(dir.File("o.ini"));
  COptionsData o;
  o.Load(ini);
  // The file has no V2 count, so the 3 under the old key decides how many angles are read.
  EXPECT_EQ(o.m_PolarSnapOtherAngles, (std::vector<double>{0.1, 0.2, 0.3}));
  // Nothing is written while loading, so a failure before the save keeps the old count.
  EXPECT_EQ(testsupport::ReadText(dir.File("o.ini")), old);

  o.Save(ini);
  // The save puts the largest 32-bit signed int under the old key and the real count under the V2
  // key. The default save further down writes the same number with no angles at all, so it does
  // not depend on a migration having happened.
  EXPECT_EQ(ini.GetInt("Options", "Num_PolarSnapAltriAngoli", 0), 2147483647);
  EXPECT_EQ(ini.GetInt("Options", "Num_PolarSnapAltriAngoliV2", 0), 3);
  COptionsData again;
  again.Load(ini);
  EXPECT_EQ(again.m_PolarSnapOtherAngles, (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST(OptionsData, AngleCountBeyondTheStoredKeysStopsAtTheGap) {
  ScratchFolder dir;
  WriteText(dir.File("o.ini"),
            "[Options]\r\nNum_PolarSnapAltriAngoli=2147483647\r\nNum_PolarSnapAltriAngoliV2=2000000000\r\n"
            "PolarSnapAltriAngoli#0=0.5\r\n");
  COptionsData o;
  o.Load(CIniFile(dir.File("o.ini")));
  // The count claims two billion angles but only #0 is stored. Reading ends at the missing #1, so
  // the list gets one entry and its size follows the stored keys, not the claimed count.
  EXPECT_EQ(o.m_PolarSnapOtherAngles, (std::vector<double>{0.5}));
}

// Options with values away from the defaults and a few further polar angles.
COptionsData ChangedOptions() {
  // Three angles fill keys #0 to #2, which leaves the #3 in the settings text below outside the
  // list that is saved.
  COptionsData o;
  o.m_dGridSizeY = 2.5;
  o.m_nCamMaterialBlockTransparency = 50;
  o.m_strEditViewFontName = "Lucida Console";
  o.m_PolarSnapOtherAngles = {0.5, 1.25, 2.0};
  o.m_nBandingDisabled = 1;
  return o;
}

// A settings file with other sections, keys of another case, an old angle count and LF ends.
const char* const kUsersSettings =
    "; kept by hand\n[Settings]\nDISABILITA_3D=1\n\n[options]\ngridsizex=5\n"
    "Num_PolarSnapAltriAngoli=3\nPolarSnapAltriAngoli#3=9.0\nUnknownKey=keep\n\n"
    "[Toolbars]\nShowToolbar#1=0\n";

// Builds the expected bytes by replaying each key of a save through WriteString on one copy of the
// user's file, then saves in one go on a second copy. Both must end up identical, including the
// hand-written comment, the other sections and the line ends.
TEST(OptionsData, SaveWritesTheFileOnceWithTheBytesOfKeyByKeyWrites) {
  ScratchFolder dir;
  const COptionsData o = ChangedOptions();
  // The keys and texts of a save, in order, taken from a save into an empty file.
  o.Save(CIniFile(dir.File("keys.ini")));
  std::vector<std::pair<std::string, std::string>> keys;
  const std::string saved = testsupport::ReadText(dir.File("keys.ini"));
  // Starts behind the first CRLF, which skips the [Options] line. Each line has to end in CRLF,
  // since the result of find is used unchecked to step to the next one.
  for (size_t pos = saved.find("\r\n") + 2; pos < saved.size();) {
    const size_t end = saved.find("\r\n", pos);
    const std::string line = saved.substr(pos, end - pos);
    // Split at the first equals sign: "GridSizeX=10.00000000" gives the key GridSizeX and the text
    // 10.00000000.
    keys.emplace_back(line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
    pos = end + 2;
  }
  // 96 keys are written whatever the options hold, plus one for each of the three angles. An
  // option added to Save changes this number as well as the full listing in the last test.
  ASSERT_EQ(keys.size(), 99u);

  WriteText(dir.File("single.ini"), kUsersSettings);
  WriteText(dir.File("saved.ini"), kUsersSettings);
  const CIniFile single(dir.File("single.ini"));
  for (const auto& [key, text] : keys) ASSERT_TRUE(single.WriteString("Options", key, text));
  // Set up after the file is prepared and just before the save, so the preparing write is not
  // counted.
  testsupport::FileWriteCounter writes(dir.File("saved.ini"));
  o.Save(CIniFile(dir.File("saved.ini")));
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(testsupport::ReadText(dir.File("saved.ini")), testsupport::ReadText(dir.File("single.ini")));

  COptionsData back;
  back.Load(CIniFile(dir.File("saved.ini")));
  // The user's file had #3=9.0, which this save does not write. The loaded list still has three
  // angles, so a leftover key past the count is not picked up.
  EXPECT_EQ(back.m_PolarSnapOtherAngles, o.m_PolarSnapOtherAngles);
  EXPECT_EQ(back.m_strEditViewFontName, "Lucida Console");
  // A key the options do not know survives the save. It is found under "Options" although the file
  // spells the section [options].
  EXPECT_EQ(CIniFile(dir.File("saved.ini")).GetString("Options", "UnknownKey", ""), "keep");
}

// The settings path is a link to a file in another folder that only its owner may read. The save
// has to go through to the target: putting a new file at the link's path would replace the link,
// and a new target file could lose the 0600 mode.
TEST(OptionsData, SaveKeepsASymlinkedPrivateSettingsFile) {
  namespace fs = std::filesystem;
  ScratchFolder dir;
  fs::create_directories(dir.File("private"));
  WriteText(dir.File("private/QuorvelMold.ini"), kUsersSettings);
  // Replacing the whole mode removes any group or other bits the file was created with, so the
  // starting mode does not depend on the umask.
  fs::permissions(dir.File("private/QuorvelMold.ini"), fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  fs::create_symlink(dir.File("private/QuorvelMold.ini"), dir.File("QuorvelMold.ini"));
  // Watches the target, not the link, because that is where the single write must land.
  testsupport::FileWriteCounter writes(dir.File("private/QuorvelMold.ini"));
  ChangedOptions().Save(CIniFile(dir.File("QuorvelMold.ini")));
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_TRUE(fs::is_symlink(dir.File("QuorvelMold.ini")));
  EXPECT_EQ(testsupport::FileMode(dir.File("private/QuorvelMold.ini")), 0600);
  // The folder holds just the link and the private folder, so no temporary file is left beside the
  // link.
  EXPECT_EQ(testsupport::FolderNames(dir.Path()), (std::vector<std::string>{"QuorvelMold.ini", "private"}));
  COptionsData back;
  back.Load(CIniFile(dir.File("QuorvelMold.ini")));
  EXPECT_EQ(back.m_dGridSizeY, 2.5);
  EXPECT_EQ(back.m_nCamMaterialBlockTransparency, 50);
}

TEST(SnapSwitches, DefaultsAndLoad) {
  CSnapSwitches fresh;
  EXPECT_EQ(fresh.m_nObjectSnap, 1);
  EXPECT_EQ(fresh.m_nSmartPolarSnap, 1);
  // The four switches are summed to check in one line that they all start at 0.
  EXPECT_EQ(fresh.m_nGridSnap + fresh.m_nPolarSnap + fresh.m_nSmartPolarSnap45 + fresh.m_nOrtho, 0);

  ScratchFolder dir;
  WriteText(dir.File("o.ini"),
            "[Options]\r\nTipoObjectSnap=2\r\nAbilitaObjectSnap=0\r\nAbilitaGridSnap=1\r\n"
            "AbilitaSmartPolarSnap45=1\r\nAbilitaSnapOrto=1\r\n");
  CSnapSwitches s;
  // A value that is neither the default nor the one in the file, so an untouched field would show.
  s.m_nObjectSnapType = 5;
  s.LoadFromIni(CIniFile(dir.File("o.ini")));
  EXPECT_EQ(s.m_nObjectSnap, 0);
  // The result is 0, neither the 2 in the file nor the 5 set before. In this file object snap
  // itself is switched off.
  EXPECT_EQ(s.m_nObjectSnapType, 0);
  EXPECT_EQ(s.m_nGridSnap, 1);
  // The polar and smart polar keys are absent from the file, so these two fall back to the values
  // a fresh object has, 0 and 1.
  EXPECT_EQ(s.m_nPolarSnap, 0);
  EXPECT_EQ(s.m_nSmartPolarSnap, 1);
  EXPECT_EQ(s.m_nSmartPolarSnap45, 1);
  EXPECT_EQ(s.m_nReservedSnap, 0);
  EXPECT_EQ(s.m_nOrtho, 1);
}

TEST(OptionsData, DefaultsAreSavedUnderTheirKeysInFileOrder) {
  ScratchFolder dir;
  COptionsData().Save(CIniFile(dir.File("o.ini")));
  // Compares the whole file, which pins the key order, the CRLF ends, eight decimals for doubles
  // and decimal colours, such as 8372223 for 0x7FBFFF. With no angles there is a V2 count of 0 and
  // no numbered angle key. CAD_BACKUP and ZIPPA_CAD_FILE are 0 here without any load having forced
  // them.
  EXPECT_EQ(testsupport::ReadText(dir.File("o.ini")),
            "[Options]\r\n"
            "GridSizeX=10.00000000\r\n"
            "GridSizeY=10.00000000\r\n"
            "GridOffsetX=0.00000000\r\n"
            "GridOffsetY=0.00000000\r\n"
            "GridAngle=0.00000000\r\n"
            "PolarSnapOffset=0.00000000\r\n"
            "PolarSnapStep=0.78539816\r\n"
            "PolarSnapMagnet=0.20943951\r\n"
            "PolarSnapRelative=0\r\n"
            "PolarSnapUsaAltriAngoli=0\r\n"
            "Num_PolarSnapAltriAngoli=2147483647\r\n"
            "Num_PolarSnapAltriAngoliV2=0\r\n"
            "RadialSnapSpace=10.00000000\r\n"
            "PickBoxSizePixel=4\r\n"
            "GripSizePixel=4\r\n"
            "GripSizePixelT4=4\r\n"
            "AperturSizePixel=10\r\n"
            "AutosnapmarkerSizePixel=10\r\n"
            "MagnifyFactor=1\r\n"
            "LenLineeCursor=2000\r\n"
            "SnapmarkerSizePixel=6\r\n"
            "SmartSnapmarkerSizePixel=6\r\n"
            "CosCursor=1.00000000\r\n"
            "SinCursor=0.00000000\r\n"
            "SecondiDiVitaOSnapElements=2\r\n"
            "SecondiDiVitaOSnapElementsFar=4\r\n"
            "AbilitaMultiOSnap=1\r\n"
            "AbilitaCurvaLampeggianteSottoSelezione=1\r\n"
            "DimPunto=5\r\n"
            "PercAumentoIngombroPerIntersezioniEstese=100\r\n"
            "MaxNumLineePolilineaPerVT2PuntiMezzo=100\r\n"
            "VisualizzaLineediRiferimento=1\r\n"
            "VisualizzaTooltipSuCursore=1\r\n"
            "TollUnits=0.02000000\r\n"
            "MinAreaRegioneHatchPixels=4\r\n"
            "AltezzaTestoDefault=10.00000000\r\n"
            "MIRRTEXT=0\r\n"
            "MaxNumUndo=50\r\n"
            "IncrementoPercZonaStampaTutto=0.00200000\r\n"
            "CAD_BACKUP=0\r\n"
            "SecondsBetweenBackupsCad=120\r\n"
            "RitardoPopUpMenuMillisec=200\r\n"
            "APPLICA_RIGHTCLICK_ENTER=0\r\n"
            "ZIPPA_CAD_FILE=0\r\n"
            "CadBGColor=16777215\r\n"
            "ColoreRGBLineaCostruzione=16711680\r\n"
            "ColoreTestoEditViewCad=16776960\r\n"
            "ColoreSfondoTestoEditViewCad=0\r\n"
            "NomeFontEditView=Courier\r\n"
            "StileTestoEditView=0\r\n"
            "AltezzaTestoEditView=16\r\n"
            "CadRGBVertT1=16711680\r\n"
            "CadRGBVertT2=65280\r\n"
            "CadRGBVertT3=16711680\r\n"
            "CadRGBVertT4=255\r\n"
            "CadRGBVertHover=65535\r\n"
            "CadRGBVertSnapped=255\r\n"
            "MOSTRA_INDICE_VERTICI=0\r\n"
            "CadRGBOSnaps=8372223\r\n"
            "CadRGBOrthoMarker=16711680\r\n"
            "CadRGBSmartMarker=16776960\r\n"
            "BANDING_DISABLED=0\r\n"
            "CAD_APPROSSIMA_IN_ARCHI_REGIONI=1\r\n"
            "ZIPPA_CAM_FILE=0\r\n"
            "CAM_BACKUP=1\r\n"
            "SecondsBetweenBackupsCam=120\r\n"
            "CamBGColor=16777215\r\n"
            "iCamMaterialBlockColor=2\r\n"
            "CamMaterialBlockTransparency=90\r\n"
            "ColoreTestoEditViewCam=16776960\r\n"
            "ColoreSfondoTestoEditViewCam=0\r\n"
            "Cam_AggiungiCentroACerchiInImportazione=0\r\n"
            "Cam_ConvertiPolilineeChiuseInRegioniInImportazione=0\r\n"
            "CAM_APPROSSIMA_IN_ARCHI_REGIONI=1\r\n"
            "CAM_APPROSSIMA_IN_ARCHI_POLILINEE=1\r\n"
            "Cam_GripSizePixel=3\r\n"
            "Cam_RGBVertex=16711680\r\n"
            "Cam_RGBStartPoint=65280\r\n"
            "Cam_RGBDirTriangle=65280\r\n"
            "Cam_RGBBridge=65535\r\n"
            "Cam_RGBSelBridge=255\r\n"
            "Cam_ShowWorkingToolpath_Type=2\r\n"
            "Cam_ShowRapidMoves_Type=1\r\n"
            "Cam_ShowPlunge_Type=1\r\n"
            "Cam_ShowPoints_Type=1\r\n"
            "Cam_ApplyThickness_Type=1\r\n"
            "CAM_DOTTED_RAPID_MOVES=1\r\n"
            "CAM_SHOW_ELEMENTS_NUMBER=0\r\n"
            "Cam_RGBWorkingToolpath=32768\r\n"
            "Cam_RGBWorkingToolpathSel=255\r\n"
            "Cam_RGBRapidMoves=16776960\r\n"
            "Cam_RGBRapidMovesSel=16711680\r\n"
            "Cam_RGBPlunges=10813348\r\n"
            "Cam_RGBPlungesSel=33023\r\n"
            "TollCamMM=0.05000000\r\n"
            "TollCamInches=0.00200000\r\n");
}

}  // namespace
