// Whether entities hold only finite coordinates and a record the stream writer can write: what the
// stream reader accepts, checked before a change or a write would make a drawing it refuses.
#pragma once

#include <cfloat>
#include <cmath>

#include "kernel/GkBox.h"

class CCadEntity;
class CRBKCurves;

// False when the path's vertices or box, or the extents, hold a value that is not finite.
bool HasFiniteGeometry(const CCadEntity& entity);
// False when a live entity of the drawing does.
bool HasFiniteGeometry(const CRBKCurves& drawing);
// The first live entity of the drawing that does; null when there is none.
const CCadEntity* FindNonFiniteEntity(const CRBKCurves& drawing);

// Whether the entity writer writes the entity: its kind has a record (not 0, not 24) and the entity
// holds what that record is made from. An entity it cannot write is refused, never written blank.
bool CanWriteEntityRecord(const CCadEntity& entity);
// The largest magnitude of a size or an angle that an entity's record holds where the value has no
// limit of its own (point sizes and rotations, radii, hatch and RTF scales and angles): the kernel's
// largest coordinate. Fields refuse more, and the point reader drops a record holding more.
inline constexpr double kMaxEntityValue = GK_COORD_LIMIT;
inline bool IsEntityValueStorable(double value) { return std::fabs(value) <= kMaxEntityValue; }
// A linetype scale or text height, held as a float: finite once rounded to one.
inline bool IsFloatValueStorable(double value) { return std::fabs(value) <= FLT_MAX; }

// Whether a circle's record may hold the radius: above the kernel's resolution (a circle without a
// radius has no centre the kernel keeps) and within its largest coordinate. The writer, the reader
// and the steps that make circles share it.
bool IsCircleRadiusStorable(double radius);
// Whether the record the writer writes for the entity reads back whole: written, read into a new
// entity and every byte taken. False when the writer refuses the entity or the reader refuses a value
// of its record (a layout width that is not finite, a circle without a radius).
bool RecordReadsBack(const CCadEntity& entity);
// Whether an edit that made after from before leaves an entity the drawing can store: finite geometry,
// and a record that reads back unless before's did not either.
bool EditKeepsStorable(const CCadEntity& before, const CCadEntity& after);
// The first live entity of the drawing or of its block definitions whose record does not read back;
// null when there is none.
const CCadEntity* FindUnwritableEntity(const CRBKCurves& drawing);
