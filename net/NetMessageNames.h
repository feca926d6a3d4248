#pragma once

#include <cstdint>

// The message name of an opcode ("Char_Move"), from the message tables; null when the table has
// no row for it.
const char* NetClientMessageName(uint16_t opcode);
const char* NetServerMessageName(uint16_t opcode);
