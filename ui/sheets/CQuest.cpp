/*
 * Runs the NPC quest dialog. Open lays out the window for a talk state. State 1 offers a quest
 * with accept and cancel buttons, state 2 lists the replies parsed from the quest record, and
 * states 3 and 4 show one OK button. SetQuest, SetNpc and SetText supply the record, the NPC's
 * name and role, and the body text. Each frame, Process updates the scroll bar and text box, then
 * returns either a 1-based reply number or an accept, cancel or consumed result. Render draws the
 * replies at the same positions Process tests, because ReplyAreas and the draw loop both lay them
 * out through WrapReply. LowerLines builds the reward or progress lines from the player data.
 */
#include "ui/sheets/CQuest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/QuestFields.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace qf = questfields;

namespace
{

constexpr int32_t kFieldX = 65, kFieldWidth = 155, kNameY = 22, kRoleY = 46;
constexpr int32_t kTitleX = 26, kTitleY = 94;
constexpr int32_t kReplyLeft = 26, kReplyRight = 386, kReplyLineHeight = 12;
constexpr GfxColour kTitleColour = 0xFF99CC33, kRewardColour = 0xFFFFFF00, kWhite = 0xFFFFFFFF;
constexpr GfxColour kHoverColour = 0xFFFF0000, kOutlineColour = 0xFF2A2A2A;

// The byte length of the character at text[0], never past the end.
size_t CharAt(std::string_view text)
{
    // A lead byte the codec reports as zero or negative width still counts as one byte, so callers
    // always advance. The clamp to the view's size keeps a truncated multi-byte character inside
    // the view.
    const size_t n = size_t(std::max(1, platform::text::RegionCharBytes(uint8_t(text[0]))));
    return std::min(n, text.size());
}

// `text` cut to at most `bytes` bytes on a character boundary.
std::string_view CutToBytes(std::string_view text, size_t bytes)
{
    // SafePrefixLength keeps the cut from splitting a multi-byte character in the region's code
    // page.
    return text.substr(0, platform::text::SafePrefixLength(text, bytes, platform::text::RegionCodePage()));
}

// "%s ..." lines: names from the tables are arguments, never formats.
template <typename... Args> std::string Formatted(const char* format, Args... args)
{
    char line[512];
    // Output longer than 511 bytes is truncated by snprintf.
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

uint32_t CarriedCount(const CPlayerData& pd, const QUEST_REQUIRED_ITEM& item)
{
    uint32_t sum = 0;
    // sum starts at zero, so the result is zero unless HasItemCount writes to it.
    pd.HasItemCount(item.Type, item.TypeId, item.Count, sum);
    return sum;
}

} // namespace

CQuest::CQuest()
{
    width = kWidth;
    height = kHeight;
    uihelpers::PlayWave("ui_paper001.wav");
    closeButton.CreateClose(x, y, 228, 5, 2);
}

CQuest::~CQuest()
{
    acceptButton.ReleaseSprites();
    cancelButton.ReleaseSprites();
    closeButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
    // Destroying the dialog clears the pending-finish flag. LowerLines reads that flag to choose
    // reward lines over progress lines.
    ThePlayerData->QuestFinishPending = 0;
}

bool CQuest::Open(uint8_t state, uint16_t questId)
{
    talkState = state;
    width = kWidth;
    height = kHeight;
    // The window is centred vertically and placed 256 pixels right of the horizontal centre.
    x = (ScreenWidth - kWidth) / 2 + 256;
    y = (ScreenHeight - kHeight) / 2;
    background.Load("data/interface", talkState == 1 ? "quest_take.tga" : "quest_complete.tga", 256.0f,
                    512.0f);
    if (talkState == 1)
    {
        acceptButton.Create(x, y, 53, 466, 128, 32, 67, 27, nullptr, "quest_take_button.tga", 1,
                            uihelpers::FourRowStrip(), nullptr);
        cancelButton.Create(x, y, 145, 466, 128, 32, 67, 27, nullptr, "cancel_button.tga", 1,
                            uihelpers::FourRowStrip(), nullptr);
    }
    else if (talkState == 3 || talkState == 4)
        acceptButton.Create(x, y, 90, 466, 128, 32, 67, 27, nullptr, "ok_button.tga", 1,
                            uihelpers::FourRowStrip(), nullptr);
    textBox.Create(x, y, 26, 126, 200, VisibleLines(), 255, 255, 255);
    // The offer page's bar is 329 pixels long and the other pages' bars 183; the track length
    // passed is the bar length less 26.
    const int32_t barLength = talkState == 1 ? 329 : 183;
    scrollBar.CreateFlat(x, y, 228, 114, 13, float(barLength), 13, 13, 1, 0, 13, 13, float(barLength - 26),
                         "scrollbar.tga", 64, 64, {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f},
                         {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    if (talkState == 2)
    {
        // Only state 2 reads the record here. A missing record makes Open return false before the
        // portrait is loaded and before Process runs.
        const QUEST_INFO* record = ThePlayerData->NpcFile.GetQuest(questId);
        if (!record)
            return false;
        replyCount = qf::ReplyCount(*record);
        if (replyCount != 0)
            ParseReplies(record->Texts[0], replies);
    }
    char face[32];
    // The portrait file is named after the NPC face number: face 12 loads 12.tga.
    std::snprintf(face, sizeof face, "%d.tga", int32_t(ThePlayerData->NpcFace));
    portrait.Load("data/interface/NpcFace", face, 64.0f, 64.0f);
    Process();
    return true;
}

void CQuest::SetQuest(uint8_t index, const QUEST_INFO* record)
{
    resultIndex = index;
    quest = record;
}

void CQuest::SetNpc(const char* name, int32_t type, int32_t id)
{
    const int codePage = platform::text::RegionCodePage();
    // A null name is copied as empty. Name and role are both stored in the region's code page.
    platform::text::CopyToField(npcName, name ? name : "", codePage);
    char role[kNameBytes] = {};
    ThePlayerData->GetNpcRoleText(role, sizeof role, type, id);
    platform::text::CopyToField(npcRole, role, codePage);
}

void CQuest::SetText(const char* message)
{
    std::string_view shown = message ? std::string_view(message) : std::string_view();
    // In states 2 to 4 the text stops at the first '<', so "Choose<Yes><No>" shows "Choose". With
    // no '<', find returns npos and the min keeps the whole string.
    if (talkState >= 2 && talkState <= 4)
        shown = shown.substr(0, std::min(shown.size(), shown.find('<')));
    // The text is cut to kTextBytes - 1 bytes on a character boundary, leaving room for the
    // terminator.
    text = std::string(CutToBytes(shown, kTextBytes - 1));
    textBox.Clear();
    textBox.SetText(text.c_str());
    // The scroll range follows the line count the text box produced after wrapping.
    scrollBar.SetRange(float(textBox.lineCount), float(VisibleLines()));
}

std::string CQuest::ParseReplies(const char* source, Replies& slots)
{
    // Every slot is zeroed first, so slots without a reply stay empty strings.
    for (auto& slot : slots)
        slot.fill(0);
    const std::string_view all = source ? std::string_view(source) : std::string_view();
    size_t open = all.find('<');
    const std::string prompt(all.substr(0, std::min(open, all.size())));
    // For "A<B>C<D>" the prompt is "A", slot 0 gets "B" and slot 1 gets "D"; text between a '>'
    // and the next '<' is dropped. An unclosed "<E" takes the rest of the string and ends the
    // loop.
    for (size_t slot = 0; slot < slots.size() && open != std::string_view::npos; ++slot)
    {
        const size_t start = open + 1;
        // A '<' as the last character ends parsing and leaves that slot empty.
        if (start >= all.size())
            break;
        const size_t close = all.find('>', start);
        const std::string_view segment =
            all.substr(start, close == std::string_view::npos ? std::string_view::npos : close - start);
        platform::text::CopyToField(slots[slot].data(), kReplyBytes, segment,
                                    platform::text::RegionCodePage());
        open = close == std::string_view::npos ? close : all.find('<', close + 1);
    }
    return prompt;
}

std::vector<std::string> CQuest::WrapReply(const char* source, int32_t wrapWidth)
{
    std::vector<std::string> lines;
    std::string_view rest = source ? std::string_view(source) : std::string_view();
    while (!rest.empty())
    {
        size_t end = 0;
        // Characters are added while the measured prefix fits. The first character is always
        // taken, even when it is wider than wrapWidth, so each line consumes input and the outer
        // loop ends.
        while (end < rest.size())
        {
            const size_t next = end + CharAt(rest.substr(end));
            if (end > 0 && CStaticText::Width(rest.data(), int32_t(next)) > wrapWidth)
                break;
            end = next;
        }
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return lines;
}

std::array<CQuest::ReplyArea, CQuest::kReplySlots> CQuest::ReplyAreas() const
{
    std::array<ReplyArea, kReplySlots> areas{};
    int32_t line = 0;
    for (size_t slot = 0; slot < areas.size(); ++slot)
    {
        // Line counts accumulate across slots, so each slot's area starts below the previous one
        // in the order Render draws them. Tops advance by kLineStep per line, heights by 12 per
        // line, and an empty slot has height 0.
        const int32_t count = int32_t(WrapReply(replies[slot].data(), kReplyWrap).size());
        areas[slot].top = kLinesTop + kLineStep * line;
        areas[slot].height = count == 0 ? 0 : kReplyLineHeight * count;
        line += count;
    }
    return areas;
}

bool CQuest::IsMouseOverPressed() const
{
    const UiMouseState mouse = UiMouse();
    // True while the left button is held and the mouse is inside the window.
    return mouse.left != 0 && uihelpers::Contains(*this, mouse.x, mouse.y);
}

int32_t CQuest::Process()
{
    if (!visible)
        return ResultNone;
    scrollBar.SetWheelArea(x + 16, y + 81, 226, 362, 0, 60.0f);
    const int32_t barFlags = scrollBar.Update(x, y);
    textBox.SetTopLine(int32_t(scrollBar.GetValue()));
    textBox.Update(x, y);
    // A wheel scroll ends the frame before any click is examined.
    if (barFlags & CScrollBar::WheelMoved)
        return ResultConsumed;

    const UiMouseState mouse = UiMouse();
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    // Only a fresh left press made while the right button is up counts as a click.
    const bool freshClick = mouse.FreshPress() && right == 0;
    const bool replyPage = talkState == 2 && replyCount != 0;
    if (replyPage)
    {
        // Cleared every frame; 0 means no reply is hovered, otherwise it holds the slot number
        // plus one.
        hoveredReply = 0;
        const auto areas = ReplyAreas();
        for (size_t slot = 0; slot < areas.size(); ++slot)
        {
            const ReplyArea& a = areas[slot];
            // The bounds are inclusive on all four sides.
            if (a.height == 0 || mouse.x < x + kReplyLeft || mouse.x > x + kReplyRight ||
                mouse.y < y + a.top || mouse.y > y + a.top + a.height)
                continue;
            hoveredReply = uint8_t(slot + 1);
            if (freshClick)
            {
                PlayInterfaceSound(uihelpers::kClickSound);
                SetUiRequest(UiRequest::None);
                // The result is the 1-based reply number; any pending UI request is cleared first.
                return int32_t(slot + 1);
            }
        }
    }
    else
    {
        // Accept and cancel are live only off the reply page, and cancel only in state 1.
        if (acceptButton.Update(x, y))
            return ResultAccept;
        if (talkState == 1 && cancelButton.Update(x, y))
            return ResultCancel;
    }
    if (closeButton.Update(x, y))
    {
        // The reply page waits for an answer.
        if (replyPage)
            return ResultConsumed;
        visible = 0;
        PlayInterfaceSound(uihelpers::kWindowSound);
        return ResultCancel;
    }
    // A fresh click on a control that did not fire is still reported as consumed rather than
    // falling through to DragMove.
    if (freshClick && (closeButton.IsMouseOver(0) || (!replyPage && acceptButton.IsMouseOver(0)) ||
                       (talkState == 1 && cancelButton.IsMouseOver(0)) || scrollBar.IsMouseOverArea(0)))
        return ResultConsumed;
    return DragMove() ? ResultConsumed : ResultNone;
}

std::vector<CQuest::Line> CQuest::LowerLines() const
{
    std::vector<Line> lines;
    // The offer and reply states have no lower lines.
    if (!quest || talkState == 1 || talkState == 2)
        return lines;
    CPlayerData& pd = *ThePlayerData;
    if (pd.QuestFinishPending != 0)
    {
        // With a finish pending, the lines list the rewards of result resultIndex (0..2); a larger
        // index shows none.
        if (resultIndex > 2)
            return lines;
        const QUEST_RESULT& reward = quest->Results[resultIndex];
        if (qf::RewardMoney(reward) != 0)
        {
            MsgArgV = int32_t(qf::RewardMoney(reward));
            lines.push_back({GetMsg(435), kRewardColour});
        }
        if (qf::RewardSecondValue(reward) != 0)
        {
            MsgArgV = int32_t(qf::RewardSecondValue(reward));
            lines.push_back({GetMsg(436), kRewardColour});
        }
        if (qf::RewardItemType(reward) != 0)
            if (const ITEM_INFO* item = pd.GameTables.GetItemInfo(uint8_t(qf::RewardItemType(reward)),
                                                                  uint8_t(qf::RewardItemTypeId(reward))))
            {
                SetMsgArg(MsgArgI, item->Name);
                lines.push_back({GetMsg(437), kRewardColour});
            }
        return lines;
    }
    // Otherwise only results 4 and 5 show progress. Each required item with a nonzero count
    // becomes a "name carried/required" line such as "Herb 3/5".
    if (resultIndex != 4 && resultIndex != 5)
        return lines;
    for (const QUEST_REQUIRED_ITEM& required : quest->RequiredItems)
    {
        if (required.Count == 0)
            continue;
        const ITEM_INFO* item = pd.GameTables.GetItemInfo(required.Type, required.TypeId);
        lines.push_back({Formatted("%s %d/%d", item && item->Name ? item->Name : "",
                                   int32_t(CarriedCount(pd, required)), int32_t(required.Count)),
                         kWhite});
    }
    // Completion types below 2 stop after the item lines.
    if (qf::CompletionType(*quest) < 2)
        return lines;
    const QUEST_DATA* entry = nullptr;
    // The player's entry for this quest is found by matching the quest id.
    for (int i = 0; i < pd.Quests.GetCount() && !entry; ++i)
        if (QUEST_DATA* d = pd.Quests.GetAt(i); d && d->QuestId == quest->QuestId)
            entry = d;
    if (!entry)
        return lines;
    // When BytesQ[1] or BytesQ[2] is set, the count shows done/required with done capped, so 7
    // kills of 5 shows " : 5/5". Otherwise only the done count is shown.
    const bool counted = quest->BytesQ[1] != 0 || quest->BytesQ[2] != 0;
    auto countLine = [&](const char* label, const char* name, int32_t done, int32_t required)
    {
        std::string line = name ? Formatted("%s %s", name, label) : std::string(label);
        line +=
            counted ? Formatted(" : %d/%d", std::min(done, required), required) : Formatted(" : %d", done);
        lines.push_back({line, kWhite});
    };
    if (qf::CompletionType(*quest) == 3)
    {
        // Type 3 shows one line: the first counter against the quest's total target.
        countLine(GetMsg(438), nullptr, entry->Count1, qf::TotalTarget(*quest));
        return lines;
    }
    const std::string killed = GetMsg(439);
    const std::pair<uint16_t, uint8_t> monsters[2] = {{qf::FirstMonster(*quest), qf::FirstTarget(*quest)},
                                                      {qf::SecondMonster(*quest), qf::SecondTarget(*quest)}};
    const uint8_t counts[2] = {entry->Count1, entry->Count2};
    for (size_t m = 0; m < 2; ++m)
    {
        // A monster with target 0 is skipped, and so is one the tables do not know.
        if (monsters[m].second == 0)
            continue;
        if (const MONSTER_INFO* monster = pd.GameTables.GetMonsterInfo(monsters[m].first))
            countLine(killed.c_str(), monster->Name ? monster->Name : "", counts[m], monsters[m].second);
    }
    return lines;
}

void CQuest::Render()
{
    if (!visible)
        return;
    background.DrawTinted(kWhite, float(x), float(y));
    portrait.DrawTinted(kWhite, float(x + 7), float(y + 7));
    int w = 0, h = 0;
    // The name is centred in the field: a 55-pixel-wide name starts at x + 65 + (155 - 55) / 2 = x
    // + 115.
    TheRenderer.MeasureText(npcName, int(std::strlen(npcName)), &w, &h, 0);
    TheRenderer.DrawTextF(x + kFieldX + (kFieldWidth - w) / 2, y + kNameY, kWhite, 0, "%s", npcName);
    TheRenderer.MeasureText(npcRole, int(std::strlen(npcRole)), &w, &h, 0);
    TheRenderer.DrawTextF(x + kFieldX + (kFieldWidth - w) / 2, y + kRoleY, kWhite, 0, "%s", npcRole);
    if (quest && quest->Name)
    {
        if (FeatureDefined(Feature::BoldTitle))
            TheRenderer.DrawTextBold(x + kTitleX, y + kTitleY, kTitleColour, quest->Name);
        else
            TheRenderer.DrawTextF(x + kTitleX, y + kTitleY, kTitleColour, 0, "%s", quest->Name);
    }
    const bool outline = FeatureDefined(Feature::TextOutline);
    // With the outline feature, the text box is drawn with a 1-pixel dark outline.
    textBox.Render(x, y, outline ? 1 : 0, outline ? kOutlineColour : 0);
    scrollBar.Render(x, y);
    closeButton.Render(x, y);

    const bool replyPage = talkState == 2 && replyCount != 0;
    // The reply page draws the wrapped replies, with the hovered one in red. It returns before the
    // lower lines and buttons are drawn.
    if (replyPage)
    {
        int32_t line = 0;
        // The line counter runs across all slots, matching the stacking ReplyAreas computes for
        // hit tests.
        for (size_t slot = 0; slot < replies.size(); ++slot)
            for (const std::string& part : WrapReply(replies[slot].data(), kReplyWrap))
                TheRenderer.DrawTextF(x + kReplyLeft, y + kLinesTop + kLineStep * line++,
                                      hoveredReply == slot + 1 ? kHoverColour : kWhite, 0, "%s",
                                      part.c_str());
        return;
    }
    int32_t line = 0;
    for (const Line& l : LowerLines())
        TheRenderer.DrawTextF(x + kReplyLeft, y + kLinesTop + kLineStep * line++, l.colour, 0, "%s",
                              l.text.c_str());
    // The buttons are drawn after the lower lines, and cancel only in state 1.
    acceptButton.Render(x, y);
    if (talkState == 1)
        cancelButton.Render(x, y);
}
