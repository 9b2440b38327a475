// Regions made from the kernel's region lists.
#include "cad/geometry/RegionData.h"

#include "cad/geometry/ProfileConvert.h"
#include "cad/model/RBKCurves.h"
#include "kernel/GkList.h"
#include "kernel/GkProfile.h"

int AddRegionsFromKernel(CRBKCurves& list, const GkList* regions) {
  int added = 0;
  for (GkListNode* node = GkListFirst(regions); node; node = GkListNext(node)) {
    const GkRegion* region = static_cast<const GkRegion*>(GkListData(node));
    if (!region) continue;
    CCadEntity* entity = nullptr;
    for (GkListNode* pn = GkListFirst(region->profiles); pn; pn = GkListNext(pn)) {
      const GkProfile* profile = static_cast<const GkProfile*>(GkListData(pn));
      if (!profile || !profile->closed) continue;
      CCadEntity ring(-1);
      ProfileToEntity(profile, ring);
      if (!ring.GetPath(1)) continue;
      if (!entity) {
        entity = list.AddNew(nullptr);
        if (!entity->MakeRegion(ring, false)) {
          list.RemoveLast();
          entity = nullptr;
          break;
        }
        ++added;
      } else {
        entity->AddRegionIsland(ring, false);
      }
    }
  }
  return added;
}
