#pragma once

#include <cstddef>

// Whole-buffer compression in the zlib stream format (RFC 1950) at the library's default level.
namespace platform
{

// The largest stream Compress can produce from sourceLength bytes.
size_t CompressBound(size_t sourceLength);

// Compresses source into dest, whose capacity is *destLength; on success *destLength is the
// stream's length. False when dest is too small or the library fails.
bool Compress(void* dest, size_t* destLength, const void* source, size_t sourceLength);

// Inflates one whole stream from source into dest, whose capacity is *destLength; on success
// *destLength is the inflated length. Bytes after the end of the stream are ignored. False when
// the stream is damaged, ends early, or inflates to more than the capacity.
bool Uncompress(void* dest, size_t* destLength, const void* source, size_t sourceLength);

} // namespace platform
