/*
 * Removes one entry from a colon- or space-separated preload list and reads a decimal process id,
 * using nothing beyond string.h.
 */
#include "platform/webguard/PreloadList.h"

#include <string.h>

namespace webguard
{

namespace
{

// The kernel's largest process id (PID_MAX_LIMIT on 64-bit machines).
constexpr long kLargestProcessId = 1L << 22;

} // namespace

bool WithoutPreloadEntry(const char* list, const char* entry, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    out[0] = 0;
    if (!list || !entry || !*entry)
        return false;
    const size_t entryLength = ::strlen(entry);
    size_t used = 0;
    bool found = false;
    for (const char* at = list; *at;)
    {
        const size_t length = ::strcspn(at, ": ");
        if (length == entryLength && ::strncmp(at, entry, length) == 0)
            found = true;
        else if (length > 0)
        {
            // Room for a colon after an entry before, the entry and the terminating zero.
            if ((used > 0 ? 1 : 0) + length + 1 > outSize - used)
            {
                out[0] = 0;
                return false;
            }
            if (used > 0)
                out[used++] = ':';
            ::memcpy(out + used, at, length);
            used += length;
        }
        at += length;
        // Steps over one separator; a doubled separator yields an empty piece, which is dropped.
        if (*at)
            ++at;
    }
    out[used] = 0;
    if (!found)
        out[0] = 0;
    return found;
}

long ReadProcessId(const char* text)
{
    if (!text || !*text)
        return 0;
    long id = 0;
    for (; *text; ++text)
    {
        if (*text < '0' || *text > '9')
            return 0;
        id = id * 10 + (*text - '0');
        // Checked after each digit, so id cannot overflow: "4194305" gives 0.
        if (id > kLargestProcessId)
            return 0;
    }
    return id;
}

} // namespace webguard
