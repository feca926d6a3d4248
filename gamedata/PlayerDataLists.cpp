// The community lists kept in their sort modes, look-ups by character id, party membership, the
// two targets and the mailbox letters.
#include "gamedata/CPlayerData.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Where a new entry goes among entries of an equal key.
enum class Placement
{
    None, // the mode has no rule: append
    AscendingBefore,
    AscendingAfter,
    DescendingBefore,
    DescendingAfter,
};

struct ListRule
{
    Placement placement = Placement::None;
    int64_t (*key)(const void* entry, const CPlayerData& pd) = nullptr;
};

// Names from the server may fill their field without a terminator: only the first byte is a key,
// and it compares signed.
int64_t FirstNameByte(const char* name)
{
    // The byte is read as signed, so a first byte above 127 gives a negative key and sorts before
    // plain letters in an ascending mode; a field starting with 0xC0 keys as -64.
    return static_cast<int8_t>(name[0]);
}

int64_t MemoLength(const char* memo, size_t field)
{
    // The length is bounded by the field size, so an unterminated memo keys as the full field;
    // only the length is compared, never the text, so under the descending rules longer memos come
    // first.
    return static_cast<int64_t>(strnlen(memo, field));
}

// True when the new key goes before an entry with key `existing`.
bool GoesBefore(Placement placement, int64_t existing, int64_t added)
{
    // For keys [1,3,3,5] and a new 3: AscendingBefore stops at the first 3 and inserts at index 1,
    // ahead of the equal keys; AscendingAfter stops only at 5 and inserts at index 3, behind them.
    // The descending cases do the same with the order turned.
    switch (placement)
    {
    case Placement::AscendingBefore:
        return existing >= added;
    case Placement::AscendingAfter:
        return existing > added;
    case Placement::DescendingBefore:
        return existing <= added;
    case Placement::DescendingAfter:
        return existing < added;
    case Placement::None:
        break;
    }
    // None never places: InsertSorted falls through to the append.
    return false;
}

template <typename T>
void InsertSorted(CVector<T>& list, T* copy, const ListRule& rule, const CPlayerData& pd)
{
    // An empty list, a mode without a rule or a rule without a key all append, and no key is
    // computed.
    if (list.GetCount() == 0 || rule.placement == Placement::None || !rule.key)
    {
        list.Add(copy);
        return;
    }
    // The new entry's key is computed once; the existing keys are computed again on every
    // insertion, so a key that depends on the player data compares by its current value.
    const int64_t added = rule.key(copy, pd);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const T* entry = list.GetAt(i);
        // Null entries are skipped. The copy goes in before the first entry the placement lets it
        // precede, which keeps the list ordered as long as every entry came in under the same
        // mode.
        if (entry && GoesBefore(rule.placement, rule.key(entry, pd), added))
        {
            list.InsertAt(i, copy);
            return;
        }
    }
    // No entry came after it in the order, so the copy ends the list.
    list.Add(copy);
}

// The key functions take the entry untyped so that one pointer type serves every list; each rule
// is used only with the list whose entry type its lambdas cast to.
template <typename T> const T& As(const void* entry)
{
    return *static_cast<const T*>(entry);
}

// Members: mode 1 puts the highest level first, with equal levels in arrival order; modes 2 to 5
// go ascending, the newest of equal keys first. Any other mode, 0 included, appends.
ListRule GuildUserRule(uint32_t mode)
{
    using E = GUILDUSER_DATA;
    switch (mode)
    {
    case 1:
        return {Placement::DescendingAfter,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Level; }};
    case 2:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).Name); }};
    case 3:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Class; }};
    case 4:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Rank; }};
    case 5:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Online; }};
    default:
        return {};
    }
}

ListRule GuildJoinUserRule(uint32_t mode)
{
    using E = GUILDJOINUSER_DATA;
    switch (mode)
    {
    case 1:
        return {Placement::DescendingAfter,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Level; }};
    case 2:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).Name); }};
    case 3:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Value; }};
    default:
        return {};
    }
}

// Friends: mode 1 by first name byte, 2 by value (both ascending), 3 by memo length and 4 by the
// online value (both descending). Any other mode appends.
ListRule FriendRule(uint32_t mode)
{
    using E = FRIEND_DATA;
    switch (mode)
    {
    case 1:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).Name); }};
    case 2:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Value; }};
    case 3:
        return {Placement::DescendingAfter,
                [](const void* e, const CPlayerData&) { return MemoLength(As<E>(e).Memo, sizeof(E::Memo)); }};
    case 4:
        return {Placement::DescendingAfter,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Online; }};
    default:
        return {};
    }
}

ListRule BlockRule(uint32_t mode)
{
    using E = BLOCK_DATA;
    switch (mode)
    {
    case 1:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).Name); }};
    case 2:
        return {Placement::DescendingAfter,
                [](const void* e, const CPlayerData&) { return MemoLength(As<E>(e).Memo, sizeof(E::Memo)); }};
    default:
        return {};
    }
}

ListRule FindPartyRule(uint32_t mode)
{
    using E = FINDPARTY_DATA;
    switch (mode)
    {
    case 1:
        return {Placement::DescendingAfter,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Level; }};
    case 2:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).Name); }};
    case 3:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Class; }};
    case 4:
        // The distance between the entry's level and the own level, nearest first: with an own
        // level of 40, entries at 38 and 45 key as 2 and 5. The order already in the list is not
        // redone when the own level changes; only a resort does that.
        return {Placement::AscendingBefore, [](const void* e, const CPlayerData& pd) -> int64_t {
                    return std::llabs(static_cast<int64_t>(As<E>(e).Level) - static_cast<int64_t>(pd.Level));
                }};
    default:
        return {};
    }
}

ListRule GuildListRule(uint32_t mode)
{
    using E = GUILD_DATA2;
    switch (mode)
    {
    case 1:
        // Equal ranking positions keep their arrival order. Mode 3 puts the most points first, the
        // newest of equal points first.
        return {Placement::AscendingAfter,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).RankPos; }};
    case 2:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).Name); }};
    case 3:
        return {Placement::DescendingBefore,
                [](const void* e, const CPlayerData&) -> int64_t { return As<E>(e).Points; }};
    case 4:
        return {Placement::AscendingBefore,
                [](const void* e, const CPlayerData&) { return FirstNameByte(As<E>(e).SecondName); }};
    default:
        return {};
    }
}

// Copies every entry aside in list order, empties the list and adds the copies back through the
// list's own add operation.
template <typename T, typename AddFn> void Resort(CVector<T>& list, AddFn add)
{
    // The entries are copied by value before RemoveAll, so the add function gets data that does
    // not rest on the list's own entries; null entries are dropped here.
    std::vector<T> copies;
    copies.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        if (const T* entry = list.GetAt(i))
            copies.push_back(*entry);
    list.RemoveAll();
    // The copies go back in their old order. Under a Before placement each newly added equal key
    // goes in front, so every resort turns round the order of entries with equal keys: ties A, B
    // come back as B, A.
    for (const T& copy : copies)
        add(copy);
}

// Returns the first entry with the id, or null.
template <typename T> T* FindById(CVector<T>& list, uint32_t id)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        T* entry = list.GetAt(i);
        if (entry && entry->CharId == id)
            return entry;
    }
    return nullptr;
}

// Only the first entry with the id is deleted; a duplicate stays.
template <typename T> void RemoveById(CVector<T>& list, uint32_t id)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const T* entry = list.GetAt(i);
        if (entry && entry->CharId == id)
        {
            list.DeleteAt(i);
            return;
        }
    }
}

// A letter matches on both ids together; index is written only on a match.
POSTBOX_POSTINFO* FindLetter(CVector<POSTBOX_POSTINFO>& letters, uint32_t id1, uint32_t id2, int* index)
{
    for (int i = 0; i < letters.GetCount(); ++i)
    {
        POSTBOX_POSTINFO* letter = letters.GetAt(i);
        if (letter && letter->LetterId1 == id1 && letter->LetterId2 == id2)
        {
            if (index)
                *index = i;
            return letter;
        }
    }
    return nullptr;
}

} // namespace

// --- Sorted insertion ---

void CPlayerData::AddGuildUser(GUILDUSER_DATA entry)
{
    // The sort mode is read at each add, so entries added after a mode change follow the new mode
    // while older ones keep their place until a resort.
    InsertSorted(GuildMembers, new GUILDUSER_DATA(entry), GuildUserRule(ListSortModes[0]), *this);
}

void CPlayerData::AddGuildJoinUser(GUILDJOINUSER_DATA entry)
{
    InsertSorted(GuildApplicants, new GUILDJOINUSER_DATA(entry), GuildJoinUserRule(ListSortModes[1]), *this);
}

void CPlayerData::AddFriend(FRIEND_DATA entry)
{
    // A friend already listed under the same id or the same name is overwritten where it stands,
    // so an update neither duplicates the entry nor moves it, even when its sort key changed.
    for (int i = 0; i < Friends.GetCount(); ++i)
    {
        FRIEND_DATA* listed = Friends.GetAt(i);
        // Names compare within their 20 characters: the record may fill the field unterminated.
        if (listed && (listed->CharId == entry.CharId || std::strncmp(listed->Name, entry.Name, 20) == 0))
        {
            *listed = entry;
            return;
        }
    }
    InsertSorted(Friends, new FRIEND_DATA(entry), FriendRule(ListSortModes[2]), *this);
}

void CPlayerData::AddBlock(BLOCK_DATA entry)
{
    InsertSorted(BlockList, new BLOCK_DATA(entry), BlockRule(ListSortModes[3]), *this);
}

void CPlayerData::AddFindParty(FINDPARTY_DATA entry)
{
    InsertSorted(PartyFinder, new FINDPARTY_DATA(entry), FindPartyRule(ListSortModes[4]), *this);
}

void CPlayerData::AddGuildListEntry(const GUILD_DATA2* entry)
{
    // A null entry is ignored. The sorted list holds its own copy of each map entry.
    if (entry)
        InsertSorted(GuildRankingSorted, new GUILD_DATA2(*entry), GuildListRule(GuildListSortMode), *this);
}

// --- Re-sorting by a column ---

void CPlayerData::ResortGuildUserList(uint32_t mode)
{
    // The mode is stored first because each Add reads it while the list is rebuilt.
    ListSortModes[0] = mode;
    Resort(GuildMembers, [this](const GUILDUSER_DATA& e) { AddGuildUser(e); });
}

void CPlayerData::ResortGuildJoinUserList(uint32_t mode)
{
    ListSortModes[1] = mode;
    Resort(GuildApplicants, [this](const GUILDJOINUSER_DATA& e) { AddGuildJoinUser(e); });
}

void CPlayerData::ResortFriendList(uint32_t mode)
{
    ListSortModes[2] = mode;
    Resort(Friends, [this](const FRIEND_DATA& e) { AddFriend(e); });
}

void CPlayerData::ResortBlockList(uint32_t mode)
{
    ListSortModes[3] = mode;
    Resort(BlockList, [this](const BLOCK_DATA& e) { AddBlock(e); });
}

void CPlayerData::ResortFindPartyList(uint32_t mode)
{
    ListSortModes[4] = mode;
    Resort(PartyFinder, [this](const FINDPARTY_DATA& e) { AddFindParty(e); });
}

void CPlayerData::ResortGuildList(uint32_t mode)
{
    GuildListSortMode = mode;
    // The sorted list is rebuilt from the ranking map, not from its own entries.
    GuildRankingSorted.RemoveAll();
    // The map iterates in ascending guild-id order.
    for (GuildRanking.First(); !GuildRanking.AtEnd(); GuildRanking.Next())
        AddGuildListEntry(GuildRanking.Current());
}

// --- Look-ups and removals by character id ---

GUILDUSER_DATA* CPlayerData::FindGuildUser(uint32_t id)
{
    return FindById(GuildMembers, id);
}

GUILDJOINUSER_DATA* CPlayerData::FindGuildJoinUser(uint32_t id)
{
    return FindById(GuildApplicants, id);
}

FRIEND_DATA* CPlayerData::FindFriend(uint32_t id)
{
    return FindById(Friends, id);
}

BLOCK_DATA* CPlayerData::FindBlock(uint32_t id)
{
    return FindById(BlockList, id);
}

void CPlayerData::RemoveGuildUser(uint32_t id)
{
    RemoveById(GuildMembers, id);
}

void CPlayerData::RemoveGuildJoinUser(uint32_t id)
{
    RemoveById(GuildApplicants, id);
}

void CPlayerData::RemoveFriend(uint32_t id)
{
    RemoveById(Friends, id);
}

void CPlayerData::RemoveBlock(uint32_t id)
{
    RemoveById(BlockList, id);
}

// --- Party ---

bool CPlayerData::IsPartyMember(uint32_t id)
{
    return FindById(PartyMembers, id) != nullptr;
}

PARTY_DATA* CPlayerData::FindUnionPartyMember(uint32_t id)
{
    // The walk moves the map's own cursor, so it restarts any walk of the union members that is
    // under way.
    for (UnionPartyMembers.First(); !UnionPartyMembers.AtEnd(); UnionPartyMembers.Next())
    {
        PARTY_DATA* member = UnionPartyMembers.Current();
        if (member && member->CharId == id)
            return member;
    }
    return nullptr;
}

void CPlayerData::SetTarget(int32_t kind, int32_t id)
{
    // Only slots 0 to 29 count, six to a group, so slot 14 is group 2. When no member matches,
    // UnionTargetSlot keeps its old value.
    if (InUnionParty)
    {
        for (UnionPartyMembers.First(); !UnionPartyMembers.AtEnd(); UnionPartyMembers.Next())
        {
            const PARTY_DATA* member = UnionPartyMembers.Current();
            const uint32_t slot = UnionPartyMembers.CurrentKey();
            if (member && member->CharId == static_cast<uint32_t>(id) && slot < 30)
            {
                UnionTargetSlot = static_cast<int32_t>(slot);
                break;
            }
        }
    }
    // The current target moves to entries 2 and 3 before the new one is written, so the previous
    // target is kept one step back.
    Targets[2] = Targets[0];
    Targets[3] = Targets[1];
    Targets[0] = kind;
    Targets[1] = id;
}

// --- Letters ---

void CPlayerData::MarkLetterRead(uint32_t id1, uint32_t id2)
{
    if (POSTBOX_POSTINFO* letter = FindLetter(Letters, id1, id2, nullptr))
        letter->ReadFlag = 1;
}

void CPlayerData::ResetLetterFlags(uint32_t id1, uint32_t id2)
{
    // Letters that match no pair of ids are left alone; the read flag is not touched here.
    if (POSTBOX_POSTINFO* letter = FindLetter(Letters, id1, id2, nullptr))
    {
        // The attachment goes: its item (type and count: the mail windows ask the count whether
        // an item is attached), its money and the payment state.
        letter->ItemType = 0;
        letter->ItemCount = 0;
        letter->Money = 0;
        letter->PaymentState = 0;
    }
}

void CPlayerData::RemoveLetter(uint32_t id1, uint32_t id2)
{
    int index = -1;
    // DeleteAt runs only when the letter was found, since index is set only on a match.
    if (FindLetter(Letters, id1, id2, &index))
        Letters.DeleteAt(index);
}

void CPlayerData::ClearLetters()
{
    Letters.RemoveAll();
}
