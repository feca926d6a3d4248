#pragma once

#include <cstdint>
#include <string>

#include "corelibs/tqcommon/tqEncKey.h"

class tqCommand;

// SEED block cipher (128-bit key, 16-byte blocks, 16 rounds) in electronic-codebook mode. Blocks
// and keys are read as four big-endian 32-bit words.
void SeedKeySchedule(uint32_t schedule[32], const uint8_t key[16]);
void SeedEncryptBlock(uint8_t block[16], const uint32_t schedule[32]);
void SeedDecryptBlock(uint8_t block[16], const uint32_t schedule[32]);

namespace tqEncUtil
{

// Enciphers / deciphers a buffer in place, block by block, with the given schedule or (null) the
// built-in one. The length is rounded up to a multiple of 16 and handed back rounded: the last
// block takes in the bytes after the data. capacity is the number of bytes the buffer holds; when
// the rounded length does not fit in it nothing is touched and the result is false (length
// unchanged). Length 0 gives true and 0.
bool TQEncrypt(void* buffer, uint32_t* length, const uint32_t* schedule, uint32_t capacity);
bool TQDecrypt(void* buffer, uint32_t* length, const uint32_t* schedule, uint32_t capacity);

// Length rounded up to the next multiple of 16.
constexpr uint32_t RoundedLength(uint32_t length)
{
    return (length + 15u) & ~15u;
}

// The built-in key schedule (from the "SeedKey" setting, default tqEncKey::kDefaultSeedKeyHex).
const uint32_t* BuiltinSchedule();
// The signature text of enciphered table files (the "DataSignature" setting, 40 characters,
// default tqEncKey::kDefaultDataSignature).
const std::string& DataSignature();

// Replace the built-in values. Called by library start-up, before other threads exist. False
// (nothing changed) for a key that is not 32 hexadecimal digits or a signature that is not 40.
bool SetBuiltinKey(const std::string& hexKey);
bool SetDataSignature(const std::string& signature);
// Reads both settings from a store (section tqEncKey::kSettingsSection); absent keys leave the
// current values. False when a present value is refused.
bool ApplySettings(const tqCommand& settings);
// Back to the defaults of tqEncKey.h.
void ResetBuiltinKeys();

// 32 hexadecimal digits (either case) to 16 bytes; false for any other text.
bool ParseHexKey(const std::string& text, uint8_t key[16]);

} // namespace tqEncUtil

// A SEED key schedule of its own, with buffer and file operations.
class tqEnc
{
public:
    tqEnc(); // the built-in key
    explicit tqEnc(const uint8_t key[16]);
    explicit tqEnc(const std::string& hexKey);
    virtual ~tqEnc();
    tqEnc(const tqEnc&) = delete;
    tqEnc& operator=(const tqEnc&) = delete;

    bool SetUserKey(const uint8_t key[16]);
    // 32 hexadecimal digits; refused (previous schedule kept) otherwise.
    bool SetUserKey(const std::string& hexKey);
    bool HasKey() const { return m_schedule != nullptr; }

    // In place: the length rounded up to 16 must fit in capacity (0: the buffer holds exactly
    // length bytes, so only a multiple of 16 is accepted).
    // Returns the rounded length, 0 on failure.
    int Encrypt(void* buffer, int length, int capacity);
    int Decrypt(void* buffer, int length, int capacity);
    // To a new zero-padded array (new[]; the caller frees it with delete[]).
    bool Encrypt(uint8_t** out, int* outLength, const void* data, int length);
    bool Decrypt(uint8_t** out, int* outLength, const void* data, int length);
    // A whole file to a new array.
    bool Encrypt(uint8_t** out, int* outLength, const std::string& path);
    bool Decrypt(uint8_t** out, int* outLength, const std::string& path);
    // A buffer to a file.
    bool Encrypt(const std::string& path, const void* data, int length);
    bool Decrypt(const std::string& path, const void* data, int length);
    // A file to a file.
    bool Encrypt(const std::string& targetPath, const std::string& sourcePath);
    bool Decrypt(const std::string& targetPath, const std::string& sourcePath);

private:
    bool Process(bool encrypt, uint8_t** out, int* outLength, const void* data, int length);
    bool ProcessFile(bool encrypt, uint8_t** out, int* outLength, const std::string& path);

    uint32_t* m_schedule = nullptr;
};
