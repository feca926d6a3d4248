#pragma once

#include <cstdint>

// The packet dump: every sent and received payload as hexadecimal text in the default log, when the
// log's network level (64) is on. Secrets never reach the log: the bodies of the account login,
// security-card and one-time-password answers, the game-server login and the server move (its key
// material) are written as "**" per byte.

inline constexpr uint32_t PacketDumpLevel = 64;

// prefix "SEND>>" or "RECV>>"; bytes begin with the opcode unless withOpcode is false (a body whose
// opcode travels separately).
void PacketDump(const char* prefix, uint16_t opcode, const uint8_t* bytes, int32_t length,
                bool withOpcode = true);

// The dump line as written: "%s [%04X/%04X] " then two upper-case hex digits and a blank per byte.
// out must hold PacketDumpTextSize bytes. Returns the text length.
inline constexpr int32_t PacketDumpTextSize = 24704;
int32_t PacketDumpFormat(char* out, const char* prefix, uint16_t opcode, const uint8_t* bytes, int32_t length,
                         bool withOpcode = true);
// True for the opcodes whose bodies are never written out.
bool PacketDumpIsSecret(uint16_t opcode);
