// Whether entities hold only finite coordinates: what the stream reader accepts, checked before a
// change or a write would make a drawing it refuses.
#pragma once

class CCadEntity;
class CRBKCurves;

// False when the path's vertices or box, or the extents, hold a value that is not finite.
bool HasFiniteGeometry(const CCadEntity& entity);
// False when a live entity of the drawing does.
bool HasFiniteGeometry(const CRBKCurves& drawing);
