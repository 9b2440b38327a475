// The process-wide values of the application shell: folders, captions, switches and options.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "shell/OptionsData.h"

// Folder values; each ends in '/' once start-up has set it, empty before.
extern std::string g_strInstallFolder;
extern std::string g_strExeFolder;
extern std::string g_strUserDataFolder;
extern std::string g_strAppDataFolder;
extern std::string g_strSharedFolder;
extern std::string g_strTempFolder;
extern std::string g_strTempProjectFolder;
extern std::string g_strProjectsFolder;
extern std::string g_strOutlineTemplatesFolder;
extern std::string g_strPicsFolder;
extern std::string g_strImagesFolder;
extern std::string g_strUserCommandsFolder;
extern std::string g_strHtmlHelpFolder;
extern std::string g_strLinePatternsFolder;
extern std::string g_strHatchStylesFolder;
extern std::string g_strTextStylesFolder;
extern std::string g_strDimensionStylesFolder;
extern std::string g_strSymbolsFolder;
extern std::string g_strPostProcessorFolder;
extern std::string g_strToolsDBFolder;
extern std::string g_strRasterFolder;

// "Quorvel Mold 1.02" after start-up; recorded by documents as the creating program.
extern std::string g_strProgramTitle;
// strftime form of dates: "%d %B %Y" (Italian) or "%B %d, %Y " (English).
extern std::string g_strDateFormat;
extern std::string g_strContextHelpFile;

extern std::string g_strCaptionByLayer;
extern std::string g_strCaptionByBlock;
extern std::string g_strCaptionByBoundary;
extern std::string g_strCaptionNoStyle;

// Window names shown after "Switch to " by the CAD and CAM modules.
extern std::string g_strCadSwitchName;
extern std::string g_strCamSwitchName;

extern COptionsData g_Options;

// The diagnostic trace, oldest line first.
extern std::deque<std::string> g_TraceList;

// Zero-length tolerance of the drawing model in millimetres.
extern double g_dDrawingTolerance;

// 3D preview resolution: 1 low, 2 normal, 3 high.
extern int g_nPreview3DResolution;
extern bool g_bRemoveNearVertical;
extern double g_dNearVerticalAngle;
extern bool g_bDisable3D;
// Square pixels: regions whose extents cover fewer are not filled. 0 until the options set it.
extern int32_t g_nMinFillArea;

// Start folder shared by every folder browser.
extern std::string g_strBrowseStartFolder;

// True when |value| is at most the geometry kernel's tolerance (0.01 after start-up).
bool IsNearZero(double value);

// ".tst", the extension of the text style files.
std::string GetTextStyleExtension();
