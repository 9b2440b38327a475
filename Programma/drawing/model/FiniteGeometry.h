// Whether entities hold only finite coordinates and a record the stream writer can write: what the
// stream reader accepts, checked before a change or a write would make a drawing it refuses.
#pragma once

class CCadEntity;
class CRBKCurves;

// False when the path's vertices or box, or the extents, hold a value that is not finite.
bool HasFiniteGeometry(const CCadEntity& entity);
// False when a live entity of the drawing does.
bool HasFiniteGeometry(const CRBKCurves& drawing);

// Whether the entity writer writes the entity: its kind has a record (not 0, not 24) and the entity
// holds what that record is made from. An entity it cannot write is refused, never written blank.
bool CanWriteEntityRecord(const CCadEntity& entity);
// The first live entity of the drawing or of its block definitions that the writer refuses; null
// when there is none.
const CCadEntity* FindUnwritableEntity(const CRBKCurves& drawing);
