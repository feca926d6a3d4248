// The context menu: which options a character gets, the hover test and the drawing.

#include "ui/social/CContextMenu.h"

#include "actors/CCharacter.h"
#include "engine/CInput.h"
#include "engine/SGeometry.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"
#include "world/WorldVector.h"

namespace
{

// Past this distance from the player, a guild duel menu drops the other options (see
// OpenForCharacter).
constexpr float kGuildDuelReach = 10.0f;
// Message ids of options 0..9 in MenuOption order. Render indexes this array by option, so the two
// orders must stay aligned.
constexpr int32_t kOptionText[10] = {5002, 5003, 5004, 5005, 5090, 5091, 5008, 5339, 5366, 5421};
constexpr int32_t kWhisperText = 5007;
constexpr GfxColour kMenuFill = 0xCD1D1F24;
constexpr GfxColour kHoveredText = 0xFF0000FF;
constexpr GfxColour kPlainText = 0xFFFFFFFF;
constexpr uint8_t kTwoSeatVehicle = 2;
// Invite is offered while the party list holds at most this many members.
constexpr int32_t kMaxPartyToInvite = 6;

enum MenuOption : int32_t
{
    OptInvite,
    OptExpel,
    OptLeader,
    OptLeave,
    OptShopView,
    OptTrade,
    OptDuel,
    OptGuildDuel,
    OptPassenger,
    OptInspect,
};

// Any duel or guild duel stage other than 0 counts as running. Without a world manager none does.
bool DuelRunning()
{
    return TheWorldMgr && (TheWorldMgr->Duel.Stage != 0 || TheWorldMgr->Duel.GuildStage != 0);
}

// The conditions of the options that only another character gets (shop view, trade, duel,
// passenger, inspection); the raid list offers the same under its own ids.
struct OtherCharacterOptions
{
    bool shopView = false, trade = false, duel = false, passenger = false, inspect = false;
};

// All options stay false when either character is missing or the target is the player. A target
// with an open shop only gets shop view. Trade and passenger also need the player's shop closed,
// and passenger needs the player in a kind 2 vehicle with no driver or passenger while the target
// sits in none.
OtherCharacterOptions OptionsForOther(const CCharacter* own, const CCharacter* target)
{
    OtherCharacterOptions o;
    if (!own || !target || target == own)
        return o;
    const bool targetShop = target->ShopOpen != 0;
    const bool ownShop = own->ShopOpen != 0;
    o.shopView = targetShop;
    o.trade = !targetShop && !ownShop;
    o.duel = !targetShop && !DuelRunning();
    o.passenger = !targetShop && !ownShop && own->VehicleKind == kTwoSeatVehicle && own->DriverId == 0 &&
                  own->PassengerId == 0 && target->VehicleKind == 0;
    o.inspect = !targetShop;
    return o;
}

bool IsPartyLeader(const CPlayerData& pd)
{
    return pd.InParty != 0 && pd.PartyLeaderId == pd.OwnId;
}

} // namespace

// Clears the list and the hover but not options or rowOf, which only OpenForCharacter fills.
void CContextMenu::Begin(int32_t mx, int32_t my, uint32_t target, uint8_t asList)
{
    listMode = asList;
    list.clear();
    x = mx;
    y = my;
    width = kWidth;
    hovered = -1;
    targetId = target;
    hasWhisper = 0;
}

int32_t CContextMenu::OpenForCharacter(uint32_t target, int32_t mx, int32_t my, int32_t fromPartySlot)
{
    Begin(mx, my, target, 0);
    hasWhisper = 1;
    for (int32_t& o : options)
        o = 0;
    const CCharacter* own = GetOwnCharacter();
    const CCharacter* other = TheWorldMgr ? TheWorldMgr->GetCharacter(target) : nullptr;
    CPlayerData& pd = *ThePlayerData;
    const bool isSelf = target == pd.OwnId;
    const bool member = pd.IsPartyMember(target);
    const bool leader = IsPartyLeader(pd);
    const bool sameFaction = own && other && other->Faction == own->Faction;
    // Invite needs the same faction and a target outside the party, while the player is either in
    // no party or its leader.
    options[OptInvite] = sameFaction && pd.PartyMembers.GetCount() <= kMaxPartyToInvite && !member &&
                         (pd.InParty == 0 || leader);
    options[OptExpel] = options[OptLeader] = leader && member && !isSelf;
    // The player's own menu while in a party offers leave and drops whisper.
    if (pd.InParty != 0 && isSelf)
    {
        options[OptLeave] = 1;
        hasWhisper = 0;
    }
    const OtherCharacterOptions o = OptionsForOther(own, other);
    options[OptShopView] = o.shopView;
    options[OptTrade] = o.trade;
    options[OptDuel] = o.duel;
    options[OptPassenger] = o.passenger;
    options[OptInspect] = o.inspect;
    // Guild duel needs the player to lead a party and hold guild rank 1..4, and a target of
    // another guild with no shop open while no duel runs.
    options[OptGuildDuel] = own && other && other != own && other->ShopOpen == 0 && !DuelRunning() &&
                            leader && pd.GuildRank >= 1 && pd.GuildRank <= 4 &&
                            other->GuildId != own->GuildId;
    // A guild duel reaches farther than the rest: beyond the common reach only it (and, from a
    // party slot, the party's own options) stays.
    if (options[OptGuildDuel] && Distance(VecOf(own->Position), VecOf(other->Position)) > kGuildDuelReach)
        for (int32_t i = 0; i < 10; ++i)
            if (i != OptGuildDuel && (!fromPartySlot || i > OptLeave))
                options[i] = 0;
    // rowOf[i] counts the enabled options before i, so the rows stack without gaps. Example: only
    // options 1 and 5 enabled give rows 0 and 1 and whisperOffset 30, and without MenuStrips a
    // height of 2 * 15 + 35 = 65.
    int32_t n = 0;
    for (int32_t i = 0; i < 10; ++i)
    {
        rowOf[i] = n;
        if (options[i])
            ++n;
    }
    whisperOffset = kRowHeight * n;
    if (FeatureDefined(Feature::MenuStrips))
        height = n * kRowHeight + (hasWhisper ? 25 : 10);
    else
        height = n * kRowHeight + (hasWhisper ? 35 : 20);
    // Whisper alone keeps the menu open.
    return n > 0 || hasWhisper ? 1 : 0;
}

int32_t CContextMenu::OpenForPartySlot(int32_t slot, int32_t mx, int32_t my)
{
    // An empty slot returns 0 before Begin, so the menu keeps its previous state.
    const PARTY_DATA* member = ThePlayerData->PartyMembers.GetAt(slot);
    if (!member)
        return 0;
    return OpenForCharacter(member->CharId, mx, my, 1);
}

int32_t CContextMenu::OpenList(int32_t kind, int32_t mx, int32_t my, int32_t toggle, uint32_t member)
{
    Begin(mx, my, member, 1);
    CPlayerData& pd = *ThePlayerData;
    const int32_t rank = pd.UnionRole;
    const bool isSelf = member == pd.OwnId;
    // toggle picks message 6505 or 6504 as the last row of the raid menu.
    const int32_t groupToggle = toggle ? 6505 : 6504;
    // The member menu of a raid slot; also the start of the world menu for a raid member.
    auto memberOptions = [&]
    {
        // An empty slot offers only 6506, whatever the rank. Rank 0 gets every member row for
        // others, minus 6508 on the sub leader. Rank 1 gets 6506 plus 6510 for others, and rank 2
        // only 6510.
        if (member == 0)
        {
            list.push_back(6506);
            return;
        }
        if (rank == 0)
        {
            list.push_back(6506);
            if (!isSelf)
            {
                list.push_back(6507);
                if (member != pd.UnionSubLeaderId)
                    list.push_back(6508);
                list.push_back(6509);
                list.push_back(6510);
            }
        }
        else if (rank == 1)
        {
            list.push_back(6506);
            if (!isSelf)
                list.push_back(6510);
        }
        else if (rank == 2)
            list.push_back(6510);
    };
    if (kind == 1)
    {
        if (!pd.InUnionParty)
            list.push_back(6500);
        else if (rank == 0)
            list.insert(list.end(), {6501, 6502, 6503, groupToggle});
        else if (rank == 1 || rank == 2)
            list.insert(list.end(), {6501, 6503, groupToggle});
    }
    else if (kind == 2)
        memberOptions();
    else if (kind == 3)
    {
        const CCharacter* own = GetOwnCharacter();
        const CCharacter* other = TheWorldMgr ? TheWorldMgr->GetCharacter(member) : nullptr;
        if (other)
        {
            // A character outside the raid gets the invite row 6513 from ranks 0 and 1, and a raid
            // member gets the member rows. Anyone other than the player then gets the character
            // options in option order.
            if (!pd.FindUnionPartyMember(member))
            {
                if (!isSelf && (rank == 0 || rank == 1))
                    list.push_back(6513);
            }
            else
                memberOptions();
            if (!isSelf)
            {
                const OtherCharacterOptions o = OptionsForOther(own, other);
                if (o.shopView)
                    list.push_back(5090);
                if (o.trade)
                    list.push_back(5091);
                if (o.duel)
                    list.push_back(5008);
                if (o.passenger)
                    list.push_back(5366);
                if (o.inspect)
                    list.push_back(5421);
            }
        }
    }
    // List menus have no whisper row. A kind other than 1..3 leaves the list empty and returns 0.
    height = kRowHeight * int32_t(list.size()) + 10;
    return list.empty() ? 0 : 1;
}

int32_t CContextMenu::HoveredAt(int32_t mx, int32_t my) const
{
    // Each row's box spans x + 10..x + 80 and 16 pixels of height, inclusive, while rows are 15
    // apart, so neighbours share a line and the earlier row wins there. Example: my = y + 25 gives
    // row 0, not row 1.
    auto onRow = [&](int32_t offset)
    { return mx >= x + 10 && mx <= x + 80 && my >= y + 10 + offset && my <= y + 25 + offset; };
    if (listMode)
    {
        for (size_t r = 0; r < list.size(); ++r)
            if (onRow(kRowHeight * int32_t(r)))
                return int32_t(r);
        return -1;
    }
    for (int32_t i = 0; i < 10; ++i)
        if (options[i] && onRow(kRowHeight * rowOf[i]))
            return i;
    if (hasWhisper && onRow(whisperOffset))
        return kWhisperOption;
    return -1;
}

int32_t CContextMenu::Process()
{
    const UiMouseState mouse = UiMouse();
    // Strict edges here, unlike IsPressedInside. With the mouse outside, hovered keeps its last
    // value.
    if (!(x < mouse.x && mouse.x < x + width && y < mouse.y && mouse.y < y + height))
        return kOutside;
    hovered = HoveredAt(mouse.x, mouse.y);
    // Only a release picks; presses and holds report kNothing.
    if (mouse.left != CInput::Released)
        return kNothing;
    if (hovered < 0)
        return kReleasedOffOption;
    // List mode reports the row's message id, flag mode the option index or kWhisperOption.
    if (listMode)
        return list[size_t(hovered)];
    return hovered;
}

bool CContextMenu::IsPressedInside() const
{
    const UiMouseState mouse = UiMouse();
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    auto down = [](int32_t state) { return state == CInput::Pressed || state == CInput::Held; };
    // The 64-bit sums let x + width and y + height be computed without overflowing int32_t.
    return (down(mouse.left) || down(right)) && x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + width &&
           y <= mouse.y && int64_t(mouse.y) <= int64_t(y) + height;
}

void CContextMenu::Render() const
{
    DrawTipBox(x, y, width, height, kMenuFill, 1);
    // Rows use the same offsets as HoveredAt, so the lit row is the one Process would report.
    auto row = [&](int32_t offset, int32_t message, bool lit)
    {
        TheRenderer.DrawTextF(x + 10, y + 10 + offset, lit ? kHoveredText : kPlainText, 0, "%s",
                              GetMsg(message));
    };
    if (listMode)
    {
        for (size_t r = 0; r < list.size(); ++r)
            row(kRowHeight * int32_t(r), list[r], hovered == int32_t(r));
        return;
    }
    for (int32_t i = 0; i < 10; ++i)
        if (options[i])
            row(kRowHeight * rowOf[i], kOptionText[i], hovered == i);
    if (hasWhisper)
        row(whisperOffset, kWhisperText, hovered == kWhisperOption);
}
