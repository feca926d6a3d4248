// Window positions from a CONFIG.INI the player edits: the input is the file. A window reads its
// keys at every resolution index (fall-back section included) with and without clamping; the
// coordinates must stay what the checked conversion allows, and a clamped window on a screen
// wider than itself must end inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzKit.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/UiShell.h"

namespace
{

class FuzzWindow : public CWindow
{
public:
    int32_t Process() override { return 0; }
    void Render() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 13)
        return 0;
    ConfigIniPath = fuzzkit::Scratch().File("CONFIG.INI");
    fuzzkit::WriteFile(ConfigIniPath, data, size);
    ScreenWidth = 1366;
    ScreenHeight = 768;
    for (int32_t layout = -1; layout <= 9; ++layout)
    {
        ScreenLayout = layout;
        for (int32_t clamp : {0, 1})
        {
            FuzzWindow w;
            w.width = 100;
            w.height = 50;
            const std::string section = w.ReadPosition("MINIMAP_POS_X", "MINIMAP_POS_Y", clamp);
            if (section.rfind("INTERFACE_", 0) != 0)
                fuzzkit::Fail("the section name lost its prefix");
            if (clamp && (w.x < 0 || w.x + w.width > ScreenWidth || w.y < 0 || w.y + w.height > ScreenHeight))
                fuzzkit::Fail("a clamped window left the screen");
        }
    }
    return 0;
}
