// Raster groups from plan images: the image cut into tiles of at most 1024 x 1024 source pixels,
// each stretched to a 1024 x 1024 bitmap and placed as a textured square on an axis plane.
#include <filesystem>

#include "mesh/Scene3D.h"
#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FolderFunctions.h"

namespace {

// Loads an image, cuts it into a grid of tiles and adds a textured square for each to the group.
// The three public wrappers choose the plane and map the two plan points to opposite corners in
// space; AddRasterImage does the rest. Tile pixels and tile corners come from the same column and
// row numbers, so picture and geometry stay matched. A failure on the way leaves the group without
// tiles.
constexpr int kTileSize = 1024;
constexpr unsigned kIdsFileNotFound = 61458;
constexpr unsigned kIdsCannotViewImage = 64085;
constexpr const char* kIdsInvalidFile = "RasterInvalidFile";
constexpr const char* kTileName = "Piano.bmp";

// The point at the fractions (u, v) of the picture from a to b on the plane.
CPoint3D PlanePoint(const CPoint3D& a, const CPoint3D& b, int plane, double u, double v) {
  // Plane 0 keeps z fixed, 1 keeps y and the default keeps x, in each case at the value of a.
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  switch (plane) {
    case 0:
      return CPoint3D(a.x + dx * u, a.y + dy * v, a.z);
    case 1:
      return CPoint3D(a.x + dx * u, a.y, a.z + dz * v);
    default:
      return CPoint3D(a.x, a.y + dy * u, a.z + dz * v);
  }
}

// Rounds up: 2500 pixels give 2 + 1 = 3 tiles, exactly 1024 give one.
int TileCount(int pixels) { return pixels / kTileSize + (pixels % kTileSize != 0 ? 1 : 0); }

}  // namespace

bool CSceneObjectArray::AddRasterImage(const std::string& path, const CPoint3D& a, const CPoint3D& b,
                                       int plane) {
  tiles.clear();
  std::error_code ec;
  // With the error code argument a failing file query yields false instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    platform::MessageBox(path + " - " + platform::LoadString(kIdsFileNotFound), platform::MsgIcon::Stop);
    return false;
  }
  platform::CImage image;
  if (!image.Load(path, ImageTypeFromExtension(path)) || !image.IsValid()) {
    platform::MessageBox(path + " - " + platform::LoadString(kIdsInvalidFile), platform::MsgIcon::Stop);
    return false;
  }
  const int colours = image.GetNumColors();
  if (colours == 0 || colours > 256) image.GrayScale();

  const int width = image.GetWidth(), height = image.GetHeight();
  const int tilesX = TileCount(width), tilesY = TileCount(height);
  // The size is shared out evenly, so there is no narrow last tile: 2500 pixels make three tiles
  // of 833.33, with the first two cuts at 833 and 1666.
  const double tileW = double(width) / tilesX, tileH = double(height) / tilesY;
  const std::string folder = owner ? owner->TileFolder() : std::string();
  for (int r = 0; r < tilesY; ++r) {
    for (int c = 0; c < tilesX; ++c) {
      const int left = int(c * tileW), right = int((c + 1) * tileW);
      // Rows are counted from the bottom of the image.
      const int low = int(r * tileH), high = int((r + 1) * tileH);
      platform::CImage tile(image);
      const std::string target = NextFreeFileName(folder, kTileName);
      // Rows count upwards but the crop starts from the top, hence height - high: of two rows in
      // 2000 pixels, row 0 starts at 1000.
      if (!tile.Crop(left, height - high, right - left, high - low) ||
          !tile.StretchOnWhite(kTileSize, kTileSize) || target.empty() ||
          !tile.Save(target, platform::IMAGE_FORMAT_BMP)) {
        tiles.clear();
        platform::MessageBox(kIdsCannotViewImage, platform::MsgIcon::Stop);
        return false;
      }
      CSceneTexture* texture = AddNew();
      texture->name = kTileName;
      texture->path = target;
      // The tile image is made here and goes with its tile.
      texture->temporary = 1;
      // Neighbouring tiles compute their common edge from the same fraction, so their corners
      // coincide exactly.
      const double uLow = double(c) / tilesX, uHigh = double(c + 1) / tilesX;
      const double vLow = double(r) / tilesY, vHigh = double(r + 1) / tilesY;
      texture->SetCorners(PlanePoint(a, b, plane, uLow, vLow), PlanePoint(a, b, plane, uHigh, vLow),
                          PlanePoint(a, b, plane, uHigh, vHigh), PlanePoint(a, b, plane, uLow, vHigh));
    }
  }
  return true;
}

// The plan's y changes sign on the way into the scene.
bool CSceneObjectArray::AddTopRaster(const std::string& path, GkPoint p1, GkPoint p2, double z) {
  return AddRasterImage(path, CPoint3D(p1.x, -p1.y, z), CPoint3D(p2.x, -p2.y, z), 0);
}

bool CSceneObjectArray::AddSideRaster(const std::string& path, GkPoint p1, GkPoint p2, double y) {
  return AddRasterImage(path, CPoint3D(p1.x, y, p1.y), CPoint3D(p2.x, y, p2.y), 1);
}

// The picture's horizontal coordinate runs along the scene's y, its vertical one along z.
bool CSceneObjectArray::AddFrontRaster(const std::string& path, GkPoint p1, GkPoint p2, double x) {
  return AddRasterImage(path, CPoint3D(x, p1.x, p1.y), CPoint3D(x, p2.x, p2.y), 2);
}
