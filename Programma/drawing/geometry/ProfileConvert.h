// Kernel offset profiles back into polyline entities.
#pragma once

class CCadEntity;
struct GkProfile;

// Makes the target a polyline following the profile's line, arc and polyline elements in their
// directions (nearly flat arcs as straight pieces, arcs without sweep skipped), closed exactly
// when the profile is closed, coincident vertices dropped. The target is reset first; it is left
// without a path when no element adds anything. Always true.
bool ProfileToEntity(const GkProfile* profile, CCadEntity& target);
