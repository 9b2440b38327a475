// Owners of the kernel's records: one std::unique_ptr type per record and per list of records, each
// freeing with the kernel's own destructor.
#pragma once

#include <memory>

struct GkEdge;
struct GkList;
struct GkOffsetCollector;
struct GkProfile;
struct GkRegion;

// GkEdgeFree: the edge with its geometry.
struct GkEdgeDeleter {
  void operator()(GkEdge* edge) const;
};
// GkProfileFree: the profile with its elements and cut points.
struct GkProfileDeleter {
  void operator()(GkProfile* profile) const;
};
// GkRegionFree: the region with its profiles.
struct GkRegionDeleter {
  void operator()(GkRegion* region) const;
};
// GkOffsetCollectorFree: the collector with its distance records.
struct GkOffsetCollectorDeleter {
  void operator()(GkOffsetCollector* collector) const;
};
// GkListFree(list, GkEdgeFree).
struct GkEdgeListDeleter {
  void operator()(GkList* list) const;
};
// GkListFree(list, GkProfileFreeData).
struct GkProfileListDeleter {
  void operator()(GkList* list) const;
};
// GkListFree(list, GkRegionFreeData).
struct GkRegionListDeleter {
  void operator()(GkList* list) const;
};
// GkListFree(list, GkPolyRecFreeData).
struct GkPolyRecListDeleter {
  void operator()(GkList* list) const;
};
// GkListFree(list, GkFree): plain kernel heap records such as GkXing.
struct GkRecordListDeleter {
  void operator()(GkList* list) const;
};

// An edge.
using GkEdgeOwner = std::unique_ptr<GkEdge, GkEdgeDeleter>;
// A profile that belongs to no region.
using GkProfileOwner = std::unique_ptr<GkProfile, GkProfileDeleter>;
// A region.
using GkRegionOwner = std::unique_ptr<GkRegion, GkRegionDeleter>;
// The options of an offset.
using GkOffsetCollectorOwner = std::unique_ptr<GkOffsetCollector, GkOffsetCollectorDeleter>;
// A list of GkEdge.
using GkEdgeListOwner = std::unique_ptr<GkList, GkEdgeListDeleter>;
// A list of GkProfile.
using GkProfileListOwner = std::unique_ptr<GkList, GkProfileListDeleter>;
// A list of GkRegion.
using GkRegionListOwner = std::unique_ptr<GkList, GkRegionListDeleter>;
// A list of polyline records, as GkPolyOffsetParts answers it.
using GkPolyRecListOwner = std::unique_ptr<GkList, GkPolyRecListDeleter>;
// A list of plain records on the kernel heap (GkXing, GkCutPoint, ...).
using GkRecordListOwner = std::unique_ptr<GkList, GkRecordListDeleter>;
