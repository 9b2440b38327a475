// CSymbol and CSymbolArray: placing a symbol's shape and finding symbols by name.
#include "cad/model/Symbol.h"

#include <cmath>

#include "cad/model/NameCompare.h"
#include "cad/model/VersionTag.h"
#include "platform/BinaryStream.h"

// Places a symbol's shape records into a caller's list under scale, rotation and shift, and keeps
// a list of symbols searched by name, with its stream form. Copying a symbol carries its name and
// shape. The list's Read depends on CSymbol::Read, which gives false, so a stored count above 0
// ends in an exception, while the count of 0 that Write stores reads back as an empty list.
CSymbol::CSymbol(const CSymbol& other) : m_strName(other.m_strName), m_Shape(other.m_Shape) {}

bool CSymbol::Write(platform::CBinaryStream&, bool) const { return false; }

bool CSymbol::Read(platform::CBinaryStream&, bool) { return false; }

CSymbol& CSymbol::operator=(const CSymbol& other) {
  if (this != &other) {
    m_strName = other.m_strName;
    m_Shape = other.m_Shape;
  }
  return *this;
}

void CSymbol::AddRotatedToShapeList(CShapeRecordList& list, double x, double y, double size, double angle,
                                    int16_t colour) const {
  const double c = std::cos(angle) * size, s = std::sin(angle) * size;
  const CPoint2D o = m_Shape.GetOrigin();
  // With size 2, angle 90 degrees and position (10, 5), c is 0 and s is 2, so the shape point
  // (0.5, 0) lands on (10, 6).
  auto px = [&](double u, double v) { return x + c * u - s * v; };
  auto py = [&](double u, double v) { return y + s * u + c * v; };
  for (int i = 0; i < m_Shape.GetSize(); ++i) {
    const CShapeRecord& r = *m_Shape.GetAt(i);
    const int16_t col = r.m_nColor < 0 ? colour : r.m_nColor;
    // For arcs m_x2 is an angle, so u2 and v2 have meaning for lines and continuations alone.
    const double u1 = o.x + r.m_x1, v1 = o.y + r.m_y1, u2 = o.x + r.m_x2, v2 = o.y + r.m_y2;
    switch (r.m_nKind) {
      case SHAPE_LINE:
        list.AddLine(px(u1, v1), py(u1, v1), px(u2, v2), py(u2, v2), col);
        break;
      case SHAPE_CONTINUATION:
        list.AddLineTo(px(u2, v2), py(u2, v2));
        break;
      case SHAPE_ARC:
        // The rotation is added to m_x2, while m_y2 passes through unturned.
        list.AddArc(px(u1, v1), py(u1, v1), r.m_value * size, r.m_x2 + angle, r.m_y2, col);
        break;
      case SHAPE_CIRCLE:
        list.AddCircle(px(u1, v1), py(u1, v1), r.m_value * size, col);
        break;
      default:
        break;
    }
  }
}

CSymbol* CSymbolArray::Find(const std::string& name) const {
  for (const auto& symbol : m_symbols)
    if (CompareNoCase(symbol->m_strName, name) == 0) return symbol.get();
  return nullptr;
}

int CSymbolArray::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file);
  platform::WriteInt32(file, 0);
  return 1;
}

bool CSymbolArray::Read(platform::CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return false;
  m_symbols.clear();
  const int32_t count = platform::ReadInt32(file);
  for (int32_t i = 0; i < count; ++i) {
    auto symbol = std::make_unique<CSymbol>();
    // The records that follow could not be found past one that is not read.
    if (!symbol->Read(file, true)) throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
    // The first of several records with one name, in any case, is kept; a later one is read to
    // advance the stream, then dropped.
    if (!Find(symbol->m_strName)) m_symbols.push_back(std::move(symbol));
  }
  return true;
}
