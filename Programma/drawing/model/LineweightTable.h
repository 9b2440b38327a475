// A drawing's lineweight table: the lineweights offered to the user with their display names and
// samples, and the settings drawing passes read; its block is the ".lwe" file's content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/ColorPalette.h"
#include "platform/ReadStatus.h"

class QImage;
namespace platform {
class CBinaryStream;
}

class CLineweightTable : public CLineweightSettings {
 public:
  // Codes the lineweight input accepts: hundredths of a millimetre stored in 16 bits.
  static constexpr int kMaxLineweight = 32767;
  // The code of the combo entry that opens the lineweight manager, and "none chosen".
  static constexpr int16_t kManagerEntry = -6;
  static constexpr int16_t kNoLineweight = -10;

  // The 30 initial codes (-1 to -5, then 0 to 300 ascending); every colour takes the default.
  CLineweightTable();

  // The tag "v1.00", count, codes, 256 colour lineweights, unit, default and the two switches.
  void Write(platform::CBinaryStream& file) const;
  // Reported, with the newer-version message and the table unchanged, for a newer tag; a count
  // beyond what remains throws CFileException before anything changes.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // The block as a ".lwe" file (a temporary file renamed at the end); false, reported, when the
  // file cannot be written.
  bool SaveFile(const std::string& path) const;
  // Replaces the table by the file's block; false, reported, with the table unchanged when the
  // file cannot be opened or read, or is newer.
  bool LoadFile(const std::string& path);
  static std::string GetFileExtension() { return ".lwe"; }

  int GetCount() const { return static_cast<int>(m_codes.size()); }
  // 0 outside the list.
  int16_t GetAt(int index) const;
  // "ByLayer"... for the special codes; "0.25 mm" or "0.010''" by the unit, with " (Default)"
  // after the default lineweight; empty outside the list.
  std::string GetName(int index) const;
  // The first index holding the code, or -1.
  int FindLineweight(int code) const;
  int16_t GetColorLineweight(int index) const { return LineweightOfColor(index); }
  // Inserts a code before the first greater one (appends past the end); 0 when it is already
  // listed or outside 0..kMaxLineweight.
  int InsertLineweight(int code);

  // The code as millimetres (unit 0) or inches (1), raised under the last printed decimal; -1
  // takes the table's unit.
  double ToDisplayUnits(int code, int unit = -1) const;
  int FromDisplayUnits(double value, int unit = -1) const { return FromLength(value, unit); }

  // A width x height picture of a horizontal line of the code through the middle row, on the
  // window colour, 5 pixels per millimetre (screen pens stop at 20 pixels). False, with the
  // picture null, when it cannot be made.
  bool DrawSample(int code, QImage& bitmap, int width, int height) const;

  // The code of the row chosen when the manager closed with OK, kNoLineweight without one.
  int16_t m_nChosenLineweight = kNoLineweight;
  // When clear, the manager's list leaves out the negative codes.
  bool m_bListSpecialCodes = true;
  std::vector<int16_t> m_codes;
};
