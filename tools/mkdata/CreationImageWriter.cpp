#include "tools/mkdata/CreationImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

#include <string>
#include <vector>

namespace mkdata
{

namespace
{

} // namespace

void WriteCreationImages(DataFolder& folder)
{
    folder.AddMember("data/interface/create.tga", EncodeFlatTga(256, 1024, kCreatePanelColour));
    const char* const classes[6] = {"class_af.tga", "class_df.tga", "class_pr.tga",
                                    "class_sr.tga", "class_am.tga", "class_dm.tga"};
    for (int i = 0; i < 6; ++i)
        folder.AddMember(std::string("data/interface/") + classes[i],
                         EncodeFlatTga(256, 256, kClassPictureColours[i]));
    folder.AddMember("data/interface/create_race_button.tga", EncodeFlatTga(128, 128, kRaceButtonColour));
    // The sex buttons: sex 0 in the upper half, sex 1 in the lower, each state a 128 x 32 quarter
    // column whose art fills the 68 x 22 the button takes clicks on.
    folder.AddMember(
        "data/interface/create_sex_button.tga",
        EncodeTga32(StateCells(512, 64, 4, 2, 68, 22, std::vector<uint32_t>(8, kSexButtonColour))));
    folder.AddMember("data/interface/create_job_button.tga", EncodeFlatTga(128, 512, kJobButtonColour));
    folder.AddMember("data/interface/create_mode_button.tga", EncodeFlatTga(512, 32, kModeButtonColour));
    folder.AddMember("data/interface/market_button.tga", EncodeFlatTga(64, 32, kMarketButtonColour));
}

} // namespace mkdata
