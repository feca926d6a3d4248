#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform
{

// AES-128 encryption of whole blocks (ECB, no padding): the block function a counter-mode stream
// is built on. Unkeyed until SetKey.
class Aes128
{
public:
    Aes128();
    ~Aes128();
    Aes128(const Aes128&) = delete;
    Aes128& operator=(const Aes128&) = delete;

    void SetKey(const uint8_t key[16]);
    bool IsKeyed() const { return m_context != nullptr; }
    // Encrypts blocks * 16 bytes from in to out (they may be the same buffer). False when unkeyed.
    bool EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks);
    // Forgets the key.
    void Reset();

private:
    struct Context;
    struct ContextDeleter
    {
        void operator()(Context* context) const;
    };
    std::unique_ptr<Context, ContextDeleter> m_context;
};

} // namespace platform
