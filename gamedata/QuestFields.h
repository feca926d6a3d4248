#pragma once

// What the quest rules read from a quest record, by name. The record keeps the table's stored
// layout field by field; positions in the comments count from the start of its 87-byte fixed part
// or of a 26-byte result block.

#include <cstdint>

#include "gamedata/CNPCFile.h"

namespace questfields
{

inline uint8_t RaceRule(const QUEST_INFO& q)
{
    return q.BytesA[0];
} // fixed 4
inline uint8_t RequiredGrow(const QUEST_INFO& q)
{
    return q.BytesA[1];
} // fixed 5
// Fixed 6-7, indexed by the character's sex; any other sex finds no flag.
inline bool SexAllowed(const QUEST_INFO& q, uint8_t sex)
{
    return sex == 0 ? q.BytesA[2] != 0 : sex == 1 ? q.BytesB[0] != 0 : false;
}
// Fixed 8-13, indexed by the character's class; any other class finds no flag.
inline bool ClassAllowed(const QUEST_INFO& q, uint8_t charClass)
{
    return charClass < 6 && q.BytesB[1 + charClass] != 0;
}
// Fixed 14-15, 16-17 and 21-22.
inline uint16_t Prerequisite(const QUEST_INFO& q, int i)
{
    return i == 0 ? q.WordsC[0] : i == 1 ? q.WordsC[1] : q.WordE;
}
inline uint32_t KillRequirement(const QUEST_INFO& q)
{
    return q.DwordF;
} // fixed 23-26
// The record's time limit, whose low 16 bits start a new active quest (fixed 30-33), and its
// repeat word (fixed 34-37, non-zero: a finished quest is not kept in the finished list). The
// table gives these two places no other use.
inline uint32_t TimeLimit(const QUEST_INFO& q)
{
    return q.DwordsH[0];
}
inline uint32_t RepeatWord(const QUEST_INFO& q)
{
    return q.DwordsH[1];
}
inline uint8_t StartType(const QUEST_INFO& q)
{
    return q.BytesI[0];
} // fixed 50
inline uint8_t StartNpcKind(const QUEST_INFO& q)
{
    return q.BytesI[1];
} // fixed 51
inline uint16_t StartNpcId(const QUEST_INFO& q)
{
    return q.WordJ;
} // fixed 52-53
inline uint8_t StartItemType(const QUEST_INFO& q)
{
    return q.BytesK[0];
} // fixed 54
inline uint8_t StartItemTypeId(const QUEST_INFO& q)
{
    return q.BytesK[1];
} // fixed 55
// Fixed 65: also the quest's kind (3 counts one total, the others count monsters).
inline uint8_t CompletionType(const QUEST_INFO& q)
{
    return q.BytesL[6];
}
inline uint8_t CompletionNpcKind(const QUEST_INFO& q)
{
    return q.BytesL[7];
} // fixed 66
inline uint16_t CompletionNpcId(const QUEST_INFO& q)
{
    return q.WordM;
} // fixed 67-68
inline uint8_t TotalTarget(const QUEST_INFO& q)
{
    return q.RequiredExtra;
} // fixed 78, type 3
inline uint16_t FirstMonster(const QUEST_INFO& q)
{
    return q.WordN;
} // fixed 79-80
inline uint8_t FirstTarget(const QUEST_INFO& q)
{
    return q.ByteO;
} // fixed 81
inline uint16_t SecondMonster(const QUEST_INFO& q)
{
    return q.WordP;
} // fixed 82-83
inline uint8_t SecondTarget(const QUEST_INFO& q)
{
    return q.BytesQ[0];
} // fixed 84
// Fixed 85 and 86: the two condition bytes; either set makes a delivery quest.
inline bool HasConditionByte(const QUEST_INFO& q)
{
    return q.BytesQ[1] != 0 || q.BytesQ[2] != 0;
}
// Result blocks: the counter selector (block 0-1) and target (block 2) and the single-item count
// (block 4) of the first; per block the reward item index (block 22) and the follow-up (24-25).
inline uint16_t CounterSelector(const QUEST_INFO& q)
{
    return q.Results[0].Value0;
}
inline uint8_t CounterTarget(const QUEST_INFO& q)
{
    return q.Results[0].Bytes2[0];
}
inline uint8_t SingleItemCount(const QUEST_INFO& q)
{
    return q.Results[0].Bytes2[2];
}
inline uint8_t QuestItemIndex(const QUEST_INFO& q)
{
    return q.Results[0].Value22;
}
inline uint16_t FollowUp(const QUEST_INFO& q, int block)
{
    return q.Results[block].Value24;
}
// The reward row a result block shows: the money (block 5-8), the second value (block 14-17) and
// the reward item's type and type id (block 9-10 and 11-12).
inline uint32_t RewardMoney(const QUEST_RESULT& r)
{
    return r.Value5;
}
inline uint32_t RewardSecondValue(const QUEST_RESULT& r)
{
    return r.Value14;
}
inline uint16_t RewardItemType(const QUEST_RESULT& r)
{
    return r.Value9;
}
inline uint16_t RewardItemTypeId(const QUEST_RESULT& r)
{
    return r.Value11;
}
// The second condition byte also counts the replies of a reply quest.
inline uint8_t ReplyCount(const QUEST_INFO& q)
{
    return q.BytesQ[2];
}

} // namespace questfields
