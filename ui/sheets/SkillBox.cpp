// The skill and buff boxes of CInfoBox: a skill's name, its values or passive bonuses and its
// description. The framework reaches them through the window-maker table's skill box row.

#include "ui/sheets/SkillBox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/DrawTipBox.h"

// Named, so that the sheet files built in one batch with this one keep their own helpers.
namespace skillbox
{
namespace
{

constexpr GfxColour kBoxFill = 0xCD1D1F24;
constexpr GfxColour kTextOutline = 0xFF2A2A2A;
// Vertical pitch of each drawn line. DrawSkillBox sizes the box in these steps, so drawing and
// sizing stay in step only while both use this value.
constexpr int32_t kLineStep = 15;

// The passive bonus names, Korean in code page 949 in every region: maximum HP, MP, SP; strength,
// reaction, intelligence, wisdom, dexterity, luck; HP, SP, MP recovery; SP and MP use reduction;
// range; attack speed; move speed; critical; cooldown; physical, ranged, magic attack success,
// damage, defence, evasion and immunity. Their lines are drawn converted from that page, never read
// in the region's (region 7's 1252 would show the bytes as Latin-1 letters).
constexpr int kBonusNameCodePage = 949;
// Indexed by a passive bonus's stat byte. Entry 0 is a placeholder, because a zero stat means no
// bonus and is never drawn.
const char* const kBonusNames[] = {
    "NULL",
    "\xc3\xd6\xb4\xeb"
    "HP",
    "\xc3\xd6\xb4\xeb"
    "MP",
    "\xc3\xd6\xb4\xeb"
    "SP",
    "\xb1\xd9\xb7\xc2"
    "STR",
    "\xb9\xdd\xc0\xc0"
    "REC",
    "\xc1\xf6\xb4\xc9"
    "INT",
    "\xc1\xf6\xc7\xfd"
    "WIS",
    "\xb9\xce\xc3\xb8"
    "DEX",
    "\xc7\xe0\xbf\xee"
    "LUC",
    "\xc8\xb8\xba\xb9\xbc\xd3\xb5\xb5"
    "HP",
    "\xc8\xb8\xba\xb9\xbc\xd3\xb5\xb5"
    "SP",
    "\xc8\xb8\xba\xb9\xbc\xd3\xb5\xb5"
    "MP",
    "\xbc\xd2\xb8\xf0\xb7\xae\xb0\xa8\xbc\xd2"
    "SP",
    "\xbc\xd2\xb8\xf0\xb7\xae\xb0\xa8\xbc\xd2"
    "MP",
    "\xbb\xe7\xb0\xc5\xb8\xae",
    "\xb0\xf8\xb0\xdd\xbc\xd3\xb5\xb5",
    "\xc0\xcc\xb5\xbf\xbc\xd3\xb5\xb5",
    "\xc5\xa9\xb8\xae\xc6\xbc\xc4\xc3",
    "\xc4\xf0\xc5\xb8\xc0\xd3",
    "\xb9\xb0\xb8\xae\xb0\xf8\xb0\xdd\xbc\xba\xb0\xf8",
    "\xbb\xe7\xb0\xdd\xb0\xf8\xb0\xdd\xbc\xba\xb0\xf8",
    "\xb8\xb6\xb9\xfd\xb0\xf8\xb0\xdd\xbc\xba\xb0\xf8",
    "\xb9\xb0\xb8\xae\xb5\xa5\xb9\xcc\xc1\xf6",
    "\xbb\xe7\xb0\xdd\xb5\xa5\xb9\xcc\xc1\xf6",
    "\xb8\xb6\xb9\xfd\xb5\xa5\xb9\xcc\xc1\xf6",
    "\xb9\xb0\xb8\xae\xb9\xe6\xbe\xee\xb7\xc2",
    "\xbb\xe7\xb0\xdd\xb9\xe6\xbe\xee\xb7\xc2",
    "\xb8\xb6\xb9\xfd\xb9\xe6\xbe\xee\xb7\xc2",
    "\xb9\xb0\xb8\xae\xc8\xb8\xc7\xc7",
    "\xbb\xe7\xb0\xdd\xc8\xb8\xc7\xc7",
    "\xb8\xb6\xb9\xfd\xc8\xb8\xc7\xc7",
    "\xb9\xb0\xb8\xae\xba\xd2\xb0\xa1",
    "\xbb\xe7\xb0\xdd\xba\xd2\xb0\xa1",
    "\xb8\xb6\xb9\xfd\xba\xd2\xb0\xa1",
};
// Derived from the array, so a name added to the table widens the range DrawBonusLine accepts.
constexpr int32_t kBonusNameCount = int32_t(sizeof(kBonusNames) / sizeof(kBonusNames[0]));

// One passive bonus: stat is an index into kBonusNames, value the amount shown after it.
struct Bonus
{
    uint8_t stat;
    uint16_t value;
};

// Gathers the record's three ability/amount pairs, so counting and drawing walk them in the same
// order.
void Bonuses(const SKILL_INFO& r, Bonus (&out)[3])
{
    out[0] = {r.Ability1, r.Amount1};
    out[1] = {r.Ability2, r.Amount2};
    out[2] = {r.Ability3, r.Amount3};
}

// Counts the lines DrawValueLines will draw and must test the same conditions. For an active skill
// with both labelled values, a cast time, cooldown 1, range 0 and no result kind, this gives 3,
// because a cooldown below 2 is not counted.
int32_t ValueLineCount(const SKILL_INFO& r)
{
    int32_t n = 0;
    if (itemfields::SkillIsActive(r))
    {
        n += itemfields::SkillLabelledValue(r, 0) != 0;
        n += itemfields::SkillLabelledValue(r, 1) != 0;
        n += r.CastTime != 0;
        n += r.Cooldown >= 2;
        n += itemfields::SkillRange(r) != 0;
        n += itemfields::SkillResultKind(r) != 0;
        return n;
    }
    // A passive skill gets one line for each of its three bonuses whose stat is nonzero.
    Bonus bonuses[3];
    Bonuses(r, bonuses);
    for (const Bonus& b : bonuses)
        n += b.stat != 0;
    return n;
}

void DrawWhite(int32_t x, int32_t y, const char* format, const char* a, const char* b)
{
    CInfoBox::DrawLine(x, y, 255, 255, 255, 0, 0, format, a, b);
}

// "name(+): value", put together in UTF-8 from the 949 name and drawn from that.
void DrawBonusLine(int32_t x, int32_t y, uint8_t stat, uint16_t value)
{
    // A stat past the table gets an empty name, so its line reads just "(+): value". For a value
    // of 12, the line ends in "(+): 12".
    const char* name = stat < kBonusNameCount ? kBonusNames[stat] : "";
    std::string line = platform::text::ToUtf8(name, kBonusNameCodePage);
    line += "(+): " + std::to_string(value);
    TheRenderer.DrawTextOfCodePage(platform::text::kCodePageUtf8, x, y, GfxArgb(255, 255, 255, 255),
                                   line.c_str());
}

void DrawLabelledValue(int32_t x, int32_t y, int32_t labelMsg, uint16_t value)
{
    char label[CInfoBox::kLineBytes];
    CInfoBox::Format(label, sizeof(label), "%s", GetMsg(labelMsg));
    // A value of exactly 1 shows the text of message 5322 in place of the number. Any other value
    // is printed as a number.
    if (value == 1)
        DrawWhite(x, y, "%s: %s", label, GetMsg(5322));
    else
        CInfoBox::DrawLine(x, y, 255, 255, 255, 0, 0, "%s: %d", label, value);
}

// The cast time in quarter seconds.
void DrawCastTime(int32_t x, int32_t y, uint8_t quarters)
{
    char label[CInfoBox::kLineBytes], unit[CInfoBox::kLineBytes], line[CInfoBox::kLineBytes];
    CInfoBox::Format(label, sizeof(label), "%s", GetMsg(5324));
    CInfoBox::Format(unit, sizeof(unit), "%s", GetMsg(5330));
    // The label and unit come from messages; FormatCastTime turns the quarter count into the line.
    CInfoBox::FormatCastTime(line, sizeof(line), label, unit, quarters);
    CInfoBox::DrawLineText(x, y, 255, 255, 255, 0, 0, line);
}

// The value lines from line y on; returns the y after them.
int32_t DrawValueLines(const SKILL_INFO& r, int32_t x, int32_t y)
{
    if (itemfields::SkillIsActive(r))
    {
        if (uint16_t v = itemfields::SkillLabelledValue(r, 0))
            DrawLabelledValue(x, (y += kLineStep) - kLineStep, 5320, v);
        if (uint16_t v = itemfields::SkillLabelledValue(r, 1))
            DrawLabelledValue(x, (y += kLineStep) - kLineStep, 5321, v);
        if (r.CastTime)
            DrawCastTime(x, (y += kLineStep) - kLineStep, r.CastTime);
        if (r.Cooldown >= 2)
        {
            char label[CInfoBox::kLineBytes];
            CInfoBox::Format(label, sizeof(label), "%s", GetMsg(5223));
            // The cooldown number is followed by message 5330, the same unit text the cast time
            // line uses.
            CInfoBox::DrawLine(x, (y += kLineStep) - kLineStep, 255, 255, 255, 0, 0, "%s: %d%s", label,
                               r.Cooldown, GetMsg(5330));
        }
        if (uint8_t range = itemfields::SkillRange(r))
            CInfoBox::DrawLine(x, (y += kLineStep) - kLineStep, 255, 255, 255, 0, 0, "%s: %dm", GetMsg(5224),
                               range);
        if (uint8_t kind = itemfields::SkillResultKind(r))
        {
            char label[CInfoBox::kLineBytes];
            CInfoBox::Format(label, sizeof(label), "%s", GetMsg(5323));
            const char* result = GetSkillResultText(kind);
            // A kind with no result text still draws its label, followed by an empty value.
            DrawWhite(x, (y += kLineStep) - kLineStep, "%s: %s", label, result ? result : "");
        }
        // Returns the y below the last line drawn, or the y passed in when no line was drawn.
        return y;
    }
    Bonus bonuses[3];
    Bonuses(r, bonuses);
    for (const Bonus& b : bonuses)
        if (b.stat != 0)
            DrawBonusLine(x, (y += kLineStep) - kLineStep, b.stat, b.value);
    return y;
}

const SKILL_INFO* SkillOf(const CInfoBox& box)
{
    // A null record from the lookup makes ShowSkill and ShowBuff draw nothing.
    return ThePlayerData->SkillRecord(box.skillId, box.skillLevel == 100 ? 100 : box.skillLevel);
}

void AppendTimePart(char* text, size_t size, const char* format, int32_t value)
{
    // Appends to whatever text already holds and does nothing once the buffer is full. The format
    // takes a zero-padding string and then the number: 7 with "%s%d:" gives "07:", and 12 gives
    // "12:".
    const size_t used = std::strlen(text);
    if (used + 1 >= size)
        return;
    char part[24];
    std::snprintf(part, sizeof(part), format, value < 10 ? "0" : "", value);
    std::snprintf(text + used, size - used, "%s", part);
}

void DrawSkillBox(CInfoBox& box, const SKILL_INFO& r, int32_t extra, int32_t& boxX, int32_t& boxY,
                  int32_t& height)
{
    CStaticText& description = box.skillDescriptionText;
    description.Clear();
    description.Create(0, 0, 0, 0, InfoBoxTextWidth, -1, 255, 255, 255);
    description.SetLineHeight(15);
    description.SetText(r.Description);
    // One step per description line, one per value line and one for the name, plus 10 pixels and
    // the caller's extra. With 3 description lines, 2 value lines and an extra of 20, the height
    // is 6 × 15 + 10 + 20 = 120.
    height = (description.lineCount + ValueLineCount(r) + 1) * kLineStep + 10 + extra;
    // Fills boxX and boxY for a box of this size. ShowBuff reuses them to place its time line.
    CInfoBox::PlaceAtMouse(InfoBoxWidth(), height, boxX, boxY);
    const int32_t x = boxX, y = boxY + 10;
    TheCursor.DrawTargetNameOnce();
    DrawTipBox(x, y, InfoBoxWidth(), height - 3, kBoxFill, 0);
    CInfoBox::DrawLine(x + 10, y + 10, 255, 255, 0, 0, 0, "%s", r.Name ? r.Name : "");
    // The value lines start one step and 5 pixels below the name line.
    const int32_t after = DrawValueLines(r, x + 10, y + 10 + kLineStep + 5);
    // The description goes 5 pixels under the last value line, or under the name when there are no
    // value lines.
    description.Render(x + 10, after + 5, 1, kTextOutline);
}

void ShowSkill(CInfoBox& box)
{
    // Nothing is drawn while the box is not shown or the skill has no record.
    const SKILL_INFO* r = box.shown ? SkillOf(box) : nullptr;
    if (!r)
        return;
    int32_t x = 0, y = 0, height = 0;
    DrawSkillBox(box, *r, 20, x, y, height);
}

void ShowBuff(CInfoBox& box, int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
{
    const SKILL_INFO* r = box.shown ? SkillOf(box) : nullptr;
    if (!r)
        return;
    int32_t x = 0, y = 0, height = 0;
    // The larger extra of 32 leaves room for the remaining-time line, which is drawn 5 pixels
    // above the box's foot.
    DrawSkillBox(box, *r, 32, x, y, height);
    char text[64] = {};
    // Days appear only when nonzero. 1 day, 2 h, 3 min and 4 s gives "1 - 02:03:04"; with 0 days
    // the same time gives "02:03:04".
    if (days != 0)
        CInfoBox::Format(text, sizeof(text), "%d - ", days);
    AppendTimePart(text, sizeof(text), "%s%d:", hours);
    AppendTimePart(text, sizeof(text), "%s%d:", minutes);
    AppendTimePart(text, sizeof(text), "%s%d", seconds);
    TheRenderer.DrawTextSmall(x + 10, y + height - 5, 0xFFFFFFFF, text);
}

} // namespace
} // namespace skillbox

// Hands the two unnamed-namespace functions to the table row: the skill box first, the buff box
// second.
SkillBoxRow SkillBoxSteps()
{
    return {&skillbox::ShowSkill, &skillbox::ShowBuff};
}
