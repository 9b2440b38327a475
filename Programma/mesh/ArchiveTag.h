// Version tags that open every archive record of the mesh code ("v1.00" as length + bytes).
#pragma once

#include <string>

namespace platform {
class CBinaryStream;
}

namespace mesh {

void WriteVersionTag(platform::CBinaryStream& file, const std::string& tag);
// Reads a stored tag and compares it byte-wise with the reader's own: an older or equal tag
// answers true; a newer one shows message 61450 with the file's name and answers false.
// A tag longer than what remains of the file throws CFileException.
bool ReadVersionTag(platform::CBinaryStream& file, const std::string& ownTag);

// Throws CFileException (end of file) unless count records of recordSize bytes remain;
// a negative count is refused the same way. Called before allocating for a stored count.
void RequireRecords(platform::CBinaryStream& file, long long count, unsigned recordSize);

}  // namespace mesh
