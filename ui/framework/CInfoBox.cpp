/*
 * Draws the icons every window uses (item, skill and sub icons) from one set of texture atlases,
 * held in a function-local static that every info box shares. It also supplies the line, placement
 * and grade-colour helpers the boxes draw with. LoadIcons must run before any icon is drawn: it
 * loads every atlas, resets the shared box width and installs the inline icon drawers of
 * CStaticText, and ReleaseIcons undoes all three. An item icon goes through FindItemIconCell,
 * which turns a type and id into an atlas file name and a cell, then AtlasByFile, which maps that
 * name back to its loaded quad, then DrawCell, which picks the cell's texture coordinates.
 */
#include "ui/framework/CInfoBox.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "platform/gfx/GfxStageModulate.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/UiShell.h"

namespace
{

constexpr const char* kIconFolder = "data/interface/icon";
constexpr GfxColour kGreyed = 0xFF505050;
constexpr uint8_t kNpcSkillLevel = 100;
constexpr const char* kSomo = "icon_somo.dds";
constexpr const char* kSomo1 = "icon_somo1.dds";
constexpr const char* kSomo2 = "icon_somo2.dds";
constexpr const char* kSomo3 = "icon_somo3.dds";

// The loaded quads of every atlas, one per file; `loaded` is set only at the end of LoadIcons and
// cleared by ReleaseIcons.
struct IconAtlases
{
    CImageQuad sub;
    std::array<CImageQuad, CInfoBox::kSkillAtlases> skills;
    std::array<CImageQuad, CInfoBox::kItemAtlases> items;
    std::array<CImageQuad, CInfoBox::kItemAtlases> highItems;
    CImageQuad bag;
    CImageQuad somo, somo1, somo2, somo3;
    CImageQuad rapis, quest, quest2;
    CImageQuad gradeFrames;
    bool loaded = false;
    // The width every information box draws at (see InfoBoxWidth in the header).
    int32_t tipWidth = 200;
};

// A function-local static, so all CInfoBox objects and all interface managers share one set of
// quads and one box width.
IconAtlases& Atlases()
{
    static IconAtlases atlases;
    return atlases;
}

// Linear search of a short literal set; an empty set matches nothing.
bool IsOneOf(uint8_t value, std::initializer_list<uint8_t> set)
{
    for (uint8_t v : set)
        if (v == value)
            return true;
    return false;
}

// The 16-per-row types of the item atlases.
bool SixteenPerRow(uint8_t type)
{
    return IsOneOf(type, {25, 38, 41, 42, 43, 44, 78, 79, 80, 94, 100, 101, 102, 103});
}

// The types whose 32-pixel icons show their count.
bool ShowsCount(uint8_t type)
{
    return IsOneOf(type, {25, 27, 28, 29, 30, 38, 41, 44, 78, 79, 80, 94, 99, 100, 101, 102, 103, 200});
}

// Names of the atlas files, kept for the tests and the icon cell look-up.
struct AtlasNames
{
    // Fixed-size buffers filled once by the constructor; their data() pointers are the identities
    // that FindItemIconCell hands out and AtlasByFile compares.
    std::array<std::array<char, 16>, CInfoBox::kItemAtlases> items{};
    std::array<std::array<char, 16>, CInfoBox::kItemAtlases> highItems{};
    std::array<std::array<char, 20>, CInfoBox::kSkillAtlases> skills{};
    AtlasNames()
    {
        // Item atlas n is "0n.dds" or "n.dds" and its high atlas "10n.dds" or "1n.dds", so n = 7
        // gives "07.dds" and "107.dds", and n = 41 gives "41.dds" and "141.dds".
        for (int32_t n = 1; n <= CInfoBox::kItemAtlases; ++n)
        {
            std::snprintf(items[size_t(n - 1)].data(), items[0].size(), n < 10 ? "0%d.dds" : "%d.dds", n);
            std::snprintf(highItems[size_t(n - 1)].data(), highItems[0].size(),
                          n < 10 ? "10%d.dds" : "1%d.dds", n);
        }
        // The first skill atlas alone is a .tga; atlases 2 to 10 are icon_skill2.dds to
        // icon_skill10.dds.
        std::snprintf(skills[0].data(), skills[0].size(), "icon_skill.tga");
        for (int32_t n = 2; n <= CInfoBox::kSkillAtlases; ++n)
            std::snprintf(skills[size_t(n - 1)].data(), skills[0].size(), "%s%d.dds", "icon_skill", n);
    }
};

const AtlasNames& Names()
{
    static const AtlasNames names;
    return names;
}

// Compares pointers, not text: only a pointer taken from Names() or one of the kSomo constants
// finds its quad, and any other pointer, even to equal text, yields null.
CImageQuad* AtlasByFile(const char* file)
{
    IconAtlases& a = Atlases();
    const AtlasNames& names = Names();
    for (size_t i = 0; i < names.items.size(); ++i)
    {
        if (file == names.items[i].data())
            return &a.items[i];
        if (file == names.highItems[i].data())
            return &a.highItems[i];
    }
    const std::pair<const char*, CImageQuad*> named[] = {
        {kSomo, &a.somo}, {kSomo1, &a.somo1}, {kSomo2, &a.somo2}, {kSomo3, &a.somo3}};
    for (const auto& [name, quad] : named)
        if (file == name)
            return quad;
    return nullptr;
}

// Icons and frames: the texture times the colour, alpha included, blended by that alpha.
void UseAlphaBlend()
{
    // Without a device nothing is set, and the later draw calls use whatever blend state is
    // current.
    if (GfxDevice* device = TheRenderer.Device())
    {
        device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        device->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        GfxStageModulate(*device, 0);
    }
}

// One cell of an atlas that is `perRow` cells wide and 16 cells high.
void DrawCell(CImageQuad& atlas, GfxColour colour, float x, float y, float w, float h, int32_t cell,
              int32_t perRow)
{
    // For example, cell 37 with 16 per row is column 5 and row 2, so u runs 5/16 to 6/16 and v
    // runs 2/16 to 3/16.
    const int32_t column = cell % perRow, row = cell / perRow;
    atlas.DrawPart(colour, x, y, w, h, float(column) / float(perRow), float(column + 1) / float(perRow),
                   float(row) / 16.0f, float(row + 1) / 16.0f);
}

void DrawCountText(int32_t x, int32_t y, uint8_t count, bool outlined)
{
    char text[8];
    // "%3d" right-aligns the count in three characters, so one to three digits end at the same
    // spot over the icon's lower right.
    std::snprintf(text, sizeof(text), "%3d", count);
    if (outlined)
    {
        // Draws the text in black at five offsets around the white text's own place (12, 16), then
        // the white text on top, giving a dark outline.
        static const int32_t offsets[5][2] = {{13, 16}, {11, 16}, {12, 15}, {12, 17}, {13, 17}};
        for (const auto& o : offsets)
            TheRenderer.DrawTextRGB(x + o[0], y + o[1], 0, 0, 0, 0, "%s", text);
    }
    TheRenderer.DrawTextRGB(x + 12, y + 16, 255, 255, 255, 0, "%s", text);
}

} // namespace

int32_t CInfoBox::LoadIcons()
{
    IconAtlases& a = Atlases();
    const AtlasNames& names = Names();
    a.sub.Load(kIconFolder, "icon_sub.tga", 128.0f, 128.0f);
    for (size_t i = 0; i < a.skills.size(); ++i)
        a.skills[i].Load(kIconFolder, names.skills[i].data(), 512.0f, 512.0f);
    for (size_t i = 0; i < a.items.size(); ++i)
    {
        a.items[i].Load(kIconFolder, names.items[i].data(), 128.0f, 512.0f);
        a.highItems[i].Load(kIconFolder, names.highItems[i].data(), 128.0f, 512.0f);
    }
    a.bag.Load(kIconFolder, "backpack.tga", 32.0f, 32.0f);
    a.somo.Load(kIconFolder, kSomo, 512.0f, 512.0f);
    a.somo1.Load(kIconFolder, kSomo1, 512.0f, 512.0f);
    a.somo2.Load(kIconFolder, kSomo2, 512.0f, 512.0f);
    a.somo3.Load(kIconFolder, kSomo3, 512.0f, 512.0f);
    a.rapis.Load(kIconFolder, "icon_rapis.dds", 256.0f, 512.0f);
    a.quest.Load(kIconFolder, "icon_quest.dds", 256.0f, 512.0f);
    a.quest2.Load(kIconFolder, "icon_quest2.dds", 256.0f, 512.0f);
    if (FeatureDefined(Feature::GradeFrame))
        a.gradeFrames.Load(kIconFolder, "Icon_stroke.dds", 128.0f, 32.0f);
    // Resetting here undoes any 150 or 170 that an item box set before the atlases were reloaded.
    a.tipWidth = 200;
    // Inline {fnN} icons of the descriptions the boxes lay out draw cell N of the sub icons.
    for (int32_t n = 0; n < CStaticText::kIconSlots; ++n)
        CStaticText::IconDrawers[size_t(n)] = [n](int32_t x, int32_t y) { DrawSubIcon(0xFFFFFFFF, x, y, n); };
    a.loaded = true;
    return 1;
}

void CInfoBox::ReleaseIcons()
{
    IconAtlases& a = Atlases();
    a.sub.Release();
    for (CImageQuad& quad : a.skills)
        quad.Release();
    for (size_t i = 0; i < a.items.size(); ++i)
    {
        a.items[i].Release();
        a.highItems[i].Release();
    }
    for (CImageQuad* quad :
         {&a.bag, &a.somo, &a.somo1, &a.somo2, &a.somo3, &a.rapis, &a.quest, &a.quest2, &a.gradeFrames})
        quad->Release();
    // Clearing the drawers keeps laid-out descriptions from drawing from released atlases.
    for (auto& drawer : CStaticText::IconDrawers)
        drawer = nullptr;
    a.loaded = false;
}

CImageQuad* CInfoBox::BagImage()
{
    return &Atlases().bag;
}

bool CInfoBox::IconsLoaded()
{
    return Atlases().loaded;
}

int32_t& InfoBoxWidth()
{
    return Atlases().tipWidth;
}

bool CInfoBox::FindItemIconCell(uint8_t type, uint16_t typeId, IconCell& out)
{
    // Reset first, so a false return leaves the defaults (no file, cell 0, 4 per row, no bag).
    out = IconCell{};
    const AtlasNames& names = Names();
    // Type 200 needs no record: ids below 1000 are cells of the somo2 atlas and ids from 1000 are
    // cells of somo3, so 1234 gives cell 234 of somo3 and 1255 gives the bag.
    if (type == 200)
    {
        out.perRow = 16;
        out.file = typeId < 1000 ? kSomo2 : kSomo3;
        out.cell = typeId < 1000 ? typeId : typeId - 1000;
        out.bag = out.cell == 255;
        return true;
    }
    // The table takes an 8-bit id, so a larger id finds no record and draws nothing.
    const ITEM_INFO* record =
        typeId <= 255 ? ThePlayerData->GameTables.GetItemInfo(type, uint8_t(typeId)) : nullptr;
    if (!record)
        return false;
    // Icon numbers count from 1. Number 0 gives cell -1, which is rejected below unless the 100
    // shift applies.
    int32_t cell = int32_t(itemfields::IconNumber(*record)) - 1;
    uint8_t atlasType = type;
    bool reduces = true;
    // Sixteen-per-row types and types 30 and 95 keep cells of 100 and above in their own atlas.
    // Other types move them to the high atlas, and types 27, 28, 29 and 99 also take their part
    // from type 27, or 28 for type 99.
    if (SixteenPerRow(type))
    {
        out.perRow = 16;
        reduces = false;
    }
    else if (IsOneOf(type, {27, 28, 29, 99}))
    {
        out.perRow = 8;
        atlasType = type == 99 ? 28 : 27;
    }
    else if (type == 30 || type == 95)
    {
        out.perRow = 8;
        reduces = false;
    }
    bool high = false;
    // For example, icon number 105 of a reducing type is cell 104, so it becomes cell 4 of the
    // matching high atlas.
    if (reduces && cell >= 100)
    {
        cell -= 100;
        high = true;
    }
    // Cell 255 is checked after the shift, so a reducing type reaches the bag through icon number
    // 356.
    if (cell == 255)
    {
        out.bag = true;
        out.cell = cell;
        return true;
    }
    if (cell < 0)
        return false;
    out.cell = cell;
    if (type == 42)
        out.file = kSomo;
    else if (type >= 78 && type <= 80)
        out.file = kSomo1;
    else if (type == 100 || type == 101)
        out.file = kSomo2;
    else if (type == 102 || type == 103)
        out.file = kSomo3;
    else
    {
        // Part indexes 1 to kItemAtlases pick the item atlas; any other part has no icon.
        const uint8_t part = CPlayerData::ItemTypeToPartIndex(atlasType);
        if (part < 1 || part > kItemAtlases)
            return false;
        out.file = high ? names.highItems[part - 1u].data() : names.items[part - 1u].data();
    }
    return true;
}

void CInfoBox::DrawItemIcon(GfxColour colour, int32_t x, int32_t y, uint8_t type, uint16_t typeId,
                            uint8_t count, int32_t small, int32_t enabled)
{
    // Greying replaces the caller's colour entirely, alpha included.
    if (!enabled)
        colour = kGreyed;
    IconCell where;
    if (!FindItemIconCell(type, typeId, where))
        return;
    IconAtlases& a = Atlases();
    UseAlphaBlend();
    // The bag image is always drawn at 32 by 32, whatever `small` asks for.
    if (where.bag)
    {
        a.bag.DrawPart(colour, float(x), float(y), 32.0f, 32.0f, 0.0f, 1.0f, 0.0f, 1.0f);
        return;
    }
    CImageQuad* atlas = AtlasByFile(where.file);
    if (!atlas)
        return;
    // The grade frame and the count appear only on 32-pixel icons; the 16-pixel form is the plain
    // cell.
    const int32_t size = small ? 16 : 32;
    if (FeatureDefined(Feature::GradeFrame) && size == 32 && type != 200)
    {
        // A grade past the frames' sixteen cells has no frame.
        const ITEM_INFO* record = ThePlayerData->GameTables.GetItemInfo(type, uint8_t(typeId));
        const int32_t grade = record ? itemfields::Grade(*record) : kGrades;
        if (grade < kGrades)
        {
            // The frame atlas has 8 columns and 2 rows, so grade 11 is u 0.375 and v 0.5. It is
            // drawn one pixel out on each side and before the icon, so the icon covers its middle.
            const float u = float(grade % 8) / 8.0f, v = float(grade / 8) / 2.0f;
            a.gradeFrames.DrawPart(0xB2FFFFFF, float(x - 1), float(y - 1), 34.0f, 34.0f, u, u + 0.125f, v,
                                   v + 0.5f);
        }
    }
    DrawCell(*atlas, colour, float(x), float(y), float(size), float(size), where.cell, where.perRow);
    // A count of 0 is never shown. Type 100 and type-200 ids below 1000 get the outlined text.
    if (size == 32 && count != 0 && ShowsCount(type))
        DrawCountText(x, y, count, type == 100 || (type == 200 && typeId < 1000));
}

bool CInfoBox::FindSkillIconCell(uint16_t skillId, uint8_t level, int32_t& atlas, int32_t& cell)
{
    const SKILL_INFO* record = ThePlayerData->SkillRecord(skillId, level);
    if (record)
    {
        const uint16_t code = itemfields::SkillIconCode(*record);
        // The code holds the atlas in its thousands and a 1-based cell below them, so code 2015
        // gives atlas 3 and cell 14.
        atlas = code / 1000 + 1;
        cell = code % 1000 - 1;
    }
    else
    {
        // Without a record, an NPC-level skill has no icon, while any other skill falls back to
        // cell skillId - 1 of the first atlas.
        if (level == kNpcSkillLevel)
            return false;
        atlas = 1;
        cell = int32_t(skillId) - 1;
    }
    // A cell number of 0, or skill id 0 in the fallback, becomes cell 0 rather than a negative
    // one.
    if (cell < 0)
        cell = 0;
    // Codes past the ten skill atlases name no atlas.
    return atlas >= 1 && atlas <= kSkillAtlases;
}

void CInfoBox::DrawSkillIcon(GfxColour colour, int32_t x, int32_t y, uint16_t skillId, uint8_t level,
                             int32_t enabled)
{
    int32_t atlas = 0, cell = 0;
    if (!FindSkillIconCell(skillId, level, atlas, cell))
        return;
    // Greying comes after the look-up, so a skill without an icon returns before any colour is
    // chosen.
    if (!enabled)
        colour = kGreyed;
    DrawCell(Atlases().skills[size_t(atlas - 1)], colour, float(x), float(y), 32.0f, 32.0f, cell, 16);
    // The level is drawn in yellow over the icon except at the NPC level.
    if (level != kNpcSkillLevel)
        TheRenderer.DrawTextRGB(x + 12, y + 15, 255, 255, 0, 0, "%3d", level);
}

void CInfoBox::DrawSkillIconSized(GfxColour colour, int32_t x, int32_t y, uint16_t skillId, uint8_t level,
                                  int32_t width, int32_t height)
{
    int32_t atlas = 0, cell = 0;
    if (FindSkillIconCell(skillId, level, atlas, cell))
        DrawCell(Atlases().skills[size_t(atlas - 1)], colour, float(x), float(y), float(width), float(height),
                 cell, 16);
}

void CInfoBox::DrawSubIcon(GfxColour colour, int32_t x, int32_t y, int32_t n)
{
    // The sub atlas is a 4 by 4 grid; any n outside 0..15 draws nothing.
    if (n < 0 || n >= 16)
        return;
    // For example, n = 6 is column 2 and row 1, giving u 0.5 to 0.75 and v 0.25 to 0.5.
    const float u = float(n % 4) / 4.0f, v = float(n / 4) / 4.0f;
    Atlases().sub.DrawPart(colour, float(x), float(y), 32.0f, 32.0f, u, u + 0.25f, v, v + 0.25f);
}

void CInfoBox::DrawLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t ignored,
                        int32_t lineIndex, const char* format, ...)
{
    // Text longer than kLineBytes - 1 characters is cut by vsnprintf. The two int arguments are
    // only passed on, and DrawLineText ignores them.
    char text[kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DrawLineText(x, y, r, g, b, ignored, lineIndex, text);
}

void CInfoBox::Format(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, size, format, args);
    va_end(args);
}

void CInfoBox::DrawLineText(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t, int32_t,
                            const char* text)
{
    TheRenderer.DrawTextRGBIfEnabled(x, y, r, g, b, 0, "%s", text);
}

void CInfoBox::PlaceAtMouse(int32_t w, int32_t h, int32_t& x, int32_t& y)
{
    const int32_t mouseX = TheCursor.mouseX, mouseY = TheCursor.mouseY;
    // The box goes to the left of the mouse. If that would cross the left edge, it goes 16 pixels
    // to its right: mouse x 100 with width 200 gives -100, so x becomes 116.
    x = mouseX - w;
    if (x < 0)
        x = mouseX + 16;
    // The right-edge clamp comes last, so a box wider than the screen ends at a negative x.
    if (x + w > ScreenWidth)
        x = ScreenWidth - w;
    // The top follows the mouse, pulled up only when the bottom would pass the screen's height.
    y = mouseY < 0 ? 0 : mouseY;
    if (y + h > ScreenHeight)
        y = ScreenHeight - h;
}

void CInfoBox::GradeColour(int32_t grade, uint8_t& r, uint8_t& g, uint8_t& b)
{
    static const uint8_t colours[10][3] = {{255, 255, 255}, {128, 255, 255}, {0, 128, 255},   {0, 255, 64},
                                           {255, 255, 0},   {255, 128, 0},   {200, 200, 255}, {255, 0, 255},
                                           {128, 0, 255},   {255, 128, 255}};
    // Grades 10 and above (past the table's 30 entries too) are black.
    if (grade < 0 || grade >= 10)
    {
        r = g = b = 0;
        return;
    }
    r = colours[grade][0];
    g = colours[grade][1];
    b = colours[grade][2];
}
