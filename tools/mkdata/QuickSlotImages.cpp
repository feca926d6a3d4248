// The quick bars' flat-coloured images.
#include "tools/mkdata/QuickSlotImages.h"

#include <string>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

void WriteQuickSlotImages(DataFolder& folder)
{
    folder.AddMember("data/interface/main_slot_1.tga", EncodeFlatTga(512, 64, kQuickBarColour));
    folder.AddMember("data/interface/main_slot_2.tga", EncodeFlatTga(64, 512, kQuickBarUprightColour));
    Image toggle = SolidImage(32, 64, kPlusToggleHiddenColour);
    for (uint32_t y = 32; y < 64; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            toggle.argb[size_t(y) * 32 + x] = kPlusToggleShownColour;
    folder.AddMember("data/interface/main_slot_plus.tga", EncodeTga32(toggle));
}

} // namespace mkdata
