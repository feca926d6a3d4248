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
    case 0xA106:
        return "Login_Account";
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
