#pragma once

// What the raid overview, group panel and settings window share: a member as the windows show it,
// its text colour and class icon, selecting and targeting a slot, the range tint and the colour
// conversion the overview's alpha goes through.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "ui/framework/CResSprite.h"

namespace raidui
{

constexpr int32_t kGroups = 5;
constexpr int32_t kRows = 6;
constexpr int32_t kSlots = kGroups * kRows;
constexpr int32_t kPressed = 1;

// A raid slot's member as drawn: the own member's HP, MP, SP and class come from the own
// character (haveOwnCharacter false while there is none), its level and name from the player data.
struct MemberView
{
    bool present = false;
    bool own = false;
    bool haveOwnCharacter = false;
    uint32_t id = 0;
    char name[22] = {};
    uint32_t level = 0;
    uint8_t classByte = 0;
    uint32_t hp = 0, hpMax = 0, mp = 0, mpMax = 0, sp = 0, spMax = 0;
};
MemberView ViewOf(int32_t slot);

// (237, 237, 227) while the member lives, (164, 157, 157) at 0 HP.
void TextColour(const MemberView& m, uint8_t& r, uint8_t& g, uint8_t& b);
// The icon of "party_icon.tga" for a class byte (any class beyond 5 shows icon 0).
int32_t ClassIcon(uint8_t classByte);
// Draws the class icon, the leader's or sub-leader's mark (left or right half of its texture).
void DrawClassIcon(const ResSpriteHandle& icons, uint8_t classByte, GfxColour colour, float x, float y,
                   float w, float h);
void DrawLeaderMark(const ResSpriteHandle& marks, uint32_t id, GfxColour colour, float x, float y);
// A text centred in a box of boxWidth from x: the plain font in service region 1, else the
// interface font.
void DrawCentredName(int32_t x, int32_t y, int32_t boxWidth, GfxColour colour, const char* text);

// The slot becomes the selected slot; its member, when there is one, the own target.
void SelectSlot(int32_t slot);
// The range tint: feature 66, class 5, another member present in the world who is not selected,
// and the line to it blocked or longer than the reach of the sixth learned skill.
bool IsRaidMemberOutOfRange(int32_t slot);

// Colour channels as the colour conversion takes them: at or above 1 gives 255, at or below 0
// gives 0, otherwise channel x 255 + 0.5 truncated.
GfxColour ColourOf(float a, float r, float g, float b);

// Stage 0 for the overview's draws: colour and alpha are the texture's times the vertex colour,
// blended by source alpha (the fonts leave other states behind: set before each cell).
void UseVertexAlpha();

// A mouse button went down this frame: 1 primary, 2 secondary, 0 none.
int32_t PressedButton();
// A mouse button is not idle.
bool AnyButtonBusy();

} // namespace raidui
