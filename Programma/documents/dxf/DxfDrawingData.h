// The object behind a DXF drawing handle, for the library's own reader and writer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "documents/dxf/DxfDrawing.h"

// One growable entity list: records (header, then the body of its kind) lie end to end in chunks of
// kDxfChunkSize bytes and never move; positions count from the start of the first chunk.
struct DxfEntList {
  std::vector<std::unique_ptr<unsigned char[]>> chunks;
  uint64_t used = 0;    // position of the next record
  uint64_t last = 0;    // position of the last record
  uint64_t cursor = 0;  // position of the next record to read
  uint32_t count = 0;
  std::vector<std::unique_ptr<unsigned char[]>> arrays;  // copies of SPLINE, POLYLINE and LEADER arrays
};

struct DxfBlockEntry {
  DxfBlockRec rec;
  DxfEntList entities;
};

struct DxfDrawingData {
  double ltScale = 0;
  double arrowSize = 0;
  std::vector<DxfLayerRec> layers;
  std::vector<DxfLtypeRec> ltypes;
  std::vector<DxfStyleRec> styles;
  std::vector<DxfDimStyleRec> dimStyles;
  uint32_t cursors[4] = {};  // layers, linetypes, text styles, dimension styles
  DxfEntList entities;
  std::vector<std::unique_ptr<DxfBlockEntry>> blocks;
  uint32_t blockCursor = 0;
  uint32_t lastId = DXF_FIRST_ID - 1;
  uint32_t lastDimBlock = 0;
  DxfLoadLosses losses;
  DxfView view;
  int lockCount = 0;
  std::vector<unsigned char> scratch;  // encoding buffer of one record
};

// Finds by name (case-insensitive); null when none.
DxfLayerRec* DxfFindLayer(DxfDrawingData& d, std::string_view name);
DxfLtypeRec* DxfFindLtype(DxfDrawingData& d, std::string_view name);
DxfStyleRec* DxfFindStyle(DxfDrawingData& d, std::string_view name);
DxfDimStyleRec* DxfFindDimStyle(DxfDrawingData& d, std::string_view name);
DxfBlockEntry* DxfFindBlock(DxfDrawingData& d, std::string_view name);
// By id; null when none (id 0 never matches).
const DxfLayerRec* DxfLayerById(const DxfDrawingData& d, uint32_t id);
const DxfLtypeRec* DxfLtypeById(const DxfDrawingData& d, uint32_t id);
const DxfStyleRec* DxfStyleById(const DxfDrawingData& d, uint32_t id);
const DxfDimStyleRec* DxfDimStyleById(const DxfDrawingData& d, uint32_t id);
DxfBlockEntry* DxfBlockById(DxfDrawingData& d, uint32_t id);

// Adds a layer without the linetype check (layers met only in entities); its id, or 0 when full.
uint32_t DxfAddLayerDirect(DxfDrawingData& d, std::string_view name);

// Walks a list without its cursor: reads the record at *pos and moves *pos to the next one; false at the end.
bool DxfEntListWalk(const DxfEntList& list, uint64_t* pos, DxfEntHeader& header, DxfEntBody& body);

// Holds the lock of a handle for its lifetime.
class DxfLockGuard {
 public:
  explicit DxfLockGuard(HDXFDRAWING h) : m_h(h), m_d(DxfLockHandle(h)) {}
  ~DxfLockGuard() {
    if (m_d) DxfUnlockHandle(m_h);
  }
  DxfLockGuard(const DxfLockGuard&) = delete;
  DxfLockGuard& operator=(const DxfLockGuard&) = delete;
  DxfDrawingData* get() const { return m_d; }

 private:
  HDXFDRAWING m_h;
  DxfDrawingData* m_d;
};
