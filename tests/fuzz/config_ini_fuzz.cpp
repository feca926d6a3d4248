// CONFIG.INI: the input is the file, read as at start-up and then by every settings reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/ConfigIni.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/NullSeams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    // The running program has the world's answer from start to end.
    static testkit::NullViewRangeWorld openGround;
    ViewRangeWorld = &openGround;
    const std::string path = fuzzkit::Scratch().File("CONFIG.INI");
    fuzzkit::WriteFile(path, data, size);
    LoadConfigIniFrom(path);
    ReadVideoSettings();
    ReadSoundSettings();
    ReadUserSettings();
    ReadKeySettings();
    for (int32_t level = -1; level <= 3; ++level)
        SetViewRangeLevel(level);
    for (uint32_t kind = 0; kind <= 9; ++kind)
        GetViewRange(kind);
    return 0;
}
