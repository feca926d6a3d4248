// "data/NPC/Category.ini": the input is the file's text, read into the priest's category tables and
// looked up over every value and column.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/CNPCFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    CNPCFile file;
    file.LoadCategoryTexts(std::string(reinterpret_cast<const char*>(data), size));
    for (int category = -1; category <= 4; ++category)
        for (int value = -1; value <= 256; value += 7)
            for (int column = -1; column <= 2; ++column)
                if (const char* text = file.LookupCategoryText(category, value, column))
                    (void)text[0];
    return 0;
}
