// Drawing contents taken over from another drawing with its tables.
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"

void CRBKCurves::ReplaceWithCopiesOf(const CRBKCurves& other) {
  if (&other == this) return;
  RemoveAll();
  if (m_pLinetypes && other.m_pLinetypes) m_pLinetypes->CopyFrom(*other.m_pLinetypes);
  if (m_pLayers && other.m_pLayers) m_pLayers->CopyFrom(*other.m_pLayers);
  for (int i = 0; i < other.GetSize(); ++i) {
    const CCadEntity* entity = other.GetAt(i);
    if (entity->IsDeleted()) continue;
    CCadEntity* copy = GetAt(AddCopy(*entity, nullptr, kCurrentLayer));
    // The derived path is rebuilt on demand; carrying it over only costs memory.
    copy->FreeFlattenedPath();
  }
  ResetIdCounter();
}
