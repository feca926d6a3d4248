// The world-entry answers: the own character's details, inventory and zone; teleports, warps, the
// move to another game server, leaving the world and quitting.
#include "net/handlers/CNetWork.h"

#include <cmath>
#include <cstring>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/handlers/FinitePosition.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"
#include "world/MapBounds.h"

namespace
{
// Item type under which socketed gem ids are looked up.
constexpr uint8_t kGemType = 30;
constexpr int32_t kTeleportMotion = 91;
constexpr int32_t kPortalEffectRow = 5;
// Height added above the ground for warps of kinds 3 and 4.
constexpr float kStandingHeight = 0.9f;
constexpr float kUiSoundDistance = 1000.0f;

uint32_t ReadU32(const uint8_t* bytes)
{
    // Little-endian read of four bytes, used for the character counters.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The own character is the world's own object; any other id is looked up in the character table.
CCharacter* FindCharacter(uint32_t id, bool own)
{
    // For the own character the id is not consulted.
    return own ? TheWorldMgr->OwnCharacter : TheWorldMgr->GetCharacter(id);
}

bool IsOwnId(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

void ShowRefusal(int32_t id)
{
    PrintText(17, GetMsg(id));
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound("ui_error001.wav", kUiSoundDistance);
}

// The slot's sockets: the item's own count, less n - 1 for every socketed gem that fills n > 1.
uint8_t SocketValue(const CPlayerData& pd, const ITEM_DATA& item)
{
    // An unknown item counts as having no sockets.
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    int32_t sockets = info ? info->SocketCount : 0;
    for (uint8_t gem : item.Gems)
    {
        // A gem id of 0 is an empty socket and is not looked up.
        const ITEM_INFO* gemInfo = gem ? pd.GameTables.GetItemInfo(kGemType, gem) : nullptr;
        if (gemInfo && gemInfo->SocketCount > 1)
            sockets -= gemInfo->SocketCount - 1;
    }
    // Gems claiming more sockets than the item has leave none free rather than a wrapped count.
    return static_cast<uint8_t>(sockets > 0 ? sockets : 0);
}

void PlaceAt(CCharacter& c, float x, float y, float z)
{
    // Both the shown and the server position are set so the character does not move back towards
    // an old server place.
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
    {
        c.Position[i] = p[i];
        c.ServerPosition[i] = p[i];
    }
}
} // namespace

bool CNetWork::OnTheMap(const char* where, uint32_t id, float x, float y, float z)
{
    // With no world the map size is 0, so no position counts as on the map.
    if (InsideMap(TheWorldMgr ? TheWorldMgr->MapSize : 0, x, y, z))
        return true;
    LogOutsideMap(where, id, x, y, z, "not placed");
    return false;
}

void CNetWork::HoldOwnPlaceOnMap(const char* where, bool currentMap, float& x, float& y, float& z)
{
    // A target on another map, or no world, is checked against the largest map size instead of the
    // current one.
    const uint32_t side = currentMap && TheWorldMgr ? TheWorldMgr->MapSize : uint32_t(kLargestMapSize);
    if (InsideMap(side, x, y, z))
        return;
    LogOutsideMap(where, ThePlayerData->OwnId, x, y, z, "held on the map");
    // The coordinates are changed in place; callers use the clamped values afterwards.
    ClampIntoMap(side, x, y, z);
}

void CNetWork::LogOutsideMap(const char* where, uint32_t id, float x, float y, float z, const char* outcome)
{
    // Only the first position outside the map is logged, and nothing here clears the flag again.
    if (OutsideMapLogged)
        return;
    OutsideMapLogged = 1;
    DefaultLogger.PrintReport(TQLOG_ERROR, where, __FILE__, __LINE__,
                              "%u at (%g, %g, %g) outside the map; %s (later ones are not logged)",
                              static_cast<unsigned>(id), double(x), double(y), double(z), outcome);
}

void CNetWork::OnChar_Details(uint32_t statPoints, uint32_t skillPoints, uint32_t maxHp, uint32_t maxMp,
                              uint32_t maxSp, uint32_t direction, uint32_t expLevelStart,
                              uint32_t expNextLevel, uint32_t exp, uint32_t money, float x, float y, float z,
                              const uint8_t* counters, const char* guildName)
{
    LoginStep = 1;
    CPlayerData& pd = *ThePlayerData;
    pd.StatPoints = static_cast<uint16_t>(statPoints);
    pd.SkillPoints = static_cast<uint16_t>(skillPoints);
    pd.MaxHp = maxHp;
    pd.MaxMp = maxMp;
    pd.MaxSp = maxSp;
    pd.Direction = static_cast<uint16_t>(direction);
    pd.ExpLevelStart = expLevelStart;
    pd.ExpLevelEnd = expNextLevel;
    pd.Exp = exp;
    pd.Money = money;
    // A position that is not a finite number keeps the stored one, while every other field above
    // is still applied.
    if (FinitePosition(x, y, z))
    {
        pd.Position[0] = x;
        pd.Position[1] = y;
        pd.Position[2] = z;
    }
    else
        DefaultLogger.Print(TQLOG_ERROR,
                            "character details with a position that is not a number; kept the old one");
    // counters holds four little-endian 32-bit values: kills, deaths, duel wins and duel losses.
    if (counters)
    {
        pd.Kills = ReadU32(counters);
        pd.Deaths = ReadU32(counters + 4);
        pd.DuelWins = ReadU32(counters + 8);
        pd.DuelLosses = ReadU32(counters + 12);
    }
    // An empty or null guild name leaves both stored guild names unchanged.
    const bool hasGuild = guildName && guildName[0] != '\0';
    if (hasGuild)
        pd.GuildName = guildName;

    CCharacter* own = TheWorldMgr->OwnCharacter;
    if (!own)
        return;
    // The character keeps the health maximum; its other two pools are held to theirs.
    auto clamp = [](uint32_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v); };
    own->HpMax = clamp(maxHp);
    // Health is cut only after HpMax is updated, so a lowered maximum also lowers current health.
    if (own->Hp > own->HpMax)
        own->Hp = own->HpMax;
    if (own->Mp > clamp(maxMp))
        own->Mp = clamp(maxMp);
    if (own->Sp > clamp(maxSp))
        own->Sp = clamp(maxSp);
    if (hasGuild)
        own->GuildName = guildName;
}

void CNetWork::OnChar_Inventory(uint32_t bagCount, const uint8_t* types, const uint8_t* typeIds,
                                const uint8_t* counts, const uint16_t* durabilities, const uint8_t* gem1,
                                const uint8_t* gem2, const uint8_t* gem3, const uint8_t* gem4,
                                const uint8_t* gem5, const uint8_t* gem6, const char* const* craftTexts)
{
    // The four required arrays must be present; the gem and text arrays may be null.
    if (!types || !typeIds || !counts || !durabilities)
        return;
    CPlayerData& pd = *ThePlayerData;
    const uint8_t* gems[6] = {gem1, gem2, gem3, gem4, gem5, gem6};
    // Bags beyond BagCount in the message are ignored.
    const uint32_t bags = bagCount < static_cast<uint32_t>(BagCount) ? bagCount : BagCount;
    for (uint32_t bag = 0; bag < bags; ++bag)
        for (uint32_t slot = 0; slot < static_cast<uint32_t>(BagSlotCount); ++slot)
        {
            // Each array holds BagSlotCount entries per bag in bag order, so bag 1 slot 2 is at
            // BagSlotCount + 2.
            const uint32_t at = bag * BagSlotCount + slot;
            if (counts[at] == 0)
                continue; // an empty place of the message leaves the slot as it was
            ITEM_DATA& item = pd.Bags[bag][slot];
            item.Type = types[at];
            item.TypeId = typeIds[at];
            item.Count = counts[at];
            item.Durability = durabilities[at];
            for (int g = 0; g < 6; ++g)
                item.Gems[g] = gems[g] ? gems[g][at] : 0;
            // Clearing first and copying one byte fewer than the field keeps the text terminated.
            std::memset(item.CraftText, 0, sizeof item.CraftText);
            if (craftTexts && craftTexts[at])
                std::strncpy(item.CraftText, craftTexts[at], sizeof item.CraftText - 1);
            // Sockets are computed only after the gems are filled in, since SocketValue reads
            // them.
            item.SocketValue = SocketValue(pd, item);
            // Gem stats are added only for slots of bag 0.
            if (bag == 0)
                pd.AddGemStats(static_cast<int32_t>(slot));
        }
}

void CNetWork::OnChar_SetZone(uint32_t objectId, uint32_t mapId)
{
    ThePlayerData->MapId = static_cast<uint16_t>(mapId);
    ThePlayerData->OwnId = objectId;
    // The id is also copied to the character so IsOwnId and the character agree.
    if (TheWorldMgr->OwnCharacter)
        TheWorldMgr->OwnCharacter->Id = objectId;
    ZoneReceived = 1;
}

void CNetWork::OnChar_CipherMode()
{
    CipherSwitchRecvMode();
}

void CNetWork::OnChar_0116(const uint16_t* values)
{
    if (values)
        std::memcpy(ThePlayerData->RateTable, values, sizeof ThePlayerData->RateTable);
}

void CNetWork::OnChar_0110(uint32_t result)
{
    switch (result)
    {
    case 1:
        ShowRefusal(10096);
        return;
    case 2:
        ShowRefusal(10059);
        return;
    case 0:
        break;
    default:
        return;
    }
    // Without the interface, result 0 changes no state.
    if (!NetWorkInterface->InterfaceExists())
        return;
    if (CCharacter* own = TheWorldMgr->OwnCharacter)
    {
        own->ActionState = CharacterAction::SpecialMotion;
        own->AttachEffect(kPortalEffectRow, 0, 0);
    }
    PortalRequestPending = 1;
    ThePlayerData->OwnStateResult = 1;
    // ZoneReceived is cleared so that it is set again only when the next OnChar_SetZone arrives.
    ZoneReceived = 0;
}

void CNetWork::OnChar_ServerMove(uint32_t address)
{
    NetWorkInterface->RecreateMessageMgr();
    LoginStep = 1;
    // The lowest byte comes first: 0x04030201 gives the bytes 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i)
        GameServerAddress[i] = static_cast<uint8_t>(address >> (8 * i));
    WorldRequest = RequestServerMove;
}

void CNetWork::OnChar_Logout()
{
    WipeCashShopCheck();
    // An all-ones user id marks no user after logout.
    UserId = 0xFFFFFFFFu;
    for (CHARACTER_SLOT& slot : CharacterSlots)
        slot = CHARACTER_SLOT{};
    ThePlayerData->Reset();
    NetWorkInterface->RecreateMessageMgr();
    LoginStep = 1;
    WorldRequest = RequestSelect;
}

void CNetWork::OnChar_Quit()
{
    WipeCashShopCheck();
    WorldRequest = RequestQuitAfterFade;
}

void CNetWork::OnChar_Teleport(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    // A position that is not finite ignores the teleport for every character, own or other.
    if (!FinitePosition(x, y, z))
    {
        DefaultLogger.Print(TQLOG_ERROR, "teleport of %u to a position that is not a number; ignored",
                            static_cast<unsigned>(characterId));
        return;
    }
    if (!IsOwnId(characterId))
    {
        CCharacter* other = TheWorldMgr->GetCharacter(characterId);
        // Another character is moved only when it is known and the target is on the map.
        if (other && OnTheMap("CNetWork::OnChar_Teleport", characterId, x, y, z))
            PlaceAt(*other, x, y, z);
        return;
    }
    CPlayerData& pd = *ThePlayerData;
    // The own target is kept on the map rather than dropped; the current map's size is used only
    // when the map does not change.
    HoldOwnPlaceOnMap("CNetWork::OnChar_Teleport", mapId == pd.MapId, x, y, z);
    SetUiRequest(UiRequest::None);
    TheWorldMgr->ClearPlayerActionMode();
    if (CCharacter* own = TheWorldMgr->OwnCharacter)
    {
        own->Arrived = 1;
        own->MoveSpeed = 0;
        own->ActionState = CharacterAction::Idle;
        own->MotionChangePending = 0;
        own->SetMotion(kTeleportMotion);
    }
    pd.Position[0] = x;
    pd.Position[1] = y;
    pd.Position[2] = z;
    // The same map needs only a warp; another map is stored first and requests a map change.
    if (mapId == pd.MapId)
        WorldRequest = RequestWarp;
    else
    {
        pd.MapId = static_cast<uint16_t>(mapId);
        WorldRequest = RequestMapChange;
    }
}

void CNetWork::OnChar_Warp(uint32_t characterId, uint32_t kind, uint32_t exp, float x, float y, float z)
{
    // Own-character state is reset before the character is looked up, so it happens even when none
    // is found.
    const bool own = IsOwnId(characterId);
    if (own)
    {
        CPlayerData& pd = *ThePlayerData;
        pd.InCombat = 0;
        pd.CastState[0] = 0;
        LoginStep = 0;
        // A warp ends the effects and the pending follow (state A and its attacker).
        pd.RemoveAllEffectStats();
        pd.ControlStateBlock[0] = 0;
        pd.ControlStateBlock[1] = 0;
        // The mark of a lost duel lasts until the loser is moved.
        if (TheWorldMgr)
            TheWorldMgr->Duel.LostFlag = 0;
    }
    CCharacter* c = FindCharacter(characterId, own);
    if (!c)
        return;
    c->GroundFollow = 1;
    c->DeathState = 0;
    c->PathValue = 0;

    // Only kinds 3 to 5 move the character; kinds 3 and 4 put it on the ground at x, z.
    const bool placed = kind >= 3 && kind <= 5;
    if (placed && (kind == 3 || kind == 4))
        y = TheWorldMgr->GetHeight(x, z) + kStandingHeight;
    // A placed warp with a position that is not finite is logged and moves nothing.
    if (placed && !FinitePosition(x, y, z))
        DefaultLogger.Print(TQLOG_ERROR, "warp of %u to a position that is not a number; not moved",
                            static_cast<unsigned>(characterId));
    else if (placed && own)
    {
        CPlayerData& pd = *ThePlayerData;
        HoldOwnPlaceOnMap("CNetWork::OnChar_Warp", true, x, y, z);
        // The own character gets corpse state 4 for kind 3 and 3 for kinds 4 and 5, and its new
        // place is also sent to the server.
        c->CorpseState = kind == 3 ? 4 : 3;
        pd.Position[0] = x;
        pd.Position[1] = y;
        pd.Position[2] = z;
        WorldRequest = RequestWarp;
        SendChar_Move(1, 4, static_cast<uint8_t>(c->RunMode != 0 ? 1 : 0), HeadingOf(c->Facing), x, y, z);
    }
    else if (placed && OnTheMap("CNetWork::OnChar_Warp", characterId, x, y, z))
    {
        if (kind == 3)
        {
            c->CorpseState = 4;
            PlaceAt(*c, x, y, z);
            // The objects it held for the move go with it.
            c->WeaponItem[0].reset();
            c->WeaponItem[1].reset();
        }
        else
        {
            c->CorpseState = 0;
            c->BuildWeaponItems();
            PlaceAt(*c, x, y, z);
        }
    }
    else if (kind == 1 || kind == 2)
    {
        c->CorpseState = 0;
        c->BuildWeaponItems();
    }

    // Every warp that found a character resets its motion and timing, whichever branch ran.
    c->Motion = 0;
    c->AnimTime = 0.0f;
    c->ActionState = CharacterAction::Idle;
    c->MoveTime = 0;
    c->StateTime = platform::GetTickCount();
    if (own)
        ThePlayerData->Exp = exp;
}

void CNetWork::OnZone_CharEnter(uint32_t characterId, uint32_t entryKind, uint32_t direction, float x,
                                float y, float z, uint32_t value, uint32_t transformTarget)
{
    // Any character other than the own one goes through OnOtherCharEnter.
    if (!IsOwnId(characterId))
    {
        OnOtherCharEnter(characterId, entryKind, direction, x, y, z, value, transformTarget);
        return;
    }
    if (!TheWorldMgr->OwnCharacter)
        return;
    CCharacter& own = *TheWorldMgr->OwnCharacter;
    own.EntryValues[0] = value;
    // The transform target is kept with the entry value; zero means no vehicle, and the vehicle
    // fields are then left unchanged.
    own.EntryValues[1] = transformTarget;
    // The value kept on the character is its guild; the guild windows and the guild-house rules
    // find the own guild's records by it.
    own.GuildId = value;
    ThePlayerData->OwnGuildId = value;
    // A target names the driver whose second seat the character takes.
    if (transformTarget != 0)
    {
        own.VehicleKind = 2;
        own.DriverId = transformTarget;
    }
}
