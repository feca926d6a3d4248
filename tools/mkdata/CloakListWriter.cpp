// The cape cloth lists of the sample data: one per set code and cloak variant, each naming no
// cloth file, no entry and no static mesh, so every cloak item finds no cape to build.
#include <string>

#include "tools/mkdata/ByteWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

void WriteCloakLists(DataFolder& folder)
{
    static const char* const kFolders[4] = {"data/cloak/Character/Human", "data/cloak/Character/Elf",
                                            "data/cloak/Character/Vile", "data/cloak/Character/DeathEater"};
    // clang-format off
    static const char* const kCodes[16] = {"humf", "humm", "huwf", "huwm", "elmr", "elmm", "elwr", "elwm",
                                           "vimr", "vimm", "viwr", "viwm", "demf", "demr", "dewf", "dewr"};
    // clang-format on
    std::string empty;
    PutI32(empty, 0); // cloth data files
    PutI32(empty, 0); // entries
    PutI32(empty, 0); // static meshes
    for (int32_t code = 0; code < 16; ++code)
        for (int32_t variant = 1; variant <= 8; ++variant)
            folder.AddMember(std::string(kFolders[code / 4]) + "/" + std::to_string(variant) + "_" +
                                 kCodes[code] + ".pc",
                             empty);
}

} // namespace mkdata
