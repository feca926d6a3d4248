/*
 * Computes one-shot SHA digests and HMAC-SHA-256 through OpenSSL, each into a fixed-size output,
 * and wipes secrets with OPENSSL_cleanse.
 */
#include "platform/crypto/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace platform
{

void Sha1(const void* data, size_t length, uint8_t digest[20])
{
    unsigned int n = 0;
    // n receives the written length (20 here) and is not checked.
    EVP_Digest(data, length, digest, &n, EVP_sha1(), nullptr);
}

void Sha256(const void* data, size_t length, uint8_t digest[32])
{
    unsigned int n = 0;
    EVP_Digest(data, length, digest, &n, EVP_sha256(), nullptr);
}

void HmacSha256(const void* key, size_t keyLength, const void* data, size_t length, uint8_t mac[32])
{
    unsigned int n = 0;
    HMAC(EVP_sha256(), key, static_cast<int>(keyLength), static_cast<const unsigned char*>(data), length, mac,
         &n);
}

void WipeSecret(void* bytes, size_t length)
{
    OPENSSL_cleanse(bytes, length);
}

} // namespace platform
