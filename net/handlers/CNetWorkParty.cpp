// The own party and the union party: invitations, forming and joining, leaving and expulsion, the
// leaders, the members' vitals, levels, positions and skill effects shown on the party bars, item
// pickups, map alarms and member requests; the union party's slots, roles, division rule and
// auto-join flag, and its end. An invitation or answer naming a character whose look has not come
// waits for it (net/handlers/LookWaits.h).
//
// Union slots come from the server: a slot outside 0..29 drops the message (logged), so the own
// group (slot / 6) stays one of the five groups the raid windows draw.
#include "net/handlers/CNetWork.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "net/handlers/LookWaits.h"
#include "platform/profile/Profile.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace partymsg
{

// Line types passed to ShowSysMsg: party events, item pickups, and member request answers.
constexpr int32_t kPartyLineType = 7, kPickupLineType = 3, kMemberRequestLineType = 4;
constexpr float kPartyUiDistance = 1000.0f;
// An effect at this level never replaces another level of the same skill. OnPartyMember_Buff adds
// it as a separate entry.
constexpr uint8_t kNpcSkillLevel = 100;
// Thirty union slots form five groups of six. Slot 13 lies in group 13 / 6 = 2.
constexpr uint32_t kUnionSlots = 30, kGroupSize = 6;
// A member's effect list holds at most as many entries as a member record can carry.
constexpr int32_t kMaxMemberBuffs = 255;
// CONFIG.INI section and key for the raid windows. Both reading and saving use the key exactly as
// written.
const char* const kUnionSection = "UNIONPARTY";
const char* const kUnionVisibleKey = "UNION_WINODW_VISIBLE";

// The member record as the unpackers keep it: a packed image of its wire layout.
constexpr size_t kAtName = 4, kAtLevel = 25, kAtValue = 27, kAtVitals = 28, kAtMap = 52, kAtPosition = 54,
                 kAtBuffCount = 66, kAtBuffs = 67, kBuffSize = 7, kWireNameSize = 21;
// One slot of the join list (0x0B01) and of the union list (0x0B0B, a 16-bit slot first).
constexpr size_t kJoinSlotSize = 67 + 256 * kBuffSize, kUnionListSlotSize = 2 + kJoinSlotSize;

// Reads through memcpy because offsets such as 25 and 54 are not aligned for the types read there.
template <typename T> T ReadAt(const uint8_t* p, size_t at)
{
    T value;
    std::memcpy(&value, p + at, sizeof value);
    return value;
}

// Stops at the first NUL or at size, so a name that fills its field without a terminator is not
// read past the field.
std::string_view BoundedName(const char* name, size_t size)
{
    return std::string_view(name, strnlen(name, size));
}

// The image holds the id at 0, a 21-byte name at 4, a 16-bit level at 25, a value byte at 27, six
// 32-bit vitals at 28..51, a 16-bit map id at 52 and three floats at 54..65. Then comes the buff
// count byte at 66 and 7-byte buffs from 67. The caller takes ownership.
std::unique_ptr<PARTY_DATA> MemberFromImage(const uint8_t* image)
{
    auto member = std::make_unique<PARTY_DATA>();
    member->CharId = ReadAt<uint32_t>(image, 0);
    platform::text::CopyToField(member->Name,
                                BoundedName(reinterpret_cast<const char*>(image + kAtName), kWireNameSize));
    member->Level = ReadAt<uint16_t>(image, kAtLevel);
    member->Value = image[kAtValue];
    for (size_t i = 0; i < 6; ++i)
        member->Vitals[i] = ReadAt<uint32_t>(image, kAtVitals + 4 * i);
    member->MapId = ReadAt<uint16_t>(image, kAtMap);
    for (size_t i = 0; i < 3; ++i)
        member->Position[i] = ReadAt<float>(image, kAtPosition + 4 * i);
    const uint8_t buffs = image[kAtBuffCount];
    // The count is one byte, so at most 255 buffs are read. Each is a 16-bit skill id, a level
    // byte and 32 bits of remaining time.
    for (size_t i = 0; i < buffs; ++i)
    {
        const uint8_t* b = image + kAtBuffs + i * kBuffSize;
        member->Buffs.Add(new PARTY_BUFF{ReadAt<uint16_t>(b, 0), b[2], ReadAt<uint32_t>(b, 3)});
    }
    return member;
}

// Makes a full copy, with the name terminated and each buff newly allocated, so copy and original
// never share buff objects. GetAt is only reached through const_cast because the list offers no
// const access.
PARTY_DATA* CopyMember(const PARTY_DATA& from)
{
    auto* copy = new PARTY_DATA;
    copy->CharId = from.CharId;
    std::memcpy(copy->Name, from.Name, sizeof copy->Name);
    copy->Name[sizeof copy->Name - 1] = '\0';
    copy->Level = from.Level;
    copy->Value = from.Value;
    std::memcpy(copy->Vitals, from.Vitals, sizeof copy->Vitals);
    copy->MapId = from.MapId;
    std::memcpy(copy->Position, from.Position, sizeof copy->Position);
    for (int32_t i = 0; i < from.Buffs.GetCount(); ++i)
        if (const PARTY_BUFF* b = const_cast<CVector<PARTY_BUFF>&>(from.Buffs).GetAt(i))
            copy->Buffs.Add(new PARTY_BUFF(*b));
    return copy;
}

// Puts the record under the slot; an occupied slot keeps its record and the new one is freed.
void PutInSlot(CPlayerData& pd, uint32_t slot, PARTY_DATA* member)
{
    // Insert fails when the slot is taken. OnUnionParty_ChangeGroup removes both keys first, so
    // its records always land.
    if (!pd.UnionPartyMembers.Insert(slot, member))
        delete member;
}

// The walk uses the list's own cursor through First and Next, so any walk over PartyMembers in
// progress is restarted by this call.
PARTY_DATA* FindPartyMember(CPlayerData& pd, uint32_t id)
{
    for (pd.PartyMembers.First(); !pd.PartyMembers.AtEnd(); pd.PartyMembers.Next())
        if (PARTY_DATA* m = pd.PartyMembers.Current(); m && m->CharId == id)
            return m;
    return nullptr;
}

PARTY_DATA* FindMember(CPlayerData& pd, uint32_t id, uint32_t unionParty)
{
    // A nonzero unionParty selects the union list, and zero the ordinary party.
    return unionParty ? pd.FindUnionPartyMember(id) : FindPartyMember(pd, id);
}

CCharacter* WorldCharacter(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
}

bool OwnInWorld()
{
    return GetOwnCharacter() != nullptr;
}

void Line(int32_t id, int32_t type = kPartyLineType)
{
    ShowSysMsg(type, id);
}

void NamedLine(const char* name, int32_t id, int32_t type = kPartyLineType)
{
    SetMsgNameArg(MsgArgP, name);
    Line(id, type);
}

void UiSound(const CPlayerData& pd, const char* wave)
{
    if (pd.Hooks.PlayCameraSound)
        pd.Hooks.PlayCameraSound(wave, kPartyUiDistance);
}

void SlotRefused(const char* what, uint32_t slot)
{
    DefaultLogger.PrintReport(TQLOG_WARN, what, __FILE__, __LINE__,
                              "union slot %u outside 0..29: message dropped", slot);
}

bool UnionSlot(const char* what, uint32_t slot)
{
    if (slot < kUnionSlots)
        return true;
    SlotRefused(what, slot);
    return false;
}

// The raid windows are shown unless CONFIG.INI keeps them hidden.
void ApplyWindowVisibility(CPlayerData& pd)
{
    const std::string saved =
        platform::profile::GetString(kUnionSection, kUnionVisibleKey, "", ConfigIniPath);
    // Only the exact text FALSE hides the windows. A missing key, TRUE, or a lowercase false all
    // show them.
    pd.UnionUiVisible = (!saved.empty() && saved == "FALSE") ? 0 : 1;
}

void SetOwnGroup(CPlayerData& pd, uint32_t slot)
{
    // The own group is the slot divided by six: slots 0..5 give group 0 and slot 29 gives group 4.
    pd.UnionGroup = static_cast<int32_t>(slot / kGroupSize);
    pd.SelectUnionPartyGroup(pd.UnionGroup);
}

// Only the ordinary party is cleared; union state is left as it is.
void LeaveParty(CPlayerData& pd)
{
    pd.PartyLeaderId = 0;
    pd.InParty = 0;
    pd.PartyMembers.RemoveAll();
}

// An invitation from a character: refused at once while REJECT_PARTY is on or the own shop is open,
// else the invitation box named after the inviter.
void Invitation(bool unionParty, std::string_view inviter)
{
    // Nothing happens without the own character in the world, since the refusal check reads its
    // shop state.
    if (!OwnInWorld())
        return;
    CPlayerData& pd = *ThePlayerData;
    if (RejectParty || GetOwnCharacter()->ShopOpen != 0)
    {
        // The automatic refusal answers 1 with the own id, through the sender that matches the
        // invitation's kind.
        if (unionParty)
            SendUnionParty_Answer(1, pd.OwnId);
        else
            SendParty_Answer(1, pd.OwnId);
        return;
    }
    // The inviter's name is bounded to the requester field before AskRequest receives it.
    char name[sizeof pd.RequesterName];
    platform::text::CopyToField(name, inviter);
    pd.AskRequest(unionParty ? UiRequest::UnionPartyInvitation : UiRequest::PartyInvitation, name);
    UiSound(pd, "ui_party001.wav");
}

std::string_view CharacterName(uint32_t id)
{
    const CCharacter* c = WorldCharacter(id);
    return c ? BoundedName(c->Name, sizeof c->Name) : std::string_view();
}

// An invitation from a character in view, named once its look is there.
void InvitationFrom(bool unionParty, uint32_t characterId)
{
    lookwaits::ShowWithLooks({characterId}, [unionParty, characterId]
                             { Invitation(unionParty, CharacterName(characterId)); });
}

void ShowPartyAnswer(uint32_t answer, uint32_t characterId)
{
    const CCharacter* c = WorldCharacter(characterId);
    // Answers 0 and 1 need the character for their name and are dropped without it. Later answers
    // are shown without a name argument.
    if (answer <= 1 && !c)
        return;
    if (c)
        SetMsgNameArg(MsgArgP, c->Name);
    // Answers 6 and above print no line but still play the error sound.
    static constexpr int32_t kAnswerTexts[] = {206, 304, 345, 346, 347, 348};
    if (answer < std::size(kAnswerTexts))
        Line(kAnswerTexts[answer]);
    UiSound(*ThePlayerData, "ui_error001.wav");
}

// A member's name for the request lines: the union list while in a union party, else the party.
const char* RequestMemberName(CPlayerData& pd, uint32_t id)
{
    // InUnionParty decides which list is searched; a member found only in the other list gives
    // null.
    const PARTY_DATA* m = pd.InUnionParty ? pd.FindUnionPartyMember(id) : FindPartyMember(pd, id);
    return m ? m->Name : nullptr;
}

} // namespace partymsg
} // namespace

using namespace partymsg;

// Each member occupies a fixed slot of 67 + 256 * 7 = 1859 bytes whatever its buff count, so
// member i starts at i * 1859.
void CNetWork::OnParty_Join(uint32_t leaderIndex, uint32_t count, const uint8_t* slots)
{
    CPlayerData& pd = *ThePlayerData;
    for (uint32_t i = 0; i < count; ++i)
        pd.PartyMembers.Add(MemberFromImage(slots + i * kJoinSlotSize).release());
    pd.InParty = 1;
    // The own record is appended last and carries only its id and name. A leader index equal to
    // count therefore names the own character: with two members, index 2 is the own record.
    auto* own = new PARTY_DATA;
    own->CharId = pd.OwnId;
    platform::text::CopyToField(own->Name, BoundedName(pd.CharacterName, sizeof pd.CharacterName));
    pd.PartyMembers.Add(own);
    // An index past the list names nobody.
    const PARTY_DATA* leader = pd.PartyMembers.GetAt(static_cast<int32_t>(leaderIndex));
    pd.PartyLeaderId = leaderIndex < uint32_t(pd.PartyMembers.GetCount()) && leader ? leader->CharId : 0;
    // With count 0 the list holds only the own record, and no joined line or sound follows.
    if (count != 0)
    {
        Line(207);
        UiSound(pd, "ui_party002.wav");
    }
}

void CNetWork::OnParty_0B04(const uint8_t* member)
{
    CPlayerData& pd = *ThePlayerData;
    // A character already in the list is ignored; the new record is then freed when the unique_ptr
    // goes out of scope.
    std::unique_ptr<PARTY_DATA> joined = MemberFromImage(member);
    if (FindPartyMember(pd, joined->CharId))
        return;
    NamedLine(joined->Name, 205);
    pd.PartyMembers.Add(joined.release());
    UiSound(pd, "ui_party002.wav");
}

void CNetWork::OnParty_Request(uint32_t characterId)
{
    InvitationFrom(false, characterId);
}

void CNetWork::OnParty_RequestByName(const char* name)
{
    // The wire name is bounded to its 21-byte field before use.
    Invitation(false, BoundedName(name, kWireNameSize));
}

void CNetWork::OnUnionParty_Request(uint32_t characterId)
{
    InvitationFrom(true, characterId);
}

void CNetWork::OnUnionParty_RequestByName(const char* name)
{
    Invitation(true, BoundedName(name, kWireNameSize));
}

void CNetWork::OnParty_Answer(uint32_t answer, uint32_t characterId)
{
    lookwaits::ShowWithLooks({characterId}, [answer, characterId] { ShowPartyAnswer(answer, characterId); });
}

void CNetWork::OnParty_Leave(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    if (characterId == pd.OwnId)
    {
        LeaveParty(pd);
        Line(305);
        return;
    }
    // The index only advances when nothing was deleted, so every record with this id is removed
    // and each gets its own line.
    for (int32_t i = 0; i < pd.PartyMembers.GetCount();)
    {
        const PARTY_DATA* m = pd.PartyMembers.GetAt(i);
        if (m && m->CharId == characterId)
        {
            NamedLine(m->Name, 306);
            pd.PartyMembers.DeleteAt(i);
        }
        else
            ++i;
    }
}

void CNetWork::OnParty_Expel(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    if (characterId == pd.OwnId)
    {
        LeaveParty(pd);
        UiSound(pd, "ui_error001.wav");
        Line(309);
        return;
    }
    // Only the first record with this id is removed.
    for (int32_t i = 0; i < pd.PartyMembers.GetCount(); ++i)
        if (const PARTY_DATA* m = pd.PartyMembers.GetAt(i); m && m->CharId == characterId)
        {
            pd.PartyMembers.DeleteAt(i);
            break;
        }
    // The record is already gone, so the name comes from the world character once its look
    // arrives. If it is not in the world, no line appears.
    lookwaits::ShowWithLooks({characterId},
                             [characterId]
                             {
                                 if (const CCharacter* c = WorldCharacter(characterId))
                                     NamedLine(c->Name, 310);
                             });
}

void CNetWork::OnParty_ChangeLeader(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    // The new leader is stored even when it is 0, which prints nothing.
    pd.PartyLeaderId = characterId;
    if (characterId == 0)
        return;
    if (characterId == pd.OwnId)
        Line(307);
    else if (const PARTY_DATA* m = FindPartyMember(pd, characterId))
        NamedLine(m->Name, 308);
}

void CNetWork::OnParty_ItemGet(uint32_t characterId, uint32_t type, uint32_t typeId, uint32_t unionParty)
{
    CPlayerData& pd = *ThePlayerData;
    // Type and type id are both cut to 8 bits for the lookup. Without a record or a matching
    // member, nothing is shown.
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId));
    const PARTY_DATA* m = FindMember(pd, characterId, unionParty);
    if (!info || !m)
        return;
    const char* name = info->Name ? info->Name : "";
    char marked[160] = {};
    // With colour markup, the name is prefixed by << with its length plus one in three digits,
    // then c and the grade in two digits. Sword with grade 3 becomes <<006c03Sword. Longer text is
    // cut to fit the 160-byte buffer.
    if (FeatureDefined(Feature::ColourMarkup))
        std::snprintf(marked, sizeof marked, "<<%03dc%02d%s", int(std::strlen(name) + 1),
                      int(itemfields::Grade(*info)), name);
    else
        std::snprintf(marked, sizeof marked, "%s", name);
    SetMsgArg(MsgArgI, marked);
    NamedLine(m->Name, 61, kPickupLineType);
}

void CNetWork::OnParty_MapAlarm(uint32_t characterId, uint32_t value1, uint32_t value2)
{
    // The three values are the mark's x and y in the map window and its kind, as the marking
    // member's client sent them.
    ThePlayerData->AddMapAlarm(float(int32_t(characterId)), float(int32_t(value1)), int32_t(value2));
}

void CNetWork::OnPartyMember_VitalMax(uint32_t characterId, uint32_t vital, uint32_t maximum,
                                      uint32_t unionParty)
{
    PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty);
    // Vitals alternate current and maximum, so vital 0 uses entries 0 and 1, vital 1 uses 2 and 3,
    // and vital 2 uses 4 and 5. Codes above 2 are ignored.
    if (m && vital < 3)
        m->Vitals[vital * 2 + 1] = maximum;
}

void CNetWork::OnPartyMember_Vital(uint32_t characterId, uint32_t vital, uint32_t value, uint32_t unionParty)
{
    PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty);
    if (m && vital < 3)
        m->Vitals[vital * 2] = value;
}

void CNetWork::OnPartyMember_VitalMaxAll(uint32_t characterId, uint32_t max0, uint32_t max1, uint32_t max2,
                                         uint32_t unionParty)
{
    if (PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty))
    {
        m->Vitals[1] = max0;
        m->Vitals[3] = max1;
        m->Vitals[5] = max2;
    }
}

void CNetWork::OnPartyMember_Vitals(uint32_t characterId, uint32_t value0, uint32_t value1, uint32_t value2,
                                    uint32_t unionParty)
{
    if (PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty))
    {
        m->Vitals[0] = value0;
        m->Vitals[2] = value1;
        m->Vitals[4] = value2;
    }
}

void CNetWork::OnPartyMember_Position(uint32_t characterId, uint32_t mapId, float x, float y, float z,
                                      uint32_t unionParty)
{
    if (PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty))
    {
        m->MapId = uint16_t(mapId);
        m->Position[0] = x;
        m->Position[1] = y;
        m->Position[2] = z;
    }
}

void CNetWork::OnPartyMember_0C09(uint32_t characterId, uint32_t level, uint32_t unionParty)
{
    if (PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty))
        m->Level = uint16_t(level);
}

void CNetWork::OnPartyMember_Buff(uint32_t characterId, uint32_t skillId, uint32_t level, uint32_t unionParty)
{
    CPlayerData& pd = *ThePlayerData;
    PARTY_DATA* m = FindMember(pd, characterId, unionParty);
    const SKILL_INFO* skill = pd.SkillRecord(uint16_t(skillId), uint8_t(level));
    if (!m || !skill)
        return;
    // The effect's time is the skill record's duration times 1000.
    const uint32_t remaining = uint32_t(skill->Duration) * 1000u;
    for (int32_t i = 0; i < m->Buffs.GetCount(); ++i)
    {
        PARTY_BUFF* b = m->Buffs.GetAt(i);
        if (!b || b->SkillId != skillId)
            continue;
        // An entry with the same skill and level leaves everything as it is.
        if (b->Level == level)
            return;
        // Another level of the same skill is updated in place with a fresh time. At the NPC level
        // the loop goes on, and a separate entry is added below.
        if (level != kNpcSkillLevel)
        {
            b->Level = uint8_t(level);
            b->Remaining = remaining;
            return;
        }
    }
    // The cap matches the one-byte buff count in the member record.
    if (m->Buffs.GetCount() >= kMaxMemberBuffs)
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "member %u already shows %d effects: skill %u not added", characterId,
                                  kMaxMemberBuffs, skillId);
        return;
    }
    m->Buffs.Add(new PARTY_BUFF{uint16_t(skillId), uint8_t(level), remaining});
}

void CNetWork::OnPartyMember_BuffRemove(uint32_t characterId, uint32_t skillId, uint32_t level,
                                        uint32_t unionParty)
{
    PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty);
    if (!m)
        return;
    // Only the first entry matching both skill and level is removed.
    for (int32_t i = 0; i < m->Buffs.GetCount(); ++i)
        if (const PARTY_BUFF* b = m->Buffs.GetAt(i); b && b->SkillId == skillId && b->Level == level)
        {
            m->Buffs.DeleteAt(i);
            return;
        }
}

void CNetWork::OnPartyMember_BuffClear(uint32_t characterId, uint32_t unionParty)
{
    if (PARTY_DATA* m = FindMember(*ThePlayerData, characterId, unionParty))
        m->Buffs.RemoveAll();
}

void CNetWork::OnChar_0223(uint32_t characterId)
{
    if (const char* name = RequestMemberName(*ThePlayerData, characterId))
    {
        // The member's name is bounded to the record's name field and copied into a buffer the
        // size of the requester field.
        char requester[sizeof ThePlayerData->RequesterName];
        platform::text::CopyToField(requester, BoundedName(name, sizeof(PARTY_DATA::Name)));
        ThePlayerData->AskRequest(UiRequest::MemberRequest, requester);
    }
}

void CNetWork::OnChar_0224(uint32_t characterId, uint32_t flag)
{
    if (const char* name = RequestMemberName(*ThePlayerData, characterId))
        NamedLine(name, flag != 0 ? 820 : 819, kMemberRequestLineType);
}

void CNetWork::OnChar_0525(uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int32_t(number));
    NamedLine(text, 1011);
}

// ---- union party ----

void CNetWork::OnUnionParty_Create(uint32_t, uint32_t autoJoin, uint32_t divisionType, uint32_t leaderSlot,
                                   uint32_t subLeaderSlot)
{
    // Both slots are checked before anything changes, so a bad slot leaves both party lists as
    // they were.
    if (!UnionSlot(__func__, leaderSlot) || !UnionSlot(__func__, subLeaderSlot))
        return;
    CPlayerData& pd = *ThePlayerData;
    // The union list is emptied first, so PutInSlot does not keep records left from an earlier
    // union.
    pd.UnionPartyMembers.RemoveAll();
    int32_t ownIndex = -1;
    // At most the first thirty party members are copied, each into the slot matching its list
    // index.
    const int32_t count =
        pd.PartyMembers.GetCount() < int32_t(kUnionSlots) ? pd.PartyMembers.GetCount() : int32_t(kUnionSlots);
    for (int32_t i = 0; i < count; ++i)
    {
        const PARTY_DATA* m = pd.PartyMembers.GetAt(i);
        if (!m)
            continue;
        if (m->CharId == pd.OwnId)
            ownIndex = i;
        PutInSlot(pd, uint32_t(i), CopyMember(*m));
    }
    const PARTY_DATA* leader = pd.UnionPartyMembers.Lookup(leaderSlot);
    pd.UnionLeaderId = leader ? leader->CharId : 0;
    const PARTY_DATA* subLeader = pd.UnionPartyMembers.Lookup(subLeaderSlot);
    // Without a record in the sub-leader slot, this stops with the union list filled and the
    // leader id set. The ordinary party is then kept and InUnionParty stays unset.
    if (!subLeader)
        return;
    pd.UnionSubLeaderId = subLeader->CharId;
    pd.UnionAutoJoin = uint8_t(autoJoin);
    pd.UnionDivType = divisionType;
    // The roles are 0 for leader, 1 for sub-leader and 2 for member. Only non-leaders read the
    // saved window visibility, so the leader's flag keeps its previous value.
    if (pd.UnionLeaderId == pd.OwnId)
        pd.UnionRole = 0;
    else
    {
        pd.UnionRole = pd.UnionSubLeaderId == pd.OwnId ? 1 : 2;
        ApplyWindowVisibility(pd);
    }
    if (ownIndex >= 0)
        SetOwnGroup(pd, uint32_t(ownIndex));
    // The party is only cleared after its members were copied, since LeaveParty empties
    // PartyMembers.
    LeaveParty(pd);
    pd.InUnionParty = 1;
    pd.UnionUiReady = 1;
    Line(6532);
}

void CNetWork::OnParty_0B0B(uint32_t leaderSlot, uint32_t subLeaderSlot, uint32_t, uint32_t divisionType,
                            uint32_t, uint32_t autoJoin, uint32_t count, const uint8_t* slots)
{
    if (!UnionSlot(__func__, leaderSlot) || !UnionSlot(__func__, subLeaderSlot))
        return;
    // Every slot is checked before any record is stored, so one bad slot drops the whole list.
    // Entries are 2 + 1859 = 1861 bytes apart.
    for (uint32_t i = 0; i < count; ++i)
        if (!UnionSlot(__func__, ReadAt<uint16_t>(slots + i * kUnionListSlotSize, 0)))
            return;
    CPlayerData& pd = *ThePlayerData;
    int32_t ownSlot = -1;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = slots + i * kUnionListSlotSize;
        const uint16_t slot = ReadAt<uint16_t>(entry, 0);
        std::unique_ptr<PARTY_DATA> m = MemberFromImage(entry + 2);
        if (m->CharId == pd.OwnId)
            ownSlot = slot;
        // An occupied slot keeps its old record, and the new one is freed.
        PutInSlot(pd, slot, m.release());
    }
    // The leader and sub-leader ids only change when their slots hold a record.
    if (const PARTY_DATA* leader = pd.UnionPartyMembers.Lookup(leaderSlot))
        pd.UnionLeaderId = leader->CharId;
    if (const PARTY_DATA* subLeader = pd.UnionPartyMembers.Lookup(subLeaderSlot))
        pd.UnionSubLeaderId = subLeader->CharId;
    pd.UnionDivType = divisionType;
    pd.UnionAutoJoin = uint8_t(autoJoin);
    if (ownSlot >= 0)
        SetOwnGroup(pd, uint32_t(ownSlot));
}

void CNetWork::OnUnionParty_Join(const uint8_t* member)
{
    // The 16-bit slot comes first, and the member image follows it at offset 2.
    const uint16_t slot = ReadAt<uint16_t>(member, 0);
    if (!UnionSlot(__func__, slot))
        return;
    CPlayerData& pd = *ThePlayerData;
    std::unique_ptr<PARTY_DATA> m = MemberFromImage(member + 2);
    const bool own = m->CharId == pd.OwnId;
    // The name is copied before PutInSlot, because that call frees the record when the slot is
    // already taken.
    const std::string name = m->Name;
    PutInSlot(pd, slot, m.release());
    if (own)
    {
        pd.UnionRole = 2;
        ApplyWindowVisibility(pd);
        pd.InUnionParty = 1;
        pd.UnionUiReady = 1;
        Line(207);
    }
    else
        NamedLine(name.c_str(), 205);
    UiSound(pd, "ui_party002.wav");
}

void CNetWork::OnUnionParty_Leave(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    if (characterId == pd.OwnId)
    {
        Line(305);
        OnUnionParty_Break(0);
        return;
    }
    if (const PARTY_DATA* m = pd.FindUnionPartyMember(characterId))
    {
        // The slot key is read from the list's current position right after the find, and the name
        // line comes before the record is removed.
        const uint32_t slot = pd.UnionPartyMembers.CurrentKey();
        NamedLine(m->Name, 306);
        pd.UnionPartyMembers.RemoveKey(slot);
    }
}

void CNetWork::OnUnionParty_Expel(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    if (characterId == pd.OwnId)
    {
        OnUnionParty_Break(0);
        UiSound(pd, "ui_error001.wav");
        Line(6533);
        return;
    }
    if (const PARTY_DATA* m = pd.FindUnionPartyMember(characterId))
    {
        const uint32_t slot = pd.UnionPartyMembers.CurrentKey();
        NamedLine(m->Name, 6534);
        pd.UnionPartyMembers.RemoveKey(slot);
    }
}

void CNetWork::OnUnionParty_Break(uint32_t byServer)
{
    CPlayerData& pd = *ThePlayerData;
    // Only a break by the server clears the party mark of each member in view and prints 6531.
    if (byServer)
    {
        for (pd.UnionPartyMembers.First(); !pd.UnionPartyMembers.AtEnd(); pd.UnionPartyMembers.Next())
            if (const PARTY_DATA* m = pd.UnionPartyMembers.Current())
                if (CCharacter* c = WorldCharacter(m->CharId))
                    c->PartyMark = 0;
        Line(6531);
    }
    // The windows' state is remembered when a union party ends; outside one (a move to another
    // game server) the saved choice stays as the player left it.
    if (pd.InUnionParty)
        SaveSetting(kUnionSection, kUnionVisibleKey, pd.UnionUiVisible == 1 ? "TRUE" : "FALSE");
    // Union state is cleared only after the save above has read InUnionParty and UnionUiVisible.
    pd.InUnionParty = 0;
    pd.UnionUiState = 0;
    pd.UnionUiVisible = 0;
    pd.UnionUiReady = 0;
    pd.UnionRole = -1;
    pd.UnionGroup = -1;
    pd.UnionLeaderId = 0;
    pd.UnionSubLeaderId = 0;
    pd.UnionDivType = 0;
    pd.UnionAutoJoin = 0;
    pd.UnionTargetSlot = -1;
    pd.UnionValue = -1;
    pd.UnionSelectedGroup = -1;
    pd.UnionPartyMembers.RemoveAll();
}

void CNetWork::OnUnionParty_ChangeGroup(uint32_t slotA, uint32_t slotB, uint32_t, uint32_t)
{
    if (!UnionSlot(__func__, slotA) || !UnionSlot(__func__, slotB))
        return;
    CPlayerData& pd = *ThePlayerData;
    const PARTY_DATA* a = pd.UnionPartyMembers.Lookup(slotA);
    const PARTY_DATA* b = pd.UnionPartyMembers.Lookup(slotB);
    // Copies are taken before either key is removed. Either slot may be empty: with A in slot 3
    // and slot 9 empty, A moves to 9 and slot 3 ends empty.
    PARTY_DATA* copyA = a ? CopyMember(*a) : nullptr;
    PARTY_DATA* copyB = b ? CopyMember(*b) : nullptr;
    pd.UnionPartyMembers.RemoveKey(slotA);
    pd.UnionPartyMembers.RemoveKey(slotB);
    if (copyB)
        PutInSlot(pd, slotA, copyB);
    if (copyA)
        PutInSlot(pd, slotB, copyA);
    pd.UnionValue = -1;
    // If the own record moved, the own group follows its new slot.
    for (const uint32_t slot : {slotA, slotB})
        if (const PARTY_DATA* m = pd.UnionPartyMembers.Lookup(slot); m && m->CharId == pd.OwnId)
        {
            SetOwnGroup(pd, slot);
            break;
        }
}

void CNetWork::OnUnionParty_ChangeLeader(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    pd.UnionLeaderId = characterId;
    // A leader losing the role becomes a member before the new leader is checked; the own
    // character becomes leader when named.
    if (pd.UnionRole == 0)
        pd.UnionRole = 2;
    if (characterId == pd.OwnId)
    {
        pd.UnionRole = 0;
        Line(307);
    }
    else if (const PARTY_DATA* m = pd.FindUnionPartyMember(characterId))
        NamedLine(m->Name, 308);
}

void CNetWork::OnUnionParty_ChangeSubLeader(uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    pd.UnionSubLeaderId = characterId;
    // A sub-leader losing the role becomes a member, and the own character takes role 1 when
    // named.
    if (pd.UnionRole == 1)
        pd.UnionRole = 2;
    if (characterId == pd.OwnId)
    {
        pd.UnionRole = 1;
        Line(6514);
    }
    else if (const PARTY_DATA* m = pd.FindUnionPartyMember(characterId))
        NamedLine(m->Name, 6515);
}

void CNetWork::OnUnionParty_SetDivType(uint32_t divisionType)
{
    // The type is always stored; types other than 1, 2 and 4 print no line.
    ThePlayerData->UnionDivType = divisionType;
    if (divisionType == 1)
        Line(6516);
    else if (divisionType == 2)
        Line(6517);
    else if (divisionType == 4)
        Line(6518);
}

void CNetWork::OnUnionParty_SetAutoJoin(uint32_t autoJoin)
{
    ThePlayerData->UnionAutoJoin = uint8_t(autoJoin);
    Line(autoJoin != 0 ? 6520 : 6521);
}

void CNetWork::OnUnionParty_0B19(uint32_t result)
{
    // Results not listed below print nothing.
    switch (result)
    {
    case 3:
        Line(346);
        break;
    case 4:
        Line(347);
        break;
    case 5:
        Line(348);
        break;
    case 10:
        Line(6522);
        break;
    case 11:
        Line(6523);
        break;
    case 12:
        Line(6535);
        break;
    case 13:
        Line(6536);
        break;
    case 14:
        Line(6538);
        break;
    default:
        break;
    }
}
