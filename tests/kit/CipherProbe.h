#pragma once

// What the tests ask of the packet cipher beyond what the program uses: its state as a record,
// the receive XOR table, everything back to the start-up state, and the building blocks the
// cipher's own functions are made of (the key exchange with a given secret, the counter step, the
// generator block). The state is read from the connection's cipher (net/CipherModule.h) under its
// lock; the building blocks are defined in net/Cipher.cpp, which no program header declares them in.

#include <cstdint>
#include <cstring>
#include <mutex>

#include "net/CConnection.h"
#include "net/CipherModule.h"

// The same as CipherKeyExchange with the secret given (128 bytes, used as it is).
bool CipherKeyExchangeWithSecret(uint32_t streamKind, const uint8_t* exponent, uint32_t exponentLength,
                                 const uint8_t* modulus, uint32_t modulusLength, const uint8_t* secret,
                                 uint8_t* answer, uint32_t* answerLength);
// The AES counter block stepped by one.
void CipherIncrementCounter(uint8_t counter[16]);
// The eight generator states stepped once and the block they give.
void CipherGeneratorBlock(uint32_t states[8], uint8_t block[16]);

// The cipher's state as seen from outside.
struct CipherState
{
    bool sendEnabled;
    bool recvEnabled;
    bool tableMode;
    int32_t streamKind;
    int32_t recvMode;
    uint8_t sendCounter[16]; // AES: the next counter block to encrypt
    uint8_t recvCounter[16];
    int32_t sendPosition;
    int32_t recvPosition;
    uint32_t sendStates[8]; // generator stream
    uint32_t recvStates[8];
    uint8_t savedMaterial[32];
};

inline CipherState CipherGetState()
{
    if (!TheConnection)
        return CipherState{};
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    const CipherModule& c = TheConnection->Cipher();
    CipherState s{};
    s.sendEnabled = c.sendEnabled;
    s.recvEnabled = c.recvEnabled;
    s.tableMode = c.tableMode;
    s.streamKind = c.streamKind;
    s.recvMode = c.recvMode;
    std::memcpy(s.sendCounter, c.aesSend.counter, 16);
    std::memcpy(s.recvCounter, c.aesRecv.counter, 16);
    s.sendPosition = c.streamKind != 0 ? c.genSend.position : c.aesSend.position;
    s.recvPosition = c.streamKind != 0 ? c.genRecv.position : c.aesRecv.position;
    std::memcpy(s.sendStates, c.genSend.states, sizeof s.sendStates);
    std::memcpy(s.recvStates, c.genRecv.states, sizeof s.recvStates);
    std::memcpy(s.savedMaterial, c.savedMaterial, 32);
    return s;
}

// The receive XOR table (4096 bytes); null without a connection.
inline const uint8_t* CipherXorTable()
{
    return TheConnection ? TheConnection->Cipher().xorTable : nullptr;
}

// Everything back to the start-up state (flags off, receive mode 0, streams unkeyed).
inline void CipherReset()
{
    if (!TheConnection)
        return;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    CipherModule& c = TheConnection->Cipher();
    c.sendEnabled = c.recvEnabled = c.tableMode = false;
    c.streamKind = 0;
    c.recvMode = 0;
    for (AesStream* s : {&c.aesSend, &c.aesRecv})
    {
        s->aes.Reset();
        std::memset(s->counter, 0, 16);
        std::memset(s->block, 0, 16);
        s->position = 0;
        s->cacheNext = s->cacheCount = 0;
    }
    c.genSend = GeneratorStream{};
    c.genRecv = GeneratorStream{};
    std::memset(c.savedMaterial, 0, 32);
    std::memset(c.xorTable, 0, sizeof c.xorTable);
}
