// The own target's memory and the party look-ups of the player data.
#include "gamedata/CPlayerData.h"

// Slots 0-1 hold the current target's kind and id and slots 2-3 the previous one. For example, a
// current target of (1, 7) followed by SetTarget(2, 9) leaves (2, 9) current and (1, 7) previous.
void CPlayerData::SetTarget(int32_t kind, int32_t id)
{
    Targets[2] = Targets[0];
    Targets[3] = Targets[1];
    Targets[0] = kind;
    Targets[1] = id;
}

// Exchanges the current and previous targets and returns the new current one through the
// references; a second call restores the first order.
void CPlayerData::SwapTargets(int32_t& kind, int32_t& id)
{
    kind = Targets[2];
    id = Targets[3];
    Targets[2] = Targets[0];
    Targets[3] = Targets[1];
    Targets[0] = kind;
    Targets[1] = id;
}

bool CPlayerData::IsPartyMember(uint32_t id)
{
    // Null entries are skipped, and an empty list gives false.
    for (int i = 0; i < PartyMembers.GetCount(); ++i)
    {
        const PARTY_DATA* member = PartyMembers.GetAt(i);
        if (member && member->CharId == id)
            return true;
    }
    return false;
}

PARTY_DATA* CPlayerData::FindUnionPartyMember(uint32_t id)
{
    // Moves the list's own cursor.
    for (UnionPartyMembers.First(); !UnionPartyMembers.AtEnd(); UnionPartyMembers.Next())
    {
        PARTY_DATA* member = UnionPartyMembers.Current();
        if (member && member->CharId == id)
            return member;
    }
    return nullptr;
}
