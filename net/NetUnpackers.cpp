/*
 * Generates the body of each regular unpacker from the rows of ServerMessages.inc. Each row's
 * field list becomes reads into locals, in the order the fields are listed, and those locals are
 * then passed to one receiver operation. Counted record fields are redefined here: the count is
 * read first, then a zeroed buffer is filled through NetReadBoundedRecords, which cuts and reports
 * a count that the buffer or the payload cannot hold. CUSTOM rows expand to nothing.
 */
#include "net/NetUnpackers.h"

#include "net/NetFields.h"
#include "net/NetUnpackRecords.h"

// Server counts are bounded by the receiving buffer and by the whole records the payload still
// holds (the excess is passed over, one packet error).
#undef NET_GET_records8
#undef NET_GET_records16
// The buffer must start zeroed because NetReadBoundedRecords writes only the kept records, so the
// tail past a cut count reads as zeros. The count precedes the records on the wire, which is why
// it is read first.
#define NET_GET_records8(c, n, size, cap)                                                                    \
    uint32_t c = netReader_.ReadU8();                                                                        \
    uint8_t n[(size) * (cap)] = {};                                                                          \
    NetReadBoundedRecords(netReader_, n, c, size, cap)
#define NET_GET_records16(c, n, size, cap)                                                                   \
    uint32_t c = netReader_.ReadU16();                                                                       \
    uint8_t n[(size) * (cap)] = {};                                                                          \
    NetReadBoundedRecords(netReader_, n, c, size, cap)

// (void)netReader_ keeps rows without fields from warning about an unused reader. The reads run in
// statement order, so the field order in a row must match the wire order.
#define NET_SERVER_MSG(opcode, Name, ...)                                                                    \
    void NetUnpack_##Name(PacketReader& netReader_, ITollanNet& netReceiver_)                                \
    {                                                                                                        \
        (void)netReader_;                                                                                    \
        NET_FOR_EACH(NET_GET, __VA_ARGS__)                                                                   \
        netReceiver_.On##Name(NET_FOR_EACH_COMMA(NET_ARG, __VA_ARGS__));                                     \
    }
// The expansion is the same, but the row names the receiver operation instead of using On<Name>.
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
