/*
 * Writes the skill sheet's and skill tree's sample images, each pixel coloured by a small function
 * of its position so that a test can identify the drawn part from one pixel.
 */
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/SkillImages.h"
#include "tools/mkdata/Writers.h"

#include <functional>
#include <string>

namespace mkdata
{

namespace
{

void AddSkillImage(DataFolder& folder, const std::string& name, const Image& image)
{
    folder.AddMember("data/interface/" + name, EncodeTga32(image));
}

// Calls `colour` once for each pixel, row by row, and stores the result as that pixel's ARGB
// value.
Image SkillImageOf(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& colour)
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = colour(x, y);
    return image;
}

} // namespace

void WriteSkillImages(DataFolder& folder)
{
    // The skill sheet is 330 x 488 of its 512 x 512 texture.
    AddSkillImage(folder, "skill.tga", StateCells(512, 512, 1, 1, 330, 488, {kSkillBackgroundColour}));
    // Each 32-pixel column is one tab (x / 32 gives 0 to 3), and rows from 128 down are the
    // hovered states.
    AddSkillImage(folder, "skill_select_button1.tga",
                  SkillImageOf(128, 256,
                               [](uint32_t x, uint32_t y)
                               { return SkillTabColour(int32_t(x / 32), y >= 128, false); }));
    AddSkillImage(folder, "skill_select_button2.tga",
                  SkillImageOf(128, 128,
                               [](uint32_t x, uint32_t)
                               { return SkillTabColour(int32_t(x / 32), false, true); }));
    AddSkillImage(folder, "skill_button.tga",
                  SkillImageOf(128, 32, [](uint32_t x, uint32_t) { return kSkillLevelUpColour[x / 32]; }));
    AddSkillImage(folder, "skilltree_.tga",
                  SkillImageOf(64, 128, [](uint32_t, uint32_t y) { return kSkillTreeButtonColour[y / 32]; }));
    // Written as a 128 x 64 texture of one flat colour, although the tree is drawn at 1024 x 512.
    AddSkillImage(folder, "skill_Tree.tga", SolidImage(128, 64, kSkillTreeBackgroundColour));
    // The cell is y / 32 * 8 + x / 32, so the pixel at (40, 33) falls in cell 1 * 8 + 1 = 9.
    AddSkillImage(folder, "icon/skill_Tree_icon.tga",
                  SkillImageOf(256, 64,
                               [](uint32_t x, uint32_t y)
                               { return SkillTreeIconColour(int32_t(y / 32 * 8 + x / 32)); }));
}

} // namespace mkdata
