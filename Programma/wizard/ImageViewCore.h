// What the plan image view and the former picture window share, as plain functions: click modes,
// margin and scale mapping, fitting and zooming, crop rectangle, calibration on a horizontal or a
// vertical axis with the turn of the points, the dialogs' status table, the rendering of drawings
// into pictures and the display bitmap.
#pragma once

#include <QImage>
#include <string>

#include "drawing/model/Extents2D.h"
#include "wizard/CanvasCommon.h"

namespace platform {
class CImage;
}

namespace wizard {

// Click modes of the picture windows.
enum ImageClickMode : int {
  IMAGE_MODE_IDLE = 0,
  IMAGE_MODE_CROP_FIRST = 1,
  IMAGE_MODE_CROP_SECOND = 2,
  IMAGE_MODE_AXIS_FIRST = 3,   // nose point, or the former's upper point
  IMAGE_MODE_AXIS_SECOND = 4,  // tail point, or the former's lower point
};

// Pixels between the panel's top-left corner and the picture.
constexpr int kImageMargin = 2;
// Pictures narrower or lower than this are not shown.
constexpr int kMinImageSide = 10;
// Drawings are rendered into about this many pixels.
constexpr double kDrawingRenderPixels = 4000000.0;
// The zoomed total size must stay above this and below kMaxScrollExtent.
constexpr int kMinZoomExtent = 50;
// Axis points closer than this (along the axis) are refused at OK.
constexpr int kMinCalibrationSpan = 5;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Image pixel to window position: x * scale + margin, to the nearest pixel, less the scroll position.
SPixPoint ImageToWindow(SPixPoint image, double scaleX, double scaleY, SPixPoint scroll);
// Window position (client) to image pixel: plus the scroll position, less the margin, over the scale,
// to the nearest pixel.
SPixPoint WindowToImage(SPixPoint window, double scaleX, double scaleY, SPixPoint scroll);

// The paint scale: the smaller of total width over image width and total height over image height.
double PaintScale(SPixSize total, SPixSize image);

struct SImageFit {
  double scale = 1.0;
  double width = 0.0, height = 0.0;  // displayed size
};
// The fitted view of an image in a client area: the smaller ratio, the image size times it.
SImageFit FitImage(SPixSize client, SPixSize image);

// The canvases' request; the cursor lies in the window, whose client origin is 0.
using SImageZoomRequest = SZoomRequest;
// The picture windows' zoom: both new sizes below the window fit the image; either at kMaxScrollExtent
// or more, or at kMinZoomExtent or less, changes nothing; otherwise the point under the cursor (or the
// window's centre) stays in place. ZoomOutcome and SZoomResult as the canvases'.
SZoomResult ComputeImageZoom(const SImageZoomRequest& request);

// The rectangle spanned by two corners (ordered), cut to (0, 0, width, height); empty when nothing of
// the image is inside.
SPixRect CropRectangle(SPixPoint a, SPixPoint b, SPixSize image);

enum class AxisOutcome {
  WrongOrder,  // nose not left of tail, or upper not above lower
  Straight,    // already horizontal (vertical): no turn
  Turn,        // turn the picture by degrees
};
struct SAxisCalibration {
  AxisOutcome outcome = AxisOutcome::WrongOrder;
  double radians = 0.0;
  double degrees = 0.0;
};
// Plan images: the axis from the nose to the tail becomes horizontal, angle -atan2(dy, dx).
SAxisCalibration PlanAxisCalibration(SPixPoint nose, SPixPoint tail);
// Former pictures: the axis from the upper to the lower point becomes vertical, angle
// 90 degrees - atan2(dy, dx).
SAxisCalibration FormerAxisCalibration(SPixPoint upper, SPixPoint lower);
// A point of the old picture in the turned one: about the old centre (w/2, h/2) by the angle
// (clockwise on the screen), onto the new centre, each coordinate plus 0.5, truncated.
SPixPoint RotatePointAbout(SPixPoint p, SPixSize oldSize, SPixSize newSize, double radians);
// The second axis point with Shift held: the plan's tail at the nose's height, the former's lower
// point below the upper one.
SPixPoint ConstrainAxisPoint(SPixPoint first, SPixPoint second, bool vertical);
// Whether the axis spans at least kMinCalibrationSpan along it.
bool CalibrationSpanValid(SPixPoint first, SPixPoint second, bool vertical);

struct SImageStatus {
  std::string key;  // string table id of the status text
  bool okEnabled = false;
};
// The dialogs' status line and OK button by click mode and calibration (former: the former dialog).
// Without a picture OK stays disabled: there is nothing to save under the calibration.
SImageStatus ImageDialogStatus(int mode, bool calibrated, bool former, bool hasPicture);

// The picture size for a drawing's grown extents: scale sqrt(4e6 / (width * height)), each side times
// it plus 0.5, truncated. False for extents without width or height (or not finite).
bool DrawingRenderSize(const CExtents2D& grown, SPixSize& size, double& scale);
// Renders a ".ts1" or ".dxf" file (dxf) into a two-colour picture of about four million pixels: the
// drawing's extents grown by 10 percent mapped onto it, drawn black on white. False when the file does
// not open or has no area; the caller reports.
bool RenderDrawingPicture(const std::string& path, bool dxf, platform::CImage& picture);

// Makes the display bitmap of the picture: the picture on white at its own size, veiled by the
// transparency when it is 1 or more. A bitmap above maxPixels counts as one that cannot be made: the
// picture is halved (after "Image to large, resampled to a smallest one" once) until it fits; a
// picture below kMinImageSide, from the start or by halving, gives "Impossible to open/view this
// Image" and a null bitmap.
QImage MakeDisplayBitmap(platform::CImage& picture, int transparency, long long maxPixels);

}  // namespace wizard
