/*
 * Lays out and draws the guild house service list and looks up what each service costs. Refresh
 * fills a per-service level array from the player data. Each list row maps through ServiceOfRow to
 * a service, one service never being shown, and Record finds that service's guild-house NPC entry
 * for its level. DrawServiceList draws each row's icon and text, marking what the guild's ranking
 * or remaining points do not meet, and returns the upkeep total that DrawTotals can show next to
 * the points.
 */
#include "ui/social/GuildHouseServices.h"

#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxDevice.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace guildhouse
{

const Service kServices[kServiceCount] = {{2, 5160, 3},   {257, 5155, 3}, {513, 5156, 3}, {6, 5165, 5},
                                          {769, 5157, 3}, {0, 5167, 3},   {3, 5161, 5},   {1025, 5158, 3}};

namespace
{

// kIconCell must stay 1 / kIconCells for DrawIcon's cells to line up with the 16 by 16 icon sheet.
constexpr int32_t kIconCells = 16;
constexpr float kIconCell = 1.0f / 16.0f;
constexpr int32_t kIconSize = 32;
constexpr int32_t kListLeft = 270, kListRight = 565, kListTop = 85;
constexpr int32_t kBarWidth = 295;
constexpr GfxColour kSelectedGrey = 0x7AA0A0A0;
constexpr int32_t kLevelWord = 5211, kRankingWord = 8019, kUpkeepWord = 8020, kPointsWord = 8021;

CScrollBar::UvRect Cell(int32_t column)
{
    // A quarter-width cell of the top row: column 2 spans u 0.5 to 0.75 and v 0 to 0.25.
    return {float(column) * 0.25f, float(column + 1) * 0.25f, 0.0f, 0.25f};
}

} // namespace

void Refresh(Levels& levels)
{
    for (int32_t i = 0; i < kServiceCount; ++i)
    {
        // Each entry is reset to its service's code before the lookup, so the array keeps the
        // order of kServices.
        levels[i] = GUILD_NPC_DATA{kServices[i].code, 0, 0};
        ThePlayerData->GetGuildNpcData(&levels[i], kServices[i].code);
    }
}

uint8_t OwnRanking()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    // The character in the world wins when it has a guild id; otherwise the stored own guild id is
    // used. The ranking is 0 when that guild is not ranked.
    const uint32_t guildId = own && own->GuildId != 0 ? own->GuildId : ThePlayerData->OwnGuildId;
    const GUILD_DATA2* guild = ThePlayerData->GuildRanking.Lookup(guildId);
    return guild ? guild->RankPos : 0;
}

const GUILDUSER_DATA* OwnMember()
{
    return ThePlayerData->FindGuildUser(ThePlayerData->OwnId);
}

const GUILDHOUSE_NPC* Record(uint16_t code, int32_t level)
{
    if (level < 0)
        return nullptr;
    // Levels above 255 are clamped to fit the 8-bit lookup key; negative ones returned null above.
    return ThePlayerData->FindGuildHouseNpc(code, uint8_t(level > 255 ? 255 : level));
}

uint32_t UpkeepStart()
{
    const uint32_t base = ThePlayerData->GuildHouseValueB;
    return base > 0 ? base : kDefaultUpkeep;
}

uint32_t PointsLeft(uint32_t upkeep)
{
    const uint32_t points = ThePlayerData->GuildRankValue;
    // Saturates at 0 instead of wrapping: 100 points against an upkeep of 150 leave 0.
    return points > upkeep ? points - upkeep : 0;
}

int32_t ServiceOfRow(int32_t row)
{
    if (row < 0 || row >= kShownRows)
        return -1;
    // Rows from kHiddenService on shift one service down the table, so that service is never
    // listed.
    return row < kHiddenService ? row : row + 1;
}

int32_t RowAt(int32_t rx, int32_t ry)
{
    if (rx < kListLeft || rx > kListRight)
        return -1;
    for (int32_t row = 0; row < kShownRows; ++row)
        if (ry >= kListTop + kRowPitch * row && ry <= kListTop + kRowPitch * (row + 1))
            return row;
    return -1;
}

int32_t DescriptionOf(const Levels& levels, int32_t row)
{
    const int32_t service = ServiceOfRow(row);
    if (service < 0)
        return -1;
    const GUILDHOUSE_NPC* record = Record(levels[service].NpcCode, levels[service].Level);
    return record ? int32_t(record->TextId) : -1;
}

void MakeBar(CScrollBar& bar, int32_t wx, int32_t wy, int32_t ox, int32_t oy, int32_t length)
{
    bar.CreateFlat(wx, wy, float(ox), float(oy), 13, float(length), 13, 13, 1, 0, 13, 13, float(length - 26),
                   "scrollbar.tga", 64, 64, Cell(0), Cell(1), Cell(2), Cell(3), 0);
}

void DrawIcon(CImageQuad& icons, int32_t n, int32_t x, int32_t y, GfxColour colour)
{
    if (n < 0)
        n = 0;
    // Negative indices draw icon 0. Index 37 gives column 5 and row 2, so u runs from 5/16 to 6/16
    // and v from 2/16 to 3/16.
    const int32_t column = n % kIconCells, row = n / kIconCells;
    icons.DrawPart(colour, float(x), float(y), float(kIconSize), float(kIconSize), float(column) * kIconCell,
                   float(column + 1) * kIconCell, float(row) * kIconCell, float(row + 1) * kIconCell);
}

void DrawSelectedBar(CImageQuad& anyImage, int32_t x, int32_t y)
{
    GfxDevice* device = TheRenderer.Device();
    if (device)
    {
        // Colour and alpha come from the vertex colour only, so any image draws as a flat grey
        // bar; its UVs are all 0.
        device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE2X);
        device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
        device->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    }
    anyImage.DrawPart(kSelectedGrey, float(x), float(y), float(kBarWidth), float(kRowPitch), 0.0f, 0.0f, 0.0f,
                      0.0f);
    if (device)
    {
        // Texture modulation is set back so that later quads, such as the icons, draw textured
        // again.
        device->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        device->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        device->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        device->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    }
}

void DrawCentred(const char* text, int32_t cx, int32_t y)
{
    if (!text || !*text)
        return;
    const int32_t width = TheRenderer.GetTextWidth(text, int32_t(std::strlen(text)), 0);
    // The text is passed through "%s", so it is never read as a format; x is cx less half the
    // measured width.
    TheRenderer.DrawTextRGB(cx - width / 2, y, 255, 255, 255, 0, "%s", text);
}

void DrawBold(int32_t x, int32_t y, GfxColour colour, const char* text)
{
    TheRenderer.DrawTextBold(x, y, colour, text);
}

void DrawSmall(int32_t x, int32_t y, GfxColour colour, const char* text)
{
    TheRenderer.DrawTextSmall(x, y, colour, text);
}

uint32_t DrawServiceList(const Levels& levels, CImageQuad& icons, int32_t wx, int32_t wy, int32_t selectedRow,
                         uint8_t ranking, uint32_t pointsLeft)
{
    // The total starts from the base upkeep and adds CostB for every row that has a record.
    uint32_t total = UpkeepStart();
    for (int32_t row = 0; row < kShownRows; ++row)
    {
        const int32_t service = ServiceOfRow(row);
        // The highlight is drawn before the record check, so a selected row with no record still
        // shows its bar.
        if (row == selectedRow)
            DrawSelectedBar(icons, wx + kListLeft, wy + kListTop + kRowPitch * row);
        const GUILDHOUSE_NPC* record = Record(levels[service].NpcCode, levels[service].Level);
        if (!record)
            continue;
        const int32_t ry = wy + 91 + kRowPitch * row;
        total += record->CostB;
        const bool covered = record->CostB <= pointsLeft;
        // A ranking of 0 (guild not ranked) meets every limit. The icon is white only when the
        // cost is covered and the ranking limit is met.
        const bool rankingMet = ranking <= record->MaxRankPlace;
        DrawIcon(icons, int16_t(record->Value16), wx + 279, ry, covered && rankingMet ? kWhite : kGrey);
        char line[256];
        std::snprintf(line, sizeof line, "%s %s%d", GetMsg(kServices[service].nameMessage),
                      GetMsg(kLevelWord), int(record->Level) + 1);
        DrawBold(wx + 321, ry, kWhite, line);
        std::snprintf(line, sizeof line, "%s %d", GetMsg(kRankingWord), int(record->MaxRankPlace));
        DrawSmall(wx + 321, ry + 19, rankingMet ? kWhite : kRed, line);
        std::snprintf(line, sizeof line, "%s %d %s", GetMsg(kUpkeepWord), int(record->CostB),
                      GetMsg(kPointsWord));
        DrawSmall(wx + 406, ry + 19, covered ? kWhite : kRed, line);
    }
    return total;
}

void DrawTotals(int32_t wx, int32_t wy, uint32_t pointsLeft, uint32_t upkeep, int32_t leftX)
{
    char number[64] = {};
    CPlayerData::FormatNumber(ThePlayerData->GuildRankValue, number, sizeof number);
    DrawSmall(wx + 348, wy + 54, kWhite, number);
    CPlayerData::FormatNumber(pointsLeft, number, sizeof number);
    DrawSmall(wx + leftX, wy + 54, kWhite, number);
    CPlayerData::FormatNumber(upkeep, number, sizeof number);
    DrawSmall(wx + 512, wy + 437, kWhite, number);
}

} // namespace guildhouse
