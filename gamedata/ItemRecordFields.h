#pragma once

// The fields of the item and skill records that the interface and the answers read, by their
// meaning. The table keeps them under their byte places; this is the one place that says which
// place means what.

#include <cstdint>

#include "gamedata/CDataFile.h"

namespace itemfields
{

// Item records.
inline uint8_t IconNumber(const ITEM_INFO& r)
{
    return r.Value3;
}
// Byte 31: the grade of equipment and gems; usable items keep their cooldown group there instead.
inline uint8_t Grade(const ITEM_INFO& r)
{
    return r.Duration;
}
// Byte 30: non-zero refuses the item for trades, personal shops, the auction, mail and storage.
inline uint8_t NotTradeable(const ITEM_INFO& r)
{
    return r.Value30;
}
inline uint8_t AttackSpeed(const ITEM_INFO& r)
{
    return r.AttackSpeed;
}
inline uint8_t Element(const ITEM_INFO& r)
{
    return r.Value79;
}
inline uint8_t Category(const ITEM_INFO& r)
{
    return r.Kind;
}
// The 16-bit value a gem shows with message 5381.
inline uint16_t GemValue(const ITEM_INFO& r)
{
    return r.Value16;
}
inline uint16_t MinAttack(const ITEM_INFO& r)
{
    return r.Values39[0];
}
inline uint16_t AttackSpread(const ITEM_INFO& r)
{
    return r.Values39[1];
}
inline uint16_t Defence(const ITEM_INFO& r)
{
    return r.Values39[2];
}
inline uint16_t SecondDefence(const ITEM_INFO& r)
{
    return r.Values39[3];
}
// 0 HP, 1 SP, 2 MP.
inline uint16_t PoolBonus(const ITEM_INFO& r, int32_t i)
{
    return r.Values39[4 + i];
}
// The six stat bonuses in the order of messages 474 to 479.
inline uint16_t StatBonus(const ITEM_INFO& r, int32_t i)
{
    return r.Values39[7 + i];
}
// The flag shown with message 5209 and the value shown with messages 5082 and 485.
inline uint8_t Flag5209(const ITEM_INFO& r)
{
    return r.Value65;
}
inline uint8_t Value5082(const ITEM_INFO& r)
{
    return r.Value66;
}
inline uint32_t Price(const ITEM_INFO& r)
{
    return r.Value67;
}
inline uint32_t SellPrice(const ITEM_INFO& r)
{
    return r.Value71;
}

// Skill records.
inline uint16_t SkillIconCode(const SKILL_INFO& r)
{
    return r.Value1;
}
inline bool SkillIsActive(const SKILL_INFO& r)
{
    return r.TargetKind != 0;
}
// How a slot starts the skill: the aim code (90 aimed at the current target), the use kind (2;
// 3 and 7 go through the world's approach) and the aim target (100 a character, 101 and 102 a
// monster). The record layout names no place for them; these otherwise unread places hold them.
inline uint16_t SkillAimCode(const SKILL_INFO& r)
{
    return r.Value50;
}
inline uint8_t SkillUseKind(const SKILL_INFO& r)
{
    return r.Value48;
}
inline uint16_t SkillAimTarget(const SKILL_INFO& r)
{
    return r.Value52;
}
inline uint16_t SkillLabelledValue(const SKILL_INFO& r, int32_t i)
{
    return i == 0 ? r.Value40 : r.Value42;
}
inline uint8_t SkillRange(const SKILL_INFO& r)
{
    return r.Value47;
}
inline uint8_t SkillResultKind(const SKILL_INFO& r)
{
    return r.Attribute;
}

// The inventory's rules: the cooldown group of a usable item (1..20, anything else none; read it
// through CPlayerData::ItemCooldownLeftOf), the byte whose value 199 exempts an item from the state
// rule (the 16-bit value of the attack range bytes), the casting class of a mount item (3 and
// above summon faster), the three values of the state rule, and the flag of an item that cannot be
// thrown away (the flag the tooltip shows with message 5209).
inline uint8_t CooldownGroup(const ITEM_INFO& r)
{
    return r.Duration;
}
inline uint16_t Restriction(const ITEM_INFO& r)
{
    return uint16_t(r.AttackRange | r.Value33 << 8);
}
inline uint8_t CastClass(const ITEM_INFO& r)
{
    return r.Value80;
}
inline uint16_t StateValue(const ITEM_INFO& r, int32_t i)
{
    return r.Values39[4 + i];
}
// The NPC shop's rules: the largest stack of an item (2 or more: bought through the count dialog)
// and the value whose low byte (2 or more) makes a sale ask first where feature 11 is defined.
// The record layout names no place for them; these otherwise unread places hold them.
inline uint16_t MaxStackCount(const ITEM_INFO& r)
{
    return r.Values18[0];
}
inline uint8_t SaleConfirmation(const ITEM_INFO& r)
{
    return uint8_t(r.Value77 & 0xFF);
}
inline uint8_t NoDiscard(const ITEM_INFO& r)
{
    return r.Value65;
}

// The crafting windows' rules. A lapis or lapisian fits the families whose flag is non-zero:
// ApplyFlag 1 to 6 are bytes 6 to 11 (helmets, upper bodies, lower bodies, gloves, shoes, the
// sixth armour family), 7 byte 12, 8 byte 13 and 9 the 16-bit value of bytes 16 and 17; a
// non-zero required level lets it into weapons. Equipment names its lapisian material as five
// decimal digits TTIII.
inline uint16_t ReqLevel(const ITEM_INFO& r)
{
    return r.RequiredLevel;
}
inline uint8_t ApplyFlag(const ITEM_INFO& r, int32_t n)
{
    return n <= 1 ? r.RaceRule : r.ClassFlags[(n > 6 ? 6 : n) - 2];
}
inline uint8_t ApplyFlag7(const ITEM_INFO& r)
{
    return r.ClassFlags[5];
}
inline uint8_t ApplyFlag8(const ITEM_INFO& r)
{
    return r.RequiredGrow;
}
inline uint16_t ApplyFlag9(const ITEM_INFO& r)
{
    return r.Value16;
}
// The lowest required level of the item a lapis or lapisian goes into.
inline uint16_t LapisianMinLevel(const ITEM_INFO& r)
{
    return r.Values18[2];
}
inline uint16_t MaterialCode(const ITEM_INFO& r)
{
    return r.Values18[4];
}
// A lapis's own rate value; an aid's rate percentage, or the rate a removal aid shows.
inline int16_t RateValue(const ITEM_INFO& r)
{
    return int16_t(r.Values18[5]);
}
// Byte 35: 36 and 69 rate aids (69 sure), 58 a removal aid, 57 the item an insertion warns about,
// 76 to 78 enchant stones whose failure keeps the enchant.
inline uint8_t SpecialKind(const ITEM_INFO& r)
{
    return r.Kind;
}
// Sockets of equipment; the sockets one lapis fills.
inline uint8_t Sockets(const ITEM_INFO& r)
{
    return r.SocketCount;
}
// The base of fees and repair costs, the price the information box shows outside the shop.
inline int32_t BasePrice(const ITEM_INFO& r)
{
    return int32_t(r.Value71);
}
inline uint16_t MixWeight(const ITEM_INFO& r)
{
    return r.Value75;
}

} // namespace itemfields
