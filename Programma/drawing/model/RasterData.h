// The per-kind record of raster images (kind 16): a picture placed as a rotated rectangle,
// loaded from its file or embedded in the drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/EntityData.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/Transform2D.h"
#include "platform/Image.h"

class QImage;
class QPainter;
class QRect;
namespace platform {
class CBinaryStream;
}

class CRasterData : public CEntityData {
 public:
  CRasterData();
  ~CRasterData() override;
  CRasterData(const CRasterData& source) = default;
  CRasterData& operator=(const CRasterData& source) = default;

  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CRasterData>(*this); }
  // The owner's path form (of one vertex at the origin without a frame), then the record.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;

  // Frees the picture and its encoded bytes and resets the transform; 1 when a picture was held.
  int Release();
  // The record after the entity's path form. An embedded picture is written as the bytes it was
  // read or loaded with; a picture without them is encoded in the type of the file's extension
  // (none written when that type cannot be encoded). File errors propagate as CFileException.
  void Write(platform::CBinaryStream& file) const;
  // A byte count beyond what remains throws; a picture that does not decode, or a linked file
  // that is missing or unreadable, leaves the picture empty.
  void Read(platform::CBinaryStream& file);
  // Loads the picture of a file (opened for reading only; plain files of at most
  // kMaxPictureFileBytes); embedded pictures keep the file's bytes. False, picture empty, when
  // it cannot be read.
  bool LoadPicture(const std::string& path);
  // Decodes encoded bytes in the type of m_strFile's extension and sets the aspect.
  bool DecodePicture();
  // The picture's pixel width / height when valid, else unchanged.
  void UpdateAspect();

  static constexpr uint64_t kMaxPictureFileBytes = uint64_t{256} << 20;

  CPoint2D m_ptCenter;
  double m_dWidth = 100.0;
  double m_dHeight = 100.0;
  double m_dRotation = 0.0;
  std::string m_strFile;
  uint32_t m_bEmbedded = 0;
  uint32_t m_nValue = 0;
  platform::CImage m_image;
  // Applied after the rotation, before the move to the centre.
  CTransform2D m_Transform;
  double m_dAspect = 1.0;
  // The encoded picture as read or loaded, written back unchanged.
  std::vector<uint8_t> m_encoded;
};

// Draws the picture stretched pixel by pixel into the target rectangle, its transparent pixels
// leaving what is below visible.
void DrawTransparentBitmap(QPainter& dc, const QImage& picture, const QRect& target);
