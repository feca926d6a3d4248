/*
 * Pulls the first double-quoted string out of a text, turning each doubled quote into one, and
 * copies it into the destination through the region codec.
 */
#include "shell/QuotedArgument.h"

#include "platform/text/TextCodec.h"

#include <string>

const char* ParseQuotedArgument(char* destination, size_t destinationSize, const char* source)
{
    if (!source)
        return source;
    const char* p = source;
    while (*p && *p != '"')
        ++p;
    // With no quote at all, the destination is untouched and source comes back.
    if (!*p)
        return source;
    ++p;
    std::string text;
    for (;;)
    {
        if (!*p)
            break;
        if (*p == '"')
        {
            // For the input say "a""b" x the text is a"b, and the return points at the space
            // before x.
            if (p[1] == '"')
            {
                text.push_back('"');
                p += 2;
                continue;
            }
            ++p;
            break;
        }
        text.push_back(*p++);
    }
    // A null or zero-size destination still parses; only the position is returned.
    if (destination && destinationSize)
        platform::text::CopyToField(destination, destinationSize, text, platform::text::RegionCodePage());
    return p;
}
