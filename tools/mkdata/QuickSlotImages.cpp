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
    // The bars are 446 x 53 (upright 53 x 446) of their textures.
    folder.AddMember("data/interface/main_slot_1.tga", EncodePanelTga(512, 64, 446, 53, kQuickBarColour));
    folder.AddMember("data/interface/main_slot_2.tga",
                     EncodePanelTga(64, 512, 53, 446, kQuickBarUprightColour));
    // The plus toggle is drawn 32 x 32 from either half and takes clicks on its 16 x 16.
    folder.AddMember(
        "data/interface/main_slot_plus.tga",
        EncodeTga32(StateCells(32, 64, 1, 2, 16, 16, {kPlusToggleHiddenColour, kPlusToggleShownColour})));
}

} // namespace mkdata
