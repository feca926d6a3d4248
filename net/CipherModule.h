#pragma once

#include <cstdint>

#include "platform/crypto/Aes128.h"

// The cipher's state (Cipher.cpp works on it): the keyed streams of both directions and the
// receive XOR table. The connection owns one.

// AES-128 counter stream of one direction. Keystream blocks are produced ahead in batches (one
// library call encrypts many counter blocks); `counter` always holds the next counter block of the
// stream as if blocks were produced one at a time, and `block`/`position` the current block.
struct AesStream
{
    static constexpr int32_t CacheBlocks = 256;

    platform::Aes128 aes;
    uint8_t counter[16] = {};
    uint8_t block[16] = {};
    int32_t position = 0;
    uint8_t cache[CacheBlocks * 16] = {};
    int32_t cacheNext = 0;
    int32_t cacheCount = 0;
};

struct GeneratorStream
{
    uint32_t states[8] = {};
    uint8_t block[16] = {};
    int32_t position = 0;
};

struct CipherModule
{
    bool sendEnabled = false;
    bool recvEnabled = false;
    bool tableMode = false;
    int32_t streamKind = 0;
    int32_t recvMode = 0;
    AesStream aesSend;
    AesStream aesRecv;
    GeneratorStream genSend;
    GeneratorStream genRecv;
    uint8_t savedMaterial[32] = {};
    uint8_t xorTable[4096] = {};
};
