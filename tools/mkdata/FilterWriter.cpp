/*
 * Copies filter.txt into the data folder, turning each bare line feed into CR LF and leaving
 * existing CR LF pairs unchanged.
 */
#include "tools/mkdata/Writers.h"

namespace mkdata
{

void WriteWordFilter(DataFolder& folder)
{
    std::string source = ReadSource("filter.txt");
    std::string out;
    for (size_t i = 0; i < source.size(); ++i)
    {
        if (source[i] == '\n' && (i == 0 || source[i - 1] != '\r'))
            out += '\r';
        out += source[i];
    }
    folder.AddMember("data/filter.txt", out);
}

} // namespace mkdata
