// The RTF text's record (kind 15): the RTF bytes, the frame's placement and the cached rendering,
// and the pixel geometry its drawing uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/model/EntityData.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/WorldToPixel.h"

class QPicture;
class CRenderContext;
namespace platform {
class CBinaryStream;
}

class CRtfTextData : public CEntityData {
 public:
  CRtfTextData();
  CRtfTextData(const std::string& rtf, CPoint2D centre, double width, double height, double angle,
               double scale, double margin, int32_t opaque);
  CRtfTextData(const CRtfTextData& other);
  CRtfTextData& operator=(const CRtfTextData&) = delete;
  ~CRtfTextData() override;

  // Everything but the rendering, which the target makes again when drawn.
  void CopyFrom(const CRtfTextData& source);
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CRtfTextData>(*this); }
  // The owner's path form, then the record.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The centre; the turn goes into the angle, or onto the extra transform when that is not the
  // identity; width and height by the length factor. The owner rebuilds the frame.
  void TransformPoints(const CPlaneStep& step) override;
  // After the entity's path: RTF length and bytes, centre, width, height, angle, scale, margin,
  // opaque, the extra transform.
  void Write(platform::CBinaryStream& file) const;
  // The stored length is checked against the bytes left; file errors propagate as CFileException.
  void Read(platform::CBinaryStream& file);

  // The target size in millimetres (truncated) for which the context renders the text.
  void GetTargetSize(const CRenderContext& ctx, int32_t* width, int32_t* height) const;

  // The bytes as stored; empty: no RTF.
  std::string m_strRtf;
  // The rendering, laid out in (0, 0, 10 cw, 10 ch) in 0.1 mm units; null until drawn.
  std::unique_ptr<QPicture> m_pMetafile;
  int32_t m_nCachedWidth = 0;
  int32_t m_nCachedHeight = 0;
  CPoint2D m_ptCenter;
  double m_dWidth = 100.0;
  double m_dHeight = 100.0;
  double m_dAngle = 0.0;
  double m_dScale = 1.0;
  // Percent of the pixel frame left free on each side.
  double m_dMargin = 1.0;
  int32_t m_nOpaque = 1;
  // Applied to the frame after its rotation and before its placement at the centre.
  CTransform2D m_Transform;
};

// The rectangle the rendering is drawn into: the frame shrunk on each side by margin percent of its
// width and height (truncated to whole pixels).
CPixelRect RtfTextDrawRect(const CPixelRect& frame, double margin);

// The selection pattern over a pixel rectangle: an 8 x 8 checker of alternate pixels inverting
// what lies below, in grey 0x606060 for a negative colour, else in the colour at half strength.
void HighlightRectPattern(CRenderContext& ctx, const CPixelRect& rect, int64_t colour);
