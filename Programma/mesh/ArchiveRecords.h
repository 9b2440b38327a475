// Stored counts of the mesh archive records, checked against the stream before allocating.
#pragma once

namespace platform {
class CBinaryStream;
}

namespace mesh {

// Throws CFileException (end of file) unless count records of recordSize bytes remain;
// a negative count is refused the same way.
void RequireRecords(platform::CBinaryStream& file, long long count, unsigned recordSize);

}  // namespace mesh
