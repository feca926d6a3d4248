#pragma once

#include <cstdint>

// One sender per client message, `Send` + the message name, declared from ClientMessages.inc. Each
// builds the payload from plain values and hands it to TollanNet_Send (TollanNet.h).
// NetOp_<Name> is the message's opcode.

#define NET_CLIENT_MSG(opcode, Name, ...) inline constexpr uint16_t NetOp_##Name = opcode;
#include "net/ClientMessages.inc"
#undef NET_CLIENT_MSG

#include "net/NetFields.h"

#define NET_CLIENT_MSG(opcode, Name, ...) void Send##Name(NET_FOR_EACH_COMMA(NET_PARAM, __VA_ARGS__));
#define NET_CLIENT_MSG_CUSTOM(opcode, Name, params) void Send##Name params;
#include "net/ClientMessages.inc"
#undef NET_CLIENT_MSG

// Opcode of the second form of the account login (SendLogin_Account with secondForm set).
inline constexpr uint16_t NetOp_Login_Account2 = 0xA106;
// Long form of the gem removal (same opcode as SendGem_Remove): mode 0 or 1, gem position 0-5 and
// the auxiliary item's bag and slot.
void SendGem_RemoveEx(uint8_t bag, uint8_t slot, uint8_t mode, uint8_t position, uint8_t auxBag,
                      uint8_t auxSlot);
// Client version sent with the server choice.
inline constexpr uint32_t NetClientVersion = 0x12032600;
