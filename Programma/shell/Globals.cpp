// Definitions of the shell's process-wide values.
#include "shell/Globals.h"

#include <cmath>

#include "kernel/GkPrecision.h"

// The folder values start empty and are filled at run time. Initialisers of static objects in
// other source files must not read them, because the language sets no construction order between
// files.
std::string g_strInstallFolder;
std::string g_strExeFolder;
std::string g_strUserDataFolder;
std::string g_strAppDataFolder;
std::string g_strSharedFolder;
std::string g_strTempFolder;
std::string g_strTempProjectFolder;
std::string g_strProjectsFolder;
std::string g_strOutlineTemplatesFolder;
std::string g_strPicsFolder;
std::string g_strImagesFolder;
std::string g_strUserCommandsFolder;
std::string g_strHtmlHelpFolder;
std::string g_strLinePatternsFolder;
std::string g_strHatchStylesFolder;
std::string g_strTextStylesFolder;
std::string g_strDimensionStylesFolder;
std::string g_strSymbolsFolder;
std::string g_strPostProcessorFolder;
std::string g_strToolsDBFolder;
std::string g_strRasterFolder;

std::string g_strProgramTitle;
// FormatFileStamp puts this in front of the time; while it is empty, a stamp's date part begins
// directly with " - ".
std::string g_strDateFormat;
std::string g_strContextHelpFile;

std::string g_strCaptionByLayer;
std::string g_strCaptionByBlock;
std::string g_strCaptionByBoundary;
std::string g_strCaptionNoStyle;

std::string g_strCadSwitchName;
std::string g_strCamSwitchName;

COptionsData g_Options;

std::deque<std::string> g_TraceList;

double g_dDrawingTolerance = 0.02;

int g_nPreview3DResolution = 2;
bool g_bRemoveNearVertical = false;
double g_dNearVerticalAngle = 2.0;
bool g_bDisable3D = false;
// Zero excludes nothing, as no region covers fewer than zero pixels.
int32_t g_nMinFillArea = 0;

std::string g_strBrowseStartFolder;

bool IsNearZero(double value) { return std::fabs(value) <= g_dGkTolerance; }

std::string GetTextStyleExtension() { return ".tst"; }
