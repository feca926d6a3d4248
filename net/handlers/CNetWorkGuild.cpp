// The own guild: its creation, invitations and join requests, joining and leaving, the member and
// applicant lists, rank changes and expulsions, and the guild names characters show.
#include "net/handlers/CNetWork.h"

#include <cstring>
#include <string>
#include <string_view>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/GuildRecords.h"
#include "platform/text/TextCodec.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace guildmembership
{

// Every guild system message shown through Text uses this type.
constexpr int32_t kGuildTextType = 7;
// This GuildRank value means no guild; LeaveGuild and Dissolve set it.
constexpr uint32_t kNoGuild = 255;
// List states of the member messages 0x0D12, 0x0D13 and 0x0D19.
constexpr uint8_t kStateUserAdd = 1, kStateUserAdd2 = 2, kStateUserAdd3 = 3;
// Member change codes of 0x0D0C.
constexpr uint32_t kDissolved = 101, kLeftCode = 102, kExpelledCode = 103, kFirstOnlineCode = 104,
                   kLastOnlineCode = 106, kFirstRankCode = 201, kRankBase = 200, kLevelCodes = 100;

void Text(int32_t id)
{
    ShowSysMsg(kGuildTextType, id);
}

CCharacter* CharacterInWorld(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->Characters().Lookup(id) : nullptr;
}

// A guild name from a message, at most 24 bytes and never ending inside a character.
std::string GuildNameOf(const char* name)
{
    if (!name)
        return {};
    // strnlen reads at most kGuildNameBytes + 1 bytes of an unterminated field. SafePrefixLength
    // then cuts back to the limit without splitting a multibyte character in the region code page.
    const std::string_view text(name, strnlen(name, guildrecords::kGuildNameBytes + 1));
    return std::string(text.substr(0, platform::text::SafePrefixLength(text, guildrecords::kGuildNameBytes,
                                                                       platform::text::RegionCodePage())));
}

void PutGuildArg(const std::string& name)
{
    SetMsgArg(MsgArgB, name.c_str());
}

// Afterwards the player data has no rank, members, applicants or name; the names that characters
// show are left to the caller.
void LeaveGuild(CPlayerData& pd)
{
    pd.GuildRank = uint8_t(kNoGuild);
    pd.GuildMembers.RemoveAll();
    pd.GuildApplicants.RemoveAll();
    pd.GuildName.clear();
}

// Every member of the own party that is in the world shows the name (empty: none) and, when
// setId, gets the guild id.
void ShowOnPartyMembers(CPlayerData& pd, const std::string& name, bool setId, uint32_t guildId)
{
    // Party members that are not loaded in the world are skipped.
    for (int i = 0; i < pd.PartyMembers.GetCount(); ++i)
    {
        const PARTY_DATA* member = pd.PartyMembers.GetAt(i);
        CCharacter* c = member ? CharacterInWorld(member->CharId) : nullptr;
        if (!c)
            continue;
        guildrecords::ShowGuildName(*c, name);
        if (setId)
            c->GuildId = guildId;
    }
}

// The name argument is set for every result. Result 1 stores the name and shows it on the party.
// Results 2 to 8 map to consecutive texts, so 5 shows 376. Result 9 shows a text only when setIds
// is set; any other result shows nothing.
void CreateAnswer(uint32_t result, const char* guildName, bool setIds, uint32_t guildId)
{
    CPlayerData& pd = *ThePlayerData;
    const std::string name = GuildNameOf(guildName);
    PutGuildArg(name);
    if (result == 0)
        Text(371);
    else if (result == 1)
    {
        Text(372);
        pd.GuildName = name;
        ShowOnPartyMembers(pd, name, setIds, guildId);
    }
    else if (result >= 2 && result <= 8)
        Text(int32_t(373 + result - 2));
    else if (result == 9 && setIds)
        Text(8007);
}

// Records are kMemberRecord bytes apart and are read with the given list state. The own record
// also updates the own rank. count comes from the message, and records must hold that many.
void AddMembers(uint32_t count, const uint8_t* records, uint8_t state)
{
    if (!records)
        return;
    CPlayerData& pd = *ThePlayerData;
    for (uint32_t i = 0; i < count; ++i)
    {
        const GUILDUSER_DATA member =
            guildrecords::ReadMember(records + i * guildrecords::kMemberRecord, state);
        if (member.CharId == pd.OwnId)
            pd.GuildRank = member.Rank;
        pd.AddGuildUser(member);
    }
}

void ClearShownName(uint32_t characterId)
{
    if (CCharacter* c = CharacterInWorld(characterId))
        guildrecords::ShowGuildName(*c, {});
}

// Code 101: the guild is gone; no character keeps showing its name.
void Dissolve(CPlayerData& pd)
{
    pd.GuildRank = uint8_t(kNoGuild);
    pd.GuildMembers.RemoveAll();
    pd.GuildApplicants.RemoveAll();
    // Only characters showing exactly the own guild's name are cleared; with no stored name,
    // nobody is touched.
    if (TheWorldMgr && !pd.GuildName.empty())
    {
        CMap<uint32_t, CCharacter>& all = TheWorldMgr->Characters();
        for (all.First(); !all.AtEnd(); all.Next())
            if (CCharacter* c = all.Current(); c && c->GuildName == pd.GuildName)
                guildrecords::ShowGuildName(*c, {});
    }
    pd.GuildName.clear();
    Text(395);
}

// Below 100, the code sets the member's level. 102 (left) and 103 (expelled) remove the member.
// 104 to 106 set Online to 1 to 3, and 201 to 255 set rank 1 to 55. Other codes only set the name
// argument, and an unknown member changes nothing.
void MemberChange(CPlayerData& pd, uint32_t code, uint32_t characterId)
{
    GUILDUSER_DATA* member = pd.FindGuildUser(characterId);
    if (!member)
        return;
    // The name field may lack a terminator, so it is cut at its size.
    SetMsgArg(MsgArgB, std::string(member->Name, strnlen(member->Name, sizeof member->Name)).c_str());
    if (code < kLevelCodes)
        member->Level = uint16_t(code);
    else if (code == kLeftCode || code == kExpelledCode)
    {
        Text(code == kLeftCode ? 397 : 398);
        pd.RemoveGuildUser(characterId);
        ClearShownName(characterId);
    }
    else if (code >= kFirstOnlineCode && code <= kLastOnlineCode)
        member->Online = uint8_t(code - kFirstOnlineCode + 1);
    else if (code >= kFirstRankCode && code <= 255)
    {
        member->Rank = uint8_t(code - kRankBase);
        Text(396);
        if (characterId == pd.OwnId)
            pd.GuildRank = member->Rank;
    }
}

} // namespace guildmembership
} // namespace

namespace guildrecords
{

void ShowGuildName(CCharacter& c, const std::string& name)
{
    // An unchanged name keeps the current label.
    if (c.GuildName == name)
        return;
    c.GuildName = name;
    // The plate draws the name from its own label; a new name needs a new one.
    c.GuildTexture.Texture.reset();
    c.GuildTexture.HalfWidth = 0.0f;
}

} // namespace guildrecords

void CNetWork::OnGuild_Create(uint32_t result, uint32_t guildId, uint32_t value, const char* guildName)
{
    (void)guildId;
    (void)value;
    // This is the creation answer that sets no guild ids on the party members.
    guildmembership::CreateAnswer(result, guildName, false, 0);
}

void CNetWork::OnGuild_0D21(uint32_t result, uint32_t guildId, uint32_t value, const char* guildName)
{
    (void)value;
    guildmembership::CreateAnswer(result, guildName, true, guildId);
}

void CNetWork::OnGuild_0D02(uint32_t id, const char* guildName)
{
    (void)id;
    // The field holds 23 bytes and its terminator; the copy never ends inside a character.
    const char* name = guildName ? guildName : "";
    char requester[sizeof ThePlayerData->RequesterName];
    guildrecords::CopyText(requester, name, 25);
    ThePlayerData->AskRequest(UiRequest::GuildConfirm, requester);
}

void CNetWork::OnGuild_InviteAnswer(uint32_t id)
{
    (void)id;
    ThePlayerData->AskRequest(UiRequest::GuildInvitation, "");
}

void CNetWork::OnGuild_Invite(uint32_t id)
{
    (void)id;
    ThePlayerData->AskRequest(UiRequest::GuildJoin, "");
}

void CNetWork::OnGuild_0D06(uint32_t code, uint32_t value)
{
    (void)value;
    guildmembership::Text(code != 0 ? 384 : 385);
}

void CNetWork::OnGuild_0D07(uint32_t code)
{
    guildmembership::Text(code != 0 ? 386 : 387);
}

// Result 0 is a refusal. Any other result joins the guild: the name, the guild id for the house
// rules, and the own character's shown name and id are stored.
void CNetWork::OnGuild_JoinAnswer(uint32_t result, uint32_t guildId, uint32_t value, const char* guildName)
{
    (void)value;
    const std::string name = guildmembership::GuildNameOf(guildName);
    guildmembership::PutGuildArg(name);
    if (result == 0)
    {
        guildmembership::Text(389);
        return;
    }
    guildmembership::Text(388);
    ThePlayerData->GuildName = name;
    // The guild-house rules read the player's guild from the player data.
    ThePlayerData->OwnGuildId = guildId;
    if (CCharacter* own = GetOwnCharacter())
    {
        guildrecords::ShowGuildName(*own, name);
        own->GuildId = guildId;
    }
}

// Only code 1 leaves the guild, and it also clears the names the party members show.
void CNetWork::OnGuild_0D03(uint32_t code)
{
    switch (code)
    {
    case 0:
        guildmembership::Text(380);
        break;
    case 1:
        guildmembership::Text(381);
        guildmembership::LeaveGuild(*ThePlayerData);
        guildmembership::ShowOnPartyMembers(*ThePlayerData, {}, false, 0);
        break;
    case 2:
        guildmembership::Text(382);
        break;
    case 3:
        guildmembership::Text(383);
        break;
    default:
        break;
    }
}

void CNetWork::OnGuild_0D09(uint32_t code)
{
    if (code == 0)
    {
        guildmembership::Text(391);
        return;
    }
    guildmembership::Text(390);
    guildmembership::LeaveGuild(*ThePlayerData);
    if (CCharacter* own = GetOwnCharacter())
        guildrecords::ShowGuildName(*own, {});
}

// An unknown member is ignored before any text. Code 0 shows only a text. Otherwise the own id
// leaves the guild while anyone else just gets a text, and the shown name is cleared either way.
// The list entry itself stays.
void CNetWork::OnGuild_0D0A(uint32_t code, uint32_t characterId)
{
    CPlayerData& pd = *ThePlayerData;
    const GUILDUSER_DATA* member = pd.FindGuildUser(characterId);
    if (!member)
        return;
    SetMsgArg(MsgArgB, std::string(member->Name, strnlen(member->Name, sizeof member->Name)).c_str());
    if (code == 0)
    {
        guildmembership::Text(394);
        return;
    }
    if (characterId == pd.OwnId)
    {
        guildmembership::LeaveGuild(pd);
        guildmembership::Text(392);
    }
    else
        guildmembership::Text(393);
    guildmembership::ClearShownName(characterId);
}

void CNetWork::OnGuild_0D0C(uint32_t code, uint32_t characterId)
{
    if (code == guildmembership::kDissolved)
        guildmembership::Dissolve(*ThePlayerData);
    else
        guildmembership::MemberChange(*ThePlayerData, code, characterId);
}

void CNetWork::OnGuild_UserAdd(uint32_t count, const uint8_t* records)
{
    guildmembership::AddMembers(count, records, guildmembership::kStateUserAdd);
}

void CNetWork::OnGuild_UserAdd2(uint32_t count, const uint8_t* records)
{
    guildmembership::AddMembers(count, records, guildmembership::kStateUserAdd2);
}

void CNetWork::OnGuild_UserAdd3(uint32_t count, const uint8_t* records)
{
    guildmembership::AddMembers(count, records, guildmembership::kStateUserAdd3);
}

// The record is added under the state from the message. Then, only while the own character shows a
// guild name, that member's character shows the own guild name.
void CNetWork::OnGuild_UserInfo(uint32_t listState, const uint8_t* record)
{
    if (!record)
        return;
    guildmembership::AddMembers(1, record, uint8_t(listState));
    const CCharacter* own = GetOwnCharacter();
    if (!own || own->GuildName.empty())
        return;
    // The record is read again with state 0 only to get the character id.
    const GUILDUSER_DATA member = guildrecords::ReadMember(record, 0);
    if (CCharacter* c = guildmembership::CharacterInWorld(member.CharId))
        guildrecords::ShowGuildName(*c, ThePlayerData->GuildName);
}

void CNetWork::OnGuild_UserRemove(uint32_t characterId)
{
    ThePlayerData->RemoveGuildUser(characterId);
    guildmembership::ClearShownName(characterId);
}

void CNetWork::OnGuild_JoinUserAdd(uint32_t count, const uint8_t* records)
{
    if (!records)
        return;
    // Applicant records are kApplicantRecord bytes apart.
    for (uint32_t i = 0; i < count; ++i)
        ThePlayerData->AddGuildJoinUser(
            guildrecords::ReadApplicant(records + i * guildrecords::kApplicantRecord));
}

void CNetWork::OnGuild_JoinUserInfo(const uint8_t* record)
{
    if (record)
        ThePlayerData->AddGuildJoinUser(guildrecords::ReadApplicant(record));
}

void CNetWork::OnGuild_JoinUserRemove(uint32_t characterId)
{
    ThePlayerData->RemoveGuildJoinUser(characterId);
}

// A known member's name is filled in from the info bytes, limited to kNameBytes; unknown ids are
// ignored.
void CNetWork::OnChar_GuildUserInfo(uint32_t characterId, const uint8_t* info)
{
    if (!info)
        return;
    if (GUILDUSER_DATA* member = ThePlayerData->FindGuildUser(characterId))
        guildrecords::CopyText(member->Name, info, guildrecords::kNameBytes);
}
