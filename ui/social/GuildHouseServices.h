#pragma once

// The guild house's eight NPC services as the guild house manager and the Etin manager show
// them: their codes, names and highest levels, the levels refreshed from the player data, the
// own guild's ranking and grade, and the service list both windows draw (a row per service but
// the hidden sixth, its icon, level, required ranking and upkeep against the guild's points).

#include <array>
#include <cstdint>

#include "gamedata/PlayerDataRecords.h"
#include "render/CImageQuad.h"
#include "ui/framework/CScrollBar.h"

namespace guildhouse
{

struct Service
{
    uint16_t code;
    int32_t nameMessage;
    uint8_t highestLevel;
};

constexpr int32_t kServiceCount = 8;
// The service that takes part in the refresh but is never shown.
constexpr int32_t kHiddenService = 5;
constexpr int32_t kShownRows = 7;
constexpr int32_t kRowPitch = 43;
// The upkeep every guild pays before the server names its own.
constexpr uint32_t kDefaultUpkeep = 2000;
constexpr GfxColour kWhite = 0xFFFFFFFF, kRed = 0xFFFF3232, kGrey = 0xFF404040;

extern const Service kServices[kServiceCount];

using Levels = std::array<GUILD_NPC_DATA, kServiceCount>;

// Each service's level record as the player data holds it now.
void Refresh(Levels& levels);
// The own guild's ranking byte; 0 when the own guild is not in the guild list.
uint8_t OwnRanking();
// The own character's member record, null outside a guild.
const GUILDUSER_DATA* OwnMember();
// The guild-house record of a service at a level (the look-up holds it at the highest); null
// when the table has none.
const GUILDHOUSE_NPC* Record(uint16_t code, int32_t level);
// The upkeep the totals start from.
uint32_t UpkeepStart();
// The guild's points left after the upkeep, 0 when they do not cover it.
uint32_t PointsLeft(uint32_t upkeep);
// The service shown in a row, -1 past the last.
int32_t ServiceOfRow(int32_t row);
// The row (0 .. 6) whose band (x 270 to 565, 43 pixels from y 85) holds the window-relative
// point, -1 for none.
int32_t RowAt(int32_t rx, int32_t ry);
// The description message of the row's current record, -1 without a record.
int32_t DescriptionOf(const Levels& levels, int32_t row);

// A vertical scroll bar of the guild windows' look at (ox, oy) of the window.
void MakeBar(CScrollBar& bar, int32_t wx, int32_t wy, int32_t ox, int32_t oy, int32_t length);
// Icon n (negative as 0) of the 16 x 16 icon grid, 32 x 32 at (x, y).
void DrawIcon(CImageQuad& icons, int32_t n, int32_t x, int32_t y, GfxColour colour);
// A translucent grey bar drawn from the vertex colour alone (the selected row).
void DrawSelectedBar(CImageQuad& anyImage, int32_t x, int32_t y);
// Text centred on cx.
void DrawCentred(const char* text, int32_t cx, int32_t y);
// Text in the bold and the small font.
void DrawBold(int32_t x, int32_t y, GfxColour colour, const char* text);
void DrawSmall(int32_t x, int32_t y, GfxColour colour, const char* text);
// The service list page: the selected row's bar, each shown service's icon, level, required
// ranking and upkeep, white or red against the ranking and the points left last frame. The total
// upkeep.
uint32_t DrawServiceList(const Levels& levels, CImageQuad& icons, int32_t wx, int32_t wy, int32_t selectedRow,
                         uint8_t ranking, uint32_t pointsLeft);
// The guild's points, the points left (at x leftX of the window) and the total upkeep, grouped.
void DrawTotals(int32_t wx, int32_t wy, uint32_t pointsLeft, uint32_t upkeep, int32_t leftX);

} // namespace guildhouse
