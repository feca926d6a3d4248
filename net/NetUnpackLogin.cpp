// Unpackers of the connection and world-entry messages that touch the cipher.
#include <cstring>

#include "net/Cipher.h"
#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

void NetUnpack_Char_Logout(PacketReader& reader, ITollanNet& receiver)
{
    (void)reader;
    CipherRestoreRecvMode();
    receiver.OnChar_Logout();
}

void NetUnpack_Char_QuickSlots(PacketReader& reader, ITollanNet& receiver)
{
    // The stored receive mode applies from the next payload on.
    CipherSwitchRecvMode();
    uint32_t count = reader.ReadU8();
    uint8_t records[1280] = {}; // 256 records of 5 bytes: every one-byte count fits
    NetReadBoundedRecords(reader, records, count, 5, 256);
    receiver.OnChar_QuickSlots(count, records);
}

void NetUnpack_Char_ServerMove(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t address = reader.ReadU32();
    uint8_t material[32] = {};
    reader.Read(material, sizeof material);
    CipherInstallKey(material);
    std::memset(material, 0, sizeof material);
    receiver.OnChar_ServerMove(address);
}
