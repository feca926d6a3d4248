// Senders of the irregular client messages of the world: movement, attacks, skills and item use
// (the action-reply gate), gem removal, lapisian and rune mixing (CUSTOM rows of
// ClientMessagesGame.inc).
#include <cmath>

#include "net/NetMessageBuilder.h"
#include "net/NetSendText.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "platform/sys/Clock.h"

namespace
{
// Second form of the lapis and lapisian mixing (any first parameter but 1).
constexpr uint16_t NetOp_Craft_080C = 0x080C;

// Sends a payload whose answer the action-reply gate waits for.
void SendAndWaitForReply(const NetMessageBuilder& b)
{
    NetSendBuilt(b);
    TollanNet_SetReplyPending(0, platform::GetTickCount());
}

// False while the gate waits for the answer to an attack or skill (then nothing is sent).
bool ReplyGateFree()
{
    return TollanNet_CheckReply(platform::GetTickCount()) != 0;
}
} // namespace

void SendChar_Move(uint8_t movingFlag, uint8_t motionCode, uint8_t modeFlag, uint16_t heading, float x,
                   float y, float z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    uint8_t flags = 0;
    // The motion code has six bits; a larger one must not spill into the two flag bits.
    PackMoveFlags(&flags, static_cast<uint8_t>(motionCode & 0x3F), modeFlag, movingFlag);
    NetMessageBuilder b(NetOp_Char_Move);
    b.U8(flags);
    b.U16(heading);
    b.F32(x);
    b.F32(y);
    b.F32(z);
    NetSendBuilt(b);
}

void SendAttack_User(uint32_t charId)
{
    NetMessageBuilder b(NetOp_Attack_User);
    b.U32(charId);
    SendAndWaitForReply(b);
}

void SendAttack_Mob(uint32_t mobId)
{
    NetMessageBuilder b(NetOp_Attack_Mob);
    b.U32(mobId);
    SendAndWaitForReply(b);
}

void SendItem_Use(uint8_t bag, uint8_t slot)
{
    if (!ReplyGateFree())
        return;
    NetMessageBuilder b(NetOp_Item_Use);
    b.U8(bag);
    b.U8(slot);
    NetSendBuilt(b);
}

void SendSkill_Use(uint8_t skillNumber, uint32_t targetId)
{
    NetMessageBuilder b(NetOp_Skill_Use);
    b.U8(skillNumber);
    b.U32(targetId);
    SendAndWaitForReply(b);
}

void SendSkill_UseOnMob(uint8_t skillNumber, uint32_t mobId)
{
    NetMessageBuilder b(NetOp_Skill_UseOnMob);
    b.U8(skillNumber);
    b.U32(mobId);
    SendAndWaitForReply(b);
}

void SendChar_0557(uint8_t bag, uint8_t slot, uint32_t value)
{
    if (!ReplyGateFree())
        return;
    NetMessageBuilder b(NetOp_Char_0557);
    b.U8(bag);
    b.U8(slot);
    b.U32(value);
    NetSendBuilt(b);
}

void SendGem_Remove(uint8_t bag, uint8_t slot)
{
    NetMessageBuilder b(NetOp_Gem_Remove);
    b.U8(bag);
    b.U8(slot);
    NetSendBuilt(b);
}

void SendGem_RemoveEx(uint8_t bag, uint8_t slot, uint8_t mode, uint8_t position, uint8_t auxBag,
                      uint8_t auxSlot)
{
    NetMessageBuilder b(NetOp_Gem_Remove);
    b.U8(bag);
    b.U8(slot);
    b.U8(mode);
    b.U8(position);
    b.U8(auxBag);
    b.U8(auxSlot);
    NetSendBuilt(b);
}

void SendCraft_0805(uint8_t thirdBag, uint8_t thirdSlot, uint8_t secondBag, uint8_t secondSlot, uint8_t count,
                    uint8_t firstBag, uint8_t firstSlot, uint32_t /*npcId: not sent*/)
{
    NetMessageBuilder b(NetOp_Craft_0805);
    b.U8(thirdBag);
    b.U8(thirdSlot);
    b.U8(secondBag);
    b.U8(secondSlot);
    b.U8(count);
    b.U8(firstBag);
    b.U8(firstSlot);
    NetSendBuilt(b);
}

void SendCraft_080B(uint8_t form, uint8_t bag1, uint8_t bag2, uint8_t bag3, uint8_t slot1, uint8_t slot2,
                    uint8_t slot3, uint8_t bag4, uint8_t slot4, uint8_t value)
{
    NetMessageBuilder b(form == 1 ? NetOp_Craft_080B : NetOp_Craft_080C);
    for (const uint8_t v : {bag1, bag2, bag3, slot1, slot2, slot3, bag4, slot4, value})
        b.U8(v);
    NetSendBuilt(b);
}

void SendCraft_080D(uint32_t /*npcId: not sent*/, uint8_t firstBag, uint8_t firstSlot, uint8_t secondBag,
                    uint8_t secondSlot)
{
    NetMessageBuilder b(NetOp_Craft_080D);
    b.U8(firstBag);
    b.U8(firstSlot);
    b.U8(secondBag);
    b.U8(secondSlot);
    NetSendBuilt(b);
}
