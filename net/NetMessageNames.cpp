/*
 * Maps an opcode to its message name in each direction. Each table row expands to a case that
 * returns the stringized name, and an opcode with no case gives null.
 */
#include "net/NetMessageNames.h"

const char* NetClientMessageName(uint16_t opcode)
{
    switch (opcode)
    {
#define NET_CLIENT_MSG(op, Name, ...)                                                                        \
    case op:                                                                                                 \
        return #Name;
#include "net/ClientMessages.inc"
#undef NET_CLIENT_MSG
    // Opcodes sent by the hand-written senders that share a name with a table message: the second
    // login form, the second crafting form, and chat opcodes chosen by type or shifted by 0xE000
    // for GM.
    case 0xA106:
        return "Login_Account";
    case 0x080C:
        return "Craft_080B";
    case 0x1105:
    case 0x1107:
    case 0xF101:
    case 0xF105:
        return "Chat_Message";
    case 0xF102:
        return "Chat_Whisper";
    case 0xF103:
        return "Chat_1103";
    case 0xF104:
        return "Chat_1104";
    default:
        return nullptr;
    }
}

const char* NetServerMessageName(uint16_t opcode)
{
    switch (opcode)
    {
#define NET_SERVER_MSG(op, Name, ...)                                                                        \
    case op:                                                                                                 \
        return #Name;
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
    default:
        return nullptr;
    }
}
