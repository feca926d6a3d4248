#pragma once

#include <cstdint>
#include <string>

// The standard CRC-32 (ISO-HDLC: zlib, PNG, IEEE 802.3): reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, final complement. Check value of "123456789": 0xCBF43926.
namespace tqCrc32
{

uint32_t StringCrc32(const char* text);
uint32_t BufferCrc32(const void* buffer, uint32_t length);
// Whole file in 4096-byte blocks; 0 when the file does not open (also the CRC of an empty file).
uint32_t FileCrc32(const std::string& path);
// As FileCrc32; out holds the running register after each block and the result at the end
// (0xFFFFFFFF when the file does not open).
uint32_t FileCrc32Assembly(const std::string& path, uint32_t* out);

// Continues a running register (not complemented) over more bytes.
uint32_t Update(uint32_t reg, const void* buffer, size_t length);

} // namespace tqCrc32
