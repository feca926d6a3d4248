/*
 * Renders one payload as a hexadecimal log line and writes it to the default logger when the
 * logger's level mask includes PacketDumpLevel. For opcodes listed as secret, the body bytes are
 * replaced by asterisks as the line is formatted.
 */
#include "net/PacketDump.h"

#include <cstdio>

#include "corelibs/tqcommon/tqLogger.h"
#include "net/CConnection.h"

bool PacketDumpIsSecret(uint16_t opcode)
{
    switch (opcode)
    {
    case 0xA102: // account and password block (and the session block of the reply)
    case 0xA105: // security-card answers
    case 0xA106: // account login, second form
    case 0xA108: // one-time password
    case 0xA301: // session block (and the receive table's seed of the reply)
    case 0x0111: // key material of a server move
        return true;
    default:
        return false;
    }
}

int32_t PacketDumpFormat(char* out, const char* prefix, uint16_t opcode, const uint8_t* bytes, int32_t length,
                         bool withOpcode)
{
    static const char hex[] = "0123456789ABCDEF";
    if (length < 0)
        length = 0;
    // The clamp keeps the line within PacketDumpTextSize: the header is at most 29 characters and
    // each byte adds 3, so 29 + 3 × 8192 = 24605 characters plus the terminator.
    if (length > 8192)
        length = 8192;
    int n = std::snprintf(out, 64, "%.16s [%04X/%04X] ", prefix ? prefix : "", opcode,
                          static_cast<unsigned>(length));
    if (n < 0)
        n = 0;
    const bool secret = PacketDumpIsSecret(opcode);
    // With the opcode in bytes, a secret payload shows only its two opcode bytes; without it, the
    // whole body is masked. For example, a 10-byte 0xA102 payload with its opcode prints two hex
    // pairs and eight "**".
    const int32_t visible = secret ? (withOpcode ? (length < 2 ? length : 2) : 0) : length;
    for (int32_t i = 0; i < length; ++i)
    {
        if (i < visible)
        {
            out[n++] = hex[bytes[i] >> 4];
            out[n++] = hex[bytes[i] & 15];
        }
        else
        {
            out[n++] = '*';
            out[n++] = '*';
        }
        out[n++] = ' ';
    }
    out[n] = 0;
    return n;
}

void PacketDump(const char* prefix, uint16_t opcode, const uint8_t* bytes, int32_t length, bool withOpcode)
{
    // The level test comes first so that nothing is formatted when the dump is off.
    if ((static_cast<uint32_t>(DefaultLogger.GetLevelMask()) & PacketDumpLevel) == 0)
        return;
    char text[PacketDumpTextSize];
    PacketDumpFormat(text, prefix, opcode, bytes, length, withOpcode);
    DefaultLogger.PrintReportText(static_cast<int>(PacketDumpLevel), "PacketDump", "TollanNet", __LINE__,
                                  text);
}
