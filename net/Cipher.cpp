/*
 * Works the packet cipher held by TheConnection: per direction either an AES-128 counter stream or
 * a generator stream built from eight multiply-add states, plus a 4096-byte receive XOR table. The
 * key exchange turns a random secret into 32 bytes of material by HMAC-SHA-256, loads both
 * directions' streams from it and keeps half of it so CipherRekey can derive the next streams and
 * then clear it. Every state change and CipherEncrypt take the connection's cipher lock, while
 * CipherDecrypt reads the state without it. Both stream kinds keep a current block and a position
 * in it, so a payload split over several calls carries on mid-block.
 */
#include "net/Cipher.h"

#include "net/CConnection.h"

#include <cstring>
#include <mutex>

#include "platform/crypto/BigNumber.h"
#include "platform/crypto/Digest.h"
#include "platform/net/NetSocket.h"

// The building blocks below, declared for the tests in tests/kit/CipherProbe.h.
bool CipherKeyExchangeWithSecret(uint32_t streamKind, const uint8_t* exponent, uint32_t exponentLength,
                                 const uint8_t* modulus, uint32_t modulusLength, const uint8_t* secret,
                                 uint8_t* answer, uint32_t* answerLength);
void CipherIncrementCounter(uint8_t counter[16]);
void CipherGeneratorBlock(uint32_t states[8], uint8_t block[16]);

namespace
{

// Treats the 16 bytes as two 64-bit halves in host byte order, low half first, and carries into
// the high half when the low half wraps. For example, a low half of all ones plus 1 gives a low
// half of 0 and adds 1 to the high half.
void AddToCounter(uint8_t counter[16], uint64_t n)
{
    uint64_t lo, hi;
    std::memcpy(&lo, counter, 8);
    std::memcpy(&hi, counter + 8, 8);
    const uint64_t before = lo;
    lo += n;
    if (lo < before)
        ++hi;
    std::memcpy(counter, &lo, 8);
    std::memcpy(counter + 8, &hi, 8);
}

// Works on 8 bytes at a time through memcpy, so neither pointer needs alignment, then handles the
// last n mod 8 bytes one by one. An n of zero or less changes nothing.
void XorBytes(uint8_t* data, const uint8_t* key, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        uint64_t a, b;
        std::memcpy(&a, data + i, 8);
        std::memcpy(&b, key + i, 8);
        a ^= b;
        std::memcpy(data + i, &a, 8);
    }
    for (; i < n; ++i)
        data[i] ^= key[i];
}

// The cache is emptied because any keystream in it was made under the previous key.
void AesSetKey(AesStream& s, const uint8_t key[16])
{
    s.aes.SetKey(key);
    s.cacheNext = s.cacheCount = 0;
}

// Resets the position and empties the cache so that the next byte uses the block made from this
// counter and not keystream left over from the old one.
void AesSetCounter(AesStream& s, const uint8_t counter[16])
{
    std::memcpy(s.counter, counter, 16);
    s.position = 0;
    s.cacheNext = s.cacheCount = 0;
}

// Fills the cache with CacheBlocks consecutive counter values, starting at s.counter, and encrypts
// them in one call. The counter itself is not advanced here; AesApply advances it as it uses
// cached blocks, so it stays the next block not yet used.
void AesRefill(AesStream& s)
{
    if (!s.aes.IsKeyed())
    {
        // Never keyed: the stream runs under the all-zero key.
        static const uint8_t zeroKey[16] = {};
        AesSetKey(s, zeroKey);
    }
    uint8_t c[16];
    std::memcpy(c, s.counter, 16);
    for (int32_t i = 0; i < AesStream::CacheBlocks; ++i)
    {
        std::memcpy(s.cache + i * 16, c, 16);
        CipherIncrementCounter(c);
    }
    s.aes.EncryptBlocks(s.cache, s.cache, AesStream::CacheBlocks);
    s.cacheNext = 0;
    s.cacheCount = AesStream::CacheBlocks;
}

// Applies what is left of the current key block. True when that used up the data.
static bool UseRestOfBlock(const uint8_t* block, int32_t& position, uint8_t*& data, int32_t& length)
{
    if (position == 0)
        return false;
    const int32_t rest = 16 - position;
    if (rest >= length)
    {
        XorBytes(data, block + position, length);
        position += length;
        if (position == 16)
            position = 0;
        return true;
    }
    XorBytes(data, block + position, rest);
    data += rest;
    length -= rest;
    position = 0;
    return false;
}

// Finishes the current block, then XORs whole blocks straight from the cache, then takes one fresh
// block for a tail and leaves position at the tail's length. For example, 40 bytes from position 0
// use two cached blocks, then 8 bytes of a third, and leave position at 8 with the counter
// advanced by 3.
void AesApply(AesStream& s, uint8_t* data, int32_t length)
{
    if (length <= 0)
        return;
    if (UseRestOfBlock(s.block, s.position, data, length))
        return;
    while (length >= 16)
    {
        if (s.cacheNext == s.cacheCount)
            AesRefill(s);
        // Capped at what is left in the cache. For 300 blocks with a full cache, the first pass
        // uses 256 blocks, the cache is refilled, and the second pass uses 44.
        int32_t blocks = length / 16;
        if (blocks > s.cacheCount - s.cacheNext)
            blocks = s.cacheCount - s.cacheNext;
        const uint8_t* key = s.cache + s.cacheNext * 16;
        XorBytes(data, key, blocks * 16);
        std::memcpy(s.block, key + (blocks - 1) * 16, 16);
        s.cacheNext += blocks;
        AddToCounter(s.counter, static_cast<uint64_t>(blocks));
        data += blocks * 16;
        length -= blocks * 16;
    }
    if (length > 0)
    {
        if (s.cacheNext == s.cacheCount)
            AesRefill(s);
        std::memcpy(s.block, s.cache + s.cacheNext * 16, 16);
        ++s.cacheNext;
        CipherIncrementCounter(s.counter);
        XorBytes(data, s.block, length);
        s.position = length;
    }
}

// Reads the 32 bytes as eight little-endian 32-bit states.
void GeneratorLoad(GeneratorStream& s, const uint8_t material[32])
{
    for (int i = 0; i < 8; ++i)
        s.states[i] = static_cast<uint32_t>(material[i * 4]) |
                      (static_cast<uint32_t>(material[i * 4 + 1]) << 8) |
                      (static_cast<uint32_t>(material[i * 4 + 2]) << 16) |
                      (static_cast<uint32_t>(material[i * 4 + 3]) << 24);
    // The first block is produced at set-up and never applied: a stream at position 0 always
    // produces a fresh block before use.
    CipherGeneratorBlock(s.states, s.block);
    s.position = 0;
}

// Has the same shape as AesApply, but every 16 bytes of data use one newly generated block.
void GeneratorApply(GeneratorStream& s, uint8_t* data, int32_t length)
{
    if (length <= 0)
        return;
    if (UseRestOfBlock(s.block, s.position, data, length))
        return;
    while (length >= 16)
    {
        CipherGeneratorBlock(s.states, s.block);
        XorBytes(data, s.block, 16);
        data += 16;
        length -= 16;
    }
    if (length > 0)
    {
        CipherGeneratorBlock(s.states, s.block);
        XorBytes(data, s.block, length);
        s.position = length;
    }
}

} // namespace

void CipherIncrementCounter(uint8_t counter[16])
{
    AddToCounter(counter, 1);
}

// Steps each state with x*214013+2531011, kept to 31 bits. Output word k puts state 2k+1 divided
// by 65535 in its high half and state 2k divided by 65535 in its low half. Words are stored in
// reverse order, so word 0 fills bytes 12..15.
void CipherGeneratorBlock(uint32_t states[8], uint8_t block[16])
{
    for (int i = 0; i < 8; ++i)
        states[i] = (states[i] * 214013u + 2531011u) & 0x7FFFFFFFu;
    for (int k = 0; k < 4; ++k)
    {
        const uint32_t word = ((states[2 * k + 1] / 65535u) << 16) | (states[2 * k] / 65535u);
        uint8_t* out = block + (3 - k) * 4;
        out[0] = static_cast<uint8_t>(word);
        out[1] = static_cast<uint8_t>(word >> 8);
        out[2] = static_cast<uint8_t>(word >> 16);
        out[3] = static_cast<uint8_t>(word >> 24);
    }
}

// The lock is taken before the flags are read, so a concurrent key change or disable is seen
// either in full or not at all.
void CipherEncrypt(uint8_t* bytes, int32_t length)
{
    if (!TheConnection)
        return;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    if (!TheConnection->Cipher().sendEnabled)
        return;
    if (TheConnection->Cipher().streamKind != 0)
        GeneratorApply(TheConnection->Cipher().genSend, bytes, length);
    else
        AesApply(TheConnection->Cipher().aesSend, bytes, length);
}

// Table mode comes before the streams: while it is on, only receive mode 2 changes the bytes and
// the stream states are left untouched.
bool CipherDecrypt(uint8_t* bytes, int32_t length)
{
    if (!TheConnection)
        return true;
    CipherModule& c = TheConnection->Cipher();
    if (c.tableMode)
    {
        if (c.recvMode != 2)
            return true;
        // Byte i of an L-byte payload takes table byte L + i; longer than 2048 would run past it.
        if (length > 2048)
            return false;
        // For example, a 10-byte payload uses table bytes 10..19, and a 2048-byte payload uses
        // bytes 2048..4095.
        if (length > 0)
            XorBytes(bytes, c.xorTable + length, length);
        return true;
    }
    if (!c.recvEnabled)
        return true;
    if (c.streamKind != 0)
        GeneratorApply(c.genRecv, bytes, length);
    else
        AesApply(c.aesRecv, bytes, length);
    return true;
}

bool CipherEnable()
{
    if (!TheConnection)
        return false;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    TheConnection->Cipher().sendEnabled = true;
    TheConnection->Cipher().recvEnabled = true;
    return true;
}

// Only the flags are cleared; the keys, counters and receive mode stay as they are.
void CipherDisable()
{
    if (!TheConnection)
        return;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    TheConnection->Cipher().sendEnabled = false;
    TheConnection->Cipher().recvEnabled = false;
    TheConnection->Cipher().tableMode = false;
}

// The table is 128 chained SHA-256 digests of 32 bytes each. Digest 0 hashes the seed, and digest
// k hashes the second half of digest k-1 (bytes 32k-16..32k-1), which fills all 4096 bytes.
void CipherSetXorTable(uint32_t mode, const uint8_t* seed)
{
    if (!TheConnection)
        return;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    uint8_t* table = TheConnection->Cipher().xorTable;
    platform::Sha256(seed, 16, table);
    for (int k = 1; k < 128; ++k)
        platform::Sha256(table + 32 * k - 16, 16, table + 32 * k);
    TheConnection->Cipher().recvMode = static_cast<int32_t>(mode & 0xFF);
    if (TheConnection->Cipher().recvMode == 0)
        TheConnection->Cipher().recvEnabled = false;
}

// Mode 2 and modes 4..255 all turn table mode on; only mode 2 makes CipherDecrypt use the table.
int32_t CipherSwitchRecvMode()
{
    if (!TheConnection)
        return 0;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    const int32_t m = TheConnection->Cipher().recvMode;
    if (m == 0 || m == 1)
        TheConnection->Cipher().recvEnabled = false;
    else if (m != 3)
        TheConnection->Cipher().tableMode = true;
    return m;
}

bool CipherRestoreRecvMode()
{
    if (!TheConnection)
        return false;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    TheConnection->Cipher().tableMode = false;
    TheConnection->Cipher().recvEnabled = TheConnection->Cipher().recvMode != 0;
    return TheConnection->Cipher().recvEnabled;
}

// Every check happens before the lock is taken, so a rejected offer leaves the cipher state as it
// was.
bool CipherKeyExchangeWithSecret(uint32_t streamKind, const uint8_t* exponent, uint32_t exponentLength,
                                 const uint8_t* modulus, uint32_t modulusLength, const uint8_t* secret,
                                 uint8_t* answer, uint32_t* answerLength)
{
    if (!TheConnection || exponentLength > 64 || modulusLength > 128 || !modulus ||
        (exponentLength > 0 && !exponent))
        return false;
    bool modulusZero = true;
    for (uint32_t i = 0; i < modulusLength; ++i)
        modulusZero = modulusZero && modulus[i] == 0;
    if (modulusZero)
        return false;

    // material = HMAC-SHA-256 keyed with the secret (a 128-byte key is hashed first, so this is the
    // same as keying with SHA-256 of the secret) over the modulus bytes.
    uint8_t material[32];
    platform::HmacSha256(secret, 128, modulus, modulusLength, material);

    {
        std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
        CipherModule& c = TheConnection->Cipher();
        c.streamKind = static_cast<int32_t>(streamKind);
        // AES uses material bytes 0..15 as the key and 16..31 as the starting counter, and both
        // directions start from the same values.
        if (streamKind == 0)
        {
            AesSetKey(c.aesSend, material);
            AesSetKey(c.aesRecv, material);
            AesSetCounter(c.aesSend, material + 16);
            AesSetCounter(c.aesRecv, material + 16);
            std::memcpy(c.savedMaterial, material + 16, 16);
        }
        else
        {
            // For the generator, the saved material is stored as the second half followed by the
            // first half, which is the order CipherRekey reads it in.
            std::memcpy(c.savedMaterial, material + 16, 16);
            std::memcpy(c.savedMaterial + 16, material, 16);
            GeneratorLoad(c.genSend, material);
            GeneratorLoad(c.genRecv, material);
        }
    }

    size_t answerBits = 0;
    platform::ModPow(secret, 128, exponent ? exponent : secret, exponentLength, modulus, modulusLength,
                     answer, 128, &answerBits);
    // The length counts whole 32-bit words.
    *answerLength = static_cast<uint32_t>((answerBits + 31) / 32 * 4);
    platform::WipeSecret(material, sizeof material);
    return true;
}

bool CipherKeyExchange(uint32_t streamKind, const uint8_t* exponent, uint32_t exponentLength,
                       const uint8_t* modulus, uint32_t modulusLength, uint8_t* answer,
                       uint32_t* answerLength)
{
    uint8_t secret[128];
    if (!NetSecureRandom(secret, sizeof secret))
        return false;
    secret[127] &= 0x7F; // below 2^1023
    const bool ok = CipherKeyExchangeWithSecret(streamKind, exponent, exponentLength, modulus, modulusLength,
                                                secret, answer, answerLength);
    platform::WipeSecret(secret, sizeof secret);
    return ok;
}

// The AES keys are kept and only both counters restart, at the first 16 bytes of SHA-256 of the
// saved bytes 0..15. Generator states come from the saved bytes 16..31 followed by that digest's
// first 16 bytes. The enabled flags are not changed.
void CipherRekey()
{
    if (!TheConnection)
        return;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    CipherModule& c = TheConnection->Cipher();
    uint8_t digest[32];
    platform::Sha256(c.savedMaterial, 16, digest);
    if (c.streamKind == 0)
    {
        AesSetCounter(c.aesSend, digest);
        AesSetCounter(c.aesRecv, digest);
    }
    else
    {
        uint8_t states[32];
        std::memcpy(states, c.savedMaterial + 16, 16);
        std::memcpy(states + 16, digest, 16);
        GeneratorLoad(c.genSend, states);
        GeneratorLoad(c.genRecv, states);
    }
    std::memset(c.savedMaterial, 0, sizeof c.savedMaterial);
}

// The stream kind is not changed, so these keys take effect only while the stream kind is 0.
void CipherInstallKey(const uint8_t* material)
{
    if (!TheConnection)
        return;
    std::lock_guard<std::mutex> lock(TheConnection->CipherLock());
    CipherModule& c = TheConnection->Cipher();
    AesSetKey(c.aesSend, material);
    AesSetKey(c.aesRecv, material);
    AesSetCounter(c.aesSend, material + 16);
    AesSetCounter(c.aesRecv, material + 16);
    c.sendEnabled = true;
    c.recvEnabled = true;
}
