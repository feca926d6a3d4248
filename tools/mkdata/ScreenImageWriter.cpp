/*
 * Writes the flat start-up, loading-screen and small icon images into the data folder, each in its
 * own colour from ScreenImages.h. WriteScreenImages also calls WriteLabelIcons, so one call covers
 * both sets.
 */
#include <string>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ScreenImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

void WriteScreenImages(DataFolder& folder)
{
    folder.AddMember("data/interface/startup_logo.bmp",
                     EncodeBmp24(SolidImage(512, 256, kStartupLogoColour)));
    folder.AddMember("data/interface/logo_region4.tga", EncodeFlatTga(512, 256, kRegion4LogoColour));

    // The loading screen draws one of ten pictures at random; flat images are stretched as they are,
    // so they stay small.
    const std::string loading = EncodeFlatJpeg(64, 64, kLoadingBackgroundColour);
    folder.AddMember("data/interface/loading.jpg", loading);
    for (int n = 1; n <= 9; ++n)
        folder.AddMember("data/interface/random_loading0" + std::to_string(n) + ".jpg", loading);
    folder.AddMember("data/interface/loadbar_bg.tga", EncodeFlatTga(64, 16, kLoadBarFrameColour));
    folder.AddMember("data/interface/loadbar.tga", EncodeFlatTga(64, 4, kLoadBarFillColour));
    folder.AddMember("data/interface/loadbar_light.tga", EncodeFlatTga(16, 16, kLoadBarLightColour));

    WriteLabelIcons(folder);
}

void WriteLabelIcons(DataFolder& folder)
{
    const char* const elements[5] = {"mon_not.tga", "mon_fire.tga", "mon_water.tga", "mon_ground.tga",
                                     "mon_wind.tga"};
    // The file names follow the order of kElementIconColours, so index i pairs each icon with its
    // colour.
    for (int i = 0; i < 5; ++i)
        folder.AddMember(std::string("data/interface/") + elements[i],
                         EncodeFlatTga(16, 16, kElementIconColours[i]));
    folder.AddMember("data/interface/party_member.tga", EncodeFlatTga(16, 16, kPartyMemberColour));
    folder.AddMember("data/interface/party_jang.tga", EncodeFlatTga(16, 16, kPartyLeaderColour));
    Image grades = SolidImage(kGradeSheetWidth, kGradeSheetHeight, 0);
    for (uint32_t y = 0; y < kGradeSheetHeight; ++y)
        for (uint32_t x = 0; x < kGradeSheetWidth; ++x)
            grades.argb[size_t(y) * kGradeSheetWidth + x] =
                GradeCellColour((x / kGradeCell) * 16 + y / kGradeCell);
    folder.AddMember("data/interface/grade2.tga", EncodeTga32(grades));
}

} // namespace mkdata
