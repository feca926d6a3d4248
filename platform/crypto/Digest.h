#pragma once

#include <cstddef>
#include <cstdint>

// Message digests and keyed digests, and wiping of secrets.
namespace platform
{

// SHA-1 (FIPS 180-1), for the check values of outside services that ask for it.
void Sha1(const void* data, size_t length, uint8_t digest[20]);
void Sha256(const void* data, size_t length, uint8_t digest[32]);
// HMAC-SHA-256 (RFC 2104): a key longer than the 64-byte block is hashed first.
void HmacSha256(const void* key, size_t keyLength, const void* data, size_t length, uint8_t mac[32]);
// Overwrites a secret with zeros in a way the compiler cannot drop.
void WipeSecret(void* bytes, size_t length);

} // namespace platform
