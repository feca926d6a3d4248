// The server's answers to the game master's commands: results printed against the texts the chat
// window queued, moves and summons of the GM and of other characters, watches, character queries,
// notices, cleared bags, "/set" values, powers, kicks and bans, and players' petitions for the
// petition box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/FinitePosition.h"
#include "net/handlers/ItemSlotWrites.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{
namespace gmreplies
{

// These are the print types given to PrintText and ShowSysMsg: success for a queued command the
// server accepted, failure for a refused one, report for query, watch, kick, ban and power output,
// and notice for every notice handler.
constexpr int32_t kSuccessType = 20;
constexpr int32_t kFailureType = 21;
constexpr int32_t kReportType = 19;
constexpr int32_t kNoticeType = 24;
// This motion is set on the own character when the server summons it.
constexpr int32_t kGmSummonMotion = 91;
// The standing height is added to the terrain height wherever the GM lands. kLowestGmHeight is the
// floor that every computed landing height is raised to.
constexpr float kGmStandingHeight = 0.9f;
constexpr float kLowestGmHeight = -0.4f;
// This distance is passed with every GM interface sound to the camera sound hook.
constexpr float kGmUiSoundDistance = 1000.0f;
// PrintQueryItem looks up each gem byte of an inspect record under this item type.
constexpr uint8_t kGmGemType = 30;
// OnGm_ClearInventory clears bags up to this index. Bag 0 holds the equipment, and
// OnGm_ClearEquipment clears its first kEquipmentSlots entries.
constexpr int kLastInventoryBag = 5;
constexpr int kEquipmentSlots = 13;

// An inclusive range of refusal codes that share one message id. For example, {0xF906, 0xF90B,
// 2023} maps six codes to the same text.
struct FailureRange
{
    uint16_t first, last;
    int32_t message;
};

// The text of a refused command, by the opcode the server names.
constexpr FailureRange kFailures[] = {
    {0xFA01, 0xFA01, 2010}, {0xFA02, 0xFA02, 2011}, {0xFA05, 0xFA05, 2012}, {0xFA06, 0xFA06, 2013},
    {0xFA07, 0xFA07, 2014}, {0xFA08, 0xFA08, 2015}, {0xFA09, 0xFA0A, 2016}, {0xFA0B, 0xFA0B, 2017},
    {0xFA0C, 0xFA0C, 2018}, {0xFA0D, 0xFA0E, 2019}, {0xFA0F, 0xFA10, 2020}, {0xF901, 0xF901, 2021},
    {0xF904, 0xF905, 2022}, {0xF906, 0xF90B, 2023}, {0xF801, 0xF801, 2024}, {0xF802, 0xF803, 2025},
    {0xF804, 0xF806, 2026}, {0xF809, 0xF80C, 2027}, {0xF80D, 0xF810, 2028}, {0xF702, 0xF702, 2030},
    {0xF703, 0xF703, 2031}, {0xF704, 0xF704, 2032}, {0xF705, 0xF705, 2033}, {0xF706, 0xF708, 2034},
    {0xF709, 0xF70B, 2035}, {0xF70C, 0xF70C, 2036}, {0xF70D, 0xF70E, 2037}, {0xF601, 0xF602, 2038},
};
// The message for any refusal code that no row of kFailures covers.
constexpr int32_t kUnknownFailure = 2029;

// A linear scan in table order, where the first range containing the code wins. For example,
// 0xFA0A falls in {0xFA09, 0xFA0A} and yields 2016, while 0xFA03 matches no row and yields
// kUnknownFailure.
int32_t FailureMessage(uint32_t code)
{
    for (const FailureRange& r : kFailures)
        if (code >= r.first && code <= r.last)
            return r.message;
    return kUnknownFailure;
}

// Nothing plays while the hook is unset.
void PlayGmUiSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kGmUiSoundDistance);
}

// True when a GM message names the own character. The handlers then move the player data instead
// of a character in the world.
bool IsOwnGmTarget(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

// A move, summon or watch position the server sent; one that is not a number is logged and the
// message dropped, so that no whole number is made from NaN and nobody stands nowhere.
bool UsableGmPosition(const char* what, uint32_t id, float x, float y, float z)
{
    if (FinitePosition(x, y, z))
        return true;
    // The id is the character id for moves and summons, but OnGm_Watch passes the map id here, so
    // the log shows whichever value the caller gave.
    DefaultLogger.Print(TQLOG_ERROR, "%s of %u to a position that is not a number; ignored", what,
                        static_cast<unsigned>(id));
    return false;
}

// A coordinate shown as a whole number: cut toward zero, held inside the int range (a far
// position from the server prints at the limit instead of an undefined conversion).
int WholeCoordinate(float v)
{
    // 2147483520 is the largest float below 2^31, so anything at or above it would not fit an int
    // and prints as the maximum. For example, 3e9f gives 2147483647 and -12.7f is cut to -12.
    if (v >= 2147483520.0f)
        return 2147483647;
    // -2^31 is exactly representable and is the smallest int; it is written as -2147483647 - 1
    // because the literal 2147483648 does not fit an int.
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

// The target goes into both Position and ServerPosition, so both copies of a character other than
// the own one agree on the new place.
void PlaceGmTarget(CCharacter& c, float x, float y, float z)
{
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
    {
        c.Position[i] = p[i];
        c.ServerPosition[i] = p[i];
    }
}

// The own position and the world request that follows it: a warp on the same map, a map change
// (with the new map kept) otherwise.
void MoveOwnTo(uint32_t mapId, float x, float y, float z)
{
    CPlayerData& pd = *ThePlayerData;
    pd.Position[0] = x;
    pd.Position[1] = y;
    pd.Position[2] = z;
    // On the same map only a warp is requested. Otherwise the map id is stored before
    // RequestMapChange is set, so the player data already names the new map.
    if (mapId == pd.MapId)
        WorldRequest = RequestWarp;
    else
    {
        pd.MapId = static_cast<uint16_t>(mapId);
        WorldRequest = RequestMapChange;
    }
}

// The ground under (x, z) where the GM lands, never below the lowest floor.
float GroundHeight(float x, float z)
{
    // Without a world manager the height is 0. Example: ground at -2.0 gives -1.1, which is then
    // raised to -0.4.
    float y = TheWorldMgr ? TheWorldMgr->GetHeight(x, z) + kGmStandingHeight : 0.0f;
    return y < kLowestGmHeight ? kLowestGmHeight : y;
}

// The own movement report after the server placed the GM somewhere else.
void ReportOwnPosition(float x, float y, float z)
{
    const CCharacter* own = GetOwnCharacter();
    // Without an own character nothing is sent, since the heading comes from that character's
    // facing.
    if (!own)
        return;
    SendChar_Move(1, 4, 0, HeadingOf(own->Facing), x, y, z);
}

// Null text copies as an empty string. The result is always terminated and cut to size - 1 bytes.
void Copy(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

const char* GrowName(uint8_t grow)
{
    static const char* const names[] = {"EASY", "NORMAL", "HARD", "ULTIMATE"};
    // Grow values 0 to 3 have names; any other byte prints as an empty name.
    return grow < 4 ? names[grow] : "";
}

// Little-endian reads byte by byte, so the query image needs no alignment.
uint16_t U16At(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32At(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr const char* kDashes = "-----------------------------------------------------";
// The query image is a 34-byte summary at offsets 0 to 33, then the record count byte at offset
// 34, then 32-byte item records from offset 35.
constexpr int kQueryHead = 34;
constexpr int kQueryRecordSize = 32;

// Summary layout: grow byte at 0, level u16 at 1, exp and money u32 at 3 and 7, ten u16 values at
// 11 to 29, and three single bytes at 31 to 33. The summary ends just before the count byte.
void PrintQuerySummary(const uint8_t* image)
{
    char line[512];
    std::snprintf(
        line, sizeof line,
        "[Type:%s, Level:%d, Exp:%lu, Money:%lu, StatPoint:%d, SkillPoint:%d, Str:%d, Dex:%d, Rec:%d, "
        "Int:%d, Luc:%d, Wis:%d, HG:%d, VG:%d, CG:%d, OG:%d, IG:%d]",
        GrowName(image[0]), U16At(image + 1), static_cast<unsigned long>(U32At(image + 3)),
        static_cast<unsigned long>(U32At(image + 7)), U16At(image + 11), U16At(image + 13), U16At(image + 15),
        U16At(image + 17), U16At(image + 19), U16At(image + 21), U16At(image + 23), U16At(image + 25),
        U16At(image + 27), U16At(image + 29), image[31], image[32], image[33]);
    PrintText(kReportType, line);
}

// One inspect record: slot, type, type id, durability, six gem bytes, craft text.
void PrintQueryItem(const CPlayerData& pd, int index, const uint8_t* record)
{
    // record[1] and record[2] are the item type and type id. A record whose item the tables do not
    // know prints nothing, not even its dash line.
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(record[1], record[2]);
    if (!info)
        return;
    // The craft text is 21 bytes at offsets 11 to 31 with no terminator of its own; the extra
    // zeroed byte ends it. An empty craft text selects the shorter format.
    char craft[22] = {};
    std::memcpy(craft, record + 11, 21);
    char labels[4][128];
    // Copy turns a null GetMsg result into an empty label.
    Copy(labels[0], sizeof labels[0], GetMsg(2039));
    Copy(labels[1], sizeof labels[1], GetMsg(2040));
    Copy(labels[2], sizeof labels[2], GetMsg(2041));
    Copy(labels[3], sizeof labels[3], GetMsg(2042));
    // The 1024-byte buffer is formatted in place and then cut to what snprintf wrote, so gem parts
    // are appended after the text and not after trailing zeros.
    std::string line(1024, '\0');
    int n = 0;
    if (craft[0])
        n = std::snprintf(line.data(), line.size(), "[%s%d:%s, %s:%s, %s:%d/%d, %s:%d]", labels[0], index,
                          info->Name ? info->Name : "", labels[1], craft, labels[2], U16At(record + 3),
                          info->MaxDurability, labels[3], info->SocketCount);
    else
        n = std::snprintf(line.data(), line.size(), "[%s%d:%s, %s:%d/%d, %s:%d]", labels[0], index,
                          info->Name ? info->Name : "", labels[2], U16At(record + 3), info->MaxDurability,
                          labels[3], info->SocketCount);
    // snprintf returns the length it would have written. Clamping to size - 1 keeps only the bytes
    // actually written, and a negative result leaves the line empty.
    line.resize(n < 0 ? 0 : std::min<size_t>(size_t(n), line.size() - 1));
    char gemLabel[128];
    Copy(gemLabel, sizeof gemLabel, GetMsg(2043));
    for (int g = 0; g < 6; ++g)
    {
        // Gem bytes sit at offsets 5 to 10. Zero is an empty socket and is skipped without a
        // lookup; a gem the tables do not know is skipped too.
        const ITEM_INFO* gem = record[5 + g] ? pd.GameTables.GetItemInfo(kGmGemType, record[5 + g]) : nullptr;
        if (!gem)
            continue;
        char part[256];
        std::snprintf(part, sizeof part, "[%s%d:%s:Slot%d]", gemLabel, g + 1, gem->Name ? gem->Name : "",
                      gem->SocketCount);
        line += part;
    }
    // Each printed record gets a dash line above it; OnGm_Query adds the closing one.
    PrintText(kReportType, kDashes);
    PrintText(kReportType, line.c_str());
}

// The own character's worn models of one equipment entry go with the cleared slot.
void DropWornModels(CCharacter& own, uint8_t type)
{
    using netitems::ArmourPart;
    using netitems::TypeIn;
    // Types in these ranges clear only WeaponItem[0]. Types 5, 15, 49, 50 and 65 clear both weapon
    // items, and 19 and 34 clear only the second. Any other type goes through ArmourPart, and a
    // type with no part (negative result) changes nothing.
    const bool oneModel = (type >= 1 && type <= 4) || (type >= 6 && type <= 14) ||
                          (type >= 45 && type <= 48) || (type >= 51 && type <= 64);
    if (oneModel)
        own.WeaponItem[0].reset();
    else if (TypeIn(type, {5, 15, 49, 50, 65}))
    {
        own.WeaponItem[0].reset();
        own.WeaponItem[1].reset();
    }
    else if (TypeIn(type, {19, 34}))
        own.WeaponItem[1].reset();
    else if (const int32_t part = ArmourPart(type); part >= 0)
    {
        // The helmet part falls back to the character's hair and every other part to index 0.
        // UpdatePart is then called for that part.
        own.PartIndex[part] = part == netitems::kHelmetPart ? own.Hair : 0;
        own.UpdatePart(part);
    }
}

} // namespace gmreplies
} // namespace

// The front of the queue is taken as the text this reply answers. Code 0 prints that text as a
// success, and an empty queue prints nothing. A refusal drops the front unprinted and shows the
// failure text for the code instead.
void CNetWork::OnGm_F501(uint32_t code)
{
    using namespace gmreplies;
    if (code == 0)
    {
        if (GmCommandQueue.empty())
            return;
        // The front is copied before pop, because pop destroys it.
        const std::string text = GmCommandQueue.front();
        GmCommandQueue.pop();
        PrintText(kSuccessType, text.c_str());
        return;
    }
    if (!GmCommandQueue.empty())
        GmCommandQueue.pop();
    PrintText(kFailureType, GetMsg(FailureMessage(code)));
}

void CNetWork::OnGm_UqGet(uint32_t petitionId, uint32_t value1, uint32_t value2, const char* name,
                          uint32_t length, const char* text)
{
    // A zero petition id is dropped before anything is allocated.
    if (petitionId == 0)
        return;
    // The text as far as the payload held it (the reader cut the announced length), terminated.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    // If the buffer cannot be allocated, the petition is dropped instead of throwing.
    if (!copy)
        return;
    // strnlen stops at the first zero or at length, so held never exceeds the buffer. The memset
    // keeps the rest zero, including the last byte, which stays the terminator.
    const size_t held = text ? strnlen(text, length) : 0;
    std::memset(copy.get(), 0, length + 1);
    if (held)
        std::memcpy(copy.get(), text, held);
    auto petition = std::make_unique<USER_QUQUE>();
    // Kind keeps only the low 16 bits of the petition id. The name is limited to 20 characters and
    // to the field size.
    petition->Kind = static_cast<uint16_t>(petitionId);
    petition->Value1 = value1;
    petition->Value2 = value2;
    std::snprintf(petition->Name, sizeof petition->Name, "%.20s", name ? name : "");
    petition->Text = std::move(copy);
    // release hands the petition's ownership to GmUserQueue; the flag then asks for the petition
    // box.
    ThePlayerData->GmUserQueue.Add(petition.release());
    PetitionBoxRequested = 1;
}

void CNetWork::OnGm_UqCount(uint32_t count)
{
    // The count is set before ShowSysMsg so the shown text can use it.
    MsgArgV = static_cast<int32_t>(count);
    ShowSysMsg(8, 344);
}

void CNetWork::OnGm_Warning(const char* text)
{
    SetMsgArg(MsgArgB, text);
    ShowSysMsg(18, 357);
}

// This is the shared check for moves and summons. It rejects positions that are not numbers. For
// the own character, it lets HoldOwnPlaceOnMap adjust x, y and z in place, telling it whether the
// target map is the current one. It returns false only for an unusable position.
bool CNetWork::UsableGmPlace(const char* what, uint32_t id, uint32_t mapId, float& x, float& y, float& z)
{
    using namespace gmreplies;
    if (!UsableGmPosition(what, id, x, y, z))
        return false;
    if (IsOwnGmTarget(id))
        HoldOwnPlaceOnMap(what, mapId == ThePlayerData->MapId, x, y, z);
    return true;
}

void CNetWork::OnGm_Watch(uint32_t mapId, float x, float y, float z)
{
    using namespace gmreplies;
    // mapId is passed as the id, so the log names the map.
    if (!UsableGmPosition("watch", mapId, x, y, z))
        return;
    char line[96];
    // Only the map and the whole x and z coordinates are printed; the height is left out.
    std::snprintf(line, sizeof line, "[Map:%d, %d, %d]", static_cast<int>(mapId), WholeCoordinate(x),
                  WholeCoordinate(z));
    PrintText(kReportType, line);
}

// For the own target, the player data moves and a warp or map change is requested. Another target
// moves only if it is loaded in the world and OnTheMap accepts the position; otherwise the message
// has no effect.
void CNetWork::OnGm_MoveToChar(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    using namespace gmreplies;
    if (!UsableGmPlace("GM move", characterId, mapId, x, y, z))
        return;
    if (IsOwnGmTarget(characterId))
    {
        MoveOwnTo(mapId, x, y, z);
        return;
    }
    CCharacter* other = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    if (other && OnTheMap("CNetWork::OnGm_MoveToChar", characterId, x, y, z))
        PlaceGmTarget(*other, x, y, z);
}

void CNetWork::OnGm_MoveTo(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    using namespace gmreplies;
    if (!UsableGmPlace("GM move", characterId, mapId, x, y, z))
        return;
    const CCharacter* own = GetOwnCharacter();
    // The height is the terrain plus the standing height when the world follows terrain, otherwise
    // the own character's current height, otherwise the server's y. The negated test also replaces
    // a NaN height with the floor.
    if (TheWorldMgr && TheWorldMgr->TerrainFollow)
        y = TheWorldMgr->GetHeight(x, z) + kGmStandingHeight;
    else if (own)
        y = own->Position[1];
    if (!(y >= kLowestGmHeight))
        y = kLowestGmHeight;
    // OnGm_MoveToChar runs UsableGmPlace again on the adjusted values before moving.
    OnGm_MoveToChar(characterId, mapId, x, y, z);
    ReportOwnPosition(x, y, z);
}

void CNetWork::OnGm_MoveMap(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    using namespace gmreplies;
    if (!UsableGmPlace("GM map move", characterId, mapId, x, y, z))
        return;
    // Unlike OnGm_MoveTo, the height always comes from the ground here, even when terrain
    // following is off.
    y = GroundHeight(x, z);
    OnGm_MoveToChar(characterId, mapId, x, y, z);
    ReportOwnPosition(x, y, z);
}

void CNetWork::OnGm_SummonChar(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    using namespace gmreplies;
    if (!UsableGmPlace("summon", characterId, mapId, x, y, z))
        return;
    CCharacter* own = GetOwnCharacter();
    // Without terrain following, the summoned character takes the own character's height; with it,
    // the incoming y stands.
    if (TheWorldMgr && !TheWorldMgr->TerrainFollow && own)
        y = own->Position[1];
    if (IsOwnGmTarget(characterId))
    {
        // For the own target, the character is marked arrived, given zero speed and made idle with
        // the summon motion before the player data moves.
        ShowSysMsg(22, 336);
        if (own)
        {
            own->Arrived = 1;
            own->MoveSpeed = 0;
            own->ActionState = CharacterAction::Idle;
            own->SetMotion(kGmSummonMotion);
        }
        MoveOwnTo(mapId, x, y, z);
        return;
    }
    CCharacter* other = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    if (other && OnTheMap("CNetWork::OnGm_SummonChar", characterId, x, y, z))
        PlaceGmTarget(*other, x, y, z);
}

void CNetWork::OnGm_SummonCharTo(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    using namespace gmreplies;
    if (!UsableGmPlace("summon", characterId, mapId, x, y, z))
        return;
    // The ground height is set first, but OnGm_SummonChar may still replace it with the own height
    // when terrain following is off.
    y = GroundHeight(x, z);
    OnGm_SummonChar(characterId, mapId, x, y, z);
    ReportOwnPosition(x, y, z);
}

void CNetWork::OnGm_SummonParty(uint32_t characterId, uint32_t mapId, float x, float y, float z)
{
    // A party summon is handled as a summon of the single character named.
    OnGm_SummonCharTo(characterId, mapId, x, y, z);
}

void CNetWork::OnGm_Silence()
{
    ShowSysMsg(23, 332);
}

void CNetWork::OnGm_SilenceOff()
{
    ShowSysMsg(22, 333);
}

void CNetWork::OnGm_StopOn()
{
    ShowSysMsg(23, 334);
}

void CNetWork::OnGm_StopOff()
{
    ShowSysMsg(22, 335);
}

// It prints a dash line, the summary, then each item record numbered from 1, and a closing dash
// line only when there were records. The count is one byte, so at most 255 records are read, and
// the image must hold that many.
void CNetWork::OnGm_Query(const uint8_t* image)
{
    using namespace gmreplies;
    if (!image)
        return;
    PrintText(kReportType, kDashes);
    PrintQuerySummary(image);
    const int count = image[kQueryHead];
    for (int i = 0; i < count; ++i)
        PrintQueryItem(*ThePlayerData, i + 1, image + kQueryHead + 1 + i * kQueryRecordSize);
    if (count > 0)
        PrintText(kReportType, kDashes);
}

// Every notice kind plays the news sound and shows the same notice message, with the text as its
// string argument.
#define GM_NOTICE_HANDLER(Name)                                                                              \
    void CNetWork::Name(const char* text)                                                                    \
    {                                                                                                        \
        gmreplies::PlayGmUiSound("ui_news001.wav");                                                          \
        SetMsgArg(MsgArgB, text);                                                                            \
        ShowSysMsg(gmreplies::kNoticeType, 356);                                                             \
    }
GM_NOTICE_HANDLER(OnGm_NoticeGm)
GM_NOTICE_HANDLER(OnGm_NoticeChat)
GM_NOTICE_HANDLER(OnGm_NoticeWhisper)
GM_NOTICE_HANDLER(OnGm_NoticeZone)
GM_NOTICE_HANDLER(OnGm_NoticeCountry)
GM_NOTICE_HANDLER(OnGm_Notice)
#undef GM_NOTICE_HANDLER

void CNetWork::OnGm_ClearInventory()
{
    using namespace gmreplies;
    ShowSysMsg(23, 337);
    CPlayerData& pd = *ThePlayerData;
    // The extra bag count is the server's byte; the inventory ends at bag 5 whatever it claims.
    const int last = std::min(kLastInventoryBag, 2 + int(pd.ExtraBags));
    // Bags 1 to last are cleared. For example, ExtraBags 1 clears bags 1 to 3, and ExtraBags 5 is
    // capped at bag 5. Only Type is reset; the other slot fields stay as they were.
    for (int bag = 1; bag <= last; ++bag)
        for (ITEM_DATA& slot : pd.Bags[bag])
            slot.Type = 0;
}

void CNetWork::OnGm_ClearEquipment()
{
    using namespace gmreplies;
    ShowSysMsg(23, 338);
    CPlayerData& pd = *ThePlayerData;
    // The equipment in bag 0, the character's worn types and the look arrays are all cleared.
    // Models are dropped per slot before that slot's type is zeroed, because DropWornModels reads
    // the type.
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        pd.Bags[0][slot].Type = 0;
    CCharacter* own = GetOwnCharacter();
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
    {
        // Without an own character, or for slots at or past CCharacter::SlotCount, only the look
        // arrays are cleared.
        if (own && slot < CCharacter::SlotCount)
        {
            DropWornModels(*own, own->ItemType[slot]);
            own->ItemType[slot] = 0;
            own->ItemTypeId[slot] = 0;
        }
        pd.LookTypes[slot] = 0;
        pd.LookTypeIds[slot] = 0;
    }
}

void CNetWork::OnGm_Kick()
{
    ShowSysMsg(gmreplies::kReportType, 339);
    // Kicks and bans, including the account forms that forward here, all end by requesting a quit
    // after their message.
    WorldRequest = RequestQuit;
}

void CNetWork::OnGm_AccountKick()
{
    OnGm_Kick();
}

void CNetWork::OnGm_Ban(uint32_t days)
{
    using namespace gmreplies;
    // Zero days shows a text without a number; any other count is passed through MsgArgV.
    if (days == 0)
        ShowSysMsg(kReportType, 340);
    else
    {
        MsgArgV = static_cast<int32_t>(days);
        ShowSysMsg(kReportType, 341);
    }
    WorldRequest = RequestQuit;
}

void CNetWork::OnGm_AccountBan(uint32_t days)
{
    OnGm_Ban(days);
}

// stat selects the field, and the value is cut to that field's width: u8 for grow, CG, OG and IG,
// u16 for points and attributes, all 32 bits for level, money, exp, kills and deaths. For example,
// value 300 for stat 13 stores 44. Unknown stats do nothing.
void CNetWork::OnGm_SetStat(uint32_t stat, uint32_t value)
{
    CPlayerData& pd = *ThePlayerData;
    const auto u16 = static_cast<uint16_t>(value);
    const auto u8 = static_cast<uint8_t>(value);
    switch (stat)
    {
    case 0:
        pd.Grow = u8;
        break;
    case 1:
        pd.Level = value;
        break;
    case 2:
        pd.Money = value;
        break;
    case 3:
        pd.StatPoints = u16;
        break;
    case 4:
        pd.SkillPoints = u16;
        break;
    case 5:
        pd.STR = u16;
        break;
    case 6:
        pd.DEX = u16;
        break;
    case 7:
        pd.REC = u16;
        break;
    case 8:
        pd.INT = u16;
        break;
    case 9:
        pd.LUC = u16;
        break;
    case 10:
        pd.WIS = u16;
        break;
    case 11:
        pd.HG = u16;
        break;
    case 12:
        pd.VG = u16;
        break;
    case 13:
        pd.CG = u8;
        break;
    case 14:
        pd.OG = u8;
        break;
    case 15:
        pd.IG = u8;
        break;
    case 16:
        pd.Exp = value;
        break;
    case 17:
        pd.Kills = value;
        break;
    case 18:
        pd.Deaths = value;
        break;
    default:
        break;
    }
}

void CNetWork::OnGm_GivePower(uint32_t authority)
{
    // Only the low 8 bits are stored, but the full value is shown.
    ThePlayerData->AdminLevel = static_cast<uint8_t>(authority);
    MsgArgV = static_cast<int32_t>(authority);
    ShowSysMsg(gmreplies::kReportType, 342);
}

void CNetWork::OnGm_CancelPower(uint32_t value)
{
    (void)value;
    ShowSysMsg(gmreplies::kReportType, 343);
}

void CNetWork::OnGm_Command(const char* text)
{
    // The server's text as it came: a "%" in it is a character, not a format.
    PrintText(8, text ? text : "");
}
