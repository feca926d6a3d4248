/*
 * Wraps zlib's one-shot compress and uncompress2: pointers are checked, lengths are converted
 * between size_t and zlib's types, and the output length is written back only on success.
 */
#include "platform/compress/Compress.h"

#include <zlib.h>

namespace platform
{

size_t CompressBound(size_t sourceLength)
{
    return compressBound(static_cast<uLong>(sourceLength));
}

bool Compress(void* dest, size_t* destLength, const void* source, size_t sourceLength)
{
    if (!dest || !destLength || (!source && sourceLength))
        return false;
    uLongf length = *destLength;
    // A zero-length input may come with a null source, so zlib is given a valid non-null pointer
    // instead.
    const Bytef* from = source ? static_cast<const Bytef*>(source) : reinterpret_cast<const Bytef*>("");
    if (compress(static_cast<Bytef*>(dest), &length, from, static_cast<uLong>(sourceLength)) != Z_OK)
        return false;
    *destLength = length;
    return true;
}

bool Uncompress(void* dest, size_t* destLength, const void* source, size_t sourceLength)
{
    if (!dest || !destLength || (!source && sourceLength))
        return false;
    uLongf length = *destLength;
    uLong consumed = static_cast<uLong>(sourceLength);
    const Bytef* from = source ? static_cast<const Bytef*>(source) : reinterpret_cast<const Bytef*>("");
    // Any result other than Z_OK, such as a dest too small for the inflated data, returns false
    // and leaves *destLength unchanged.
    if (uncompress2(static_cast<Bytef*>(dest), &length, from, &consumed) != Z_OK)
        return false;
    *destLength = length;
    return true;
}

} // namespace platform
