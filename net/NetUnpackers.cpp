#include "net/NetUnpackers.h"

#include "net/NetFields.h"

#define NET_SERVER_MSG(opcode, Name, ...)                                                                    \
    void NetUnpack_##Name(PacketReader& netReader_, ITollanNet& netReceiver_)                                \
    {                                                                                                        \
        (void)netReader_;                                                                                    \
        NET_FOR_EACH(NET_GET, __VA_ARGS__)                                                                   \
        netReceiver_.On##Name(NET_FOR_EACH_COMMA(NET_ARG, __VA_ARGS__));                                     \
    }
#define NET_SERVER_MSG_TO(opcode, Name, Operation, ...)                                                      \
    void NetUnpack_##Name(PacketReader& netReader_, ITollanNet& netReceiver_)                                \
    {                                                                                                        \
        (void)netReader_;                                                                                    \
        NET_FOR_EACH(NET_GET, __VA_ARGS__)                                                                   \
        netReceiver_.Operation(NET_FOR_EACH_COMMA(NET_ARG, __VA_ARGS__));                                    \
    }
#define NET_SERVER_MSG_CUSTOM(opcode, Name)
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
