#include "platform/crypto/Aes128.h"

#include <climits>

#include <openssl/evp.h>

namespace platform
{

// The library's context; the struct only gives it a name that can be declared in the header.
struct Aes128::Context
{
    EVP_CIPHER_CTX* evp = nullptr;
};

void Aes128::ContextDeleter::operator()(Context* context) const
{
    EVP_CIPHER_CTX_free(context->evp);
    delete context;
}

Aes128::Aes128() = default;
Aes128::~Aes128() = default;

void Aes128::SetKey(const uint8_t key[16])
{
    if (!m_context)
    {
        std::unique_ptr<Context, ContextDeleter> fresh(new Context);
        fresh->evp = EVP_CIPHER_CTX_new();
        if (!fresh->evp)
            return;
        m_context = std::move(fresh);
    }
    EVP_EncryptInit_ex(m_context->evp, EVP_aes_128_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(m_context->evp, 0);
}

bool Aes128::EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
    if (!m_context)
        return false;
    while (blocks > 0)
    {
        // One library call takes an int's worth of bytes.
        const size_t now = blocks < size_t(INT_MAX / 16) ? blocks : size_t(INT_MAX / 16);
        int written = 0;
        if (EVP_EncryptUpdate(m_context->evp, out, &written, in, static_cast<int>(now * 16)) != 1)
            return false;
        in += now * 16;
        out += now * 16;
        blocks -= now;
    }
    return true;
}

void Aes128::Reset()
{
    m_context.reset();
}

} // namespace platform
