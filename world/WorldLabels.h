#pragma once

// The rules of the overhead labels the world render draws last (CWorldMgr::RenderLabels), apart
// from the drawing so that the tables of the suites can read them.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CCharacter;
struct TACTICSZONE_INFO;

namespace worldlabels
{

constexpr GfxColour kWhite = 0xFFFFFFFF;
constexpr GfxColour kYellow = 0xFFFFFF00;
constexpr GfxColour kBlue = 0xFF0000FF;
constexpr GfxColour kGreen = 0xFF00FF00;
constexpr GfxColour kRed = 0xFFFF0000;
constexpr GfxColour kOrange = 0xFFFFA500;
constexpr GfxColour kGuildMasterLine = 0xFFE0AFFA;
constexpr GfxColour kGuildLine = 0xFFE4E4E4;
constexpr GfxColour kShopBox = 0x9A1D1F24;
constexpr GfxColour kShopText = 0xFFCCFF66;
// The zone wall's fan colours in fan order (bottom k, top k, top k + 1, bottom k + 1).
constexpr GfxColour kZoneWallColours[4] = {0x908056B4, 0x900056B4, 0x9000FFB4, 0x90FF56FF};

constexpr int32_t kKillRankCount = 31;
// The highest rank whose threshold the kills reach; 0 below the first.
int32_t KillRankIndex(uint32_t kills);
// The rank's 32 x 32 cell of the 2 x 16 sheet: texture coordinates (v past 1 wraps to the rows
// of the second column).
struct SheetCell
{
    float uLeft, uRight, vTop, vBottom;
};
SheetCell KillRankCell(int32_t rank);

// A personal-duel opponent or a marked member of the guild the own guild duels.
bool IsDuelEnemy(const CCharacter& c);
// Whether anything is drawn for a character, its balloon included: shown and fully faded in,
// and in stealth only a plain member of the own faction.
bool CharacterLabelShown(const CCharacter& c, uint8_t ownFaction);

// The text of a label and its colour. A character transformed into an NPC model shows a role text
// (system messages 5290..5292) in yellow. characterRules adds the party and helmet rules the dead
// bodies go without.
struct NameStyle
{
    const char* text;
    GfxColour colour;
    bool roleText;
};
NameStyle CharacterNameStyle(const CCharacter& c, bool characterRules);

// The world height of the label's head point: 1.3 above the position (0.6 dead or seated), 0.2
// lower unless race 3, at a vehicle's height when mounted (driver: the driver's vehicle, null
// when the character has none).
float LabelHeadHeight(const CCharacter& c, const CCharacter* driver);

// The party mark beside a name: 0 none, 1 member, 2 leader.
int32_t PartyMarkOf(const CCharacter& c, bool isOwn);

// The target brackets' x offsets: left from sx - half, right from sx + half.
struct Brackets
{
    int32_t left, right;
};
Brackets TargetBrackets(bool partyMark, bool kills);

// A zone's wall heights by its height kind: -100..500, its own, or 0..0.
void ZoneWallHeights(const TACTICSZONE_INFO& zone, float& bottom, float& top);

} // namespace worldlabels
