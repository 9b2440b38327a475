// CSymbol and CSymbolArray: a small named drawing whose origin is its insertion point, with its
// stream record, ".tss" file, thumbnails and placed drawing, and the name-sorted list of them
// that the symbol library and every document keep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/RBKCurves.h"
#include "platform/ReadStatus.h"

class QImage;
class QPainter;
class CCadEntity;
class CRenderContext;
class CShapeRecordList;

namespace platform {
class CBinaryStream;
}

class CSymbol {
 public:
  // Named "Still unnamed", empty body.
  CSymbol();
  explicit CSymbol(std::string name);
  virtual ~CSymbol();
  CSymbol(const CSymbol& other);
  // The name, and the body replaced by copies of the other body's linetypes, layers and live
  // entities (CRBKCurves::ReplaceWithCopiesOf); the extents are recomputed.
  CSymbol& operator=(const CSymbol& other);

  // Adds a copy of the entity on the body's current layer when its kind may be part of a symbol
  // (lines, arcs, circles, polylines, splines, ellipses, elliptical arcs, smart shapes, regions).
  // The caller's entity is not changed: the copy is drawn solid. False when the kind is refused.
  bool AddEntity(const CCadEntity& entity);

  // Stream record: the tag "v1.00", the body as a drawing stream with its tables and, with
  // inTable, the name. Read refuses a newer tag with the newer-version message (reported) and
  // gives the body's status when the body does not read. File errors propagate as
  // CFileException.
  bool Write(platform::CBinaryStream& file, bool inTable) const;
  platform::EReadStatus Read(platform::CBinaryStream& file, bool inTable);
  // A ".tss" file holds the record without its name; the name is the file's title. A file that
  // cannot be opened, written or read through shows one message; all give false. Saving writes
  // a temporary file renamed at the end, so a failure keeps the old file.
  bool SaveToFile(const std::string& path) const;
  bool LoadFromFile(const std::string& path);
  // The first of folder + name + ".tss", folder + name + "_1.tss", ... that does not exist. The
  // name is reduced to a bare file name first: names come from opened drawings.
  std::string GetFreeFilePath(const std::string& folder) const;
  // The file name a symbol of this name gets in a folder ("<bare name>.tss"); empty when the
  // name leaves no usable file name.
  static std::string FileNameOf(const std::string& name);

  // A width x height RGB32 thumbnail on white: the body scaled so that the farthest extent from
  // the insertion point reaches margin pixels from the left and right edges, the insertion point
  // at (width / 2, height / 2) with a red cross. False when the image cannot be made.
  bool MakePreview(QImage& bitmap, int width, int height, int margin);
  // Sum over the first 3267 bytes of the 32 x 32 preview (margin 4) of byte[i] x (i mod 9 +
  // i mod 8 + 2). Equal drawings give equal sums.
  uint32_t ThumbnailChecksum();

  // Draws the body with the insertion point at pixel (x, y), its larger extent side size pixels
  // long, turned by angle (radians) when |angle| > 1e-7, and a red cross at (x, y) when asked.
  // Nothing is drawn without a painter or for a body smaller than 1e-7.
  void DrawCentred(QPainter* dc, int x, int y, int size, double angle, bool cross);
  // The same on a caller's render context (no cross); the context's mapping, tables and culling
  // window are replaced for the call and restored afterwards.
  void DrawCentredOnContext(CRenderContext& ctx, int x, int y, int size, double angle);
  // True while the symbol's body is being drawn: a point of the body showing the symbol again
  // draws its plain marker instead.
  bool IsBeingDrawn() const { return m_bBeingDrawn; }

  // What RenderToBitmap hands back.
  struct SBitmapRender {
    int size = 0;
    int centreX = 0;
    int centreY = 0;
    // 0x00BBGGRR of the background, a colour the context's palette does not hold.
    uint32_t keyColor = 0;
    // The bitmap is this many times smaller than asked (halfSize above 500 is halved).
    int zoom = 1;
  };
  // Draws the symbol, halfSize pixels from centre to edge and turned by angle, into a new
  // square bitmap filled with a key colour for transparent copying. The context draws into the
  // bitmap for the call (its pass state reset) and gets its painter back. False, bitmap null,
  // when the bitmap cannot be made.
  bool RenderToBitmap(CRenderContext& ctx, int halfSize, double angle, QImage& bitmap, SBitmapRender& out);

  // The body's entities as shape records: each point turned about (px, py) by (c, s), scaled
  // about the origin and moved by (dx, dy). The fitted forms scale the larger extent side to
  // size; nothing is added for |size| or |scale| below 1e-7 or a body smaller than 1e-7.
  void AddFittedShapes(CShapeRecordList& list, double dx, double dy, double size, double c, double s,
                       double px, double py);
  void AddFittedShapesRotated(CShapeRecordList& list, double dx, double dy, double size, double angle,
                              double px, double py);
  void AddScaledShapes(CShapeRecordList& list, double dx, double dy, double scale, double c, double s,
                       double px, double py);

  // The larger side of the body's extents (0 for an empty body).
  double GetBodySize();

  std::string m_strName = "Still unnamed";
  // The geometry; (0, 0) is the insertion point.
  CRBKCurves m_Body;

 private:
  bool m_bBeingDrawn = false;
};

class CSymbolArray {
 public:
  CSymbolArray() = default;
  CSymbolArray(const CSymbolArray&) = delete;
  CSymbolArray& operator=(const CSymbolArray&) = delete;

  int GetCount() const { return static_cast<int>(m_symbols.size()); }
  // Null out of range.
  CSymbol* GetAt(int index) const;
  // Binary search without regard to ASCII case: the index when found, else the position that
  // keeps the list sorted. found may be null.
  int IndexOfName(const std::string& name, bool* found) const;
  // Null when absent.
  CSymbol* FindByName(const std::string& name) const;
  // Inserts a copy at its sorted place; -1, nothing added, when the name is present.
  int Add(const CSymbol& symbol);
  // As Add, taking the object itself; on -1 the caller keeps it.
  int AddOwned(std::unique_ptr<CSymbol>& symbol);
  void RemoveAll() { m_symbols.clear(); }

  // List stream: the tag "v1.00", the count and every symbol record with its name.
  bool Write(platform::CBinaryStream& file) const;
  // Replaces the list by a stored one. A newer list tag shows the newer-version message and
  // gives reported with the list unchanged. A symbol refused by its own tag, or whose body
  // fails, leaves the rest of the stream unreadable: the read stops there with its status,
  // keeping the symbols before it. A name already read is discarded. File errors propagate as
  // CFileException (the symbols read before stay).
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // Replaces the list by the ".tss" files of folder (files that fail are skipped, a duplicate
  // name is discarded). False, list unchanged, when the folder does not exist.
  bool LoadFolder(const std::string& folder);

  // Offers this document list's symbols to the library kept in folder: a symbol the library
  // lacks is saved as folder + name + ".tss", one whose thumbnail differs from the library's as
  // the first free "name_N.tss". Before the first such symbol the user is asked once (message
  // "This file includes symbols not found in archive, will you add them?"); No stops the merge at
  // once. When something was saved the library reloads the folder. Returns the number of new or
  // changed symbols met (the one refused included); *allSaved, when given, is true only when every
  // such symbol was written. A file of the folder is never overwritten: a symbol whose file name
  // is taken gets the first free "name_N.tss".
  int MergeIntoLibrary(CSymbolArray& library, const std::string& folder, bool* allSaved = nullptr);

 private:
  std::vector<std::unique_ptr<CSymbol>> m_symbols;
};

// The extension of symbol files, ".tss", for the symbol library and the drawing documents.
const char* GetSymbolFileExtension();

// The process-wide symbol library, filled at start-up from the user's symbol folder; drawing
// passes fall back to it for a symbol their drawing's list lacks.
extern CSymbolArray g_SymbolLibrary;
