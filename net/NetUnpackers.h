#pragma once

#include <cstdint>

#include "net/ITollanNet.h"
#include "net/PacketReader.h"

// One unpacker per row of ServerMessages.inc: reads the body from the reader (positioned after the
// opcode) and calls one receiver operation. Regular rows are defined in NetUnpackers.cpp, CUSTOM rows
// by hand in NetUnpack*.cpp.
#define NET_SERVER_MSG(opcode, Name, ...) void NetUnpack_##Name(PacketReader& reader, ITollanNet& receiver);
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG

// NetSrvOp_<Name> is the opcode of each server message.
#define NET_SERVER_MSG(opcode, Name, ...) inline constexpr uint16_t NetSrvOp_##Name = opcode;
#include "net/ServerMessages.inc"
#undef NET_SERVER_MSG
