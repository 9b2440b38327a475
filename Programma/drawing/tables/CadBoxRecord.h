// The setting records of the drawing documents: the CAD document's point and tolerance
// (CCadBoxRecord) and the CAM document's job set-up (CCadSizeRecord).
#pragma once

#include <cstdint>

#include "drawing/model/Point2D.h"
#include "platform/ReadStatus.h"

namespace platform {
class CBinaryStream;
}

class CCadBoxRecord {
 public:
  // The tolerance starts as the program-wide drawing tolerance.
  CCadBoxRecord();
  virtual ~CCadBoxRecord() = default;

  // The tag "v1.01", x, y and the tolerance. Returns true. File errors propagate as
  // CFileException.
  bool Write(platform::CBinaryStream& file) const;
  // Reads x and y; the tolerance is the program-wide one, replaced by the stored one in records
  // newer than "v1.00". A tag newer than "v1.01" shows the newer-version message and gives
  // reported; that and a short stream (CFileException) leave the record as it was.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  // Only x and y are stored.
  CPoint2D m_point;
  // Millimetres.
  double m_dTolerance;
};

class CCadSizeRecord {
 public:
  // The tolerance starts as the program-wide drawing tolerance.
  CCadSizeRecord();
  virtual ~CCadSizeRecord() = default;

  // The tag "v1.00", the origin's x and y, width, height, thickness, origin choice and
  // tolerance. Returns true. File errors propagate as CFileException.
  bool Write(platform::CBinaryStream& file) const;
  // A tag newer than "v1.00" shows the newer-version message and gives reported; that and a
  // short stream (CFileException) leave the record as it was.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  // The job origin; only x and y are stored.
  CPoint2D m_point;
  // Stock size in millimetres: "Width (X)", "Height (Y)", "Thickness (Z)".
  double m_dWidth = 300.0;
  double m_dHeight = 200.0;
  double m_dThickness = 20.0;
  // The marked spot of the stock that is the job origin.
  int32_t m_nOrigin = 0;
  // Millimetres.
  double m_dTolerance;
};
