/*
 * Writes the map board's and the world map's sample images and data/WorldMap.cfg. WriteMapSamples
 * runs the board writer first, then the world map writer. The world map writer derives each
 * region's highlight and name image, and the cfg text from WorldMapSample, from the same
 * kSampleRegions table. So the image sizes and the cfg rectangles always agree. Images are flat
 * colours or simple patterns taken from MapSamples.h.
 */
#include "tools/mkdata/MapSamples.h"

#include <cstdio>
#include <string>

#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

namespace
{

// A pixel read back names its own position: (300, 10) gives red 0x2C, green 0x0A and blue 0x20 |
// 0x40 = 0x60, since x is in the right half.
std::string ZoneGridImage()
{
    Image image = SolidImage(512, 512, 0);
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 0; x < 512; ++x)
            image.argb[size_t(y) * 512 + x] = ZoneGridColour(x, y);
    return EncodeTga32(image);
}

// Four columns of 32 x 32, one colour each (normal, hover, pressed, disabled).
std::string ButtonColumns(const uint32_t (&columns)[4])
{
    // Column x / 32 selects the state: x 0 to 31 is normal and x 96 to 127 is disabled.
    Image image = SolidImage(128, 32, 0);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            image.argb[size_t(y) * 128 + x] = columns[x / 32];
    return EncodeTga32(image);
}

// Transparent but for a band across the middle, so the picture and highlights show through.
std::string LetteringImage()
{
    // Only rows 240 to 247 and columns 64 to 447 are painted. The rest keeps colour 0 and stays
    // transparent.
    Image image = SolidImage(512, 512, 0);
    for (uint32_t y = 240; y < 248; ++y)
        for (uint32_t x = 64; x < 448; ++x)
            image.argb[size_t(y) * 512 + x] = kWorldLetteringColour;
    return EncodeTga32(image);
}

} // namespace

// Each region becomes a numbered section. The image position repeats the click rectangle's left
// and top, so each highlight lands exactly on its click area. The count of 4 matches
// kSampleRegions.
std::string WorldMapSample()
{
    std::string text = "[WorldMap]\ncount = 4\n";
    char line[256];
    for (size_t i = 0; i < 4; ++i)
    {
        const SampleRegion& r = kSampleRegions[i];
        // Region 1 yields Country = 1, MapNum = 2, Click_left = 180, Click_top = 60, Click_right =
        // 340, Click_bottom = 220 and ImgPos 180, 60. The decoration is listed too, with MapNum
        // -1.
        std::snprintf(
            line, sizeof(line),
            "\n[%zu]\nCountry = %d\nMapNum = %d\nClick_left = %d\nClick_top = %d\nClick_right = %d\n"
            "Click_bottom = %d\nImgPos_x = %d\nImgPos_y = %d\n",
            i, int(r.country), int(r.mapNum), int(r.left), int(r.top), int(r.right), int(r.bottom),
            int(r.left), int(r.top));
        text += line;
    }
    return text;
}

namespace
{

// A frame piece wider and taller than what it covers of the board (541 wide; the top piece down to
// the zone image at 43, the bottom piece 19 high): transparent beyond.
std::string FramePiece(uint32_t width, uint32_t height, uint32_t coveredHeight, uint32_t colour)
{
    // Only the top coveredHeight rows over the first 541 columns are opaque. map_up (1024 x 64,
    // 43) leaves rows 43 to 63 and columns 541 onward clear.
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < coveredHeight; ++y)
        for (uint32_t x = 0; x < 541; ++x)
            image.argb[size_t(y) * width + x] = colour;
    return EncodeTga32(image);
}

void WriteBoardImages(DataFolder& folder)
{
    folder.AddMember("data/interface/map_up.tga", FramePiece(1024, 64, 43, kMapFrameColours[0]));
    folder.AddMember("data/interface/map_bottom.tga", FramePiece(1024, 32, 19, kMapFrameColours[1]));
    folder.AddMember("data/interface/map_left.tga", EncodeFlatTga(16, 512, kMapFrameColours[2]));
    // The right piece, drawn at x 528, covers the board's last 13 columns; the rest of it is clear.
    folder.AddMember("data/interface/map_right.tga", EncodePanelTga(16, 512, 13, 512, kMapFrameColours[3]));
    // The triangle points up on a clear square, so any rotation the board applies shows in the
    // pixels.
    folder.AddMember("data/interface/arrow.tga", EncodeTga32(UpwardTriangle(32, 32, kMapArrowColour)));
    folder.AddMember("data/interface/Radar_party.tga", EncodeFlatTga(16, 16, kMapPartyColour));
    folder.AddMember("data/interface/Radar_queststart.tga", EncodeFlatTga(16, 16, kMapQuestStartColour));
    folder.AddMember("data/interface/Radar_questend.tga", EncodeFlatTga(16, 16, kMapQuestEndColour));
    // objects[i] takes kMapObjectColours[i], so the two lists must stay in the same order.
    const char* const objects[4] = {"obelisk_0.tga", "obelisk_1.tga", "obelisk_2.tga", "portal.tga"};
    for (size_t i = 0; i < 4; ++i)
        folder.AddMember(std::string("data/interface/") + objects[i],
                         EncodeFlatTga(32, 32, kMapObjectColours[i]));
    // Map 1 gets the coordinate-coded grid; maps 2 and 18 get flat colours.
    folder.AddMember("data/interface/MiniMap/1.tga", ZoneGridImage());
    folder.AddMember("data/interface/MiniMap/2.tga", EncodeFlatTga(512, 512, kZoneImage2Colour));
    folder.AddMember("data/interface/MiniMap/18.tga", EncodeFlatTga(512, 512, kZoneImage18Colour));
}

void WriteWorldMapImages(DataFolder& folder)
{
    folder.AddMember("data/interface/wm_translucency.tga", EncodeFlatTga(128, 64, kWorldLabelColour));
    folder.AddMember("data/interface/wm_button.tga", ButtonColumns(kWorldButtonColumns[0]));
    folder.AddMember("data/interface/wm_button_m.tga", ButtonColumns(kWorldButtonColumns[1]));
    folder.AddMember("data/interface/wm_button_w.tga", ButtonColumns(kWorldButtonColumns[2]));
    folder.AddMember("data/interface/wm_map.tga", EncodeFlatTga(512, 512, kWorldPictureColour));
    folder.AddMember("data/interface/wm_letter.tga", LetteringImage());
    folder.AddMember("data/interface/wm_warning.tga", EncodeFlatTga(512, 32, kWorldWarningColour));
    for (const SampleRegion& r : kSampleRegions)
    {
        // The decoration (mapNum -1) gets no highlight or name image, though the cfg still lists
        // it.
        if (r.mapNum < 0)
            continue;
        const std::string number = std::to_string(r.mapNum);
        // The highlight takes the click rectangle's size: region 1 gives 340 - 180 by 220 - 60, so
        // 160 x 160.
        folder.AddMember("data/interface/wm_e" + number + ".tga",
                         EncodeFlatTga(uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), r.highlight));
        folder.AddMember("data/interface/wm_f" + number + ".tga", EncodeFlatTga(128, 16, r.name));
    }
    folder.AddMember("data/WorldMap.cfg", WorldMapSample());
}

} // namespace

void WriteMapSamples(DataFolder& folder)
{
    WriteBoardImages(folder);
    WriteWorldMapImages(folder);
}

} // namespace mkdata
