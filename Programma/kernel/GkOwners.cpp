// Deleters of the kernel's record owners.
#include "kernel/GkOwners.h"

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffset.h"
#include "kernel/GkPoly.h"
#include "kernel/GkProfile.h"

// Each deleter hands the pointer it gets to the matching kernel free function, so an owner going
// out of scope releases the whole record. The bodies stand here so that the header needs forward
// declarations alone.
void GkEdgeDeleter::operator()(GkEdge* edge) const { GkEdgeFree(edge); }

void GkProfileDeleter::operator()(GkProfile* profile) const { GkProfileFree(profile); }

void GkRegionDeleter::operator()(GkRegion* region) const { GkRegionFree(region); }

void GkOffsetCollectorDeleter::operator()(GkOffsetCollector* collector) const {
  GkOffsetCollectorFree(collector);
}

// GkList does not name its element type, so the owner type chosen must match what the list holds.
void GkEdgeListDeleter::operator()(GkList* list) const { GkListFree(list, GkEdgeFree); }

void GkProfileListDeleter::operator()(GkList* list) const { GkListFree(list, GkProfileFreeData); }

void GkRegionListDeleter::operator()(GkList* list) const { GkListFree(list, GkRegionFreeData); }

void GkPolyRecListDeleter::operator()(GkList* list) const { GkListFree(list, GkPolyRecFreeData); }

void GkRecordListDeleter::operator()(GkList* list) const { GkListFree(list, GkFree); }
