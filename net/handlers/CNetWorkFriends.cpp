// The friend list, the block list, the party finder and the friend request box.
#include "net/handlers/CNetWork.h"

#include "gamedata/CPlayerData.h"
#include "net/handlers/GuildRecords.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"

namespace
{
namespace friendlists
{

constexpr int32_t kCommunityTextType = 7;
// The unpacker's entries: friend id, value, state, 21-byte name, memo length, memo; block id,
// 21-byte name, memo length, memo. Memos are terminated inside their 52 bytes.
constexpr size_t kFriendMemoAt = 28, kBlockMemoAt = 26, kMemoBytes = 52;

void Text(int32_t id)
{
    ShowSysMsg(kCommunityTextType, id);
}

// Offsets: id 0 to 3, value 4, state 5, name 6 to 26 (21 bytes), memo length 27, memo from 28. The
// memo length byte is not read; the memo is copied up to 52 bytes.
FRIEND_DATA ReadFriend(const uint8_t* entry)
{
    FRIEND_DATA f{};
    f.CharId = guildrecords::ReadU32(entry);
    f.Value = entry[4];
    f.Online = entry[5];
    guildrecords::CopyText(f.Name, entry + 6, guildrecords::kNameBytes);
    guildrecords::CopyText(f.Memo, entry + kFriendMemoAt, kMemoBytes);
    return f;
}

BLOCK_DATA ReadBlock(const uint8_t* entry)
{
    // Offsets: id 0 to 3, name 4 to 24, memo length 25, memo from 26.
    BLOCK_DATA b{};
    b.CharId = guildrecords::ReadU32(entry);
    guildrecords::CopyText(b.Name, entry + 4, guildrecords::kNameBytes);
    guildrecords::CopyText(b.Memo, entry + kBlockMemoAt, kMemoBytes);
    return b;
}

} // namespace friendlists
} // namespace

void CNetWork::OnFriend_List(const uint8_t* entry)
{
    if (entry)
        ThePlayerData->AddFriend(friendlists::ReadFriend(entry));
}

void CNetWork::OnFriend_Add(const char* name)
{
    if (!name)
        return;
    char requester[sizeof ThePlayerData->RequesterName];
    guildrecords::CopyText(requester, name, guildrecords::kNameBytes);
    // The name is copied into a local buffer sized like RequesterName before the request box is
    // asked for.
    ThePlayerData->AskRequest(UiRequest::FriendRequest, requester);
}

void CNetWork::OnFriend_AddAnswer(uint32_t result)
{
    // Results 0, 1 and 2 show texts 399, 400 and 401; any other result shows nothing.
    if (result <= 2)
        friendlists::Text(int32_t(399 + result));
}

void CNetWork::OnFriend_Added(uint32_t characterId, uint32_t value, const char* name)
{
    FRIEND_DATA f{};
    f.CharId = characterId;
    f.Value = uint8_t(value);
    // A friend added by the server is marked online.
    f.Online = 1;
    if (name)
        guildrecords::CopyText(f.Name, name, guildrecords::kNameBytes);
    ThePlayerData->AddFriend(f);
}

void CNetWork::OnFriend_Remove(uint32_t characterId)
{
    ThePlayerData->RemoveFriend(characterId);
}

void CNetWork::OnFriend_Memo(uint32_t characterId, uint32_t length, const char* memo)
{
    // Memos for unknown friends are ignored; the sent length is the copy's bound.
    FRIEND_DATA* f = ThePlayerData->FindFriend(characterId);
    if (f && memo)
        guildrecords::CopyText(f->Memo, memo, length);
}

void CNetWork::OnFriend_State(uint32_t characterId, uint32_t state)
{
    // Unknown ids are ignored; the state is truncated to a byte.
    if (FRIEND_DATA* f = ThePlayerData->FindFriend(characterId))
        f->Online = uint8_t(state);
}

void CNetWork::OnBlock_List(const uint8_t* entry)
{
    if (entry)
        ThePlayerData->AddBlock(friendlists::ReadBlock(entry));
}

void CNetWork::OnBlock_Add(uint32_t characterId, const char* name)
{
    BLOCK_DATA b{};
    b.CharId = characterId;
    if (name)
        guildrecords::CopyText(b.Name, name, guildrecords::kNameBytes);
    ThePlayerData->AddBlock(b);
}

void CNetWork::OnBlock_Remove(uint32_t characterId)
{
    ThePlayerData->RemoveBlock(characterId);
}

void CNetWork::OnBlock_Memo(uint32_t characterId, uint32_t length, const char* memo)
{
    BLOCK_DATA* b = ThePlayerData->FindBlock(characterId);
    if (b && memo)
        guildrecords::CopyText(b->Memo, memo, length);
}

void CNetWork::OnFriend_220E(uint32_t result)
{
    friendlists::Text(result != 0 ? 402 : 403);
}

void CNetWork::OnPartyFinder_Request(uint32_t result)
{
    // Result 0 shows 405 and keeps the list; any other result shows 404 and empties the finder
    // list.
    if (result == 0)
    {
        friendlists::Text(405);
        return;
    }
    friendlists::Text(404);
    ThePlayerData->PartyFinder.RemoveAll();
}

void CNetWork::OnPartyFinder_Entry(const uint8_t* entry)
{
    if (entry)
        ThePlayerData->AddFindParty(guildrecords::ReadPartyFinderEntry(entry));
}
